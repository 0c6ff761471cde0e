// Sales, reports and article programming through the FP600 driver against the
// stateful device model and the test cluster: what the device receives, what
// the user sees and what the database holds, also when the device fails.
#include "brimvel/fiscal/drivers/dp25.h"
#include "brimvel/fiscal/drivers/fp600.h"
#include "brimvel/fiscal/drivers/framedreplies.h"
#include "brimvel/fiscal/drivers/galeb.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/hall/hallreceipt.h"
#include "brimvel/hall/tests/framed_sale_fixture.h"
#include "brimvel/hall/tests/receipt_fault_fixture.h"

namespace brimvel::testing {
namespace {

using Fp600SaleTest = FramedSaleTest<TFp600>;
using Fp600ReportTest = FramedReportTest;

TEST_F(Fp600SaleTest, AWholeReceipt) {
  TType pay;
  pay.SetData(Payment("300"));
  const Value back = fp.Racun(nullptr, kDokId, pay);
  ASSERT_FALSE(back.IsNil());
  EXPECT_EQ(device.log,  // the start's status request first
            (std::vector<std::string>{"74:X", "107:P" + Bytes({196}) + "12,120.00,T19 " + Bytes({221}) + "aj" +
                                          std::string(23, ' '),
                                      "107:C11,95.00", "43:6Ana Peri" + Bytes({252}), "43:70F6.255.000123",
                                      "74:X", "74:X", "106:", "48:6;6953,9", "52:S12*2.500", "52:S-12*1.000", "52:S11",
                                      "76:T", "53:P300.00", "56:"}));  // paid on a slip that shows every line
  EXPECT_EQ(device.receipts, 1);
  EXPECT_FALSE(device.open);
  EXPECT_EQ(device.dayTotal, 27500);
  EXPECT_EQ(Mirror(), "T19 Sok/11/95.00,T19 Čaj/12/120.00");
  EXPECT_EQ(Get("select stt from fp_artikli where plu=12;"), Value(true));
  EXPECT_EQ(corrections, 0);
  EXPECT_TRUE(answers.boxes.empty());
  TType result;
  result.SetData(back);
  EXPECT_EQ(result.Get("Izn").Number(), D("275"));
  EXPECT_EQ(result.Get("Pov").Number(), D("25"));
}

TEST_F(Fp600SaleTest, EveryPaymentKindReachesTheDevice) {
  // Card "D"; a voucher goes as cheque "C", as cheque and transfer do.
  TType pay;
  pay.SetData(Payment("0"));
  pay.Set("Kre", D("100"));
  pay.Set("Ost", D("175"));
  ASSERT_FALSE(fp.Racun(nullptr, kDokId, pay).IsNil());
  EXPECT_EQ(Sent("53"), (std::vector<std::string>{"D100.00", "C175.00"}));
  EXPECT_EQ(device.card, 10000);
  EXPECT_EQ(device.cheque, 17500);
  EXPECT_EQ(device.cash, 0);
}

TEST_F(Fp600SaleTest, TheDevicesTotalCorrectsThePayment) {
  // The device refuses Sok's new price and bills the 90.00 it holds, as the
  // mirror keeps it: its total is 270.00.
  device.intercept = [this](const Request& r) -> std::optional<Reply> {
    if (r.data.rfind("C11,", 0) == 0) return Reply{{ReplyFrame(r.seq, r.cmd, "F")}};
    return std::nullopt;
  };
  TType pay;
  pay.SetData(Payment("0"));
  pay.Set("Kre", D("275"));
  payKind = "Kre";
  ASSERT_TRUE(IssueFiscal(fp, nullptr, kDokId, pay.GetData()));
  EXPECT_EQ(corrections, 1);
  EXPECT_EQ(Sent("53"), std::vector<std::string>{"D270.00"});
  EXPECT_EQ(Mirror(), "T19 Sok/11/90.00,T19 Čaj/12/120.00");  // the refused price is not recorded
  // The corrected payment is what the receipt keeps.
  EXPECT_EQ(Get("select pl_kre from kasa_dok where kid='T1F' and dokid='" + kDokId + "';").Number(), D("270"));
  EXPECT_EQ(Get("select stt_fp from kasa_dok where kid='T1F' and dokid='" + kDokId + "';"), Value(true));
}

TEST_F(Fp600SaleTest, OneArticleAtTwoPricesIsProgrammedOnce) {
  Line(4, "T1FA", "1", "130");
  TType pay;
  pay.SetData(Payment("405"));
  ASSERT_FALSE(fp.Racun(nullptr, kDokId, pay).IsNil());
  const auto programmed = Sent("107");
  EXPECT_EQ(std::count_if(programmed.begin(), programmed.end(), [](const std::string& d) { return d[0] == 'P'; }), 1);
  EXPECT_EQ(Get("select count(*) from fp_artikli where naziv='T19 Čaj';").Number(), D("1"));
  EXPECT_EQ(device.plu.size(), 2u);
}

TEST_F(Fp600SaleTest, DeletingAllArticlesFollowsTheDevice) {
  device.plu[1] = {192, 100, "A"};
  device.plu[2] = {192, 100, "B"};
  device.plu[65000] = {128, 100, "TEST"};
  Given("insert into fp_artikli (naziv,plu,cena) values ('A',1,1),('B',2,1),('C',3,1),('N',null,0);");
  // The device refuses to delete article 1.
  device.intercept = [](const Request& r) -> std::optional<Reply> {
    if (r.data == "D1") return Reply{{ReplyFrame(r.seq, r.cmd, "F")}};
    return std::nullopt;
  };
  EXPECT_FALSE(fp.ArtikleBrisi());
  EXPECT_EQ(Sent("107"), (std::vector<std::string>{"I", "F", "N", "N", "N", "N", "D1", "D2", "D11"}));
  EXPECT_EQ(Mirror(), "A/1/1.00,C/3/1.00");
  EXPECT_EQ(answers.boxes.back().title, "Upozorenje");

  // A listing cut short never clears the mirror.
  device.intercept = [](const Request& r) -> std::optional<Reply> {
    if (r.data == "N") return Reply{};
    return std::nullopt;
  };
  clock.SetStep(30s);
  EXPECT_FALSE(fp.ArtikleBrisi());
  EXPECT_EQ(Mirror(), "C/3/1.00");  // only 1, which the device deleted
  EXPECT_EQ(answers.boxes.back().title, "Upozorenje");

  clock.SetStep(0s);
  device.intercept = nullptr;
  EXPECT_TRUE(fp.ArtikleBrisi());
  EXPECT_EQ(answers.boxes.back().text, "Svi artikli iz FP-a su obrisani.");
  EXPECT_EQ(device.plu.size(), 1u);  // the test article stays
}

TEST_F(Fp600ReportTest, DailyAndCrossSectionReports) {
  TFp600 fp(clock);
  ASSERT_TRUE(Start(fp));
  device.cash = 95000;
  device.card = 7500;
  device.dayTotal = 102500;
  EXPECT_TRUE(fp.Izvestaj(nullptr, "P"));
  EXPECT_TRUE(fp.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Sent("69"), (std::vector<std::string>{"2", "0A"}));
  EXPECT_EQ(Sent("64").size(), 4u);  // the number twice alike before the report, and after it
  EXPECT_EQ(Get("select broj||'/'||iznos||'/'||gotovina||'/'||kartica||'/'||cek||'/'||t2||'/'||t9||'/'||"
                "to_char(datum,'DD.MM.YYYY')||' '||vreme from kasa_report where kid='T1R';"),
            Value("42/1025.00/950.00/75.00/0.00/1025.00/0.00/12.12.2026 10:15:00"));
  EXPECT_EQ(Get("select count(*) from kasa_dok where kid='T1R' and vd='250';").Number(), D("1"));

  // A silent clock: no closing report, nothing stored.
  device.lost = true;
  clock.SetStep(30s);
  EXPECT_FALSE(fp.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Get("select count(*) from kasa_report where kid='T1R';").Number(), D("1"));
  fp.Close();
}

TEST_F(Fp600ReportTest, GpGaleb350ReadsItsOwnPaymentLayout) {
  TGpGaleb350 galeb(clock);
  ASSERT_TRUE(Start(galeb));
  device.galeb350 = true;
  device.cash = 100;
  device.card = 300;
  device.cheque = 400;
  EXPECT_TRUE(galeb.Izvestaj(nullptr, "D"));
  EXPECT_TRUE(Sent("64").empty());
  EXPECT_EQ(Get("select broj||'/'||gotovina||'/'||kartica||'/'||cek from kasa_report where kid='T1R';"),
            Value("42/1.00/3.00/4.00"));
  galeb.Close();
}

// Each reply the daily report reads (the model's day's payments, the report
// "69" and, where the model asks for it, "64"), damaged in every form its row
// gives (framedreplies.h) under a clean status: a decimal comma in any field
// among them, which must never shift the figures. A reply that fails its row
// gives none of its figures: those are stored as 0, as for a refused read,
// and named in one box; the other replies' figures are stored as the device
// gave them, also written with their sign. The day's payments and the number
// "64" gives are read until two readings agree: one damaged reading of them
// changes nothing.
TEST_F(Fp600ReportTest, AFigureTheDeviceDidNotGiveIsStoredAs0AndTold) {
  // The columns of row() below: broj, iznos, gotovina, kartica, ček, T0 to T8.
  const std::vector<std::string> told = {"broj izveštaja", "ukupan iznos", "gotovina", "kartica", "ček"};
  auto toldOf = [&told](std::size_t column) {
    return column < told.size() ? told[column] : "iznos poreske grupe " + std::to_string(column - 5);
  };
  struct Read {
    const char* row;
    int cmd;
    std::vector<std::size_t> columns;  // the figures it gives
  };
  struct Model {
    const char* name;
    std::unique_ptr<TFp600> (*make)(JumpClock&);
    bool dp25, galeb;
    const char* payments;
    bool numberFrom69;
  };
  using Maker = std::unique_ptr<TFp600> (*)(JumpClock&);
  auto made = []<typename Driver>(Driver*) -> Maker {
    return [](JumpClock& c) -> std::unique_ptr<TFp600> { return std::make_unique<Driver>(c); };
  };
  const std::vector<Model> models = {
      {"FP600", made(static_cast<TFp600*>(nullptr)), false, false, "110", false},
      {"GP Galeb", made(static_cast<TGpGaleb*>(nullptr)), false, false, "110", true},
      {"Galeb", made(static_cast<TFpGaleb*>(nullptr)), false, true, "110 Galeb", false},
      {"DP25", made(static_cast<TFpDp25*>(nullptr)), true, false, "65", true},
  };
  // broj, iznos, gotovina, kartica, ček, T0 to T8, as the device gives them.
  const std::vector<std::string> clean = {"42",   "1050.00", "950.00", "75.00", "25.00", "0.00",   "0.00",
                                          "1050.00", "0.00", "0.00", "0.00", "0.00",  "0.00",  "0.00"};
  // The order the box names them in.
  const std::vector<std::size_t> named = {2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0};
  auto row = [this] {
    return Get("select broj||'/'||iznos||'/'||gotovina||'/'||kartica||'/'||cek||'/'||t0||'/'||t1||'/'||t2||'/'||"
               "t3||'/'||t4||'/'||t5||'/'||t6||'/'||t7||'/'||t8||'/'||t9 from kasa_report where kid='T1R';")
        .Text();
  };
  auto joined = [](const std::vector<std::string>& figures) {
    std::string out;
    for (const std::string& f : figures) out += f + "/";
    return out + "0.00";
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.name);
    std::unique_ptr<TFp600> fp = m.make(clock);
    ASSERT_TRUE(Start(*fp));
    std::vector<Read> reads = {{m.payments, m.dp25 ? 65 : 110, {2, 3, 4}},
                               {"69", 69, {1, 5, 6, 7, 8, 9, 10, 11, 12, 13}}};
    if (m.numberFrom69)
      reads[1].columns.push_back(0);
    else
      reads.push_back({"64", 64, {0}});
    // The clean report first (no damage), then each reply in each form.
    std::vector<std::pair<const Read*, FieldFault>> runs = {{nullptr, {}}};
    for (const Read& r : reads)
      for (FieldFault& ff : SchemaFieldFaults(SchemaOf(framed::ReplySchemas(), r.row)))
        if (ff.stage == FieldStage::Sale) runs.push_back({&r, std::move(ff)});
    for (const auto& [read, ff] : runs) {
      SCOPED_TRACE(read ? FieldFaultName(ff) : std::string("clean"));
      Clean();
      answers.boxes.clear();
      device.dp25 = m.dp25;
      device.galeb = m.galeb;
      device.signedNumbers = true;
      device.cash = 95000;
      device.card = 7500;
      device.cheque = 2500;
      device.dayTotal = 105000;
      device.reportNumber = 41;
      device.damage.reset();
      if (read) device.damage = Fp600Device::FieldDamage{read->cmd, ff.field, ff.text, ff.form == kFieldFewer};
      EXPECT_TRUE(fp->Izvestaj(nullptr, "D"));
      std::vector<std::string> expected = clean;
      // The payments and the number are read until two readings agree: one
      // damaged reading of them changes nothing.
      if (!read || read->cmd != 69) {
        EXPECT_EQ(row(), joined(expected));
        EXPECT_TRUE(answers.boxes.empty());
        continue;
      }
      std::string list;
      for (std::size_t column : named) {
        if (std::find(read->columns.begin(), read->columns.end(), column) == read->columns.end()) continue;
        expected[column] = column == 0 ? "0" : "0.00";
        list += (list.empty() ? "" : ", ") + toldOf(column);
      }
      EXPECT_EQ(row(), joined(expected));
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_NE(answers.boxes[0].text.find("nije dao ove podatke dnevnog izveštaja: " + list + "."), std::string::npos)
          << answers.boxes[0].text;
    }
    fp->Close();
  }
}

// A clock reply that is no clock (no time, a time past the day's range, no
// day of the calendar, a date without its blank) stops no daily report: the
// device prints it, and its record is stored with the date and time empty,
// the two named to the cashier, never a database error. The date is read
// in every form the program reads dates in (dots or dashes, the year in two
// digits or four). A year below 100 written with more digits than the
// device's two is the row's number, dated in the program's century window,
// never year 26. The DP25 reads the PC's clock.
TEST_F(Fp600ReportTest, ADamagedClockLeavesTheRecordsDateAndTimeEmptyAndTold) {
  using Maker = std::unique_ptr<TFp600> (*)(JumpClock&);
  auto made = []<typename Driver>(Driver*) -> Maker {
    return [](JumpClock& c) -> std::unique_ptr<TFp600> { return std::make_unique<Driver>(c); };
  };
  const struct {
    const char* name;
    Maker make;
    bool galeb;
  } models[] = {{"FP600", made(static_cast<TFp600*>(nullptr)), false},
                {"GP Galeb", made(static_cast<TGpGaleb*>(nullptr)), false},
                {"Galeb", made(static_cast<TFpGaleb*>(nullptr)), true}};
  const struct {
    const char* reply;
    const char* stored;  // date and time, "-" for none
  } clocks[] = {{"16-12-26", "-/-"},
                {"16-12-26 25:99:99", "-/-"},
                {"16-12-26 10:15:60", "-/-"},
                {"31-02-26 10:15:00", "-/-"},
                {"16-12-26,10:15:00", "-/-"},
                {"29-02-25 10:15:00", "-/-"},
                {"16-12-0026 10:15:00", "16.12.2026/10:15:00"},
                {"16-12-026 10:15:00", "16.12.2026/10:15:00"},
                {"29-02-0024 10:15:00", "29.02.2024/10:15:00"},
                // The forms the program reads dates in: dots for dashes, a
                // year in four digits.
                {"16-12-2026 10:15:00", "16.12.2026/10:15:00"},
                {"16.12.26 10:15:00", "16.12.2026/10:15:00"},
                {"29.02.2024 10:15:00", "29.02.2024/10:15:00"},
                {"29-02-2025 10:15:00", "-/-"}};
  const std::string told =
      "Fiskalni uređaj nije dao ove podatke dnevnog izveštaja: datum, vreme.\r\nU bazi su upisani kao 0 "
      "(datum i vreme prazni), proverite ih na izveštaju koji je uređaj odštampao.";
  for (const auto& m : models) {
    SCOPED_TRACE(m.name);
    std::unique_ptr<TFp600> fp = m.make(clock);
    ASSERT_TRUE(Start(*fp));
    for (const auto& c : clocks) {
      SCOPED_TRACE(c.reply);
      Clean();
      answers.boxes.clear();
      boxes.errors.clear();
      device.galeb = m.galeb;
      device.clock = c.reply;
      // A day the payments and the report's total tell alike.
      device.cash = device.dayTotal = 105000;
      EXPECT_TRUE(fp->Izvestaj(nullptr, "D"));
      EXPECT_EQ(Sent("69").back(), "0A");
      EXPECT_EQ(Get("select coalesce(to_char(datum,'DD.MM.YYYY'),'-')||'/'||coalesce(vreme::text,'-')||'/'||iznos "
                    "from kasa_report where kid='T1R';"),
                Value(c.stored + std::string("/1050.00")));
      EXPECT_TRUE(boxes.errors.empty());
      const bool dated = c.stored[0] != '-';
      ASSERT_EQ(answers.boxes.size(), dated ? 0u : 1u);
      if (!dated) EXPECT_EQ(answers.boxes[0].text, told);
    }
    fp->Close();
  }
}

// ---- the fault table: what the user sees and what the database holds ----

TEST_F(Fp600SaleTest, ALostCloseIsSettledByTakingsWrittenWithTheirSign) { CheckLostCloseSettledBySignedTakings(); }

// A fault in the middle of a receipt leaves it open on the device and
// pending in the database; the next check finishes it.
TEST_F(Fp600SaleTest, FaultsInTheMiddleOfAReceipt) {
  const std::string pending = PendingText(kDokId);
  const std::string silent = "(31) Uredjaj se ne odaziva";
  const std::string paper = "(51) Fiskalni printer:\r\n(30) Nema papira";
  const std::string tape = "(51) Fiskalni printer:\r\n(32) Nema papira na kontrolnoj traci";
  // With the control tape out every reply reports it (the two articles, the
  // two header lines, the display and paper checks, the state query); it is
  // told once, before the wait for paper, which the cashier leaves; the state
  // query shows that no receipt was opened.
  const std::vector<std::string> tapeOut = {
      tape, "Nema papira !\r\n\r\nZamenite papir kako bi prodaja bila moguca !", kNotIssuedText};
  const std::vector<Fault> faults = {
      {"nak on a line", NakOnLine("S11"), false, {"(32) Poslata poruka ka FP-u nije ispravna", pending}, "false/2"},
      {"garbage for the payment", DamagedPayment(true), false,
       {"(43) Poruka ostecena, Ceksum nije ispravan.", pending}, "false/3"},
      {"silence on a line",
       [](Fp600Device& d) {
         d.intercept = [](const Request& r) -> std::optional<Reply> {
           if (r.data == "S-12*1.000") return Reply{};
           return std::nullopt;
         };
       },
       false, {silent, pending}, "false/2"},
      // The state query after the paper ran out reports it again, untold.
      {"paper out after the first line", [](Fp600Device& d) { d.paperAfterLines = 1; }, false,
       {paper, pending}, "false/2"},
      {"control tape out before the receipt", [](Fp600Device& d) { d.controlTapeOut = true; }, false, tapeOut,
       "false/0"},
      // Lost once: the state query after it is not sent to the silent device.
      {"device lost after the first line", LostAfterFirstLine, false, {silent, pending}, "false/2"},
      // A refused takings read is no evidence and no business of the cashier's.
      {"takings read refused", TakingsRefused, true, {}},
  };
  CheckFaults(faults);
}

// The device goes silent at payment, before the receipt went out (while its
// article is programmed) or in the middle of it: the one silent command is
// the only one waited for, and the hall tells the waiter once, in one box,
// what the device said, what became of the receipt and that the orders are
// kept in it.
TEST_F(Fp600SaleTest, ADeviceLostAtPaymentCostsOneWaitAndOneBox) {
  const struct {
    const char* name;
    int lostAtCmd;      // the first command of this number gets no reply, nor anything after it
    int answeredFirst;  // ... after this many of them were answered
    std::string verdict;
    const char* stored;
  } cases[] = {
      {"before the receipt", 107, 0, kNotIssuedText, "false/0"},
      {"after the first line", 52, 1, PendingText(kDokId), "false/2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    answers.boxes.clear();
    device = Fp600Device{};
    device.plu[11] = {196, 9000, "T19 Sok"};
    Given("delete from fp_artikli where naziv='T19 Čaj'; update fp_artikli set cena=90;"
          "update kasa_dok set stt_fp=false, fp_ceka=1 where kid='T1F';");
    std::size_t lostFrom = 0;
    device.intercept = [&, answered = 0](const Request& r) mutable -> std::optional<Reply> {
      if (device.lost || r.cmd != c.lostAtCmd || answered++ < c.answeredFirst) return std::nullopt;
      device.lost = true;
      lostFrom = device.log.size() - 1;
      return Reply{};
    };
    clock.SetStep(30s);
    const auto start = clock.Now();
    EXPECT_FALSE(PayFiscal(fp, nullptr, kDokId, Payment("300")));
    EXPECT_LT(clock.Now() - start, 200s);  // one wait of 100 s, not two or three
    ASSERT_TRUE(device.lost);
    EXPECT_EQ(device.log.size() - lostFrom, 1u);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].title, "Greška");
    EXPECT_EQ(answers.boxes[0].text, "(31) Uredjaj se ne odaziva\r\n\r\n" + c.verdict + "\r\n\r\n" +
                                         "Porudžbine su sačuvane u računu 0F6255000123.");
    EXPECT_EQ(Stored(), c.stored);

    // The next check finds the device back and settles the receipt.
    device.lost = false;
    device.intercept = nullptr;
    clock.SetStep(0s);
    answers.boxes.clear();
    answers.answers = {2};  // "Da": finish what the device holds
    EXPECT_TRUE(SettlePending(fp, nullptr));
    EXPECT_FALSE(device.open);
    EXPECT_EQ(Stored(), std::string(device.receipts == 1 ? "true/0" : "false/0"));
  }
}

