// The PosNet driver's operations that reach the database: a sale end to end
// against the printer played on a pseudo-terminal (with the line held by
// XOFF in the middle of every reply), the daily report's record (and what
// the cashier is told of figures the device did not give), and the device's
// article list.
#include "brimvel/fiscal/drivers/fpposnet.h"
#include "brimvel/fiscal/drivers/fpposnet_replies.h"
#include "brimvel/fiscal/drivers/tests/posnet_device.h"
#include "brimvel/fiscal/fpartikli.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/tests/exchange_sale_fixture.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/fiscal/tests/reply_schema_faults.h"
#include "sqlgate/statements.h"

namespace brimvel::testing {
namespace {

using didizev::Decimal;
using didizev::Value;

constexpr int kPort = 9;

class PosNetSaleTest : public ExchangeSaleTest {
 protected:
  void SetUp() override {
    ExchangeSaleTest::SetUp();
    ASSERT_TRUE(dev.fake.Ok());
    dev.fake.UsePort(kPort);
    dev.State()->xoffInReplies = true;
    SysPos().Set("Kli_Sifra", "T35");
    SysUsr().Set("Ime", " Ana ");
    SysUsr().Set("Prezime", "Perić ");
    // Đuveč twice, juice by the litre over ten litres.
    Given("insert into artikli (sifra,orgsifra,naziv,cena,jm,tarifa) values "
          "('T35A','000351','T35 Đuveč',120,'kom','Y9'),('T35B','000352','T35 Sok',80,'l','Y9');"
          "insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena) values "
          "('T35','035001000042',1,'T35A',2,120),('T35','035001000042',2,'T35B',12.5,80);");
    ASSERT_FALSE(fp.Init(Value(), Value(), kPort, Value(), false));
    ASSERT_FALSE(fp.Create());
    ASSERT_TRUE(fp.Open());
  }
  void TearDown() override {
    if (fp.lConnected) fp.Close();
    ExchangeSaleTest::TearDown();
  }
  std::vector<std::string> Codes() { return dev.State()->codes; }

