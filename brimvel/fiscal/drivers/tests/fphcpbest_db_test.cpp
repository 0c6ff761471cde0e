// A sale end to end through the HCP network driver: the mirror fp_artikli
// and the service's article memory kept in step, the receipt lines, the
// running total and the payments, each message on a connection of its own to
// a scripted service on 127.0.0.1 and compared byte for byte.
#include "brimvel/fiscal/drivers/fphcpbest.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/tests/exchange_sale_fixture.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "didizev/text.h"
#include "platform/net/testing/fakepeer.h"
#include "sqlgate/statements.h"

namespace brimvel::testing {
namespace {

using didizev::Value;
using net::testing::FakePeer;
using net::testing::PeerStep;
using net::testing::Reply;
using Strings = std::vector<std::string>;

const std::string kDecl = "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\r\n";
const std::string kOk = "<ROOT><ERROR NUMBER='0' DESCRIPTION='OK'/></ROOT>";

std::string Article(const std::string& attributes) {
  return kDecl + "<ARTICAL>\r\n<DATA " + attributes + "/>\r\n</ARTICAL>\r\n";
}
std::string Receipt(const Strings& data) {
  std::string text = kDecl + "<RACUN>\r\n";
  for (const auto& d : data) text += "\t<DATA " + d + "/>\r\n";
  return text + "</RACUN>";
}
const std::string kState = kDecl + "<KOMANDE>\r\n<DATA CMD='STANJE_RACUNA'/>\r\n</KOMANDE>\r\n";
PeerStep Total(const char* hundredths) {
  return Reply(kOk + "<STANJE_RACUNA MEDJUZBIR='" + hundredths + "'/>");
}
PeerStep Refused(int number) {
  return Reply("<ROOT><ERROR NUMBER='" + std::to_string(number) + "' DESCRIPTION='x'/></ROOT>");
}

class HcpSaleTest : public ExchangeSaleTest {
 protected:
  void SetUp() override {
    ExchangeSaleTest::SetUp();
    SysPos().Set("Kli_Sifra", "T33");
    Given("insert into artikli (sifra,orgsifra,naziv,tarifa,cena) values "
          "('T33A','000331','T33 O''Hara','Y9',1.15),('T33B','000332','T33 Kafa','Y9',120),"
          "('T33C','000333','T33 Pivo','Y9',120);");
  }
  void Serve(std::vector<PeerStep> script) {
    peer = std::make_unique<FakePeer>(std::move(script));
    ASSERT_FALSE(fp.Init(Value(), "127.0.0.1", peer->Port(), Value(), Value(false)));
    ASSERT_FALSE(fp.Create());
    fp.replyLimit = std::chrono::seconds(5);
  }
  // Lines {article code, quantity, price} of document S1 in this order.
  void Lines(std::initializer_list<std::tuple<const char*, const char*, const char*>> rows) {
    int n = 0;
    for (const auto& [sifra, kol, cena] : rows)
      Given(std::string("insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena) values ('T33','S1',") +
            std::to_string(++n) + ",'" + sifra + "'," + kol + "," + cena + ");");
  }
  Value Mirror(const std::string& column, const std::string& naziv) {
    return sqlgate::PGGET(pg, "select " + column + " from fp_artikli where naziv='" + naziv + "';");
  }
  didizev::TType Paid(const char* member, const char* amount) {
    didizev::TType pay;
    pay.Set("Izn", D(amount));
    pay.Set(member, D(amount));
    pay.Set("Upl", D(amount));
    return pay;
  }

