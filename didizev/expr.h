// The small expression reader.
//
// Where the system turns text into a value at run time (array literals from a
// server, data-set Sum/Count conditions, tokens evaluated by PARSESTRING,
// stored colours and sizes) it uses this reader. It knows
//   literals   numbers (12, -3.5, .5), texts in '...' or "...", .T. .F.
//              (also .Y. .N.), NIL, arrays {1, 'a', {2}} (an empty place
//              between commas is NIL)
//   operators  + - * / (numbers; + joins texts; date +/- days, date - date),
//              = (texts: the right text begins the left one), == (exact),
//              != <> #, < <= > >=, $ (text contained in text),
//              .AND. .OR. .NOT. ! and parentheses
//   data set   ::name reads the field `name` of the current row; ::Name(...)
//              calls one of the data set's own methods. The block form
//              {|ds| ... ds:name ...} means the same, `ds` being the data set.
// Nothing else: a function call or an unknown name is refused when the text is
// read, so nothing read from outside can run code.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "didizev/value.h"

namespace didizev {

// What a data set offers to expressions: field reads of the current row and
// calls of its own methods. Both give nullopt for a name they do not know.
class FieldLookup {
public:
    virtual ~FieldLookup() = default;
    virtual std::optional<Value> Field(std::string_view name) const = 0;
    virtual std::optional<Value> Method(std::string_view name, const std::vector<Value>& args);
};

class Expr {
public:
    // Reads an expression; nullopt with a message in `error` when the text is
    // not one.
    static std::optional<Expr> Parse(std::string_view text, std::string* error = nullptr);

    // Evaluates it against the data set (none: field reads fail). nullopt
    // with a message when a value does not fit an operator, a field or method
    // is unknown, or a number is divided by zero.
    std::optional<Value> Eval(FieldLookup* data = nullptr, std::string* error = nullptr) const;

    struct Node;

private:
    std::shared_ptr<const Node> root_;
};

// Parse and Eval in one step.
std::optional<Value> EvalText(std::string_view text, FieldLookup* data = nullptr, std::string* error = nullptr);

}  // namespace didizev
