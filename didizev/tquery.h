// TQuery: an SQL text template with named values.
//
// A caller puts the template into Query, assigns values to members of any
// name and reads Result: the template with
//   "$NAME" / "$NAME$"  replaced by the value as an SQL literal (ConvertData),
//   "@NAME" / "@NAME@"  replaced by the value's plain text (Var2Char), unquoted,
//   "#OID"              replaced by "and oid=<id>" when the entry OID holds a
//                       number above 0, by nothing otherwise.
// Placeholders are upper case and case-sensitive; one without an entry stays
// as it is. The text is scanned once from left to right: at each "$" or "@"
// the longest entry name that follows is taken (so "$IDX" finds IDX even when
// ID exists), and inserted text is never scanned again, so a value can never
// turn into a placeholder or into SQL. A value starting with "-" that
// follows a "-" gets a blank before it, so the two never make the comment
// marker ("100-$N" with N = -5 gives "100- -5").
//
// The members work as in TType (names upper case, first match wins); the
// first entry is always OID (0 = no row id). Raw "@" placeholders are for
// values the program builds itself (id lists); outside input goes through "$".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "didizev/value.h"

namespace didizev {

class TQuery : public Object {
public:
    TQuery();
    static std::shared_ptr<TQuery> New() { return std::make_shared<TQuery>(); }

    std::string ClassName() const override { return "TQuery"; }

    // Template text.
    std::string Query;
    // Text values are trimmed on both sides before quoting.
    bool Trimmed = false;
    // Text values are quoted and dates written as quoted ISO dates; when
    // false, texts go in as they are and dates in the process date format.
    bool ToSql = true;

    // Query "", Trimmed false, ToSql true, the entries just OID = 0.
    void Init();
    // Merge: each pair in turn through SetNoIVar. Nil adds nothing.
    void Append(const Value& pairs);
    // Replace in place: the list (the same list GetData gave out) is emptied,
    // gets OID = 0, then one entry per pair without a duplicate check.
    void SetData(const Value& pairs);
    // The live list of entries, {name, value} arrays: changes made through it
    // are changes of the template.
    Value GetData() const;
    // The SQL literal of a value.
    std::string ConvertData(const Value& value) const;
    // The expanded template.
    std::string Result() const;

    // Member access: Query, Trimmed and ToSql are the members above, Result
    // reads the expansion (an assignment to Result only stores an entry of
    // that name), the method names give nil and take nothing; any other name
    // goes to GetNoIVar / SetNoIVar.
    Value Get(std::string_view name) const override;
    void Set(std::string_view name, Value value) override;
    Value GetNoIVar(std::string_view name) const override;
    void SetNoIVar(std::string_view name, Value value) override;

private:
    std::string Literal(const Value& value, std::vector<const Array*>& open) const;
    std::string TextLiteral(std::string text, bool escape) const;
    ArrayRef data_ = std::make_shared<Array>();
};

}  // namespace didizev