  std::unique_ptr<FakePeer> peer;
  TFpHcpBest fp;
};

TEST_F(HcpSaleTest, AWholeReceiptOneMessageAtATime) {
  // Pivo is on the device at an old price; O'Hara is new and sold on two lines.
  Given("insert into fp_artikli (naziv,sifra,jm,tarifa,plu,cena) values ('T33 Pivo','T33C','KOM','2',5,100);");
  Lines({{"T33A", "2", "1.15"}, {"T33C", "3", "120"}, {"T33A", "1", "1.15"}});
  Serve({Reply(kOk), Reply(kOk), Reply(kOk), Total("36345"), Reply(kOk)});
  didizev::TType pay = Paid("Got", "363.45");

  EXPECT_FALSE(fp.Racun(nullptr, "S1", pay).IsNil());  // issued

  EXPECT_EQ(peer->Requests(),
            (Strings{Article("PLU='6' DESC='T33 O&apos;Hara' VAT='2' BCR='-1' PRC='115' DEP='0' MES='0' AMN='0' "
                             "CMD='N'"),
                     Article("PLU='5' DESC='T33 Pivo' VAT='2' BCR='-1' PRC='12000' DEP='0' MES='0' AMN='0' CMD='P'"),
                     Receipt({"BCR='6' PRC='1.15' AMN='2.000'", "BCR='5' PRC='120.00' AMN='3.000'",
                              "BCR='6' PRC='1.15' AMN='1.000'"}),
                     kState, Receipt({"PAY='G' AMN='363.45'"})}));
  EXPECT_EQ(Mirror("plu", "T33 O''Hara").Number(), D("6"));
  EXPECT_EQ(Mirror("cena", "T33 O''Hara").Number(), D("1.15"));
  EXPECT_TRUE(Mirror("stt", "T33 O''Hara").Logical());
  EXPECT_EQ(Mirror("cena", "T33 Pivo").Number(), D("120"));
  EXPECT_EQ(pay.Get("Izn").Number(), D("363.45"));
  EXPECT_TRUE(answers.boxes.empty());
}

TEST_F(HcpSaleTest, ARefusedArticleIsOfferedAgainAndItsReceiptIsNotSent) {
  Lines({{"T33A", "1", "1.15"}, {"T33B", "1", "120"}});
  Serve({Refused(10), Reply(kOk)});
  didizev::TType pay = Paid("Got", "121.15");
  std::vector<PendingStep> steps;
  fp.OnReceiptStep = [&](PendingStep s, const ReceiptPayment&) {
    steps.push_back(s);
    return true;
  };

  EXPECT_TRUE(fp.Racun(nullptr, "S1", pay).IsNil());

  // Both were offered PLU 1; the one the service took keeps it, the other
  // waits for the next receipt.
  const Strings sent = peer->Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].find("PLU='1'"), std::string::npos) << sent[0];
  EXPECT_NE(sent[1].find("PLU='1'"), std::string::npos) << sent[1];
  EXPECT_EQ(sqlgate::PGGET(pg, "select count(*) from fp_artikli where plu=1;").Number(), D("1"));
  const std::string missing = sqlgate::PGGET(pg, "select naziv from fp_artikli where plu is null;").Text();
  // A receipt without that article's line is never sent: it is named.
  EXPECT_TRUE(steps.empty());
  ASSERT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[0].text, "Kod:[40] FP greška\r\nNet:[0] \r\nFpp:[10] Artikal sa zadatim kodom i barkodom već postoji.");
  EXPECT_EQ(answers.boxes[1].text, NotOnDeviceText(missing));
}

TEST_F(HcpSaleTest, AnArticleWhoseReplyWasLostIsReadBack) {
  Lines({{"T33B", "1", "120"}, {"T33C", "2", "120"}});
  const std::string list = kOk + "<ARTICAL><A PLU='1' DESC='T33 Kafa' VAT='2' PRC='12000'/></ARTICAL>";
  // Kafa taken without a reply and listed; Pivo's reply lost and not listed.
  Serve({net::testing::CloseEarly(kOk, 0), Reply(list), net::testing::CloseEarly(kOk, 0), Reply(list)});
  didizev::TType pay = Paid("Got", "360");

  EXPECT_TRUE(fp.Racun(nullptr, "S1", pay).IsNil());

  const Strings sent = peer->Requests();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[1], kDecl + "<KOMANDE>\r\n<DATA CMD='ARTIKLI'/>\r\n</KOMANDE>\r\n");
  EXPECT_EQ(Mirror("plu", "T33 Kafa").Number(), D("1"));
  EXPECT_EQ(sqlgate::PGGET(pg, "select count(*) from fp_artikli where naziv='T33 Pivo' and plu is null;").Number(),
            D("1"));
  EXPECT_NE(sent[2].find("PLU='2'"), std::string::npos) << sent[2];
  EXPECT_EQ(answers.boxes.back().text, NotOnDeviceText("T33 Pivo"));
}

