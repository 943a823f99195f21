/*
 * Carries typed text into a field and words the refusal in Slovak for the user. WriteInput
 * normalises the text through InputText, has the field check it, and stores it only after the
 * check has passed; RefusalMessage and NumberRange build the message for a failed check.
 * InputWidth and IsValidChar serve earlier, while the user is still typing, and change nothing in
 * the field.
 */
#include "dbctrls/FieldInput.h"

#include <exception>

#include "db/databaseerror.h"
#include "platform/convert.h"
#include "platform/formatsettings.h"

namespace lodgera::ui {

namespace {

bool IsText(const db::TField& field) {
    const db::TFieldType type = field.DataType();
    return type == db::ftString || type == db::ftFixedChar || type == db::ftWideString;
}

// The numbers a field of `width` characters with `decimals` takes: "od -9 do 99",
// "od -9999,99 do 99999,99" (the user's decimal separator).
QString NumberRange(int width, int decimals) {
    // The separator takes one character besides the decimals, and the minus sign takes one digit.
    // Width 8 with 2 decimals leaves 8 - 3 = 5 whole digits, so the range is -9999,99 to 99999,99.
    // With one whole digit there is no room for a sign, so only the maximum is named; with none
    // the result is empty.
    const int whole = width - (decimals > 0 ? decimals + 1 : 0);
    if (whole < 1) return {};
    QString fraction;
    if (decimals > 0) fraction = QChar::fromLatin1(platform::FormatSettings().DecimalSeparator) + QString(decimals, u'9');
    const QString max = QString(whole, u'9') + fraction;
    if (whole < 2) return QStringLiteral("najviac %1").arg(max);
    return QStringLiteral("od -%1 do %2").arg(QString(whole - 1, u'9') + fraction, max);
}

// Why the field refuses `typed` (the conversion failed: `notConverted`), in the user's words.
QString RefusalMessage(const db::TField& field, const QString& typed, const QString& caption, bool notConverted) {
    const QString text = QStringLiteral("„%1“").arg(typed.trimmed());
    const QString box = QStringLiteral("„%1“").arg(caption);
    switch (field.ValueType()) {
        case db::TVarType::Integer:
        case db::TVarType::Float: {
            const bool whole = field.ValueType() == db::TVarType::Integer;
            if (notConverted)
                return QStringLiteral("%1 nie je %2. Opravte pole %3.")
                    .arg(text, whole ? QStringLiteral("celé číslo") : QStringLiteral("číslo"), box);
            // The text did convert, so the size is at fault. An empty range falls through to the
            // general message below.
            if (const QString range = NumberRange(field.DisplayWidth, field.Precision); !range.isEmpty())
                return QStringLiteral("Číslo %1 sa do poľa %2 nezmestí: pole berie čísla %3.").arg(text, box, range);
            return QStringLiteral("Číslo %1 je pre pole %2 mimo rozsahu. Opravte ho.").arg(text, box);
        }
        case db::TVarType::DateTime:
            return QStringLiteral("%1 nie je platný dátum. Opravte pole %2.").arg(text, box);
        default:
            return QStringLiteral("%1 nie je platná hodnota poľa %2. Opravte ho.").arg(text, box);
    }
}

}  // namespace

int InputWidth(const db::TField& field, int shown) {
    int width = 32767;
    if (IsText(field)) width = field.Size();
    else if (field.DisplayWidth > 0) width = field.DisplayWidth;
    // A shown text longer than the limit still fits, so showing a value does not cut it.
    return std::max(width, shown);
}

bool IsValidChar(const db::TField& field, QChar c) {
    const bool sign = c == u'+' || c == u'-';
    switch (field.ValueType()) {
        case db::TVarType::Integer: return c.isDigit() || sign;
        case db::TVarType::Float: return c.isDigit() || sign || c == u'E' || c == u'e' || c == u',' || c == u'.';
        default: return true;
    }
}

std::string InputText(const db::TField& field, const QString& text) {
    std::string s = text.toStdString();
    if (field.ValueType() == db::TVarType::Float) {
        const char separator = platform::FormatSettings().DecimalSeparator;
        // Replacing single bytes is sound in UTF-8, because an ASCII comma or point does not occur
        // inside a multibyte character. With a comma as separator "3.5" becomes "3,5".
        for (char& c : s)
            if (c == ',' || c == '.') c = separator;
    }
    return s;
}

void WriteInput(db::TField& field, const QString& text, const QString& caption) {
    const std::string input = InputText(field, text);
    // Only the check is inside the try. SetAsString stays outside, so an error raised while
    // storing is not reworded as a refusal of the typed text.
    try {
        field.CheckText(input);
    } catch (const platform::EConvertError&) {
        throw db::EDatabaseError(RefusalMessage(field, text, caption, true).toStdString());
    } catch (const std::exception&) {
        throw db::EDatabaseError(RefusalMessage(field, text, caption, false).toStdString());
    }
    field.SetAsString(input);
}

}  // namespace lodgera::ui
