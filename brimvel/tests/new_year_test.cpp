// New Year on a till whose clock runs through it: the server under a faked
// clock (Europe/Belgrade), the program started as it starts, its year taken
// from that clock, the year schemas made by its own start-up.
//
// A receipt left pending in last year's schema is found after the program
// started again in the new year: by the journal across the year's end, by
// the pending query, and it is settled by the device check as the device
// did it, or by the administrator by hand. Receipts made after midnight by a
// program that ran through it stay in the year that stored them and are
// seen by the journal of the day they were made and by storno's today. An
// order left open at New Year stays on its table and is paid in the year it
// was opened in. "Prodaja na dan", storno's offer and "Dnevni izveštaji"
// read every year's receipts and reports.
#include "brimvel/admin/journals_model.h"
#include "brimvel/admin/tests/report_pdf.h"
#include "brimvel/admin/tracuni.h"
#include "brimvel/admin/viewreport.h"
#include "brimvel/app/startup.h"
#include "brimvel/fiscal/fiscalmark.h"
#include "brimvel/fiscal/fptest.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/receiptstate.h"
#include "brimvel/hall/hallreceipt.h"
#include "brimvel/hall/obracun.h"
#include "brimvel/hall/orderlist.h"
#include "brimvel/hall/orderops.h"
#include "brimvel/receipts/storno_model.h"
#include "brimvel/reports/reportmarks.h"
#include "brimvel/reports/tdnevni.h"
#include "brimvel/shell/records.h"
#include "brimvel/shell/yearschema.h"
#include "brimvel/tests/fixtures/instant_clock.h"
#include "brimvel/tests/till_on_faked_clock.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "didizev/tquery.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "sqlgate/statements.h"
#include "sqlgate/tpgtable.h"
#include "sqlgate/tresult.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace brimvel {
namespace {

using didizev::Decimal;
using didizev::Value;

constexpr const char* kFirm = test::kTillFirm;
constexpr const char* kTill = test::kTillCode;
using test::ChequePayment;

class NewYearTest : public test::TillOnFakedClockTest {
 protected:
  // The records of strangers' slips (receipts without lines) of every year:
  // schema, id, day, fiscal, pending step, amount and cash, "; " between.
  static std::string Records() {
    return Text(std::string("select coalesce(string_agg(sema||' '||dokid||' '||to_char(datum,'dd.mm.yyyy')||' '||"
                            "stt_fp||' '||fp_ceka||' '||iznos||' '||pl_got, '; ' order by sema, dokid), '') "
                            "from kasa_dok_godine d where kid='") +
                kFirm + "' and vd='255' and not exists (select 1 from kasa_stav_godine s where s.sema=d.sema "
                        "and s.kid=d.kid and s.dokid=d.dokid);");
  }

  // "Pregled računa" opened by the administrator over every type of
  // receipt from `from` to `to`, searched.
  static void Review(TRacuni& review, const didizev::Date& from, const didizev::Date& to) {
    SysUsr().Set("Sifra", kAdminCode);
    ASSERT_TRUE(review.Create());
    review.LstTip->SetData(Value("*"), false);
    review.ChkDanasnji->SetData(0);
    review.EdtDatumOd->SetData(Value(from));
    review.EdtDatumDo->SetData(Value(to));
    review.Search();
  }

  // A payment in cash of `amount`, as the hall's payment dialog leaves it.
  static didizev::TType CashPayment(int amount) {
    didizev::TType pay;
    for (const char* name : {"Cek", "Kre", "Ost", "Rac", "Isecak"}) pay.Set(name, Value(Decimal(0)));
    for (const char* name : {"Izn", "Got", "Upl"}) pay.Set(name, Value(Decimal(amount)));
    pay.Set("Tip", Value("S"));
    pay.Set("Partner", Value(""));
    return pay;
  }

  // The daily reports of every year's schema the program made: schema, id
  // and the device's number, ", " between.
  static std::string DailyReports() {
    std::string union_;
    for (const char* sema : {"posl2026", "posl2027"})
      union_ += std::string(union_.empty() ? "" : " union all ") + "select '" + sema + "' as sema, dokid, broj from " +
                sema + ".kasa_report where kid='" + kFirm + "'";
    return Text("select string_agg(sema||' '||dokid||' '||broj, ', ' order by sema, dokid) from (" + union_ + ") r;");
  }

  // The numbers of the reports "Dnevni izveštaji" lists, newest first.
  static std::vector<std::string> DailyReportsListed() {
    TDnevni dlg;
    EXPECT_TRUE(dlg.Create());
    const QAbstractItemModel* rows = dlg.Brw->View()->model();
    std::vector<std::string> numbers;
    for (int r = 0; r < rows->rowCount(); ++r)
      numbers.push_back(didizev::AllTrim(rows->index(r, 0).data().toString().toStdString()));
    dlg.Destroy();
    return numbers;
  }

  // "Prodaja na dan" of day `day` as printed: the line of its total.
  static std::string SalesOfDay(const didizev::Date& day) {
    const std::string text = test::ReportPdfText("PRODAJA", "P", {{"DATUM", Value(day)}}, sqlgate::oPg);
    const std::size_t at = text.find("Artikala:");
    return at == std::string::npos ? text : text.substr(at, text.find('\n', at) - at);
  }

  // Two tables of the hall and two articles, for the orders of waiter 0001.
  static bool Hall(test::FakedClockCluster& cluster) {
    auto c = sqlgate::TPostGre::New();
    return c->connect(cluster.Params()) &&
           c->exec("insert into reoni (sifra,naziv) values (91,'Sala'); "
                   "insert into stolovi (reon,sifra,naziv) values (91,1,'Sto 1'),(91,2,'Sto 2'); "
                   "insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('Y8','Y01',20,'Đ') "
                   "on conflict (sifra) do nothing; "
                   "insert into artikli (sifra,orgsifra,naziv,tarifa,cena) values "
                   "('Y01A','009101','Kafa','Y8',100),('Y01B','009102','Sok','Y8',60);");
  }

