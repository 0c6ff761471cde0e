/*
 * Checks a record that keeps named values as an ordered list of pairs, with names stored in upper
 * case. Set and Append look a name up first and replace its value in place, or add a new pair at
 * the end. SetData replaces the whole list as given, so a name can be in it twice, and the first
 * one is then used. Entries writes the list out as text, so that order and duplicates show in a
 * comparison.
 */
#include "didizev/ttype.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace didizev {
namespace {

Value Pair(const char* name, Value value) { return Value::MakeArray({Value(name), std::move(value)}); }

// The entries as "NAME=value" texts, in order.
std::vector<std::string> Entries(const TType& rec, std::string_view prefix = {}) {
    std::vector<std::string> out;
    // Held in a variable so that the array lives through the loop; a temporary in the loop header
    // could be freed before the first pass.
    const Value pairs = rec.GetData(prefix);
    for (const Value& pair : *pairs.AsArray())
        out.push_back((*pair.AsArray())[0].Text() + "=" + Var2Char((*pair.AsArray())[1]));
    return out;
}

using Names = std::vector<std::string>;

TEST(TType, MembersAreCaseInsensitiveAndStoredUpperCase) {
    TType rec;
    rec.Set("kasir", 3);
    EXPECT_EQ(rec.Get("KASIR"), Value(3));
    EXPECT_EQ(rec.Get("Kasir"), Value(3));
    rec.Set("Kasir", 4);
    EXPECT_EQ(Entries(rec), (Names{"KASIR=4"}));
    EXPECT_TRUE(rec.Get("nepoznat").IsNil());
    EXPECT_EQ(rec.ClassName(), "TType");
}

TEST(TType, NilIsAValueAndNamesMatchExactly) {
    TType rec;
    rec.Set("a", Value());
    // A trailing blank is part of the name, so this is another entry than "b". An entry set to nil
    // stays in the list as well.
    rec.Set("b ", 1);
    rec.Set("b", 2);
    EXPECT_EQ(Entries(rec), (Names{"A=NIL", "B =1", "B=2"}));
}

TEST(TType, SetDataKeepsDuplicatesAndTheFirstWins) {
    TType rec;
    rec.Set("old", 1);
    rec.SetData(Value::MakeArray({Pair("a", 1), Pair("A", 2)}));
    EXPECT_EQ(rec.Get("A"), Value(1));
    // Only the first of the two entries changes; the second keeps its 2.
    rec.Set("A", 9);
    EXPECT_EQ(Entries(rec), (Names{"A=9", "A=2"}));
    rec.SetData(Value());
    EXPECT_TRUE(Entries(rec).empty());
}

TEST(TType, AppendMerges) {
    TType rec;
    // The second pair finds the entry the first one just made, so a single entry with the later
    // value remains.
    rec.Append(Value::MakeArray({Pair("a", 1), Pair("A", 2)}));
    EXPECT_EQ(Entries(rec), (Names{"A=2"}));
    // Appending nil changes nothing, while SetData with nil empties the record.
    rec.Append(Value());
    rec.Append(Value::MakeArray({Pair("b", 3), Pair("a", 4)}));
    EXPECT_EQ(Entries(rec), (Names{"A=4", "B=3"}));
}

TEST(TType, GetDataGivesNewPairsWithPrefixAndSharedValues) {
    TType rec;
    Value list = Value::MakeArray({Value(1)});
    rec.Set("sifra", 7);
    rec.Set("lista", list);
    // The prefix is put before the name as it is, without upper case.
    EXPECT_EQ(Entries(rec, "m."), (Names{"m.SIFRA=7", "m.LISTA={1}"}));

    Value pairs = rec.GetData();
    (*pairs.AsArray())[0] = Pair("X", 0);  // changing the copy leaves the record alone
    EXPECT_EQ(rec.Get("SIFRA"), Value(7));
    EXPECT_EQ((*(*pairs.AsArray())[1].AsArray())[1], list);  // the same array, not a copy

    // One record merged into another through GetData and Append.
    TType other;
    other.Set("sifra", 1);
    other.Set("ime", "Ana");
    // SIFRA gets the new value but keeps its place, IME stays, and LISTA is added at the end.
    other.Append(rec.GetData());
    EXPECT_EQ(Entries(other), (Names{"SIFRA=7", "IME=Ana", "LISTA={1}"}));
}

TEST(TType, MethodNamesNeverReachTheEntriesByMemberAccess) {
    TType rec;
    // The name belongs to a method, so setting it by member access stores nothing. Append does not
    // go through member access and does store such a name, after which only GetNoIVar can read it.
    rec.Set("SetData", 1);
    EXPECT_TRUE(Entries(rec).empty());
    rec.Append(Value::MakeArray({Pair("init", 5)}));
    EXPECT_TRUE(rec.Get("Init").IsNil());
    EXPECT_EQ(rec.GetNoIVar("Init"), Value(5));
    EXPECT_EQ(Entries(rec), (Names{"INIT=5"}));
}

TEST(TType, MalformedPairsArePassedOver) {
    TType rec;
    // Passed over are a value that is no array, a pair without a value, and a pair whose name is a
    // number.
    rec.SetData(Value::MakeArray({Value(1), Value::MakeArray({Value("a")}), Value::MakeArray({Value(2), Value(3)}),
                                  Pair("ok", true)}));
    EXPECT_EQ(Entries(rec), (Names{"OK=.T."}));
}

TEST(TType, ReachableAsAnObject) {
    ObjectRef obj = TType::New();
    obj->Set("Got", Val("100.50"));
    Value held(obj);
    EXPECT_EQ(held.TypeLetter(), 'O');
    EXPECT_EQ(held.AsObject()->Get("GOT"), Value(Val("100.5")));
    EXPECT_EQ(held.AsObject()->ClassName(), "TType");
}

}  // namespace
}  // namespace didizev
