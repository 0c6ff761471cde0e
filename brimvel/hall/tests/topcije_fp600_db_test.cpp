// The hall's device reports on the FP600 model: a receipt the device printed
// while its reply was lost, the device silent since, is settled before the
// daily report runs, so the device's report and the mark stored with it count
// the same receipts.
#include "brimvel/admin/tracuni.h"
#include "brimvel/fiscal/reportsettle.h"
#include "brimvel/hall/tests/framed_sale_fixture.h"
#include "brimvel/hall/topcije.h"
#include "brimvel/reports/reportmarks.h"
#include "brimvel/shell/tlogin.h"
#include "brimvel/tests/fixtures/show_watcher.h"

#include <algorithm>
#include <functional>

namespace brimvel::testing {
namespace {

const char* const kPendingId = "0R6255000001";
// The year a test moves the program to, as if started again after New Year.
const char* const kNewYear = "2094";

class OptionsFp600Test : public FramedReportTest {
 protected:
  void SetUp() override {
    TestApp();
    FramedReportTest::SetUp();
    // The sale programs its article into the device's mirror, which the
    // exchange sale tests empty: they wait for this one.
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "select pg_advisory_lock(1919);"));
    hadOwner = Get("select count(*) from fp_uredjaj;").Number() > D("0");
    mirrorOwner = Get("select uredjaj from fp_uredjaj;").Text();
    CleanSale();
    ASSERT_TRUE(sqlgate::PGEXEC(
        pg, "insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('Y7','T17',20,'2');"
            "insert into artikli (sifra,orgsifra,naziv,tarifa,jm,cena) values ('T7RA','000701','T7 Caj','Y7','KOM',100);"
            "insert into kasa_dok (kid,objekat,vd,broj,tip,kasir,iznos,pl_got,stt_fp,fp_ceka) values "
            "('T1R','0R6','255','000001','S','000000',200,200,false,1);"
            "insert into kasa_stav (kid,dokid,dokstav,sifra,tarifa,stopa,kol,cena,iznos) values "
            "('T1R','0R6255000001',1,'T7RA','Y7',20,2,100,200);"));
  }
  void TearDown() override {
    UseThisYear();
    DropYear(kNewYear);
    CleanSale();
    sqlgate::PGEXEC(pg, "delete from fp_uredjaj;");
    if (hadOwner) sqlgate::PGEXECBOUND(pg, "insert into fp_uredjaj (uredjaj) values ($1);", {mirrorOwner});
    sqlgate::PGEXEC(pg, "select pg_advisory_unlock(1919);");
    FramedReportTest::TearDown();
  }
  void CleanSale() {
    sqlgate::PGEXEC(pg, "delete from fp_report where objekat='0R6'; delete from kasa_stav where kid='T1R'; "
                        "delete from kasa_dok where kid='T1R'; delete from fp_artikli where sifra='T7RA'; "
                        "delete from artikli where sifra='T7RA'; delete from tarife where sifra='Y7';");
  }
  std::string Stored() {
    return Get(std::string("select stt_fp||'/'||fp_ceka from kasa_dok_godine where kid='T1R' and dokid='") + kPendingId +
               "';")
        .Text();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : answers.boxes) texts.push_back(box.text);
    return texts;
  }
  static Value Cash() {
    TType pay;
    pay.Set("Izn", D("200"));
    pay.Set("Got", D("200"));
    for (const char* name : {"Cek", "Kre", "Ost", "Rac"}) pay.Set(name, D("0"));
    return pay.GetData();
  }

  void DailyReportNamesTheReceiptInDoubt(const std::function<void()>& inDoubt);

  // The device the mirror belonged to before the test, put back after it.
  bool hadOwner = false;
  std::string mirrorOwner;
};

TEST_F(OptionsFp600Test, TheDailyReportSettlesPendingReceiptsFirstAndItsMarkAgreesWithTheDevice) {
  TFp600 fp(clock);
  ASSERT_TRUE(Start(fp));
  // The close is carried out, its reply lost, and the device silent after.
  device.intercept = [this](const Request& r) -> std::optional<Reply> {
    if (r.cmd != 56) return std::nullopt;
    device.Respond(r);
    device.lost = true;
    return Reply{};
  };
  clock.SetStep(30s);
  EXPECT_FALSE(IssueFiscal(fp, nullptr, kPendingId, Cash()));
  ASSERT_EQ(device.closed.size(), 1u);
  EXPECT_NE(Stored(), "true/0") << "the receipt waits for the device's word";

  // The device answers again; the daily report is asked for from the hall.
  device.intercept = nullptr;
  device.lost = false;
  clock.SetStep(0s);
  TOpcije dlg;
  ASSERT_TRUE(dlg.Create());
  dlg.Fp = &fp;
  answers.boxes.clear();
  answers.answers = {2};  // "Fiskalni"
  dlg.BtnRepDnevni->Activate();
  dlg.Destroy();
  fp.Close();

  EXPECT_EQ(Stored(), "true/0");
  EXPECT_EQ(Get("select iznos::text from kasa_report where kid='T1R';").Text(), "200.00") << "the device's report";
  EXPECT_EQ(Get("select coalesce(iznos::text,'-')||'/'||ceka from fp_report where objekat='0R6' and tip='FD';").Text(),
            "200.00/")
      << "its mark";
  EXPECT_EQ(Texts(), std::vector<std::string>{"Uraditi dnevni izveštaj"}) << "nothing left in doubt";
}