  // An open order at table 91/1 as the order screen stores it: the till's
  // next order number, the lines {article, quantity, price}, then the header
  // with their total; its id.
  static std::string Order(std::initializer_list<std::pair<const char*, int>> lines) {
    const std::string dokId = didizev::AllTrim(
        sqlgate::PGGET(nullptr, std::string("select porudzbina_broj('") + kFirm + "','" + kTill + "');").Text());
    int total = 0;
    for (const auto& [sifra, cena] : lines) {
      total += cena;
      EXPECT_TRUE(sqlgate::PGEXEC(nullptr, std::string("insert into kasa_stav (kid,dokid,sifra,kol,cena,iznos) "
                                                       "values ('") + kFirm + "','" + dokId + "','" + sifra + "',1," +
                                               std::to_string(cena) + "," + std::to_string(cena) + ");"));
    }
    EXPECT_TRUE(sqlgate::PGEXEC(nullptr, std::string("insert into kasa_dok (kid,objekat,vd,broj,tip,kasir,reon,sto,"
                                                     "iznos) values ('") + kFirm + "','" + kTill + "','258','" +
                                             dokId.substr(6) + "','S','0001',91,1," + std::to_string(total) + ");"));
    sqlgate::PGGET(nullptr, std::string("select porudzbina_pusti('") + kFirm + "','" + dokId + "');");
    return dokId;
  }

  // The program at 23:50 on 31.12 takes table 91/1 with an order of two
  // lines, coffee and juice: its id, empty when the till could not be made.
  std::string TableTakenBeforeMidnight(test::FakedClockCluster& cluster) {
    if (!cluster.Started() || !Configure(cluster) || !Hall(cluster)) return "";
    std::string first;
    Run(cluster, "2026-12-31 23:50:00", [&] { first = Order({{"Y01A", 100}, {"Y01B", 60}}); });
    return first;
  }

  // The orders of every year, each as its schema, table and waiter.
  static std::string OrdersState() {
    return didizev::AllTrim(sqlgate::PGGET(nullptr, "select string_agg(sema||':'||sto||':'||kasir, ' ' order by sema) "
                                                    "from kasa_dok_godine where vd='258';")
                                .Text());
  }
  // The counters of the tables of zone 91: orders, amount, waiter.
  static std::string TableCounters() {
    return didizev::AllTrim(sqlgate::PGGET(nullptr, "select string_agg(sifra||':'||porudzbina||'/'||iznos||'/'||"
                                                    "konobar, ' ' order by sifra) from stolovi where reon=91;")
                                .Text());
  }

  // Table 91/1 taken at 23:50 with an order of 160.00, and the program
  // started again at 00:05, where `work` runs after it added an order of
  // 100.00 to the table: the ids of the two.
  void OrdersOfBothYears(const std::function<void(const std::string& first, const std::string& added)>& work) {
    test::FakedClockCluster cluster("2026-12-31 23:50:00");
    const std::string first = TableTakenBeforeMidnight(cluster);
    ASSERT_FALSE(first.empty());
    Run(cluster, "2027-01-01 00:05:00", [&] { work(first, Order({{"Y01A", 100}})); });
  }

  // The hall's open-order list of table 91/1 for waiter 0001.
  static std::shared_ptr<sqlgate::TPgTable> OpenOrders() {
    auto q = didizev::TQuery::New();
    q->Query = kOpenOrdersQuery;
    q->Set("Klijent", Value(kFirm));
    q->Set("Konobar", Value("0001"));
    q->Set("Reon", Value(Decimal(91)));
    q->Set("Sto", Value(Decimal(1)));
    auto ds = std::make_shared<sqlgate::TPgTable>(nullptr, Value(q));
    ds->Create();
    return ds;
  }

