/*
 * Finds columns by name and rewrites named SQL parameters into numbered ones. The rewriting scans
 * once from left to right, copying quoted runs and comments unchanged, and collects the values in
 * the order their numbers are given out.
 */
#include "rows.h"

#include <cctype>

namespace report {

int Rows::Column(const std::string& name) const {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i] == name) return static_cast<int>(i);
  return -1;
}

namespace {

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Length of the quoted run or comment starting at i, 0 when none starts there.
std::size_t SkipQuoted(const std::string& s, std::size_t i) {
  // The length counts from i and includes the terminator; an unterminated run reaches to the end
  // of the text.
  auto until = [&](std::string_view end, std::size_t from) {
    auto p = s.find(end, from);
    return (p == std::string::npos ? s.size() : p + end.size()) - i;
  };
  if (s[i] == '\'') {
    std::size_t j = i + 1;
    while (j < s.size()) {
      // In 'it''s' the middle pair is stepped over as one unit, so the literal ends at the last
      // quote and not after "it".
      if (s[j] == '\'' && j + 1 < s.size() && s[j + 1] == '\'') j += 2;  // doubled quote
      else if (s[j] == '\'') return j + 1 - i;
      else ++j;
    }
    return s.size() - i;
  }
  if (s[i] == '"') return until("\"", i + 1);
  if (s.compare(i, 2, "--") == 0) return until("\n", i + 2);
  if (s.compare(i, 2, "/*") == 0) return until("*/", i + 2);
  return 0;
}

}  // namespace

BoundSql BindNamed(const std::string& sql, const Params& params) {
  BoundSql out;
  std::vector<std::string> used;
  std::size_t i = 0;
  while (i < sql.size()) {
    if (std::size_t q = SkipQuoted(sql, i)) {
      out.sql.append(sql, i, q);
      i += q;
      continue;
    }
    // Both colons are taken together; otherwise the second one in x::int would start a parameter
    // named "int".
    if (sql[i] == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
      out.sql += "::";
      i += 2;
      continue;
    }
    // A digit cannot start a name, which keeps array slices such as a[1:2] intact.
    bool starts = sql[i] == ':' && i + 1 < sql.size() &&
                  (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_');
    if (!starts) {
      out.sql += sql[i++];
      continue;
    }
    std::size_t end = i + 1;
    while (end < sql.size() && NameChar(sql[end])) ++end;
    std::string name = sql.substr(i + 1, end - i - 1);
    // The position in `used` is the parameter's number less one. A name seen before keeps its
    // place, and a new one lands at the end together with its value.
    std::size_t n = 0;
    while (n < used.size() && used[n] != name) ++n;
    if (n == used.size()) {
      const Cell* value = nullptr;
      // No break on a match: the scan runs on so that the last pair of the name wins.
      for (const auto& [k, v] : params)
        if (k == name) value = &v;
      if (!value) {
        out.error = "parameter :" + name + " has no value";
        return out;
      }
      used.push_back(name);
      out.values.push_back(*value);
    }
    out.sql += "$" + std::to_string(n + 1);
    i = end;
  }
  return out;
}

}  // namespace report
