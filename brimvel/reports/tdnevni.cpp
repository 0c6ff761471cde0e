/*
 * Shows the stored daily reports in a grid and breaks the marked one down in two lists. The query
 * fetches the payment and tariff amounts along with the grid's own columns, so marking a row needs
 * no second query: ItemMarked calls Odaberi, which reads the current row of Ds through a callback
 * and refills both lists. The row builders know only that callback, not the dialog. RunDnevni
 * covers the dialog's whole life, from construction to Destroy.
 */
#include "brimvel/reports/tdnevni.h"

#include "brimvel/fiscal/placing.h"
#include "brimvel/receipts/controls.h"
#include "didizev/gui_placement.h"
#include "didizev/text.h"
#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"

namespace brimvel {

namespace {

using didizev::Value;

constexpr const char* kAmount = "9,999,999.99";

std::string Row(const std::string& label, const didizev::Decimal& amount) {
  return label + didizev::Transform(amount, kAmount);
}

std::unique_ptr<gui::Static> Caption(gui::Window* area, gui::Point pos, gui::Size size, const char* caption) {
  return ReceiptLabel(area, pos, size, caption, "8.MS Sans Serif Bold", 5,
                      {{gui::Pp::Background, gui::Colour::PaleGrey}});
}

std::unique_ptr<gui::ListBox> List(gui::Window* area, gui::Point pos, gui::Size size) {
  auto l = std::make_unique<gui::ListBox>(
      area, nullptr, pos, size,
      gui::PresParams{{gui::Pp::Background, gui::Colour::EntryField}, {gui::Pp::Font, std::string("12.Courier New CE")}});
  l->SetTabStop(true);
  return l;
}

// Clearing first makes a newly marked report replace the previous one instead of being added below
// it.
void Fill(gui::ListBox& list, const std::vector<std::string>& rows) {
  list.Clear();
  for (const std::string& row : rows) list.AddItem(row);
}

}  // namespace

std::vector<std::string> PaymentRows(const ReportColumn& column) {
  // The labels are padded by hand to 9 characters; a std::string's length counts bytes and could
  // count "Č" as more than one.
  return {Row("Gotovina ", column("gotovina")), Row("Čekovi   ", column("cek")), Row("Karice   ", column("kartica"))};
}

std::vector<std::string> TariffRows(const ReportColumn& column) {
  std::vector<std::string> rows;
  // One character serves both label and column name: '3' gives "Tarifa 3 " and reads "t3".
  for (char digit = '0'; digit <= '9'; ++digit) rows.push_back(Row(std::string("Tarifa ") + digit + " ", column(std::string("t") + digit)));
  return rows;
}

TDnevni::TDnevni(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                 bool visible)
    : gui::Dialog(parent ? parent : gui::AppDesktop(), owner, pos, size, WithDialogFont(std::move(pp)), visible) {
  ReceiptFrame(*this, "Dnevni izveštaji");
  KeyBoard = [this](long key) {
    if (key == gui::Key::Esc) SetModalResult(2L);
  };
  gui::Window* area = drawingArea();
  LblDi = Caption(area, {4, 424}, {320, 20}, "Dnevni izveštaj");
  Qry = didizev::TQuery::New();
  // The grid shows only the first four columns, but the lists read the others by name, so dropping
  // one here would affect them. Date and time are joined and cast to a timestamp so that the order
  // is by time and not by text.
  Qry->Query =
      "select broj, datum, vreme, iznos, gotovina, cek, kartica, t0, t1, t2, t3, t4, t5, t6, t7, t8, t9\r\n"
      "from kasa_report_godine\r\n"
      "order by (datum||' '||vreme)::timestamp desc;\r\n";
  MakeQueryGrid(area, {4, 4}, {320, 420}, Qry,
                {.schema = "DEFAULT",
                 .fntSize = 10,
                 .colNames = {"broj", "datum", "vreme", "iznos"},
                 .colPictures = {Value("9999"), Value(), Value(didizev::Decimal(8)), Value(kAmount)},
                 .footer = false,
                 .hScroll = false,
                 .sizeCols = false},
                Ds, Brw);
  // Can be set only after MakeQueryGrid has filled Brw. Odaberi uses both lists, which exist once
  // the constructor ends.
  Brw->ItemMarked = [this] { Odaberi(); };
  LblPlacanja = Caption(area, {328, 424}, {300, 20}, "Rekapitulacija plaćanja");
  LstUpl = List(area, {328, 284}, {300, 140});
  LblTarife = Caption(area, {328, 256}, {300, 20}, "Rekapitulacija prometa po tarifama");
  LstTar = List(area, {328, 4}, {300, 252});
}

TDnevni::~TDnevni() = default;

bool TDnevni::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : std::initializer_list<gui::Window*>{LblDi.get(), Brw.get(), LblPlacanja.get(), LstUpl.get(),
                                                            LblTarife.get(), LstTar.get()})
    w->Create();
  OnFormLoad();
  return true;
}

void TDnevni::Odaberi() {
  const ReportColumn column = [this](const std::string& name) {
    // A value that does not read as a number becomes a default Decimal, so the lists keep all
    // their rows, three payments and ten tariffs, whatever the data set returns.
    const Value v = Ds->Get(Value(name));
    return v.IsNumber() ? v.Number() : didizev::Decimal();
  };
  Fill(*LstUpl, PaymentRows(column));
  Fill(*LstTar, TariffRows(column));
}

void RunDnevni(gui::Window* owner) {
  // The dialog lives on the stack: ShowModal holds this function until the dialog ends, and
  // Destroy runs before the members are released. The modal result is not used, as the dialog only
  // displays.
  TDnevni dlg(gui::AppDesktop(), owner);
  dlg.Create();
  didizev::CENTERTOPARENT(dlg);
  dlg.ShowModal(dlg.Brw.get());
  dlg.Destroy();
}

}  // namespace brimvel
