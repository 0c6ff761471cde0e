// The fixtures of the framed drivers' database tests: a sales document of
// three lines on till T1F with its articles (one already on the device), the
// driver of the test's choice on the stateful device model, the payment
// correction answered by the test; and, for the reports, till T1R's rows
// cleaned around each test under an advisory lock.
#pragma once

#include "brimvel/fiscal/drivers/fp600.h"
#include "brimvel/fiscal/drivers/tests/fp600_device.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/fiscal/tests/exchange_sale_fixture.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/hall/hallreceipt.h"
#include "sqlgate/statements.h"
#include "sqlgate/tests/pg_fixture.h"

namespace brimvel::testing {

using namespace std::chrono_literals;
using didizev::TType;
using didizev::Value;
using serial::testing::FakeDevice;
using serial::testing::Reply;

inline constexpr int kSalePort = 11;
inline const std::string kDokId = "0F6255000123";

struct Fault {
  const char* name;
  std::function<void(Fp600Device&)> arrange;
  bool issued;
  std::vector<std::string> texts;
  const char* stored = "false/0";  // the receipt when the device printed nothing
};

// ---- faults the drivers' tables share ----

// The sale line with this data is answered with a NAK.
inline std::function<void(Fp600Device&)> NakOnLine(std::string data) {
  return [data](Fp600Device& d) {
    d.intercept = [data](const Request& r) -> std::optional<Reply> {
      if (r.cmd == 52 && r.data == data) return Reply{{Bytes({0x15})}};
      return std::nullopt;
    };
  };
}

// The first payment gets a damaged reply (and is not taken): a spoiled block
// check, or bytes that are no frame at all.
inline std::function<void(Fp600Device&)> DamagedPayment(bool garbage) {
  return [garbage](Fp600Device& d) {
    d.intercept = [&d, garbage, first = true](const Request& r) mutable -> std::optional<Reply> {
      if (r.cmd != 53 || !first) return std::nullopt;
      first = false;
      return Reply{{garbage ? std::string("garbage\x03") : WithBadCheck(ReplyFrame(r.seq, r.cmd, "P", d.Status()))}};
    };
  };
}

// The device refuses the day's takings read before the receipt (some
// devices tell their daily totals only in the daily report).
inline void TakingsRefused(Fp600Device& d) {
  d.intercept = [&d](const Request& r) -> std::optional<Reply> {
    if (r.cmd != (d.dp25 ? 65 : 110)) return std::nullopt;
    return Reply{{ReplyFrame(r.seq, r.cmd, "F", d.Status(1, 1))}};
  };
}

// The device answers the first sale line and then nothing more.
inline void LostAfterFirstLine(Fp600Device& d) {
  d.intercept = [&d](const Request& r) -> std::optional<Reply> {
    if (r.cmd == 52) d.lost = true;
    return std::nullopt;
  };
}

template <typename Driver>
class FramedSaleTest : public ExchangeSaleTest {
 protected:
  void SetUp() override {
    ExchangeSaleTest::SetUp();
    SysPos().Set("Kli_Sifra", "T1F");
    SysPos().Set("Pos_Sifra", "0F6");
    SysPos().Set("Obj_Sifra", "005");
    SysPos().Set("Master_Persist", false);
    SysUsr().Set("Sifra", "000000");
    SysUsr().Set("Ime", " Ana ");
    SysUsr().Set("Prezime", "Perić ");
    // "T19 Sok" is programmed as PLU 11 at an old price; "T19 Čaj" is new.
    Given("insert into artikli (sifra,orgsifra,naziv,tarifa,jm,cena) values "
          "('T1FA','000401','T19 Čaj','Y9','KOM',120),('T1FB','000402','T19 Sok','Y9','KOM',95);"
          "insert into fp_artikli (naziv,sifra,jm,tarifa,plu,cena,stt) values ('T19 Sok','T1FB','KOM','2',11,90,true);"
          "insert into kasa_dok (kid,objekat,vd,broj,tip,kasir,iznos,pl_got,stt_fp,fp_ceka) values "
          "('T1F','0F6','255','000123','S','000000',275,275,false,1);");
    Line(1, "T1FA", "2.5", "120");
    Line(2, "T1FA", "-1", "120");
    Line(3, "T1FB", "1", "95");
    device.plu[11] = {196, 9000, "T19 Sok" + std::string(23, ' ')};
    ASSERT_TRUE(StartOnFake(fp, fake, device, kSalePort));
    fp.RunCorrection = [this](TNaplata& dlg) {
      ++corrections;
      if (!confirmCorrection) return 2L;
      dlg.OutParam.SetData(dlg.InpParam.GetData());
      dlg.OutParam.Set(payKind, dlg.InpParam.Get("Izn"));
      return 1L;
    };
  }
  void TearDown() override {
    fp.Close();
    ExchangeSaleTest::TearDown();
  }
  void Line(int n, const char* sifra, const char* kol, const char* cena) {
    Given("insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena) values ('T1F','" + kDokId + "'," +
          std::to_string(n) + ",'" + sifra + "'," + kol + "," + cena + ");");
  }
  static Value Payment(const char* got) {
    TType pay;
    pay.Set("Izn", D("275"));
    pay.Set("Got", D(got));
    pay.Set("Cek", D("0"));
    pay.Set("Kre", D("0"));
    pay.Set("Ost", D("0"));
    pay.Set("Rac", D("0"));
    return pay.GetData();
  }
  Value Get(const std::string& sql) { return sqlgate::PGGET(pg, sql); }
  std::string Mirror() {
    return Get("select string_agg(naziv||'/'||coalesce(plu::text,'-')||'/'||coalesce(cena::text,'-'),',' order by "
               "naziv) from fp_artikli;")
        .Text();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& b : answers.boxes) t.push_back(b.text);
    return t;
  }
  std::vector<std::string> Sent(const std::string& cmd) const { return device.Sent(cmd); }
  // The receipt as the database holds it: fiscal flag and pending step.
  std::string Stored() {
    return Get("select stt_fp||'/'||fp_ceka from kasa_dok where kid='T1F' and dokid='" + kDokId + "';").Text();
  }
  // Each fault in the middle of a sale: whether the receipt was issued, the
  // boxes shown, and that the database holds what the device printed; a
  // receipt the fault left open is finished by the next device check.
  void CheckFaults(const std::vector<Fault>& faults) {
    for (const Fault& f : faults) {
      SCOPED_TRACE(f.name);
      if (!RowChosen({f.name})) continue;
      answers.boxes.clear();
      const bool dp25 = device.dp25;
      device = Fp600Device{};
      device.dp25 = dp25;
      device.plu[11] = {196, 9500, "T19 Sok"};
      device.plu[12] = {196, 12000, "T19 Caj"};
      Given("update fp_artikli set cena=95; insert into fp_artikli (naziv,sifra,jm,tarifa,plu,cena,stt) "
            "select 'T19 Čaj','T1FA','KOM','2',12,120,true where not exists (select 1 from fp_artikli where plu=12);"
            "update kasa_dok set stt_fp=false, fp_ceka=1 where kid='T1F';");
      f.arrange(device);
      clock.SetStep(30s);
      EXPECT_EQ(IssueFiscal(fp, nullptr, kDokId, Payment("300")), f.issued);
      EXPECT_EQ(Texts(), f.texts);
      EXPECT_EQ(Stored(), std::string(device.receipts == 1 ? "true/0" : f.stored));
      if (f.issued) continue;

      // The next check finishes what the device was left holding.
      device.intercept = nullptr;
      device.lost = false;
      device.paperOut = false;
      device.controlTapeOut = false;
      device.paperAfterLines = 0;
      answers.boxes.clear();
      answers.answers = {2};  // "Da"
      clock.SetStep(0s);
      EXPECT_TRUE(SettlePending(fp, nullptr));
      EXPECT_FALSE(device.open);
      EXPECT_EQ(Stored(), device.receipts == 1 ? "true/0" : "false/0");
      EXPECT_EQ(device.closed, std::vector<std::string>(device.receipts, "27500 3 27500/0/0"));
    }
  }

