/*
 * Parses an edit mask into a list of literal and input positions and converts text through it. The
 * constructor fills that list, and the other methods here only read it. Field text goes through
 * EditTextOf to become the editor's text, with a blank in each unfilled place, and TextOf turns it
 * back. QtInputMask expresses the same positions in Qt's syntax, while ClosedRun, HasInput and
 * IsComplete examine what has been typed so far.
 */
#include "dbctrls/EditMask.h"

#include <QStringList>
#include <algorithm>

#include "platform/formatsettings.h"

namespace lodgera::ui {

TEditMask::TEditMask(const QString& mask) : mask_(mask) {
    // The format ends at the first ';' that is not escaped; save-literals and blank follow.
    int end = 0;
    while (end < mask.size() && mask[end] != u';') end += mask[end] == u'\\' ? 2 : 1;
    // An escape as the last character makes the loop step one past the end.
    end = std::min<int>(end, mask.size());
    const QStringList fields = mask.mid(end + 1).split(u';');
    if (end < mask.size()) {
        if (!fields.value(0).isEmpty()) saveLiterals_ = fields[0].at(0) != u'0';
        if (!fields.value(1).isEmpty()) blank_ = fields[1].at(0);
    }

    // The case switch applies to the input positions that follow it, until the next switch;
    // literals keep their own case.
    TCase letterCase = TCase::AsTyped;
    auto literal = [&](QChar c) { positions_.push_back({TKind::Literal, c, false, TCase::AsTyped}); };
    auto input = [&](TKind kind, bool required) { positions_.push_back({kind, {}, required, letterCase}); };
    for (int i = 0; i < end; ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
            case '\\':
                if (i + 1 < end) literal(mask[++i]);
                break;
            case '!': break;
            case '>': letterCase = TCase::Upper; break;
            case '<':
                if (i + 1 < end && mask[i + 1] == u'>') {
                    letterCase = TCase::AsTyped;
                    ++i;
                } else {
                    letterCase = TCase::Lower;
                }
                break;
            case '0': input(TKind::Digit, true); break;
            case '9': input(TKind::Digit, false); break;
            case '#': input(TKind::DigitOrSign, false); break;
            case 'L': input(TKind::Letter, true); break;
            case 'l': input(TKind::Letter, false); break;
            case 'A': input(TKind::LetterOrDigit, true); break;
            case 'a': input(TKind::LetterOrDigit, false); break;
            case 'C': input(TKind::Any, true); break;
            case 'c': input(TKind::Any, false); break;
            // The separator is read once, when the mask is parsed, so a later change of the format
            // settings does not reach this object.
            case '/': literal(QChar::fromLatin1(platform::FormatSettings().DateSeparator)); break;
            case ':': literal(u':'); break;
            case '_': literal(u' '); break;
            default: literal(c); break;
        }
    }
}

QString TEditMask::QtInputMask() const {
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb<>!\\;[]{}");
    QString out;
    TCase letterCase = TCase::AsTyped;
    for (const TPosition& p : positions_) {
        if (p.Kind == TKind::Literal) {
            // A literal that Qt would read as a mask character needs a backslash to stay a
            // literal.
            if (qtSpecial.contains(p.Literal)) out += u'\\';
            out += p.Literal;
            continue;
        }
        // A case switch is written only where the case changes: ">Ll<l" becomes ">aa<a" before the
        // blank is added.
        if (p.Case != letterCase) {
            letterCase = p.Case;
            out += letterCase == TCase::Upper ? u'>' : letterCase == TCase::Lower ? u'<' : u'!';
        }
        // These are Qt's optional mask characters, even for required positions, so Qt accepts
        // unfinished input and IsComplete does the checking. "90:00" gives "00:00".
        switch (p.Kind) {
            case TKind::Digit: out += u'0'; break;
            case TKind::DigitOrSign: out += u'#'; break;
            case TKind::Letter: out += u'a'; break;
            case TKind::LetterOrDigit: out += u'n'; break;
            default: out += u'x'; break;
        }
    }
    out += u';';
    out += blank_;
    return out;
}

bool TEditMask::Filled(const QString& editText, int i) const {
    // Text shorter than the mask counts as unfilled, and so does a typed space.
    return i < editText.size() && editText[i] != blank_ && editText[i] != u' ';
}

QString TEditMask::TextOf(const QString& editText) const {
    if (IsEmpty()) return editText;
    QString text;
    for (int i = 0; i < Length(); ++i) {
        const TPosition& p = positions_[i];
        if (p.Kind == TKind::Literal) {
            if (saveLiterals_) text += p.Literal;
        } else {
            // An unfilled place becomes a space, so the characters after it keep their offset.
            // With "90:00" and blank '_', "_7:30" gives " 7:30" with literals saved and " 730"
            // without.
            text += Filled(editText, i) ? editText[i] : QChar(u' ');
        }
    }
    return text;
}

