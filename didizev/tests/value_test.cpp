/*
 * Checks the value type that the rest of the code passes around: one type that can hold nil, text,
 * numbers, dates, logicals, arrays, objects, blocks or blobs. The tests fix how a kind shows
 * itself, when a value counts as empty or equal, how values sort and how they look as text. Arrays
 * deserve care: copying a value shares its array, and two arrays with the same content are still
 * not equal.
 */
#include "didizev/value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace didizev {
namespace {

// The smallest possible object, needed only to have a value of kind O with a class name to print.
class Dummy : public Object {
public:
    std::string ClassName() const override { return "TDummy"; }
};

TEST(Value, KindLetters) {
    const Date day = Date::FromYmd(2024, 3, 2).value();
    const std::vector<std::pair<Value, char>> cases = {
        {Value(), 'U'},
        {Value("x"), 'C'},
        {Value(5), 'N'},
        {Value(Val("1.5")), 'N'},
        {Value(day), 'D'},
        {Value(Date()), 'D'},
        {Value(false), 'L'},
        {Value::MakeArray(), 'A'},
        {Value(ObjectRef(std::make_shared<Dummy>())), 'O'},
        {Value(CodeBlock([](const std::vector<Value>&) { return Value(); })), 'B'},
        {Value::MakeBlob("\\x00"), 'C'},
    };
    for (const auto& [value, letter] : cases) EXPECT_EQ(value.TypeLetter(), letter);
    // A blob has the letter C like text, so only its kind tells the two apart. Equality uses the
    // kind, which is why the text "x" and the blob "x" differ.
    EXPECT_EQ(Value::MakeBlob("x").GetKind(), Kind::Blob);
    EXPECT_EQ(Value(5).ValType(), "N");
    const Value fromDerived = std::make_shared<Dummy>();
    EXPECT_EQ(fromDerived.TypeLetter(), 'O');
    EXPECT_EQ(Value(std::size_t{7}), Value(7));
    // A number too large for a signed 64-bit integer ends at the largest one instead of wrapping
    // round to a negative number.
    EXPECT_EQ(Value(UINT64_MAX).Number().ToInt64(), INT64_MAX);
}

TEST(Value, EmptyFollowsTheRuntime) {
    // Text is empty when it has nothing but blanks, a number when it is zero, whatever its
    // decimals. An array with a single nil in it is not empty, because its size counts and not its
    // content.
    const std::vector<std::pair<Value, bool>> cases = {
        {Value(), true},
        {Value(""), true},
        {Value(" \t"), true},
        {Value("0"), false},
        {Value(0), true},
        {Value(Val("0.00")), true},
        {Value(Val("-0.01")), false},
        {Value(Date()), true},
        {Value(Date::FromYmd(2024, 1, 1).value()), false},
        {Value(false), true},
        {Value(true), false},
        {Value::MakeArray(), true},
        {Value::MakeArray({Value()}), false},
        {Value(ObjectRef(std::make_shared<Dummy>())), false},
        {Value::MakeBlob(""), true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Empty(cases[i].first), cases[i].second) << "case " << i;
}

TEST(Value, EqualityIsExact) {
    EXPECT_EQ(Value(Val("12.5")), Value(Val("12.50")));
    EXPECT_NE(Value("a"), Value("a "));
    EXPECT_NE(Value(), Value(""));
    EXPECT_NE(Value(), Value(false));
    EXPECT_NE(Value(0), Value(false));
    EXPECT_NE(Value("x"), Value::MakeBlob("x"));
    EXPECT_EQ(Value::MakeBlob("x"), Value::MakeBlob("x"));
    // Arrays are equal only to themselves.
    const Value a = Value::MakeArray({Value(1)});
    EXPECT_EQ(a, a);
    EXPECT_NE(a, Value::MakeArray({Value(1)}));
}

TEST(Value, ArraysAreSharedAndCopiedOnRequest) {
    Value inner = Value::MakeArray({Value(1)});
    Value outer = Value::MakeArray({Value("a"), inner});
    // Copies the value but not the array, so the push through the alias also shows in outer.
    Value alias = outer;
    alias.AsArray()->push_back(Value(true));
    EXPECT_EQ(outer.AsArray()->size(), 3u);

    Value shallow = outer.ShallowCopy();
    Value deep = outer.DeepCopy();
    shallow.AsArray()->push_back(Value());
    EXPECT_EQ(outer.AsArray()->size(), 3u);
    // Done after both copies were made: the shallow copy still holds this inner array and sees two
    // entries, while the deep copy has its own with one.
    inner.AsArray()->push_back(Value(2));
    EXPECT_EQ((*shallow.AsArray())[1].AsArray()->size(), 2u);  // same inner array
    EXPECT_EQ((*deep.AsArray())[1].AsArray()->size(), 1u);     // its own inner array
}

TEST(Value, AccessorsOfAnotherKindGiveZeroValues) {
    const Value n(5);
    EXPECT_EQ(n.Text(), "");
    EXPECT_FALSE(n.Logical());
    EXPECT_TRUE(n.AsDate().IsEmpty());
    // The one accessor here that gives a null pointer, so a caller must know the kind or check the
    // result before using it.
    EXPECT_EQ(n.AsArray(), nullptr);
    EXPECT_TRUE(n.Eval().IsNil());
    EXPECT_EQ(Value("x").Number(), Decimal(0));
}

TEST(Value, CodeBlocksRunWithArguments) {
    const Value add(CodeBlock([](const std::vector<Value>& args) {
        // Arguments are read with at(), so a call with too few of them throws instead of reading
        // past the end.
        return Value(args.at(0).Number() + args.at(1).Number());
    }));
    EXPECT_EQ(add.Eval({Value(2), Value(3)}), Value(5));
}

TEST(Value, SortsByKindThenValue) {
    // The kinds come in the order nil, text, number, date, logical. Within a kind the value
    // decides: 2.5 is before 10 because numbers are not compared as text, the empty date is before
    // a real one, and false is before true.
    std::vector<Value> values = {Value("b"), Value(10), Value(), Value("a"), Value(Val("2.5")),
                                 Value(true), Value(false), Value(Date::FromYmd(2024, 1, 1).value()), Value(Date())};
    std::sort(values.begin(), values.end(), Less);
    std::vector<std::string> shown;
    // The kind letter goes in front so that the order of the kinds can be read from the result.
    for (const Value& v : values) shown.push_back(v.ValType() + ":" + Var2Char(v));
    EXPECT_EQ(shown, (std::vector<std::string>{"U:NIL", "C:a", "C:b", "N:2.5", "N:10", "D:  .  .    ",
                                               "D:01.01.2024", "L:.F.", "L:.T."}));
}

TEST(Value, PlainTextForms) {
    EXPECT_EQ(Var2Char(Value(Val("12.50"))), "12.50");
    EXPECT_EQ(Var2Char(Value(-3)), "-3");
    // Text inside an array is shown without quotes, so this form is for display and cannot be read
    // back exactly.
    EXPECT_EQ(Var2Char(Value::MakeArray({Value(1), Value("a"), Value()})), "{1, a, NIL}");
    EXPECT_EQ(Var2Char(Value(ObjectRef(std::make_shared<Dummy>()))), "TDummy");
}

}  // namespace
}  // namespace didizev