  // The articles of an order's (or a receipt's) lines, as the hall reads
  // them, "," between.
  static std::string Lines(const std::string& sema, const std::string& dokId) {
    auto q = didizev::TQuery::New();
    q->Query = kOrderLinesQuery;
    q->Set("Klijent", Value(kFirm));
    q->Set("Sema", Value(sema));
    q->Set("DokId", Value(dokId));
    std::string names;
    const sqlgate::ResultRef rs = sqlgate::PGUSE(nullptr, q);
    for (int n = 1; rs && n <= rs->rows(); ++n)
      names += (names.empty() ? "" : ",") + didizev::AllTrim(rs->Get("naziv", n).Text());
    sqlgate::PGCLOSE(rs);
    return names;
  }

};

// Receipt numbers start again at New Year: receipt 1 of 23:50 and receipt 1
// of 00:10, each of 160.00 by cheque with lines of its own. The review over
// 31.12 and 1.1 lists both; its combined receipt of the two and its takings
// recapitulation read each in its own year, whatever year the row under the
// cursor or the session is of.
TEST_F(NewYearTest, TheReviewsReportsOverTheYearsEndReadEachReceiptInItsYear) {
  test::FakedClockCluster cluster("2026-12-31 23:50:00");
  ASSERT_TRUE(cluster.Started());
  ASSERT_TRUE(Configure(cluster) && Hall(cluster));
  test::InstantClock clock;
  test::TillDevice device(clock);
  // A receipt of type "P" with its lines {article, quantity, price}, printed.
  const auto sold = [&device](std::initializer_list<std::tuple<const char*, int, int>> lines) {
    const std::string dokId = Store("P");
    // Its own lines in place of the one every stored receipt has.
    EXPECT_TRUE(sqlgate::PGEXEC(nullptr, std::string("delete from kasa_stav where kid='") + kFirm + "' and dokid='" +
                                             dokId + "';"));
    for (const auto& [sifra, kol, cena] : lines)
      EXPECT_TRUE(sqlgate::PGEXEC(nullptr, std::string("insert into kasa_stav (kid,dokid,sifra,kol,cena,iznos,stopa) "
                                                       "values ('") + kFirm + "','" + dokId + "','" + sifra + "'," +
                                               std::to_string(kol) + "," + std::to_string(cena) + "," +
                                               std::to_string(kol * cena) + ",20);"));
    EXPECT_EQ(IssueConfirmed(device, nullptr, dokId, ChequePayment()), FiscalResult::Issued);
    return dokId;
  };
  std::string last, first;
  Run(cluster, "2026-12-31 23:50:00", [&] {
    // The review prints the marked receipts together from a receipt of type "P".
    EXPECT_TRUE(sqlgate::PGEXEC(nullptr, "insert into tipovi (sifra, naziv) values ('P', 'Profaktura') "
                                         "on conflict do nothing;"));
    last = sold({{"Y01A", 1, 100}, {"Y01B", 1, 60}});
  });
  Run(cluster, "2027-01-01 00:10:00", [&] { first = sold({{"Y01B", 2, 80}}); });
  ASSERT_EQ(last, first) << "the new year's numbers start again";
  Run(cluster, "2027-01-01 00:15:00", [&] {
    RecordingReportRunner reports;
    TRacuni review;
    ASSERT_NO_FATAL_FAILURE(Review(review, *didizev::Date::FromYmd(2026, 12, 31), *didizev::Date::FromYmd(2027, 1, 1)));
    EXPECT_EQ(review.DsDok->RowCount(), 2);
    review.KeyBrw(1);  // Ctrl+A: both marked, the cursor on the newest
    review.Print();
    review.Rekap();
    review.Destroy();
    ASSERT_EQ(reports.calls.size(), 2u);
    const auto missing = [](const std::string& text, std::initializer_list<std::string> parts) {
      std::vector<std::string> lacking;
      for (const std::string& part : parts)
        if (text.find(part) == std::string::npos) lacking.push_back(part);
      return lacking;
    };
    const std::string combined = test::ReportPdfText("RACUN", "P", reports.calls[0].params, sqlgate::oPg);
    EXPECT_EQ(missing(combined, {"Računi 901-255-000001, 901-255-000001 31.12.2026 - 01.01.2027", "Kafa",
                                 "1.000 100.00 100.00", "1.000 60.00 60.00", "2.000 80.00 160.00", "Broj stavki: 3",
                                 // each receipt's tax rounded on its own: 26.67 twice
                                 "PDV: 53.34", "UKUPNO: 320.00"}),
              std::vector<std::string>{})
        << combined;
    const std::string takings = test::ReportPdfText("PAZAR", "1", reports.calls[1].params, sqlgate::oPg);
    EXPECT_EQ(missing(takings, {"901-255-000001 31.12.2026 23:50", "901-255-000001 01.01.2027 00:10",
                                "Ukupno računa: 2 0.00 320.00 0.00 0.00 0.00 0.00 0.00 0.00 320.00"}),
              std::vector<std::string>{})
        << takings;
  });
}

// The program stores a receipt at 23:50 and the device prints it, but its
// reply is lost; the program is started again at 00:10 of the new year.
TEST_F(NewYearTest, AReceiptPendingAtNewYearIsSeenAndSettledAfterTheRestart) {
  struct Case {
    const char* name;
    bool byHand;  // the administrator settles it, else the device check
  };
  for (const Case c : {Case{"by the device check", false}, Case{"by hand", true}}) {
    SCOPED_TRACE(c.name);
    test::FakedClockCluster cluster("2026-12-31 23:50:00");
    ASSERT_TRUE(cluster.Started());
    ASSERT_TRUE(Configure(cluster));
    test::InstantClock clock;
    test::TillDevice device(clock);
    device.takings = Decimal(1000);
    device.lost = true;
    std::string dokId;
    Run(cluster, "2026-12-31 23:50:00", [&] {
      dokId = Store();
      EXPECT_EQ(IssueConfirmed(device, nullptr, dokId, ChequePayment()), FiscalResult::Pending);
    });
    ASSERT_FALSE(dokId.empty());
    device.silent = false;
    Run(cluster, "2027-01-01 00:10:00", [&] {
      const std::string pending = "posl2026|" + dokId + "|" + kPendingCaption;
      EXPECT_EQ(Listed(kRacuniDok, "2026-12-31 00:00:00", "2027-01-01 23:59:59"), std::vector<std::string>{pending})
          << "the journal across the year's end";
      auto q = didizev::TQuery::New();
      q->Query = kPendingReceiptQuery;
      q->Set("Klijent", Value(kFirm));
      q->Set("DokId", Value(dokId));
      q->Set("Sema", Value("posl2026"));
      EXPECT_EQ(didizev::AllTrim(didizev::Var2Char(sqlgate::PGGET(nullptr, q))), "3") << "the pending query";
      if (c.byHand) {
        EXPECT_EQ(SettleByHand(dokId, HandBill{Decimal(160), {Decimal(0), Decimal(160), Decimal(0), Decimal(0)}}, "posl2026"),
                  HandSettled::Done);
      } else {
        EXPECT_TRUE(SettlePending(device, nullptr));
      }
      EXPECT_EQ(Stored("posl2026", dokId), "true 0 160.00") << "as the device did it";
      EXPECT_EQ(didizev::AllTrim(sqlgate::PGGET(nullptr, "select count(*)::text from kasa_dok;").Text()), "0")
          << "the new year's documents hold nothing of it";
      // The session's own year is back after the receipt of another one.
      EXPECT_EQ(sqlgate::PGGET(nullptr, "select current_schemas(false)::text;").Text(),
                "{public,root,funkcije,posl2027}");
    });
  }
}

// The program runs through midnight: a receipt of 00:05 stays in the year
// that stored it and keeps its time; after a restart the journal of 1.1 and
// storno's today show it beside the new year's, 31.12 keeps its own, and the
// waiter's and the daily cross-section count it once: not in those taken
// before it, in the first taken after it.
TEST_F(NewYearTest, AReceiptMadeAfterMidnightBelongsToTheDayItWasMade) {
  test::FakedClockCluster cluster("2026-12-31 23:58:00");
  ASSERT_TRUE(cluster.Started());
  ASSERT_TRUE(Configure(cluster));
  test::InstantClock clock;
  test::TillDevice device(clock);
  std::string before, after, next;
  Run(cluster, "2026-12-31 23:58:00", [&] {
    before = Store();
    EXPECT_EQ(IssueConfirmed(device, nullptr, before, ChequePayment()), FiscalResult::Issued);
    cluster.Set("2026-12-31 23:59:00");
    const auto waiter = PresekNefiskalni("0001");
    const auto daily = DnevniNefiskalni();
    ASSERT_TRUE(waiter && daily);
    EXPECT_EQ(waiter->izn, Decimal(160));
    EXPECT_EQ(daily->till.izn, Decimal(160));
    cluster.Set("2027-01-01 00:05:00");
    after = Store();
    EXPECT_EQ(IssueConfirmed(device, nullptr, after, ChequePayment()), FiscalResult::Issued);
  });
  Run(cluster, "2027-01-01 00:10:00", [&] {
    next = Store();
    EXPECT_EQ(IssueConfirmed(device, nullptr, next, ChequePayment()), FiscalResult::Issued);
    const std::string fiscal = StateCaption(ReceiptState::Fiscal);
    const std::vector<std::string> newYearsDay{"posl2027|" + next + "|" + fiscal, "posl2026|" + after + "|" + fiscal};
    EXPECT_EQ(Listed(kRacuniDok, "2027-01-01 00:00:00", "2027-01-01 23:59:59"), newYearsDay) << "the journal of 1.1";
    EXPECT_EQ(Listed(kStornoDok, "2027-01-01 00:00:00", "2027-01-01 23:59:59"), newYearsDay) << "storno's today";
    EXPECT_EQ(Listed(kRacuniDok, "2026-12-31 00:00:00", "2026-12-31 23:59:59"),
              std::vector<std::string>{"posl2026|" + before + "|" + fiscal})
        << "the journal of 31.12";
    cluster.Set("2027-01-01 00:15:00");
    const auto waiter = PresekNefiskalni("0001");
    const auto daily = DnevniNefiskalni();
    ASSERT_TRUE(waiter && daily);
    EXPECT_EQ(waiter->izn, Decimal(320)) << "the waiter's cross-section: 00:05 and 00:10";
    EXPECT_EQ(daily->till.izn, Decimal(320)) << "the daily cross-section: 00:05 and 00:10";
  });
}

// A table's order of 23:50 with two lines; the program is started again at
// 00:05 of the new year. The order is on its table with both lines, a new
// order of one line joins it, and the table is paid: one receipt of three
// lines in the year the table was opened in, fiscal on the device's word,
// the table free, the receipt listed and printed once.
TEST_F(NewYearTest, AnOrderLeftOpenAtNewYearIsPaidOnItsTableInTheYearItWasOpened) {
  test::FakedClockCluster cluster("2026-12-31 23:50:00");
  const std::string first = TableTakenBeforeMidnight(cluster);
  ASSERT_FALSE(first.empty());
  test::InstantClock clock;
  test::TillDevice device(clock);
  Run(cluster, "2027-01-01 00:05:00", [&] {
    const auto ds = OpenOrders();
    ASSERT_EQ(ds->RowCount(), 1) << "last year's order on its table";
    EXPECT_EQ(didizev::AllTrim(ds->Get(Value("dokid")).Text()), first);
    EXPECT_EQ(Lines(didizev::AllTrim(ds->Get(Value("sema")).Text()), first), "Kafa,Sok");

    const std::string added = Order({{"Y01A", 100}});
    EXPECT_NE(added, first) << "the new year's order has an id of its own";
    ds->ReFresh();
    const ListedOrders listed = PayableOrders(*ds);
    EXPECT_EQ(listed.ids, (std::vector<std::string>{added, first}));
    EXPECT_EQ(listed.sema, "posl2026");
    EXPECT_EQ(listed.total, Decimal(260));

    didizev::TType pay = CashPayment(260);
    // Paid as fiscal, as the hall pays: the receipt and its road in the
    // year the table was opened in. On the road the device check first
    // settles a receipt of this year left pending, in its own year.
    const std::string pending = Store();
    // An order of another table the new year's receipt of that id closed.
    ASSERT_TRUE(sqlgate::PGEXEC(nullptr, std::string("insert into kasa_dok (kid,objekat,vd,broj,tip,kasir,reon,sto,"
                                                     "iznos,stt,lnk_dokid) values ('") +
                                             kFirm + "','" + kTill + "','258','000900','S','0001',91,2,70,true,'" +
                                             pending + "');"));
    std::string dokId;
    {
      const ReceiptYear year(listed.sema);
      dokId = StoreReceipt(PaymentRequest(91, 1, "0001", listed.ids, pay, true));
      ASSERT_FALSE(dokId.empty());
      EXPECT_EQ(IssueConfirmed(device, nullptr, dokId, pay.GetData()), FiscalResult::Issued);
      EXPECT_EQ(sqlgate::PGGET(nullptr, "select current_schemas(false)::text;").Text(),
                "{public,root,funkcije,posl2026}")
          << "the receipt's year stays on the path after another year's receipt was settled";
      // The final bill names the orders of both years, not the order the
      // new year's receipt of the same id closed, nor one of the same id as
      // the first closed by a receipt of this id the year before.
      ASSERT_EQ(pending, dokId);
      ASSERT_TRUE(sqlgate::PGEXEC(nullptr, std::string("insert into root.godina values ('2025'); "
                                                       "insert into posl2025.kasa_dok (kid,objekat,vd,broj,tip,kasir,"
                                                       "reon,sto,iznos,stt,lnk_dokid) values ('") +
                                               kFirm + "','" + kTill + "','258','" + first.substr(6) +
                                               "','S','0001',91,1,40,true,'" + dokId + "');"));
      const std::optional<Obracun> bill = ReadObracun(dokId, listed.ids);
      ASSERT_TRUE(bill);
      std::vector<std::string> orders;
      for (const ObracunOrder& order : bill->orders) orders.push_back(order.broj + " " + didizev::NTRIM(order.iznos));
      EXPECT_EQ(orders, (std::vector<std::string>{first.substr(6) + " 160.00", added.substr(6) + " 100.00"}));
    }
    EXPECT_EQ(sqlgate::PGGET(nullptr, "select current_schemas(false)::text;").Text(),
              "{public,root,funkcije,posl2027}");
    EXPECT_EQ(Stored("posl2026", dokId), "true 0 0.00") << "fiscal, as the device printed it";
    EXPECT_EQ(Stored("posl2027", pending), "false 0 160.00") << "the receipt the device never saw";
    EXPECT_EQ(Lines("posl2026", dokId), "Kafa,Sok,Kafa") << "one receipt of three lines, in last year's schema";
    EXPECT_EQ(OpenOrders()->RowCount(), 0);
    EXPECT_EQ(didizev::AllTrim(
                  sqlgate::PGGET(nullptr, "select porudzbina||'/'||iznos||'/'||konobar from stolovi "
                                          "where reon=91 and sifra=1;")
                      .Text()),
              "0/0.00/")
        << "the table is free";
    EXPECT_EQ(Listed(kRacuniDok, "2026-12-31 00:00:00", "2027-01-01 23:59:59"),
              (std::vector<std::string>{"posl2027|" + pending + "|" + StateCaption(ReceiptState::NotFiscal),
                                        "posl2026|" + dokId + "|" + StateCaption(ReceiptState::Fiscal)}))
        << "the journal across the year's end";
    EXPECT_EQ(device.takings, Decimal(260)) << "the device printed it once";
  });
}

// An order of 23:50 and one of 00:05 at one table, the program started
// again in between: both move to another table, another waiter takes the
// zone over and the older order is deleted, each order changed in its own
// year, the tables' counters carried once.
TEST_F(NewYearTest, OrdersOfBothYearsMoveAreTakenOverAndDeletedEachInItsYear) {
  OrdersOfBothYears([](const std::string& first, const std::string& added) {
    const std::optional<Moved> moved = MoveOrders(91, 1, 91, 2, IdArray({added, first}), "0001");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->count, 2);
    EXPECT_EQ(moved->amount, Decimal(260));
    EXPECT_EQ(OrdersState(), "posl2026:2:0001 posl2027:2:0001");
    EXPECT_EQ(TableCounters(), "1:0/0.00/ 2:2/260.00/0001");

    ASSERT_TRUE(TakeOver(91, "0001", "0002"));
    EXPECT_EQ(OrdersState(), "posl2026:2:0002 posl2027:2:0002");
    EXPECT_EQ(TableCounters(), "1:0/0.00/ 2:2/260.00/0002");

    EXPECT_EQ(DeleteOrder(first), StornoResult::Deleted);
    EXPECT_EQ(OrdersState(), "posl2027:2:0002");
    EXPECT_EQ(TableCounters(), "1:0/0.00/ 2:1/100.00/0002");
    EXPECT_EQ(Lines("posl2026", first), "") << "its lines go with it";
  });
}