QString TEditMask::EditTextOf(const QString& text) const {
    if (IsEmpty()) return text;
    QString edit(Length(), blank_);
    // Runs of positions: [begin, end) of one kind, literal or input.
    struct TRun {
        int Begin, End;
        bool Literal;
        QString Chars;  // a literal run's characters
    };
    std::vector<TRun> runs;
    for (int i = 0; i < Length(); ++i) {
        const bool lit = positions_[i].Kind == TKind::Literal;
        if (lit) edit[i] = positions_[i].Literal;
        if (runs.empty() || runs.back().Literal != lit) runs.push_back({i, i, lit, {}});
        runs.back().End = i + 1;
        if (lit) runs.back().Chars += positions_[i].Literal;
    }
    // The text is aligned when each literal run is found in it, in order. Only then can it be cut
    // at the literals, which allows parts shorter than their run.
    bool aligned = false;
    if (saveLiterals_ && runs.size() > 1) {
        aligned = true;
        qsizetype at = 0;
        for (const TRun& r : runs) {
            if (!r.Literal) continue;
            at = text.indexOf(r.Chars, at);
            if (at < 0) {
                aligned = false;
                break;
            }
            at += r.Chars.size();
        }
    }
    if (aligned) {
        qsizetype at = 0;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const TRun& r = runs[k];
            if (r.Literal) {
                // The search repeats the one above from equivalent places, so it finds the literal
                // again.
                at = text.indexOf(r.Chars, at) + r.Chars.size();
                continue;
            }
            qsizetype next = text.size();
            if (k + 1 < runs.size()) next = text.indexOf(runs[k + 1].Chars, at);
            QString part = text.mid(at, next - at).left(r.End - r.Begin);
            // For mask "90:00" the text "7:30" has the part "7" in a run of 2, which is padded to
            // "07" and gives "07:30".
            if (IsNumberRun(r.Begin, r.End) && !part.trimmed().isEmpty()) {
                part = part.trimmed();
                part = QString(r.End - r.Begin - part.size(), u'0') + part;
            }
            for (int j = 0; j < part.size(); ++j) {
                const QChar c = part[j];
                // Parts are set against the right end of their run, so a short one leaves its
                // blanks in front.
                edit[r.End - part.size() + j] = c == u' ' ? blank_ : c;
            }
            at = next;
        }
        return edit;
    }
    // Without alignment the characters fill the input positions from left to right. Missing ones
    // stay blank and surplus ones are dropped.
    qsizetype at = 0;
    for (int i = 0; i < Length() && at < text.size(); ++i) {
        if (positions_[i].Kind == TKind::Literal) continue;
        const QChar c = text[at++];
        edit[i] = c == u' ' ? blank_ : c;
    }
    return edit;
}

bool TEditMask::IsNumberRun(int begin, int end) const {
    // A number run is optional digits followed by required ones, such as "90" or "990"; "00", "99"
    // and "9090" are not. The empty range is rejected before any position is read.
    if (begin >= end || positions_[begin].Required || !positions_[end - 1].Required) return false;
    bool required = false;
    for (int i = begin; i < end; ++i) {
        const TPosition& p = positions_[i];
        if (p.Kind != TKind::Digit || (required && !p.Required)) return false;
        required = p.Required;
    }
    return true;
}

std::optional<TEditMask::TRunText> TEditMask::ClosedRun(const QString& editText, int cursor, QChar typed) const {
    if (cursor < 0 || cursor > Length()) return std::nullopt;
    // The input run that holds the cursor, or that ends where the cursor stands.
    int begin = cursor, end = cursor;
    // When the cursor stands on a literal, end stays there and the backward scan finds the run
    // just before it.
    if (end < Length() && positions_[end].Kind != TKind::Literal) {
        while (end < Length() && positions_[end].Kind != TKind::Literal) ++end;
    }
    while (begin > 0 && positions_[begin - 1].Kind != TKind::Literal) --begin;
    // The test for the mask's end comes before positions_[end] is read. Only the literal directly
    // after the run closes it.
    if (begin == end || end == Length() || positions_[end].Literal != typed || !IsNumberRun(begin, end))
        return std::nullopt;
    QString digits;
    for (int i = begin; i < end; ++i)
        if (Filled(editText, i)) digits += editText[i];
    const int length = end - begin;
    // An empty run has nothing to pad and a full one needs no padding. With "90:00", typing ':'
    // after "7" returns start 0 and "07".
    if (digits.isEmpty() || digits.size() == length) return std::nullopt;
    return TRunText{begin, QString(length - digits.size(), u'0') + digits};
}

bool TEditMask::HasInput(const QString& editText) const {
    if (IsEmpty()) return !editText.isEmpty();
    // Literals are skipped, since they stand in the editor before anything is typed.
    for (int i = 0; i < Length(); ++i)
        if (positions_[i].Kind != TKind::Literal && Filled(editText, i)) return true;
    return false;
}

bool TEditMask::IsComplete(const QString& editText) const {
    // Literal positions are created with Required off, so they do not hold completion back.
    for (int i = 0; i < Length(); ++i)
        if (positions_[i].Required && !Filled(editText, i)) return false;
    return true;
}

}  // namespace lodgera::ui
