// Whole receipts through the HCP driver and its models: the mirror fp_artikli
// in the test cluster, the device a stateful model on a pseudo-terminal.
#include "brimvel/fiscal/drivers/fphcp.h"
#include "brimvel/fiscal/drivers/tests/fphcp_damage.h"
#include "brimvel/fiscal/drivers/tests/fphcp_device.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/shell/records.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/statements.h"
#include "sqlgate/tests/pg_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace brimvel {
namespace {

using didizev::Value;
using hcp::testing::HcpDevice;
using hcp::testing::Request;
using testing::RowChosen;
using Pay = std::pair<std::uint64_t, int>;
using Sale = std::pair<std::uint64_t, std::uint64_t>;

didizev::Decimal D(const char* t) { return *didizev::Decimal::Parse(t); }
constexpr int kPort = 38;

class HcpReceiptTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    TestApp();
    ResetSysRecords();
    testing::ForgetDevicePorts();
    SysPos().Set("Kli_Sifra", "H34");
    SysUsr().Set("Ime", " Ana ");
    SysUsr().Set("Prezime", "Kovač");
    ASSERT_NO_FATAL_FAILURE(UseThisYear());
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "begin;"));
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "select pg_advisory_xact_lock(1919); delete from fp_artikli;"
                                    "insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('H3','T34',20,'2') "
                                    "on conflict (sifra) do update set fp_tarifa='2';"
                                    "insert into artikli (sifra,orgsifra,naziv,jm,tarifa,cena) values "
                                    "('H34A','3401','H34 Kafa','KOM','H3',120),('H34B','3402','H34 Sok','KOM','H3',150),"
                                    "('H34C','3403','H34 Pivo','L','H3',200);"));
  }
  void TearDown() override {
    bench.Disconnect();
    sqlgate::PGEXEC(pg, "rollback;");
    ResetSysRecords();
    PgTest::TearDown();
  }
  // Leaves the test transaction for a test whose writes commit; the tests
  // that write the till's daily reports take turns, or each would meet the
  // other's rows.
  void OutsideTheTestTransaction() {
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "rollback;"));
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "select pg_advisory_lock(1920);"));
  }
  // Daily reports are stored outside the test transaction, numbered and
  // headed by the till's settings; kCleanReports removes them.
  static constexpr const char* kCleanReports =
      "delete from kasa_report where kid='H34'; delete from kasa_dok where kid='H34';";
  void ForDailyReports() {
    ASSERT_NO_FATAL_FAILURE(OutsideTheTestTransaction());
    SysPos().Set("Pos_Sifra", "034");
    SysPos().Set("Obj_Sifra", "005");
    SysPos().Set("Master_Persist", false);
    SysUsr().Set("Sifra", "000000");
  }
  // The stored report in brief: broj/iznos/gotovina/kartica/cek/t1, "-" for none.
  Value ReportRow() {
    return sqlgate::PGGET(pg, "select coalesce((select broj||'/'||iznos||'/'||gotovina||'/'||kartica||'/'||cek||'/'||"
                              "t1 from kasa_report where kid='H34'), '-');");
  }
  void Connect(const HcpModel& model) {
    ASSERT_NO_FATAL_FAILURE(bench.Connect(model, kPort));
    device = bench.device.get();
    fake = bench.fake.get();
    fp = bench.fp.get();
  }
  // Lines {article code, quantity, price}.
  void Document(const std::string& dokId, std::initializer_list<std::tuple<const char*, const char*, int>> rows) {
    int n = 0;
    for (const auto& [sifra, kol, cena] : rows)
      ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena) values ('H34','" +
                                          dokId + "'," + std::to_string(++n) + ",'" + sifra + "'," + kol + "," +
                                          std::to_string(cena) + ");"));
  }
  Value Mirror() {
    return sqlgate::PGGET(pg, "select string_agg(naziv||'/'||coalesce(plu::text,'-')||'/'||coalesce(cena::text,'-')||'/'"
                              "||coalesce(stt::text,'-'), ',' order by naziv) from fp_artikli;");
  }
  didizev::TType Cash(const char* izn, const char* got) {
    didizev::TType pay;
    for (const char* name : {"Izn", "Got", "Cek", "Kre", "Ost", "Rac", "Upl"}) pay.Set(name, 0);
    pay.Set("Izn", D(izn));
    pay.Set("Got", D(got));
    return pay;
  }

  hcp::testing::HcpBench bench;
  HcpDevice* device = nullptr;
  serial::testing::FakeDevice* fake = nullptr;
  TFpHcp* fp = nullptr;
  gui::ScriptedAnswerer answers;
};