// A status whose number is not a count written whole names no refusal: the
// article the service may have taken is read back, as after a lost reply.
TEST_F(HcpSaleTest, AnArticleWhoseReplyStatusIsDamagedIsReadBack) {
  Lines({{"T33B", "1", "120"}});
  const std::string list = kOk + "<ARTICAL><A PLU='1' DESC='T33 Kafa' VAT='2' PRC='12000'/></ARTICAL>";
  for (const char* number : {"-1", "18x", "99999999999999999999"}) {
    SCOPED_TRACE(number);
    Given("delete from fp_artikli;");
    Serve({Reply(std::string("<ROOT><ERROR NUMBER='") + number + "' DESCRIPTION='x'/></ROOT>"), Reply(list), Reply(kOk),
           Total("12000"), Reply(kOk)});
    didizev::TType pay = Paid("Got", "120");

    EXPECT_FALSE(fp.Racun(nullptr, "S1", pay).IsNil());  // issued

    const Strings sent = peer->Requests();
    ASSERT_EQ(sent.size(), 5u);  // the state read once before the payment, as it shows the line sold
    EXPECT_EQ(sent[1], kDecl + "<KOMANDE>\r\n<DATA CMD='ARTIKLI'/>\r\n</KOMANDE>\r\n");
    EXPECT_EQ(Mirror("plu", "T33 Kafa").Number(), D("1"));
  }
}

// The article list read back after a lost reply holds the article only with
// its number and price written whole: a damaged price is not the one sent.
TEST_F(HcpSaleTest, AnArticleReadBackWithADamagedPriceIsNotHeld) {
  Lines({{"T33B", "1", "120"}});
  for (const char* prc : {"12000x", "", "-12000", "99999999999999999999"}) {
    SCOPED_TRACE(prc);
    Given("delete from fp_artikli;");
    Serve({net::testing::CloseEarly(kOk, 0),
           Reply(kOk + "<ARTICAL><A PLU='1' DESC='T33 Kafa' VAT='2' PRC='" + prc + "'/></ARTICAL>")});
    didizev::TType pay = Paid("Got", "120");

    EXPECT_TRUE(fp.Racun(nullptr, "S1", pay).IsNil());  // not issued: the line has no device article

    EXPECT_EQ(peer->Requests().size(), 2u);
    EXPECT_EQ(sqlgate::PGGET(pg, "select count(*) from fp_artikli where naziv='T33 Kafa' and plu is null;").Number(),
              D("1"));
  }
  // Written whole, with a "+" as the sign the devices' manuals write, it is held.
  Given("delete from fp_artikli;");
  Serve({net::testing::CloseEarly(kOk, 0),
         Reply(kOk + "<ARTICAL><A PLU='+1' DESC='T33 Kafa' VAT='2' PRC='012000'/></ARTICAL>"), Reply(kOk),
         Total("12000"), Reply(kOk)});
  didizev::TType pay = Paid("Got", "120");
  EXPECT_FALSE(fp.Racun(nullptr, "S1", pay).IsNil());
  EXPECT_EQ(Mirror("plu", "T33 Kafa").Number(), D("1"));
}

class HcpPaymentTest : public HcpSaleTest {
 protected:
  void SetUp() override {
    HcpSaleTest::SetUp();
    // Programmed at the document's price: no article command.
    Given("insert into fp_artikli (naziv,sifra,jm,tarifa,plu,cena) values ('T33 Kafa','T33B','KOM','2',1,120);");
    Lines({{"T33B", "1", "120"}});
  }
  const std::string lines = Receipt({"BCR='1' PRC='120.00' AMN='1.000'"});

