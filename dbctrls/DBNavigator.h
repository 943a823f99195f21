// TDBNavigator: a row of buttons that move and edit a dataset through a data source.
//
// Each button is enabled by the dataset's state: nothing while the dataset is closed;
// first and prior away from the beginning, next and last away from the end; insert when
// the dataset may be modified; edit and delete while browsing a record of a dataset that
// may be modified; post and cancel while editing or inserting; refresh while browsing.
// The buttons never take the keyboard focus (the focus stays in the window's inputs)
// and carry their hint as tool tip and accessible name. Arranged horizontally or
// vertically, the buttons share the navigator's whole length.
#pragma once

#include <QToolButton>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

#include "db/datasource.h"
#include "db/set.h"
#include "dbctrls/ControlErrors.h"
#include "platform/dialogs.h"

namespace lodgera::ui {

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using TNavigateButtons = db::TSet<TNavigateBtn>;

class TDBNavigator : public QWidget, public TControlErrors {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    db::TDataSource* DataSource() const;
    void SetDataSource(db::TDataSource* source);

    // Shown buttons, in the order of TNavigateBtn; all by default.
    TNavigateButtons VisibleButtons() const { return visible_; }
    void SetVisibleButtons(TNavigateButtons buttons);
    Qt::Orientation Orientation() const { return orientation_; }
    void SetOrientation(Qt::Orientation orientation);

    // Delete asks "Zmazať záznam ?" (Yes / No) through the dialogs service first, when
    // ConfirmDelete is on (the default) and a service is set (not owned). A clicked
    // button's error (a refused value at post, a locked record) is shown through it too
    // (without a service only logged).
    bool ConfirmDelete = true;

    QToolButton* Button(TNavigateBtn button) const { return buttons_[button]; }
    // What a click on the button does (whether or not it is enabled); raises its errors.
    void BtnClick(TNavigateBtn button);

signals:
    // A button was clicked, after its action.
    void Clicked(TNavigateBtn button);

private:
    class TLink;
    friend class TLink;
    void UpdateButtons();
    void Arrange();

    std::unique_ptr<TLink> link_;
    std::array<QToolButton*, nbRefresh + 1> buttons_{};
    TNavigateButtons visible_;
    Qt::Orientation orientation_ = Qt::Horizontal;
};

}  // namespace lodgera::ui