TEST_F(HcpReceiptTest, AWholeReceiptOnEveryModel) {
  const struct {
    HcpModel model;
    std::vector<Sale> sold;
  } cases[] = {
      // New articles are numbered in name order: Kafa 1, Pivo 2, Sok 3.
      {HcpModel{}, {{1, 2000}, {3, 1000}, {2, 12500}}},
      {HcpP2DSModel(), {{1, 2000}, {3, 1000}, {2, 12500}}},
      {HcpPrimaModel(), {{1, 2000}, {3, 1000}, {2, 12500}}},
      {HcpSecundaModel(), {{1, 2000}, {3, 1000}, {2, 12000}, {2, 500}}},
  };
  int doc = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model.className);
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "delete from fp_artikli;"));
    ASSERT_NO_FATAL_FAILURE(Connect(c.model));
    const std::string dokId = "0012550000" + std::to_string(10 + doc++);
    Document(dokId, {{"H34A", "2", 120}, {"H34B", "1", 150}, {"H34C", "12.5", 200}});
    didizev::TType pay = Cash("2890", "3000");
    const Value result = fp->Racun(nullptr, dokId, pay);
    EXPECT_FALSE(result.IsNil());
    EXPECT_EQ(Mirror(), Value("H34 Kafa/1/120.00/true,H34 Pivo/2/200.00/true,H34 Sok/3/150.00/true"));
    const auto articles = device->Articles();
    ASSERT_EQ(articles.size(), 3u);
    EXPECT_EQ(articles.at(1).name, "H34 Kafa");
    EXPECT_EQ(articles.at(1).tarifa, 2);
    EXPECT_EQ(articles.at(2).price, 20000u);
    EXPECT_EQ(device->Sold(), c.sold);
    EXPECT_EQ(device->Payments(), (std::vector<Pay>{{300000, 0}}));
    EXPECT_FALSE(device->ReceiptOpen());
    EXPECT_EQ(pay.Get("Izn").Number(), D("2890"));
    // The header: the cashier, then the document number with its points.
    const Request header = device->Requests()[3];
    ASSERT_EQ(header.command, 0x16);
    EXPECT_NE(header.data.find("Ana Kova"), std::string::npos);
    EXPECT_NE(header.data.find("001.255.0000" + dokId.substr(10)), std::string::npos);
    EXPECT_TRUE(answers.boxes.empty());
    fp->Close();
  }
}

TEST_F(HcpReceiptTest, LaterReceiptsReuseArticlesAndCarryNewPrices) {
  ASSERT_NO_FATAL_FAILURE(Connect({}));
  Document("001255000001", {{"H34A", "1", 120}});
  didizev::TType pay = Cash("120", "120");
  fp->Racun(nullptr, "001255000001", pay);
  Document("001255000002", {{"H34A", "1", 130}, {"H34B", "1", 150}});
  pay = Cash("280", "300");
  fp->Racun(nullptr, "001255000002", pay);
  EXPECT_EQ(Mirror(), Value("H34 Kafa/1/130.00/true,H34 Sok/2/150.00/true"));
  EXPECT_EQ(device->Articles().at(1).price, 13000u);
  std::vector<unsigned char> programming;
  for (auto c : device->Commands())
    if (c == 0x0C || c == 0x0B) programming.push_back(c);
  EXPECT_EQ(programming, (std::vector<unsigned char>{0x0C, 0x0C, 0x0B}));
}

