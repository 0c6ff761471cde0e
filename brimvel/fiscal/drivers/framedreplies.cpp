#include "brimvel/fiscal/drivers/framedreplies.h"

#include "brimvel/fiscal/drivers/fptext.h"
#include "didizev/texthelpers.h"

#include <algorithm>

namespace brimvel::framed {

namespace {

using didizev::Decimal;

// The device's flags: "1", "T" and "P" are true, "0" and "F" false.
FieldRule DeviceFlag(std::string_view name) { return FlagField(name, "1TP", "0F"); }

FieldRule Amount(std::string_view name) { return HundredthsField(name, true); }

// A field of the clock, within its calendar range.
FieldRule ClockField(std::string_view name, int least, int most) {
  return NumberField(name, kCountForm, Decimal(least), Decimal(most));
}

// The clock "DD-MM-YY HH:MM:SS": its date's fields, then its time's. The
// date is read as the program reads dates: dashes as dots, the year in two
// digits or four ("16.12.26", "16-12-2026"). Without exactly one blank
// between the date and the time there is no field to read.
std::vector<std::string> ClockFields(std::string_view data) {
  const std::vector<std::string> halves = didizev::PARSESTRING(data, " ");
  if (halves.size() != 2) return {};
  std::string date = halves[0];
  std::replace(date.begin(), date.end(), '-', '.');
  std::vector<std::string> fields = didizev::PARSESTRING(date, ".");
  for (std::string& f : didizev::PARSESTRING(halves[1], ":")) fields.push_back(std::move(f));
  return fields;
}

// A price as the device writes it back: up to two decimals, not below 0.
FieldRule Price(std::string_view name) {
  return NumberField(name, NumberForm{2, false}, Decimal(0), Decimal::FromUnits(99999999999999, 2));
}

std::vector<FieldRule> ArticleRecord(bool dp25) {
  std::vector<FieldRule> f = {DeviceFlag("artikal"), CountField("PLU"), TextField("poreska grupa"), Price("cena"),
                              TextField("polje 5")};
  if (dp25) f.push_back(TextField("polje 6"));
  f.push_back(TextField("naziv"));
  return f;
}

std::vector<FieldRule> DailyReport() {
  std::vector<FieldRule> f = {CountField("broj izveštaja"), Amount("ukupan iznos")};
  for (std::string_view group : {"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"}) f.push_back(Amount(group));
  return f;
}

std::vector<FieldRule> LastReport() {
  std::vector<FieldRule> f = {CountField("broj izveštaja")};
  for (int k = 2; k <= 10; ++k) f.push_back(TextField("polje"));
  f.push_back(TextField("datum"));
  return f;
}

}  // namespace

const std::vector<ReplySchema>& ReplySchemas() {
  static const std::vector<ReplySchema> table = {
      // Open, the sale lines on the slip, its total, paid on it. The device
      // does not use the count: it may write it empty or leave it out.
      {"76",
       {DeviceFlag("otvoren račun"), Unused(CountField("broj prodaja")), Amount("iznos računa"),
        HundredthsField("plaćeno")}},
      {"107", {DeviceFlag("odgovor")}},
      {"107 R", ArticleRecord(false), true},
      {"107 R DP25", ArticleRecord(true), true},
      {"110", {Amount("gotovina"), Amount("kartica"), Amount("ček"), TextField("polje 4"), TextField("polje 5")}},
      {"110 Galeb",
       {Amount("gotovina"), TextField("polje 2"), Amount("kartica"), Amount("ček"), TextField("polje 5")}},
      {"110 GP Galeb 350",
       {Amount("gotovina"), TextField("polje 2"), Amount("kartica"), Amount("ček"), TextField("polje 5"),
        TextField("polje 6")}},
      {"65", {DeviceFlag("odgovor"), Amount("gotovina"), Amount("ček"), Amount("kartica")}},
      {"64", LastReport()},
      {"69", DailyReport()},
      {kClockReply,
       {ClockField("dan", 1, 31), ClockField("mesec", 1, 12), ClockField("godina", 0, 9999), ClockField("sat", 0, 23),
        ClockField("minut", 0, 59), ClockField("sekund", 0, 59)}},
  };
  return table;
}

std::vector<std::string> ReplyFields(const ReplySchema& schema, std::string_view data) {
  if (schema.reply == kClockReply) return ClockFields(data);
  std::string text(data);
  const bool flagFirst = !schema.fields.empty() && schema.fields.front().kind == FieldKind::Flag;
  if (flagFirst) SplitGluedFlag(text);
  return didizev::PARSESTRING(text, ",");
}

std::optional<CheckedReply> ReadReply(std::string_view reply, std::string_view data) {
  const ReplySchema& schema = SchemaOf(ReplySchemas(), reply);
  return CheckReply(schema, ReplyFields(schema, data));
}

}  // namespace brimvel::framed
