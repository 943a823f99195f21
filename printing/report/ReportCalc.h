// The calculator of one report build: binds the names of the report's expressions to
// the dataset's fields, the report variables, the page numbers and the day of the
// report, keeps the aggregates of the data band, and evaluates.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/dataset.h"
#include "printing/report/ReportExpr.h"

namespace lodgera::printing::report {

class TReportCalc;

// A function that the report itself does not know: its name in capitals, the texts of
// up to three arguments ("" when not given) and the result, preset to the number 0.
using TUserFunction = std::function<void(const std::string& name, const std::array<std::string, 3>& args,
                                         TReportCalc& calc, TRValue& result)>;

struct TVariableDef {
    std::string Name;
    std::string Expression;
};

class TReportCalc final : private INameScope {
public:
    // REQUIRES: the dataset is open (its fields are bound by name) and outlives the calc.
    TReportCalc(db::TDataSet& dataset, const std::vector<TVariableDef>& variables,
                std::vector<std::string> dataBands, TUserFunction userFunction, platform::TDateTime today);
    ~TReportCalc() override;
    TReportCalc(const TReportCalc&) = delete;
    TReportCalc& operator=(const TReportCalc&) = delete;

    std::unique_ptr<TNode> Compile(std::string_view expression);
    std::vector<TTextPart> CompileText(std::string_view text);

    TRValue Eval(const TNode& node);
    // Compiles an expression once (kept by its text) and evaluates it on the current record.
    TRValue Evaluate(std::string_view expression);
    // The text of a compiled text: literals and formatted values.
    std::string EvalText(const std::vector<TTextPart>& parts, std::string_view datePattern);

    void SetPage(int page, int totalPages) { page_ = page; totalPages_ = totalPages; }
    // Aggregates: cleared at the start of a pass, added to after each data band record.
    void ResetAggregates();
    void Accumulate();

private:
    int FindVariable(std::string_view upperName) override;
    int FindField(std::string_view upperName) override;
    bool IsDataBand(std::string_view upperName) override;
    int AddAggregate(const TNode* argument) override;

    TRValue FieldValue(int index) const;
    TRValue Arithmetic(TNode::TOp op, const TRValue& a, const TRValue& b) const;
    static bool Relation(TNode::TOp op, const TRValue& a, const TRValue& b);

    struct TVariable {
        std::string UpperName;
        std::unique_ptr<TNode> Root;
    };
    struct TAggregate {
        const TNode* Argument = nullptr;  // null: a count
        double Value = 0;
    };

    db::TDataSet& dataset_;
    std::vector<std::string> dataBands_;
    TUserFunction userFunction_;
    platform::TDateTime today_;
    std::vector<TVariable> variables_;
    std::vector<db::TField*> fields_;
    std::vector<TAggregate> aggregates_;
    std::unordered_map<std::string, std::unique_ptr<TNode>> cache_;
    int page_ = 0, totalPages_ = 0;
    int depth_ = 0;
};

}  // namespace lodgera::printing::report
