/*
 * Builds the filter controls the journals share and turns their state into the members of a query.
 * StartQuery gives a query its first values, LoadFilters sets the controls, and ReadFilters copies
 * cashier and period into the query for a search. The fiscal filter takes another path: the box
 * "Promet" and the keyboard both end in Key, which writes Fp and runs refreshed_ at once.
 * MakeFilters has to run before the controls are used, and the derived journal has to set
 * filterQuery_ and refreshed_ before a filter key can arrive.
 */
#include "brimvel/admin/journal.h"

#include "brimvel/admin/journals_model.h"
#include "brimvel/fiscal/placing.h"
#include "brimvel/receipts/controls.h"
#include "brimvel/reports/reportmarks.h"
#include "brimvel/receipts/storno_model.h"
#include "brimvel/shell/records.h"
#include "didizev/date.h"
#include "didizev/text.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"

namespace brimvel {

namespace {

using didizev::Date;
using didizev::Value;

constexpr const char* kDayStart = "00:00:00";
// The journal statements add one second to the period's end and compare with "<", so this second
// counts whole and the next midnight stays out.
constexpr const char* kDayEnd = "23:59:59";
// The journal statements compare Kasir with this value and drop the cashier condition when it
// matches.
constexpr const char* kAllCashiers = "**";

const gui::PresParams kCheckLook{{gui::Pp::Font, std::string("8.Ms Sans Serif Bold")},
                                 {gui::Pp::Background, gui::Colour::PaleGrey}};

}  // namespace

TJournal::TJournal(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                   bool visible, std::string title)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size,
                  [&pp] {
                    // Goes behind the caller's parameters, in this constructor's own copy of the
                    // list.
                    pp.push_back({gui::Pp::Font, std::string("8.Arial")});
                    return pp;
                  }(),
                  visible),
      baseTitle_(std::move(title)) {
  // The argument title has been moved from by now, so the frame takes the member. baseTitle_ stays
  // without a filter prefix; Key builds each new title from it.
  ReceiptFrame(*this, baseTitle_);
  drawingArea()->KeyBoard = [this](long key) { Key(key); };
}

std::string TJournal::UserCode() { return didizev::AllTrim(didizev::Var2Char(SysUsr().Get("Sifra"))); }

void TJournal::MakeFilters(const JournalLayout& at, const char* mojiCaption, std::function<void()> search) {
  gui::Window* area = drawingArea();
  ChkMoji = ReceiptCheck(area, {at.moji, at.bottom}, at.mojiSize, mojiCaption, kCheckLook);
  ChkMoji->Selected = [this](int state) { SamoMoji(state == 1); };
  LstKasiri = std::make_unique<vistel::TDsListBox>(
      area, nullptr, gui::Point{at.kasiri, at.top}, gui::Size{180, 20},
      gui::PresParams{{gui::Pp::Font, std::string("8.Courier New CE")}, {gui::Pp::Background, gui::Colour::EntryField}});
  LstKasiri->SetTabStop(true);
  LstKasiri->Set("Query", Value(kStornoKasiri));
  ChkDanasnji = ReceiptCheck(area, {at.danasnji, at.bottom}, at.danasnjiSize, "Samo današnji dan", kCheckLook);
  ChkDanasnji->Selected = [this](int state) { SamoDanasnji(state == 1); };
  EdtDatumOd = ReceiptPicker(area, {at.od, at.top}, "date");
  EdtVremeOd = ReceiptPicker(area, {at.od, at.bottom}, "time");
  EdtDatumDo = ReceiptPicker(area, {at.doo, at.top}, "date");
  EdtVremeDo = ReceiptPicker(area, {at.doo, at.bottom}, "time");
  ChkFp = ReceiptCheck(area, {at.fp, at.bottom}, {56, 44}, "Promet",
                       {{gui::Pp::Font, std::string("8.MS Sans Serif Bold")}});
  ChkFp->ThreeState = true;
  // The box has no filter code of its own: state 0 becomes Alt+N, which Key turns into Fp 0 and
  // the title prefix "(N) ".
  ChkFp->Selected = [this](int state) { Key(KeyOfPrometState(state)); };
  IcoSearch = std::make_unique<vistel::TIcon>(area, nullptr, gui::Point{at.search, at.bottom}, gui::Size{40, 40});
  IcoSearch->SetCaption(143L);
  IcoSearch->SetTabStop(true);
  // The handler owns the function, since the parameter is gone once MakeFilters returns.
  IcoSearch->Activate = [search = std::move(search)](gui::Point, vistel::TIcon&) { search(); };
}

