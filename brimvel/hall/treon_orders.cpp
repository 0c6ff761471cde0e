// The hall's commands on a table's orders: payment and the fiscal receipt,
// the final-bill slip and a bank transfer's invoice, the house account and
// meal voucher, deleting an order, moving orders and taking over tables, and
// the background-music play list with its player. The work itself is done by
// the order components (orderlist.h, hallreceipt.h, orderops.h, obracun.h,
// playlist.h, tmedia.h); these methods only take the hall's state to them and
// show the result.
#include "brimvel/admin/viewreport.h"
#include "brimvel/fiscal/korektura.h"
#include "brimvel/fiscal/naplata.h"
#include "brimvel/fiscal/nfprint.h"
#include "brimvel/hall/hallreceipt.h"
#include "brimvel/hall/hallsql.h"
#include "brimvel/hall/obracun.h"
#include "brimvel/hall/orderlist.h"
#include "brimvel/hall/orderops.h"
#include "brimvel/hall/playlist.h"
#include "brimvel/shell/updatecmd.h"
#include "brimvel/shell/yearschema.h"
#include "brimvel/hall/tmedia.h"
#include "brimvel/hall/tmytable.h"
#include "brimvel/hall/treon.h"
#include "brimvel/shell/records.h"
#include "didizev/decimal.h"
#include "didizev/text.h"
#include "platform/gui/app.h"
#include "vistel/dialogs/msgbox.h"

