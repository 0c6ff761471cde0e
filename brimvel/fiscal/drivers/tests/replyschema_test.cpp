// A reply is read whole against its schema: one field out of its form or
// range, a field more or a field fewer, and nothing of it is a reading.
#include "brimvel/fiscal/drivers/replyschema.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/fiscal/tests/reply_schema_faults.h"
#include "didizev/texthelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brimvel::testing {
namespace {

const ReplySchema& State() {
  static const ReplySchema schema{
      "76", {FlagField("otvoren", "1TP", "0F"), CountField("stavke"), HundredthsField("iznos"),
             HundredthsField("plaćeno"), HundredthsField("promet", true)}};
  return schema;
}

TEST(ReplySchema, OnlyAWholeReplyInItsFormsAndRangesIsRead) {
  struct Case {
    std::vector<std::string> fields;
    bool read;
  };
  const Case cases[] = {
      {{"T", "2", "162000", "72000", "-1"}, true},
      {{" 1", "2 ", " 162000 ", "+0", "0"}, true},  // blanks around a field are taken off
      {{"F", "0", "0", "0", "-99999999999999"}, true},
      {{"T", "2", "162000", "-1", "0"}, false},  // a paid amount is never below 0
      {{"T", "2", "162000", "100000000000000", "0"}, false},  // past the column
      {{"T", "2147483648", "0", "0", "0"}, false},
      {{"X", "2", "0", "0", "0"}, false},
      {{"", "2", "0", "0", "0"}, false},
      {{"TT", "2", "0", "0", "0"}, false},
      {{"T", "2", "0", "0"}, false},            // a field fewer
      {{"T", "2", "0", "0", "0", "0"}, false},  // a field more
      {{"T", "2", "1620", "00", "0", "0"}, false},  // a decimal comma splits a field
  };
  for (const Case& c : cases) {
    std::string all;
    for (const std::string& f : c.fields) all += "[" + f + "]";
    SCOPED_TRACE(all);
    const auto r = CheckReply(State(), c.fields);
    ASSERT_EQ(r.has_value(), c.read);
    if (!r) continue;
    EXPECT_EQ(r->Size(), 5u);
  }
  const auto r = CheckReply(State(), {"T", "2", "162000", "72000", "-1"});
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Flag(0));
  EXPECT_EQ(r->Number(1), D("2"));
  EXPECT_EQ(r->Amount(2), D("1620.00"));
  EXPECT_EQ(r->Amount(4), D("-0.01"));
}

TEST(ReplySchema, TheLastFieldTakesTheRestOnlyWhereItsSchemaSaysSo) {
  const ReplySchema article{"107", {CountField("plu"), TextField("naziv")}, true};
  const auto r = CheckReply(article, {"12", "Sok", " jabuka", "1l"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Text(1), "Sok, jabuka,1l");
  EXPECT_FALSE(CheckReply(article, {"12"}));
  const ReplySchema closed{"64", {CountField("broj"), TextField("datum")}};
  EXPECT_FALSE(CheckReply(closed, {"12", "01-02-26", "x"}));
}

// A trailing optional field may be left out; where it is given it is
// checked, and a field past it is one more than the row allows.
TEST(ReplySchema, AnOptionalTrailingFieldIsCheckedWhereGiven) {
  const ReplySchema clock{"c", {CountField("minut", D("59")), Optional(CountField("sekunda", D("59")))}};
  EXPECT_EQ(RequiredFields(clock), 1u);
  const struct {
    std::vector<std::string> fields;
    std::size_t read;  // the fields read; 0 for none
  } cases[] = {
      {{"7"}, 1}, {{"7", "30"}, 2}, {{"7", "59"}, 2}, {{"7", "60"}, 0}, {{"7", "ab"}, 0},
      {{"7", ""}, 0}, {{"7", "30", "1"}, 0}, {{}, 0},
  };
  for (const auto& c : cases) {
    const auto r = CheckReply(clock, c.fields);
    EXPECT_EQ(r ? r->Size() : 0u, c.read) << c.fields.size();
  }
  EXPECT_EQ(CheckReply(clock, {"7", "30"})->Number(1), D("30"));
}

// Every form the fault tables put into a field is one its schema refuses.
TEST(ReplySchema, EveryDamagedFormOfAFieldIsRefused) {
  const std::vector<std::string> clean = {"T", "2", "162000", "72000", "-1"};
  for (std::size_t i = 0; i < clean.size(); ++i)
    for (const DamagedForm& d : DamagedForms(State().fields[i])) {
      SCOPED_TRACE("field " + std::to_string(i + 1) + " " + d.form + " \"" + d.text + "\"");
      std::vector<std::string> fields = clean;
      fields[i] = d.text;
      // As the reply's splitter sees it: the separator inside starts a field.
      std::string joined = fields[0];
      for (std::size_t k = 1; k < fields.size(); ++k) joined += "," + fields[k];
      EXPECT_FALSE(CheckReply(State(), didizev::PARSESTRING(joined, ",")));
    }
}

// A reply short of the field the device does not use fits two forms, so it
// is read only once two short ones in a row have shown the device leaves the
// field out; a full one unless the device is known to leave it out. A lone
// reply of the other form is no reading and holds the device to nothing.
TEST(WrittenForm, AShortReplyIsReadOnlyFromADeviceKnownToLeaveTheFieldOut) {
  struct Case {
    const char* name;
    std::vector<bool> leftOut;  // the replies in order
    std::vector<bool> read;
  };
  const Case cases[] = {
      {"writes it, one short", {false, false, true, false}, {true, true, false, true}},
      {"writes it, short first", {true, false, false}, {false, true, true}},
      {"leaves it out", {true, true, true}, {false, true, true}},
      {"leaves it out, one full", {true, true, false, true}, {false, true, false, true}},
      {"changed form", {false, false, true, true, true}, {true, true, false, true, true}},
  };
  for (const Case& c : cases) {
    WrittenForm form;
    std::vector<bool> read;
    for (bool leftOut : c.leftOut) read.push_back(form.Read(leftOut));
    EXPECT_EQ(read, c.read) << c.name;
  }
}

}  // namespace
}  // namespace brimvel::testing
