// The declared shape of a fiscal device's reply: how many fields it has, and
// each field's form (a flag's words, a number's digits, decimals and sign)
// and range (what the device can send: an amount paid is never below 0, a
// report number fits the column that stores it).
//
// Each family declares the replies a verdict, a stored figure or a question
// to the cashier rests on in one table of ReplySchema rows. Its driver reads
// a reply through its row once, as it arrives (CheckReply): a reply with a
// field more or a field fewer than its row allows, or one field out of its
// form or range, is no reading as a whole, never a reading of the fields
// that looked right. Where the device writes more than the driver reads,
// the row says so (an optional trailing field, or a last one taking the
// rest), so that a clean reply is never refused. The
// fault tables iterate the same rows, so a new reply or field is one row and
// its damaged forms come with it.
//
// The families split their replies into field texts their own way (commas,
// named tokens, XML attributes); a binary reply (HCP serial) is cut by the
// widths of its fields and each number checked by value with InRange.
#pragma once

#include "brimvel/fiscal/drivers/replynumber.h"
#include "didizev/decimal.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brimvel {

enum class FieldKind {
  Text,    // anything: only shown, nothing rests on it
  Flag,    // one of the flag's words
  Number,  // a number in its form, within its range
};

struct FieldRule {
  std::string_view name;  // what the field is, as the cashier is told of it
  FieldKind kind = FieldKind::Text;
  // Number: digits, decimals and sign as written, and the range of what the
  // device can send, in the field's own units as written (hundredths where
  // the device writes hundredths).
  NumberForm form{};
  didizev::Decimal least{0};
  didizev::Decimal most{didizev::Decimal::FromUnits(static_cast<std::int64_t>(kLargestExactUnits), 0)};
  // Flag: the one-character words read as true and as false.
  std::string_view yes = "1";
  std::string_view no = "0";
  // The field's bytes in a binary reply (0 in a reply of texts).
  int width = 0;
  // A trailing field the reply may leave out (checked where it is given):
  // the device writes more than the fields the driver reads.
  bool optional = false;
  // A field the device does not use: it may come empty, or be left out of
  // a reply one field short of its row; it is then not given.
  bool unused = false;
};

// The largest report number (the daily record's integer column).
inline const didizev::Decimal kLargestReportNumber{2147483647};
// The largest amount in hundredths a stored figure holds (numeric(14,2)).
inline const didizev::Decimal kLargestHundredths{didizev::Decimal::FromUnits(99999999999999, 0)};

// Rules for the common fields.
FieldRule TextField(std::string_view name);
FieldRule FlagField(std::string_view name, std::string_view yes = "1", std::string_view no = "0");
// A count, 0 up to `most`.
FieldRule CountField(std::string_view name, const didizev::Decimal& most = kLargestReportNumber);
// An amount written in whole hundredths: 0 up to kLargestHundredths, or
// from -kLargestHundredths where the device can send one below 0.
FieldRule HundredthsField(std::string_view name, bool negative = false);
// A number of its own form and range.
FieldRule NumberField(std::string_view name, NumberForm form, const didizev::Decimal& least,
                      const didizev::Decimal& most);
// The rule as a trailing field the reply may leave out.
FieldRule Optional(FieldRule rule);
// The rule as a field the device does not use (at most one in a row): read
// where it is given, not given where it comes empty or is left out.
FieldRule Unused(FieldRule rule);

struct ReplySchema {
  std::string_view reply;  // the command whose reply it is, as the family names it
  std::vector<FieldRule> fields;
  // The last field takes whatever follows it, separators too (a name, or
  // the rest of a reply after the fields the driver reads).
  bool lastTakesRest = false;
};

// How many fields a reply of the schema has at least: those up to the last
// one that is not optional.
std::size_t RequiredFields(const ReplySchema& schema);

// A reply that passed its schema: its fields by position (from 0).
class CheckedReply {
 public:
  CheckedReply(const ReplySchema& schema, std::vector<std::string> texts,
               std::vector<std::optional<didizev::Decimal>> numbers, bool leftOut = false);
  std::size_t Size() const { return texts_.size(); }  // the fields given, optional ones included
  const std::string& Text(std::size_t i) const { return texts_.at(i); }
  // The value of a Number field.
  didizev::Decimal Number(std::size_t i) const;
  // The value of a Number field, nothing where an unused one is not given.
  std::optional<didizev::Decimal> Given(std::size_t i) const { return numbers_.at(i); }
  // An amount field in hundredths as money (two decimals).
  didizev::Decimal Amount(std::size_t i) const;
  // The value of a Flag field.
  bool Flag(std::size_t i) const;
  const ReplySchema& Schema() const { return *schema_; }
  // The reply came one field short, read as leaving the unused field out.
  bool LeftOut() const { return leftOut_; }

 private:
  const ReplySchema* schema_;
  std::vector<std::string> texts_;
  std::vector<std::optional<didizev::Decimal>> numbers_;
  bool leftOut_ = false;
};

// Whether the row has a field the device does not use.
bool HasUnused(const ReplySchema& schema);

// What one device has shown of the form it writes a reply in whose row has
// a field it does not use: with that field (the full form) or without it
// (one field short). A short reply fits two forms, the field left out or
// another one lost, so it is read only from a device known to leave the
// field out; a full one from any device not known to leave it out. Two
// replies in a row of one form make the device's form known, so that a
// lone reply of the other form (damaged) never holds a device to it.
class WrittenForm {
 public:
  // Notes a reply that passed its row, short or full; whether it is read.
  bool Read(bool leftOut);

 private:
  std::optional<bool> known_;  // true: the device leaves the field out
  std::optional<bool> last_;
};

// The field's number when it holds one whole in its form and range; nothing
// for a field of another kind.
std::optional<didizev::Decimal> CheckNumber(const FieldRule& rule, std::string_view text);
// Whether a value read from a binary field lies in the rule's range.
bool InRange(const FieldRule& rule, const didizev::Decimal& value);
// Whether a flag field holds one of its words; its value then.
std::optional<bool> CheckFlag(const FieldRule& rule, std::string_view text);

// The reply's field texts (as its family splits them) checked whole: as many
// fields as the schema has, less trailing optional ones it leaves out, or
// the unused one (more where the last takes the rest, the surplus then joined
// back onto it with `separator`), every field given in its form and range
// (an unused one also empty), blanks around a flag or a number taken off.
// Nothing when any field fails.
std::optional<CheckedReply> CheckReply(const ReplySchema& schema, std::vector<std::string> fields,
                                       std::string_view separator = ",");

// The row of `reply` in a family's table; nothing for a reply it does not
// declare (one nothing rests on).
const ReplySchema* FindSchema(const std::vector<ReplySchema>& table, std::string_view reply);
// The row of `reply` in a family's table (the table must hold it).
const ReplySchema& SchemaOf(const std::vector<ReplySchema>& table, std::string_view reply);

}  // namespace brimvel
