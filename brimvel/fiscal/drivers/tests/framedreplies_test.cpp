// The framed family's replies as they come over the wire, read whole through
// their rows: what the family's way of writing them keeps (blanks around a
// field, a flag glued to the next field, a name given last with its commas)
// and what no reading takes (a decimal comma, a field more or fewer).
#include "brimvel/fiscal/drivers/framedreplies.h"

#include <gtest/gtest.h>

#include <string>

namespace brimvel::testing {
namespace {

using didizev::Decimal;
using framed::ReadReply;

TEST(FramedReplies, TheFamilysWayOfWritingIsKeptAndACommaInANumberIsNoReading) {
  const struct {
    const char* reply;
    std::string data;
    bool read;
  } cases[] = {
      {"76", "1,0,162000,72000", true},
      {"76", "1,0,162000,-1", false},  // an amount paid is never below 0
      {"76", "1,0,1620,00,72000", false},
      {"76", "1,2,162000,72000,0", false},  // a field more
      {"76", "1,162000", false},            // two fields fewer
      {"76", "1,ab,162000,72000", false},
      {"76", "1,2.0,162000,72000", false},
      {"69", "42,162000,0,162000,0,0,0,0,0,0,0", true},
      {"69", "42, 162000 ,0,162000,0,0,0,0,0,0,0", true},  // blanks around a field
      {"69", "42,1620,00,0,162000,0,0,0,0,0,0,0", false},  // not 16.20 with T1 as T2
      {"69", "42,162000,0,162000,0,0,0,0,0,0", false},
      {"64", "41,0,0,0,0,0,0,0,0,0,12-12-26", true},
      {"64", "4,1,0,0,0,0,0,0,0,0,0,12-12-26", false},  // not report 4
      {"110", "162000,0,0,0,0", true},
      {"110", "1620,00,0,0,0,0", false},
      {"110 GP Galeb 350", "162000,0,0,0,0", false},  // the 350 gives six
      {"65", "P162000,0,0", true},  // the flag glued to the next field
      {"65", "P,1620,00,0,0", false},
      // Blanks around the flag, glued or not: the flag still opens the reply.
      {"65", " P , 0 , 0 ,0", true},
      {"65", " P ,162000,0,0", true},
      {"65", " P162000,0,0", true},
      {"65", "P ,162000,0,0", true},
      {"65", " P ", false},  // no takings
      {"76", " T , 0 ,162000,72000", true},
      {"107", " P ", true},
      {"107", " P , 17", false},
      {"107", "P", true},
      {"107", "P,17", false},
      {"107 R", "P12,A,150.00,0,Coca, Cola ", true},  // the name takes the rest
      {"107 R", "P,12,A,150,0", false},
      {"107 R", "F", false},
      {"107 R DP25", "P,12,A,150.00,0,0,Sok", true},
      // The clock, each field in its calendar range, one blank between date and time.
      {"62", "12-12-26 10:15:00", true},
      {"62", "31-12-99 23:59:59", true},
      {"62", "01-01-00 00:00:00", true},
      {"62", "16-12-26", false},  // no time
      {"62", "16-12-26 25:99:99", false},
      {"62", "16-12-26 24:00:00", false},
      {"62", "16-12-26 10:60:00", false},
      {"62", "16-12-26 10:15:60", false},
      {"62", "32-12-26 10:15:00", false},
      {"62", "00-12-26 10:15:00", false},
      {"62", "16-13-26 10:15:00", false},
      {"62", "16-12-26 10:15", false},
      {"62", "16-12-26  10:15:00", false},
      {"62", "16-12-26 10:15:00 1", false},
      {"62", "16-12-2026 10:15:00", true},
      {"62", "16.12.26 10:15:00", true},
      {"62", "16.12.2026 10:15:00", true},
      {"62", "16/12/26 10:15:00", false},
      {"62", "16-12-26-1 10:15:00", false},
      {"62", "16-12-26,10:15:00", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadReply(c.reply, c.data).has_value(), c.read) << c.reply << " " << c.data;

  // The count of sales is a field the device does not use: written empty or
  // left out, the state is read without it; where it is given, in its form.
  for (const char* data : {"1,,162000,72000", "1, ,162000,72000", "1,162000,72000", "P162000,72000"}) {
    SCOPED_TRACE(data);
    const auto uncounted = ReadReply("76", data);
    ASSERT_TRUE(uncounted);
    EXPECT_FALSE(uncounted->Given(1));
    EXPECT_EQ(uncounted->Amount(2), Decimal(1620));
    EXPECT_EQ(uncounted->Amount(3), Decimal(720));
  }
  EXPECT_EQ(ReadReply("76", "1,2,162000,72000")->Given(1), Decimal(2));

  const auto state = ReadReply("76", "T, 0 ,-1001,1001");
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->Flag(0));
  EXPECT_EQ(state->Amount(2), Decimal::FromUnits(-1001, 2));
  const auto takings = ReadReply("65", " P , 162000 , 500 ,7");
  ASSERT_TRUE(takings);
  EXPECT_TRUE(takings->Flag(0));
  EXPECT_EQ(takings->Amount(1), Decimal(1620));
  EXPECT_EQ(takings->Amount(2), Decimal(5));
  EXPECT_EQ(takings->Amount(3), Decimal::FromUnits(7, 2));
  const auto article = ReadReply("107 R", "P12,A,150.00,0,Coca, Cola ");
  ASSERT_TRUE(article);
  EXPECT_EQ(article->Number(1), Decimal(12));
  EXPECT_EQ(article->Number(3), Decimal::FromUnits(15000, 2));
  EXPECT_EQ(article->Text(5), "Coca, Cola ");
}

}  // namespace
}  // namespace brimvel::testing