  PosNetDevice dev;
  PosNetTestClock clock;
  TFpPosNet fp{clock};
};

TEST_F(PosNetSaleTest, AWholeReceipt) {
  didizev::TType pay;
  pay.Set("Got", Value(Decimal(1300)));
  const Value back = fp.Racun(nullptr, "035001000042", pay);
  ASSERT_FALSE(back.IsNil());
  EXPECT_EQ(fp.nError, 0);
  EXPECT_TRUE(answers.boxes.empty());

  // The state before the close is read once: it shows the subtotal and the lines answered.
  EXPECT_EQ(Codes(), (std::vector<std::string>{"#i", "*w", "*t", "*l", "*l", "*l", "*u", "*i", "*e"}));
  const auto s = dev.State();
  const std::vector<std::string> header = PosNetFrameFields(s->frames[0]);
  EXPECT_EQ(header[0], "Ana Peric" + std::string(31, ' '));
  EXPECT_EQ(header[1], "035.001.000042" + std::string(26, ' '));
  ASSERT_EQ(s->lines.size(), 3u);
  EXPECT_EQ(s->lines[0], (std::vector<std::string>{"T35 Djuvec" + std::string(20, ' '), "12000", "2000", "2", "0"}));
  EXPECT_EQ(s->lines[1], (std::vector<std::string>{"T35 Sok" + std::string(23, ' '), "8000", "12000", "2", "4"}));
  EXPECT_EQ(s->lines[2], (std::vector<std::string>{"T35 Sok" + std::string(23, ' '), "8000", "500", "2", "4"}));
  EXPECT_EQ(s->payments, (std::vector<std::string>{"130000", "0", "0"}));
  EXPECT_EQ(s->receipts, 1);
  EXPECT_FALSE(s->receiptOpen);

  // The device's total is the amount due; the mirror holds both names.
  EXPECT_EQ(pay.Get("Izn").Number(), Decimal(1240));
  EXPECT_EQ(pay.Get("Pov").Number(), Decimal(60));
  // (the PLUs in the order the mirror's rows come)
  EXPECT_EQ(sqlgate::PGGET(pg, "select string_agg(naziv||'/'||cena, ',' order by naziv) || ' ' || "
                               "string_agg(plu::text, ',' order by plu) from fp_artikli;"),
            Value("T35 Sok/80.00,T35 Đuveč/120.00 1,2"));
}

TEST_F(PosNetSaleTest, AReceiptWithCentsIsDueAndPaidToTheCent) {
  // 2 x 120.35 and 12.5 x 80.45 (sold as 10 and 2.5): 240.70 + 804.50 + 201.13.
  Given("update kasa_stav set cena=120.35 where kid='T35' and dokstav=1;"
        "update kasa_stav set cena=80.45 where kid='T35' and dokstav=2;");
  didizev::TType pay;
  pay.Set("Got", Value(Decimal(1300)));
  ASSERT_FALSE(fp.Racun(nullptr, "035001000042", pay).IsNil());
  EXPECT_TRUE(answers.boxes.empty());
  EXPECT_EQ(pay.Get("Izn").Number(), D("1246.33"));
  EXPECT_EQ(pay.Get("Pov").Number(), D("53.67"));
  const auto s = dev.State();
  EXPECT_EQ(s->payments, (std::vector<std::string>{"130000", "0", "0"}));
  EXPECT_EQ(s->closed, (std::vector<std::string>{"124633 3 124633/0/0"}));
}

TEST_F(PosNetSaleTest, APaymentShortOfTheDeviceTotalIsCorrected) {
  didizev::TType pay;
  pay.Set("Got", Value(Decimal(1000)));
  int shown = 0;
  fp.runNaplata = [&](TNaplata& dlg) -> long {
    EXPECT_EQ(dlg.Title, "Korektura placanja");
    ++shown;
    dlg.Kraj();
    return std::get<long>(dlg.ModalResult());
  };
  ASSERT_FALSE(fp.Racun(nullptr, "035001000042", pay).IsNil());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(pay.Get("Got").Number(), Decimal(1240));
  EXPECT_EQ(dev.State()->payments, (std::vector<std::string>{"124000", "0", "0"}));
}

// The cashier may leave the correction: it does not open again, nothing is
// paid, and the slip is left to the next check.
TEST_F(PosNetSaleTest, TheCorrectionMayBeLeft) {
  didizev::TType pay;
  pay.Set("Got", Value(Decimal(1000)));
  int shown = 0;
  fp.runNaplata = [&](TNaplata&) -> long { return ++shown, 2L; };
  EXPECT_TRUE(fp.Racun(nullptr, "035001000042", pay).IsNil());
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(dev.State()->payments.empty());
}

TEST_F(PosNetSaleTest, ATransferThatDoesNotFitIsClosedOnTheTransfer) {
  didizev::TType pay;
  pay.Set("Rac", Value(Decimal(1000)));
  fp.runNaplata = [](TNaplata&) -> long {
    ADD_FAILURE() << "no dialog for a transfer";
    return 2;
  };
  ASSERT_FALSE(fp.Racun(nullptr, "035001000042", pay).IsNil());
  EXPECT_EQ(answers.boxes.back().text, "Korektura placanja sa automatskim zatvaranjem.");
  EXPECT_EQ(answers.boxes.back().title, "Paznja");
  EXPECT_EQ(pay.Get("Rac").Number(), Decimal(1240));
  EXPECT_EQ(pay.Get("Upl").Number(), Decimal(1240));
  EXPECT_EQ(dev.State()->payments, (std::vector<std::string>{"0", "124000", "0"}));
}

TEST_F(PosNetSaleTest, AReceiptTheDeviceRefusesOrLosesIsNotIssued) {
  didizev::TType pay;
  pay.Set("Got", Value(Decimal(1240)));
  // A refused line: nothing more is sent; the open receipt is left for the
  // road to abandon.
  dev.State()->refuse["*l"] = 62;
  EXPECT_TRUE(fp.Racun(nullptr, "035001000042", pay).IsNil());
  EXPECT_EQ(Codes(), (std::vector<std::string>{"#i", "*w", "*t", "*l"}));
  EXPECT_EQ(answers.boxes.back().title, "Paznja");
  EXPECT_TRUE(dev.State()->receiptOpen);
  EXPECT_TRUE(fp.VoidReceipt());
  EXPECT_EQ(Codes().back(), "*x");
  EXPECT_FALSE(dev.State()->receiptOpen);

  // Silence after the lines: the receipt stays open on the device, and
  // nothing more is sent.
  {
    auto s = dev.State();
    s->refuse.clear();
    s->silent = {"*u"};
    s->codes.clear();
    s->xoffInReplies = false;
  }
  clock.step = std::chrono::seconds(5);  // the 30 seconds pass in a few reads
  answers.answers = {2};  // no more waiting
  EXPECT_TRUE(fp.Racun(nullptr, "035001000042", pay).IsNil());
  EXPECT_EQ(Codes(), (std::vector<std::string>{"#i", "*w", "*t", "*l", "*l", "*l", "*u"}));
  EXPECT_TRUE(dev.State()->receiptOpen);
  EXPECT_EQ(answers.boxes.back().text, "Uređaj se ne odaziva.");
  dev.State()->silent.clear();
  const auto open = fp.ReceiptState();
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->open);
  EXPECT_EQ(open->amount, Decimal(1240));
  EXPECT_TRUE(dev.State()->closed.empty());
}

// An article whose tariff has no device tax group is named, and nothing
// reaches the device.
TEST_F(PosNetSaleTest, AnArticleWithoutADeviceTaxGroupStopsTheReceipt) {
  Given("insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('Y8','T18',20,'') "
        "on conflict (sifra) do update set fp_tarifa='';"
        "update artikli set tarifa='Y8' where sifra='T35B';");
  didizev::TType pay;
  pay.Set("Got", Value(Decimal(1240)));
  EXPECT_TRUE(fp.Racun(nullptr, "035001000042", pay).IsNil());
  EXPECT_TRUE(Codes().empty());
  ASSERT_FALSE(answers.boxes.empty());
  EXPECT_EQ(answers.boxes.back().text, NotOnDeviceText("T35 Sok"));
}

// The daily report's record is written in a transaction of its own, so these
// cases leave the fixture's, clean up after themselves and take the till's
// reports in turn (the test programs run side by side). The device's day:
// 123.45 in group 0, -5.00 in group 2, report 41 made last.
class PosNetDailyReportTest : public PosNetSaleTest {
 protected:
  static constexpr const char* kClean = "delete from kasa_report where kid='T35'; delete from kasa_dok where kid='T35';";