  // The device holds Kafa at 125.50 and refuses the change to the
  // document's 120: the line goes out, and is billed, at 125.50. The script
  // `then` follows the refusal.
  std::vector<PeerStep> PriceKept(std::vector<PeerStep> then) {
    Given("update fp_artikli set cena=125.50 where naziv='T33 Kafa';");
    then.insert(then.begin(), Refused(100));
    return then;
  }
  const std::string priceChange =
      Article("PLU='1' DESC='T33 Kafa' VAT='2' BCR='-1' PRC='12000' DEP='0' MES='0' AMN='0' CMD='P'");
  const std::string keptLines = Receipt({"BCR='1' PRC='125.50' AMN='1.000'"});
};

// The cashier may leave the correction: no payment goes out, and the slip
// is left to the next check.
TEST_F(HcpPaymentTest, TheCorrectionMayBeLeft) {
  Serve(PriceKept({Reply(kOk), Total("12550"), Reply(kOk)}));
  didizev::TType pay = Paid("Got", "120");
  int opened = 0;
  fp.runNaplata = [&](TNaplata& dlg) {
    ++opened;
    EXPECT_EQ(dlg.Title, "Korektura placanja");
    EXPECT_EQ(dlg.InpParam.Get("Got").Number(), D("120"));  // seeded from the unchanged record
    return 2L;                                              // closed without confirming
  };

  EXPECT_TRUE(fp.Racun(nullptr, "S1", pay).IsNil());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(peer->Requests(), (Strings{priceChange, keptLines, kState}));
}

TEST_F(HcpPaymentTest, ATransferIsClosedOnTheDeviceTotalWithoutADialog) {
  Serve(PriceKept({Reply(kOk), Total("12550"), Reply(kOk)}));
  didizev::TType pay = Paid("Rac", "120");
  fp.runNaplata = [](TNaplata&) -> long {
    ADD_FAILURE() << "no dialog for a transfer";
    return 1;
  };
  EXPECT_FALSE(fp.Racun(nullptr, "S1", pay).IsNil());
  EXPECT_EQ(peer->Requests(), (Strings{priceChange, keptLines, kState, Receipt({"PAY='C' AMN='125.50'"})}));
  EXPECT_EQ(answers.boxes.back().text, "Korektura placanja sa automatskim zatvaranjem.");
  EXPECT_EQ(answers.boxes.back().title, "Paznja");
}

TEST_F(HcpPaymentTest, WithoutTheReceiptStateNoPaymentGoesOut) {
  Serve({Reply(kOk), Refused(100), Refused(100), Refused(100)});
  didizev::TType pay = Paid("Kre", "120");
  EXPECT_TRUE(fp.Racun(nullptr, "S1", pay).IsNil());
  EXPECT_EQ(peer->Requests(), (Strings{lines, kState, kState, kState}));  // no two readings alike
  const Strings texts = [&] {
    Strings t;
    for (const auto& b : answers.boxes) t.push_back(b.text);
    return t;
  }();
  const std::string busy = "Kod:[40] FP greška\r\nNet:[0] \r\nFpp:[100] Kasa je zauzeta.";
  EXPECT_EQ(texts, (Strings{busy, busy, busy, "Informacija o stanju racuna nije dostupna."}));
}

// Each step is marked before its message goes out, the close with the
// payment about to be sent; only a confirmed payments message issues.
TEST_F(HcpPaymentTest, StepsAreMarkedBeforeTheirMessages) {
  const struct {
    const char* name;
    PeerStep payments;
    bool issued;
  } cases[] = {
      {"confirmed", Reply(kOk), true},
      {"refused", Refused(103), false},
      {"reply lost", net::testing::CloseEarly(kOk, 0), false},
  };
  for (const auto& c : cases) {
    Serve({Reply(kOk), Total("12000"), c.payments});
    Strings marks;  // the step, and the requests sent before it
    ReceiptPayment closing;
    fp.OnReceiptStep = [&](PendingStep s, const ReceiptPayment& p) {
      marks.push_back(std::to_string(static_cast<int>(s)) + "@" + std::to_string(peer->Requests().size()));
      if (s == PendingStep::Closing) closing = p;
      return true;
    };
    didizev::TType pay = Paid("Kre", "120");
    EXPECT_EQ(fp.Racun(nullptr, "S1", pay).IsNil(), !c.issued) << c.name;
    // Sent before the lines, Sold once they were answered, Closing after
    // the state reading that shows them.
    EXPECT_EQ(marks, (Strings{"2@0", "5@1", "3@2"})) << c.name;
    EXPECT_EQ(closing.kre, D("120")) << c.name;
    EXPECT_EQ(peer->Requests().back(), Receipt({"PAY='K' AMN='120.00'"})) << c.name;
  }
}