namespace brimvel {
namespace {

constexpr int kWarningBox = 151;
constexpr const char* kNothingMarked = "Označite porudžbine za prenos.";

std::string UserCode() { return didizev::AllTrim(TextOf(SysUsr().Get("Sifra"))); }
std::string ProgramFolder() { return TextOf(SysApp().Get("Path")); }

// The chosen table when the payment, posting and delete commands may act on
// it: the waiter's own table with open orders in the list.
TableRef Workable(const TReon& hall) {
  const TableRef table = hall.Chosen();
  if (!table || !hall.DsPor || hall.DsPor->Empty() || table->status != Status::Own) return nullptr;
  return table;
}

// After the table's orders changed: the list read again, the table's button
// brought up to date with what is left, and the table chosen again.
void AfterChange(TReon& hall, const TableRef& table) {
  const ListedOrders left = ReloadOrders(*hall.DsPor);
  hall.StoProperty(table->reon, table->sto, left.count(), left.total, left.count() == 0 ? Status::Free : Status::Own,
                   WaiterName());
  hall.StoSelect(table);
}

}  // namespace

void TReon::Naplata() {
  if (const TableRef table = Workable(*this)) {
    const ListedOrders listed = PayableOrders(*DsPor);
    const std::string amount = didizev::AllTrim(didizev::Transform(listed.total, "9,999,999.99")) + " Din";
    if (Fp) Fp->Poruka("Naplata porudžbina:", amount);
    TNaplata dlg(nullptr, this);
    for (const char* name : {"Izn", "Got", "Upl"}) dlg.InpParam.Set(name, listed.total);
    for (const char* name : {"Cek", "Kre", "Ost", "Rac"}) dlg.InpParam.Set(name, didizev::Decimal());
    dlg.Create();
    if (RunNaplata(dlg) == 1) {
      // The receipt and everything done with it stay in the year its orders
      // were opened in.
      const ReceiptYear year(listed.sema);
      const std::string dokId =
          StoreReceipt(PaymentRequest(table->reon, table->sto, UserCode(), listed.ids, dlg.OutParam, dlg.Fp));
      if (!dokId.empty()) {
        AfterChange(*this, table);
        Report(dokId, listed.ids);
        if (dlg.Fp) Fiskalni(dokId, dlg.OutParam.GetData());
        // A bank transfer also gets its invoice, from the stored template.
        if (TextOf(dlg.OutParam.Get("Tip")) == "V") VIEWREPORT("RACUN", "V", {{"DOKID", didizev::Value(dokId)}});
      }
    } else if (Fp) {
      Fp->Poruka("Prekid naplate:", amount);
    }
    dlg.Destroy();
  }
  gui::SetAppFocus(this);
}

void TReon::Fiskalni(const std::string& dokId, const didizev::Value& payData) {
  if (Fp) PayFiscal(*Fp, this, dokId, payData);
  if (nTab >= 1 && nTab <= static_cast<int>(aTab.size()) && aTab[nTab - 1]->oImg) aTab[nTab - 1]->oImg->InvalidateRect();
}

void TReon::Report(const std::string& dokId, const std::vector<std::string>& orderIds) {
  std::optional<Obracun> bill = ReadObracun(dokId, orderIds);
  if (!bill) return;
  StampNow(*bill);
  bill->konobar = WaiterName();
  NFPRINT(this, ObracunText(*bill));
}

void TReon::PorRk() {
  const TableRef table = Workable(*this);
  if (!table) return;
  const ListedOrders listed = PayableOrders(*DsPor);
  const int answer = vistel::MYMSGALERT(this, "Staviti na račun ?", {"Kuće", "T.Obroka"});
  if (answer != 1 && answer != 2) return;
  const ReceiptYear year(listed.sema);
  const std::string dokId = StoreReceipt(
      AccountRequest(table->reon, table->sto, UserCode(), listed.ids, listed.total, answer == 1 ? "K" : "L"));
  if (dokId.empty()) return;
  AfterChange(*this, table);
  Report(dokId, listed.ids);
}

void TReon::PorStorno() {
  const TableRef table = Workable(*this);
  if (!table) return;
  const std::string broj = TextOf(DsPor->Get(didizev::Value("broj")));
  if (vistel::MYMSGALERT(this, "Obrisati porudžbinu " + broj + " ?", {"Ne", "Da"}) != 2) return;
  // An order paid meanwhile is not deleted; the list is read again all the same.
  if (DeleteOrder(didizev::AllTrim(TextOf(DsPor->Get(didizev::Value("dokid"))))) == StornoResult::Failed) return;
  AfterChange(*this, table);
}

void TReon::PorPrenesi(gui::Window* button) {
  const TableRef table = Chosen();
  const ListedOrders marked = table && DsPor && !DsPor->Empty() ? MarkedOrders(*DsPor) : ListedOrders{};
  // Said, not silent: a touch that does nothing looks lost.
  if (marked.ids.empty()) {
    vistel::MYMSGBOX(this, kWarningBox, kNothingMarked);
    return;
  }
  const std::vector<MoveTarget> targets = MoveTargets(table->reon, table->sto, WaiterCode(UserCode()));
  if (targets.empty()) return;
  MnuPor = std::make_unique<gui::Menu>();
  const std::string moveList = IdArray(marked.ids);
  for (const MoveTarget& t : targets)
    MnuPor->AddItem(t.caption, [this, t, marked, moveList] {
      PorNaSto(t.reon, t.sto, marked.count(), marked.total, moveList);
    });
  MnuPor->PopUp(button, {0, 0});
}

void TReon::PorNaSto(long reon, long sto, long /*count*/, const didizev::Decimal& /*amount*/,
                     const std::string& moveList) {
  const TableRef old = Chosen();
  if (!old) return;
  // The buttons change by what the database really moved.
  const std::optional<Moved> moved = MoveOrders(old->reon, old->sto, reon, sto, moveList, WaiterCode(UserCode()));
  if (!moved) return;
  if (const TMyTable* button = FindTable(old->reon, old->sto)) {
    const TableRef t = button->Record();
    const long left = t->porudzbina - moved->count;
    StoProperty(t->reon, t->sto, left, t->iznos - moved->amount, left > 0 ? Status::Own : Status::Free, t->konobar);
  }
  if (const TMyTable* button = FindTable(reon, sto)) {
    const TableRef t = button->Record();
    const long now = t->porudzbina + moved->count;
    StoProperty(reon, sto, now, t->iznos + moved->amount, now > 0 ? Status::Own : Status::Free, WaiterName());
    StoSelect(t);
  }
}

void TReon::SmePrenesi(gui::Window* label, gui::Point pos) {
  MnuSme = std::make_unique<gui::Menu>("Smena");
  Smena.clear();
  for (const TakeOverOffer& o : TakeOverOffers(UserCode())) {
    Smena.push_back({o.korSifra, o.korNaziv, o.reonSifra, o.reonNaziv});
    const std::size_t n = Smena.size() - 1;
    MnuSme->AddItem(o.caption, [this, n] {
      if (n < Smena.size()) SmeIzvrsi(Smena[n]);
    });
  }
  if (!Smena.empty()) MnuSme->PopUp(label, pos);
}

void TReon::SmeIzvrsi(const SmenaEntry& entry) {
  if (vistel::MYMSGALERT(this, "Prenos zaduženja stolova ?", {"Ne", "Da"}) != 2) return;
  if (TakeOver(entry.reonSifra, entry.korSifra, WaiterCode(UserCode()))) PanelRefresh();
}

void TReon::PlayLista() {
  // The server's list arrives after the hall is open; its items are added then.
  playFetch_ = std::make_unique<PlayListFetch>(ProgramFolder(), PlayListFromServer(),
                                               [this](std::vector<PlayEntry> entries) { AddPlayEntries(entries); });
}

void TReon::AddPlayEntries(std::vector<PlayEntry>& entries) {
  for (PlayEntry& e : entries) {
    aPly.push_back(std::move(e.address));
    const std::size_t n = aPly.size() - 1;
    MnuAkc->AddItem(e.caption, [this, n] {
      auto* media = dynamic_cast<TMedia*>(oMedia.get());
      if (media == nullptr || n >= aPly.size()) return;
      media->Play(aPly[n]);
      media->SetPos({0, 0});
      media->InvalidateRect();
    });
  }
}

void TReon::MakePlayer() {
  oMedia = std::make_unique<TMedia>(oFrame.get(), gui::Point{0, 0}, gui::Size{212, 44}, ProgramFolder());
}

}  // namespace brimvel