  void SetUp() override {
    PosNetSaleTest::SetUp();
    Given("rollback;");
    Given("select pg_advisory_lock(35);");
    Given(kClean);
    SysPos().Set("Pos_Sifra", "035");
    SysPos().Set("Obj_Sifra", "005");
    SysPos().Set("Master_Persist", false);
    SysUsr().Set("Sifra", "000000");
    Day();
  }
  // The device's day as the report finds it.
  void Day() {
    auto s = dev.State();
    const int clock[5] = {25, 1, 5, 9, 7};
    std::copy(clock, clock + 5, s->clock);
    const long totals[9] = {12345, 0, -500, 0, 0, 0, 0, 0, 0};
    std::copy(totals, totals + 9, s->totals);
    s->reportNumber = 41;
  }
  void TearDown() override {
    Given(kClean);
    Given("select pg_advisory_unlock(35);");
    Given("begin;");  // for the fixture's rollback
    PosNetSaleTest::TearDown();
  }
  // The stored report: number, total, groups 0 and 2, payments, group 9, when.
  Value Stored() {
    return sqlgate::PGGET(pg, "select coalesce(string_agg(broj||'/'||iznos||'/'||t0||'/'||t2||'/'||gotovina||'/'||"
                              "t9||'/'||to_char(datum,'dd.mm.yyyy')||' '||vreme, '|'), '') from kasa_report "
                              "where kid='T35';");
  }
  // Reply `code` with its field n (from 0) written as `text`.
  void Damage(const std::string& code, std::size_t n, const std::string& text) {
    Edit(code, [=](const std::string& body) { return PosNetWithField(body, n, text); });
  }
  // Reply `code` edited by `edit`.
  void Edit(const std::string& code, std::function<std::string(const std::string&)> edit) {
    dev.State()->garble = [=](const std::string& c, const std::string& body) { return c == code ? edit(body) : body; };
  }
};

TEST_F(PosNetDailyReportTest, TheDailyReportIsRecorded) {
  EXPECT_TRUE(fp.Izvestaj(nullptr, "D"));
  // The day's totals with the number of the last report twice alike before
  // the closing, and the number twice alike after it.
  ASSERT_EQ(Codes(), (std::vector<std::string>{"$t", "$j", "$t", "$j", "$c", "#z", "$j", "$j"}));
  EXPECT_EQ(PosNetFrameFields(dev.State()->frames[5]), (std::vector<std::string>{"25", "01", "05", "09", "07"}));
  EXPECT_EQ(Stored(), Value("42/123.45/123.45/0.00/0.00/0.00/05.01.2025 09:07:00"));
  EXPECT_TRUE(answers.boxes.empty());
}

// As the printer's manual writes them, with their sign ("+000012345").
TEST_F(PosNetDailyReportTest, FiguresWrittenWithTheirSignAreStored) {
  dev.State()->signedNumbers = true;
  EXPECT_TRUE(fp.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Stored(), Value("42/123.45/123.45/0.00/0.00/0.00/05.01.2025 09:07:00"));
  EXPECT_TRUE(answers.boxes.empty());
}

// A total of a tax group or a field of the clock that the device did not give
// whole: the day is not closed on the device, nothing is stored, and the
// cashier is told so in one box, with why.
TEST_F(PosNetDailyReportTest, ADamagedTotalOrClockLeavesTheDayOpenAndSaysSo) {
  struct Case {
    const char* code;
    std::size_t fields;
    const char* why;
  };
  for (const Case& c : {Case{"$t", 9, "promet dana"}, Case{"$c", 5, "datum i vreme"}})
    for (std::size_t n = 0; n < c.fields; ++n)
      for (const char* text : {"ab", "", "99999999999999999999", "-", "+-1"}) {
        SCOPED_TRACE(std::string(c.code) + " field " + std::to_string(n + 1) + " \"" + text + "\"");
        Damage(c.code, n, text);
        answers.boxes.clear();
        dev.State()->codes.clear();
        EXPECT_FALSE(fp.Izvestaj(nullptr, "D"));
        const std::vector<std::string> codes = Codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), "#z"), 0);
        EXPECT_EQ(Stored(), Value(""));
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_NE(answers.boxes[0].text.find("Dnevni izveštaj nije urađen"), std::string::npos);
        EXPECT_NE(answers.boxes[0].text.find(c.why), std::string::npos) << answers.boxes[0].text;
      }
  // An hour, a minute or a second past the clock's range is no clock either.
  for (const auto& [n, text] : {std::pair<std::size_t, const char*>{3, "24"}, {4, "60"}, {5, "60"}}) {
    Damage("$c", n, text);
    EXPECT_FALSE(fp.Izvestaj(nullptr, "D"));
    EXPECT_EQ(Stored(), Value(""));
  }
}

