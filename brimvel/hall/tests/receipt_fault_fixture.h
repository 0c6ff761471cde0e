// The fault table every fiscal driver runs on the confirmed receipt road.
//
// Each case breaks one step of a sale on the driver's own stateful device
// model; then the device is healed and the next sale runs, the cashier
// agreeing to finish whatever the device was left holding. After the sale and
// after the next one, the receipts the device closed (total, lines, payment by
// kind) must be exactly those the database stores as fiscal: no receipt
// printed and stored non-fiscal, none stored fiscal and never printed (but
// the one limit the README states: on a device without report numbers,
// takings brought to a receipt's growth after a daily report), and no change
// printed (every payment is exact: change is a payment made twice). Where the
// device's day cannot tell (no takings kept or read before, a daily report in
// between, a report number the device tells missing on one side, takings
// that did not move without the report's number, a damaged number on either
// side, which is no reading at all), a receipt whose close may
// have gone out unseen stays pending until the administrator settles it by
// hand. A pending receipt of another outlet of the same till database is left
// as it was.
//
// A driver joins with a rig: its device model behind FaultyDevice, the driver
// made and opened on it (Start), and made anew as a program started again
// would make it (Restart).
#pragma once

#include "brimvel/fiscal/kasainit.h"
#include "brimvel/fiscal/korektura.h"
#include "brimvel/fiscal/receiptroad.h"
#include "brimvel/fiscal/tests/exchange_sale_fixture.h"
#include "brimvel/fiscal/tests/fiscal_test_support.h"
#include "brimvel/fiscal/tests/reply_schema_faults.h"
#include "brimvel/hall/hallreceipt.h"
#include "sqlgate/statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <sstream>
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
  PowerCutAtClose,   // the first payment is never carried out: the device loses its
                     // power and comes back without the open receipt
  // A receipt paid in two kinds: the second kind the device is sent (the
  // payment message where the device takes all kinds at once)
  SecondPaymentRefused,  // is refused
  SecondPaymentLost,     // is carried out, its reply lost
  SecondPaymentLate,     // is carried out, its reply 3 s late
  // The device refuses the takings read before A (some devices tell their
  // daily totals only in the daily report).
  TakingsRefused,
  // The device's day already counts receipt A's amount; its takings read
  // before A is refused, and the power fails at A's first payment.
  TakingsRefusedThenPowerCut,
  // The close is carried out, its reply lost, and the daily report is made
  // on the device's own keys before the check; the takings were 0.00 before.
  DailyReportAfterClose,
  // Paid by card and cash: the card payment is refused (where every kind
  // goes in one message, that message).
  CardPartRefused,
  // The device's day already counts receipt A's amount; the read of its last
  // daily report's number is refused before A (at the check after A), the
  // power fails at A's first payment and the device comes back without A, a
  // daily report is made on the device's own keys and its own sales then
  // bring the takings to twice A's amount: grown by exactly A since before.
  NumberRefusedThenReport,
  NumberRefusedAtCheckThenReport,
  // A damaged number is no reading. The device's day already counts receipt
  // A's amount in cash; the cash field of the takings read before A comes
  // as letters (where the fields are binary: past the range numbers hold),
  // and the power fails at A's first payment.
  TakingsDamagedThenPowerCut,
  // The same day; A, paid by card, is closed and its reply lost, and the
  // cash field of every takings read after the close comes damaged, also
  // once the device is healed: the check that settles A meets it.
  TakingsDamagedAtCheck,
  // As NumberRefusedAtCheckThenReport on a device that has made no daily
  // report yet (number 0), the number coming as letters at the check rather
  // than refused; and with the number an empty field on both sides. Where
  // the number shares its reply with the takings, the cash field is damaged.
  NumberLettersAtCheckThenReport,
  NumberEmptyOnBothSidesThenReport,
  // The program dies after A's second line, the device holding A open with
  // two of its three lines; started again, the device check meets the
  // receipt-state reply with a clean status and the field that tells whether
  // a receipt is open as letters (or empty); the reads after it are clean.
  StateLettersAfterRestart,
  StateEmptyAfterRestart,
  // The device's day counts 1,620.00 in cash; the power fails at A's first
  // payment, and every takings read after it lies within range: cash (the
  // first tax group) 500.00 down, card (the second group) 500.00 and A's
  // amount up, the sum grown by exactly A.
  TakingsShiftedThenPowerCut,
  // Paid by card and cash: the cash part is refused, the device holding A
  // with the card taken; the next check finishes the slip, and the close of
  // that finish is carried out, its reply lost (where the device takes every
  // kind in one message, nothing of A is taken first and the row is Clean;
  // where a lost reply is silence, HCP serial, the finish is answered).
  FinishCloseLost,
  // A's close is answered cleanly, and the daily report is made on the
  // device's own keys before the state after it is read: the report number
  // moved by exactly one within the sale, A in that report.
  DailyReportWithinSale,
};

// The cash the device's day counts before A in TakingsShiftedThenPowerCut,
// and how much of it the readings after the power cut move to card.
inline constexpr long kDayCashCents = 162000, kShiftedCents = 50000;

// Receipt A's amount in hundredths.
inline constexpr long kReceiptACents = 27598;

inline const char* FaultName(RoadFault f) {
  static const char* const names[] = {"Clean",          "LineRefused",  "NoTaxGroup",   "PluReplyLost",
                                      "PaymentRefused", "PaymentSilent", "CloseRefused", "CloseSilent",
                                      "ClosedReplyLost", "CloseLate",    "StateRefused", "StateSilent",
                                      "DeviceLost",     "PaperOutForever", "Restarted",  "PowerCutAtClose",
                                      "SecondPaymentRefused", "SecondPaymentLost", "SecondPaymentLate",
                                      "TakingsRefused", "TakingsRefusedThenPowerCut", "DailyReportAfterClose",
                                      "CardPartRefused", "NumberRefusedThenReport",
                                      "NumberRefusedAtCheckThenReport", "TakingsDamagedThenPowerCut",
                                      "TakingsDamagedAtCheck", "NumberLettersAtCheckThenReport",
                                      "NumberEmptyOnBothSidesThenReport", "StateLettersAfterRestart",
                                      "StateEmptyAfterRestart", "TakingsShiftedThenPowerCut", "FinishCloseLost",
                                      "DailyReportWithinSale"};
  return names[static_cast<int>(f)];
}

// The faults that damage the daily report's number.
inline bool NumberDamaged(RoadFault f) {
  return f == RoadFault::NumberLettersAtCheckThenReport || f == RoadFault::NumberEmptyOnBothSidesThenReport;
}

// Faults after which the program is started again before the next sale.
inline bool RestartsAfterA(RoadFault f) {
  return f == RoadFault::Restarted || f == RoadFault::StateLettersAfterRestart ||
         f == RoadFault::StateEmptyAfterRestart;
}

// Faults after which the close may have gone out, its reply never seen.
inline bool CloseUnseen(RoadFault f) {
  return f == RoadFault::ClosedReplyLost || f == RoadFault::CloseLate || f == RoadFault::PowerCutAtClose ||
         f == RoadFault::SecondPaymentLost || f == RoadFault::SecondPaymentLate ||
         f == RoadFault::TakingsRefusedThenPowerCut || f == RoadFault::DailyReportAfterClose ||
         f == RoadFault::NumberRefusedThenReport || f == RoadFault::NumberRefusedAtCheckThenReport ||
         f == RoadFault::TakingsDamagedThenPowerCut || f == RoadFault::TakingsDamagedAtCheck ||
         f == RoadFault::TakingsShiftedThenPowerCut || NumberDamaged(f);
}

// How the broken receipt is paid.
enum class RoadPay { Card, CardCash, CardCheque };

inline const char* PayName(RoadPay p) {
  static const char* const names[] = {"Card", "CardCash", "CardCheque"};
  return names[static_cast<int>(p)];
}

struct RoadCase {
  RoadFault fault;
  RoadPay pay = RoadPay::Card;
};

// A row's name: its fault, and how the receipt is paid where not by card.
inline std::string RoadCaseName(const RoadCase& c) {
  return std::string(FaultName(c.fault)) + (c.pay == RoadPay::Card ? "" : std::string(" ") + PayName(c.pay));
}

// Every fault on a receipt paid by card; the faults of a second payment on
// receipts paid in two kinds.
inline std::vector<RoadCase> AllCases() {
  std::vector<RoadCase> all;
  for (int f = 0; f <= static_cast<int>(RoadFault::PowerCutAtClose); ++f) all.push_back({static_cast<RoadFault>(f)});
  for (RoadPay pay : {RoadPay::CardCash, RoadPay::CardCheque})
    for (RoadFault f : {RoadFault::SecondPaymentRefused, RoadFault::SecondPaymentLost, RoadFault::SecondPaymentLate})
      all.push_back({f, pay});
  all.push_back({RoadFault::TakingsRefused});
  all.push_back({RoadFault::TakingsRefusedThenPowerCut});
  all.push_back({RoadFault::DailyReportAfterClose});
  all.push_back({RoadFault::CardPartRefused, RoadPay::CardCash});
  all.push_back({RoadFault::NumberRefusedThenReport});
  all.push_back({RoadFault::NumberRefusedAtCheckThenReport});
  for (int f = static_cast<int>(RoadFault::TakingsDamagedThenPowerCut);
       f <= static_cast<int>(RoadFault::TakingsShiftedThenPowerCut); ++f)
    all.push_back({static_cast<RoadFault>(f)});
  all.push_back({RoadFault::FinishCloseLost, RoadPay::CardCash});
  all.push_back({RoadFault::DailyReportWithinSale});
  return all;
}

// Where on the road a field of a reply comes damaged.
enum class FieldStage {
  Sale,   // the first time A's sale reads the reply
  Check,  // the first time the device check reads it, after the program died
          // with A open on the device holding two of its three lines and was
          // started again
};

// One field of one reply the road reads, damaged in one form at one stage:
// a case of the table's generated column.
struct FieldFault {
  std::string reply;  // the command whose reply is damaged, as the rig names it
  std::size_t field = 0;  // the field's position in that reply (from 1)
  std::string form;   // "letters", "empty", "out of range", "sign"...
  std::string text;   // what the field holds instead (the bytes, for a binary field)
  FieldStage stage = FieldStage::Sale;
};

inline std::string FieldFaultName(const FieldFault& f) {
  return f.reply + " field " + std::to_string(f.field) + " " + f.form +
         (f.stage == FieldStage::Sale ? " at the sale" : " at the check");
}

// The forms a text field of a reply is damaged in: letters, empty, a number
// past any range the till holds, and a sign where the field takes none
// (a field that takes a "-" is given "-" alone, which no form holds).
inline std::vector<std::pair<std::string, std::string>> DamagedFieldForms(bool signedField = false) {
  return {{"letters", "ab"}, {"empty", ""}, {"out of range", "99999999999999999999"},
          {"sign", signedField ? "-" : "-1"}};
}

