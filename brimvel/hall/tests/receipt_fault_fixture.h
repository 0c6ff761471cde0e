// The fault table every fiscal driver runs on the confirmed receipt road.
//
// Each case breaks one step of a sale on the driver's own stateful device
// model; then the device is healed and the next sale runs, the cashier
// agreeing to finish whatever the device was left holding. After the sale and
// after the next one, the receipts the device closed (total, lines, payment by
// kind) must be exactly those the database stores as fiscal: no receipt
// printed and stored non-fiscal, none stored fiscal and never printed.
//
// A driver joins with a rig: its device model behind FaultyDevice, the driver
// made and opened on it (Start), and made anew as a program started again
// would make it (Restart).
#pragma once

#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/tests/exchange_sale_fixture.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/hall/hallreceipt.h"
#include "sqlgate/statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace brimvel::testing {

enum class RoadFault {
  Clean,
  LineRefused,       // the second sale line is refused
  NoTaxGroup,        // the document holds an article whose tariff has no device group
  PluReplyLost,      // the first article is programmed, but its reply is lost
  PaymentRefused,    // the first payment is refused
  PaymentSilent,     // the first payment gets no reply and is not carried out
  CloseRefused,      // the close is refused
  CloseSilent,       // the close gets no reply and is not carried out
  ClosedReplyLost,   // the close is carried out, its reply lost
  CloseLate,         // the close is carried out, its reply 3 s late
  StateRefused,      // every receipt-state query after the lines is refused
  StateSilent,       // every receipt-state query after the lines gets no reply
  DeviceLost,        // the device stops answering after the second line
  PaperOutForever,   // the paper runs out at the second line and is not put back
  Restarted,         // the program dies after the second line and is started again
};

inline const char* FaultName(RoadFault f) {
  static const char* const names[] = {"Clean",          "LineRefused",  "NoTaxGroup",   "PluReplyLost",
                                      "PaymentRefused", "PaymentSilent", "CloseRefused", "CloseSilent",
                                      "ClosedReplyLost", "CloseLate",    "StateRefused", "StateSilent",
                                      "DeviceLost",     "PaperOutForever", "Restarted"};
  return names[static_cast<int>(f)];
}

inline std::vector<RoadFault> AllFaults() {
  std::vector<RoadFault> all;
  for (int f = 0; f <= static_cast<int>(RoadFault::Restarted); ++f) all.push_back(static_cast<RoadFault>(f));
  return all;
}

// Ends a rig's driver as the end of the program does: closed, destroyed, gone.
template <typename Driver>
void EndDriver(std::unique_ptr<Driver>& fp) {
  if (!fp) return;
  if (fp->lConnected) fp->Close();
  fp->Destroy();
  fp.reset();
}

// A device model as the table drives it.
class FaultyDevice {
 public:
  virtual ~FaultyDevice() = default;
  // The fault, for the receipt about to be sent.
  virtual void Inject(RoadFault f) = 0;
  // Healthy again: faults gone, paper in, answering.
  virtual void Heal() = 0;
  // The receipts the device closed, in order: "total lines cash/cheque/card",
  // amounts in hundredths, cash net of the change.
  virtual std::vector<std::string> Fiscalised() const = 0;
};

// The sale: till T5F, two articles of device group 2, one whose tariff has no
// device group; receipt A (the broken one, paid by card) and B (the next
// sale, in cash), both stored pending as the receipt statement stores them.
template <typename Rig>
class ReceiptFaultTest : public ExchangeSaleTest {
 protected:
  static constexpr const char* kA = "0F5255000001";
  static constexpr const char* kB = "0F5255000002";

  void SetUp() override {
    ExchangeSaleTest::SetUp();
    SysPos().Set("Kli_Sifra", "T5F");
    SysPos().Set("Pos_Sifra", "0F5");
    SysPos().Set("Obj_Sifra", "005");
    SysPos().Set("Master_Persist", false);
    SysUsr().Set("Sifra", "000000");
    SysUsr().Set("Ime", "Ana");
    SysUsr().Set("Prezime", "Perić");
    Given("insert into tarife (sifra,naziv,stopa,fp_tarifa) values ('Y8','T18',20,'') "
          "on conflict (sifra) do update set fp_tarifa='';"
          "insert into artikli (sifra,orgsifra,naziv,tarifa,jm,cena) values "
          "('T5FA','000501','T5 Caj','Y9','KOM',120),('T5FB','000502','T5 Sok','Y9','KOM',95),"
          "('T5FC','000503','T5 Burek','Y8','KOM',150);");
    Receipt(kA, {{"T5FA", "2.5", "120"}, {"T5FA", "-1", "120"}, {"T5FB", "1", "95"}}, "0", "275");
    Receipt(kB, {{"T5FB", "2", "95"}}, "190", "0");
    ASSERT_TRUE(rig.Start());
  }
  void TearDown() override {
    rig.Stop();
    ExchangeSaleTest::TearDown();
  }

