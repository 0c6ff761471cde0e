// How a daily report is judged where its answer is not all there: a request
// left by a killed program, by what the device's day shows now; the figures
// of an answer that came, by what the day's payments bear out.
#include "brimvel/fiscal/dbizvestaj.h"
#include "brimvel/fiscal/reportrequest.h"

#include <gtest/gtest.h>

namespace brimvel::testing {
namespace {

using didizev::Decimal;

// The amount goes in twice, as the day's first figure and as the first of its three kinds, so a
// day built here agrees with itself. A `report` of nullopt is a day read without its report
// number.
DeviceDay Day(long cash, std::optional<std::int64_t> report) {
  return DeviceDay{Decimal(cash), report, DayKinds{Decimal(cash), Decimal(0), Decimal(0)}};
}

// A `before` that lacks the figure judged by ends in NotShown, a `now` that lacks it in Unread.
// With both there, 41 to 42 is Made, 41 to 41 NotMade, and 41 to 43 NotShown.
TEST(ReportRequestTest, TheDeviceShowsTheReportMadeOnlyByItsNumberMovedByOneOrItsDayStartedAgain) {
  const struct {
    const char* name;
    std::optional<DeviceDay> before, now;
    // Chooses the evidence. When true, payments do not stand in for a missing number: 1620 falling
    // to 0 is still NotShown if no number was read before. When false, that same fall is Made,
    // while 0 staying 0 is NotShown, as it looks alike with or without a report.
    bool numbered;
    RequestFate fate;
  } cases[] = {
      {"number moved by one", Day(1620, 41), Day(0, 42), true, RequestFate::Made},
      {"number unmoved", Day(1620, 41), Day(1620, 41), true, RequestFate::NotMade},
      {"number moved by two", Day(1620, 41), Day(0, 43), true, RequestFate::NotShown},
      {"number not read now", Day(1620, 41), Day(0, std::nullopt), true, RequestFate::Unread},
      {"day not read now", Day(1620, 41), std::nullopt, true, RequestFate::Unread},
      {"no number before", Day(1620, std::nullopt), Day(0, 42), true, RequestFate::NotShown},
      {"payments gone to none", Day(1620, std::nullopt), Day(0, std::nullopt), false, RequestFate::Made},
      {"payments unchanged", Day(1620, std::nullopt), Day(1620, std::nullopt), false, RequestFate::NotMade},
      {"payments grown", Day(1620, std::nullopt), Day(1800, std::nullopt), false, RequestFate::NotShown},
      {"nothing paid before", Day(0, std::nullopt), Day(0, std::nullopt), false, RequestFate::NotShown},
      {"payments not read before", std::nullopt, Day(0, std::nullopt), false, RequestFate::NotShown},
      {"payments not read now", Day(1620, std::nullopt), std::nullopt, false, RequestFate::Unread},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JudgeRequest(c.before, c.now, c.numbered), c.fate);
  }
}

// Payments that were read decide: the kept total is theirs, 1620, even where total and groups both
// say 2620, and the groups stay only if they sum to it. With payments unread, total and groups
// must agree, or neither is kept.
TEST(ReportRequestTest, AReportAnswersFiguresAreKeptAsFarAsTheDayBearsThemOut) {
  const std::vector<Decimal> day = {Decimal(0), Decimal(0), Decimal(1620)};
  const std::vector<Decimal> groupLies = {Decimal(0), Decimal(0), Decimal(2620)};
  const struct {
    const char* name;
    Decimal total;
    std::vector<Decimal> groups;
    std::optional<Decimal> paid;
    std::optional<Decimal> keptTotal;
    bool groupsKept, told;
  } cases[] = {
      {"all agree", Decimal(1620), day, Decimal(1620), Decimal(1620), true, false},
      {"the total lies", Decimal(2620), day, Decimal(1620), Decimal(1620), true, true},
      {"a group lies", Decimal(1620), groupLies, Decimal(1620), Decimal(1620), false, true},
      {"payments not read, groups agree", Decimal(1620), day, std::nullopt, Decimal(1620), true, false},
      {"payments not read, the total lies", Decimal(2620), day, std::nullopt, std::nullopt, false, true},
      // Total and groups lying alike are outvoted by the payments.
      {"total and groups lie alike", Decimal(2620), groupLies, Decimal(1620), Decimal(1620), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KeptAnswer kept = BorneOutByDay(c.total, c.groups, c.paid);
    EXPECT_EQ(kept.total, c.keptTotal);
    EXPECT_EQ(kept.groups.has_value(), c.groupsKept);
    // Groups are kept unchanged or dropped whole; the guard keeps a dropped set from being
    // dereferenced.
    if (kept.groups) EXPECT_EQ(*kept.groups, c.groups);
    EXPECT_EQ(kept.told.empty(), !c.told) << kept.told;
  }
}

}  // namespace
}  // namespace brimvel::testing
