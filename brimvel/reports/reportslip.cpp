/*
 * Lays out the two slips as plain text from sums the caller has already read. Each slip starts as
 * an empty string, and the small helpers append whole lines to it, all of them through Line, which
 * adds the CR LF. Both slips end with the same heading and totals block, so a change there shows
 * on both.
 */
#include "brimvel/reports/reportslip.h"

#include "didizev/text.h"

#include <QDateTime>

namespace brimvel {

namespace {

using didizev::Decimal;

constexpr long kWidth = 30;

void Line(std::string& slip, const std::string& text) { slip += text + "\r\n"; }
void Centred(std::string& slip, const std::string& text) { Line(slip, didizev::PadC(text, kWidth)); }
void Rule(std::string& slip, char c) { Line(slip, std::string(kWidth, c)); }

std::string Amount(const Decimal& n) { return didizev::Transform(n, "999,999,999.99"); }
// The waiter columns hold at most 999999.99; a sum of 1000000.00 turns to stars there, while the
// wider picture of the totals still shows it.
std::string ShortAmount(const Decimal& n) { return didizev::Transform(n, "999999.99"); }

// The joining blank stays even when both names are empty, so a cashier without a user row gets a
// blank name.
std::string FullName(const std::string& ime, const std::string& prezime) {
  return didizev::AllTrim(ime) + " " + didizev::AllTrim(prezime);
}

// The payment lines of the totals; the daily report has no meal vouchers.
void Totals(std::string& slip, const Takings& t, bool withMealVouchers) {
  // Each label is padded to 16 characters, which with the 14 of the amount fills the 30 of the
  // slip.
  Line(slip, "GOTOVINA        " + Amount(t.got));
  Line(slip, "CEK             " + Amount(t.cek));
  Line(slip, "KARTICA         " + Amount(t.kre));
  Line(slip, "VAUCER          " + Amount(t.vau));
  Line(slip, "VIRMAN          " + Amount(t.rac));
  Line(slip, "RACUN KUCE      " + Amount(t.rnk));
  // Without this line the payments shown can add up to less than UKUPNO, since izn still includes
  // meal vouchers.
  if (withMealVouchers) Line(slip, "TOPLI OBROK     " + Amount(t.tob));
  Rule(slip, '-');
  Line(slip, "UKUPNO          " + Amount(t.izn));
}

void AmountsHeading(std::string& slip) {
  Line(slip, "");
  Centred(slip, "IZVESTAJ IZNOSA");
  Rule(slip, '=');
}

}  // namespace

// In Qt's format MM is the month and mm the minutes, so the letter case matters.
std::string SlipNow() { return QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm:ss").toStdString(); }

std::string PresekSlip(const std::string& ime, const std::string& prezime, const std::string& when,
                       const Takings& takings) {
  std::string slip;
  Centred(slip, "PRESEK STANJA KONOBARA");
  Centred(slip, FullName(ime, prezime));
  Rule(slip, '=');
  Centred(slip, when);
  AmountsHeading(slip);
  Totals(slip, takings, true);
  return slip;
}

std::string DnevniSlip(const std::string& when, const std::vector<WaiterTakings>& waiters, const Takings& till) {
  std::string slip;
  Centred(slip, "DNEVNI IZVESTAJ");
  Rule(slip, '=');
  Centred(slip, when);
  Line(slip, "");
  Centred(slip, "IZVESTAJ KONOBARA");
  Rule(slip, '=');
  Line(slip, "  GOTOVINA       CEK   KARTICA");
  Line(slip, "    VAUCER    VIRMAN  RAC.KUCE");
  for (const WaiterTakings& w : waiters) {
    const Takings& t = w.takings;
    Rule(slip, '-');
    // 20 for the name, 1 blank and 9 for the amount make 30; the two lines below are three times a
    // blank and 9, matching the 10-character headings.
    Line(slip, didizev::PadR(FullName(w.ime, w.prezime), 20) + " " + ShortAmount(t.izn));
    Line(slip, " " + ShortAmount(t.got) + " " + ShortAmount(t.cek) + " " + ShortAmount(t.kre));
    Line(slip, " " + ShortAmount(t.vau) + " " + ShortAmount(t.rac) + " " + ShortAmount(t.rnk));
  }
  AmountsHeading(slip);
  Totals(slip, till, false);
  return slip;
}

}  // namespace brimvel
