#include "brimvel/fiscal/foreignslip.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/shell/records.h"
#include "didizev/text.h"
#include "didizev/tquery.h"
#include "sqlgate/statements.h"

#include <algorithm>

namespace brimvel {
namespace {

using didizev::Decimal;

constexpr const char* kCrLf = "\r\n";

std::string Money(const Decimal& d) { return didizev::AllTrim(didizev::Transform(d, "999,999,999.99")); }

// The receipt of what the device printed, numbered as the hall numbers the
// till's receipts: the next number of the session's year under the till's
// receipt lock, which also orders it among the till's report marks.
bool StoreForeignReceipt(const Decimal& total, const ReceiptPayment& paid) {
  auto q = didizev::TQuery::New();
  q->Query =
      "select pg_advisory_xact_lock(funkcije.izvestaj_kljuc($KLIJENT,$OBJEKAT));\r\n"
      "insert into kasa_dok (kid,objekat,vd,broj,magacin,tip,kasir,iznos,pl_got,pl_cek,pl_kre,pl_ost,stt_fp)\r\n"
      "select $KLIJENT,$OBJEKAT,'255',lpad((coalesce(max(broj::integer),0)+1)::text,6,'0'),$MAGACIN,'S',$KASIR,"
      "$IZNOS,$GOT,$CEK,$KRE,$OST,true\r\n"
      "from kasa_dok where kid=$KLIJENT and objekat=$OBJEKAT and vd='255';\r\n";
  q->Set("Klijent", SysPos().Get("Kli_Sifra"));
  q->Set("Objekat", SysPos().Get("Pos_Sifra"));
  q->Set("Magacin", SysPos().Get("Obj_Sifra"));
  q->Set("Kasir", SysUsr().Get("Sifra"));
  q->Set("Iznos", total);
  q->Set("Got", paid.got);
  q->Set("Cek", paid.cek);
  q->Set("Kre", paid.kre);
  q->Set("Ost", paid.ost);
  return sqlgate::PGEXEC(nullptr, q);
}

// Pays the rest of `open` in cash and closes it, then stores what the device
// printed once its word proves it. The day is read before the close only
// now that the cashier agreed: a question answered "Ne" costs nothing.
bool PayAndStore(TFpDriver& fp, gui::Window* parent, const FpOpenReceipt& open) {
  const ForeignSlip slip{open.amount + open.paid, open.paid, std::max(open.amount, Decimal())};
  DayTakings day{fp.AgreedTakings(), std::nullopt, {}, fp.ReadsReportNumber()};
  const bool confirmed = fp.RacunPlati(slip.due);
  // A state and a day that bear out a close the device confirmed are read
  // once each, as after a sale's own close.
  const auto closed = [confirmed](const FpOpenReceipt& r) { return confirmed && !r.open; };
  const std::optional<FpOpenReceipt> state = fp.AgreedReceiptState(closed);
  if (state && state->open) {
    MYMSGBOX(parent, kBoxError, kOpenReceiptStopText);
    return false;
  }
  if (state && day.before) {
    const auto bearsOut = [&](const DeviceDay& now) {
      DayTakings t = day;
      t.now = now;
      return confirmed && ForeignPrinted(slip, true, state, t).has_value();
    };
    day.now = fp.AgreedTakings(bearsOut);
  }
  const std::optional<ReceiptPayment> paid = ForeignPrinted(slip, confirmed, state, day);
  if (!paid) {
    MYMSGBOX(parent, kBoxError, ForeignUnprovenText(slip.total, confirmed, state.has_value(), day.now.has_value()));
    return state.has_value();
  }
  // A receipt the database refused has been told by the database layer; the
  // device holds no slip either way.
  StoreForeignReceipt(slip.total, *paid);
  return true;
}

}  // namespace

bool CloseForeignSlip(TFpDriver& fp, gui::Window* parent) {
  const auto state = fp.AgreedReceiptState();
  if (!state) {
    MYMSGBOX(parent, kBoxError, kNoDeviceText);
    return false;
  }
  if (!state->open) return true;
  // A voided slip prints nothing fiscal: nothing to store.
  if (fp.VoidReceipt()) return true;
  // Without paper it cannot be paid: not offered. The question names the
  // slip's whole total and what is paid on it.
  if (!state->paperOut &&
      MYMSGALERT(parent, OpenReceiptQuestion(state->amount + state->paid, state->paid), {"Ne", "Da"}) == 2)
    return PayAndStore(fp, parent, *state);
  MYMSGBOX(parent, kBoxError, kOpenReceiptStopText);
  return false;
}

std::string ForeignUnprovenText(const Decimal& total, bool confirmed, bool stateRead, bool dayRead) {
  std::string said;
  if (!stateRead)
    said = ", ali stanje isečka posle toga nije moglo da se pročita";
  else
    said = std::string(" i isečak je zatvoren, ali ") +
           (dayRead ? "promet dana uređaja ne pokazuje taj račun" : "promet dana uređaja nije mogao da se pročita");
  return std::string("Fiskalni uređaj ") + (confirmed ? "je potvrdio" : "nije potvrdio") +
         " zatvaranje isečka u iznosu od " + Money(total) + " Din." + said + " !" + kCrLf +
         "Račun za taj isečak nije zapisan. Ako ga je uređaj izdao, fiskalni računi kase su za njega manji od " +
         "dnevnog izveštaja uređaja.";
}

}  // namespace brimvel
