// The hall's changes of a table's orders against the test cluster: payment
// (fiscal and not), house account, the final bill's data, deleting, moving
// and taking over. Each case runs in a transaction that is rolled back.
#include "brimvel/fiscal/fptest.h"
#include "brimvel/hall/hallreceipt.h"
#include "brimvel/hall/obracun.h"
#include "brimvel/hall/orderlist.h"
#include "brimvel/hall/orderops.h"
#include "brimvel/shell/records.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/tests/pg_fixture.h"
#include "sqlgate/tpgtable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <tuple>

namespace brimvel {
namespace {

using didizev::Decimal;
using didizev::Value;
using sqlgate::PGEXEC;
using sqlgate::PGGET;

Decimal D(const char* text) { return *didizev::Decimal::Parse(text); }

// A simulated device that waits for nothing.
class InstantClock : public didizev::Clock {
 public:
  TimePoint Now() override { return {}; }
  void SleepFor(std::chrono::milliseconds) override {}
};

class HallOrdersDbTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    TestApp();
    ResetSysRecords();
    SysPos().Set("Kli_Sifra", "T21");
    SysPos().Set("Pos_Sifra", "021");
    SysUsr().Set("Sifra", "21");
    ASSERT_NO_FATAL_FAILURE(UseThisYear());
    ASSERT_TRUE(PGEXEC(pg, "begin;"));
    ASSERT_TRUE(PGEXEC(pg,
                       "insert into reoni (sifra,naziv) values (2101,'Sala'),(2102,'Terasa');"
                       "insert into stolovi (reon,sifra,naziv) values (2101,1,'Sto 1'),(2101,2,'Sto 2'),"
                       "(2101,3,'Sto 3'),(2102,5,'Terasa 5');"
                       "insert into korisnik (sifra,ime,prezime,uid) values ('21','Ana ','Jović',2101),"
                       "('22','Petar','Perić ',2102);"
                       "insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('Q8','T21',20,'Đ') "
                       "on conflict (sifra) do nothing;"
                       "insert into artikli (sifra,orgsifra,naziv,tarifa,cena) values "
                       "('T21A','002101','T21 Kafa','Q8',120),('T21B','002102','T21 Sok','Q8',150);"));
  }
  void TearDown() override {
    PGEXEC(pg, "rollback;");
    ResetSysRecords();
    PgTest::TearDown();
  }

  // An open order as the order screen stores it: lines {article, quantity,
  // price}, then the header with their total; its id.
  std::string Order(const char* broj, long reon, long sto, std::initializer_list<std::tuple<const char*, int, int>> rows,
                    const char* kasir = "21") {
    const std::string dokId = std::string("021258") + broj;
    long total = 0;
    for (const auto& [sifra, kol, cena] : rows) {
      total += kol * cena;
      EXPECT_TRUE(PGEXEC(pg, "insert into kasa_stav (kid,dokid,sifra,kol,cena,iznos) values ('T21','" + dokId +
                                 "','" + sifra + "'," + std::to_string(kol) + "," + std::to_string(cena) + "," +
                                 std::to_string(kol * cena) + ");"));
    }
    EXPECT_TRUE(PGEXEC(pg, "insert into kasa_dok (kid,objekat,vd,broj,tip,kasir,reon,sto,iznos) values ('T21','021',"
                           "'258','" + std::string(broj) + "','S','" + kasir + "'," + std::to_string(reon) + "," +
                           std::to_string(sto) + "," + std::to_string(total) + ");"));
    return dokId;
  }
  // "orders/amount/waiter" of a table's row.
  Value Counters(long reon, long sto) {
    return PGGET(pg, "select porudzbina||'/'||iznos||'/'||konobar from stolovi where reon=" + std::to_string(reon) +
                         " and sifra=" + std::to_string(sto) + ";");
  }
  Value Doc(const std::string& columns, const std::string& dokId) {
    return PGGET(pg, "select " + columns + " from kasa_dok where kid='T21' and dokid='" + dokId + "';");
  }
  // The hall's open-order list of a table for waiter 21, newest first.
  std::shared_ptr<sqlgate::TPgTable> OpenOrders(long reon, long sto) {
    auto q = didizev::TQuery::New();
    q->Query = kOpenOrdersQuery;
    q->Set("Klijent", "T21");
    q->Set("Konobar", "21");
    q->Set("Reon", reon);
    q->Set("Sto", sto);
    auto ds = std::make_shared<sqlgate::TPgTable>(nullptr, Value(q));
    ds->Create();
    return ds;
  }
  static didizev::TType Payment(const char* izn, const char* got, const char* kre = "0") {
    didizev::TType pay;
    pay.Set("Izn", D(izn));
    pay.Set("Got", D(got));
    pay.Set("Cek", D("0"));
    pay.Set("Kre", D(kre));
    pay.Set("Ost", D("0"));
    pay.Set("Rac", D("0"));
    pay.Set("Upl", D(got) + D(kre));
    pay.Set("Tip", "S");
    pay.Set("Partner", "");
    pay.Set("Isecak", D("7"));
    return pay;
  }