// Two group totals that each pass their field, whose sum, the day's total,
// is past what its column holds: the total is stored as 0 and named, the
// groups as the device gave them. Never a database error that loses the
// record of a day the device closed.
TEST_F(PosNetDailyReportTest, ADayTotalPastItsColumnIsStoredAs0AndNamed) {
  dev.State()->totals[0] = 99999999999999;
  dev.State()->totals[2] = 100;
  EXPECT_TRUE(fp.Izvestaj(nullptr, "D"));
  EXPECT_EQ(Stored(), Value("42/0.00/999999999999.99/1.00/0.00/0.00/05.01.2025 09:07:00"));
  EXPECT_TRUE(boxes.errors.empty());
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text,
            "Ovi podaci dnevnog izveštaja ne mogu da se upišu u bazu: ukupan iznos.\r\nU bazi su upisani kao 0, "
            "proverite ih na izveštaju koji je uređaj odštampao.");
}

// The number of the last report not read (damaged or refused) on every
// reading: no closing could be shown made, so none is sent, nothing is
// stored, and one box says the day is not closed and why.
TEST_F(PosNetDailyReportTest, AReportNumberNotReadSendsNoClosingAndSaysSo) {
  for (const char* text : {"ab", "", "99999999999999999999", "-1", "refused"}) {
    SCOPED_TRACE(text);
    Given(kClean);
    if (std::string(text) == "refused") {
      dev.State()->garble = nullptr;
      dev.State()->refuse["$j"] = 1;
    } else {
      Damage("$j", 1, text);
    }
    answers.boxes.clear();
    dev.State()->codes.clear();
    EXPECT_FALSE(fp.Izvestaj(nullptr, "D"));
    const std::vector<std::string> codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "#z"), 0);
    EXPECT_EQ(Stored(), Value(""));
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_NE(answers.boxes[0].text.find("nije dao broj poslednjeg dnevnog izveštaja"), std::string::npos)
        << answers.boxes[0].text;
    EXPECT_NE(answers.boxes[0].text.find("Fiskalni dan na uređaju nije zatvoren"), std::string::npos);
  }
}