// Every field of `reply` (1 to `fields`) in every damaged form, at both
// stages: the generated column of one reply of a text protocol.
inline std::vector<FieldFault> EveryFieldDamaged(const std::string& reply, std::size_t fields,
                                                 const std::vector<std::size_t>& signedFields = {}) {
  std::vector<FieldFault> all;
  for (FieldStage stage : {FieldStage::Sale, FieldStage::Check})
    for (std::size_t n = 1; n <= fields; ++n) {
      const bool sign = std::find(signedFields.begin(), signedFields.end(), n) != signedFields.end();
      for (const auto& [form, text] : DamagedFieldForms(sign)) all.push_back({reply, n, form, text, stage});
    }
  return all;
}

// The reply one field short: its last field taken out with the separator
// before it. A fault of this form names the last field.
inline constexpr const char* kFieldFewer = "field fewer";

// The generated column of one reply of a text protocol, from the schema its
// driver reads it through: every field in every form its rule is damaged in
// (DamagedForms), and the reply a field short, at both stages. (A reply
// short of a field the device does not use is a clean form only from a
// device that leaves the field out; the rigs' devices write it.)
inline std::vector<FieldFault> SchemaFieldFaults(const ReplySchema& schema, std::string_view separator = ",") {
  std::vector<FieldFault> all;
  const std::size_t count = schema.fields.size();
  for (FieldStage stage : {FieldStage::Sale, FieldStage::Check}) {
    for (std::size_t n = 1; n <= count; ++n)
      for (DamagedForm& d : DamagedForms(schema.fields[n - 1], separator, schema.lastTakesRest && n == count))
        all.push_back({std::string(schema.reply), n, std::move(d.form), std::move(d.text), stage});
    all.push_back({std::string(schema.reply), count, kFieldFewer, "", stage});
  }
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

class RandomDamage;

// A daily report as the till stores it (ReceiptFaultTest::StoredReports):
// the device's number, the total, cash, card and cheque, tax groups 0 to 8
// (hundredths; a figure not given as 0.00), then the date and the time
// ("-": not given).
inline std::string ReportRow(long number, long total, long cash, long card, long cheque,
                             const std::vector<long>& groups = {}, const std::string& when = "-/-") {
  const auto money = [](long cents) {
    const std::string c = std::to_string(cents % 100);
    return std::to_string(cents / 100) + "." + (c.size() < 2 ? "0" : "") + c;
  };
  std::string row = std::to_string(number);
  for (long figure : {total, cash, card, cheque}) row += "/" + money(figure);
  for (std::size_t g = 0; g < 9; ++g) row += "/" + money(g < groups.size() ? groups[g] : 0);
  return row + "/" + when;
}

// A receipt-state reply that keeps its form and range but lies: a slip open
// (or none, `open` false) with `totalCents` of lines and `paidCents` paid on
// it. `times` state replies from now on give it; 0: every one until the
// device tells the truth again. `afterClose`: only once the device has been
// sent a payment or the close (the state replies before it are true).
// `skip`: the first so many state replies from then on are true.
// `paperOut`: the reply also says the paper is out (false where the model
// cannot tell it in the state reply). `afterLine`: only once the device has
// been sent a sale line (in place of `afterClose`).
struct SlipLie {
  bool open = true;
  long totalCents = 0;
  long paidCents = 0;
  int times = 0;
  bool afterClose = false;
  int skip = 0;
  bool paperOut = false;
  bool afterLine = false;
};

// Replies with the day's takings that keep their form and range but lie
// `times` times: the figure of the kind receipt A is paid by (card; on a
// device that counts tax groups, A's group) off by `cents`. `atCheck`: the
// readings after A's first payment went out; else those before it.
struct TakingsLie {
  long cents = 0;
  bool atCheck = false;
  int times = 1;
};

// A command of receipt A that the device answers cleanly without carrying it
// out, its state unchanged: A's last sale line, or its close.
enum class NotDone { LastLine, Close };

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
  // The change printed on the receipts closed, hundredths.
  virtual long ChangeGiven() const = 0;
  // The total of the slip the device holds open, hundredths; none while it
  // holds none, or where the model does not tell it.
  virtual std::optional<long> OpenSlip() const { return std::nullopt; }
  // The slip the device holds open as Fiscalised() lists a receipt, what it
  // was paid so far in each kind; none while it holds none, or where the
  // model does not tell it.
  virtual std::optional<std::string> OpenSlipPaid() const { return std::nullopt; }
  // The requests the device got after it fell silent (DeviceLost), and how
  // many of them one command may take (the same frame sent again); -1 where
  // the model does not count them.
  virtual int AskedWhileLost() const = 0;
  virtual int SendsPerCommand() const { return 1; }
  // Whether the driver reads the day's takings from the device, and the
  // number of its last daily report.
  virtual bool KeepsTakings() const { return true; }
  virtual bool NumbersReports() const { return true; }
  // The daily report the device made last (on its own keys within A's
  // sale), as the till stores it from what the sale's readings of the day
  // tell (ReportRow); empty where the device shows no report number, and so
  // nothing shows a report made.
  virtual std::string KeyedReport() const { return ""; }
  // Whether receipt A, broken by `f`, stays pending for the administrator:
  // its close may have gone out unseen and the device's day cannot tell.
  virtual bool LeftForHand(RoadFault f) const {
    if (!CloseUnseen(f)) return false;
    if (!KeepsTakings()) return true;
    switch (f) {
      case RoadFault::TakingsRefusedThenPowerCut:  // nothing read before it
      case RoadFault::TakingsDamagedThenPowerCut:
      case RoadFault::TakingsDamagedAtCheck:       // nothing read after it
      case RoadFault::DailyReportAfterClose:       // the takings started again
      case RoadFault::TakingsShiftedThenPowerCut:  // a fall and a rise prove nothing
        return true;
      case RoadFault::PowerCutAtClose:  // takings that did not move prove nothing without the number
        return !NumbersReports();
      // A number missing on one side proves nothing; where the device tells
      // none, its own cash sales after the report do not grow the card A
      // was paid by.
      case RoadFault::NumberRefusedThenReport:
      case RoadFault::NumberRefusedAtCheckThenReport:
      case RoadFault::NumberLettersAtCheckThenReport:
      case RoadFault::NumberEmptyOnBothSidesThenReport:
        return true;
      default:
        return false;
    }
  }
  // The generated column: every field of every reply the road reads,
  // damaged in each form it can take, at each stage (none where the rig
  // lists none).
  virtual std::vector<FieldFault> FieldFaults() const { return {}; }
  // The field fault, for the receipt about to be sent. At FieldStage::Check
  // the device falls silent after A's second line (the program is started
  // again) and the damage outlasts the heal until the reply is first read.
  virtual void InjectField(const FieldFault&) {}
  // From now on every reply meets the fate `damage` draws for it (none: the
  // device answers as it is); false where the rig's model has no such hook.
  // Sets the fates the model can give (RandomDamage::supported).
  virtual bool DamageAtRandom(RandomDamage* /*damage*/) { return false; }
  // The state replies lie as `lie` says, as the rig's protocol writes them;
  // false where the model cannot give that reply (a device that tells no
  // amount paid, one whose state the rig cannot write).
  virtual bool LieAboutSlip(const SlipLie& /*lie*/) { return false; }
  // The state replies tell the truth again.
  virtual void Truth() {}
  // The fault of A's sale, paid by card and cash, that leaves A's slip open
  // with the card taken (or all paid) and, unhealed, the check's finish of
  // it confirmed only by the state the device tells after it: the cash
  // refused where the driver reads the state after its payment, else every
  // close refused until the state replies tell the truth again (Truth).
  virtual RoadFault FinishUnconfirmed() const { return RoadFault::SecondPaymentRefused; }
  // Whether the driver voids a slip the check explains rather than finish
  // it (the check then sells nothing on it).
  virtual bool Voids() const { return false; }
  // How many commands that write to a slip (open it, sell or void a line,
  // void it, pay it) the device got so far; -1 where the model does not
  // count them.
  virtual int SlipWrites() const { return -1; }
  // The day's figures each within their reply's row but their sum past
  // numeric(14,2) (999,999,999,999.99 and 1.00); false where the model's
  // replies cannot hold such figures.
  virtual bool DayPastItsColumn() { return false; }
  // The day's takings replies lie as `lie` says (on top of the fault
  // injected); false where the model keeps no takings the driver reads.
  virtual bool LieAboutTakings(const TakingsLie& /*lie*/) { return false; }
  // For receipt A about to be sent, the device answers `what` cleanly and
  // does not do it; false where the family has no such step of its own.
  virtual bool AnswerWithoutDoing(NotDone /*what*/) { return false; }
  // The cashier pays what the open slip still lacks in cash on the device's
  // own keys and closes it; false where the model has no keys.
  virtual bool FinishOnKeys() { return false; }
  // Whether receipt A's payment is its close (the device closes a receipt
  // paid in full), though its state tells what was paid.
  virtual bool PaymentCloses() const { return false; }
  // Whether every sale line of a receipt goes in one message and the whole
  // payment, which closes it, in another: a kill never leaves the slip
  // short of lines the check then sells, nor paid in part with a rest to
  // finish.
  virtual bool OneMessageEach() const { return false; }
};

