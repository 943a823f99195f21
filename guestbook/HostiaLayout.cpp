// The guest book window's frame: tool bar, grid with its popup menu, the button column at
// the right edge, the places of the editing box and of the filter panel.
//
// Anchoring of the design (676 x 444, a design size: the layouts take what the captions
// need): the grid grows with the window's height and width; the editing box stays under it
// at the bottom left; the button column stays at the right edge; the filter panel lies
// over the right part of the grid.
#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/LodgeraDM.h"
#include "app/Pictures.h"
#include "dbctrls/DBGrid.h"
#include "guestbook/Hostia.h"
#include "platform/qt/guarded.h"
#include "platform/qt/popup.h"

namespace lodgera::ui {

namespace {
// At the minimum, 585 for the grid, 75 for a button and the right margin of 8 make 668, which fits
// the design width of 676; the grid takes the rest.
constexpr int kLeftWidth = 585;       // grid and editing box, at least
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;
// A lower bound only: PlaceFilterPanel enlarges it when the panel's contents need more room.
constexpr QSize kFilterPanelSize{262, 170};
}  // namespace

// Needs toolBar_ to exist. The button shows only a picture, so the hint doubles as its accessible
// name. An exception thrown by the handler is caught by the guard and does not reach Qt.
QToolButton* THostiaForm::AddToolButton(const char* name, const QString& hint, const QIcon& icon,
                                        void (THostiaForm::*handler)()) {
    auto* button = new QToolButton(toolBar_);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, Guarded(dialogs_, this, handler));
    toolBar_->addWidget(button);
    return button;
}

// Creates and connects the button but does not place it; the caller adds it to a layout.
// CreateEditBox uses it as well as CreateButtonColumn, so a change to size or behaviour shows in
// both places. The size is a minimum, so a longer caption can widen the button.
QPushButton* THostiaForm::AddButton(QWidget* owner, const char* name, const QString& caption,
                                    void (THostiaForm::*handler)()) {
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(name);
    button->setMinimumSize(kButtonWidth, kButtonHeight);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, Guarded(dialogs_, this, handler));
    return button;
}

void THostiaForm::CreateToolBar(const TImageList& images) {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("ToolBar1");
    toolBar_->setIconSize(QSize(images.Width(), images.Height()));
    // The icon numbers are positions in the main window's image list. The popup menu draws on the
    // same list, with 3 and 6 for its own commands and 4 shared with printing, so reordering the
    // list changes pictures in both.
    AddToolButton("tbNovy", QStringLiteral("Nový"), images.Icon(0), &THostiaForm::tbNovyClick);
    AddToolButton("tbOprav", QStringLiteral("Oprav"), images.Icon(1), &THostiaForm::tbOpravClick);
    AddToolButton("tbZmaz", QStringLiteral("Zmaž"), images.Icon(2), &THostiaForm::tbZmazClick);
    toolBar_->addSeparator();
    AddToolButton("tbTlac", QStringLiteral("Tlač"), images.Icon(4), &THostiaForm::tbTlacClick);
    toolBar_->addSeparator();
    AddToolButton("tbKoniec", QStringLiteral("Koniec"), images.Icon(5), &THostiaForm::tbKoniecClick);
}

void THostiaForm::CreateGrid() {
    DBgHostia = new TDBGrid(this);
    DBgHostia->setObjectName("DBgHostia");
    DBgHostia->setAccessibleName(QStringLiteral("Kniha hostí"));
    DBgHostia->SetOptions({dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                           dgConfirmDelete});
    DBgHostia->SetDialogs(&dialogs_);
    DBgHostia->SetColumns({{QStringLiteral("Priezvisko"), "PRIEZVISKO", 88},
                           {QStringLiteral("Meno"), "MENO"},
                           {QStringLiteral("Dátum nar."), "D_NAR", 68},
                           {QStringLiteral("OP"), "OP"},
                           {QStringLiteral("MESTO"), "MESTO"}});
    DBgHostia->SetDataSource(&dm_.DSHostia);
    DBgHostia->setMinimumWidth(kLeftWidth);
    DBgHostia->horizontalHeader()->setStretchLastSection(true);  // the grid's width has no empty tail
}