// Every reply the daily report reads, each field in every form its row of the
// driver's reply table is damaged in, and the reply a field short. Before the
// closing (totals, clock, the number of the last report, damaged on every
// reading) the day stays open and nothing is stored; the closing's own word
// damaged is no word either way: the number after it shows the report made,
// and it is stored. Never another figure than the device's.
TEST_F(PosNetDailyReportTest, EveryDamagedFormOfTheReportsRepliesIsNoReading) {
  struct Reply {
    const char* code;   // the command
    const char* row;    // its reply's row
    const char* after;  // what comes of it
  };
  const std::vector<Reply> replies = {
      {"$t", "$t", "open"}, {"$c", "$c", "open"}, {"#z", "#Z", "made"}, {"$j", "$j", "open"}};
  // A reply that no longer names its command answers none: the report's wait
  // passes in some reads of the port, each reply coming in one.
  clock.step = std::chrono::seconds(5);
  dev.State()->xoffInReplies = false;
  for (const Reply& r : replies) {
    const ReplySchema& row = SchemaOf(PosNetReplies(), r.row);
    std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> forms;
    for (std::size_t n = 0; n < row.fields.size(); ++n)
      for (const DamagedForm& d : DamagedForms(row.fields[n], "\x1F"))
        forms.push_back({"field " + std::to_string(n + 1) + " " + d.form,
                         [n, text = d.text](const std::string& body) { return PosNetWithField(body, n, text); }});
    // The model gives every field of the row; a field fewer than the row
    // requires takes off the optional ones too.
    const std::size_t cut = row.fields.size() - RequiredFields(row) + 1;
    forms.push_back({"a field fewer", [cut](std::string body) {
                       for (std::size_t i = 0; i < cut; ++i) body = PosNetWithoutLastField(body);
                       return body;
                     }});
    for (const auto& [form, edit] : forms) {
      SCOPED_TRACE(std::string(r.code) + " " + form);
      Given(kClean);
      Day();
      Edit(r.code, edit);
      answers.boxes.clear();
      dev.State()->codes.clear();
      const bool made = fp.Izvestaj(nullptr, "D");
      const std::vector<std::string> codes = Codes();
      const Value stored = Stored();
      EXPECT_EQ(made, stored != Value(""));
      ASSERT_EQ(answers.boxes.size(), 1u);
      const std::string told = answers.boxes[0].text;
      if (std::string(r.after) == "open") {
        EXPECT_EQ(std::count(codes.begin(), codes.end(), "#z"), 0);
        EXPECT_EQ(stored, Value(""));
        EXPECT_NE(told.find("Fiskalni dan na uređaju nije zatvoren"), std::string::npos) << told;
      } else {
        EXPECT_TRUE(made) << told;
        EXPECT_NE(stored, Value(""));
      }
    }
  }
}

TEST_F(PosNetSaleTest, TheDevicesArticlesAreReadAndCleared) {
  TestApp();
  TFpArtikli form;
  form.Create();
  dev.State()->articles = {{"**** TEST ARTIKAL ****", 100, 3, 0}, {"\xC1\xE8\xE7\xE0", 12050, 2, 2}};
  fp.ArtikleCitaj(&form);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"$d", "$o", "$o"}));
  EXPECT_EQ(PosNetFrameFields(dev.State()->frames[2]), (std::vector<std::string>{"**** TEST ARTIKAL ****", "4"}));
  ASSERT_EQ(form.Hs->RowCount(), 2);
  form.Hs->GoTo(2);
  EXPECT_EQ(form.Hs->Get("naziv"), Value("Biza" + std::string(26, ' ')));
  EXPECT_EQ(form.Hs->Get("cena").Number(), *Decimal::Parse("120.5"));
  EXPECT_EQ(form.Hs->Get("sifra").Number(), Decimal(2));

  // Refused: the mirror stays; accepted: the device is compacted and the
  // mirror emptied.
  Given("insert into fp_artikli (naziv,plu,cena) values ('T35 X',1,1);");
  dev.State()->refuse["%a"] = 30;
  EXPECT_FALSE(fp.ArtikleBrisi());
  EXPECT_EQ(sqlgate::PGGET(pg, "select count(*) from fp_artikli;").Number(), Decimal(1));
  dev.State()->refuse.clear();
  EXPECT_TRUE(fp.ArtikleBrisi());
  EXPECT_EQ(sqlgate::PGGET(pg, "select count(*) from fp_artikli;").Number(), Decimal(0));
  const std::vector<std::string> codes = Codes();
  EXPECT_EQ(std::vector<std::string>(codes.end() - 3, codes.end()), (std::vector<std::string>{"%a", "%a", "#j"}));
  EXPECT_EQ(PosNetFrameFields(dev.State()->frames.back()), (std::vector<std::string>{"1"}));
  form.Destroy();
}

}  // namespace
}  // namespace brimvel::testing