// An article the device does not hold (refused, or without a device tax
// group) would be missing from the receipt: nothing of it goes out, and the
// cashier is told which article it is.
TEST_F(HcpReceiptTest, AnArticleNotOnTheDeviceStopsTheReceiptBeforeAnythingIsSent) {
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('H4','T35',20,'') "
                                  "on conflict (sifra) do update set fp_tarifa='';"
                                  "insert into artikli (sifra,orgsifra,naziv,jm,tarifa,cena) values "
                                  "('H34D','3404','H34 Burek','KOM','H4',150);"));
  const struct {
    const char* name;
    const char* sifra;
    const char* naziv;
    std::function<int(const Request&)> refuse;
    std::vector<unsigned char> programmed;  // the programming commands sent
  } cases[] = {
      {"refused", "H34B", "H34 Sok",
       [](const Request& r) { return r.command == 0x0C && r.data.find("Sok") != std::string::npos ? 19 : 0; },
       {0x0C, 0x0C}},
      {"no device tax group", "H34D", "H34 Burek", [](const Request&) { return 0; }, {0x0C}},
  };
  int doc = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "delete from fp_artikli;"));
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    device->refuse = c.refuse;
    answers.boxes.clear();
    const std::string dokId = "00125500000" + std::to_string(3 + doc++);
    Document(dokId, {{"H34A", "1", 120}, {c.sifra, "1", 150}});
    didizev::TType pay = Cash("270", "300");
    EXPECT_TRUE(fp->Racun(nullptr, dokId, pay).IsNil());
    EXPECT_EQ(device->Commands(), c.programmed);
    EXPECT_TRUE(device->Sold().empty());
    EXPECT_EQ(answers.boxes.back().text, NotOnDeviceText(c.naziv));
    fp->Close();
  }
}

// The device took an article but its reply was lost, or a reply lost earlier
// left the device holding the PLU the mirror never got: reading the article
// back settles it. A PLU holding another article is not taken.
TEST_F(HcpReceiptTest, AProgrammingReplyInDoubtIsSettledByReadingTheArticleBack) {
  using Fate = HcpDevice::Fate;
  const struct {
    const char* name;
    std::optional<hcp::testing::DeviceArticle> held;  // under PLU 1 before the sale
    bool lost;
    bool issued;
  } cases[] = {
      {"reply lost", std::nullopt, true, true},
      {"held from a lost reply", hcp::testing::DeviceArticle{"H34 Kafa", 2, 12000}, false, true},
      {"held at another price", hcp::testing::DeviceArticle{"H34 Kafa", 2, 11000}, false, false},
      {"held under another name", hcp::testing::DeviceArticle{"Pivo", 2, 12000}, false, false},
  };
  int doc = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "delete from fp_artikli;"));
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    if (c.held) device->Program(1, *c.held);
    if (c.lost) device->fate = [](const Request& r) { return r.command == 0x0C ? Fate::ReplyLost : Fate::Answer; };
    const std::string dokId = "00125500002" + std::to_string(doc++);
    Document(dokId, {{"H34A", "1", 120}});
    didizev::TType pay = Cash("120", "120");
    EXPECT_EQ(fp->Racun(nullptr, dokId, pay).IsNil(), !c.issued);
    EXPECT_EQ(Mirror(), Value(c.issued ? "H34 Kafa/1/120.00/true" : "H34 Kafa/-/0.00/false"));
    EXPECT_EQ(device->Payments(), (c.issued ? std::vector<Pay>{{12000, 0}} : std::vector<Pay>{}));
    fp->Close();
  }
}

// Racun hands the payment back only when the device took every line and the
// payment and then holds no receipt open; at the first refusal it stops.
TEST_F(HcpReceiptTest, OnlyAConfirmedCloseIsIssued) {
  const struct {
    const char* name;
    std::function<int(const Request&)> refuse;
    std::vector<Pay> payments;
    bool open;
    int asked = 0;  // the correction dialogs opened, each left by the cashier
  } cases[] = {
      {"a line refused", [](const Request& r) { return r.command == 0x30 && r.data[0] == 2 ? 33 : 0; }, {}, true},
      // Refused in the device's own words on an unchanged slip: the cashier
      // is asked for the payment again.
      {"the payment refused", [](const Request& r) { return r.command == 0x33 ? 33 : 0; }, {}, true, 1},
      {"the state after the payment refused",
       [paid = false](const Request& r) mutable {
         paid = paid || r.command == 0x33;
         return r.command == 0x38 && paid ? 33 : 0;
       },
       {{30000, 0}},
       false},
  };
  int doc = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "delete from fp_artikli;"));
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    const std::string dokId = "00125500003" + std::to_string(doc++);
    Document(dokId, {{"H34A", "1", 120}, {"H34B", "1", 150}});
    device->refuse = c.refuse;
    didizev::TType pay = Cash("270", "300");
    int asked = 0;
    fp->naplata = [&](TNaplata&) { return ++asked, 2L; };
    EXPECT_TRUE(fp->Racun(nullptr, dokId, pay).IsNil());
    EXPECT_EQ(device->Payments(), c.payments);
    EXPECT_EQ(device->ReceiptOpen(), c.open);
    EXPECT_EQ(asked, c.asked);
    fp->Close();
  }
}

