/*
 * Expands a query template with named values into finished text. The values live in the list
 * data_, which starts out with an OID entry; Append and Set write into it and SetData replaces its
 * contents. Result scans Query once, looks up the names behind "$" and "@" and converts what it
 * finds through ConvertData or Var2Char. Get and Set reach the settings and the values by name,
 * and reading "RESULT" runs the expansion.
 */
#include "didizev/tquery.h"

#include <algorithm>
#include <array>

#include "didizev/decimal.h"
#include "didizev/memberlist.h"
#include "didizev/text.h"

namespace didizev {

namespace {

// Keeps method names apart from the value list: Get answers nil for them and Set ignores them. The
// comparison is exact, so the name must already be in upper case.
bool IsTQueryMethod(const std::string& upper) {
    static const std::array<std::string_view, 7> methods = {"INIT",        "APPEND",    "SETDATA",  "GETDATA",
                                                            "CONVERTDATA", "GETNOIVAR", "SETNOIVAR"};
    return std::find(methods.begin(), methods.end(), upper) != methods.end();
}

// The first entry whose name follows position `at` of the text, the longest
// name winning; among entries of the same name the first.
const Value* LongestEntryAt(const Array& entries, const std::string& text, std::size_t at, std::size_t& length) {
    const Value* best = nullptr;
    length = 0;
    for (const Value& entry : entries) {
        const std::string* name = memberlist::NameOf(entry);
        // Only a longer name can replace the best so far, so with entries N and NAME the text
        // "NAME" picks NAME. Starting from 0, this also skips empty names.
        if (!name || name->size() <= length) continue;
        if (text.compare(at, name->size(), *name) == 0) {
            best = &(*entry.AsArray())[1];
            length = name->size();
        }
    }
    return best;
}

}  // namespace

TQuery::TQuery() { Init(); }

void TQuery::Init() {
    Query.clear();
    Trimmed = false;
    ToSql = true;
    // A new list object, unlike in SetData, so a list handed out earlier by GetData keeps its
    // contents.
    data_ = std::make_shared<Array>();
    memberlist::Add(*data_, "OID", Value(0));
}

void TQuery::Append(const Value& pairs) {
    memberlist::ForEachPair(pairs, [this](const std::string& name, const Value& value) { SetNoIVar(name, value); });
}

void TQuery::SetData(const Value& pairs) {
    // Collected apart first, because `pairs` may be the very list that is overwritten at the end.
    Array fresh;
    memberlist::Add(fresh, "OID", Value(0));
    memberlist::ForEachPair(pairs, [&](const std::string& name, const Value& value) {
        memberlist::Add(fresh, name, value);
    });
    *data_ = std::move(fresh);  // the same list object: holders of GetData see the change
}

Value TQuery::GetData() const { return Value(data_); }

// Trimming comes before the outer quotes are added, so it acts on the value itself. In SQL mode
// "it's" becomes 'it''s'; otherwise the text stays unquoted.
std::string TQuery::TextLiteral(std::string text, bool escape) const {
    // Only the quote is doubled: the server reads backslashes literally
    // (standard_conforming_strings), so doubling them would change the value.
    if (ToSql && escape) text = StrTran(text, "'", "''");
    if (Trimmed) text = AllTrim(text);
    return ToSql ? "'" + text + "'" : text;
}

// `open` holds the arrays now being converted, from the outermost inwards, and is what stops the
// recursion on an array that contains itself.
std::string TQuery::Literal(const Value& value, std::vector<const Array*>& open) const {
    switch (value.GetKind()) {
        case Kind::Nil: return "null";
        case Kind::Text: return TextLiteral(value.Text(), true);
        case Kind::Blob: return TextLiteral(value.BlobBytes(), false);
        case Kind::Number: return AllTrim(Str(value.Number()));
        case Kind::Date: {
            const Date d = value.AsDate();
            if (d.IsEmpty()) return "null";
            // The mask puts hyphens into the digits of DToS, giving year-month-day for SQL; plain
            // text takes DToC instead.
            return ToSql ? "'" + Transform(DToS(d), "@R XXXX-XX-XX") + "'" : DToC(d);
        }
        case Kind::Logical: return value.Logical() ? "true" : "false";
        case Kind::Array: {
            const Array* a = value.AsArray().get();
            if (std::find(open.begin(), open.end(), a) != open.end()) return "null";  // an array inside itself
            open.push_back(a);
            std::string out = "array[";
            for (std::size_t i = 0; i < a->size(); ++i) {
                if (i > 0) out += ',';
                out += Literal((*a)[i], open);
            }
            // Once closed, the same array may appear again beside itself; only nesting within
            // itself gives null.
            open.pop_back();
            return out + "]";
        }
        case Kind::Object:
        case Kind::Block: return {};
    }
    return {};
}

std::string TQuery::ConvertData(const Value& value) const {
    std::vector<const Array*> open;
    return Literal(value, open);
}

std::string TQuery::Result() const {
    const Array entries = *data_;  // a stable view while converting
    std::string rowId;
    // The condition is produced only for a numeric OID above 0. With the initial 0, "#OID" just
    // disappears from the query.
    if (const Value* oid = memberlist::Find(entries, "OID"); oid && oid->IsNumber() && oid->Number() > 0)
        rowId = "and oid=" + Var2Char(*oid);

    // Inserted values go to `out` and are not scanned, so a "$" inside a value is never expanded.
    std::string out;
    for (std::size_t i = 0; i < Query.size();) {
        if (Query.compare(i, 4, "#OID") == 0) {
            out += rowId;
            i += 4;
            continue;
        }
        const char sigil = Query[i];
        std::size_t length = 0;
        const Value* value = (sigil == '$' || sigil == '@') ? LongestEntryAt(entries, Query, i + 1, length) : nullptr;
        // A sigil with no known name behind it is copied as ordinary text, like any other
        // character.
        if (!value) {
            out += sigil;
            ++i;
            continue;
        }
        // Skips the sigil and the name. A directly following equal sigil is taken as the closing
        // one, so "$A$B" reads as the value of A followed by the letter B.
        i += 1 + length;
        if (i < Query.size() && Query[i] == sigil) ++i;  // closed form "$NAME$"
        // "$" inserts the value as a literal that follows ToSql and Trimmed; "@" inserts the plain
        // Var2Char text.
        const std::string text = sigil == '$' ? ConvertData(*value) : Var2Char(*value);
        // "100-$N" with N = -5 must not become the comment "100--5".
        if (!out.empty() && out.back() == '-' && !text.empty() && text.front() == '-') out += ' ';
        out += text;
    }
    return out;
}

Value TQuery::Get(std::string_view name) const {
    const std::string upper = Upper(name);
    if (upper == "QUERY") return Value(Query);
    if (upper == "TRIMMED") return Value(Trimmed);
    if (upper == "TOSQL") return Value(ToSql);
    if (IsTQueryMethod(upper)) return {};
    return GetNoIVar(name);
}

void TQuery::Set(std::string_view name, Value value) {
    const std::string upper = Upper(name);
    if (upper == "QUERY") {
        // Anything but text empties the query.
        Query = value.IsText() ? value.Text() : std::string();
    } else if (upper == "TRIMMED") {
        Trimmed = value.Logical();
    } else if (upper == "TOSQL") {
        ToSql = value.Logical();
    } else if (!IsTQueryMethod(upper)) {
        SetNoIVar(name, std::move(value));
    }
}

Value TQuery::GetNoIVar(std::string_view name) const {
    const std::string upper = Upper(name);
    // Tested before the list, so an entry named RESULT cannot be read this way.
    if (upper == "RESULT") return Value(Result());
    const Value* slot = memberlist::Find(*data_, upper);
    return slot ? *slot : Value();
}

void TQuery::SetNoIVar(std::string_view name, Value value) { memberlist::Assign(*data_, name, std::move(value)); }

}  // namespace didizev