// The sale: till T5F, two articles of device group 2 priced with cents, one
// whose tariff has no device group; receipt A (the broken one, 275.98 paid by
// card, or by card and cash or cheque) and B (the next sale, 190.90 in cash),
// each stored pending as the receipt statement stores it, just before its
// sale.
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
          "('T5FA','000501','T5 Caj','Y9','KOM',120.35),('T5FB','000502','T5 Sok','Y9','KOM',95.45),"
          "('T5FC','000503','T5 Burek','Y8','KOM',150);");
    Receipt(kA, {{"T5FA", "2.5", "120.35"}, {"T5FA", "-1", "120.35"}, {"T5FB", "1", "95.45"}}, "0", "275.98");
    // A receipt of another outlet of this till database, pending after it was
    // sent: only its own outlet's device can tell what became of it.
    Given("insert into kasa_dok (kid,objekat,vd,broj,tip,kasir,iznos,pl_got,stt_fp,fp_ceka) values "
          "('T5F','0F6','255','000001','S','000000',50,50,false,2);");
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
  // Receipt A paid in two kinds: 200.00 by card, the rest in cash or by cheque.
  void PayA(RoadPay pay) {
    if (pay == RoadPay::Card) return;
    Given(std::string("update kasa_dok set pl_kre=200, ") + (pay == RoadPay::CardCash ? "pl_got" : "pl_cek") +
          "=iznos-200 where kid='T5F' and dokid='" + kA + "';");
  }
  // What the hall hands the driver for a stored receipt.
  didizev::Value Payment(const std::string& dokId) {
    didizev::TType pay;
    const auto amount = [&](const char* column) {
      return Get(std::string("select ") + column + " from kasa_dok where kid='T5F' and dokid='" + dokId + "';");
    };
    const didizev::Value got = amount("pl_got"), cek = amount("pl_cek"), kre = amount("pl_kre");
    pay.Set("Izn", got.Number() + cek.Number() + kre.Number());
    pay.Set("Got", got);
    pay.Set("Cek", cek);
    pay.Set("Kre", kre);
    for (const char* name : {"Ost", "Rac"}) pay.Set(name, D("0"));
    return pay.GetData();
  }
  didizev::Value Get(const std::string& sql) { return sqlgate::PGGET(pg, sql); }

  // What a clean sale costs: receipt A paid in cash on a healthy device, the
  // commands the device got for it (`count` before and after: each one frame
  // sent and its reply), from the device check before it to the state read
  // after its close. A change that adds exchanges to every sale shows here.
  template <typename Count>
  int CleanCashSale(Count count) {
    Given(std::string("update kasa_dok set pl_got=iznos, pl_kre=0 where kid='T5F' and dokid='") + kA + "';");
    const int before = count();
    EXPECT_TRUE(IssueFiscal(*rig.fp, nullptr, kA, Payment(kA))) << Boxes();
    EXPECT_EQ(DeviceFiscal(), StoredFiscal());
    return count() - before;
  }

  // The receipts stored as fiscal (or also those still pending), as the
  // device would list them; receipt `besides` left out.
  // (only receipt `only`, when given).
  std::vector<std::string> StoredFiscal(bool orPending = false, const std::string& besides = "",
                                        const std::string& only = "") {
    const didizev::Value v = Get(
        "select coalesce(string_agg(x, '|' order by x), '') from (select (iznos*100)::bigint||' '||"
        "(select count(*) from kasa_stav s where s.kid=d.kid and s.dokid=d.dokid)||' '||(pl_got*100)::bigint||'/'||"
        "((pl_cek+pl_ost)*100)::bigint||'/'||(pl_kre*100)::bigint as x from kasa_dok d "
        "where kid='T5F' and vd='255' and dokid<>'" + besides + "' and ('" + only + "'='' or dokid='" + only +
        "') and (stt_fp" +
        std::string(orPending ? " or fp_ceka>0" : "") + ")) r;");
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
               "where kid='T5F' and objekat='0F5' and fp_ceka>0;")
        .Text();
  }
  std::string OtherOutlet() {
    return Get("select stt_fp||'/'||fp_ceka||'/'||fp_stanje from kasa_dok where kid='T5F' and objekat='0F6';").Text();
  }
  ReceiptPayment StoredPayment(const std::string& dokId) {
    const auto amount = [&](const char* column) {
      return Get(std::string("select ") + column + " from kasa_dok where kid='T5F' and dokid='" + dokId + "';").Number();
    };
    return {amount("pl_got"), amount("pl_cek"), amount("pl_kre"), amount("pl_ost")};
  }
  // The receipt as stored, as the administrator settles it by hand: its
  // amount as the device's total, its payment as paid.
  HandBill StoredBill(const std::string& dokId) {
    return {Get("select iznos from kasa_dok where kid='T5F' and dokid='" + dokId + "';").Number(), StoredPayment(dokId)};
  }
  // The boxes shown, for a failure's message.
  std::string Boxes() const {
    std::string all;
    for (const auto& b : answers.boxes) all += "[" + b.title + "] " + b.text + "\n";
    return all;
  }
  // The daily reports stored, in the till's order (ReportRow), "|" between.
  std::string StoredReports() {
    std::string groups;
    for (int g = 0; g <= 8; ++g) groups += "||'/'||t" + std::to_string(g);
    return Get("select coalesce(string_agg(broj||'/'||iznos||'/'||gotovina||'/'||kartica||'/'||cek" + groups +
               "||'/'||coalesce(datum::text,'-')||'/'||coalesce(vreme::text,'-'), '|' order by dokid), '') "
               "from kasa_report where kid='T5F';")
        .Text();
  }
  // The fiscal marks of the till, in order: kind and sum ("-": none).
  std::string Marks() {
    return Get("select coalesce(string_agg(tip||' '||coalesce(iznos::text,'-'), ',' order by oid), '') "
               "from fp_report where objekat='0F5';")
        .Text();
  }
  // A daily report made on the device's keys within A's sale is stored once,
  // under its number, with what the sale's readings tell of it, and leaves
  // one "FD" mark with A in it; neither the next sale nor a check after it
  // stores it again, and the next report made from the program is stored
  // after it under its own number.
  void ExpectTheKeyedReportStoredOnce(const std::string& keyed) {
    EXPECT_EQ(StoredReports(), keyed) << Boxes();
    if (keyed.empty()) return;
    EXPECT_EQ(Marks(), "FD 275.98");
    EXPECT_TRUE(SettlePending(*rig.fp, nullptr)) << Boxes();
    EXPECT_EQ(StoredReports(), keyed) << "stored again by a check";
    EXPECT_EQ(Marks(), "FD 275.98") << "marked again by a check";
    EXPECT_TRUE(rig.fp->Izvestaj(nullptr, "D")) << Boxes();
    const long number = std::stol(keyed.substr(0, keyed.find('/')));
    EXPECT_EQ(Get("select string_agg(broj||' '||right(dokid,6), ',' order by dokid) from kasa_report "
                  "where kid='T5F';")
                  .Text(),
              std::to_string(number) + " 000001," + std::to_string(number + 1) + " 000002");
  }
  std::string Reported(const std::string& dokId) {
    return Get("select fp_stanje from kasa_dok where kid='T5F' and dokid='" + dokId + "';").Text();
  }

  // The administrator settles A from the receipts' review: the device is
  // read first (a slip of A's finished as A on his "Da", a slip gone judged
  // by the device's day), and where it leaves him to decide, he settles A as
  // the device's journal shows. The device never refuses him a way.
  void SettleAByHand() {
    answers.answers = std::deque<int>(8, 2);
    const BeforeHand read = ReadBeforeHand(*rig.fp, nullptr, kA);
    EXPECT_NE(read, BeforeHand::Refused) << Boxes();
    if (read != BeforeHand::Free && read != BeforeHand::Unread) return;
    const std::optional<HandBill> bill = DeviceFiscal().empty() ? std::nullopt : std::optional(StoredBill(kA));
    EXPECT_EQ(SettleByHand(kA, bill, "", read == BeforeHand::Unread), HandSettled::Done);
  }

  // `byHand`: what A's sale left is settled by hand before the next sale,
  // not by that sale's check.
  void RunCase(RoadCase c, bool byHand = false) {
    const RoadFault f = c.fault;
    SCOPED_TRACE(std::string(FaultName(f)) + " " + PayName(c.pay) + (byHand ? " by hand" : ""));
    PayA(c.pay);
    if (f == RoadFault::NoTaxGroup) Given("insert into kasa_stav (kid,dokid,dokstav,sifra,kol,cena,iznos) values "
                                      "('T5F','" + std::string(kA) + "',4,'T5FC',1,150,150);"
                                      "update kasa_dok set iznos=425.98, pl_kre=425.98 where kid='T5F' and dokid='" +
                                      kA + "';");
    rig.device.Inject(f);
    answers.boxes.clear();
    IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
    // A device lost in the middle of the receipt is asked nothing more in
    // that payment: the one command that met the silence costs the one wait.
    if (f == RoadFault::DeviceLost && rig.device.AskedWhileLost() >= 0)
      EXPECT_EQ(rig.device.AskedWhileLost(), rig.device.SendsPerCommand());
    // A takings read the device refuses is no evidence, and nothing to tell.
    if (f == RoadFault::Clean || f == RoadFault::TakingsRefused) {
      EXPECT_TRUE(answers.boxes.empty()) << answers.boxes.front().text;
      EXPECT_EQ(DeviceFiscal().size(), 1u);
    }
    // A day restarted once after a close the device confirmed explains the
    // takings: A is the device's as printed, and nothing waits.
    std::string keyed;
    const bool keyedShown = f == RoadFault::DailyReportWithinSale ||
                            (f == RoadFault::DailyReportAfterClose && !rig.device.LeftForHand(f));
    if (keyedShown) {
      EXPECT_EQ(Pending(), "") << Boxes();
      EXPECT_EQ(DeviceFiscal(), StoredFiscal(false)) << Boxes();
      keyed = rig.device.KeyedReport();
      EXPECT_EQ(StoredReports(), keyed) << Boxes();
    }
    if (rig.device.LeftForHand(f)) {
      // "No receipt open" proves nothing, and the device counts nothing that
      // would: the receipt waits, with what the device said of it, until the
      // administrator settles it as the device's journal shows. Asked again
      // once healed, the device still cannot settle it.
      EXPECT_EQ(Pending(), std::string(kA) + ":3");
      rig.device.Heal();
      EXPECT_FALSE(SettlePending(*rig.fp, nullptr));
      EXPECT_EQ(Pending(), std::string(kA) + ":3") << "settled by the device's day";
      EXPECT_NE(Reported(kA), "");
      EXPECT_EQ(SettleByHand(kA, DeviceFiscal().empty() ? std::nullopt : std::optional(StoredBill(kA))),
                HandSettled::Done);
    }
    ExpectNothingFiscalUnprintedNorPrintedNonFiscal();

    // The device healed (the program started again), the next sale settles
    // what the first left, the cashier agreeing to finish it.
    rig.device.Heal();
    if (RestartsAfterA(f)) ASSERT_TRUE(rig.Restart());
    if (f == RoadFault::StateLettersAfterRestart || f == RoadFault::StateEmptyAfterRestart) {
      // The damaged state proves nothing: A ends fiscal with all its lines
      // or still waits; never stored non-fiscal while the device prints it.
      SaleB();
      ExpectNothingFiscalUnprintedNorPrintedNonFiscal();
      if (!Pending().empty()) SettlePending(*rig.fp, nullptr);
      EXPECT_EQ(DeviceFiscal(), StoredFiscal(false)) << Boxes();
      EXPECT_EQ(Pending(), "");
      return;
    }
    // The finish's close unanswered is a silence: that settling (the cashier
    // agreeing to finish the slip) asks the device nothing more, A waits at
    // its finish, and the next check settles it by the device's day.
    if (byHand && !Pending().empty()) SettleAByHand();
    if (f == RoadFault::FinishCloseLost) answers.answers = std::deque<int>(8, 2);
    if (f == RoadFault::FinishCloseLost && !SettlePending(*rig.fp, nullptr))
      EXPECT_EQ(Pending(), std::string(kA) + ":4") << Boxes();
    EXPECT_TRUE(SaleB()) << Boxes();
    EXPECT_EQ(DeviceFiscal(), StoredFiscal(false)) << "after the next sale";
    EXPECT_EQ(rig.device.ChangeGiven(), 0) << "a payment made twice";
    EXPECT_EQ(Pending(), "");
    EXPECT_EQ(OtherOutlet(), "false/2/");
    if (f == RoadFault::Clean) {
      EXPECT_EQ(DeviceFiscal().size(), 2u);
    }
    if (keyedShown) ExpectTheKeyedReportStoredOnce(keyed);
    // A report made on the keys after a close that went unanswered: the day
    // it started again, which A may or may not be in, proves nothing of A
    // (a slip the power dropped leaves the same words), so nothing of it is
    // stored on A's verdict, neither by the check nor by the hand settle.
    if (f == RoadFault::DailyReportAfterClose && rig.device.LeftForHand(f)) {
      EXPECT_EQ(StoredReports(), "");
      EXPECT_EQ(Marks(), "");
    }
  }

  // Every case of the table (AllCases), each on a fresh sale.
  void RunEveryCase(bool byHand) {
    for (RoadCase c : AllCases()) {
      if (!RowChosen({RoadCaseName(c), FaultName(c.fault)})) continue;
      TearDown();
      SetUp();
      if (::testing::Test::HasFatalFailure()) return;
      RunCase(c, byHand);
    }
  }

  // Nothing is fiscal that the device did not print; what it printed while
  // its reply was lost may wait, pending, for the next sale's settling.
  void ExpectNothingFiscalUnprintedNorPrintedNonFiscal(const std::string& besides = "") {
    const std::vector<std::string> printed = DeviceFiscal(), storedOrPending = StoredFiscal(true, besides);
    for (const std::string& r : StoredFiscal(false, besides))
      EXPECT_NE(std::find(printed.begin(), printed.end(), r), printed.end()) << r << " fiscal, never printed";
    for (const std::string& r : printed)
      EXPECT_NE(std::find(storedOrPending.begin(), storedOrPending.end(), r), storedOrPending.end())
          << r << " printed, stored as not fiscal";
    EXPECT_EQ(rig.device.ChangeGiven(), 0) << "a payment made twice";
  }

  // The next sale, B in cash, the cashier agreeing to finish whatever the
  // device was left holding.
  bool SaleB() {
    answers.answers = std::deque<int>(8, 2);
    answers.boxes.clear();
    Receipt(kB, {{"T5FB", "2", "95.45"}}, "190.90", "0");
    return IssueFiscal(*rig.fp, nullptr, kB, Payment(kB));
  }

  // A case of the generated column: one field damaged once. Whatever the
  // road then decides rests on the device's word: after A's sale, and after
  // the next one, nothing is fiscal that the device did not print, nothing
  // printed is stored non-fiscal; what still waits is settled by hand as the
  // device's journal shows, and then the device and the database agree.
  void RunFieldCase(const FieldFault& ff) {
    SCOPED_TRACE(FieldFaultName(ff));
    rig.device.InjectField(ff);
    answers.boxes.clear();
    IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
    ExpectNothingFiscalUnprintedNorPrintedNonFiscal();
    rig.device.Heal();
    if (ff.stage == FieldStage::Check) ASSERT_TRUE(rig.Restart());
    SettleWhatWaitsAndAgree();
  }

  // The next sale, then what still waits settled by the device or, failing
  // it, by hand as the device's journal shows: the device and the database
  // agree.
  void SettleWhatWaitsAndAgree() {
    SaleB();
    ExpectNothingFiscalUnprintedNorPrintedNonFiscal();
    SettleByJournalAndAgree();
  }
  void SettleByJournalAndAgree() {
    for (const std::string& dokId : {std::string(kA), std::string(kB)}) {
      if (Pending().find(dokId) == std::string::npos) continue;
      rig.device.Heal();
      if (SettlePending(*rig.fp, nullptr)) continue;
      if (Pending().find(dokId) == std::string::npos) continue;
      const std::vector<std::string> printed = DeviceFiscal(), row = StoredFiscal(true, "", dokId);
      const bool wasPrinted = !row.empty() && std::find(printed.begin(), printed.end(), row[0]) != printed.end();
      EXPECT_EQ(SettleByHand(dokId, wasPrinted ? std::optional(StoredBill(dokId)) : std::nullopt),
                HandSettled::Done);
    }
    EXPECT_EQ(DeviceFiscal(), StoredFiscal(false)) << Boxes();
    EXPECT_EQ(Pending(), "");
    EXPECT_EQ(OtherOutlet(), "false/2/");
    // What the device said of a receipt while it waited goes with its wait.
    EXPECT_EQ(Get("select coalesce(string_agg(dokid||': '||fp_stanje, '; '), '') from kasa_dok "
                  "where kid='T5F' and fp_ceka=0 and fp_stanje<>'';")
                  .Text(),
              "");
  }

  // A case of the slip the road's own steps cannot explain: the device
  // holds A's slip (the program killed after A's second line, or A closed
  // and its reply lost) and, at the check, its state replies lie. A lie that
  // lasts gets nothing written to the device: A waits, unprinted lines are
  // never stored fiscal, a printed receipt never non-fiscal, and the cashier
  // is told why. A lie told once is outvoted by the two readings after it.
  // Once the device tells the truth, A is finished or settled and the device
  // and the database agree, nothing printed twice.
  //
  // `atSale` breaks A's sale: Restarted (the program killed with two lines
  // on the slip), ClosedReplyLost or PaymentRefused (the lie told from the
  // payment on, at the sale too). `pay`: how A is paid; `voided`: the driver
  // voids the slip, and the device takes the void.
  // False where the model cannot tell the lie: nothing was run.
  bool RunSlipLie(SlipLie lie, RoadFault atSale, RoadPay pay = RoadPay::Card, bool voided = false) {
    PayA(pay);
    lie.afterClose = atSale != RoadFault::Restarted;
    if (lie.afterClose) {
      rig.device.Inject(atSale);
      if (!rig.device.LieAboutSlip(lie)) return false;  // a state the model cannot tell
      IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
      // A driver that sends a frame again after silence has its close
      // confirmed by the device's repeat: nothing waits.
      if (Pending().empty()) {
        ExpectNothingFiscalUnprintedNorPrintedNonFiscal();
        return true;
      }
      // The void the device took is A's step.
      EXPECT_EQ(Pending(), std::string(kA) + (voided ? ":6" : ":3")) << Boxes();
      // Nothing was paid on a slip the lie cannot explain.
      EXPECT_EQ(rig.device.ChangeGiven(), 0);
    } else {
      rig.device.Inject(RoadFault::Restarted);
      IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
    }
    rig.device.Heal();
    if (!lie.afterClose && !rig.Restart()) {
      ADD_FAILURE() << "the program not started again";
      return true;
    }
    lie.afterClose = false;
    if (!rig.device.LieAboutSlip(lie)) return false;
    const std::vector<std::string> printed = DeviceFiscal();
    const std::string waiting = Pending();
    answers.answers = std::deque<int>(8, 2);
    answers.boxes.clear();
    const bool settled = SettlePending(*rig.fp, nullptr);
    if (lie.times == 0) {
      // A waits (its step may say what the check's own sale took), nothing
      // printed; a later check while the lie lasts writes nothing more: no
      // line is sold twice, nothing paid (the end's agreement tells).
      EXPECT_FALSE(settled);
      EXPECT_NE(Pending().find(kA), std::string::npos) << Boxes();
      EXPECT_EQ(Pending().size(), waiting.size()) << Boxes();
      EXPECT_EQ(DeviceFiscal(), printed) << "written to the device on a slip it cannot explain";
      EXPECT_NE(Boxes().find("ne odgovara onome što je poslato za račun " + std::string(kA)), std::string::npos)
          << Boxes();
      // The program's void, at the sale or at this check, is A's step.
      if (voided) EXPECT_EQ(Pending(), std::string(kA) + ":6") << Boxes();
      const int writes = rig.device.SlipWrites();
      EXPECT_FALSE(SettlePending(*rig.fp, nullptr));
      EXPECT_EQ(DeviceFiscal(), printed);
      EXPECT_EQ(rig.device.ChangeGiven(), 0) << "paid on a slip it cannot explain";
      EXPECT_EQ(rig.device.SlipWrites(), writes) << "written to a slip at a later check";
    } else {
      EXPECT_TRUE(settled) << Boxes();
      EXPECT_EQ(Pending(), "") << Boxes();
    }
    ExpectNothingFiscalUnprintedNorPrintedNonFiscal();
    rig.device.Truth();
    SettleWhatWaitsAndAgree();
    // Finished (a device that voids it prints nothing of it), A holds its
    // three lines once.
    for (const std::string& a : StoredFiscal(false, "", kA)) EXPECT_EQ(a.substr(0, 8), "27598 3 ");
    return true;
  }

  // A paid by card and cash, its sale broken so that the device holds A's
  // slip paid in part (FinishUnconfirmed). The check finishes it and, from
  // the finish's payment or close on, the state replies lie as `lie` says.
  // The check holds and says why: nothing is paid twice, A waits at its
  // finish, and a later check while the lie lasts writes nothing more. Once
  // the device tells the truth, A is settled and the device and the database
  // agree.
  void RunFinishLie(SlipLie lie) {
    PayA(RoadPay::CardCash);
    rig.device.Inject(rig.device.FinishUnconfirmed());
    IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
    ASSERT_EQ(Pending(), std::string(kA) + ":3") << Boxes();
    lie.afterClose = true;
    if (!rig.device.LieAboutSlip(lie)) return;
    answers.answers = std::deque<int>(8, 2);
    answers.boxes.clear();
    EXPECT_FALSE(SettlePending(*rig.fp, nullptr));
    EXPECT_EQ(Pending(), std::string(kA) + ":4") << Boxes();
    EXPECT_NE(Boxes().find("ne odgovara onome što je poslato za račun " + std::string(kA)), std::string::npos)
        << Boxes();
    const std::vector<std::string> printed = DeviceFiscal();
    EXPECT_FALSE(SettlePending(*rig.fp, nullptr));
    EXPECT_EQ(DeviceFiscal(), printed) << "written to the device on a slip it cannot explain";
    ExpectNothingFiscalUnprintedNorPrintedNonFiscal();
    rig.device.Truth();
    SettleWhatWaitsAndAgree();
  }

  // A's sale broken by `fault` while the day's takings lie once (`lie`):
  // the road reads every figure twice alike, so the lie decides nothing and
  // A ends as the device's truth has it (`printed`: fiscal at its sale;
  // else never fiscal). Then the next sale, what waits settled by hand as
  // the device's journal shows, and the device and the database agree.
  // A lie at the check outlasts the heal until it is told (a driver that
  // asks nothing more after a silence meets it at the next sale's check).
  // `atSale`: A's close confirmed, A ends fiscal at its sale.
  void RunTakingsLie(RoadFault fault, const TakingsLie& lie, bool printed, bool atSale = false) {
    rig.device.Inject(fault);
    if (!rig.device.LieAboutTakings(lie)) return;  // no takings kept
    answers.boxes.clear();
    const bool fiscal = IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
    if (atSale) {
      EXPECT_TRUE(fiscal) << Boxes();
    }
    ExpectNothingFiscalUnprintedNorPrintedNonFiscal();
    rig.device.Heal();
    SaleB();
    ExpectNothingFiscalUnprintedNorPrintedNonFiscal();
    // Printed: settled fiscal by the device's day, at the sale or the next
    // check, never by hand.
    if (printed) {
      EXPECT_EQ(StoredFiscal(false, "", kA).size(), 1u) << Boxes();
    }
    SettleByJournalAndAgree();
  }

  // A's slip left open on the device with its first two lines: the program
  // killed after A's second line, the device healed and the program started
  // again; A waits.
  void SlipOfTwoLinesLeftOpen() {
    rig.device.Inject(RoadFault::Restarted);
    IssueFiscal(*rig.fp, nullptr, kA, Payment(kA));
    rig.device.Heal();
    ASSERT_TRUE(rig.Restart());
    ASSERT_NE(Pending(), "");
  }

  Rig rig;
};