// A receipt the device still leaves in doubt (put so by `inDoubt` once the
// device is open) is named before the report, and the mark names it too.
void OptionsFp600Test::DailyReportNamesTheReceiptInDoubt(const std::function<void()>& inDoubt) {
  TFp600 fp(clock);
  ASSERT_TRUE(Start(fp));
  ASSERT_NO_FATAL_FAILURE(inDoubt());
  // Every receipt-state query goes unanswered; the report itself is printed.
  device.intercept = [](const Request& r) -> std::optional<Reply> {
    if (r.cmd == 76) return Reply{};
    return std::nullopt;
  };
  clock.SetStep(30s);
  TOpcije dlg;
  ASSERT_TRUE(dlg.Create());
  dlg.Fp = &fp;
  answers.answers = {2};  // "Fiskalni"
  dlg.BtnRepDnevni->Activate();
  dlg.Destroy();
  fp.Close();

  EXPECT_EQ(Stored(), "false/2");
  const std::vector<std::string> texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), StillPendingText({kPendingId})), texts.end());
  EXPECT_EQ(Get("select coalesce(iznos::text,'-')||'/'||ceka from fp_report where objekat='0R6' and tip='FD';").Text(),
            std::string("-/") + kPendingId);
}

TEST_F(OptionsFp600Test, AReceiptStillInDoubtIsNamedAndLeftToALaterMark) {
  DailyReportNamesTheReceiptInDoubt(
      [this] { ASSERT_TRUE(sqlgate::PGEXEC(pg, "update kasa_dok set fp_ceka=2 where kid='T1R';")); });
}

// The same for a receipt left in last year's schema, the program started
// again after New Year.
TEST_F(OptionsFp600Test, LastYearsReceiptInDoubtIsNamedAfterNewYear) {
  DailyReportNamesTheReceiptInDoubt([this] {
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "update kasa_dok set fp_ceka=2 where kid='T1R';"));
    ASSERT_NO_FATAL_FAILURE(UseYear(kNewYear));
    SysApp().Set("Godina", kNewYear);
  });
}

// The administrator settles a receipt by hand from the hall ("Opcije",
// "Pregled računa", "Razreši račun") while the hall holds the device's port:
// the review reads the device through the hall's driver, never a driver of
// its own on the held port. The receipt's close was answered cleanly and not
// carried out, its slip left open and paid: the settle finishes the slip as
// that receipt (asked as the check asks), which ends fiscal as printed, and
// the next check finds nothing to close as a stranger's.
TEST_F(OptionsFp600Test, TheHallsSettleByHandReadsTheDeviceThroughTheHallsDriver) {
  TFp600 fp(clock);
  ASSERT_TRUE(Start(fp));
  // The settings name the device the hall holds open.
  SysPos().Set("Pos_Driver", " Fp600 ");
  SysPos().Set("Pos_Port", static_cast<long>(kSalePort));
  device.intercept = [this, seen = 0](const Request& r) mutable -> std::optional<Reply> {
    if (r.cmd != 56 || ++seen != 1) return std::nullopt;
    return device.AnsweredNotDone(r);
  };
  EXPECT_FALSE(IssueFiscal(fp, nullptr, kPendingId, Cash()));
  EXPECT_EQ(Stored(), "false/3");
  ASSERT_TRUE(device.open);
  device.intercept = nullptr;

  ASSERT_TRUE(sqlgate::PGEXEC(pg, "begin;"));
  ASSERT_TRUE(sqlgate::PGEXEC(pg, "insert into korisnik (sifra, ime, prezime, username, uid) values "
                                  "('000000', 'Glavni', 'Admin', 'admin', 940000) "
                                  "on conflict (sifra) do update set uid=940000, status=true;"));
  SysUsr().Set("Sifra", "0401");
  test::ShowWatcher login("TLogIn", [](gui::Window& w) {
    test::Later([&l = static_cast<TLogIn&>(w)] {
      l.EdtPass->SetData("940000");
      l.Prijava();
    });
  });
  int settled = 0;
  test::ShowWatcher review("TRacuni", [&settled](gui::Window& w) {
    test::Later([&dlg = static_cast<TRacuni&>(w), &settled] {
      if (!dlg.DsDok->Empty()) {
        ++settled;
        dlg.Razresi();
      }
      dlg.SetModalResult(2L);
    });
  });
  TOpcije dlg;
  ASSERT_TRUE(dlg.Create());
  dlg.Fp = &fp;
  answers.boxes.clear();
  // "Da" to finishing the slip as the receipt; "Nije fiskalni" to a
  // question that comes without the device read.
  answers.answers = {2, 2, 2};
  dlg.BtnPrRn->Activate();
  dlg.Destroy();
  EXPECT_EQ(settled, 1);
  const std::string boxes = [this] {
    std::string all;
    for (const std::string& t : Texts()) all += t + "\n";
    return all;
  }();
  EXPECT_EQ(boxes.find("COM port"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("ostao otvoren isečak računa " + std::string(kPendingId)), std::string::npos) << boxes;
  EXPECT_EQ(Stored(), "true/0") << boxes;
  EXPECT_FALSE(device.open);
  EXPECT_EQ(device.closed, std::vector<std::string>{"20000 1 20000/0/0"});

  // The next check closes nothing as a stranger's.
  answers.boxes.clear();
  answers.answers = {2, 2};
  EXPECT_TRUE(SettlePending(fp, nullptr)) << boxes;
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(device.closed.size(), 1u);
  EXPECT_EQ(Get("select count(*) from kasa_dok where kid='T1R';").Number(), D("1"));
  fp.Close();
  sqlgate::PGEXEC(pg, "rollback;");
}

}  // namespace
}  // namespace brimvel::testing
