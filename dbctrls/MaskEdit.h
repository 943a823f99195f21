// A one-line text input with an optional edit mask (TEditMask notation) and an optional
// upper-case mode, in which every letter typed or pasted becomes a capital as it comes in
// (by the user's locale: "č" -> "Č"). Texts the program sets are shown as they are.
//
// With a mask, the input shows its positions with the mask's blank character in empty
// ones and literals that the user types over or skips; typing fills positions from left
// to right, Backspace and Delete empty them. Typing the literal after a partly filled
// number run closes it with leading zeros: "5." shows "05." (TEditMask::ClosedRun). Text() reads every position, blanks for
// empty ones: an untouched date input "90/90/0099;1;_" reads "  .  .    ".
//
// Every change that the user makes (typing, deleting, cutting, pasting, undoing) first
// asks the edit guard, if one is set; when it answers false the change does not happen.
// A typed character that the character filter refuses is dropped before the guard is asked.
#pragma once

#include <QLineEdit>
#include <functional>

#include "dbctrls/EditMask.h"

namespace lodgera::ui {

class TMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget* parent = nullptr);

    const QString& EditMask() const { return mask_.Mask(); }
    // An empty mask makes a plain input. The text shown stays, fitted to the new mask.
    virtual void SetEditMask(const QString& mask);
    bool IsMasked() const { return !mask_.IsEmpty(); }

    bool UpperCase() const { return upperCase_; }
    void SetUpperCase(bool upperCase) { upperCase_ = upperCase; }

    // The text: with a mask, every position, blanks in the empty input positions.
    QString Text() const;
    // The text as the input shows it: with a mask, the blank character in empty positions.
    QString EditText() const;
    // Shows a text; with a mask it is fitted to the mask's positions (TEditMask::EditTextOf).
    // Nothing changes when the input shows that text already (the cursor stays).
    void SetText(const QString& text);
    // Whether the user has filled anything in: some input position with a mask, else any text.
    bool HasInput() const;

    void SetEditGuard(std::function<bool()> guard) { guard_ = std::move(guard); }
    void SetCharFilter(std::function<bool(QChar)> filter) { filter_ = std::move(filter); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool BeginChange();
    QString Cased(const QString& text) const;
    void PasteCased();

    TEditMask mask_;
    bool upperCase_ = false;
    std::function<bool()> guard_;
    std::function<bool(QChar)> filter_;
};

}  // namespace lodgera::ui
