/*
 * Puts an edit guard, a character filter, an upper-case mode and an edit mask in front of
 * QLineEdit's own editing. Keys, input method commits and the context menu each have their own
 * handler here, because QLineEdit would otherwise change its text directly. Each asks BeginChange
 * before a change and then lets QLineEdit do the editing. TEditMask converts between the text
 * shown and the text the program reads.
 */
#include "dbctrls/MaskEdit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

namespace lodgera::ui {

namespace {

// Keys with which QLineEdit changes its text besides typing.
bool IsEditingKey(QKeyEvent* e) {
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
        QKeySequence::Delete, QKeySequence::Backspace, QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine};
    for (QKeySequence::StandardKey key : editing)
        if (e->matches(key)) return true;
    // Backspace and Delete count with whatever modifiers they come, also where the combination
    // matches no standard key.
    return e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
}

// A key that types its text, as QLineEdit decides it: printable text without Ctrl.
bool IsTypingKey(QKeyEvent* e) {
    const QString text = e->text();
    if (text.isEmpty()) return false;
    // The keypad flag is removed so that Ctrl with a keypad key still counts as Ctrl. Ctrl+Alt is
    // let through, since AltGr arrives that way on some platforms and types characters.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    const QChar c = text.at(0);
    return c.isPrint() || c.isSurrogate() || c.category() == QChar::Other_PrivateUse;
}

QString MenuText(const char* text, QKeySequence::StandardKey key) {
    // QLineEdit's translation context supplies the wording; QMenu shows what follows the tab as
    // the shortcut.
    return QLineEdit::tr(text) + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent) {
    // A dropped text would bypass the edit guard and the letter case.
    setAcceptDrops(false);
}

void TMaskEdit::SetEditMask(const QString& mask) {
    // The text must be read while the old mask still applies; afterwards the same positions would
    // be interpreted by the new one.
    const QString text = Text();
    mask_ = TEditMask(mask);
    setInputMask(mask_.IsEmpty() ? QString() : mask_.QtInputMask());
    SetText(text);
}

// Under an input mask text() drops the blank characters, which would lose the positions;
// displayText() keeps them.
QString TMaskEdit::EditText() const { return mask_.IsEmpty() ? text() : displayText(); }

QString TMaskEdit::Text() const { return mask_.TextOf(EditText()); }

void TMaskEdit::SetText(const QString& text) {
    // The same text shown again (a record re-read when editing starts) keeps the cursor.
    const QString edit = mask_.EditTextOf(text);
    if (edit != EditText()) setText(edit);
}

bool TMaskEdit::HasInput() const { return mask_.HasInput(EditText()); }

bool TMaskEdit::BeginChange() { return !guard_ || guard_(); }

QString TMaskEdit::Cased(const QString& text) const { return upperCase_ ? locale().toUpper(text) : text; }

void TMaskEdit::PasteCased() { insert(Cased(QGuiApplication::clipboard()->text())); }

void TMaskEdit::keyPressEvent(QKeyEvent* event) {
    const bool typing = IsTypingKey(event);
    const QString typed = event->text();
    if (typing && filter_ && !std::all_of(typed.begin(), typed.end(), filter_)) {
        event->accept();
        return;
    }
    // The guard may start editing the record, so keys that only move the cursor, and a read-only
    // input, do not ask it.
    if ((typing || IsEditingKey(event)) && !isReadOnly() && !BeginChange()) {
        event->accept();
        return;
    }
    // With "5_.__.____" and the cursor after the 5, a typed point selects positions 0 and 1 and
    // inserts "05", giving "05.__.____". With a selection this step is skipped, because typing
    // then replaces the selected text.
    if (typing && IsMasked() && typed.size() == 1 && !hasSelectedText() && !isReadOnly()) {
        if (const auto run = mask_.ClosedRun(EditText(), cursorPosition(), typed[0])) {
            // The run's new text typed over it; the cursor goes on past the literal.
            setSelection(run->Begin, static_cast<int>(run->Text.size()));
            insert(run->Text);
            event->accept();
            return;
        }
    }
    if (upperCase_ && typing) {
        // The event's text cannot be changed, so a copy with the capitals goes to QLineEdit. Its
        // accepted state is copied back, or Qt would judge the key by the untouched original.
        QKeyEvent cased(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                        event->nativeVirtualKey(), event->nativeModifiers(), Cased(event->text()),
                        event->isAutoRepeat(), event->count());
        QLineEdit::keyPressEvent(&cased);
        event->setAccepted(cased.isAccepted());
        return;
    }
    // The guard has already agreed above, since Paste is among the editing keys.
    if (upperCase_ && event->matches(QKeySequence::Paste) && !isReadOnly()) {
        PasteCased();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Text still being composed is not yet part of the value, so only a commit asks the guard.
    if (event->commitString().isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (!BeginChange()) {
        event->accept();
        return;
    }
    QInputMethodEvent cased(event->preeditString(), event->attributes());
    // The replacement range must be carried over, or the commit would leave the text it replaces
    // in place.
    cased.setCommitString(Cased(event->commitString()), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&cased);
}

// QLineEdit's own menu, with its editing commands going through the guard and the case.
void TMaskEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    auto add = [&](const QString& text, bool enabled, auto&& action) {
        QAction* a = menu.addAction(text);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, action);
    };
    auto guarded = [this](void (QLineEdit::*op)()) {
        // The guard is asked when the command is chosen, not when the menu opens, so looking at
        // the menu starts no edit.
        return [this, op] {
            if (BeginChange()) (this->*op)();
        };
    };
    if (editable) {
        add(MenuText("&Undo", QKeySequence::Undo), isUndoAvailable(), guarded(&QLineEdit::undo));
        add(MenuText("&Redo", QKeySequence::Redo), isRedoAvailable(), guarded(&QLineEdit::redo));
        menu.addSeparator();
        add(MenuText("Cu&t", QKeySequence::Cut), selected && echoMode() == Normal, guarded(&QLineEdit::cut));
    }
    add(MenuText("&Copy", QKeySequence::Copy), selected && echoMode() == Normal, [this] { copy(); });
    if (editable) {
        add(MenuText("&Paste", QKeySequence::Paste), !QGuiApplication::clipboard()->text().isEmpty(), [this] {
            if (BeginChange()) PasteCased();
        });
        add(QLineEdit::tr("Delete"), selected, guarded(&QLineEdit::del));
    }
    menu.addSeparator();
    add(MenuText("Select All", QKeySequence::SelectAll),
        !displayText().isEmpty() && selectedText() != displayText(), [this] { selectAll(); });
    // exec() returns after the menu closes, which lets the menu live on the stack.
    menu.exec(event->globalPos());
}

}  // namespace lodgera::ui