// The payment goes out only against a running total of every line sold, at
// the prices the device bills (Kafa 120.00 and two Pivo at 120.00: 360.00),
// read once when it shows that, else two alike. A slip read short (or over)
// two alike is paid nothing: the receipt is left at its Sold step for the
// road to hold. A lie told once costs a reading.
TEST_F(HcpSaleTest, OnlyASlipShowingTheLinesSoldIsPaid) {
  Given("insert into fp_artikli (naziv,sifra,jm,tarifa,plu,cena) values ('T33 Kafa','T33B','KOM','2',1,120),"
        "('T33 Pivo','T33C','KOM','2',5,120);");
  Lines({{"T33B", "1", "120"}, {"T33C", "2", "120"}});
  const struct {
    const char* name;
    std::vector<PeerStep> states;
    bool paid;
  } cases[] = {
      {"short, twice", {Total("12000"), Total("12000")}, false},
      {"short on two of three", {Total("12000"), Total("36000"), Total("12000")}, false},
      {"over, twice", {Total("48000"), Total("48000")}, false},
      {"short once, then right twice", {Total("12000"), Total("36000"), Total("36000")}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RowChosen({c.name})) continue;
    std::vector<PeerStep> script{Reply(kOk)};
    script.insert(script.end(), c.states.begin(), c.states.end());
    script.push_back(Reply(kOk));
    Serve(script);
    Strings marks;
    fp.OnReceiptStep = [&](PendingStep s, const ReceiptPayment&) {
      marks.push_back(std::to_string(static_cast<int>(s)));
      return true;
    };
    didizev::TType pay = Paid("Got", "360");

    EXPECT_EQ(fp.Racun(nullptr, "S1", pay).IsNil(), !c.paid);

    const Strings sent = peer->Requests();
    ASSERT_EQ(sent.size(), 1 + c.states.size() + (c.paid ? 1 : 0));
    EXPECT_EQ(sent.back(), c.paid ? Receipt({"PAY='G' AMN='360.00'"}) : kState);
    EXPECT_EQ(marks, c.paid ? (Strings{"2", "5", "3"}) : (Strings{"2", "5"}));
  }
}

// The voucher goes with the cheque, as the receipt stores it: left out, the
// service would be paid less than its total.
TEST_F(HcpPaymentTest, AVoucherIsPaidAsCheque) {
  Serve({Reply(kOk), Total("12000"), Reply(kOk)});
  didizev::TType pay = Paid("Got", "100");
  pay.Set("Izn", D("120"));
  pay.Set("Ost", D("20"));
  EXPECT_FALSE(fp.Racun(nullptr, "S1", pay).IsNil());
  EXPECT_EQ(peer->Requests().back(), Receipt({"PAY='G' AMN='100.00'", "PAY='C' AMN='20.00'"}));
}

TEST_F(HcpSaleTest, TheDailyReportMayEmptyTheDevicesArticles) {
  Given("insert into fp_artikli (naziv,sifra,jm,tarifa,plu,cena) values ('T33 Pivo','T33C','KOM','2',5,100);");
  Serve({Reply(kOk), Reply(kOk)});
  answers.answers = {2};  // "Da"
  EXPECT_TRUE(fp.Izvestaj(nullptr, "D"));
  const std::string command = kDecl + "<KOMANDE>\r\n<DATA CMD='%'/>\r\n</KOMANDE>\r\n";
  EXPECT_EQ(peer->Requests(), (Strings{didizev::StrTran(command, "%", "DNEVNI_IZVESTAJ"),
                                       didizev::StrTran(command, "%", "OBRISI_SVE_ARTIKLE")}));
  EXPECT_EQ(sqlgate::PGGET(pg, "select count(*) from fp_artikli;").Number(), D("0"));
}

}  // namespace
}  // namespace brimvel::testing