// The device's total to the hundredth is what is due, and a return line is
// taken off the receipt.
TEST_F(HcpReceiptTest, TheDeviceTotalIsDueToTheHundredthAndAReturnIsVoided) {
  ASSERT_NO_FATAL_FAILURE(Connect({}));
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena) values "
                                  "('H34','001255000040',1,'H34A',3,1.55),('H34','001255000040',2,'H34A',-2,1.55);"));
  didizev::TType pay = Cash("1.55", "1.55");
  EXPECT_FALSE(fp->Racun(nullptr, "001255000040", pay).IsNil());
  EXPECT_EQ(pay.Get("Izn").Number(), D("1.55"));
  EXPECT_EQ(device->Payments(), (std::vector<Pay>{{155, 0}}));
  EXPECT_EQ(device->Fiscalised(), (std::vector<std::string>{"155 2 155/0/0"}));
  EXPECT_TRUE(answers.boxes.empty());
}

// The cashier may leave the correction: nothing is paid and the slip stays
// open with every line, for the next check to finish with the rest due on it.
TEST_F(HcpReceiptTest, LeavingTheCorrectionLeavesTheSlipUnpaid) {
  ASSERT_NO_FATAL_FAILURE(Connect({}));
  Document("001255000004", {{"H34A", "3", 120}});
  didizev::TType pay = Cash("300", "300");  // the device bills 360
  int opened = 0;
  fp->naplata = [&](TNaplata&) { return ++opened, 2L; };  // left with Esc
  EXPECT_TRUE(fp->Racun(nullptr, "001255000004", pay).IsNil());
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(device->Payments().empty());
  EXPECT_TRUE(device->ReceiptOpen());
}

TEST_F(HcpReceiptTest, ATransferIsClosedOnTheDeviceTotalWithoutAsking) {
  ASSERT_NO_FATAL_FAILURE(Connect({}));
  Document("001255000005", {{"H34A", "3", 120}});
  didizev::TType pay = Cash("300", "0");
  pay.Set("Rac", D("300"));
  fp->naplata = [](TNaplata&) -> long { ADD_FAILURE() << "no dialog for a transfer"; return 1; };
  fp->Racun(nullptr, "001255000005", pay);
  EXPECT_EQ(pay.Get("Rac").Number(), D("360"));
  EXPECT_EQ(pay.Get("Upl").Number(), D("360"));
  EXPECT_EQ(device->Payments(), (std::vector<Pay>{{36000, 2}}));
  EXPECT_EQ(answers.boxes.back().text, "Korektura plaćanja sa automatskim zatvaranjem.");
}

TEST_F(HcpReceiptTest, ADeviceLostMidReceiptLeavesItNotIssuedAndOpenForTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(Connect({}));
  Document("001255000006", {{"H34A", "1", 120}, {"H34B", "1", 150}});
  // Programming (2), header, drawer and the first line are answered.
  device->silentAfter = 5;
  didizev::TType pay = Cash("270", "300");
  EXPECT_TRUE(fp->Racun(nullptr, "001255000006", pay).IsNil());
  EXPECT_EQ(device->Commands().size(), 6u);  // the second line went unanswered; nothing more was sent
  EXPECT_TRUE(device->ReceiptOpen());
  EXPECT_EQ(answers.boxes.back().text, "(31) Uredjaj se ne odaziva");
  // Back again: the device check finds the receipt open and pays it.
  device->silentAfter = 0;
  const FpOpenReceipt open = fp->RacunInfo();
  EXPECT_TRUE(open.open);
  EXPECT_EQ(open.amount, D("120"));
  EXPECT_TRUE(fp->RacunPlati(open.amount));
  EXPECT_FALSE(device->ReceiptOpen());
}

TEST_F(HcpReceiptTest, ClearingTheDeviceArticlesEmptiesTheMirror) {
  ASSERT_NO_FATAL_FAILURE(Connect({}));
  Document("001255000007", {{"H34A", "1", 120}});
  didizev::TType pay = Cash("120", "120");
  fp->Racun(nullptr, "001255000007", pay);
  device->refuse = [](const Request& r) { return r.command == 0x0E ? 103 : 0; };
  EXPECT_FALSE(fp->ArtikleBrisi());
  EXPECT_EQ(Mirror(), Value("H34 Kafa/1/120.00/true"));
  device->refuse = [](const Request&) { return 0; };
  EXPECT_TRUE(fp->ArtikleBrisi());
  EXPECT_TRUE(Mirror().IsNil() || Mirror() == Value(""));
  EXPECT_EQ(answers.boxes.back().text, "Svi artikli iz FP-a su obrisani.");
}

