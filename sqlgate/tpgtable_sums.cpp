// TPgTable's totals: Sum and Count walk the rows held in memory (never the
// database) and total expressions over the rows a condition picks. The texts
// go through the expression reader, which reads columns through "::" and
// runs no code.
#include <optional>
#include <vector>

#include "didizev/expr.h"
#include "didizev/text.h"
#include "sqlgate/tpgtable.h"

namespace sqlgate {

using didizev::Array;
using didizev::Expr;
using didizev::Value;

namespace {

// What an expression sees of the data set: the columns of the current row,
// and the methods that only read.
class RowLookup : public didizev::FieldLookup {
 public:
  explicit RowLookup(const TPgTable& table) : table_(table) {}

  std::optional<Value> Field(std::string_view name) const override {
    if (table_.ColPos(name) == 0) return std::nullopt;
    return table_.Get(Value(name));
  }

  std::optional<Value> Method(std::string_view name, const std::vector<Value>& args) override {
    const std::string m = didizev::Upper(name);
    if (args.empty()) {
      if (m == "RECNO") return Value(table_.RecNo());
      if (m == "ROWCOUNT") return Value(table_.RowCount());
      if (m == "COLCOUNT") return Value(table_.ColCount());
      if (m == "EOF") return Value(table_.Eof());
      if (m == "BOF") return Value(table_.Bof());
      if (m == "FOUND") return Value(table_.Found());
      if (m == "EMPTY") return Value(table_.Empty());
    } else if (args.size() == 1 && (m == "GET" || m == "GETFIELD")) {
      return table_.Get(args[0]);
    }
    return std::nullopt;
  }

 private:
  const TPgTable& table_;
};

// " AS " in any case; npos when there is none.
std::size_t findAs(std::string_view text) {
  for (std::size_t i = 0; i + 4 <= text.size(); ++i)
    if (text[i] == ' ' && (text[i + 1] | 0x20) == 'a' && (text[i + 2] | 0x20) == 's' && text[i + 3] == ' ')
      return i;
  return std::string_view::npos;
}

struct Total {
  std::string name;
  std::optional<Expr> expr;  // none: the text is no expression
  Value value;
  bool taken = false;        // a row has given a value
};

Value add(const Value& total, const Value& value) {
  if (total.IsNumber() && value.IsNumber()) return Value(total.Number() + value.Number());
  return total;
}

}  // namespace

Value TPgTable::Sum(const Value& expressions, const Value& condition) {
  return Totals(expressions, condition, false);
}

Value TPgTable::Count(const Value& expressions, const Value& condition) {
  return Totals(expressions, condition, true);
}

Value TPgTable::Totals(const Value& expressions, const Value& condition, bool count) {
  Array texts;
  if (expressions.IsArray())
    texts = *expressions.AsArray();
  else
    texts.push_back(expressions);

  std::vector<Total> totals;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::string text = texts[i].Text();
    Total t;
    if (const std::size_t as = findAs(text); as != std::string::npos) {
      t.name = text.substr(as + 4);
      text.resize(as);
    } else {
      const std::string n = std::to_string(i + 1);
      t.name = (n.size() < 2 ? "Expr0" : "Expr") + n;
    }
    t.expr = Expr::Parse(text);
    t.value = count ? Value() : Value(0);
    totals.push_back(std::move(t));
  }
  const std::optional<Expr> when = Expr::Parse(condition.IsNil() ? ".T." : condition.Text());

  RowLookup lookup(*this);
  const long saved = RecNo();
  for (GoTop(); !Eof(); Skip()) {
    const auto holds = when ? when->Eval(&lookup) : std::nullopt;
    if (!holds || !holds->IsLogical() || !holds->Logical()) continue;
    for (Total& t : totals) {
      const auto value = t.expr ? t.expr->Eval(&lookup) : std::nullopt;
      if (!value) continue;
      t.value = count && !t.taken ? *value : add(t.value, *value);
      t.taken = true;
    }
  }
  GoTo(saved);

  Array result;
  for (Total& t : totals) result.push_back(Value::MakeArray({t.name, t.value}));
  return Value::MakeArray(std::move(result));
}

}  // namespace sqlgate