void THostiaForm::CreatePopupMenu(const TImageList& images) {
    popupHostia = new QMenu(this);
    popupHostia->setObjectName("popupHostia");
    // Returns the action so that the caller can still set an icon on it; the two entries of the
    // submenu go without one.
    const auto add = [&](QMenu* menu, const char* name, const QString& caption, void (THostiaForm::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, Guarded(dialogs_, this, handler));
        return action;
    };
    add(popupHostia, "mnuCopy", QStringLiteral("Kópia"), &THostiaForm::mnuCopyClick)->setIcon(images.Icon(3));
    QMenu* tlac = popupHostia->addMenu(images.Icon(4), QStringLiteral("Tlač"));
    tlac->setObjectName("mnuTlacMenu");
    // A submenu is two objects: the QMenu itself and the action that stands for it in the parent
    // menu. Each gets its own name so that either can be found.
    tlac->menuAction()->setObjectName("mnuTlac");
    add(tlac, "mnuTlacHlaseniePobytu", QStringLiteral("Hlásenie pobytu"), &THostiaForm::mnuTlacHlaseniePobytuClick);
    add(tlac, "mnuHlaseniePobytuPdf", QStringLiteral("Hlásenie pobytu do PDF"), &THostiaForm::mnuHlaseniePobytuPdfClick);
    add(popupHostia, "mnuToClipboard", QStringLiteral("Do schránky"), &THostiaForm::mnuToClipboardClick)
        ->setIcon(images.Icon(6));
    // The position goes straight to QMenu::popup, which takes it as screen coordinates. popup,
    // unlike exec, returns at once, so the guard covers only the opening; the chosen command runs
    // under the guard of its own action.
    connect(DBgHostia, &TDBGrid::ContextMenuRequested, popupHostia,
            Guarded(dialogs_, [this](const QPoint& at) { popupHostia->popup(at); }));
}

// Besides the column this builds the layout of the whole window, so toolBar_, DBgHostia, gbHostia
// and BitBtnNezapis must have been created before. The filter panel is left out on purpose: it is
// created later and floats over the grid.
void THostiaForm::CreateButtonColumn() {
    buttonColumn_ = new QWidget(this);
    buttonColumn_->setObjectName("ButtonColumn");
    auto* column = new QVBoxLayout(buttonColumn_);
    column->setContentsMargins(0, kMargin, kMargin, kMargin);
    column->setSpacing(kMargin);
    // The letter after the ampersand is the Alt shortcut. N, F, T, U and O here and Z and E in the
    // editing box are all different; with a repeated letter Alt would no longer press one definite
    // button.
    column->addWidget(AddButton(buttonColumn_, "BitBtnNovy", QStringLiteral("&Nový"), &THostiaForm::tbNovyClick));
    column->addWidget(AddButton(buttonColumn_, "BitBtnFilter", QStringLiteral("&Filter"), &THostiaForm::BitBtnFilterClick));
    column->addWidget(AddButton(buttonColumn_, "BitBtnTlac", QStringLiteral("&Tlač"), &THostiaForm::tbTlacClick));
    column->addWidget(AddButton(buttonColumn_, "BitBtnSum", QStringLiteral("S&umár"), &THostiaForm::BitBtnSumClick));
    column->addWidget(AddButton(buttonColumn_, "BitBtnKoniec", QStringLiteral("K&oniec"), &THostiaForm::tbKoniecClick));
    column->addStretch(1);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    // Only the grid has a stretch factor, so it takes all the extra height while the editing box
    // below keeps the height it needs.
    left->addWidget(DBgHostia, 1);
    left->addWidget(gbHostia, 0, Qt::AlignLeft);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addLayout(left, 1);
    body->addWidget(buttonColumn_, 0, Qt::AlignTop);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(toolBar_);
    root->addLayout(body, 1);

    // "N&ezapíš" is the window's cancel button: Esc presses it (on an open drop-down list
    // it only closes the list).
    KeepEscapeForPopups();
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The guest book is docked inside the main window. The default context, the whole window,
    // would let Esc cancel the guest edit while the focus is elsewhere in the main window; this
    // one asks for the focus within the guest book.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    // Going through click() runs the button's own guarded handler. With no record being edited or
    // inserted that handler does nothing, so a stray Esc is harmless.
    connect(esc, &QShortcut::activated, BitBtnNezapis, &QPushButton::click);
}

// The grid and the panel are both direct children of the window, so the grid's geometry can be
// used for the panel without conversion.
void THostiaForm::PlaceFilterPanel() {
    const QRect grid = DBgHostia->geometry();
    const QSize size = kFilterPanelSize.expandedTo(FilterPanel1->sizeHint());
    // QRect::right() is left + width - 1. For a grid at x 0 with width 585 it is 584, and a panel
    // 262 wide starts at 584 - 262 - 8 = 314, close to the grid's right edge.
    FilterPanel1->setGeometry(grid.right() - size.width() - kMargin, grid.top() + kMargin / 2, size.width(),
                              size.height());
}

void THostiaForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Qt lets the layout handle a resize before this method is called, so the grid already has its
    // new geometry here. No layout moves the panel, so without this call it would stay where it
    // was. FilterPanel1 must exist by then; the constructor calls resize only after
    // CreateFilterPanel.
    PlaceFilterPanel();
}

}  // namespace lodgera::ui
