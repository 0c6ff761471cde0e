/*
 * Turns the field texts of a device's reply into typed values, or into nothing when one field does
 * not fit its rule. The builder functions make the rules of a ReplySchema row; CheckReply lines
 * the texts up with that row, then checks each flag and number. The CheckedReply it returns keeps
 * the texts, the parsed numbers and a pointer to the row. WrittenForm holds state across replies
 * of one device, to decide whether a short or a full reply is to be read.
 */
#include "brimvel/fiscal/drivers/replyschema.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace brimvel {

using didizev::Decimal;

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

FieldRule TextField(std::string_view name) { return FieldRule{name}; }

FieldRule FlagField(std::string_view name, std::string_view yes, std::string_view no) {
  FieldRule rule{name, FieldKind::Flag};
  rule.yes = yes;
  rule.no = no;
  return rule;
}

FieldRule CountField(std::string_view name, const Decimal& most) {
  return NumberField(name, kCountForm, Decimal(0), most);
}

FieldRule HundredthsField(std::string_view name, bool negative) {
  // The sign and the lower bound follow `negative` together, so a "-" that the form lets through
  // is not then refused by the range.
  return NumberField(name, NumberForm{0, negative}, negative ? -kLargestHundredths : Decimal(0), kLargestHundredths);
}

FieldRule NumberField(std::string_view name, NumberForm form, const Decimal& least, const Decimal& most) {
  FieldRule rule{name, FieldKind::Number, form};
  rule.least = least;
  rule.most = most;
  return rule;
}

FieldRule Optional(FieldRule rule) {
  rule.optional = true;
  return rule;
}

FieldRule Unused(FieldRule rule) {
  rule.unused = true;
  return rule;
}

// Counts back from the end, so an optional field that stands before a required one still counts:
// required, optional, required, optional gives 3.
std::size_t RequiredFields(const ReplySchema& schema) {
  std::size_t required = schema.fields.size();
  while (required > 0 && schema.fields[required - 1].optional) --required;
  return required;
}

// Only the schema's address is kept, so the row must outlive the reply.
CheckedReply::CheckedReply(const ReplySchema& schema, std::vector<std::string> texts,
                           std::vector<std::optional<Decimal>> numbers, bool leftOut)
    : schema_(&schema), texts_(std::move(texts)), numbers_(std::move(numbers)), leftOut_(leftOut) {}

Decimal CheckedReply::Number(std::size_t i) const {
  const auto& n = numbers_.at(i);
  if (!n) throw std::logic_error("reply field " + std::to_string(i + 1) + " is not a number");
  return *n;
}

// Hundredths to money: 162000 becomes 1620.00.
Decimal CheckedReply::Amount(std::size_t i) const { return (Number(i) / Decimal(100)).Round(2); }

bool CheckedReply::Flag(std::size_t i) const {
  const auto flag = CheckFlag(schema_->fields.at(i), texts_.at(i));
  if (!flag) throw std::logic_error("reply field " + std::to_string(i + 1) + " is not a flag");
  return *flag;
}

std::optional<Decimal> CheckNumber(const FieldRule& rule, std::string_view text) {
  if (rule.kind != FieldKind::Number) return std::nullopt;
  const auto n = ReplyNumber(TrimBlanks(text), rule.form);
  if (!n || !InRange(rule, *n)) return std::nullopt;
  return n;
}

bool InRange(const FieldRule& rule, const Decimal& value) { return value >= rule.least && value <= rule.most; }

// `yes` and `no` are sets of single characters, so a longer word is refused even when each of its
// characters is in one. `yes` is looked up first and wins for a character in both.
std::optional<bool> CheckFlag(const FieldRule& rule, std::string_view text) {
  if (rule.kind != FieldKind::Flag) return std::nullopt;
  const std::string_view word = TrimBlanks(text);
  if (word.size() != 1) return std::nullopt;
  if (rule.yes.find(word.front()) != std::string_view::npos) return true;
  if (rule.no.find(word.front()) != std::string_view::npos) return false;
  return std::nullopt;
}

std::optional<CheckedReply> CheckReply(const ReplySchema& schema, std::vector<std::string> fields,
                                       std::string_view separator) {
  const std::size_t count = schema.fields.size();
  // A reply one field short has left the unused field out.
  const auto unused =
      std::find_if(schema.fields.begin(), schema.fields.end(), [](const FieldRule& f) { return f.unused; });
  const bool leftOut = unused != schema.fields.end() && !fields.empty() && fields.size() + 1 == count;
  // The empty text puts the later fields back in their places: with the second of four fields
  // unused, a, b, c becomes a, empty, b, c. This must come before the size check and the loop,
  // which go by position.
  if (leftOut) fields.insert(fields.begin() + (unused - schema.fields.begin()), std::string());
  if (count == 0 || fields.empty() || fields.size() < RequiredFields(schema) ||
      (fields.size() > count && !schema.lastTakesRest))
    return std::nullopt;
  // With two fields in the row, "7", "A", "B" becomes "7", "A,B".
  for (std::size_t i = count; i < fields.size(); ++i) fields[count - 1] += std::string(separator) + fields[i];
  fields.resize(std::min(fields.size(), count));
  std::vector<std::optional<Decimal>> numbers(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldRule& rule = schema.fields[i];
    // The number stays unset, so Given returns nothing while Number throws.
    if (rule.unused && TrimBlanks(fields[i]).empty()) continue;
    if (rule.kind == FieldKind::Number && !(numbers[i] = CheckNumber(rule, fields[i]))) return std::nullopt;
    if (rule.kind == FieldKind::Flag && !CheckFlag(rule, fields[i])) return std::nullopt;
  }
  return CheckedReply(schema, std::move(fields), std::move(numbers), leftOut);
}

bool HasUnused(const ReplySchema& schema) {
  return std::any_of(schema.fields.begin(), schema.fields.end(), [](const FieldRule& f) { return f.unused; });
}

bool WrittenForm::Read(bool leftOut) {
  // An empty `last_` equals neither form, so a first reply settles nothing. Two short replies give
  // false, then true; a lone full one after them gives false and leaves `known_` as it was.
  if (last_ == leftOut) known_ = leftOut;
  last_ = leftOut;
  return leftOut ? known_ == true : known_ != true;
}

// The pointer goes into `table` itself and holds only while the table lives unchanged.
const ReplySchema* FindSchema(const std::vector<ReplySchema>& table, std::string_view reply) {
  for (const ReplySchema& schema : table)
    if (schema.reply == reply) return &schema;
  return nullptr;
}

const ReplySchema& SchemaOf(const std::vector<ReplySchema>& table, std::string_view reply) {
  if (const ReplySchema* schema = FindSchema(table, reply)) return *schema;
  throw std::logic_error("no schema for reply " + std::string(reply));
}

}  // namespace brimvel
