#include "report/rows.h"

#include <algorithm>
#include <cctype>

namespace report {

int Rows::Column(const std::string& name) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == name) return static_cast<int>(i);
  return -1;
}

namespace {

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A character that goes on an identifier or keyword, as the server reads
// them: "$" too, and every byte above 127.
bool WordChar(char c) { return NameChar(c) || c == '$' || static_cast<unsigned char>(c) >= 0x80; }

// End of the string constant opening at the quote at i: a doubled quote
// stays inside, and so, in an escape string (E'...'), a quote after a
// backslash.
std::size_t QuotedEnd(const std::string& s, std::size_t i, bool escapes) {
  for (std::size_t j = i + 1; j < s.size(); ++j) {
    if (escapes && s[j] == '\\') {
      ++j;
    } else if (s[j] == '\'') {
      if (j + 1 >= s.size() || s[j + 1] != '\'') return j + 1;
      ++j;
    }
  }
  return s.size();
}

// End of the block comment opening at i; block comments nest.
std::size_t CommentEnd(const std::string& s, std::size_t i) {
  int depth = 0;
  for (std::size_t j = i; j + 1 < s.size();) {
    if (s[j] == '/' && s[j + 1] == '*') {
      ++depth;
      j += 2;
    } else if (s[j] == '*' && s[j + 1] == '/') {
      j += 2;
      if (--depth == 0) return j;
    } else {
      ++j;
    }
  }
  return s.size();
}

// The opening tag ("$$", "$body$") of a dollar-quoted string at i, empty
// when none starts there: a "$" inside a word, or before a digit ($1), is none.
std::string_view DollarTag(const std::string& s, std::size_t i) {
  if (s[i] != '$' || (i > 0 && WordChar(s[i - 1]))) return {};
  std::size_t j = i + 1;
  if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) return {};
  while (j < s.size() && WordChar(s[j]) && s[j] != '$') ++j;
  if (j >= s.size() || s[j] != '$') return {};
  return std::string_view(s).substr(i, j + 1 - i);
}

// Length of the quoted run or comment starting at i, 0 when none starts
// there; each is read as the server reads it.
std::size_t SkipQuoted(const std::string& s, std::size_t i) {
  if (s[i] == '\'') {
    const bool escapes = i > 0 && (s[i - 1] == 'E' || s[i - 1] == 'e') && (i < 2 || !WordChar(s[i - 2]));
    return QuotedEnd(s, i, escapes) - i;
  }
  if (s[i] == '"') {
    const auto p = s.find('"', i + 1);
    return (p == std::string::npos ? s.size() : p + 1) - i;
  }
  if (s.compare(i, 2, "--") == 0) {
    const auto p = s.find_first_of("\r\n", i + 2);  // a line ends at either
    return (p == std::string::npos ? s.size() : p) - i;
  }
  if (s.compare(i, 2, "/*") == 0) return CommentEnd(s, i) - i;
  if (const std::string_view tag = DollarTag(s, i); !tag.empty()) {
    const auto p = s.find(tag, i + tag.size());
    return (p == std::string::npos ? s.size() : p + tag.size()) - i;
  }
  return 0;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<std::string> IntegerList(std::string_view text) {
  if (Trimmed(text).empty()) return "null";  // "in (null)" matches nothing and still parses
  std::string out;
  while (true) {
    auto comma = text.find(',');
    std::string_view element = Trimmed(text.substr(0, comma));
    if (element.size() >= 2 && element.front() == '\'' && element.back() == '\'')
      element = element.substr(1, element.size() - 2);
    if (!AllDigits(element)) return std::nullopt;
    if (!out.empty()) out += ',';
    out += element;
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

std::optional<std::string> ByteaBytes(const std::string& value) {
  if (value.rfind("\\x", 0) != 0) return value;
  if (value.size() % 2 != 0) return std::nullopt;
  auto nibble = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string bytes;
  bytes.reserve(value.size() / 2 - 1);
  for (std::size_t i = 2; i < value.size(); i += 2) {
    int hi = nibble(value[i]), lo = nibble(value[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  return bytes;
}

const Cell* FindParam(const Params& params, const std::string& name) {
  const Cell* value = nullptr;
  for (const auto& [k, v] : params)
    if (k == name) value = &v;
  return value;
}

std::optional<std::string> SpliceText(SplicedKind kind, const Cell& value) {
  switch (kind) {
    case SplicedKind::IntegerList:
      return IntegerList(value ? *value : std::string());
    case SplicedKind::Identifier: {
      if (!value || value->empty() || value->size() > 63 || std::isdigit(static_cast<unsigned char>((*value)[0])))
        return std::nullopt;
      for (char c : *value)
        if (!((c >= 'a' && c <= 'z') || std::isdigit(static_cast<unsigned char>(c)) || c == '_')) return std::nullopt;
      return "\"" + *value + "\"";
    }
  }
  return std::nullopt;
}

namespace {

// One left-to-right pass: `text` gets each run of the statement as it stands,
// `name` each ":NAME" outside quoted text; `name` returns false to stop.
template <class Text, class Name>
void ScanNamed(const std::string& sql, Text&& text, Name&& name) {
  std::size_t i = 0;
  while (i < sql.size()) {
    if (std::size_t q = SkipQuoted(sql, i)) {
      text(std::string_view(sql).substr(i, q));
      i += q;
      continue;
    }
    if (sql[i] == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      text("::");
      i += 2;
      continue;
    }
    bool starts = sql[i] == ':' && i + 1 < sql.size() &&
                  (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_');
    if (!starts) {
      text(std::string_view(sql).substr(i++, 1));
      continue;
    }
    std::size_t end = i + 1;
    while (end < sql.size() && NameChar(sql[end])) ++end;
    if (!name(sql.substr(i + 1, end - i - 1))) return;
    i = end;
  }
}

}  // namespace

BoundSql BindNamed(const std::string& sql, const Params& params, const Spliced& spliced) {
  BoundSql out;
  std::vector<std::string> used;
  ScanNamed(
      sql, [&](std::string_view text) { out.sql += text; },
      [&](const std::string& name) {
        const Cell* value = FindParam(params, name);
        if (!value) {
          out.error = "parameter :" + name + " has no value";
          return false;
        }
        if (auto kind = spliced.find(name); kind != spliced.end()) {
          auto text = SpliceText(kind->second, *value);
          if (!text) {
            out.error = "parameter :" + name + ": \"" + value->value_or("") + "\" is not " +
                        (kind->second == SplicedKind::IntegerList ? "a list of whole numbers" : "a schema name");
            return false;
          }
          out.sql += *text;
          return true;
        }
        std::size_t n = 0;
        while (n < used.size() && used[n] != name) ++n;
        if (n == used.size()) {
          used.push_back(name);
          out.values.push_back(*value);
        }
        out.sql += "$" + std::to_string(n + 1);
        return true;
      });
  return out;
}

std::vector<std::string> NamesIn(const std::string& sql) {
  std::vector<std::string> names;
  ScanNamed(
      sql, [](std::string_view) {},
      [&](const std::string& name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        return true;
      });
  return names;
}

}  // namespace report
