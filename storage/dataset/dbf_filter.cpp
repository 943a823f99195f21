// TDbf: the filter expression. Setting a different Filter parses it first (a parse error
// leaves the previous filter in force), then stores it and refreshes an open, filtered
// dataset. The filter options are taken at each parse: a change of FilterOptions alone
// applies from the next change of Filter or the next open. At open, a filter naming a field
// the table lacks (EDbfError) is cleared; any other parse error fails the open.
#include "storage/dataset/dbf.h"
#include "storage/table/dbf_dbffile.h"
#include "storage/parser/dbf_parser.h"

namespace lodgera::storage {

void TDbf::CompileFilter(const std::string& text) {
    if (!parser_) {
        parser_ = std::make_unique<TDbfParser>(*file_);
        parser_->SetTextFieldMode(tfmTrimmed);
    }
    const bool caseInsensitive = parser_->CaseInsensitive();
    const bool partialCompare = parser_->PartialCompare();
    try {
        parser_->SetCaseInsensitive(FilterOptions().Contains(db::foCaseInsensitive));
        parser_->SetPartialCompare(!FilterOptions().Contains(db::foNoPartialCompare));
        parser_->Compile(text);
    } catch (...) {
        // The previous filter stays in force as it was compiled.
        parser_->SetCaseInsensitive(caseInsensitive);
        parser_->SetPartialCompare(partialCompare);
        throw;
    }
}

void TDbf::SetFilter(std::string text) {
    if (text == Filter()) return;
    if (file_ && !file_->ForceClose()) {
        if (!text.empty()) CompileFilter(text);
        else if (parser_) parser_->ClearExpression();
    }
    db::TDataSet::SetFilter(std::move(text));
}

void TDbf::ParseFilterAtOpen() {
    if (Filter().empty() || file_->ForceClose()) return;
    try {
        CompileFilter(Filter());
    } catch (const EDbfError&) {
        parser_.reset();
        db::TDataSet::SetFilter({});  // not yet active: only stored
    }
}

void TDbf::ReleaseFilter() { parser_.reset(); }

bool TDbf::FilterExpressionAccepts(const std::uint8_t* buffer) {
    if (!parser_ || !parser_->HasExpression()) return true;
    return parser_->Accepts(reinterpret_cast<const char*>(buffer + RecordPrefix));
}

}  // namespace lodgera::storage
