#include "dbctrls/DBLookupComboBox.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

#include "dbctrls/AccessibleCombo.h"
#include "dbctrls/FieldControl.h"

namespace lodgera::ui {

namespace {

// Controls of the list dataset hear nothing while the list is read; enabling them again
// tells them that the data changed.
class TControlsDisabled {
public:
    explicit TControlsDisabled(db::TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~TControlsDisabled() { ds_.EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    db::TDataSet& ds_;
};

}  // namespace

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : TFieldControl<QComboBox>(parent) {
    InstallComboAccessibility();
    link_.OnDataChange = [this] { ShowField(); };
    connect(this, &QComboBox::activated, this, Guarded(dialogs_, this, &TDBLookupComboBox::ItemChosen));
}

void TDBLookupComboBox::SetListSource(db::TDataSource* source) {
    listSource_ = source;
    ShowField();
}

void TDBLookupComboBox::SetKeyField(std::string name) {
    keyField_ = std::move(name);
    ShowField();
}

void TDBLookupComboBox::SetListField(std::string name) {
    listField_ = std::move(name);
    ShowField();
}

std::vector<TDBLookupComboBox::TItem> TDBLookupComboBox::ReadList() {
    std::vector<TItem> items;
    db::TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
    if (!ds || !ds->Active()) return items;
    const db::TField* key = ds->FindField(keyField_);
    const db::TField* text = ds->FindField(listField_.empty() ? keyField_ : listField_);
    if (!key || !text) return items;
    auto add = [&] { items.push_back({FieldText(text), FieldText(key)}); };
    // Moving the cursor of a dataset in editing could post or disturb the pending record, so only
    // the current one is read.
    if (ds->State() != db::dsBrowse) {
        if (!ds->IsEmpty()) add();
        return items;
    }
    // Declared before the cursor moves, so its destructor runs after the bookmark is restored, and
    // also when reading throws.
    const TControlsDisabled disabled(*ds);
    const db::TBookmark current = ds->GetBookmark();
    for (ds->First(); !ds->Eof(); ds->Next()) add();
    if (current && ds->BookmarkValid(current)) ds->GotoBookmark(current);
    else ds->First();
    return items;
}

QString TDBLookupComboBox::ShownTextOf(const QString& key) {
    // The key is its own text here, which saves a pass over the list dataset.
    if (key.isEmpty() || listField_.empty() || listField_ == keyField_) return key;
    for (const TItem& item : ReadList())
        if (item.Key == key) return item.Text;
    return key;
}

void TDBLookupComboBox::ShowItems(const std::vector<TItem>& items, const QString& key) {
    // Clearing and refilling change the current index; the blocker keeps those steps from being
    // signalled as changes.
    const QSignalBlocker block(this);
    clear();
    int current = -1;
    for (const TItem& item : items) {
        // count() before addItem is the index the new item will get. With duplicate keys the first
        // one wins, and with no match the index stays -1, so nothing is selected.
        if (item.Key == key && current < 0) current = count();
        addItem(item.Text, item.Key);
    }
    setCurrentIndex(current);
}

void TDBLookupComboBox::ShowField() {
    const db::TField* field = link_.Field();
    const QString key = FieldText(field);
    if (!field || key.isEmpty()) ShowItems({}, {});
    else ShowItems({{ShownTextOf(key), key}}, key);
}

// A list that cannot be read is reported and does not drop down.
void TDBLookupComboBox::showPopup() {
    if (Change([this] { ShowItems(ReadList(), FieldText(link_.Field())); })) QComboBox::showPopup();
}

void TDBLookupComboBox::keyPressEvent(QKeyEvent* event) {
    // The keys with which a closed combo box chooses another item choose among the
    // records of the list dataset as they are now.
    bool choosing = false;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End: choosing = !(event->modifiers() & Qt::AltModifier); break;
        default: choosing = !event->text().isEmpty() && event->text().at(0).isLetterOrNumber(); break;
    }
    // A list that cannot be read is reported, and the key chooses nothing.
    if (choosing && !Change([this] { ShowItems(ReadList(), FieldText(link_.Field())); })) return;
    QComboBox::keyPressEvent(event);
}

// The wheel does not choose: a room is not changed by scrolling over the editor.
void TDBLookupComboBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

void TDBLookupComboBox::ItemChosen(int index) {
    const QString key = itemData(index).toString();
    db::TField* field = link_.Field();
    if (!field || key == FieldText(field)) return;
    Change([&] {
        if (link_.Edit()) field->SetAsString(key.toStdString());
        else ShowField();
    });
}

}  // namespace lodgera::ui
