// A read-only text showing one field of the current record (nothing while closed).
#pragma once

#include <QLabel>
#include <string>

#include "db/datasource.h"
#include "dbctrls/FieldDataLink.h"

namespace lodgera::ui {

class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);

    db::TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(db::TDataSource* source) { link_.SetDataSource(source); }
    const std::string& DataField() const { return link_.FieldName(); }
    void SetDataField(std::string name) { link_.SetFieldName(std::move(name)); }
    db::TField* Field() const { return link_.Field(); }

private:
    TFieldDataLink link_;
};

}  // namespace lodgera::ui