// An order of 23:50 and one of 00:05 at one table: a move or a take-over of
// both is one transaction. When the server refuses the new year's part, last
// year's order stays where and whose it was, and so do the tables' counters.
TEST_F(NewYearTest, AMoveOrATakeOverOfOrdersOfBothYearsIsOneTransaction) {
  OrdersOfBothYears([](const std::string& first, const std::string& added) {
    ASSERT_TRUE(sqlgate::PGEXEC(
        nullptr, "create function posl2027.odbij() returns trigger language plpgsql as "
                 "$$ begin raise exception 'odbijeno'; end $$; "
                 "create trigger odbij before update on posl2027.kasa_dok for each row execute function posl2027.odbij();"));
    const std::string orders = OrdersState(), counters = TableCounters();
    ASSERT_EQ(orders, "posl2026:1:0001 posl2027:1:0001");
    ASSERT_EQ(counters, "1:2/260.00/0001 2:0/0.00/");
    struct Case {
      const char* name;
      std::function<bool()> change;
    };
    for (const Case& c : {Case{"a move", [&] { return MoveOrders(91, 1, 91, 2, IdArray({added, first}), "0001")
                                                           .has_value(); }},
                          Case{"a take-over", [] { return TakeOver(91, "0001", "0002"); }}}) {
      SCOPED_TRACE(c.name);
      EXPECT_FALSE(c.change());
      EXPECT_EQ(OrdersState(), orders);
      EXPECT_EQ(TableCounters(), counters);
    }
  });
}

