/*
 * Fits a payment to the total a device reports. The total goes into pay, and only a payment that
 * then fails the check and has no transfer part reaches the dialog. The dialog works on copied
 * amounts, which pay takes over on modal result 1 alone.
 */
#include "brimvel/fiscal/korektura.h"

#include "brimvel/fiscal/boxes.h"
#include "brimvel/fiscal/placing.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/fiscal/povracaj.h"

namespace brimvel {

long RunNaplata(TNaplata& dlg) {
  CenterOnScreen(dlg);
  const gui::ModalValue result = dlg.ShowModal(dlg.FirstField());
  const long* n = std::get_if<long>(&result);
  return n ? *n : 0;
}

bool KOREKTURA(gui::Window* owner, didizev::TType& pay, const didizev::Decimal& deviceTotal, const std::string& title,
               const NaplataRunner& run) {
  pay.Set("Izn", deviceTotal);
  if (POVRACAJ(pay)) return true;
  if (!pay.Get("Rac").Number().IsZero()) return false;
  // A cancel ends the correction instead of opening the dialog again.
  return CorrectionDialog(owner, pay, title, run);
}

bool CorrectionDialog(gui::Window* owner, didizev::TType& pay, const std::string& title, const NaplataRunner& run,
                      NaplataStart start) {
  TNaplata dlg(nullptr, owner);
  dlg.Title = title;
  dlg.Start = start;
  // Title, Start and the amounts are set before Create, because Create already loads the model
  // from InpParam and Start.
  for (const char* name : {"Izn", "Got", "Cek", "Kre", "Ost", "Rac", "Upl"}) dlg.InpParam.Set(name, pay.Get(name));
  dlg.Create();
  // The cashier chooses knowing what the device said (a refused payment).
  ShowGatheredNotices();
  const long result = run(dlg);
  if (result == 1) pay.Append(dlg.OutParam.GetData());
  dlg.Destroy();
  return result == 1;
}

}  // namespace brimvel