TYPED_TEST_SUITE_P(ReceiptFaultTest);

// One test per driver, its cases in turn on a fresh sale each (POS_FAULT names
// one case to run alone, or a fault to run with every payment it has).
TYPED_TEST_P(ReceiptFaultTest, DeviceAndDatabaseAgreeUnderEveryFault) { this->RunEveryCase(false); }

// The same faults, what A's sale left settled by hand from the receipts'
// review before the next sale: the settle reads the device as the check
// does, and the device and the database agree all the same.
TYPED_TEST_P(ReceiptFaultTest, DeviceAndDatabaseAgreeUnderEveryFaultSettledByHand) { this->RunEveryCase(true); }

// The generated column: every field of every reply the road reads, damaged
// in each form, at each stage (POS_FIELD names a reply to run alone, POS_FAULT
// one case).
TYPED_TEST_P(ReceiptFaultTest, DeviceAndDatabaseAgreeUnderEveryDamagedField) {
  const char* only = std::getenv("POS_FIELD");
  for (const FieldFault& ff : this->rig.device.FieldFaults()) {
    if ((only != nullptr && std::string(only) != ff.reply) || !RowChosen({FieldFaultName(ff)})) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    this->RunFieldCase(ff);
  }
}

// The table of the check's cells met through lying state replies: A's
// lines are 300.88, -120.35 and 95.45 (180.53 after two, 275.98 in all).
// The cells no slip of A reaches (one paid while no payment went out, one
// not empty after the void) are held by the unit table of the cells alone.
TYPED_TEST_P(ReceiptFaultTest, TheCheckActsOnlyOnASlipItsStepsExplain) {
  const struct Case {
    const char* name;
    SlipLie lie;
    RoadFault atSale = RoadFault::Restarted;
    bool sells = false;  // the check sells on the slip: not where the driver voids it
    bool finish = false;  // the lie meets the check's finish (RunFinishLie)
    RoadPay pay = RoadPay::Card;
    bool voided = false;  // the driver voids the slip at the sale: only where it does
  } cases[] = {
      // Killed with two lines on the slip, no payment sent: no class.
      {"the receipt's total, 150.00 paid", {true, 27598, 15000, 0}},
      {"the receipt's total, 0.01 paid", {true, 27598, 1, 0}},
      {"two lines' total, 0.01 paid", {true, 18053, 1, 0}},
      {"no sum of the first lines", {true, 20000, 0, 0}},
      // A class the steps explain, told once: the next two readings agree
      // on the truth, and the slip is finished from it.
      {"the first line alone, once", {true, 30088, 0, 1}},
      {"nothing on it, once", {true, 0, 0, 1}},
      {"the whole receipt unpaid, once", {true, 27598, 0, 1}},
      // Told once at the second of three readings: the first and the
      // third agree.
      {"no slip open, at the second reading", {false, 0, 0, 1, false, 1}},
      // The check sells A's third line and the device takes it, but the
      // slip keeps showing the first two on every reading: held, the line
      // sold once, at that check and every later one.
      {"the first two lines, on every reading", {true, 18053, 0, 0}, RoadFault::Restarted, true},
      // The close went out (A printed, its reply lost): an open slip with
      // nothing on it is no class of a closed receipt.
      {"an empty slip after the close", {true, 0, 0, 0}, RoadFault::ClosedReplyLost},
      // The card payment refused, the slip then showing a part of it paid
      // on every reading: no whole payment the device took makes it.
      {"100.00 paid after the payment was refused", {true, 27598, 10000, 0}, RoadFault::PaymentRefused},
      // The payment refused, the driver voids the slip and the device takes
      // the void, but the slip keeps showing the whole receipt on every
      // reading: held, nothing written to it, at that check and every
      // later one.
      {"the whole receipt after the program's void", {true, 27598, 0, 0}, RoadFault::PaymentRefused, false, false,
       RoadPay::Card, true},
      // The program killed with two lines on the slip; the check voids it,
      // the device takes the void, and the slip keeps showing the two lines.
      {"the first two lines after the check's void", {true, 18053, 0, 0}, RoadFault::Restarted, false, false,
       RoadPay::Card, true},
      // One field of the state lies at the check's first reading, every
      // other field true: the two readings after it agree on the truth,
      // and A is finished (or settled) from it.
      {"0.01 paid on the two lines, once", {true, 18054, 1, 1}},
      {"the paper out on the two lines, once", {true, 18053, 0, 1, false, 0, true}},
      {"an open empty slip after the close, once", {true, 0, 0, 1}, RoadFault::ClosedReplyLost},
      // The close went out: a slip of the first line alone is none of A's.
      {"the first line alone after the close", {true, 30088, 0, 0}, RoadFault::ClosedReplyLost},
      // The check sold the third line and the device took it: a slip with
      // nothing on it is none of A's.
      {"nothing on it once the check sold the third line", {true, 0, 0, 0, false, 0, false, true},
       RoadFault::Restarted, true},
      // The check pays what the card left: the slip then shows the payment
      // gone, the lines with it.
      {"nothing on it after the finish", {true, 0, 0, 0}, RoadFault::Restarted, true, true},
      {"the first line alone after the finish", {true, 30088, 0, 0}, RoadFault::Restarted, true, true},
      {"the whole receipt unpaid after the finish", {true, 27598, 0, 0}, RoadFault::Restarted, true, true},
      // Paid by card and cash, the cash refused: the card's 200.00 paid,
      // and 200.00 due rather than the 75.98 that paid and due make A's
      // total with.
      {"the card paid, paid and due past the total", {true, 40000, 20000, 0}, RoadFault::SecondPaymentRefused,
       false, false, RoadPay::CardCash},
      // The same where the cash goes first (the card refused): the cash's
      // 75.98 paid and 75.98 due; and 50.00 paid, a part of the cash alone.
      {"the cash paid, paid and due short of the total", {true, 15196, 7598, 0}, RoadFault::SecondPaymentRefused,
       false, false, RoadPay::CardCash},
      {"a part of the cash paid", {true, 27598, 5000, 0}, RoadFault::SecondPaymentRefused, false, false,
       RoadPay::CardCash},
  };
  for (const Case& c : cases) {
    if (!RowChosen({c.name})) continue;
    SCOPED_TRACE(c.name);
    if ((c.sells && this->rig.device.Voids()) || (c.voided && !this->rig.device.Voids())) continue;
    // No line sold at the check, no rest finished; and a close no day can
    // prove waits for the administrator whatever the slip shows.
    if ((c.finish || c.lie.afterLine) && this->rig.device.OneMessageEach()) continue;
    if (c.lie.times > 0 && this->rig.device.LeftForHand(c.atSale)) continue;
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    if (c.finish)
      this->RunFinishLie(c.lie);
    else
      this->RunSlipLie(c.lie, c.atSale, c.pay, c.voided);
  }
}