void TJournal::StartQuery(didizev::TQuery& query) {
  const Date today = Date::Today();
  query.Set("Klijent", SysPos().Get("Kli_Sifra"));
  query.Set("Objekat", SysPos().Get("Pos_Sifra"));
  query.Set("Kasir", Value(UserCode()));
  // The period is the whole of today, from its first second to its last, matching the times
  // LoadFilters puts in the pickers.
  query.Set("StampOd", Value(StampText(today, kDayStart)));
  query.Set("StampDo", Value(StampText(today, kDayEnd)));
  query.Set("Fp", Value(didizev::Decimal(1)));
}

// The administrator has no receipts of his own and the cashier list leaves
// him out: he opens on every cashier's. A user the list has no entry for
// finds "** Svi Kasiri" there rather than an empty field.
bool TJournal::LoadFilters() {
  LstKasiri->SetData(Value(UserCode()));
  if (LstKasiri->GetData().IsNil()) LstKasiri->SetData(Value(kAllCashiers), false);
  const bool mine = UserCode() != kAdminCode;
  ChkMoji->SetData(mine ? 1 : 0);
  EdtVremeOd->SetData(Value(kDayStart));
  EdtVremeDo->SetData(Value(kDayEnd));
  SamoMoji(mine);
  SamoDanasnji(true);
  // For the administrator the start query still holds his own code as Kasir while the controls
  // stand on every cashier. True tells the caller that ReadFilters is needed before the query
  // agrees with them.
  return !mine;
}

void TJournal::ReadFilters(didizev::TQuery& query) {
  const bool mine = ChkMoji->GetData() == 1;
  // With the box "Samo moj..." on, the list's value is ignored. Otherwise the qualified call
  // passes by the list's own GetData and takes the combo box's, from which CashierCode gets the
  // code.
  query.Set("Kasir", Value(mine ? UserCode() : CashierCode(LstKasiri->gui::ComboBox::GetData())));
  if (ChkDanasnji->GetData() == 1) {
    // Today is asked for at each search, so a journal left open over midnight searches the new
    // day, not the one it was opened on.
    const Date today = Date::Today();
    query.Set("StampOd", Value(StampText(today, kDayStart)));
    query.Set("StampDo", Value(StampText(today, kDayEnd)));
  } else {
    query.Set("StampOd", Value(StampText(EdtDatumOd->GetData().AsDate(), EdtVremeOd->GetData().Text())));
    query.Set("StampDo", Value(StampText(EdtDatumDo->GetData().AsDate(), EdtVremeDo->GetData().Text())));
  }
}

// The list is disabled just while ReadFilters would ignore it.
void TJournal::SamoMoji(bool on) { on ? LstKasiri->Disable() : LstKasiri->Enable(); }

void TJournal::SamoDanasnji(bool on) {
  for (vistel::TDatePicker* p : {EdtDatumOd.get(), EdtVremeOd.get(), EdtDatumDo.get(), EdtVremeDo.get()})
    on ? p->Disable() : p->Enable();
}

void TJournal::Key(long key) {
  if (key == gui::Key::Esc) {
    SetModalResult(2L);
    return;
  }
  const auto filter = FpFilterOfKey(key);
  if (!filter) return;
  // Starting from baseTitle_ keeps prefixes from piling up: Alt+N and then Alt+S leaves "(S) "
  // alone before the title.
  SetTitle(filter->titlePrefix + baseTitle_);
  // Only Fp changes; cashier and period stay as the last search or the start left them, even if
  // the controls have been altered since. It is set before refreshed_ runs so that the refresh can
  // use it.
  filterQuery_->Set("Fp", Value(didizev::Decimal(filter->fp)));
  refreshed_();
}

}  // namespace brimvel
