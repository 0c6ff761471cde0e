/*
 * Checks a query template that fills values into SQL text. Members set by name go into a list of
 * pairs that starts with an OID entry of 0, and Result looks the placeholders up in that list each
 * time it is called. A "$" placeholder takes the value as an SQL literal made by ConvertData, an
 * "@" one takes it as plain text, and "#OID" becomes a condition or disappears. GetData hands out
 * the list itself, so a test can change the template through it.
 */
#include "didizev/tquery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace didizev {
namespace {

Value Pair(const char* name, Value value) { return Value::MakeArray({Value(name), std::move(value)}); }
Date Ymd(int y, int m, int d) { return Date::FromYmd(y, m, d).value(); }

TEST(TQuery, LiteralsByKind) {
    TQuery q;
    struct Case {
        Value value;
        std::string literal;
    };
    // The kind of the value decides the form, not its content. Text gets its quotes doubled, even
    // when it starts with "*BLOB_DATA*", while a real blob is only put between quotes. A product
    // keeps its decimals, so 0.29 times 100 is 29.00. An empty date is null, and objects and
    // blocks give no text at all.
    const std::vector<Case> cases = {
        {Value(), "null"},
        {Value("O'Brien"), "'O''Brien'"},
        {Value("C:\\temp"), "'C:\\temp'"},  // backslashes reach the server as they are
        {Value(""), "''"},
        {Value("  a  "), "'  a  '"},
        {Value("Šećer"), "'Šećer'"},
        {Value(5), "5"},
        {Value(-3), "-3"},
        {Value(Val("12.50")), "12.50"},
        {Value(Val("0.29") * 100), "29.00"},
        {Value(Ymd(2024, 3, 2)), "'2024-03-02'"},
        {Value(Date()), "null"},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value::MakeArray({Value(1), Value("a"), Value(), Value(true)}), "array[1,'a',null,true]"},
        {Value::MakeArray(), "array[]"},
        {Value::MakeArray({Value::MakeArray({Value(1), Value(2)}), Value::MakeArray()}), "array[array[1,2],array[]]"},
        {Value::MakeBlob("\\x27ab"), "'\\x27ab'"},
        {Value::MakeBlob("it's"), "'it's'"},  // already escaped by its maker: taken as it is
        {Value("*BLOB_DATA*x'); drop table kasa_dok; --"), "'*BLOB_DATA*x''); drop table kasa_dok; --'"},
        {Value(ObjectRef(TQuery::New())), ""},
        {Value(CodeBlock([](const std::vector<Value>&) { return Value(); })), ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(q.ConvertData(cases[i].value), cases[i].literal) << i;
}

TEST(TQuery, TrimmedAndPlainForms) {
    TQuery q;
    // Outer blanks go before the quotes are put around the text.
    q.Trimmed = true;
    EXPECT_EQ(q.ConvertData(Value("  O'Brien ")), "'O''Brien'");
    q.Trimmed = false;
    // Without SQL form, text is neither quoted nor doubled and a date is written day first, but an
    // empty date is still null.
    q.ToSql = false;
    EXPECT_EQ(q.ConvertData(Value("O'Brien")), "O'Brien");
    EXPECT_EQ(q.ConvertData(Value(Ymd(2024, 3, 2))), "02.03.2024");
    EXPECT_EQ(q.ConvertData(Value(Date())), "null");
}

TEST(TQuery, ResultFillsPlaceholders) {
    struct Case {
        std::string query;
        std::vector<std::pair<std::string, Value>> members;
        std::string result;
    };
    // Member names ignore case, placeholders must be upper case, and a name without a member stays
    // in the text. A closing "$" or "@" ends the name and is removed with it, so "$ID$X" gives
    // "1X". Otherwise the longest set name that fits is taken: "$IDX" is 2 when IDX is set, and
    // "1X" when only ID is. A blank is inserted only between a minus sign and a negative number.
    const std::vector<Case> cases = {
        {"select * from partneri where naziv=$NAZIV;", {{"naziv", Value("O'Brien")}},
         "select * from partneri where naziv='O''Brien';"},
        {"where kid=$KLIJENT and sto=$STO;", {{"klijent", Value(1)}}, "where kid=1 and sto=$STO;"},
        {"where kid=$KLIJENT and dokid in (@LISTA);", {{"KLIJENT", Value(3)}, {"LISTA", Value("1,2,3")}},
         "where kid=3 and dokid in (1,2,3);"},
        {"@LISTA@|$LISTA$|$LISTA", {{"LISTA", Value("1,2,3")}}, "1,2,3|'1,2,3'|'1,2,3'"},
        {"d=$DATUM", {{"datum", Value(Ymd(2024, 3, 2))}}, "d='2024-03-02'"},
        // A longer name sharing a prefix is not taken for the shorter one.
        {"a=$ID b=$IDX c=$ID$X", {{"ID", Value(1)}, {"IDX", Value(2)}}, "a=1 b=2 c=1X"},
        {"b=$IDX", {{"ID", Value(1)}}, "b=1X"},
        // Inserted text is never scanned again.
        {"a=$A, b=$B", {{"A", Value("$B")}, {"B", Value("x")}}, "a='$B', b='x'"},
        {"a=@A, b=$B", {{"A", Value("$B #OID")}, {"B", Value("x")}}, "a=$B #OID, b='x'"},
        // Lower-case placeholders are not placeholders.
        {"kid=$klijent", {{"KLIJENT", Value(1)}}, "kid=$klijent"},
        {"n=$OID", {}, "n=0"},
        // A negative number after "-" never forms the comment "--".
        {"select 100-$N where $ID = 7", {{"N", Value(-5)}, {"ID", Value(7)}}, "select 100- -5 where 7 = 7"},
        {"100-@N-$M", {{"N", Value(-5)}, {"M", Value(Decimal::FromUnits(-25, 1))}}, "100- -5- -2.5"},
        {"a=-$N,$N", {{"N", Value(-5)}}, "a=- -5,-5"},
        {"$", {}, "$"},
    };
    for (const Case& c : cases) {
        TQuery q;
        q.Query = c.query;
        for (const auto& [name, value] : c.members) q.Set(name, value);
        EXPECT_EQ(q.Result(), c.result) << c.query;
    }
}

TEST(TQuery, RowIdCondition) {
    TQuery q;
    q.Query = "where f.plu is null #OID;";
    EXPECT_EQ(q.Result(), "where f.plu is null ;");
    // Only a number above zero counts as a row id. With 0, a negative number or text, "#OID" is
    // removed from the query.
    q.Set("Oid", -5);
    EXPECT_EQ(q.Result(), "where f.plu is null ;");
    q.Set("oid", 4711);
    EXPECT_EQ(q.Result(), "where f.plu is null and oid=4711;");
    // Reading the member Result runs the method, so it gives the filled query.
    EXPECT_EQ(q.Get("Result"), Value("where f.plu is null and oid=4711;"));
    q.Set("OID", "4711");  // not a number: no row id
    EXPECT_EQ(q.Result(), "where f.plu is null ;");
}

TEST(TQuery, SetDataResetsTheLiveListInPlace) {
    TQuery q;
    // This is the template's own list, not a copy, so it shows what later calls do to it.
    Value live = q.GetData();
    q.Set("kupac", "Ana");
    ASSERT_EQ(live.AsArray()->size(), 2u);  // OID and KUPAC

    // A second OID entry: the first stays 0, so "#OID" goes and $OID gives 0.
    q.SetData(Value::MakeArray({Pair("oid", 5)}));
    q.Query = "x #OID $OID";
    EXPECT_EQ(q.Result(), "x  0");
    // SetData empties the same array and puts the OID entry of 0 back first, then adds the new
    // pair. That makes two entries, and KUPAC is gone.
    EXPECT_EQ(live.AsArray()->size(), 2u);

    q.SetData(Value::MakeArray());
    ASSERT_EQ(live.AsArray()->size(), 1u);
    EXPECT_EQ(Var2Char(live.AsArray()->front()), "{OID, 0}");

    // Changes made through the live list are changes of the template.
    live.AsArray()->push_back(Pair("STO", 12));
    q.Query = "sto=$STO";
    EXPECT_EQ(q.Result(), "sto=12");
    live.AsArray()->push_back(Value("not a pair"));
    // An entry that is not a pair is passed over and does not disturb the lookup of the others.
    EXPECT_EQ(q.Result(), "sto=12");
}

TEST(TQuery, MembersAndInit) {
    TQuery q;
    // The name of a field reaches the field, here Query; another name, such as "a", becomes an
    // entry in the list.
    q.Set("query", "select $A;");
    q.Set("a", 1);
    EXPECT_EQ(q.Query, "select $A;");
    EXPECT_EQ(q.Get("ToSql"), Value(true));
    EXPECT_EQ(q.Get("Trimmed"), Value(false));
    q.Set("Result", "x");  // only an entry of that name
    q.Query = "$RESULT";
    EXPECT_EQ(q.Result(), "'x'");
    // Append overrides the value 1 already stored for "a", unlike SetData, which starts the list
    // anew.
    q.Append(Value::MakeArray({Pair("a", 2), Pair("b", 3)}));
    EXPECT_EQ(q.Get("A"), Value(2));
    q.Init();
    EXPECT_EQ(q.Query, "");
    EXPECT_EQ(Var2Char(q.GetData()), "{{OID, 0}}");
}

TEST(TQuery, AnArrayHoldingItselfDoesNotRecurseForever) {
    Value a = Value::MakeArray({Value(1)});
    // The array now contains itself. On meeting an array that it is already converting,
    // ConvertData writes null, which ends the recursion.
    a.AsArray()->push_back(a);
    TQuery q;
    EXPECT_EQ(q.ConvertData(a), "array[1,null]");
    a.AsArray()->clear();  // break the cycle so the array is freed
}

}  // namespace
}  // namespace didizev
