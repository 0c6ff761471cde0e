#include "sqlgate/literals.h"

#include <algorithm>
#include <functional>

#include "didizev/date.h"
#include "didizev/text.h"

namespace sqlgate {

using didizev::Value;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text between two `quote` characters, each quote inside it doubled.
std::string enclosed(std::string_view text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    if (c == quote) out += quote;
    out += c;
  }
  return out + quote;
}

std::string quoted(std::string_view text) { return enclosed(text, '\''); }

std::string numberText(const didizev::Decimal& n) { return didizev::AllTrim(didizev::Str(n)); }

// 'yyyy-mm-dd' of a non-empty date.
std::string dateLiteral(const didizev::Date& d) {
  std::string s = didizev::DToS(d);
  return "'" + s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + "'";
}

// How many digits after the word make a placeholder at `digits`, and which
// value (1-based) they name; 0 when they name none.
using Matcher = std::function<std::pair<std::size_t, std::size_t>(std::string_view digits)>;

// Exactly `width` digits naming 1..count.
Matcher padded(std::size_t width, std::size_t count) {
  return [width, count](std::string_view digits) -> std::pair<std::size_t, std::size_t> {
    if (digits.size() < width) return {0, 0};
    std::size_t index = std::stoul(std::string(digits.substr(0, width)));
    return index >= 1 && index <= count ? std::pair{width, index} : std::pair<std::size_t, std::size_t>{0, 0};
  };
}

// The longest run of digits without a leading zero naming 1..count, so that
// Var10 is the tenth value, not the first followed by "0".
Matcher unpadded(std::size_t count) {
  return [count](std::string_view digits) -> std::pair<std::size_t, std::size_t> {
    if (digits.empty() || digits[0] == '0') return {0, 0};
    for (std::size_t len = std::min<std::size_t>(digits.size(), 9); len > 0; --len) {
      std::size_t index = std::stoul(std::string(digits.substr(0, len)));
      if (index >= 1 && index <= count) return {len, index};
    }
    return {0, 0};
  };
}

// One pass over `sql`: every `word` followed by digits that `match` accepts
// is replaced by `replacement` of the value it names.
void substitute(std::string& sql, std::string_view word, const Matcher& match,
                const std::function<std::string(std::size_t index)>& replacement) {
  std::string out;
  std::size_t pos = 0;
  while (pos < sql.size()) {
    if (sql.compare(pos, word.size(), word) == 0) {
      std::size_t start = pos + word.size(), end = start;
      while (end < sql.size() && isDigit(sql[end])) ++end;
      auto [length, index] = match(std::string_view(sql).substr(start, end - start));
      if (index > 0) {
        const std::string text = replacement(index);
        // "100-Var1" with -5 must not become the comment "100--5".
        if (!out.empty() && out.back() == '-' && !text.empty() && text.front() == '-') out += ' ';
        out += text;
        pos = start + length;
        continue;
      }
    }
    out += sql[pos++];
  }
  sql = std::move(out);
}

// The literal of one value for TOPGSET.
std::string setLiteral(const Value& v) {
  switch (v.GetKind()) {
    case didizev::Kind::Text:
      return quoted(didizev::AllTrim(v.Text()));
    case didizev::Kind::Number:
      return numberText(v.Number());
    case didizev::Kind::Date:
      return v.AsDate().IsEmpty() ? "null" : dateLiteral(v.AsDate());
    case didizev::Kind::Logical:
      return v.Logical() ? "true" : "false";
    case didizev::Kind::Blob:
      return "'" + v.BlobBytes() + "'";
    default:
      return "";
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

void TOPGSET(std::string& sql, const didizev::Array& values) {
  std::size_t n = values.size();
  std::size_t width = n <= 9 ? 1 : n <= 99 ? 2 : 3;
  substitute(sql, "Var", padded(width, n), [&](std::size_t i) { return setLiteral(values[i - 1]); });
}

void TOPGVAR(std::string& sql, const didizev::Array& values) {
  substitute(sql, "Var", unpadded(values.size()),
             [&](std::size_t i) { return didizev::AllTrim(didizev::Var2Char(values[i - 1])); });
}

void TOPGTRA(std::string& sql, const std::vector<std::string>& fragments) {
  substitute(sql, "Trans", unpadded(fragments.size()), [&](std::size_t i) { return fragments[i - 1]; });
}

namespace {

// `open` holds the arrays being written: an array met again inside itself
// is written as NULL instead of without end.
std::string dataLiteral(const Value& value, std::vector<const didizev::Array*>& open) {
  switch (value.GetKind()) {
    case didizev::Kind::Nil:
      return "NULL";
    case didizev::Kind::Text:
      return quoted(value.Text());
    case didizev::Kind::Blob:
      return "'" + value.BlobBytes() + "'";
    case didizev::Kind::Number:
      return numberText(value.Number());
    case didizev::Kind::Date:
      return value.AsDate().IsEmpty() ? "NULL" : dateLiteral(value.AsDate());
    case didizev::Kind::Logical:
      return value.Logical() ? "true" : "false";
    case didizev::Kind::Array: {
      const didizev::Array* elements = value.AsArray().get();
      if (std::find(open.begin(), open.end(), elements) != open.end()) return "NULL";
      open.push_back(elements);
      std::string out = "array[";
      for (std::size_t i = 0; i < elements->size(); ++i) out += (i ? "," : "") + dataLiteral((*elements)[i], open);
      open.pop_back();
      return out + "]";
    }
    default:
      return "";
  }
}

}  // namespace

std::string PGDATA(const Value& value) {
  std::vector<const didizev::Array*> open;
  return dataLiteral(value, open);
}

Value PGENCODE(const ConnRef& conn, const std::string& data) {
  const ConnRef& c = orDefault(conn);
  if (!c) return {};
  // Escaped for this connection's quoting rules ("\x..." hex form); ""
  // only when the connection has no server to ask.
  std::string escaped = c->escapeByteaConn(data);
  return escaped.empty() ? Value() : Value::MakeBlob(std::move(escaped));
}

std::string PGDECODE(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    bytes += static_cast<char>(PGHEXTODEC(hex.substr(i, 2)).ToInt64());
  }
  return bytes;
}

didizev::Decimal PGHEXTODEC(std::string_view hex) {
  didizev::Decimal value = 0;
  for (char c : hex) value = value * 16 + hexDigit(c);
  return value;
}

std::string quoteIdentifier(std::string_view name) { return enclosed(name, '"'); }

}  // namespace sqlgate