  // The close is carried out and its reply lost: the day's takings read
  // before the receipt and at the next check (written by `takings` where it
  // gives a reply) show it printed, and it ends fiscal without the
  // administrator and without a word to the cashier.
  void CheckLostCloseSettled(std::function<std::optional<Reply>(const Request&)> takings = nullptr) {
    device.intercept = [this, takings, lost = false](const Request& r) mutable -> std::optional<Reply> {
      if (takings)
        if (auto reply = takings(r)) return reply;
      if (r.cmd != 56 || lost) return std::nullopt;
      lost = true;
      device.Respond(r);
      return Reply{};
    };
    clock.SetStep(30s);
    IssueFiscal(fp, nullptr, kDokId, Payment("300"));
    ASSERT_EQ(device.receipts, 1);
    EXPECT_EQ(Stored(), "false/3");
    device.intercept = takings;
    clock.SetStep(0s);
    answers.boxes.clear();
    EXPECT_TRUE(SettlePending(fp, nullptr));
    EXPECT_EQ(Stored(), "true/0");
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    EXPECT_EQ(device.receipts, 1);
  }
  // The same on a device that writes its amounts and counts with their sign
  // ("+000027500").
  void CheckLostCloseSettledBySignedTakings() {
    device.signedNumbers = true;
    CheckLostCloseSettled();
  }

