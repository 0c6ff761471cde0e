// The hall's new-order command (the order entry screen for the chosen table)
// and its options.
#include "brimvel/hall/treon.h"

#include "platform/gui/app.h"

namespace brimvel {

OptionsDialogFn& HallOptionsDialog() {
  static OptionsDialogFn dialog;
  return dialog;
}

void TReon::Prodaja() {
  const TableRef table = Chosen();
  if (!table) return;
  didizev::Decimal iznos;
  if (OpenOrderEntry(*table, iznos) == 1) {
    StoProperty(table->reon, table->sto, table->porudzbina + 1, table->iznos + iznos, Status::Own, WaiterName());
    StoSelect(Chosen());
  }
  gui::SetAppWindow(this);
}

// ORDER ENTRY SEAM: the order entry screen is not part of the program yet;
// until it is, opening a table stores no order.
long TReon::OpenOrderEntry(const TableRecord& /*table*/, didizev::Decimal& /*iznos*/) { return 0; }

void TReon::Opcije() {
  if (const OptionsDialogFn& dialog = HallOptionsDialog()) dialog(this, Fp.get());
  gui::SetAppFocus(this);
}

}  // namespace brimvel
