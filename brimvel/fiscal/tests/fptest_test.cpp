// The simulated device: its exchanges on a fake clock, the lamp hooks, and
// the plain boxes that stand for what a real device would print.
#include "brimvel/fiscal/fptest.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"

namespace brimvel::testing {
namespace {

// A clock whose sleeps only add up.
class FakeClock : public didizev::Clock {
 public:
  TimePoint Now() override { return now; }
  void SleepFor(std::chrono::milliseconds d) override {
    // Time moves only through these calls, so a test never really waits, and each length is kept
    // in milliseconds in the order it was asked for.
    now += d;
    sleeps.push_back(d.count());
  }
  TimePoint now{};
  std::vector<long> sleeps;
};

class FpTestTest : public FiscalTest {
 protected:
  void SetUp() override {
    FiscalTest::SetUp();
    fp.Create();
    // Both hooks write to one string, a capital for on and a small letter for off, so the string
    // also shows the order in which the two lamps switch.
    fp.SetTx = [this](bool on) { lamps += on ? "T" : "t"; };
    fp.SetRx = [this](bool on) { lamps += on ? "R" : "r"; };
  }
  // Must be declared before fp, which is built on a reference to it; members are constructed in
  // the order of their declaration.
  FakeClock clock;
  TFpTest fp{clock};
  std::string lamps;
};

TEST_F(FpTestTest, AnExchangeIsSendThenReceiveOfThreeHundredthsEach) {
  EXPECT_TRUE(fp.Poruka("Prijava:", "Pera"));
  // The first lamp has to go out before the second lights: sending and receiving do not overlap.
  EXPECT_EQ(lamps, "TtRr");
  EXPECT_EQ(clock.sleeps, (std::vector<long>{30, 30}));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FpTestTest, OperationsSayWhatWasDone) {
  using didizev::Date;
  // Each row runs one operation that must succeed and show exactly one box. A deposit of 0 is
  // worded as a payout ("isplata"), so only an amount above zero reads "uplata", and a negative
  // amount keeps its sign in the text.
  struct {
    const char* name;
    std::function<bool(TFpTest&)> run;
    const char* text;
    const char* title;
  } cases[] = {
      {"deposit in", [](TFpTest& f) { return f.Depozit(D("1500.50")); }, "Sluzbena uplata od 1500.50 dinara.", "Info"},
      {"deposit 0", [](TFpTest& f) { return f.Depozit(D("0")); }, "Sluzbena isplata od 0 dinara.", "Info"},
      {"deposit out", [](TFpTest& f) { return f.Depozit(D("-200")); }, "Sluzbena isplata od -200 dinara.", "Info"},
      {"cross-section", [](TFpTest& f) { return f.Izvestaj(nullptr, "P"); }, "Presek stanja.", ""},
      {"periodic",
       [](TFpTest& f) { return f.Izvestaj(nullptr, "R", *Date::FromYmd(2026, 3, 1), *Date::FromYmd(2026, 3, 31)); },
       "Periodicni izvestaj od 01.03.2026 do 31.03.2026", ""},
      {"articles", [](TFpTest& f) { return f.Izvestaj(nullptr, "A"); }, "Izvestaj artikala.", ""},
      {"summer", [](TFpTest& f) { return f.Letnje(); }, "Setovano letnje vreme.", ""},
      {"winter", [](TFpTest& f) { return f.Zimsko(); }, "Setovano zimsko vreme.", ""},
      {"drawer", [](TFpTest& f) { return f.Fioka(); }, "Fioka otvorena.", ""},
      {"status", [](TFpTest& f) { return f.Status(); }, "Prikaz statusnih registara.", ""},
      {"text", [](TFpTest& f) { return f.Tekst({"Hvala", "na poseti"}); }, "Hvala\r\nna poseti\r\n", ""},
      {"read articles",
       [](TFpTest& f) {
         // ArtikleCitaj returns nothing, so the row supplies the true that the shared signature of
         // run needs.
         f.ArtikleCitaj(nullptr);
         return true;
       },
       "Simulirani FP nema programiranih artikala.", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.boxes.clear();
    EXPECT_TRUE(c.run(fp));
    // An ASSERT, because reading boxes[0] from an empty list would be undefined behaviour.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.text);
    EXPECT_EQ(boxes.boxes[0].title, c.title);
  }
}

TEST_F(FpTestTest, DailyReportAsksAboutArticlesAndIgnoresTheAnswer) {
  // One answer for each box in turn: 0 for the report notice, then 2, the second button "Da", for
  // the question about the articles.
  boxes.answers = {0, 2};
  EXPECT_TRUE(fp.Izvestaj(nullptr, "D"));
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "Dnevni izvestaj.");
  EXPECT_EQ(boxes.boxes[1].title, "Paznja");
  EXPECT_EQ(boxes.boxes[1].text, "Obrisati artikle iz FP-a ?");
  EXPECT_EQ(boxes.boxes[1].buttons, (std::vector<std::string>{"Ne", "Da"}));
  // An unknown kind: one exchange, nothing shown.
  boxes.boxes.clear();
  EXPECT_TRUE(fp.Izvestaj(nullptr, "X"));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FpTestTest, ClockIsThePcsAndNoReceiptIsEverOpen) {
  const didizev::Date day = *didizev::Date::FromYmd(2026, 5, 4);
  // A date and time passed in come back unchanged, which is what keeps this device in step with
  // the PC in the check made by KASAINIT.
  const FpClock c = fp.Vreme(day, "08:15:00");
  EXPECT_EQ(c.date, day);
  EXPECT_EQ(c.time, "08:15:00");
  // With neither given the result depends on the moment of the run, so only its form is checked: a
  // date that is set and eight characters, as in "08:15:00".
  const FpClock now = fp.Vreme({}, "");
  EXPECT_FALSE(now.date.IsEmpty());
  EXPECT_EQ(now.time.size(), 8u);
  EXPECT_FALSE(fp.RacunInfo().open);
  // Payment succeeds even though RacunInfo has just said that no receipt is open.
  EXPECT_TRUE(fp.RacunPlati(D("10")));
  EXPECT_FALSE(fp.ArtikalBrisi(1, "Kafa").has_value());  // not offered
  EXPECT_TRUE(fp.Tekst({}));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FpTestTest, OpenAndCloseFollowTheConnectionAndDestroyEmptiesTheLamps) {
  EXPECT_TRUE(fp.Open());
  EXPECT_TRUE(fp.lConnected);
  EXPECT_TRUE(fp.Close());
  EXPECT_FALSE(fp.lConnected);
  fp.Destroy();
  // The lambdas set in SetUp hold a pointer to this fixture, so Destroy must let go of them and
  // leave both hooks empty.
  EXPECT_FALSE(fp.SetTx);
  EXPECT_FALSE(fp.SetRx);
}

}  // namespace
}  // namespace brimvel::testing
