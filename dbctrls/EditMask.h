// An edit mask in the platform's notation, "format;save-literals;blank", e.g.
// "90/90/0099;1;_": the positions of a masked edit and the conversions between the text
// that the edit shows (its edit text, the blank character in empty positions) and the text
// that the program reads and writes (blanks in empty positions).
//
// Format characters: 0 digit (required), 9 digit, # digit or sign, L letter (required),
// l letter, A letter or digit (required), a letter or digit, C any character (required),
// c any character; / the date separator of the format settings (as they are when the
// mask is made) and : the time separator; _ a blank; > upper case, < lower case,
// <> as typed for the positions that follow; \x the character x itself; ! is accepted
// and ignored; anything else is a literal.
// A number run is a run of digit positions whose optional ones come first ("90", the day
// and the month of "90/90/0099"): it holds a number, which leading zeros do not change.
// Save-literals "0" leaves the literals out of the text (default "1"); blank defaults to "_".
#pragma once

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

namespace lodgera::ui {

class TEditMask {
public:
    TEditMask() = default;  // no mask: texts pass unchanged
    explicit TEditMask(const QString& mask);

    bool IsEmpty() const { return positions_.empty(); }
    const QString& Mask() const { return mask_; }
    QChar Blank() const { return blank_; }
    bool SaveLiterals() const { return saveLiterals_; }
    int Length() const { return static_cast<int>(positions_.size()); }

    // The mask in the notation of QLineEdit::setInputMask. Every input position is an
    // optional one there, so that an edit text with empty required positions can be shown.
    QString QtInputMask() const;

    // The text of an edit text: empty input positions become blanks; the literals stay
    // when the mask saves them. "__.__.____" -> "  .  .    ".
    QString TextOf(const QString& editText) const;
    // The edit text that shows a text. When the text holds the mask's literals in order,
    // each run of input positions takes the part of the text before its literal, aligned
    // to the right; otherwise the text fills the input positions from the left
    // ("04032016" -> "04.03.2016"). A number run (above) that gets fewer digits than it
    // has positions shows leading zeros: "4.3.2016" -> "04.03.2016", "4.3.16" -> "04.03.__16".
    QString EditTextOf(const QString& text) const;
    // Typing the literal that ends a partly filled number run closes the run: its digits
    // move to its end behind leading zeros ("5_" -> "05"), as the user means them. For the
    // run that holds the cursor position (or ends at it), when `typed` is the literal
    // after it: the run's first position and its closed text; else nothing.
    struct TRunText {
        int Begin;
        QString Text;
    };
    std::optional<TRunText> ClosedRun(const QString& editText, int cursor, QChar typed) const;
    // Whether any input position of an edit text (or text) is filled.
    bool HasInput(const QString& editText) const;
    // Whether every required input position of an edit text is filled.
    bool IsComplete(const QString& editText) const;

private:
    enum class TKind { Literal, Digit, DigitOrSign, Letter, LetterOrDigit, Any };
    enum class TCase { AsTyped, Upper, Lower };
    struct TPosition {
        TKind Kind;
        QChar Literal;  // for TKind::Literal
        bool Required;
        TCase Case;
    };
    bool Filled(const QString& editText, int i) const;
    bool IsNumberRun(int begin, int end) const;

    QString mask_;
    QChar blank_ = u'_';
    bool saveLiterals_ = true;
    std::vector<TPosition> positions_;
};

}  // namespace lodgera::ui