TEST_F(HcpReceiptTest, TheDailyReportStoresTheTotalsReadBeforeItAndItsNumberAfter) {
  // The report is stored in a transaction of its own: no test transaction
  // around it, and its rows are removed by hand.
  ASSERT_NO_FATAL_FAILURE(OutsideTheTestTransaction());
  const char* clean = "delete from kasa_report where kid='H34'; delete from kasa_dok where kid='H34';";
  ASSERT_TRUE(sqlgate::PGEXEC(pg, clean));
  SysPos().Set("Pos_Sifra", "034");
  SysPos().Set("Obj_Sifra", "005");
  SysPos().Set("Master_Persist", false);
  SysUsr().Set("Sifra", "000000");
  ASSERT_NO_FATAL_FAILURE(Connect({}));
  // A clock that cannot be read: nothing is asked, nothing stored.
  device->refuse = [](const Request& r) { return r.command == 0x02 ? 103 : 0; };
  EXPECT_FALSE(fp->Izvestaj(nullptr, "D"));
  EXPECT_EQ(device->Commands(), (std::vector<unsigned char>{0x02}));
  device->refuse = [](const Request&) { return 0; };
  EXPECT_TRUE(fp->Izvestaj(nullptr, "D"));
  // The totals with the number twice alike before the report, the number
  // twice alike after it.
  EXPECT_EQ(device->Commands(), (std::vector<unsigned char>{0x02, 0x02, 0x56, 0x56, 0x58, 0x56, 0x56}));
  // The model's totals: cash 9.00, card 10.00, cheque 11.00, group 0 0.00 ... group 8 8.00; number 42.
  EXPECT_EQ(sqlgate::PGGET(pg, "select broj||'/'||iznos||'/'||gotovina||'/'||kartica||'/'||cek from kasa_report "
                               "where kid='H34';"),
            Value("42/30.00/9.00/10.00/11.00"));
  sqlgate::PGEXEC(pg, clean);
}

// The daily report under every damaged form of its replies' fields, as
// their schemas make them: the clock, and the day's totals read before the
// report and after it. A reply that fails its schema gives none of its
// figures: before the report, read until two readings agree, one damaged
// reading changes nothing; after it no number shows the report made, and
// nothing is stored; a clock not read stops the report before anything else
// is asked. The call is true only with the record stored, and no database
// error is shown.
TEST_F(HcpReceiptTest, TheDailyReportStoresNoFigureOfAReplyThatFailsItsSchema) {
  ASSERT_NO_FATAL_FAILURE(ForDailyReports());
  const struct {
    const char* reply;
    int reading;  // which reply of that command is damaged (0: every one after the report)
    const char* stored;  // as ReportRow gives it
    const char* told;  // "" for no box and nothing asked after the clock, nullptr for no box
  } readings[] = {
      {"02", 1, "-", ""},
      {"56", 1, "42/30.00/9.00/10.00/11.00/1.00", nullptr},
      {"56", 0, "-", "fiskalni uređaj ne pokazuje da ga je uradio"},
  };
  for (const auto& reading : readings) {
    const ReplySchema& schema = SchemaOf(hcp::ReplySchemas(), reading.reply);
    const auto command = static_cast<unsigned char>(hcp::HexToDec(reading.reply));
    for (const auto& f : hcp::testing::SchemaFaults(schema)) {
      SCOPED_TRACE(std::string(reading.reply) + " reading " + std::to_string(reading.reading) + " field " +
                   std::to_string(f.field) + " " + f.damage.form);
      ASSERT_TRUE(sqlgate::PGEXEC(pg, kCleanReports));
      ASSERT_NO_FATAL_FAILURE(Connect({}));
      device->garble = [&, seen = 0, made = false](const Request& r, std::string& reply) mutable {
        made = made || r.command == 0x58;
        if (r.command == command && (reading.reading == 0 ? made : ++seen == reading.reading))
          hcp::testing::DamageField(schema, f.field, f.damage.form, f.damage.text, reply);
      };
      answers.boxes.clear();
      const bool stored = std::string(reading.stored) != "-";
      EXPECT_EQ(fp->Izvestaj(nullptr, "D"), stored);
      EXPECT_EQ(ReportRow(), Value(reading.stored));
      if (reading.told == nullptr) {
        EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front().text;
        continue;
      }
      if (*reading.told == '\0') {
        EXPECT_EQ(device->Commands(), (std::vector<unsigned char>{0x02}));
        continue;
      }
      ASSERT_EQ(answers.boxes.size(), 1u);
      EXPECT_NE(answers.boxes[0].text.find(reading.told), std::string::npos) << answers.boxes[0].text;
    }
  }
  sqlgate::PGEXEC(pg, kCleanReports);
}