// A stranger's slip of 250.00 found open at 00:05 by a program started on
// 31.12: the check before the sale of 00:05 closes it on "Da", and its record
// is stored as the session's sales are: in the year the session started in,
// with its next number, dated 1.1, fiscal on the device's day. The review
// and the takings of 1.1 show it, those of 31.12 do not; the next "FD" mark
// and the daily report count it once.
TEST_F(NewYearTest, AStrangersSlipClosedAfterMidnightIsStoredAsTheSessionsSalesAre) {
  test::FakedClockCluster cluster("2026-12-31 23:55:00");
  ASSERT_TRUE(cluster.Started());
  ASSERT_TRUE(Configure(cluster));
  test::InstantClock clock;
  test::TillDevice device(clock);
  device.report = 41;
  Run(cluster, "2026-12-31 23:55:00", [&] {
    const std::string before = Sell(device);
    cluster.Set("2027-01-01 00:05:00");
    device.slip = FpOpenReceipt{true, Decimal(250), Decimal(0)};
    answers.answers = {2};
    const std::string sold = Sell(device);
    EXPECT_FALSE(device.slip.open);
    const std::string record = std::string(kTill) + "255000003";
    EXPECT_EQ(Records(), "posl2026 " + record + " 01.01.2027 true 0 250.00 250.00") << "after the sale's number";
    const std::string fiscal = StateCaption(ReceiptState::Fiscal);
    EXPECT_EQ(Listed(kRacuniDok, "2027-01-01 00:00:00", "2027-01-01 23:59:59"),
              (std::vector<std::string>{"posl2026|" + record + "|" + fiscal, "posl2026|" + sold + "|" + fiscal}))
        << "the review of 1.1";
    EXPECT_EQ(Listed(kRacuniDok, "2026-12-31 00:00:00", "2026-12-31 23:59:59"),
              std::vector<std::string>{"posl2026|" + before + "|" + fiscal})
        << "the review of 31.12";
    EXPECT_EQ(TakingsOfDay("2027-01-01"), "2 410.00 250.00");
    EXPECT_EQ(TakingsOfDay("2026-12-31"), "1 160.00 0.00");

    ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
    const auto daily = DnevniNefiskalni();
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->till.izn, Decimal(570)) << "the daily report: 23:55, 00:05 and the stranger's slip";
    cluster.Set("2027-01-01 00:07:00");
    const std::string after = Sell(device);
    ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
    EXPECT_EQ(Marks(kMarkFpDnevni), "posl2026 (posl2026:" + before + ",posl2026:" + sold + ",posl2026:" + record +
                                        ") / posl2026 (posl2026:" + after + ")");
    EXPECT_EQ(Text("select iznos::text||' '||got from fp_report where tip='FD' order by oid limit 1;"),
              "570.00 250.00");
    const auto next = DnevniNefiskalni();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->till.izn, Decimal(160)) << "the next daily report: 00:07 alone";
  });
}