// Every payment part is stored with the device's answer, and a part the
// device took is never sent again. A's sale broken at its payment, the slip
// then shown as `lie` says on every reading: a slip that does not show a
// part the device took, or shows paid a part it refused, is held at that
// check and every later one, nothing written to it. Once the device tells
// the truth, A is finished and the device and the database agree: nothing
// paid twice (no change), what is stored is what the device took.
TYPED_TEST_P(ReceiptFaultTest, APaymentPartTheDeviceTookIsNeverSentAgain) {
  const struct Case {
    const char* name;
    RoadFault atSale;
    RoadPay pay;
    SlipLie lie;
    const char* answers;  // the device's answers to A's parts at its sale
    bool apart = false;   // only where the device takes each kind apart
  } cases[] = {
      // The first part refused (card on the FP600 family, cash on HCP
      // serial, the whole where it goes in one message), its amount or the
      // other's shown paid: nothing the device took.
      {"the first part refused, the card shown paid", RoadFault::PaymentRefused, RoadPay::CardCash,
       {true, kReceiptACents, 20000, 0}, "-"},
      {"the first part refused, the cash shown paid", RoadFault::PaymentRefused, RoadPay::CardCash,
       {true, kReceiptACents, kReceiptACents - 20000, 0}, "-"},
      // The first part taken, the second refused, then nothing shown paid.
      {"the first part taken, nothing shown paid", RoadFault::SecondPaymentRefused, RoadPay::CardCash,
       {true, kReceiptACents, 0, 0}, "+-", true},
      // The payment answered cleanly, the slip then open and unpaid (where
      // the close is a command of its own, its confirmation settles A).
      {"the payment taken, the slip open unpaid", RoadFault::Clean, RoadPay::Card, {true, kReceiptACents, 0, 0},
       "+"},
  };
  for (const Case& c : cases) {
    if (!RowChosen({c.name})) continue;
    SCOPED_TRACE(c.name);
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    if (c.apart && !this->rig.fp->TellsPaid()) continue;
    if (!this->RunSlipLie(c.lie, c.atSale, c.pay)) continue;
    EXPECT_EQ(this->Get(std::string("select array_to_string(array(select right(x, 1) from unnest(fp_delovi) x), '') "
                                    "from kasa_dok where kid='T5F' and dokid='") +
                        this->kA + "';")
                  .Text()
                  .substr(0, std::string(c.answers).size()),
              c.answers);
  }
}

// A's card or cash part taken at its sale, the other refused; the check
// pays the rest, the device takes it, and from that payment on the slip
// shows what it showed before on every reading. The part taken is never
// sent again: while A waits, the slip is held at that check (the cashier
// told) and every later one, nothing more paid, and once the device tells
// the truth the device and the database agree.
TYPED_TEST_P(ReceiptFaultTest, ARestTheDeviceTookThatTheSlipDoesNotShowIsHeld) {
  if (!this->rig.fp->TellsPaid()) return;
  this->PayA(RoadPay::CardCash);
  this->rig.device.Inject(RoadFault::SecondPaymentRefused);
  IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA));
  this->rig.device.Heal();
  // The slip as the device truly holds it: the part taken paid.
  const long paidCents = static_cast<long>((this->rig.fp->AgreedReceiptState().value_or(FpOpenReceipt{}).paid *
                                            didizev::Decimal(100)).ToInt64());
  SlipLie lie{true, kReceiptACents, paidCents, 0, true};
  if (!this->rig.device.LieAboutSlip(lie)) return;
  this->answers.answers = std::deque<int>(8, 2);
  this->answers.boxes.clear();
  for (int check = 0; check < 2; ++check) {
    SCOPED_TRACE(check == 0 ? "the check that pays the rest" : "a later check");
    SettlePending(*this->rig.fp, nullptr);
    EXPECT_EQ(this->rig.device.ChangeGiven(), 0) << "the rest paid twice";
    // Where the close is a command of its own, its confirmation settles A.
    if (this->Pending().find(this->kA) == std::string::npos) break;
    EXPECT_NE(this->Boxes().find("ne odgovara onome što je poslato za račun " + std::string(this->kA)),
              std::string::npos)
        << this->Boxes();
    this->answers.boxes.clear();
  }
  this->rig.device.Truth();
  this->SettleWhatWaitsAndAgree();
}