// A report number after the report past what its column holds (every bit
// set, or one past the largest) is no number: nothing shows the report made,
// so nothing is stored and the cashier is told, never a database error. A
// record the database refuses (here a company code longer than its column)
// makes the report no success, told in words of the till's own beside the
// database's.
TEST_F(HcpReceiptTest, ADailyReportSucceedsOnlyWithItsRecordStored) {
  ASSERT_NO_FATAL_FAILURE(ForDailyReports());
  const struct {
    const char* name;
    std::uint64_t number;  // the report number read after the report
    const char* company;
    bool result;
    const char* stored;  // as ReportRow gives it
    const char* told;
  } cases[] = {
      {"number with every bit set", 0xFFFFFFFF, "H34", false, "-", "fiskalni uređaj ne pokazuje da ga je uradio"},
      {"number past the column", 2147483648, "H34", false, "-", "fiskalni uređaj ne pokazuje da ga je uradio"},
      {"the record refused", 42, "H345", false, "-", "Dnevni izveštaj nije upisan u bazu."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    ASSERT_TRUE(sqlgate::PGEXEC(pg, kCleanReports));
    SysPos().Set("Kli_Sifra", c.company);
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    device->garble = [&c, made = false](const Request& r, std::string& reply) mutable {
      made = made || r.command == 0x58;
      if (r.command == 0x56 && made) reply.replace(0, 4, hcp::NumToByte(4, c.number));
    };
    answers.boxes.clear();
    EXPECT_EQ(fp->Izvestaj(nullptr, "D"), c.result);
    EXPECT_EQ(ReportRow(), Value(c.stored));
    bool told = false;
    for (const auto& box : answers.boxes) {
      told = told || box.text.find(c.told) != std::string::npos;
      EXPECT_EQ(box.text.find("out of range"), std::string::npos) << box.text;
    }
    EXPECT_TRUE(told);
  }
  SysPos().Set("Kli_Sifra", "H34");
  sqlgate::PGEXEC(pg, kCleanReports);
}

// Cash 999,999,999,999.99 and card 1.00 each pass their field, but the day's
// total, their sum with the cheques, is past what its column holds: it is
// stored as 0 and named, the rest of the record as the device gave it, and
// the report is a success. Never a database error that loses the record.
TEST_F(HcpReceiptTest, ADayTotalPastItsColumnIsStoredAs0AndNamed) {
  ASSERT_NO_FATAL_FAILURE(ForDailyReports());
  ASSERT_TRUE(sqlgate::PGEXEC(pg, kCleanReports));
  ASSERT_NO_FATAL_FAILURE(Connect({}));
  // The fields of "56": the number (4 bytes), groups 0 to 8, cash, card, cheque (8 each).
  // Every reading before the report tells them alike.
  device->garble = [made = false](const Request& r, std::string& reply) mutable {
    made = made || r.command == 0x58;
    if (r.command != 0x56 || made) return;
    reply.replace(76, 8, hcp::NumToByte(8, 99999999999999));
    reply.replace(84, 8, hcp::NumToByte(8, 100));
  };
  answers.boxes.clear();
  EXPECT_TRUE(fp->Izvestaj(nullptr, "D"));
  EXPECT_EQ(ReportRow(), Value("42/0.00/999999999999.99/1.00/11.00/1.00"));
  EXPECT_TRUE(boxes.errors.empty());
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text,
            "Ovi podaci dnevnog izveštaja ne mogu da se upišu u bazu: ukupan iznos.\r\nU bazi su upisani kao 0, "
            "proverite ih na izveštaju koji je uređaj odštampao.");
  sqlgate::PGEXEC(pg, kCleanReports);
}

}  // namespace
}  // namespace brimvel