  gui::ScriptedAnswerer answers;
  InstantClock clock;
};

TEST_F(HallOrdersDbTest, FiscalPaymentOfAllOrdersClosesThemAndFreesTheTable) {
  const std::string a = Order("000001", 2101, 1, {{"T21A", 2, 50}});
  const std::string b = Order("000002", 2101, 1, {{"T21B", 1, 250}});
  const std::string c = Order("000003", 2101, 1, {{"T21A", 1, 50}});
  EXPECT_EQ(Counters(2101, 1), Value("3/400.00/21"));

  // Nothing marked: every order, newest first; the cursor stays where it was.
  auto ds = OpenOrders(2101, 1);
  ds->GoTo(2);
  const ListedOrders listed = PayableOrders(*ds);
  EXPECT_EQ(listed.ids, (std::vector<std::string>{c, b, a}));
  EXPECT_EQ(listed.total, D("400"));
  EXPECT_EQ(ds->RecNo(), 2);

  // 500 in cash for 400: the receipt keeps 400 in cash.
  const didizev::TType pay = Payment("400", "500");
  const std::string dokId = StoreReceipt(PaymentRequest(2101, 1, " 21  ", listed.ids, pay, true));
  ASSERT_EQ(dokId, "021255000001");
  TFpTest fp(clock);
  fp.Create();
  EXPECT_TRUE(IssueFiscal(fp, nullptr, dokId, pay.GetData()));

  EXPECT_EQ(Doc("tip||'/'||kasir||'/'||iznos||'/'||pl_got||'/'||pl_kre||'/'||stt_fp||'/'||isecak", dokId),
            Value("S/21/400.00/400.00/0.00/true/7"));
  EXPECT_EQ(PGGET(pg, "select string_agg(dokid||':'||stt||':'||lnk_dokid, ',' order by dokid) from kasa_dok "
                      "where kid='T21' and vd='258';"),
            Value(a + ":true:" + dokId + "," + b + ":true:" + dokId + "," + c + ":true:" + dokId));
  EXPECT_EQ(Counters(2101, 1), Value("0/0.00/"));
  EXPECT_EQ(PGGET(pg, "select string_agg(naziv, ',' order by naziv) from fp_artikli where naziv like 'T21%';"),
            Value("T21 Kafa,T21 Sok"));
  EXPECT_TRUE(ReloadOrders(*ds).ids.empty());

  // The final bill: the three orders by id, the receipt's own lines.
  const auto bill = ReadObracun(dokId, listed.ids);
  ASSERT_TRUE(bill.has_value());
  ASSERT_EQ(bill->orders.size(), 3u);
  EXPECT_EQ(bill->orders[0].broj, "000001");
  EXPECT_EQ(bill->orders[2].iznos, D("50"));
  ASSERT_EQ(bill->lines.size(), 3u);
  EXPECT_EQ(bill->lines[1].naziv, "T21 Sok");
  EXPECT_EQ(bill->lines[1].iznos, D("250"));
  EXPECT_TRUE(boxes.errors.empty());

  // The same orders again: refused, nothing stored.
  ASSERT_TRUE(PGEXEC(pg, "savepoint again;"));
  EXPECT_EQ(StoreReceipt(PaymentRequest(2101, 1, "21", listed.ids, pay, true)), "");
  EXPECT_EQ(boxes.errors.size(), 1u);
  ASSERT_TRUE(PGEXEC(pg, "rollback to savepoint again;"));
  EXPECT_EQ(PGGET(pg, "select count(*)::text from kasa_dok where kid='T21' and vd='255';"), Value("1"));
}

