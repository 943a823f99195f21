/*
 * Builds the navigator's buttons, keeps their enabled state in step with a dataset and runs the
 * matching dataset call on a click. Notifications from the data source reach the nested link,
 * whose handlers end in UpdateButtons, which works out the whole state afresh. Clicks go the other
 * way, through a Guarded handler to BtnClick. The look table, the button array and the enabled
 * flags are all indexed by TNavigateBtn, so a change to that enum has to be made in all three.
 */
#include "dbctrls/DBNavigator.h"

#include <QBoxLayout>

#include "db/datalink.h"
#include "dbctrls/DeleteQuestion.h"
#include "dbctrls/Reported.h"

namespace lodgera::ui {

namespace {

struct TButtonLook {
    const char* Glyph;
    const char* Hint;
};

// Glyphs and hints in the order of TNavigateBtn.
constexpr TButtonLook Looks[] = {
    {"⏮", "Prvý záznam"},   {"◀", "Predchádzajúci záznam"}, {"▶", "Nasledujúci záznam"},
    {"⏭", "Posledný záznam"}, {"+", "Nový záznam"},          {"−", "Zmazať záznam"},
    {"▲", "Opraviť záznam"}, {"✓", "Zapísať zmeny"},        {"✗", "Zrušiť zmeny"},
    {"↻", "Obnoviť údaje"},
};

}  // namespace

class TDBNavigator::TLink final : public db::TDataLink {
public:
    explicit TLink(TDBNavigator& navigator) : navigator_(navigator) {}
    // Set by the navigator's destructor before it detaches, so that a late notification no longer
    // touches the buttons.
    bool Destroying = false;

protected:
    void ActiveChanged() override { Update(); }
    void EditingChanged() override { Update(); }
    void DataSetChanged() override { Update(); }
    void DataSetScrolled(int) override { Update(); }

private:
    void Update() {
        if (!Destroying) navigator_.UpdateButtons();
    }
    TDBNavigator& navigator_;
};

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent), link_(std::make_unique<TLink>(*this)) {
    for (int b = nbFirst; b <= nbRefresh; ++b) {
        // The button is a child of the navigator, so Qt deletes it and buttons_ holds plain
        // pointers.
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(Looks[b].Glyph));
        button->setToolTip(QString::fromUtf8(Looks[b].Hint));
        button->setAccessibleName(QString::fromUtf8(Looks[b].Hint));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const auto which = static_cast<TNavigateBtn>(b);
        // The handler captures the button by value, since b changes with the loop. Guarded takes
        // the errors that BtnClick raises.
        connect(button, &QToolButton::clicked, this, Guarded(dialogs_, [this, which] { BtnClick(which); }));
        buttons_[static_cast<std::size_t>(b)] = button;
        visible_.Include(which);
    }
    setFocusPolicy(Qt::NoFocus);
    // Both calls need the finished loop: they walk the whole of buttons_, and Arrange applies
    // visible_, which the loop has filled.
    Arrange();
    UpdateButtons();
}

TDBNavigator::~TDBNavigator() {
    // The flag comes first because detaching can itself notify the link while the navigator is
    // being torn down.
    link_->Destroying = true;
    link_->SetDataSource(nullptr);
}

db::TDataSource* TDBNavigator::DataSource() const { return link_->DataSource(); }

void TDBNavigator::SetDataSource(db::TDataSource* source) {
    link_->SetDataSource(source);
    UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(TNavigateButtons buttons) {
    visible_ = buttons;
    for (int b = nbFirst; b <= nbRefresh; ++b)
        buttons_[static_cast<std::size_t>(b)]->setVisible(buttons.Contains(static_cast<TNavigateBtn>(b)));
}

void TDBNavigator::SetOrientation(Qt::Orientation orientation) {
    orientation_ = orientation;
    Arrange();
}

void TDBNavigator::Arrange() {
    // A widget holds one layout, so the old one has to go before a new one is created on it.
    // Deleting a layout leaves its widgets alive, and on the first call layout() is null, which
    // delete accepts.
    delete layout();
    auto* box = new QBoxLayout(orientation_ == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Equal stretch factors divide the length evenly among the buttons that are shown.
    for (QToolButton* button : buttons_) box->addWidget(button, 1);
    SetVisibleButtons(visible_);
}

void TDBNavigator::UpdateButtons() {
    const db::TDataSet* ds = link_->DataSet();
    const db::TDataSetState state = link_->Active() ? link_->DataSource()->State() : db::dsInactive;
    const bool browsing = state == db::dsBrowse;
    const bool editing = state == db::dsEdit || state == db::dsInsert;
    const bool modifiable = ds && state != db::dsInactive && ds->CanModify();
    const bool hasRecord = ds && state != db::dsInactive && !ds->IsEmpty();
    // A closed dataset counts as being at both ends, and ds is tested before Bof or Eof is called
    // on it.
    const bool atStart = !ds || state == db::dsInactive || ds->Bof();
    const bool atEnd = !ds || state == db::dsInactive || ds->Eof();
    // Insert stays enabled during an edit, while delete and edit need the browse state and a
    // record.
    const bool enabled[] = {
        state != db::dsInactive && !atStart,      // first
        state != db::dsInactive && !atStart,      // prior
        state != db::dsInactive && !atEnd,        // next
        state != db::dsInactive && !atEnd,        // last
        modifiable,                               // insert
        browsing && hasRecord && modifiable,      // delete
        browsing && hasRecord && modifiable,      // edit
        editing,                                  // post
        editing,                                  // cancel
        browsing,                                 // refresh
    };
    for (int b = nbFirst; b <= nbRefresh; ++b) buttons_[static_cast<std::size_t>(b)]->setEnabled(enabled[b]);
}

void TDBNavigator::BtnClick(TNavigateBtn button) {
    db::TDataSet* ds = link_->DataSet();
    if (ds && link_->Active()) {
        switch (button) {
            case nbFirst: ds->First(); break;
            case nbPrior: ds->Prior(); break;
            case nbNext: ds->Next(); break;
            case nbLast: ds->Last(); break;
            case nbInsert: ds->Insert(); break;
            case nbDelete:
                if (!ConfirmDelete || ConfirmRecordDelete(dialogs_, DeleteRecordQuestion)) ds->Delete();
                break;
            case nbEdit: ds->Edit(); break;
            case nbPost:
                // BtnClick can be called while the button is disabled, so the state is tested here
                // and Post is not reached while browsing.
                if (ds->State() == db::dsEdit || ds->State() == db::dsInsert) ds->Post();
                break;
            case nbCancel: ds->Cancel(); break;
            case nbRefresh: ds->Refresh(); break;
        }
    }
    // Sent also when the dataset is closed or the delete was declined, but an error raised above
    // skips it.
    emit Clicked(button);
}

}  // namespace lodgera::ui