// A day whose figures pass their row but whose sum passes the column the
// receipt keeps it in: the sum alone stored as not given (null) and named to
// the cashier once; the kinds or tax groups and the report's number that fit
// are kept, and A is sold fiscal. A close whose reply is lost is settled
// fiscal by what was kept, at the next check.
TYPED_TEST_P(ReceiptFaultTest, ADayPastItsColumnIsNotGivenAndTheSaleGoesOn) {
  for (RoadFault fault : {RoadFault::Clean, RoadFault::ClosedReplyLost}) {
    if (!RowChosen({FaultName(fault)})) continue;
    SCOPED_TRACE(FaultName(fault));
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    this->rig.device.Inject(fault);
    if (!this->rig.device.DayPastItsColumn()) return;
    this->answers.boxes.clear();
    IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA));
    this->rig.device.Heal();
    EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
    EXPECT_EQ(this->DeviceFiscal().size(), 1u);
    EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false)) << this->Boxes();
    EXPECT_EQ(this->Pending(), "");
    int told = 0;
    for (const auto& b : this->answers.boxes) told += b.text == DayUnfitText({"promet dana"}) ? 1 : 0;
    EXPECT_EQ(told, 1) << this->Boxes();
    EXPECT_EQ(this->Get(std::string("select (fp_promet is null)::text||'/'||(fp_izvestaj is not null)::text||'/'||"
                                    "(coalesce(fp_placanja,fp_grupe) is not null)::text from kasa_dok "
                                    "where kid='T5F' and dokid='") +
                        this->kA + "';"),
              didizev::Value("true/true/true"));
  }
}

// The day's takings lied about once, where the road reads them before A and
// at its check: A ends as the device's truth has it.
TYPED_TEST_P(ReceiptFaultTest, OneLyingReadingOfTheDayDecidesNothing) {
  const struct Case {
    const char* name;
    RoadFault fault;
    TakingsLie lie;
    bool printed;
    bool atSale = false;
  } cases[] = {
      // A's close confirmed, the slip closed, and the first reading of the
      // day after it has A's growth gone: it does not bear A out, so it is
      // read again, and the two readings after it decide.
      {"A's growth gone once after its confirmed close", RoadFault::Clean, {-kReceiptACents, true}, true, true},
      // A printed, its close's reply lost; the check's reading repeats the
      // day as it stood before A.
      {"the day before A repeated at the check", RoadFault::ClosedReplyLost, {-kReceiptACents, true}, true},
      // A never printed (a power cut at its payment); the check's reading
      // has the day grown by A.
      {"grown by A at the check", RoadFault::PowerCutAtClose, {kReceiptACents, true}, false},
      // The reading before A has the day less A, then the power cut.
      {"less A before it", RoadFault::PowerCutAtClose, {-kReceiptACents, false}, false},
  };
  for (const Case& c : cases) {
    if (!RowChosen({c.name})) continue;
    SCOPED_TRACE(c.name);
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    this->RunTakingsLie(c.fault, c.lie, c.printed, c.atSale);
  }
}

// What the device printed, as the administrator reads it off the slip, from
// the receipt as the device lists it ("total lines cash/cheque/card", in
// hundredths, the cash net of the change).
inline HandBill PrintedBill(const std::string& listed) {
  const auto amount = [](const std::string& cents) { return didizev::Decimal::FromUnits(std::stoll(cents), 2); };
  std::istringstream in(listed);
  std::string total, lines, cash, cheque, card;
  in >> total >> lines;
  std::getline(in >> std::ws, cash, '/');
  std::getline(in, cheque, '/');
  std::getline(in, card);
  return {amount(total), {amount(cash), amount(cheque), amount(card), didizev::Decimal()}};
}

// Receipts as the device lists them, without their count of lines: the
// check stores a stranger's slip without lines, not knowing what was sold.
inline std::vector<std::string> WithoutLineCount(std::vector<std::string> receipts) {
  for (std::string& r : receipts) {
    const std::size_t first = r.find(' '), second = r.find(' ', first + 1);
    if (second != std::string::npos) r.erase(first, second - first);
  }
  std::sort(receipts.begin(), receipts.end());
  return receipts;
}

// A clean answer is the device's word, not its deed. A's last line
// answered cleanly and not printed: before its payment the slip shows its
// first two lines, so nothing is paid, nothing stored fiscal, A waits (every
// line answered: its step says so) and the cashier is told why; no later
// check sells the line again or writes anything to the slip. The hold's
// way out is the device's own keys.
TYPED_TEST_P(ReceiptFaultTest, ALineAnsweredButNotPrintedIsHeld) {
  if (!this->rig.device.AnswerWithoutDoing(NotDone::LastLine)) return;
  const std::string a = this->kA;
  EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, a, this->Payment(a)));
  EXPECT_EQ(this->Pending(), a + ":5") << this->Boxes();
  EXPECT_TRUE(this->StoredFiscal(false).empty());
  EXPECT_TRUE(this->DeviceFiscal().empty());
  EXPECT_NE(this->Boxes().find("ne odgovara onome što je poslato za račun " + a + " !\r\n"
                                "Na isečku nema stavke koju je uređaj već primio."),
            std::string::npos)
      << this->Boxes();
  const auto slip = this->rig.fp->AgreedReceiptState();
  ASSERT_TRUE(slip && slip->open);
  EXPECT_TRUE(slip->paid.IsZero()) << "paid on a slip short of a line";
  this->rig.device.Heal();
  const int writes = this->rig.device.SlipWrites();
  this->answers.answers = std::deque<int>(8, 2);
  for (int check = 0; check < 2; ++check) {
    EXPECT_FALSE(SettlePending(*this->rig.fp, nullptr));
    EXPECT_EQ(this->Pending(), a + ":5");
  }
  EXPECT_EQ(this->rig.device.SlipWrites(), writes) << "written to the slip at a later check";
  EXPECT_EQ(this->rig.fp->AgreedReceiptState(), slip);
  EXPECT_TRUE(this->DeviceFiscal().empty());
  // The way out the hold names: the settle by hand refuses as the check
  // holds, and sends to the device's own keys, not back to the check; the
  // slip finished there is then stored as printed by the next check.
  this->answers.boxes.clear();
  EXPECT_EQ(ReadBeforeHand(*this->rig.fp, nullptr, a), BeforeHand::Refused) << this->Boxes();
  EXPECT_NE(this->Boxes().find("Provera uređaja taj isečak ne završava: isečak završite ili stornirajte na samom "
                               "fiskalnom uređaju"),
            std::string::npos)
      << this->Boxes();
  EXPECT_EQ(this->rig.device.SlipWrites(), writes) << "written to the slip at the settle by hand";
  if (!this->rig.device.FinishOnKeys()) return;
  // Where the device tells no report number, its day cannot tell the slip
  // from a daily report made on its keys and sales since: the check leaves
  // it to the administrator, who settles it as printed.
  if (!this->rig.fp->ReadsReportNumber()) {
    EXPECT_FALSE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
    ASSERT_EQ(SettleByHand(a, PrintedBill(this->DeviceFiscal().front())), HandSettled::Done);
  }
  EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
  EXPECT_EQ(this->Pending(), "") << this->Boxes();
  EXPECT_EQ(WithoutLineCount(this->DeviceFiscal()), WithoutLineCount(this->StoredFiscal(false))) << this->Boxes();
}

// A's close answered cleanly and not carried out, the slip open with every
// line: A is not fiscal until the device shows the slip closed. Where the
// close is a command of its own, A waits at its closing step; the check
// (the start's too) names A and what its slip shows, closes it as A's own
// on the cashier's word and A ends fiscal as printed. Where the payment
// closes (one message, taken), the slip that shows none of it is held.
TYPED_TEST_P(ReceiptFaultTest, ACloseAnsweredButNotCarriedOutWaits) {
  if (!this->rig.device.AnswerWithoutDoing(NotDone::Close)) return;
  const std::string a = this->kA;
  EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, a, this->Payment(a)));
  EXPECT_EQ(this->Pending(), a + ":3") << this->Boxes();
  EXPECT_TRUE(this->StoredFiscal(false).empty());
  EXPECT_TRUE(this->DeviceFiscal().empty());
  this->rig.device.Heal();
  const std::string question = "ostao otvoren isečak računa " + a + " u iznosu od 275.98 Din., plaćeno 275.98 Din.";
  this->answers.answers = {1};  // "Ne"
  this->answers.boxes.clear();
  EXPECT_FALSE(SettlePending(*this->rig.fp, nullptr));
  EXPECT_EQ(this->Pending(), a + ":3");
  if (!this->rig.fp->TellsPaid() || this->rig.device.PaymentCloses()) {
    // The payment that closes was taken: never sent again on a slip that
    // does not show it.
    EXPECT_NE(this->Boxes().find("Na isečku više nema plaćanja koje je uređaj već primio."), std::string::npos)
        << this->Boxes();
    EXPECT_TRUE(this->DeviceFiscal().empty());
    return;
  }
  EXPECT_NE(this->Boxes().find(question), std::string::npos) << this->Boxes();
  EXPECT_TRUE(this->DeviceFiscal().empty());
  this->answers.answers = std::deque<int>(8, 2);
  EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
  EXPECT_EQ(this->Pending(), "");
  EXPECT_EQ(this->DeviceFiscal().size(), 1u);
  EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false)) << this->Boxes();
  EXPECT_EQ(this->rig.device.ChangeGiven(), 0);
}

// The slip lied about once before A's payment, every other reading true: a
// first reading that does not show the slip the device's answers left is
// no verdict; it is read again, the two after it decide, and A is paid once
// and ends fiscal at its sale.
TYPED_TEST_P(ReceiptFaultTest, OneLyingSlipBeforeThePaymentCostsAReading) {
  const struct Case {
    const char* name;
    SlipLie lie;
  } cases[] = {
      {"the first two lines", {true, 18053, 0, 1, false, 0, false, true}},
      {"0.01 paid", {true, kReceiptACents, 1, 1, false, 0, false, true}},
      {"no slip open", {false, 0, 0, 1, false, 0, false, true}},
  };
  for (const Case& c : cases) {
    if (!RowChosen({c.name})) continue;
    SCOPED_TRACE(c.name);
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    this->PayA(RoadPay::Card);
    if (!this->rig.device.LieAboutSlip(c.lie)) continue;  // a state the model cannot tell
    this->answers.boxes.clear();
    EXPECT_TRUE(IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA))) << this->Boxes();
    EXPECT_EQ(this->Pending(), "") << this->Boxes();
    EXPECT_EQ(this->DeviceFiscal().size(), 1u);
    EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false)) << this->Boxes();
    EXPECT_EQ(this->rig.device.ChangeGiven(), 0);
  }
}