TEST_F(HallOrdersDbTest, MarkedOrdersPaidNonFiscalLeaveTheRestOpen) {
  Order("000001", 2101, 1, {{"T21A", 1, 100}});
  const std::string b = Order("000002", 2101, 1, {{"T21A", 1, 0}});
  const std::string c = Order("000003", 2101, 1, {{"T21B", 1, 250}});
  auto ds = OpenOrders(2101, 1);
  ds->GoTo(1);
  ds->SetNoIVar("sel", true);
  ds->GoTo(2);
  ds->SetNoIVar("sel", true);  // an order of 0.00 marked still counts as marked
  const ListedOrders listed = PayableOrders(*ds);
  EXPECT_EQ(listed.ids, (std::vector<std::string>{c, b}));
  EXPECT_EQ(listed.total, D("250"));

  const std::string dokId = StoreReceipt(PaymentRequest(2101, 1, "21", listed.ids, Payment("250", "250"), false));
  ASSERT_FALSE(dokId.empty());
  EXPECT_EQ(Doc("iznos||'/'||stt_fp", dokId), Value("250.00/false"));
  EXPECT_EQ(Counters(2101, 1), Value("1/100.00/21"));
  const ListedOrders left = ReloadOrders(*ds);
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(left.total, D("100"));
}

TEST_F(HallOrdersDbTest, HouseAccountAndMealVoucherPostWithoutPayment) {
  const std::string a = Order("000001", 2101, 1, {{"T21A", 1, 300}});
  const std::string b = Order("000002", 2101, 1, {{"T21B", 1, 200}});
  const std::string k = StoreReceipt(AccountRequest(2101, 1, "21", {b}, D("200"), "L"));
  const std::string l = StoreReceipt(AccountRequest(2101, 1, "21", {a}, D("300"), "K"));
  const char* columns = "tip||'/'||iznos||'/'||pl_got||'/'||pl_cek||'/'||pl_kre||'/'||pl_ost||'/'||stt_fp||'/'||"
                        "isecak||'/'||partner";
  EXPECT_EQ(Doc(columns, k), Value("L/200.00/0.00/0.00/0.00/200.00/false/0/"));
  EXPECT_EQ(Doc(columns, l), Value("K/300.00/0.00/0.00/0.00/300.00/false/0/"));
  EXPECT_EQ(Counters(2101, 1), Value("0/0.00/"));
}

TEST_F(HallOrdersDbTest, BankTransferStoresItsAmountForTheCustomer) {
  const std::string a = Order("000001", 2101, 1, {{"T21B", 1, 350}});
  // The payment dialog's record of a transfer: the whole amount as "Rac".
  didizev::TType pay = Payment("350", "0");
  pay.Set("Rac", D("350"));
  pay.Set("Upl", D("350"));
  pay.Set("Tip", "V");
  pay.Set("Partner", "P21");
  const std::string dokId = StoreReceipt(PaymentRequest(2101, 1, "21", {a}, pay, false));
  ASSERT_FALSE(dokId.empty());
  EXPECT_EQ(Doc("tip||'/'||iznos||'/'||pl_got||'/'||pl_cek||'/'||pl_kre||'/'||pl_ost||'/'||partner", dokId),
            Value("V/350.00/0.00/0.00/0.00/350.00/P21"));
  EXPECT_EQ(Counters(2101, 1), Value("0/0.00/"));
}

