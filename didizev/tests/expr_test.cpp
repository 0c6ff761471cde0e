/*
 * Checks the expression evaluator from text to result: literals, operators, refusals at parsing,
 * errors at evaluation and access to a data set through FieldLookup. Row stands in for the data
 * set, and Shown turns a result into one comparable text of type letter and value. Unknown syntax
 * is refused by Expr::Parse, while type errors and unknown fields give an empty result, so neither
 * path relies on exceptions.
 */
#include "didizev/expr.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace didizev {
namespace {

// A one-row data set: fields by name, and the method RecNo().
class Row : public FieldLookup {
public:
    std::map<std::string, Value> fields;
    // Counts calls to Method, refused ones included, so a test can prove that a call was never
    // made.
    int calls = 0;
    std::optional<Value> Field(std::string_view name) const override {
        // The map's default ordering looks up by std::string, so the view has to be copied into
        // one.
        auto it = fields.find(std::string(name));
        if (it == fields.end()) return std::nullopt;
        return it->second;
    }
    std::optional<Value> Method(std::string_view name, const std::vector<Value>& args) override {
        ++calls;
        // An empty result tells the evaluator that the method, or this form of its arguments, is
        // unknown.
        if (name == "RecNo" && args.empty()) return Value(3);
        return std::nullopt;
    }
};

// Evaluates and shows the result as "letter:text", or "error" when refused.
std::string Shown(std::string_view text, FieldLookup* data = nullptr) {
    // Without data, expressions that use :: have nothing to read and give "error".
    std::optional<Value> v = EvalText(text, data);
    return v ? v->ValType() + ":" + Var2Char(*v) : "error";
}

TEST(Expr, Literals) {
    // Words such as NIL and .F. are read in either case, and an empty place in an array becomes
    // NIL.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12", "N:12"},
        {"12.50", "N:12.50"},
        {".5", "N:0.5"},
        {"-3", "N:-3"},
        {"'O''x'", "error"},  // no escapes inside texts
        {"'abc'", "C:abc"},
        {"\"it's\"", "C:it's"},
        {"''", "C:"},
        {".T.", "L:.T."},
        {".f.", "L:.F."},
        {"NIL", "U:NIL"},
        {"nil", "U:NIL"},
        {"{}", "A:{}"},
        {"{1, 'a', .T., NIL, {2, {}}}", "A:{1, a, .T., NIL, {2, {}}}"},
        {"{1,,3}", "A:{1, NIL, 3}"},
        {"{\"bin/brimvel\", \"lib/libdidizev.so\"}", "A:{bin/brimvel, lib/libdidizev.so}"},
        {"  7  ", "N:7"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(Shown(text), want) << text;
}

TEST(Expr, OperatorsAndPrecedence) {
    // On texts a single = asks whether the left side begins with the right, so 'abc' = 'ab' holds
    // but 'ab' = 'abc' does not; == needs the whole text. .NOT. applies to the comparison after
    // it, not just to the first operand. NIL may be compared with a number and is simply unequal.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1 + 2 * 3", "N:7"},
        {"(1 + 2) * 3", "N:9"},
        {"10 / 4", "N:2.50"},
        {"0.29 * 100", "N:29.00"},
        {"-2 - -3", "N:1"},
        {"'ab' + 'c'", "C:abc"},
        {"1 < 2 .AND. 'b' > 'a'", "L:.T."},
        {".NOT. 1 = 1 .OR. 2 >= 3", "L:.F."},
        {"!(1 == 2)", "L:.T."},
        {"1 != 2", "L:.T."},
        {"1 <> 1", "L:.F."},
        {"1 # 1", "L:.F."},
        {"'abc' = 'ab'", "L:.T."},
        {"'abc' == 'ab'", "L:.F."},
        {"'ab' = 'abc'", "L:.F."},
        {"'b' $ 'abc'", "L:.T."},
        {"NIL == NIL", "L:.T."},
        {"NIL = 0", "L:.F."},
        {"12.5 == 12.50", "L:.T."},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(Shown(text), want) << text;
}

TEST(Expr, RefusesWhatItDoesNotKnow) {
    std::string error;
    EXPECT_FALSE(Expr::Parse("FErase('x')", &error));
    EXPECT_EQ(error, "function calls are not allowed: FErase");
    // A block may read only through its own parameter, so other:kol is refused inside {|ds| ...}.
    // Leftover text after a complete expression, as in "1 2", is refused too.
    for (const char* text : {"RunShell('rm -rf /')", "{|| QOut(1)}", "x", "x := 1", "1 +", "(1", "'abc",
                             "1 2", "{1,", ".X.", "&macro", "::", "{|ds| Eval(ds)}", "{|ds| other:kol}", ""})
        EXPECT_FALSE(Expr::Parse(text)) << text;
}

TEST(Expr, EvaluationErrorsAreResultsNotCrashes) {
    // Values of different types are not converted for each other, and even 1 = 'a' is an error
    // rather than false.
    for (const char* text : {"1 / 0", "1 + 'a'", "'a' * 2", ".T. .AND. 1", "-'a'", "1 < 'a'", "{1} < {2}",
                             "::kol", "::RecNo()", "1 = 'a'"})
        EXPECT_EQ(Shown(text), "error") << text;
    std::string error;
    EXPECT_FALSE(EvalText("1 / 0", nullptr, &error));
    EXPECT_EQ(error, "division by zero");
}

TEST(Expr, ReadsDataSetFieldsAndCallsItsMethods) {
    Row row;
    row.fields = {{"kol", Value(Val("2.5"))}, {"cena", Value(Val("120.00"))}, {"naziv", Value("Čaj")}};
    // One decimal times two decimals shows three, hence 300.000.
    EXPECT_EQ(Shown("::kol * ::cena", &row), "N:300.000");
    EXPECT_EQ(Shown("::kol > 1 .AND. ::naziv = 'Č'", &row), "L:.T.");
    EXPECT_EQ(Shown("{|ds| ds:kol > 1}", &row), "L:.T.");
    // The block is run with the data set as its parameter, whose name matches in either case.
    EXPECT_EQ(Shown("{|DS| ds:RecNo() + 1}", &row), "N:4");
    EXPECT_EQ(Shown("::RecNo()", &row), "N:3");
    EXPECT_EQ(Shown("::nema", &row), "error");
    EXPECT_EQ(Shown("::Skip(1)", &row), "error");
}

TEST(Expr, ShortCircuitSkipsTheRightSide) {
    Row row;
    EXPECT_EQ(Shown(".F. .AND. ::RecNo() = 3", &row), "L:.F.");
    EXPECT_EQ(Shown(".T. .OR. ::RecNo() = 3", &row), "L:.T.");
    // The results alone would be the same if the right side had been evaluated; the counter shows
    // that it was not.
    EXPECT_EQ(row.calls, 0);
}

TEST(Expr, DateArithmetic) {
    Row row;
    row.fields = {{"datum", Value(Date::FromYmd(2024, 2, 28).value())},
                  {"rok", Value(Date::FromYmd(2024, 3, 1).value())}};
    // 2024 is a leap year, so two days after 28 February is 1 March.
    EXPECT_EQ(Shown("::datum + 2 == ::rok", &row), "L:.T.");
    EXPECT_EQ(Shown("::rok - ::datum", &row), "N:2");
    EXPECT_EQ(Shown("::rok - 1 > ::datum", &row), "L:.T.");
}

TEST(Expr, DeepNestingIsRefusedNotOverflowed) {
    // The brackets here are balanced, so it is the depth that gets refused, before recursion can
    // exhaust the stack.
    EXPECT_FALSE(Expr::Parse(std::string(100000, '(') + "1" + std::string(100000, ')')));
    EXPECT_FALSE(Expr::Parse(std::string(100000, '{')));
    EXPECT_FALSE(Expr::Parse(std::string(100000, '-') + "1"));
    std::string chain = "1";
    for (int i = 0; i < 50000; ++i) chain += "+1";
    // A long flat chain has no brackets at all, yet its 50001 terms are refused as well.
    EXPECT_FALSE(Expr::Parse(chain));
    // Ordinary nesting must still pass under the limit.
    EXPECT_EQ(Shown("((((1))))"), "N:1");
}

}  // namespace
}  // namespace didizev
