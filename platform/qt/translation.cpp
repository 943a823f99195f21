/*
 * Turns the English error messages of the lower layers into Slovak for display.
 * InstallTranslations loads the catalogues into the application, and every later lookup goes
 * through QCoreApplication::translate, so it has to run first for the lookups to find anything.
 * TranslatedMessage tries the whole message as a catalogue entry, then matches it against
 * expressions built from kPatterns, translates the pattern that fits and puts the captured values
 * into the translation. A message that neither way can translate comes back as it was.
 */
#include "platform/qt/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <vector>

namespace lodgera::ui {

namespace {

// Has to equal the context written in each QT_TRANSLATE_NOOP entry below: the catalogue is
// searched by context and source text together, and a lookup under another context would give the
// English text back.
constexpr char kContext[] = "Messages";

// The English texts of the layers below the windows, as they raise them; %n stands for a
// value. Kept in step with the catalogue (a test checks that each one is translated).
constexpr const char* kPatterns[] = {
    // The dataset layer.
    QT_TRANSLATE_NOOP("Messages", "Dataset is read-only."),
    QT_TRANSLATE_NOOP("Messages", "The dataset is empty"),
    QT_TRANSLATE_NOOP("Messages", "Dataset not in edit or insert mode"),
    QT_TRANSLATE_NOOP("Messages", "Cannot perform this operation on a closed dataset"),
    QT_TRANSLATE_NOOP("Messages", "Cannot perform this operation on an open dataset"),
    QT_TRANSLATE_NOOP("Messages", "Record not found"),
    QT_TRANSLATE_NOOP("Messages", "Operation not allowed, dataset \"%1\" is not in an edit or insert state."),
    QT_TRANSLATE_NOOP("Messages", "Field \"%1\" not found"),
    QT_TRANSLATE_NOOP("Messages", "Duplicate field name \"%1\""),
    QT_TRANSLATE_NOOP("Messages", "Field \"%1\" cannot be modified"),
    QT_TRANSLATE_NOOP("Messages", "Type mismatch for field \"%1\""),
    QT_TRANSLATE_NOOP("Messages", "Cannot access field \"%1\" as type %2"),
    QT_TRANSLATE_NOOP("Messages", "%1 is not a valid value for field \"%2\". The allowed range is %3 to %4"),
    QT_TRANSLATE_NOOP("Messages", "Field \"%1\" cannot be calculated"),
    QT_TRANSLATE_NOOP("Messages", "Field \"%1\" is of an unknown type"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is not a valid floating point value"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is not a valid boolean value"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is not a valid date and time"),
    // The platform's conversions, files and printer.
    QT_TRANSLATE_NOOP("Messages", "Invalid date"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is not a valid date format"),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" is an invalid integer"),
    QT_TRANSLATE_NOOP("Messages", "Cannot open file \"%1\". %2"),
    QT_TRANSLATE_NOOP("Messages", "The file is in use by another process."),
    QT_TRANSLATE_NOOP("Messages", "The name is taken."),
    QT_TRANSLATE_NOOP("Messages", "No such file or directory"),
    QT_TRANSLATE_NOOP("Messages", "Permission denied"),
    QT_TRANSLATE_NOOP("Messages", "No space left on device"),
    QT_TRANSLATE_NOOP("Messages", "Read-only file system"),
    QT_TRANSLATE_NOOP("Messages", "Printing in progress"),
    QT_TRANSLATE_NOOP("Messages", "Printer is not currently printing"),
    QT_TRANSLATE_NOOP("Messages", "There is no default printer currently selected"),
    QT_TRANSLATE_NOOP("Messages", "Printing failed"),
    QT_TRANSLATE_NOOP("Messages", "Cannot write the file %1"),
    // The table engine.
    QT_TRANSLATE_NOOP("Messages", "Invalid DBF file."),
    QT_TRANSLATE_NOOP("Messages", "Invalid DBF file. Invalid field definition."),
    QT_TRANSLATE_NOOP("Messages", "Exclusive access is required for this operation."),
    QT_TRANSLATE_NOOP("Messages", "Record locked."),
    QT_TRANSLATE_NOOP("Messages", "Record deleted by another user."),
    QT_TRANSLATE_NOOP("Messages", "Error while writing occurred. (Disk full?)"),
    QT_TRANSLATE_NOOP("Messages", "Error while writing occurred; indexes probably corrupted. (Disk full?)"),
    QT_TRANSLATE_NOOP("Messages", "Timed out waiting for a lock on \"%1\"; another user holds it."),
    QT_TRANSLATE_NOOP("Messages", "The system refused a lock on \"%1\"."),
    QT_TRANSLATE_NOOP("Messages", "Invalid field count: %1 (must be between 1 and 4095)."),
    QT_TRANSLATE_NOOP("Messages", "Cannot create field \"%1\", VCL field type %2 not supported by DBF."),
    QT_TRANSLATE_NOOP("Messages", "Open: file not found: \"%1\"."),
    QT_TRANSLATE_NOOP("Messages", "Memo block length %1 is outside 32-65535."),
    QT_TRANSLATE_NOOP("Messages", "Record length %1 exceeds 65535 bytes."),
    QT_TRANSLATE_NOOP("Messages", "An index of \"%1\" cannot be rebuilt by packing."),
    QT_TRANSLATE_NOOP("Messages", "No free name for packing \"%1\"."),
    QT_TRANSLATE_NOOP("Messages", "\"%1\" cannot be packed: its name holds control characters."),
    QT_TRANSLATE_NOOP("Messages", "Tables in memory are not supported."),
    QT_TRANSLATE_NOOP("Messages", "The packing of \"%1\" was interrupted and cannot be completed."),
    QT_TRANSLATE_NOOP("Messages", "Index file \"%1\" is corrupt: %2."),
    QT_TRANSLATE_NOOP("Messages", "Can not create index: too many indexes in file."),
    QT_TRANSLATE_NOOP("Messages", "Index file \"%1\" would grow beyond its page numbers."),
    QT_TRANSLATE_NOOP("Messages", "No index tag is selected."),
    QT_TRANSLATE_NOOP("Messages", "Index \"%1\" does not exist."),
    QT_TRANSLATE_NOOP("Messages", "Invalid memo file \"%1\": block length %2."),
    QT_TRANSLATE_NOOP("Messages", "Index result for \"%1\" too long, >100 characters (%2)."),
    QT_TRANSLATE_NOOP("Messages", "Invalid index type: can only be string or float."),
    QT_TRANSLATE_NOOP("Messages", "Index tag build: more keys than planned."),
    QT_TRANSLATE_NOOP("Messages", "Index tag build: fewer keys than planned."),
    QT_TRANSLATE_NOOP("Messages", "Key violation. (Key already present in file).\nIndex: %1\nRecord=%2 Key='%3'."),
    QT_TRANSLATE_NOOP("Messages", "Index based on unknown field \"%1\"."),
    QT_TRANSLATE_NOOP("Messages", "Field \"%1\" is an invalid field type to base index on."),
    QT_TRANSLATE_NOOP("Messages", "Value %1 does not fit into field \"%2\" (width %3)."),
    QT_TRANSLATE_NOOP("Messages", "Field \"%1\" cannot hold a value of this type."),
    // The expression engine.
    QT_TRANSLATE_NOOP("Messages", "Unknown variable '%1' found."),
    QT_TRANSLATE_NOOP("Messages", "Too many arguments"),
    QT_TRANSLATE_NOOP("Messages", "Operator/function missing"),
    QT_TRANSLATE_NOOP("Messages", "Empty expression"),
    QT_TRANSLATE_NOOP("Messages", "Expression nested too deeply"),
    QT_TRANSLATE_NOOP("Messages", "Function or operand has too many arguments"),
    QT_TRANSLATE_NOOP("Messages", "Function or operand has too few arguments"),
    QT_TRANSLATE_NOOP("Messages", "No function with this name, remove brackets for variable"),
    QT_TRANSLATE_NOOP("Messages", "Argument type mismatch"),
    QT_TRANSLATE_NOOP("Messages", "Unequal brackets"),
    QT_TRANSLATE_NOOP("Messages", "Missing operator between '%1' and '%2'"),
    QT_TRANSLATE_NOOP("Messages", "Missing closing bracket"),
    QT_TRANSLATE_NOOP("Messages", "Missing operator between )("),
    QT_TRANSLATE_NOOP("Messages", "Missing operator between ) and constant/variable"),
    QT_TRANSLATE_NOOP("Messages", "Missing operator between constant/variable and ("),
    QT_TRANSLATE_NOOP("Messages", "Floating point overflow"),
    QT_TRANSLATE_NOOP("Messages", "Division by zero"),
    QT_TRANSLATE_NOOP("Messages", "Integer overflow"),
    QT_TRANSLATE_NOOP("Messages", "Invalid floating point operation"),
    QT_TRANSLATE_NOOP("Messages", "Floating point division by zero"),
};

// A pattern with values: the expression that finds them, one capture a value in the
// order of the pattern, and the numbers (1-based) of those values.
struct TPattern {
    // Points at a literal of kPatterns, which lives as long as the program; it is also the key
    // under which the translation is looked up.
    const char* Source;
    QRegularExpression Match;
    // Values[k] is the number behind capture k + 1, so a pattern may name its values in any order.
    std::vector<int> Values;
};

const std::vector<TPattern>& Patterns() {
    // Built on the first call and kept, so the expressions are assembled once and not for each
    // message.
    static const std::vector<TPattern> patterns = [] {
        static const QRegularExpression marker(QStringLiteral("%(\\d)"));
        std::vector<TPattern> out;
        for (const char* source : kPatterns) {
            const QString text = QString::fromUtf8(source);
            // \A here and \z at the end make the expression cover the whole message. Without \A a
            // pattern could match in the middle of a longer text, and without \z a lazy capture at
            // the end would stop at once and come out empty.
            QString expression = QStringLiteral("\\A");
            std::vector<int> values;
            qsizetype at = 0;
            for (auto it = marker.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // The text between two markers is escaped, because the messages hold dots,
                // brackets and other characters that have a meaning in an expression.
                expression += QRegularExpression::escape(text.mid(at, m.capturedStart() - at));
                // Lazy, so a value ends at the first place where the rest of the pattern fits. For
                // Cannot open file "a.dbf". Permission denied the first capture is a.dbf and the
                // second, held by \z, is Permission denied.
                expression += QStringLiteral("(.*?)");
                values.push_back(m.captured(1).toInt());
                at = m.capturedEnd();
            }
            // A text without markers needs no expression; the whole-message lookup in
            // TranslatedMessage already covers it.
            if (values.empty()) continue;
            expression += QRegularExpression::escape(text.mid(at)) + QStringLiteral("\\z");
            // The option lets a value contain line breaks, which a dot would otherwise not match.
            out.push_back({source, QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption),
                           std::move(values)});
        }
        return out;
    }();
    return patterns;
}

QString Translate(const char* source) { return QCoreApplication::translate(kContext, source); }

// A value that is a whole message of the catalogue (without values of its own) is
// translated; any other value stays as raised.
QString TranslatedValue(const QString& value) {
    // The byte array is a named variable so that the pointer passed to translate stays valid
    // during the call. When the catalogue has no such entry, translate returns the text it was
    // given, which is how names and numbers pass through.
    const QByteArray utf8 = value.toUtf8();
    return QCoreApplication::translate(kContext, utf8.constData());
}

// `translation` with each %n replaced by its value, in one pass: a value that itself
// holds "%1" stays as it is.
QString Substituted(const QString& translation, const std::vector<QString>& values) {
    QString out;
    out.reserve(translation.size() + 32);
    for (qsizetype i = 0; i < translation.size(); ++i) {
        const QChar c = translation[i];
        if (c == u'%' && i + 1 < translation.size() && translation[i + 1].isDigit()) {
            // One digit is read, as in the marker expression of Patterns(), so "%12" means value 1
            // followed by the character 2.
            const int n = translation[i + 1].digitValue();
            // A number without a value, such as %0 or %3 when there are two values, fails this
            // test and is copied literally below.
            if (n >= 1 && n <= static_cast<int>(values.size())) {
                out += values[static_cast<std::size_t>(n - 1)];
                // Steps over the digit; the loop's own increment steps over the percent sign.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace

bool InstallTranslations(QCoreApplication& app) {
    // A missing catalogue clears this but does not stop the function, so the other one is still
    // tried.
    bool all = true;
    auto* qt = new QTranslator(&app);
    const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
    // Qt's own catalogue: where the Qt installation keeps it, or beside the program.
    if (qt->load(slovak, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qt->load(slovak, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/translations"))) {
        QCoreApplication::installTranslator(qt);
    } else {
        // Deleted at once, since the parent would otherwise keep the empty translator until the
        // application ends.
        delete qt;
        all = false;
    }
    // Installed after Qt's catalogue on purpose: Qt searches the translator installed last first,
    // so where both hold a text, ours wins.
    auto* own = new QTranslator(&app);
    if (own->load(QStringLiteral(":/i18n/lodgera_sk.qm"))) {
        QCoreApplication::installTranslator(own);
    } else {
        delete own;
        all = false;
    }
    return all;
}

std::string TranslatedMessage(const std::string& message) {
    const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    const QString exact = QCoreApplication::translate(kContext, message.c_str());
    // A lookup that finds nothing returns its source text, so a difference means that the whole
    // message was translated. "Record not found" can end here, while a message with a field name
    // in it goes on to the patterns.
    if (exact != text) return exact.toStdString();
    // The first pattern that matches decides, so the order of kPatterns matters wherever two
    // patterns could fit one message.
    for (const TPattern& p : Patterns()) {
        const QRegularExpressionMatch m = p.Match.match(text);
        if (!m.hasMatch()) continue;
        const QString translation = Translate(p.Source);
        if (translation == QString::fromUtf8(p.Source)) return message;  // no catalogue
        int count = 0;
        // The list is sized by the highest number, not by the count of captures, because the
        // numbers serve as indexes. Values {1, 2} give two slots, with %1 in slot 0 and %2 in slot
        // 1.
        for (int n : p.Values) count = std::max(count, n);
        std::vector<QString> values(static_cast<std::size_t>(count));
        for (std::size_t k = 0; k < p.Values.size(); ++k)
            values[static_cast<std::size_t>(p.Values[k] - 1)] = TranslatedValue(m.captured(static_cast<int>(k) + 1));
        return Substituted(translation, values).toStdString();
    }
    return message;
}

// The span views the static array itself, so it stays valid for the whole run and includes the
// texts without markers that Patterns() skips.
std::span<const char* const> MessagePatterns() { return kPatterns; }

}  // namespace lodgera::ui