// A device that does not issue the receipt, or corrects its payment.
class ScriptedDevice : public TFpTest {
 public:
  using TFpTest::TFpTest;
  // Judged by what Racun returns alone, as a device that cannot tell its state.
  bool AnswersReceiptState() const override { return false; }
  Value Racun(gui::Window* parent, const std::string& dokId, didizev::TType& pay) override {
    const Value done = TFpTest::Racun(parent, dokId, pay);
    if (fails) return Value();
    pay.Set("Got", D("0"));
    pay.Set("Kre", D("400"));
    return done.IsNil() ? done : pay.GetData();
  }
  bool fails = false;
};

TEST_F(HallOrdersDbTest, DeviceFailureAndCorrectionReachTheStoredReceipt) {
  const didizev::TType pay = Payment("400", "400");
  ScriptedDevice device(clock);
  device.Create();

  // Refused by the device: stored as not fiscal, and the user is told.
  device.fails = true;
  const std::string failed =
      StoreReceipt(PaymentRequest(2101, 1, "21", {Order("000001", 2101, 1, {{"T21A", 4, 100}})}, pay, true));
  EXPECT_FALSE(IssueFiscal(device, nullptr, failed, pay.GetData()));
  EXPECT_EQ(Doc("stt_fp::text", failed), Value("false"));
  ASSERT_FALSE(answers.boxes.empty());
  EXPECT_EQ(answers.boxes.back().text, kNotIssuedText);

  // Corrected to card by the device: the receipt keeps the corrected payment,
  // and the caller's record is untouched.
  device.fails = false;
  const std::size_t shown = answers.boxes.size();
  const std::string corrected =
      StoreReceipt(PaymentRequest(2101, 2, "21", {Order("000002", 2101, 2, {{"T21A", 4, 100}})}, pay, true));
  EXPECT_TRUE(IssueFiscal(device, nullptr, corrected, pay.GetData()));
  EXPECT_EQ(Doc("pl_got||'/'||pl_kre||'/'||stt_fp", corrected), Value("0.00/400.00/true"));
  EXPECT_EQ(pay.Get("Got").Number(), D("400"));
  for (std::size_t n = shown; n < answers.boxes.size(); ++n) EXPECT_NE(answers.boxes[n].text, kNotIssuedText);
}

