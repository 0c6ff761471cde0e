// Sales, deleting all articles and the daily report through the DP25 driver
// against the stateful device model and the test cluster: what the device
// receives, what the user sees and what the database holds, also when the
// device fails.
#include "brimvel/fiscal/drivers/dp25.h"
#include "brimvel/hall/tests/framed_sale_fixture.h"

namespace brimvel::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kLoadPaper = "Nema papira !\r\n\r\nZamenite papir kako bi prodaja bila moguca !";

class Dp25SaleTest : public FramedSaleTest<TFpDp25> {
 protected:
  void SetUp() override {
    FramedSaleTest::SetUp();
    device.dp25 = true;
  }
  bool Issued() { return Get("select stt_fp from kasa_dok where kid='T1F' and dokid='" + kDokId + "';").Logical(); }
};

TEST_F(Dp25SaleTest, AWholeReceipt) {
  TType pay;
  pay.SetData(Payment("300"));
  ASSERT_FALSE(fp.Racun(nullptr, kDokId, pay).IsNil());
  // The new article under the next PLU with a name of 22, the old one's price.
  EXPECT_EQ(Sent("107"), (Lines{"P" + Bytes({196}) + "12,120.00,T19 " + Bytes({221}) + "aj" + std::string(15, ' '),
                                "C11,95.00"}));
  EXPECT_TRUE(Sent("43").empty());  // no header lines
  EXPECT_EQ(Sent("48"), Lines{"1;0,1"});
  EXPECT_EQ(Sent("52"), (Lines{"S+12*2.500", "S-12*1.000", "S+11"}));
  EXPECT_EQ(Sent("53"), Lines{"P300.00"});
  EXPECT_EQ(Sent("56").size(), 1u);
  // The start's status request; paper is looked at before the receipt, each
  // line and the payment.
  EXPECT_EQ(Sent("74").size(), 6u);
  EXPECT_EQ(device.receipts, 1);
  EXPECT_EQ(device.dayTotal, 27500);
  EXPECT_EQ(Mirror(), "T19 Sok/11/95.00,T19 Čaj/12/120.00");
  EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(Dp25SaleTest, PaymentKindsAndCorrections) {
  const struct {
    const char* name;
    const char *got, *cek, *kre, *ost, *rac;
    Lines payments;
    Lines texts;
  } cases[] = {
      {"cash with change", "300", "0", "0", "0", "0", {"P300.00"}, {}},
      {"card, cheque and cash", "100", "75", "100", "0", "0", {"D100.00", "C75.00", "P100.00"}, {}},
      // The voucher goes as cheque rather than being booked as cash.
      {"voucher", "0", "0", "0", "275", "0", {"C275.00"}, {}},
      {"transfer that does not fit", "0", "0", "0", "0", "300", {"C275.00"},
       {"Korektura placanja sa automatskim zatvaranjem."}},
      {"too little cash, corrected", "200", "0", "0", "0", "0", {"P275.00"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device.log.clear();
    answers.boxes.clear();
    corrections = 0;
    TType pay;
    pay.SetData(Payment(c.got));
    pay.Set("Cek", D(c.cek));
    pay.Set("Kre", D(c.kre));
    pay.Set("Ost", D(c.ost));
    pay.Set("Rac", D(c.rac));
    ASSERT_FALSE(fp.Racun(nullptr, kDokId, pay).IsNil());
    EXPECT_EQ(Sent("53"), c.payments);
    EXPECT_EQ(Sent("56").size(), 1u);
    EXPECT_FALSE(device.open);
    std::vector<std::string> texts;
    for (const auto& b : answers.boxes)
      if (b.text.rfind("Korektura", 0) == 0) texts.push_back(b.text);
    EXPECT_EQ(texts, c.texts);
  }
  EXPECT_EQ(corrections, 1);
  EXPECT_EQ(device.receipts, 5);
}

TEST_F(Dp25SaleTest, PaperLoadedDuringTheLinesSendsNoLineTwice) {
  device.paperAfterLines = 1;
  device.intercept = [this, loaded = false](const Request& r) mutable -> std::optional<Reply> {
    if (r.cmd != 74 || !device.paperOut || loaded) return std::nullopt;
    // The status still says so; the cashier then loads paper and says "Ok".
    Reply reply{{ReplyFrame(r.seq, r.cmd, "", device.Status())}};
    loaded = true;
    device.paperOut = false;
    device.paperAfterLines = 0;
    return reply;
  };
  answers.answers = {1};  // the wait's "Ok"
  EXPECT_TRUE(IssueFiscal(fp, nullptr, kDokId, Payment("300")));
  EXPECT_EQ(Sent("52"), (Lines{"S+12*2.500", "S-12*1.000", "S+11"}));
  // The wait tells the paper out; the replies that reported it do not.
  EXPECT_EQ(Texts(), (Lines{kLoadPaper}));
  EXPECT_EQ(device.receipts, 1);
  EXPECT_TRUE(Issued());
}

TEST_F(Dp25SaleTest, ALostCloseIsSettledByTakingsWrittenWithTheirSign) { CheckLostCloseSettledBySignedTakings(); }

// The DP25 writes its takings with blanks around every field, its flag too:
// they settle a receipt whose close reply was lost as any takings do.
TEST_F(Dp25SaleTest, ALostCloseIsSettledByTakingsWithBlanksAroundTheirFlag) {
  CheckLostCloseSettled([this](const Request& r) -> std::optional<Reply> {
    if (r.cmd != 65) return std::nullopt;
    const std::string data = " P , " + std::to_string(device.cash) + " , " + std::to_string(device.cheque) + " ," +
                             std::to_string(device.card);
    return Reply{{ReplyFrame(r.seq, r.cmd, data, device.Status())}};
  });
}

// A fault leaves the receipt open and pending; the next check finishes it.
TEST_F(Dp25SaleTest, FaultsInTheMiddleOfAReceipt) {
  const std::string pending = PendingText(kDokId);
  const std::string silent = "Uređaj se ne odaziva.";
  const std::vector<Fault> faults = {
      {"nak on a line", NakOnLine("S+11"), false, {"Poslata poruka ka FP-u nije ispravna.", pending}, "false/2"},
      // The check's own error, never a status row read from empty bytes.
      {"checksum error on the payment", DamagedPayment(false), false, {"Čeksum primljene poruke nije ispravan.", pending},
       "false/3"},
      {"garbage for the payment", DamagedPayment(true), false, {"Poruka oštećena, čeksum nije ispravan.", pending},
       "false/3"},
      // The cashier leaves the wait for paper, which told it; the replies
      // that reported it before and after tell it no more.
      {"paper out after the first line", [](Fp600Device& d) { d.paperAfterLines = 1; }, false,
       {kLoadPaper, pending}, "false/2"},
      // Lost once: the state query after it is not sent to the silent device.
      {"device lost after the first line", LostAfterFirstLine, false, {silent, pending}, "false/2"},
      // A refused takings read is no evidence and no business of the cashier's.
      {"takings read refused", TakingsRefused, true, {}},
  };
  CheckFaults(faults);
}

TEST_F(Dp25SaleTest, DeletingAllArticlesEmptiesTheMirrorOnlyWhenTheDeviceDid) {
  const struct {
    const char* name;
    std::function<std::optional<Reply>(const Request&)> intercept;
    bool deleted;
    Lines texts;
  } cases[] = {
      {"refused", [](const Request& r) -> std::optional<Reply> {
         return Reply{{ReplyFrame(r.seq, r.cmd, "F", Fp600Device::kDp25Healthy)}};
       },
       false, {}},
      // The command itself refused by a NAK: the port's greeting before a
      // first command goes through, whichever row meets the port first.
      {"nak",
       [](const Request& r) -> std::optional<Reply> {
         if (r.cmd != 107) return std::nullopt;
         return Reply{{Bytes({0x15})}};
       },
       false, {"Poslata poruka ka FP-u nije ispravna."}},
      {"confirmed", nullptr, true, {}},
  };
  device.plu[12] = {196, 12000, "T19 Caj"};
  const std::string mirror = Mirror();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    answers.boxes.clear();
    device.log.clear();
    device.intercept = c.intercept;
    EXPECT_EQ(fp.ArtikleBrisi(), c.deleted);
    EXPECT_EQ(Sent("107"), Lines{"DA"});  // one command for the whole memory
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(device.plu.empty(), c.deleted);
    EXPECT_EQ(Mirror(), c.deleted ? std::string() : mirror);
  }
}

using Dp25ReportTest = FramedReportTest;

TEST_F(Dp25ReportTest, DailyReportTakesPaymentsFrom65AndItsNumberFrom69) {
  TFpDp25 dp25(clock);
  device.dp25 = true;
  ASSERT_TRUE(Start(dp25));
  device.cash = 10000;
  device.cheque = 3000;
  device.card = 4000;
  device.dayTotal = 17000;
  EXPECT_TRUE(dp25.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Sent("65"), (Lines{"4", "4"}));  // the payments twice alike
  EXPECT_EQ(Sent("69"), Lines{"0"});
  EXPECT_TRUE(Sent("110").empty());
  EXPECT_TRUE(Sent("64").empty());
  // The device's clock is never asked: the report is dated by the PC.
  EXPECT_TRUE(Sent("62").empty());
  EXPECT_EQ(Get("select broj||'/'||iznos||'/'||gotovina||'/'||cek||'/'||kartica||'/'||t9||'/'||(datum=current_date) "
                "from kasa_report where kid='T1R';"),
            Value("42/170.00/100.00/30.00/40.00/0.00/true"));

  // A refused daily report stores nothing, though the payments were read.
  device.intercept = [](const Request& r) -> std::optional<Reply> {
    if (r.cmd == 69) return Reply{{ReplyFrame(r.seq, r.cmd, "", Fp600Device().Status(1, 1))}};
    return std::nullopt;
  };
  EXPECT_FALSE(dp25.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Sent("65").size(), 4u);
  EXPECT_EQ(Get("select count(*) from kasa_report where kid='T1R';"), Value(1));
  dp25.Close();
}

// The day's returns by cheque and by card outweigh their sales: the totals
// below 0 are the device's clean word and are stored as given.
TEST_F(Dp25ReportTest, ChequeAndCardDayTotalsBelow0AreStored) {
  TFpDp25 dp25(clock);
  device.dp25 = true;
  ASSERT_TRUE(Start(dp25));
  device.cash = 10000;
  device.cheque = -3000;
  device.card = -4000;
  device.dayTotal = 3000;
  EXPECT_TRUE(dp25.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Get("select gotovina||'/'||cek||'/'||kartica from kasa_report where kid='T1R';"),
            Value("100.00/-30.00/-40.00"));
  dp25.Close();
}

}  // namespace
}  // namespace brimvel::testing
