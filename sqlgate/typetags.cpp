/*
 * Finds a type tag's kind by an exact search of a fixed table, and gives each kind its value for a
 * missing row.
 */
#include "sqlgate/typetags.h"

#include <array>
#include <utility>

namespace sqlgate {

TagKind tagKind(std::string_view tag) {
  // The size must equal the row count: a spare entry would have an empty name and kind Number, so
  // the empty tag would no longer read as text.
  static constexpr std::array<std::pair<std::string_view, TagKind>, 17> kTags{{
      {"_numeric", TagKind::Number}, {"_int2", TagKind::Number},   {"_int4", TagKind::Number},
      {"_int8", TagKind::Number},    {"_float4", TagKind::Number}, {"_float8", TagKind::Number},
      {"_oid", TagKind::Number},     {"_date", TagKind::Date},     {"_bool", TagKind::Logical},
      {"_bpchar", TagKind::Text},    {"_char", TagKind::Text},     {"_varchar", TagKind::Text},
      {"_name", TagKind::Text},      {"_text", TagKind::Text},     {"_time", TagKind::Text},
      {"_timestamp", TagKind::Timestamp}, {"_timestamptz", TagKind::Timestamp},
  }};
  for (const auto& [name, kind] : kTags) {
    if (name == tag) return kind;
  }
  return TagKind::Text;
}

didizev::Value emptyValue(TagKind kind) {
  switch (kind) {
    case TagKind::Number:
      return didizev::Decimal(0);
    case TagKind::Date:
      return didizev::Date();
    case TagKind::Logical:
      return false;
    case TagKind::Text:
    // Timestamps are read as text, so they share the empty text.
    case TagKind::Timestamp:
      break;
  }
  return "";
}

}  // namespace sqlgate