TEST_F(HallOrdersDbTest, DeleteRemovesOnlyAnOpenOrder) {
  const std::string a = Order("000001", 2101, 1, {{"T21A", 1, 300}});
  const std::string b = Order("000002", 2101, 1, {{"T21B", 2, 75}});

  EXPECT_EQ(DeleteOrder(b), StornoResult::Deleted);
  EXPECT_EQ(PGGET(pg, "select count(*)::text from kasa_stav where kid='T21' and dokid='" + b + "';"), Value("0"));
  EXPECT_EQ(Doc("count(*)::text", b), Value("0"));
  EXPECT_EQ(Counters(2101, 1), Value("1/300.00/21"));

  // The last order is paid meanwhile on another till: a delete from a stale
  // list leaves the paid order, its lines and the table alone.
  const std::string dokId = StoreReceipt(AccountRequest(2101, 1, "21", {a}, D("300"), "K"));
  ASSERT_FALSE(dokId.empty());
  EXPECT_EQ(DeleteOrder(a), StornoResult::NotOpen);
  EXPECT_EQ(Doc("stt||'/'||lnk_dokid", a), Value("true/" + dokId));
  EXPECT_EQ(PGGET(pg, "select count(*)::text from kasa_stav where kid='T21' and dokid='" + a + "';"), Value("1"));
  EXPECT_EQ(Counters(2101, 1), Value("0/0.00/"));

  // The last open order of a table: the table is free again.
  const std::string c = Order("000003", 2101, 2, {{"T21A", 1, 40}});
  EXPECT_EQ(DeleteOrder(c), StornoResult::Deleted);
  EXPECT_EQ(Counters(2101, 2), Value("0/0.00/"));
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(HallOrdersDbTest, MoveCarriesMarkedOpenOrdersToAnotherTable) {
  Order("000009", 2101, 3, {{"T21A", 1, 10}}, "22");  // another waiter's table
  Order("000008", 2101, 2, {{"T21A", 1, 20}});        // the waiter's own other table
  const std::string a = Order("000001", 2101, 1, {{"T21A", 1, 300}});
  const std::string b = Order("000002", 2101, 1, {{"T21B", 3, 150}});
  const std::string c = Order("000003", 2101, 1, {{"T21A", 1, 60}});

  // Targets: not the table itself, not another waiter's table.
  std::vector<std::string> captions;
  for (const MoveTarget& t : MoveTargets(2101, 1, "21"))
    if (t.reon == 2101 || t.reon == 2102) captions.push_back(t.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Reon 2102 Sto Terasa 5 Iznos 0.00", "Reon 2101 Sto Sto 2 Iznos 20.00"}));

  // Two of three marked; one more id that names an order of another table
  // and one that cannot be an id: neither is touched.
  const auto moved = MoveOrders(2101, 1, 2102, 5, IdArray({a, b, "021258000009", "x\",\"021258000003"}), "21");
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->count, 2);
  EXPECT_EQ(moved->amount, D("750"));
  EXPECT_EQ(PGGET(pg, "select string_agg(dokid||'@'||reon||'/'||sto, ',' order by dokid) from kasa_dok "
                      "where kid='T21' and vd='258';"),
            Value(a + "@2102/5," + b + "@2102/5," + c + "@2101/1,021258000008@2101/2,021258000009@2101/3"));
  EXPECT_EQ(Counters(2101, 1), Value("1/60.00/21"));
  EXPECT_EQ(Counters(2102, 5), Value("2/750.00/21"));
  EXPECT_EQ(Counters(2101, 3), Value("1/10.00/22"));

  // The rest follows; the old table becomes free.
  ASSERT_TRUE(MoveOrders(2101, 1, 2102, 5, IdArray({c}), "21").has_value());
  EXPECT_EQ(Counters(2101, 1), Value("0/0.00/"));
  EXPECT_EQ(Counters(2102, 5), Value("3/810.00/21"));
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(HallOrdersDbTest, TakeOverHandsOnlyTheOtherWaitersOpenOrdersAndTables) {
  const std::string open = Order("000001", 2101, 2, {{"T21A", 1, 80}}, "22");
  const std::string paid = Order("000002", 2101, 2, {{"T21A", 1, 20}}, "22");
  ASSERT_FALSE(StoreReceipt(AccountRequest(2101, 2, "22", {paid}, D("20"), "K")).empty());
  Order("000003", 2102, 5, {{"T21B", 1, 150}}, "22");
  Order("000004", 2101, 1, {{"T21A", 1, 30}});          // the waiter's own
  Order("000005", 2101, 3, {{"T21A", 1, 5}}, "ZZ");     // a code of no user

  std::vector<TakeOverOffer> offers;
  for (const TakeOverOffer& o : TakeOverOffers(" 21 "))
    if (o.reonSifra == 2101 || o.reonSifra == 2102) offers.push_back(o);
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0].korSifra, "22");
  EXPECT_EQ(offers[0].caption, "Petar Perić (Sala)" + std::string(32, ' ') + " " + "         80.00");
  EXPECT_EQ(offers[1].reonNaziv, "Terasa");

  // An empty code never hands over free tables.
  EXPECT_FALSE(TakeOver(2101, "", "21"));
  EXPECT_EQ(PGGET(pg, "select count(*)::text from stolovi where reon=2101 and konobar='21';"), Value("1"));

  ASSERT_TRUE(TakeOver(offers[0].reonSifra, offers[0].korSifra, "21"));
  EXPECT_EQ(Doc("kasir", open), Value("21"));
  EXPECT_EQ(Doc("kasir", paid), Value("22"));
  EXPECT_EQ(Counters(2101, 2), Value("1/80.00/21"));
  EXPECT_EQ(PGGET(pg, "select string_agg(sifra||':'||konobar, ',' order by sifra) from stolovi where reon=2101;"),
            Value("1:21,2:21,3:ZZ"));
  EXPECT_EQ(Counters(2102, 5), Value("1/150.00/22"));  // another zone stays
  EXPECT_TRUE(boxes.errors.empty());
}

}  // namespace
}  // namespace brimvel
