#include "brimvel/fiscal/drivers/fphcp_schema.h"

#include "brimvel/fiscal/drivers/fphcp_codec.h"

#include <string>

namespace brimvel::hcp {

using didizev::Date;
using didizev::Decimal;

namespace {

FieldRule Wide(FieldRule rule, int width) {
  rule.width = width;
  return rule;
}

// A time stamp up to 00:00 of 31.12.9999, the last day the till's dates hold
// (the device's hours added to it stay on that day).
FieldRule StampField(std::string_view name) {
  const std::int64_t days = *Date::FromYmd(9999, 12, 31) - *Date::FromYmd(2000, 1, 1);
  return Wide(NumberField(name, kCountForm, Decimal(0), Decimal(days * 86'400'000)), 8);
}

// The receipt marker is a count the device keeps: every value of its four
// bytes is one it can send, every bit set meaning "no receipt open".
FieldRule MarkerField(std::string_view name) {
  return Wide(NumberField(name, kCountForm, Decimal(0), Decimal(std::uint64_t{0xFFFFFFFF})), 4);
}

}  // namespace

const std::vector<ReplySchema>& ReplySchemas() {
  static const std::vector<ReplySchema> kTable = {
      {"02", {StampField("vreme uređaja")}},
      {"38",
       {Wide(HundredthsField("iznos računa"), 8), Wide(HundredthsField("uplaćeno"), 8), MarkerField("oznaka računa"),
        Wide(TextField("polje 4"), 8), Wide(TextField("polje 5"), 8), Wide(TextField("polje 6"), 8),
        Wide(TextField("polje 7"), 4), Wide(TextField("polje 8"), 1)}},
      {"56",
       {Wide(CountField("broj izveštaja"), 4), Wide(HundredthsField("iznos poreske grupe 0"), 8),
        Wide(HundredthsField("iznos poreske grupe 1"), 8), Wide(HundredthsField("iznos poreske grupe 2"), 8),
        Wide(HundredthsField("iznos poreske grupe 3"), 8), Wide(HundredthsField("iznos poreske grupe 4"), 8),
        Wide(HundredthsField("iznos poreske grupe 5"), 8), Wide(HundredthsField("iznos poreske grupe 6"), 8),
        Wide(HundredthsField("iznos poreske grupe 7"), 8), Wide(HundredthsField("iznos poreske grupe 8"), 8),
        Wide(HundredthsField("gotovina"), 8), Wide(HundredthsField("kartica"), 8), Wide(HundredthsField("ček"), 8)}},
  };
  return kTable;
}

std::size_t ReplyWidth(const ReplySchema& schema) {
  std::size_t width = 0;
  for (const FieldRule& rule : schema.fields) width += static_cast<std::size_t>(rule.width);
  return width;
}

std::optional<CheckedReply> CheckReply(const ReplySchema& schema, std::string_view data) {
  if (data.size() != ReplyWidth(schema)) return std::nullopt;
  std::vector<Field> fields;
  for (const FieldRule& rule : schema.fields) fields.push_back({rule.width, rule.kind == FieldKind::Number ? 'N' : 'C'});
  const didizev::Array values = Extract(data, fields, Date());
  std::vector<std::string> texts;
  std::vector<std::optional<Decimal>> numbers;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    texts.emplace_back(data.substr(0, static_cast<std::size_t>(fields[i].width)));
    data.remove_prefix(texts.back().size());
    const FieldRule& rule = schema.fields[i];
    if (rule.kind != FieldKind::Number) {
      numbers.emplace_back();
      continue;
    }
    // Past the range the till's numbers hold exactly, Extract gives no number.
    if (!values[i].IsNumber() || !InRange(rule, values[i].Number())) return std::nullopt;
    numbers.emplace_back(values[i].Number());
  }
  return CheckedReply(schema, std::move(texts), std::move(numbers));
}

}  // namespace brimvel::hcp
