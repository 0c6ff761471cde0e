// The damaged forms of the serial HCP replies, made from their schemas
// (fphcp_schema.h): what the fault table and the daily-report tests put into
// a reply in place of what the device sent. Binary fields hold no letters nor
// signs: a number is damaged below or past its range where its width holds
// such a value, with every bit set where that is out of range (a signed
// reading takes it for -0.01), and cut short inside; any field comes twice
// (a field more), and the last one is taken out (a field fewer). Every form
// is one the schema must refuse.
#pragma once

#include "brimvel/fiscal/drivers/fphcp_codec.h"
#include "brimvel/fiscal/drivers/fphcp_schema.h"
#include "brimvel/fiscal/tests/reply_schema_faults.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brimvel::hcp::testing {

inline constexpr const char* kCutShort = "cut short";
inline constexpr const char* kFieldMore = "field more";
inline constexpr const char* kFieldFewer = "field fewer";
// Not a damaged form of the schema's: the reply ending where the field starts.
inline constexpr const char* kEmpty = "empty";

// The forms a field of a binary reply is damaged in.
inline std::vector<brimvel::testing::DamagedForm> BinaryForms(const FieldRule& rule) {
  std::vector<brimvel::testing::DamagedForm> forms;
  if (rule.kind == FieldKind::Number) {
    const auto width = static_cast<std::size_t>(rule.width);
    // Beyond what a Decimal holds the value is held at its largest: still past any range.
    const didizev::Decimal allBits(width >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1);
    const didizev::Decimal one(1);
    if (rule.least > didizev::Decimal(0))
      forms.push_back({"below range", NumToByte(rule.width, static_cast<std::uint64_t>((rule.least - one).ToInt64()))});
    if (rule.most < allBits)
      forms.push_back({"past range", NumToByte(rule.width, static_cast<std::uint64_t>((rule.most + one).ToInt64()))});
    if (!InRange(rule, allBits)) forms.push_back({"every bit set", std::string(width, '\xFF')});
    forms.push_back({kCutShort, ""});
  }
  forms.push_back({kFieldMore, ""});
  return forms;
}

// One damaged field of a reply (from 1; a field fewer names the last).
struct BinaryFault {
  std::size_t field = 0;
  brimvel::testing::DamagedForm damage;
};

// Every field of the reply in every form, and the reply a field short.
inline std::vector<BinaryFault> SchemaFaults(const ReplySchema& schema) {
  std::vector<BinaryFault> all;
  for (std::size_t n = 1; n <= schema.fields.size(); ++n)
    for (auto& form : BinaryForms(schema.fields[n - 1])) all.push_back({n, std::move(form)});
  all.push_back({schema.fields.size(), {kFieldFewer, ""}});
  return all;
}

// The reply with its field damaged in the form: its bytes replaced by
// `text`, or cut inside the field, doubled, taken out, or the reply ending
// where the field starts. A reply too short to hold the field is left alone.
inline void DamageField(const ReplySchema& schema, std::size_t field, const std::string& form,
                        const std::string& text, std::string& reply) {
  std::size_t at = 0;
  for (std::size_t n = 1; n < field; ++n) at += static_cast<std::size_t>(schema.fields[n - 1].width);
  const auto width = static_cast<std::size_t>(schema.fields[field - 1].width);
  if (reply.size() < at + width) return;
  if (form == kCutShort)
    reply.resize(at + width / 2);
  else if (form == kEmpty)
    reply.resize(at);
  else if (form == kFieldMore)
    reply.insert(at, reply.substr(at, width));
  else if (form == kFieldFewer)
    reply.erase(at, width);
  else
    reply.replace(at, width, text);
}

}  // namespace brimvel::hcp::testing
