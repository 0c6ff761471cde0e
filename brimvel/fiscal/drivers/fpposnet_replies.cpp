/*
 * Holds the expected shape of the printer's replies as data and checks received fields against it.
 * A caller takes the row for the reply's code from PosNetReplies and hands it, with the output of
 * PosNetMsgFields, to PosNetCheckReply, which gives the reply or nothing.
 */
#include "brimvel/fiscal/drivers/fpposnet_replies.h"

#include <string>

namespace brimvel {

using didizev::Decimal;

namespace {

FieldRule ClockField(std::string_view name, int least, int most) {
  return NumberField(name, kCountForm, Decimal(least), Decimal(most));
}

std::vector<ReplySchema> Table() {
  ReplySchema totals{"$t", {}};
  for (std::string_view name : {"promet grupe 0", "promet grupe 1", "promet grupe 2", "promet grupe 3",
                                "promet grupe 4", "promet grupe 5", "promet grupe 6", "promet grupe 7",
                                "promet grupe 8"})
    totals.fields.push_back(HundredthsField(name, true));
  return {
      {"#Z", {TextField("naredba"), CountField("kod greške", Decimal(255))}},
      {"*u", {HundredthsField("međuzbir")}},
      {"*i", {CountField("račun otvoren", Decimal(1)), TextField("polje 2"), HundredthsField("iznos računa")}},
      totals,
      {"$j", {TextField("polje 1"), CountField("broj izveštaja")}},
      // The printer gives its seconds last; the time read keeps ":00".
      {"$c",
       {ClockField("godina", 0, 99), ClockField("mesec", 1, 12), ClockField("dan", 1, 31), ClockField("sat", 0, 23),
        ClockField("minut", 0, 59), Optional(ClockField("sekunda", 0, 59))}},
  };
}

}  // namespace

const std::vector<ReplySchema>& PosNetReplies() {
  static const std::vector<ReplySchema> table = Table();
  return table;
}

std::optional<CheckedReply> PosNetCheckReply(const ReplySchema& schema, const std::vector<PosNetField>& fields) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Only the texts go on to CheckReply, so whether a field was closed as a number must be tested
    // here, while the flag is at hand. Fields beyond the row are passed on too, so that CheckReply
    // sees the true count.
    if (i < schema.fields.size() && schema.fields[i].kind != FieldKind::Text && !fields[i].number) return std::nullopt;
    texts.push_back(fields[i].text);
  }
  return CheckReply(schema, std::move(texts));
}

}  // namespace brimvel
