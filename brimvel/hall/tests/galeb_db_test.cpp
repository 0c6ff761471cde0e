// Sales and the daily report through the Galeb driver against the stateful
// device model and the test cluster: what the device receives, what the user
// sees and what the database holds, also when the device fails.
#include "brimvel/fiscal/drivers/galeb.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/hall/tests/framed_sale_fixture.h"

namespace brimvel::testing {
namespace {

using GalebSaleTest = FramedSaleTest<TFpGaleb>;
using GalebReportTest = FramedReportTest;

TEST_F(GalebSaleTest, AWholeReceipt) {
  Line(4, "T1FB", "12.5", "95");
  TType pay;
  pay.SetData(Payment("1500"));
  const Value back = fp.Racun(nullptr, kDokId, pay);
  ASSERT_FALSE(back.IsNil());
  EXPECT_EQ(Sent("52"), (std::vector<std::string>{"S12*2.500", "S-12", "S11", "S11*12", "S11*0.500"}));
  EXPECT_EQ(Sent("53"), std::vector<std::string>{"P+1500.00"});
  EXPECT_EQ(Sent("56").size(), 1u);
  EXPECT_EQ(device.receipts, 1);
  EXPECT_FALSE(device.open);
  EXPECT_EQ(device.dayTotal, 27500 + 118750);
  EXPECT_EQ(Mirror(), "T19 Sok/11/95.00,T19 Čaj/12/120.00");
  EXPECT_TRUE(answers.boxes.empty());
  EXPECT_EQ(Stored(), "false/1");  // Racun alone leaves the record to the receipt road
}

// A fault leaves the receipt open and pending; the next check finishes it.
TEST_F(GalebSaleTest, FaultsInTheMiddleOfAReceipt) {
  const std::string pending = PendingText(kDokId);
  const std::string silent =
      "(31) Veza sa Vašim fiskalnim uređajem je u prekidu !\r\n\r\nProverite sledeće:\r\n"
      "1. Da li je fiskalni printer uključen u struju\r\n"
      "2. Ako koristite USB adapter, da li je adekvatno povezan\r\n"
      "3. Da li su kablovi za povezivanje ispravno povezani\r\n"
      "4. Ako koristite GPS terminal, proverite da li je uključen u struju";
  const std::string paper = "(51) Fiskalni printer:\r\n(30) Nema papira";
  // The receipt's command, sent again to a silent device (the silence told
  // once, after the last attempt); the state query after it is not sent.
  const std::vector<std::string> lost = {silent, pending};
  const std::vector<Fault> faults = {
      {"nak on a line", NakOnLine("S11"), false, {"(32) Poslata poruka ka Fiskalnom Printeru nije ispravna", pending},
       "false/2"},
      {"checksum error on the payment", DamagedPayment(false), false,
       {"(41) Čeksum primljene poruke nije ispravan", pending}, "false/3"},
      {"garbage for the payment", DamagedPayment(true), false, {"(43) Poruka oštećena, Čeksum nije ispravan", pending},
       "false/3"},
      {"paper out after the first line", [](Fp600Device& d) { d.paperAfterLines = 1; }, false,
       {paper, pending}, "false/2"},
      {"device lost after the first line", LostAfterFirstLine, false, lost, "false/2"},
      // A refused takings read is no evidence and no business of the cashier's.
      {"takings read refused", TakingsRefused, true, {}},
  };
  CheckFaults(faults);
}

TEST_F(GalebReportTest, DailyReportReadsCashCardAndCheque) {
  TFpGaleb galeb(clock);
  ASSERT_TRUE(Start(galeb));
  device.intercept = [](const Request& r) -> std::optional<Reply> {
    if (r.cmd == 110) return Reply{{ReplyFrame(r.seq, r.cmd, "10000,2000,3000,4000,0")}};
    return std::nullopt;
  };
  device.dayTotal = 17000;
  EXPECT_TRUE(galeb.Izvestaj(nullptr, "P"));
  EXPECT_TRUE(galeb.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Sent("69"), (std::vector<std::string>{"2N", "0A"}));
  EXPECT_EQ(Sent("64").size(), 4u);
  EXPECT_EQ(Get("select broj||'/'||iznos||'/'||gotovina||'/'||kartica||'/'||cek from kasa_report where kid='T1R';"),
            Value("42/170.00/100.00/30.00/40.00"));
  galeb.Close();
}

// The day's returns by card and by cheque outweigh their sales: the totals
// below 0 are the device's clean word and are stored as given.
TEST_F(GalebReportTest, CardAndChequeDayTotalsBelow0AreStored) {
  TFpGaleb galeb(clock);
  ASSERT_TRUE(Start(galeb));
  device.intercept = [](const Request& r) -> std::optional<Reply> {
    if (r.cmd == 110) return Reply{{ReplyFrame(r.seq, r.cmd, "10000,2000,-3000,-4000,0")}};
    return std::nullopt;
  };
  device.dayTotal = 3000;
  EXPECT_TRUE(galeb.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Get("select gotovina||'/'||kartica||'/'||cek from kasa_report where kid='T1R';"),
            Value("100.00/-30.00/-40.00"));
  galeb.Close();
}

}  // namespace
}  // namespace brimvel::testing
