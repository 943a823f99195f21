// TDbfIndexParser: the key of a record under an index expression.
#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "storage/parser/collatingcompare.h"
#include "storage/parser/dbf_parser.h"
#include "storage/parser/numerickey.h"

namespace lodgera::storage {

namespace {

constexpr int kMaxKeyLength = 100;

// Keys of expressions that change letter case or compare strings see translated text.
bool NeedsTranslatedText(const expr::TCustomExpressionParser& parser) {
    bool needs = false;
    parser.VisitWords([&needs](const expr::TExprWord& word) {
        if (IsCollatingCompareWord(word)) needs = true;
        else if (word.IsFunction() && !word.IsOperator() &&
                 (word.Name() == "UPPERCASE" || word.Name() == "LOWERCASE"))
            needs = true;
    });
    return needs;
}

}  // namespace

TDbfIndexParser::TDbfIndexParser(const TDbfFile& file)
    : TDbfParser(file), codePage_(platform::TCodePage::Find(file.UseCodePage())) {}

TDbfIndexParser::~TDbfIndexParser() = default;

void TDbfIndexParser::Compile(std::string_view text) {
    const TTextFieldMode previous = TextFieldMode();
    SetModeOfNextCompile(tfmRaw);
    try {
        TDbfParser::Compile(text);
    } catch (...) {
        SetModeOfNextCompile(previous);  // the previous expression's mode
        throw;
    }
    if (!IsBareField() && NeedsTranslatedText(*this)) {
        // Converting bindings (their variables have no fixed length): compile again.
        SetModeOfNextCompile(tfmTranslated);
        TDbfParser::Compile(text);
    }
    int length = ResultLength();
    if (length < 0) {
        // The length of a blank record's value, as the index keeps it.
        EvaluateRecord(DbfFile().BlankRecord().data());
        const std::string_view value = StoredText(StringValue());
        length = static_cast<int>(std::find(value.begin(), value.end(), '\0') - value.begin());
    }
    if (length > kMaxKeyLength)
        throw EDbfError("Index result for \"" + std::string(text) + "\" too long, >100 characters (" +
                        std::to_string(length) + ").");
    keyLength_ = length;
    key_.assign(static_cast<std::size_t>(std::max(keyLength_, NumericKeyLength)), ' ');
}

char TDbfIndexParser::KeyType() const {
    switch (ResultType()) {
    case expr::TExpressionType::etString: return 'C';
    case expr::TExpressionType::etInteger:
    case expr::TExpressionType::etLargeInt:
    case expr::TExpressionType::etFloat: return 'N';
    default: throw EDbfError("Invalid index type: can only be string or float.");
    }
}

// A value of the expression in the table's code page: converted back from UTF-8 in
// tfmTranslated mode.
std::string_view TDbfIndexParser::StoredText(std::string_view value) {
    if (TextFieldMode() == tfmRaw || !codePage_) return value;
    if (scratch_.size() < value.size()) scratch_.resize(value.size());
    const std::size_t n = codePage_->FromUtf8(value, scratch_.data(), scratch_.size());
    return std::string_view(scratch_.data(), n);
}

std::string_view TDbfIndexParser::ExtractKey(const char* record) {
    const char* value = EvaluateRecord(record);
    char* key = key_.data();
    switch (ResultType()) {
    case expr::TExpressionType::etInteger: {
        std::int32_t v;
        std::memcpy(&v, value, sizeof v);
        EncodeNumericKey(static_cast<std::int64_t>(v), key);
        return std::string_view(key, NumericKeyLength);
    }
    case expr::TExpressionType::etLargeInt: {
        std::int64_t v;
        std::memcpy(&v, value, sizeof v);
        EncodeNumericKey(v, key);
        return std::string_view(key, NumericKeyLength);
    }
    case expr::TExpressionType::etFloat: {
        double v;
        std::memcpy(&v, value, sizeof v);
        EncodeNumericKey(v, key);
        return std::string_view(key, NumericKeyLength);
    }
    case expr::TExpressionType::etString: {
        // The first KeyLength bytes, blank-padded when the value is shorter.
        const std::string_view text = StoredText(StringValue());
        const std::size_t length = static_cast<std::size_t>(keyLength_);
        const std::size_t n = std::min(text.size(), length);
        std::memcpy(key, text.data(), n);
        std::memset(key + n, ' ', length - n);
        return std::string_view(key, length);
    }
    default:
        KeyType();  // raises: no key of this type
        return {};
    }
}

}  // namespace lodgera::storage
