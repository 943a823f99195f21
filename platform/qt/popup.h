// Esc while a drop-down list or a popup menu is open belongs to that list or menu.
//
// A window's Esc shortcut (QShortcut with the window-and-children context) also matches
// while a popup of one of its controls is open. Qt's combo box list closes itself on the
// shortcut-override event of Esc but leaves the event unaccepted, so the window's shortcut
// fires as well (Esc on an open list would close the window or discard an edit).
#pragma once

class QAbstractButton;
class QWidget;

namespace lodgera::ui {

// Closes the open popup (a combo box's list through the combo box, so that it keeps its
// state; a menu or any other popup directly). True when one was open.
bool CloseActivePopup();

// Installs, once per application, a filter that gives Esc to an open popup: the popup is
// closed and the key goes no further (no shortcut sees it). Windows with an Esc shortcut
// call it when they are created.
void KeepEscapeForPopups();

// Esc anywhere in `window` (its children included) clicks `button`, except on an open popup,
// which it only closes.
void EscapeClicks(QWidget& window, QAbstractButton& button);

}  // namespace lodgera::ui