// A's close answered cleanly and not carried out, and the first state after
// it lying that the slip is closed: where the payment closes, the day, which
// did not grow by A, does not bear the close out, so the slip is read again,
// two alike, and shows A open. A waits at its closing step, nothing stored
// either way. (Where the close is a command of its own, the day counts A
// once it is paid: the clean close and a state showing it are the device's
// word twice, as for a close carried out.)
TYPED_TEST_P(ReceiptFaultTest, ACloseNotCarriedOutThatOneStateCallsClosedWaits) {
  if (this->rig.fp->TellsPaid() && !this->rig.device.PaymentCloses()) return;
  if (!this->rig.device.AnswerWithoutDoing(NotDone::Close)) return;
  if (!this->rig.device.LieAboutSlip({false, 0, 0, 1, true})) return;
  const std::string a = this->kA;
  EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, a, this->Payment(a)));
  EXPECT_EQ(this->Pending(), a + ":3") << this->Boxes();
  EXPECT_TRUE(this->StoredFiscal(false).empty());
  EXPECT_TRUE(this->DeviceFiscal().empty());
}

// Sets the driver's correction dialog to `run`, whatever the driver calls it.
template <typename Driver>
void SetCorrection(Driver& fp, const NaplataRunner& run) {
  if constexpr (requires { fp.RunCorrection; })
    fp.RunCorrection = run;
  else if constexpr (requires { fp.runNaplata; })
    fp.runNaplata = run;
  else
    fp.naplata = run;
}

// A's card payment short of the device's total (270.00 for 275.98): the
// correction ("Korektura plaćanja") opens and the cashier leaves it. It does
// not open again: nothing is paid, A waits with every line on its slip, and
// the next check finishes the slip with the rest due on it in A's kind (a
// driver that voids voids it at the sale instead); A is stored as printed,
// and the next sale runs.
TYPED_TEST_P(ReceiptFaultTest, ALeftCorrectionLeavesASlipTheNextCheckFinishes) {
  this->Given(std::string("update kasa_dok set pl_kre=270 where kid='T5F' and dokid='") + this->kA + "';");
  int opened = 0;
  SetCorrection(*this->rig.fp, [&opened](TNaplata&) { return ++opened, 2L; });
  this->answers.boxes.clear();
  EXPECT_FALSE(IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA)));
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(this->DeviceFiscal().empty());
  if (this->rig.device.Voids()) {
    EXPECT_EQ(this->Pending(), "") << this->Boxes();
  } else {
    EXPECT_NE(this->Pending().find(this->kA), std::string::npos) << this->Boxes();
    // The cashier is told he left the correction, not that the device did
    // not confirm the receipt.
    EXPECT_NE(this->Boxes().find(CorrectionLeftText(this->kA)), std::string::npos) << this->Boxes();
    EXPECT_EQ(this->Boxes().find(PendingText(this->kA)), std::string::npos) << this->Boxes();
    this->rig.device.Heal();
    this->answers.answers = std::deque<int>(8, 2);
    this->answers.boxes.clear();
    EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
    EXPECT_EQ(this->Pending(), "") << this->Boxes();
    EXPECT_EQ(opened, 1) << "a correction at the check";
    EXPECT_EQ(this->DeviceFiscal().size(), 1u);
    EXPECT_EQ(this->StoredPayment(this->kA), (ReceiptPayment{D("0"), D("0"), D("275.98"), D("0")}));
  }
  EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false));
  EXPECT_TRUE(this->SaleB()) << this->Boxes();
  EXPECT_EQ(this->Pending(), "");
}

// A's close confirmed and carried out, and the first state after it lying
// once that the slip is still open (unpaid, or paid in full): a reading
// that does not show what the confirmed close made is read again, and the
// two after it decide. A ends fiscal at its sale; nothing is held, voided
// or told.
TYPED_TEST_P(ReceiptFaultTest, OneLyingOpenSlipAfterAConfirmedCloseCostsAReading) {
  const struct Case {
    const char* name;
    SlipLie lie;
  } cases[] = {
      {"open, unpaid", {true, kReceiptACents, 0, 1, true}},
      {"open, paid in full", {true, kReceiptACents, kReceiptACents, 1, true}},
  };
  for (const Case& c : cases) {
    if (!RowChosen({c.name})) continue;
    SCOPED_TRACE(c.name);
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    if (!this->rig.device.LieAboutSlip(c.lie)) continue;  // a state the model cannot tell
    this->answers.boxes.clear();
    EXPECT_TRUE(IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA))) << this->Boxes();
    EXPECT_TRUE(this->answers.boxes.empty()) << this->Boxes();
    EXPECT_EQ(this->Pending(), "") << this->Boxes();
    EXPECT_EQ(this->DeviceFiscal().size(), 1u);
    EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false)) << this->Boxes();
  }
}

// The administrator settles A by hand while A's slip, two of its three
// lines, is still open on the device (the program killed after the second
// line): the device is read first, and the slip is finished as A (the
// administrator agreeing, as the cashier is asked), or voided where the
// driver voids; nothing is left open for the check to close as a stranger's.
// Where he does not agree, the settling is refused with what the device
// shows, A waits, and its slip stays as it was.
TYPED_TEST_P(ReceiptFaultTest, AHandSettleFinishesTheReceiptsOwnSlipFirst) {
  for (const bool agrees : {true, false}) {
    if (!RowChosen({agrees ? "agrees" : "does not agree"})) continue;
    SCOPED_TRACE(agrees ? "agrees" : "does not agree");
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    this->SlipOfTwoLinesLeftOpen();
    if (::testing::Test::HasFatalFailure()) return;
    this->answers.answers = std::deque<int>(8, agrees ? 2 : 1);
    this->answers.boxes.clear();
    const BeforeHand before = ReadBeforeHand(*this->rig.fp, nullptr, this->kA);
    if (agrees || this->rig.device.Voids()) {
      EXPECT_EQ(before, BeforeHand::Settled) << this->Boxes();
      EXPECT_EQ(this->Pending(), "") << this->Boxes();
      EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false)) << this->Boxes();
      // Nothing left open: the next check asks nothing and closes nothing.
      this->answers.answers.clear();
      this->answers.boxes.clear();
      EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
      EXPECT_TRUE(this->answers.boxes.empty()) << this->Boxes();
      EXPECT_EQ(this->DeviceFiscal(), this->StoredFiscal(false));
      continue;
    }
    EXPECT_EQ(before, BeforeHand::Refused) << this->Boxes();
    EXPECT_NE(this->Pending().find(this->kA), std::string::npos);
    EXPECT_NE(this->Boxes().find("Uređaj pokazuje: Otvoren isečak"), std::string::npos) << this->Boxes();
    EXPECT_TRUE(this->DeviceFiscal().empty());
  }
}

// The total of receipts as the device lists them, hundredths.
inline long TotalOf(const std::vector<std::string>& receipts) {
  long total = 0;
  for (const std::string& r : receipts) total += std::stol(r.substr(0, r.find(' ')));
  return total;
}

// A slip no receipt explains: A's sale broken (`atSale`), and A settled by
// hand "Nije fiskalni" without the device read first, so its slip is a
// stranger's at the next check. Where the driver voids, the slip is voided
// and nothing is printed or stored. Elsewhere, on "Da" the check pays the
// rest in cash and what the device printed is stored, fiscal, of this till
// and the logged-in user, numbered after A, without lines: the day's fiscal
// receipts come to what the device printed. The close meeting `atClose`:
// the receipt, stored pending before the close went out, is fiscal only
// where the device's state and day prove it printed; a slip left open or a
// close's answer lost outright leaves it waiting for the next check, which
// finishes its slip or judges it by the device's day (or, where the day
// cannot tell, for the administrator): whatever the device printed is
// stored once. "Ne" stores nothing.
TYPED_TEST_P(ReceiptFaultTest, AStrangersSlipTheCheckClosesIsStoredAsPrinted) {
  constexpr int kNe = 1, kDa = 2;
  const struct Case {
    const char* name;
    RoadFault atSale;
    RoadPay pay;
    int answer;
    RoadFault atClose;
  } cases[] = {
      {"two lines, Da", RoadFault::Restarted, RoadPay::Card, kDa, RoadFault::Clean},
      {"two lines, Ne", RoadFault::Restarted, RoadPay::Card, kNe, RoadFault::Clean},
      {"the card paid on it, Da", RoadFault::SecondPaymentRefused, RoadPay::CardCash, kDa, RoadFault::Clean},
      {"the close's reply lost", RoadFault::Restarted, RoadPay::Card, kDa, RoadFault::ClosedReplyLost},
      {"the power cut at its payment", RoadFault::Restarted, RoadPay::Card, kDa, RoadFault::PowerCutAtClose},
      {"its payment refused", RoadFault::Restarted, RoadPay::Card, kDa, RoadFault::PaymentRefused},
      // As a program killed once the receipt is stored: nothing carried out,
      // or the payment and not the close.
      {"its payment unanswered, not carried out", RoadFault::Restarted, RoadPay::Card, kDa,
       RoadFault::PaymentSilent},
      {"its close unanswered, not carried out", RoadFault::Restarted, RoadPay::Card, kDa, RoadFault::CloseSilent},
  };
  const std::string foreign = "0F5255000002";  // the number after A's
  for (const Case& c : cases) {
    if (!RowChosen({c.name})) continue;
    SCOPED_TRACE(c.name);
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    this->PayA(c.pay);
    this->rig.device.Inject(c.atSale);
    IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA));
    this->rig.device.Heal();
    if (RestartsAfterA(c.atSale)) ASSERT_TRUE(this->rig.Restart());
    if (this->Pending().empty()) continue;  // no slip left open by this family
    ASSERT_EQ(SettleByHand(this->kA, std::nullopt), HandSettled::Done);
    const std::optional<long> slip = this->rig.device.OpenSlip();
    this->rig.device.Inject(c.atClose);
    this->answers.answers = std::deque<int>(8, c.answer);
    this->answers.boxes.clear();
    bool settled = SettlePending(*this->rig.fp, nullptr);
    if (this->rig.device.Voids() || c.answer == kNe) {
      EXPECT_EQ(this->Pending(), "");
      EXPECT_EQ(settled, this->rig.device.Voids()) << this->Boxes();
      EXPECT_TRUE(this->DeviceFiscal().empty());
      EXPECT_TRUE(this->StoredFiscal(false).empty()) << "stored what the device did not print";
      continue;
    }
    // The slip's receipt, stored before its close went out, waits where the
    // device did not settle it at once: its slip still open (its payment
    // refused), or the close's answer lost outright. Nothing of it is fiscal
    // yet, and the next check settles it by the device's state and day.
    if (!this->Pending().empty()) {
      EXPECT_FALSE(settled) << this->Boxes();
      EXPECT_EQ(this->Pending(), foreign + ":3") << this->Boxes();
      EXPECT_TRUE(this->StoredFiscal(false).empty());
      this->rig.device.Heal();
      settled = SettlePending(*this->rig.fp, nullptr);
    }
    // Where the device's day cannot tell, it waits for the administrator,
    // who settles it as the device's journal shows.
    if (this->rig.device.LeftForHand(c.atClose) && !this->Pending().empty()) {
      EXPECT_FALSE(settled) << this->Boxes();
      ASSERT_EQ(SettleByHand(foreign, this->DeviceFiscal().empty() ? std::nullopt
                                                                     : std::optional(this->StoredBill(foreign))),
                HandSettled::Done);
      settled = SettlePending(*this->rig.fp, nullptr);
    }
    EXPECT_TRUE(settled) << this->Boxes();
    EXPECT_EQ(this->Pending(), "") << this->Boxes();
    EXPECT_FALSE(this->rig.device.OpenSlip());
    const std::vector<std::string> printed = this->DeviceFiscal(), stored = this->StoredFiscal(false);
    // Whatever the device printed is stored, once, and nothing else; what
    // was paid before the check, where the device's day does not show its
    // kind, as its total.
    EXPECT_EQ(stored.size(), printed.size()) << "the day's fiscal receipts not the device's\n" << this->Boxes();
    const std::vector<std::string> asPrinted = WithoutLineCount(printed);
    if (c.pay == RoadPay::Card)
      for (const std::string& r : WithoutLineCount(stored))
        EXPECT_NE(std::find(asPrinted.begin(), asPrinted.end(), r), asPrinted.end()) << r << " stored, never printed";
    if (!stored.empty()) EXPECT_EQ(TotalOf(stored), TotalOf(printed));
    if (c.atClose != RoadFault::PowerCutAtClose) {
      ASSERT_EQ(printed.size(), 1u) << this->Boxes();
      ASSERT_EQ(stored.size(), 1u) << this->Boxes();
      // The question named the slip's whole amount, what was paid on it too.
      const long cents = TotalOf(printed);
      const std::string amount = std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) +
                                 std::to_string(cents % 10);
      EXPECT_NE(this->Boxes().find("Postoji otvoren fiskalni isečak u iznosu od " + amount + " Din."),
                std::string::npos)
          << this->Boxes();
      if (slip) EXPECT_EQ(TotalOf(printed), *slip);
      EXPECT_EQ(TotalOf(stored), TotalOf(printed)) << "the day's fiscal receipts short of the device's";
      // Where nothing was paid before the check, every kind is the device's.
      if (c.pay == RoadPay::Card) EXPECT_EQ(WithoutLineCount(stored), WithoutLineCount(printed));
      EXPECT_EQ(this->Get("select tip||'/'||kasir||'/'||magacin||'/'||fp_ceka||'/'||"
                          "(select count(*) from kasa_stav s where s.kid=d.kid and s.dokid=d.dokid)||'/'||"
                          "(select count(*) from replikacija r where r.kid=d.kid and r.dokid=d.dokid) "
                          "from kasa_dok d where kid='T5F' and stt_fp;"),
                didizev::Value(std::string("S/000000/005/0/0/1")));
      EXPECT_EQ(this->Get("select dokid from kasa_dok where kid='T5F' and stt_fp;"), didizev::Value(foreign));
    }
    // The next sale (under a number of its own: the stranger's took A's
    // next) runs on, and the device and the database agree in sum.
    this->rig.device.Heal();
    const std::string next = "0F5255000009";
    this->answers.answers = std::deque<int>(8, kDa);
    this->Receipt(next, {{"T5FB", "2", "95.45"}}, "190.90", "0");
    EXPECT_TRUE(IssueFiscal(*this->rig.fp, nullptr, next, this->Payment(next))) << this->Boxes();
    if (this->StoredFiscal(false).size() == this->DeviceFiscal().size())
      EXPECT_EQ(TotalOf(this->StoredFiscal(false)), TotalOf(this->DeviceFiscal()));
  }
}