// The check's close of a stranger's slip at 00:05 carried out, its answer
// lost: the record waits in the year the session started in. Started again
// in the new year, the program shows it waiting on 1.1, and it is settled
// there: by the device check (by the day's growth), by the device the
// review's "Razreši račun" reads first, or by the administrator while the
// device is silent. The new year's mark counts it, and the new
// year's tables hold nothing of it.
TEST_F(NewYearTest, AStrangersRecordLeftPendingAfterMidnightIsSettledInItsYear) {
  enum class By { Check, DeviceBeforeHand, Hand };
  for (const By by : {By::Check, By::DeviceBeforeHand, By::Hand}) {
    SCOPED_TRACE(by == By::Check ? "by the device check" : by == By::Hand ? "by hand" : "by the device, before a hand");
    test::FakedClockCluster cluster("2026-12-31 23:55:00");
    ASSERT_TRUE(cluster.Started());
    ASSERT_TRUE(Configure(cluster));
    test::InstantClock clock;
    test::TillDevice device(clock);
    device.report = 41;
    device.takings = Decimal(1000);
    const std::string record = std::string(kTill) + "255000001";
    Run(cluster, "2026-12-31 23:55:00", [&] {
      cluster.Set("2027-01-01 00:05:00");
      device.slip = FpOpenReceipt{true, Decimal(250), Decimal(0)};
      device.lost = true;
      answers.answers = {2};
      EXPECT_FALSE(SettlePending(device, nullptr));
      EXPECT_EQ(Records(), "posl2026 " + record + " 01.01.2027 false 3 250.00 250.00");
    });
    device.lost = false;
    device.silent = by == By::Hand;
    Run(cluster, "2027-01-01 00:10:00", [&] {
      EXPECT_EQ(Listed(kRacuniDok, "2027-01-01 00:00:00", "2027-01-01 23:59:59"),
                std::vector<std::string>{"posl2026|" + record + "|" + kPendingCaption});
      switch (by) {
        case By::Check: EXPECT_TRUE(SettlePending(device, nullptr)); break;
        case By::DeviceBeforeHand: {
          TRacuni review;
          const didizev::Date newYearsDay = *didizev::Date::FromYmd(2027, 1, 1);
          ASSERT_NO_FATAL_FAILURE(Review(review, newYearsDay, newYearsDay));
          ASSERT_EQ(review.DsDok->RowCount(), 1);
          review.WithDevice = [&device](const std::function<void(TFpDriver*)>& read) { read(&device); };
          answers.boxes.clear();
          review.Razresi();  // "Razreši račun"
          review.Destroy();
          ASSERT_FALSE(answers.boxes.empty());
          EXPECT_EQ(answers.boxes.front().text, SettledByDeviceText(record, true));
          break;
        }
        case By::Hand:
          EXPECT_EQ(ReadBeforeHand(device, nullptr, record, "posl2026"), BeforeHand::Unread);
          EXPECT_EQ(SettleByHand(record, HandBill{Decimal(250), {Decimal(250), Decimal(0), Decimal(0), Decimal(0)}}, "posl2026"),
                    HandSettled::Done);
          break;
      }
      EXPECT_EQ(Records(), "posl2026 " + record + " 01.01.2027 true 0 250.00 250.00");
      EXPECT_EQ(Text("select count(*)::text from kasa_dok;"), "0") << "the new year's documents";
      EXPECT_EQ(TakingsOfDay("2027-01-01"), "1 250.00 250.00");
      ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
      ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
      EXPECT_EQ(Marks(kMarkFpDnevni), "posl2027 (posl2026:" + record + ") / posl2027 ()");
    });
  }
}

