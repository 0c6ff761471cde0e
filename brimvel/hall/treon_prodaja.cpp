// The hall's new-order command (the order entry screen for the chosen table)
// and its options.
#include "brimvel/hall/treon.h"

#include "brimvel/hall/topcije.h"
#include "brimvel/sales/tprodaja.h"
#include "brimvel/sales/tprodajapan.h"
#include "brimvel/shell/utilities.h"
#include "platform/gui/app.h"
#include "platform/gui/static.h"

namespace brimvel {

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

long TReon::OpenOrderEntry(const TableRecord& table, didizev::Decimal& iznos) {
  // The screen is made once, on the first opening, and kept for the hall's life.
  const bool first = !oProdaja;
  if (first) {
    oProdaja = std::make_shared<TProdaja>(gui::AppDesktop(), this);
    oProdaja->GrpPanel->Data = Data;
    oProdaja->Fp = Fp.get();
  }
  oProdaja->InpParam.Set("Reon", didizev::Value(didizev::Decimal(table.reon)));
  oProdaja->InpParam.Set("Sto", didizev::Value(didizev::Decimal(table.sto)));
  oProdaja->InpParam.Set("Naziv", didizev::Value(table.naziv));
  oProdaja->InpParam.Set("Iznos", didizev::Value(table.iznos));
  if (first) {
    oProdaja->Create();
    oProdaja->SetPosAndSize({0, 0}, gui::AppDesktop()->CurrentSize());
  }
  gui::SetAppWindow(oProdaja.get());

  // The screen's clock, once a second while it is shown.
  TProdaja* screen = oProdaja.get();
  gui::Timer clock(100, [screen] {
    TIMER([screen](const std::string& text) {
      if (screen->InfDateTime) screen->InfDateTime->SetCaption(text);
    });
  });
  clock.Start();
  const long result = oProdaja->ShowModal();
  if (result == 1) iznos = oProdaja->Iznos();
  clock.Stop();
  return result;
}

// The options dialog borrows the hall's open driver.
void TReon::Opcije() {
  RunOpcije(this, Fp.get());
  gui::SetAppFocus(this);
}

}  // namespace brimvel