// A slip the device was left holding, finished on the device's own keys
// (what it lacks paid in cash): whichever door reaches it next, the settle
// by hand or the check before the next sale, reads the device, finds the
// slip gone and the device's day grown by it, and stores the receipt fiscal
// with what the device took; nothing waits, and the next check asks and
// closes nothing. Left holding: a line answered cleanly and not printed;
// the card part of a receipt paid by card and cash refused.
TYPED_TEST_P(ReceiptFaultTest, ASlipFinishedOnTheDevicesKeysIsStoredAsPrinted) {
  const struct {
    const char* name;
    RoadPay pay;
    bool (*leave)(FaultyDevice& device);
  } cases[] = {
      {"a line answered and not printed", RoadPay::Card,
       [](FaultyDevice& d) { return d.AnswerWithoutDoing(NotDone::LastLine); }},
      {"the card part refused", RoadPay::CardCash,
       [](FaultyDevice& d) { return d.Inject(RoadFault::CardPartRefused), true; }},
  };
  for (const auto& c : cases)
    for (const bool byHand : {true, false}) {
      if (!RowChosen({c.name, byHand ? "by hand" : "the check"})) continue;
      SCOPED_TRACE(std::string(c.name) + (byHand ? ", by hand" : ", the check"));
      this->TearDown();
      this->SetUp();
      if (::testing::Test::HasFatalFailure()) return;
      this->PayA(c.pay);
      if (!c.leave(this->rig.device)) continue;
      this->answers.answers = std::deque<int>(8, 1);
      IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA));
      const auto slip = this->rig.fp->AgreedReceiptState();
      if (!slip || !slip->open || this->Pending().empty()) continue;  // the family leaves no slip so
      this->rig.device.Heal();
      if (!this->rig.device.FinishOnKeys()) return;
      ASSERT_EQ(this->DeviceFiscal().size(), 1u);
      this->answers.answers.clear();
      this->answers.boxes.clear();
      // A device that tells no report number cannot tell a slip finished
      // on its keys from a daily report made there and sales since: the
      // administrator decides, the day's figures kept for him, and settles
      // it as the device printed it.
      const bool numbered = this->rig.fp->ReadsReportNumber();
      if (byHand) {
        EXPECT_EQ(ReadBeforeHand(*this->rig.fp, nullptr, this->kA),
                  numbered ? BeforeHand::Settled : BeforeHand::Free)
            << this->Boxes();
        if (numbered)
          EXPECT_NE(this->Boxes().find(SettledByDeviceText(this->kA, true)), std::string::npos) << this->Boxes();
      } else {
        EXPECT_EQ(SettlePending(*this->rig.fp, nullptr), numbered) << this->Boxes();
      }
      if (!numbered) {
        EXPECT_NE(this->Reported(this->kA).find("Promet dana pre računa"), std::string::npos);
        ASSERT_EQ(SettleByHand(this->kA, PrintedBill(this->DeviceFiscal().front())), HandSettled::Done);
      }
      EXPECT_EQ(this->Pending(), "") << this->Boxes();
      EXPECT_EQ(WithoutLineCount(this->DeviceFiscal()), WithoutLineCount(this->StoredFiscal(false))) << this->Boxes();
      this->answers.boxes.clear();
      EXPECT_TRUE(SettlePending(*this->rig.fp, nullptr)) << this->Boxes();
      EXPECT_TRUE(this->answers.boxes.empty()) << this->Boxes();
      EXPECT_EQ(this->DeviceFiscal().size(), 1u);
    }
}

// A receipt settled by hand while the device told nothing of its slip, the
// slip left open on the device: "Fiskalni" for A whose close was answered
// cleanly and not carried out, "Nije fiskalni" for A whose last line was
// answered cleanly and not printed. The next check takes the slip up as A's
// own, never as a stranger's: no record without lines is stored, and A is
// fiscal exactly where the device printed it (finished as A), else waits
// again.
TYPED_TEST_P(ReceiptFaultTest, ASlipLeftBehindASettleByHandIsNeverAStrangers) {
  const struct {
    const char* name;
    NotDone notDone;
    bool fiscal;
  } cases[] = {
      {"a close not carried out, settled fiscal", NotDone::Close, true},
      {"a line not printed, settled not fiscal", NotDone::LastLine, false},
  };
  for (const auto& c : cases) {
    if (!RowChosen({c.name})) continue;
    SCOPED_TRACE(c.name);
    this->TearDown();
    this->SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    if (!this->rig.device.AnswerWithoutDoing(c.notDone)) return;
    IssueFiscal(*this->rig.fp, nullptr, this->kA, this->Payment(this->kA));
    const auto slip = this->rig.fp->AgreedReceiptState();
    if (!slip || !slip->open || this->Pending().empty()) continue;  // the family leaves no slip so
    this->rig.device.Heal();
    std::optional<HandBill> bill;
    if (c.fiscal) bill = HandBill{D("275.98"), this->StoredPayment(this->kA)};
    ASSERT_EQ(SettleByHand(this->kA, bill, "", true), HandSettled::Done);
    this->answers.answers = std::deque<int>(8, 2);  // "Da" to every question
    this->answers.boxes.clear();
    SettlePending(*this->rig.fp, nullptr);
    EXPECT_EQ(this->Get("select count(*) from kasa_dok d where kid='T5F' and objekat='0F5' and not exists "
                        "(select 1 from kasa_stav s where s.kid=d.kid and s.dokid=d.dokid);")
                  .Number(),
              D("0"))
        << "a stranger's record stored\n" << this->Boxes();
    EXPECT_EQ(WithoutLineCount(this->DeviceFiscal()), WithoutLineCount(this->StoredFiscal(false))) << this->Boxes();
    EXPECT_EQ(this->Boxes().find("Postoji otvoren fiskalni isečak"), std::string::npos) << this->Boxes();
  }
}

REGISTER_TYPED_TEST_SUITE_P(ReceiptFaultTest, DeviceAndDatabaseAgreeUnderEveryFault,
                            DeviceAndDatabaseAgreeUnderEveryFaultSettledByHand,
                            DeviceAndDatabaseAgreeUnderEveryDamagedField, TheCheckActsOnlyOnASlipItsStepsExplain,
                            OneLyingReadingOfTheDayDecidesNothing, ADayPastItsColumnIsNotGivenAndTheSaleGoesOn,
                            APaymentPartTheDeviceTookIsNeverSentAgain, ARestTheDeviceTookThatTheSlipDoesNotShowIsHeld,
                            ALineAnsweredButNotPrintedIsHeld, ACloseAnsweredButNotCarriedOutWaits,
                            OneLyingSlipBeforeThePaymentCostsAReading, ACloseNotCarriedOutThatOneStateCallsClosedWaits,
                            OneLyingOpenSlipAfterAConfirmedCloseCostsAReading,
                            AHandSettleFinishesTheReceiptsOwnSlipFirst, ALeftCorrectionLeavesASlipTheNextCheckFinishes,
                            AStrangersSlipTheCheckClosesIsStoredAsPrinted,
                            ASlipFinishedOnTheDevicesKeysIsStoredAsPrinted,
                            ASlipLeftBehindASettleByHandIsNeverAStrangers);

}  // namespace brimvel::testing
