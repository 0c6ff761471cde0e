/*
 * Decides what becomes of a slip found open on the device, and words what the cashier reads about
 * the outcome. The decision goes from reading the state, to voiding, to asking, and returns as
 * soon as the slip is gone; paying and closing are left to CloseForeignRecord. The text builders
 * work from their arguments alone.
 */
#include "brimvel/fiscal/foreignslip.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/fpdriver.h"
#include "brimvel/fiscal/kasainit.h"
#include "brimvel/fiscal/receiptroad.h"
#include "didizev/text.h"

namespace brimvel {
namespace {

using didizev::Decimal;

constexpr const char* kCrLf = "\r\n";

std::string Money(const Decimal& d) { return didizev::AllTrim(didizev::Transform(d, "999,999,999.99")); }

std::string Closed(const std::string& verb, const Decimal& total) {
  return "Fiskalni uređaj " + verb + " zatvaranje isečka u iznosu od " + Money(total) + " Din.";
}

}  // namespace

bool CloseForeignSlip(TFpDriver& fp, gui::Window* parent) {
  // Without an agreed state neither a void nor a payment is tried, since both depend on what is
  // open. The state's amount is what is still unpaid: with 300 open and 200 paid, the question
  // names 500 in all and 200 paid.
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
    return CloseForeignRecord(fp, parent, *state);
  // Reached when the void failed and either the paper is out, so nothing was asked, or the cashier
  // did not choose "Da", the second button. The slip is still open then.
  MYMSGBOX(parent, kBoxError, kOpenReceiptStopText);
  return false;
}

std::string ForeignUnprovenText(const std::string& dokId, const Decimal& total, bool confirmed, bool stateRead,
                                bool dayRead) {
  std::string said;
  // The state is tested first, so dayRead matters only once the state was read. With confirmed and
  // stateRead true and dayRead false, the text says the close was confirmed and the slip is
  // closed, but the day's takings could not be read.
  if (!stateRead)
    said = ", ali stanje isečka posle toga nije moglo da se pročita";
  else
    said = std::string(" i isečak je zatvoren, ali ") +
           (dayRead ? "promet dana uređaja ne pokazuje taj račun" : "promet dana uređaja nije mogao da se pročita");
  return Closed(confirmed ? "je potvrdio" : "nije potvrdio", total) + said + " !" + kCrLf + "Račun " + dokId +
         " za taj isečak čeka proveru uređaja pre sledeće prodaje." + kCrLf + kSettleWhereText;
}

std::string ForeignNotPrintedText(const std::string& dokId, const Decimal& total) {
  return Closed("nije izdao račun posle", total) + ": isečka više nema, a promet dana uređaja se nije promenio !" +
         kCrLf + "Račun " + dokId + " za taj isečak je zapisan kao nefiskalni.";
}

std::string ForeignOtherSlipText(const Decimal& total) {
  return "Isečak koji je provera zatvarala bio je u iznosu od " + Money(total) + " Din.";
}

}  // namespace brimvel