  struct Line {
    const char* sifra;
    const char* kol;
    const char* cena;
  };
  void Receipt(const std::string& dokId, const std::vector<Line>& lines, const char* got, const char* kre) {
    std::string iznos = "0";
    for (std::size_t n = 0; n < lines.size(); ++n) {
      Given("insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena,iznos) values ('T5F','" + dokId + "'," +
            std::to_string(n + 1) + ",'" + lines[n].sifra + "'," + lines[n].kol + "," + lines[n].cena + "," +
            lines[n].kol + "*" + lines[n].cena + ");");
    }
    Given("insert into kasa_dok (kid,objekat,vd,broj,tip,kasir,iznos,pl_got,pl_kre,stt_fp,fp_ceka) "
          "select 'T5F','0F5','255','" + dokId.substr(6) + "','S','000000',sum(iznos)," + got + "," + kre +
          ",false,1 from kasa_stav where kid='T5F' and dokid='" + dokId + "';");
  }
  // What the hall hands the driver for a stored receipt.
  didizev::Value Payment(const std::string& dokId) {
    didizev::TType pay;
    const didizev::Value got = Get("select pl_got from kasa_dok where kid='T5F' and dokid='" + dokId + "';");
    const didizev::Value kre = Get("select pl_kre from kasa_dok where kid='T5F' and dokid='" + dokId + "';");
    pay.Set("Izn", got.Number() + kre.Number());
    pay.Set("Got", got);
    pay.Set("Kre", kre);
    for (const char* name : {"Cek", "Ost", "Rac"}) pay.Set(name, D("0"));
    return pay.GetData();
  }
  didizev::Value Get(const std::string& sql) { return sqlgate::PGGET(pg, sql); }

  // The receipts stored as fiscal (or also those still pending), as the
  // device would list them.
  std::vector<std::string> StoredFiscal(bool orPending = false) {
    const didizev::Value v = Get(
        "select coalesce(string_agg(x, '|' order by x), '') from (select (iznos*100)::bigint||' '||"
        "(select count(*) from kasa_stav s where s.kid=d.kid and s.dokid=d.dokid)||' '||(pl_got*100)::bigint||'/'||"
        "((pl_cek+pl_ost)*100)::bigint||'/'||(pl_kre*100)::bigint as x from kasa_dok d "
        "where kid='T5F' and vd='255' and (stt_fp" + std::string(orPending ? " or fp_ceka>0" : "") + ")) r;");
    std::vector<std::string> out;
    std::string all = v.IsText() ? v.Text() : std::string();
    for (std::size_t at = 0; !all.empty();) {
      const std::size_t bar = all.find('|', at);
      out.push_back(all.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
      if (bar == std::string::npos) break;
      at = bar + 1;
    }
    return out;
  }
  std::vector<std::string> DeviceFiscal() const {
    std::vector<std::string> d = rig.device.Fiscalised();
    std::sort(d.begin(), d.end());
    return d;
  }
  std::string Pending() {
    return Get("select coalesce(string_agg(dokid||':'||fp_ceka, ',' order by dokid), '') from kasa_dok "
               "where kid='T5F' and fp_ceka>0;")
        .Text();
  }

  void RunCase(RoadFault f) {
    SCOPED_TRACE(FaultName(f));
    if (f == RoadFault::NoTaxGroup) Given("insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena,iznos) values "
                                      "('T5F','" + std::string(kA) + "',4,'T5FC',1,150,150);"
                                      "update kasa_dok set iznos=425, pl_kre=425 where kid='T5F' and dokid='" +
                                      kA + "';");
    rig.device.Inject(f);
    IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
    // Nothing is fiscal that the device did not print; what it printed while
    // its reply was lost may wait, pending, for the next sale's settling.
    const std::vector<std::string> printed = DeviceFiscal(), storedOrPending = StoredFiscal(true);
    for (const std::string& r : StoredFiscal())
      EXPECT_NE(std::find(printed.begin(), printed.end(), r), printed.end()) << r << " fiscal, never printed";
    for (const std::string& r : printed)
      EXPECT_NE(std::find(storedOrPending.begin(), storedOrPending.end(), r), storedOrPending.end())
          << r << " printed, stored as not fiscal";

    // The device healed (the program started again), the next sale settles
    // what the first left, the cashier agreeing to finish it.
    rig.device.Heal();
    if (f == RoadFault::Restarted) ASSERT_TRUE(rig.Restart());
    answers.answers = std::deque<int>(8, 2);
    EXPECT_TRUE(IssueFiscal(*rig.fp, nullptr, kB, Payment(kB)));
    EXPECT_EQ(DeviceFiscal(), StoredFiscal()) << "after the next sale";
    EXPECT_EQ(Pending(), "");
    if (f == RoadFault::Clean) {
      EXPECT_EQ(DeviceFiscal().size(), 2u);
    }
  }

  Rig rig;
};

TYPED_TEST_SUITE_P(ReceiptFaultTest);

// One test per driver, its cases in turn on a fresh sale each (POS_FAULT names
// one case to run alone).
TYPED_TEST_P(ReceiptFaultTest, DeviceAndDatabaseAgreeUnderEveryFault) {
  const char* only = std::getenv("POS_FAULT");
  for (RoadFault f : AllFaults()) {
    if (only != nullptr && std::string(only) != FaultName(f)) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    this->RunCase(f);
  }
}

REGISTER_TYPED_TEST_SUITE_P(ReceiptFaultTest, DeviceAndDatabaseAgreeUnderEveryFault);

}  // namespace brimvel::testing
