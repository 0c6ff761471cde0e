/*
 * Decides whether a payment may stand. POVRACAJ totals the kinds, stores total and change in the
 * record, then tests the mix of kinds, the largest change and the shortfall, in that order. The
 * first failed test shows its message and ends the check, so the user sees one reason at a time.
 */
#include "brimvel/fiscal/povracaj.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/shell/records.h"
#include "didizev/decimal.h"
#include "didizev/texthelpers.h"

namespace brimvel {

namespace {

using didizev::Decimal;

struct Amounts {
  Decimal izn, got, cekOst, kre, rac;
};

// The eight accepted mixes of payment kinds, tested in this order.
bool AcceptedMix(const Amounts& a, const Decimal& maxCek) {
  const Decimal zero;
  const bool noCek = a.cekOst == zero, noRac = a.rac == zero, noKre = a.kre == zero, noGot = a.got == zero;
  // With izn 1000 and maxCek 0, a card payment of 1050 matches no row. One of 900 does match the
  // card row, which has no lower bound; the shortfall test in POVRACAJ stops it.
  return (a.got >= a.izn && noCek && noRac && noKre)                                        // cash only
         || (noGot && a.cekOst - a.izn <= maxCek && noRac && noKre)                         // cheque or voucher
         || (noGot && noCek && a.rac == a.izn && noKre)                                     // bank transfer
         || (noGot && noCek && noRac && a.kre - a.izn <= maxCek)                            // card
         || (a.got + a.cekOst >= a.izn && a.cekOst < a.izn && noRac && noKre)               // cash + cheque
         || (a.got + a.kre >= a.izn && noCek && noRac && a.kre < a.izn)                     // cash + card
         || (noGot && a.cekOst + a.kre - a.izn <= maxCek && noRac)                          // cheque + card
         || (a.got + a.cekOst + a.kre >= a.izn && a.cekOst + a.kre < a.izn && noRac);       // all three
}

}  // namespace

bool POVRACAJ(didizev::TType& pay) {
  const auto num = [&pay](const char* name) { return pay.Get(name).Number(); };
  // Cheque and voucher are added together and share one set of rules from here on.
  const Amounts a{num("Izn"), num("Got"), num("Cek") + num("Ost"), num("Kre"), num("Rac")};
  const Decimal upl = a.got + a.cekOst + a.rac + a.kre;
  const Decimal pov = upl - a.izn;
  // Written before the tests, so a refused record carries them too.
  pay.Set("Upl", upl);
  pay.Set("Pov", pov);

  if (!AcceptedMix(a, SysApp().Get("MaxKusurCek").Number())) {
    MYMSGBOX(nullptr, kBoxError, kBadPaymentText);
    return false;
  }
  const Decimal maxKusur = SysApp().Get("MaxKusur").Number();
  if (pov > maxKusur) {
    MYMSGBOX(nullptr, kBoxError,
             "Povraćaj novca preveliki !\r\nPovraćaj novca mora biti < od " + didizev::NTRIM(maxKusur) + " dinara.");
    return false;
  }
  if (pov < Decimal()) {
    MYMSGBOX(nullptr, kBoxError,
             "Nedovoljno novca !\r\nSuma plaćanja mora biti >= od " + didizev::NTRIM(a.izn) + " dinara.");
    return false;
  }
  return true;
}

}  // namespace brimvel