  Fp600Device device;
  FakeDevice fake;
  JumpClock clock;
  Driver fp{clock};
  int corrections = 0;
  const char* payKind = "Got";  // what the corrected payment pays with
  bool confirmCorrection = true;
};

// ---- reports: DBIZVESTAJ writes in transactions of its own, so these run
// outside one, on till T1R's rows, one process at a time ----

class FramedReportTest : public sqlgate::testing::PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    ResetSysRecords();
    ASSERT_NO_FATAL_FAILURE(UseThisYear());
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "select pg_advisory_lock(606060);"));
    // The fault tables' cases each hold kasa_dok in a transaction of their
    // own under lock 1919, one after another: a report locks the whole table,
    // so without the same lock every report of a test waited for another case
    // and a test of many reports outlasted its time limit beside them.
    ASSERT_TRUE(sqlgate::PGEXEC(pg, "select pg_advisory_lock(1919);"));
    Clean();
    SysPos().Set("Kli_Sifra", "T1R");
    SysPos().Set("Pos_Sifra", "0R6");
    SysPos().Set("Obj_Sifra", "005");
    SysPos().Set("Master_Persist", false);
    SysUsr().Set("Sifra", "000000");
  }
  void TearDown() override {
    Clean();
    sqlgate::PGEXEC(pg, "select pg_advisory_unlock(1919);");
    sqlgate::PGEXEC(pg, "select pg_advisory_unlock(606060);");
    ResetSysRecords();
    PgTest::TearDown();
  }
  void Clean() {
    sqlgate::PGEXEC(pg, "delete from kasa_report where kid='T1R'; delete from kasa_dok where kid='T1R';");
  }
  bool Start(TFp600& fp) { return StartOnFake(fp, fake, device, kSalePort); }
  std::vector<std::string> Sent(const std::string& cmd) const { return device.Sent(cmd); }
  Value Get(const std::string& sql) { return sqlgate::PGGET(pg, sql); }

  gui::ScriptedAnswerer answers;
  Fp600Device device;
  FakeDevice fake;
  JumpClock clock;
};

}  // namespace brimvel::testing