// Receipt 1 of 23:50 had its line sold and the program died before its
// payment: its slip stays open on the device. After New Year the new year's
// receipt 1 shares its id. The check before it finishes last year's slip as
// that receipt (asked as the check asks), never as a stranger's, and the new
// receipt is printed after it: a pending receipt is matched by year and id.
TEST_F(NewYearTest, LastYearsSlipIsFinishedAsItsReceiptBeforeTheNewReceiptOfItsId) {
  test::FakedClockCluster cluster("2026-12-31 23:50:00");
  ASSERT_TRUE(cluster.Started());
  ASSERT_TRUE(Configure(cluster));
  test::InstantClock clock;
  test::TillDevice device(clock);
  std::string old;
  Run(cluster, "2026-12-31 23:50:00", [&] {
    old = Store();
    EXPECT_TRUE(sqlgate::PGEXEC(nullptr, std::string("update kasa_dok set fp_ceka=2 where kid='") + kFirm +
                                             "' and dokid='" + old + "';"));
  });
  ASSERT_FALSE(old.empty());
  device.slip = FpOpenReceipt{true, Decimal(160), Decimal(0)};
  Run(cluster, "2027-01-01 00:10:00", [&] {
    const std::string dokId = Store();
    ASSERT_EQ(dokId, old);
    answers.answers = {2};
    EXPECT_EQ(IssueConfirmed(device, nullptr, dokId, ChequePayment()), FiscalResult::Issued);
    EXPECT_EQ(Stored("posl2026", old), "true 0 160.00") << "last year's receipt, finished as itself";
    EXPECT_EQ(Stored("posl2027", dokId), "true 0 160.00");
    EXPECT_EQ(Records(), "") << "its slip closed as a stranger's";
    EXPECT_EQ(device.takings, Decimal(320));
  });
}

// A daily report made on the device's own keys within the sale of 00:05,
// after receipts of 23:55, 23:57 and 00:02: stored once, under the device's number,
// with its "FD" mark over every receipt it counted, of either year's
// schema: the sale among them where the device's day shows the report made
// after its print; else the next mark counts the sale. So for a program that
// ran through midnight, and for one started again at 00:01.
TEST_F(NewYearTest, AKeyedReportSeenAfterMidnightIsStoredOnceWithItsMarkOverBothYears) {
  struct Case {
    const char* name;
    bool restarted;   // the program started again at 00:01
    bool afterPrint;  // the report made after the sale's print, else before it
  };
  for (const Case c : {Case{"running through, the report after the print", false, true},
                       Case{"running through, the report before the print", false, false},
                       Case{"started again, the report after the print", true, true},
                       Case{"started again, the report before the print", true, false}}) {
    SCOPED_TRACE(c.name);
    test::FakedClockCluster cluster("2026-12-31 23:55:00");
    ASSERT_TRUE(cluster.Started());
    ASSERT_TRUE(Configure(cluster));
    test::InstantClock clock;
    test::TillDevice device(clock);
    device.report = 41;
    // Two receipts before midnight: the new year's second receipt has the
    // id of last year's second.
    std::string before, second, early, sold;
    const auto afterMidnight = [&] {
      cluster.Set("2027-01-01 00:02:00");
      early = Sell(device);
      cluster.Set("2027-01-01 00:05:00");
      (c.afterPrint ? device.afterPrint : device.beforePrint) = [&device] { device.MakeReport(); };
      sold = Sell(device);
    };
    Run(cluster, "2026-12-31 23:55:00", [&] {
      before = Sell(device);
      cluster.Set("2026-12-31 23:57:00");
      second = Sell(device);
      if (!c.restarted) afterMidnight();
    });
    if (c.restarted) Run(cluster, "2027-01-01 00:01:00", afterMidnight);
    ASSERT_EQ(device.report, 42);
    Run(cluster, "2027-01-01 00:10:00", [&] {
      const std::string year = c.restarted ? "posl2027" : "posl2026";
      EXPECT_EQ(DailyReports(), year + " " + kTill + "250000001 42") << "stored once";
      EXPECT_EQ(DailyReportsListed(), std::vector<std::string>{"42"}) << "\"Dnevni izveštaji\"";
      const std::string counted =
          year + " (posl2026:" + before + ",posl2026:" + second + "," + year + ":" + early + (c.afterPrint ? "," + year + ":" + sold : "") + ")";
      ASSERT_TRUE(FiscalMark(kMarkFpDnevni));
      EXPECT_EQ(Marks(kMarkFpDnevni), counted + " / posl2027 (" + (c.afterPrint ? "" : year + ":" + sold) + ")");
    });
  }
}