TEST_F(Fp600SaleTest, PaperWaitAndCorrectionCanBeLeft) {
  device.plu[12] = {196, 12000, "T19 Caj"};
  Given("update fp_artikli set cena=95; insert into fp_artikli (naziv,sifra,jm,tarifa,plu,cena,stt) values "
        "('T19 Čaj','T1FA','KOM','2',12,120,true);");
  device.plu[11].price = 9500;
  device.paperOut = true;
  answers.answers = {1, 2};  // wait once, then give up
  EXPECT_FALSE(IssueFiscal(fp, nullptr, kDokId, Payment("300")));
  EXPECT_EQ(Sent("48").size(), 0u);
  EXPECT_FALSE(device.open);
  EXPECT_EQ(Get("select stt_fp from kasa_dok where kid='T1F' and dokid='" + kDokId + "';"), Value(false));

  // A correction the cashier leaves (200.00 paid of the device's 275.00):
  // the receipt stays open and is not issued.
  device.paperOut = false;
  confirmCorrection = false;
  answers.boxes.clear();
  answers.answers.clear();
  EXPECT_FALSE(IssueFiscal(fp, nullptr, kDokId, Payment("200")));
  EXPECT_EQ(corrections, 1);
  EXPECT_TRUE(device.open);
}

}  // namespace
}  // namespace brimvel::testing