// Last year's table paid at 00:05 by a program started in the new year, a
// daily report made on the device's own keys within that sale: the receipt
// is stored in the year its table was opened in, the report is the
// session's own document, the first of the new year's reports, its mark
// over the receipt.
TEST_F(NewYearTest, AReportMadeOnTheKeysWhileLastYearsTableIsPaidIsTheNewYears) {
  test::FakedClockCluster cluster("2026-12-31 23:50:00");
  const std::string first = TableTakenBeforeMidnight(cluster);
  ASSERT_FALSE(first.empty());
  test::InstantClock clock;
  test::TillDevice device(clock);
  device.report = 41;
  device.afterPrint = [&device] { device.MakeReport(); };
  Run(cluster, "2027-01-01 00:05:00", [&] {
    const ListedOrders listed = PayableOrders(*OpenOrders());
    ASSERT_EQ(listed.sema, "posl2026");
    didizev::TType pay = CashPayment(160);
    std::string dokId;
    {
      const ReceiptYear year(listed.sema);
      dokId = StoreReceipt(PaymentRequest(91, 1, "0001", listed.ids, pay, true));
      ASSERT_FALSE(dokId.empty());
      EXPECT_EQ(IssueConfirmed(device, nullptr, dokId, pay.GetData()), FiscalResult::Issued);
    }
    EXPECT_EQ(device.report, 42);
    EXPECT_EQ(DailyReports(), std::string("posl2027 ") + kTill + "250000001 42");
    EXPECT_EQ(Marks(kMarkFpDnevni), "posl2027 (posl2026:" + dokId + ")");
  });
}

// "Prodaja na dan" after the program was started again at 00:10: 31.12 holds
// the sale of 23:55 in last year's schema and one of the new year's schema
// made after the clock was set back to 23:59; 1.1 holds the sale of 00:05 of
// the program that ran through midnight and the table of 23:50 paid at 00:10,
// both in last year's schema, and a sale of the new year's. Each day shows
// what was sold on it, whatever year stored it.
TEST_F(NewYearTest, SalesOfTheDayAfterARestartCountEveryYearsReceiptsOnTheDayTheyWereMade) {
  test::FakedClockCluster cluster("2026-12-31 23:50:00");
  const std::string order = TableTakenBeforeMidnight(cluster);
  ASSERT_FALSE(order.empty());
  Run(cluster, "2026-12-31 23:55:00", [&] {
    EXPECT_FALSE(Store().empty());
    cluster.Set("2027-01-01 00:05:00");
    EXPECT_FALSE(Store().empty());
  });
  Run(cluster, "2027-01-01 00:10:00", [&] {
    const ListedOrders listed = PayableOrders(*OpenOrders());
    ASSERT_EQ(listed.sema, "posl2026");
    {
      const ReceiptYear year(listed.sema);
      didizev::TType pay = CashPayment(160);
      EXPECT_FALSE(StoreReceipt(PaymentRequest(91, 1, "0001", listed.ids, pay, false)).empty());
    }
    EXPECT_FALSE(Store().empty());
    cluster.Set("2026-12-31 23:59:00");  // the clock set back
    EXPECT_FALSE(Store().empty());
    cluster.Set("2027-01-01 00:20:00");
    EXPECT_EQ(Text("select string_agg(sema||' '||to_char(datum,'dd.mm'), ', ' order by redosled) from kasa_dok_godine "
                   "where vd='255';"),
              "posl2026 31.12, posl2026 01.01, posl2026 01.01, posl2027 01.01, posl2027 31.12");
    EXPECT_EQ(SalesOfDay(*didizev::Date::FromYmd(2026, 12, 31)), "Artikala: 1 UKUPNO: 320.00");
    EXPECT_EQ(SalesOfDay(*didizev::Date::FromYmd(2027, 1, 1)), "Artikala: 3 UKUPNO: 480.00");
  });
}

// Receipt ids start again at New Year. Last year's 000001 and 000002 of
// 23:50; after the restart this year's 000001, then a cancellation of it
// (000002) and one of last year's 000002 (000003), which this year has no
// receipt of: storno offers last year's 000001 alone.
TEST_F(NewYearTest, StornoHidesTheReceiptACancellationNamesInItsYearNotLastYearsOfTheSameId) {
  test::FakedClockCluster cluster("2026-12-31 23:50:00");
  ASSERT_TRUE(cluster.Started());
  ASSERT_TRUE(Configure(cluster));
  test::InstantClock clock;
  test::TillDevice device(clock);
  std::string last;
  Run(cluster, "2026-12-31 23:50:00", [&] {
    last = Sell(device);
    Sell(device);
  });
  Run(cluster, "2027-01-01 00:10:00", [&] {
    ASSERT_EQ(Sell(device), last);
    const auto cancel = [](const char* broj, const std::string& dokId) {
      EXPECT_TRUE(sqlgate::PGEXEC(nullptr, std::string("insert into kasa_dok (kid,objekat,vd,broj,tip,kasir,iznos,"
                                                       "lnk_dokid) values ('") +
                                               kFirm + "','" + kTill + "','255','" + broj + "','T','0001',-160,'" +
                                               dokId + "');"));
    };
    cluster.Set("2027-01-01 00:12:00");
    cancel("000002", last);
    cancel("000003", std::string(kTill) + "255000002");
    EXPECT_EQ(Listed(kStornoDok, "2026-12-31 00:00:00", "2027-01-01 23:59:59"),
              std::vector<std::string>{"posl2026|" + last + "|" + StateCaption(ReceiptState::Fiscal)});
  });
}

}  // namespace
}  // namespace brimvel
