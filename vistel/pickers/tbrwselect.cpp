/*
 * Shows the rows of a query result in a modal grid and hands the chosen row back as a record.
 * PSELECT drives it: it settles size and place, fills the dialog's public fields, creates it, runs
 * it and turns the modal answer into the record's Ok. The grid keeps no rows of its own; its
 * callbacks read and move the shared result, so the row picked there is the result's current row
 * when the record is filled.
 */
#include "vistel/pickers/tbrwselect.h"

#include <algorithm>
#include <any>

#include "didizev/gui_placement.h"
#include "didizev/registry.h"
#include "platform/gui/app.h"
#include "platform/gui/keys.h"
#include "platform/gui/msgbox.h"
#include "vistel/dialogs/appident.h"
#include "vistel/grids/columndef.h"
#include "vistel/pickers/selectsize.h"

namespace vistel {

using didizev::Value;

TBrwSelect::TBrwSelect(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                       bool visible)
    : gui::Dialog(parent, owner, pos, size, std::move(pp), visible) {
  TaskList = false;
  SysMenu = false;
  TitleBar = false;
  PopUpStrip = true;  // a till has no Esc: the close by touch
  MinButton = false;
  MaxButton = false;
  Resizable = true;
  KeyBoard = [this](long key) {
    if (key == gui::Key::Esc) gui::PostAppEvent(gui::Event::Close, {}, {}, this);
  };
  Close = [this] { SetModalResult(2L); };
  // Brw is still null until it is made below, hence the test. The grid stays 10 smaller each way:
  // a 400 by 300 dialog holds a 390 by 290 grid.
  Resize = [this](gui::Size, gui::Size now) {
    if (Brw) Brw->SetSize({now.width - 10, now.height - 10});
  };
  Brw = std::make_unique<Browse>(drawingArea(), nullptr, gui::Point{0, 0},
                                 gui::Size{size.width - 10, size.height - 10},
                                 gui::PresParams{{gui::Pp::HiliteBackground, 3L}, {gui::Pp::HiliteForeground, 0L}});
  Brw->SizeCols = false;
  Brw->RowHeight = gui::kTouchRowHeight;  // rows picked by a finger
  Brw->ItemSelected = [this] { SetModalResult(1L); };
  Brw->KeyBoard = KeyBoard;
}

// The grid goes first, while Ds and the dialog its callbacks reach through `this` still exist.
TBrwSelect::~TBrwSelect() { Brw.reset(); }

// The callbacks are set before the grid's window is created, the columns are added after it, and
// Configure runs once they are all in. They look up Ds at each call, so a null Ds gives a grid of
// no rows.
bool TBrwSelect::Create() {
  if (!gui::Dialog::Create()) return false;
  Brw->VScroll = true;
  Brw->HScroll = true;
  // Painting reads rows by number; only the user's row choice moves Ds.
  Brw->RowCount = [this] { return Ds ? static_cast<long>(Ds->rows()) : 0L; };
  Brw->CurrentRow = [this] { return Ds ? static_cast<long>(Ds->curTuple()) : 0L; };
  Brw->GoToRow = [this](long row) {
    if (Ds) Ds->GoTo(static_cast<int>(row));
  };
  Brw->GoTop = [this] {
    if (Ds) Ds->GoTop();
  };
  Brw->GoBottom = [this] {
    if (Ds) Ds->GoBottom();
  };
  if (!Brw->Create()) return false;
  AddColumns();
  Brw->Configure();
  ApplyLimits();
  return true;
}

void TBrwSelect::AddColumns() {
  if (!Ds) return;
  const didizev::ArrayRef pictures = Picture.IsArray() ? Picture.AsArray() : nullptr;
  const auto& names = Ds->FieldNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int col = static_cast<int>(i) + 1;
    // Alignment by the value of the row current now, not revisited.
    const long align = Ds->FieldGet(col).IsNumber() ? kAlignRight : kAlignLeft;
    BrowseColumn column;
    column.pairs = {{ColPp::HeadingText, names[i]}, {ColPp::HeadingAlign, align}, {ColPp::HeadingBg, 0L},
                    {ColPp::HeadingFg, 9L},         {ColPp::HeadingHeight, 18L}, {ColPp::CellAlign, align},
                    {111, 1L},                      {112, 2L},                   {113, 16L},
                    {114, 2L},                      {115, 2L},                   {ColPp::CellBg, 0L},
                    {ColPp::CellFg, 2L},            {ColPp::CursorBg, 3L},       {ColPp::CursorFg, 0L}};
    // A list shorter than the result is allowed: the columns past its end get neither width nor
    // picture.
    if (pictures && i < pictures->size()) {
      const SelectColumnLook look = ColumnLook((*pictures)[i]);
      if (look.width) column.pairs.push_back({ColPp::Width, *look.width});
      column.picture = look.picture;
    }
    // The grid counts rows from 0 and this FieldGet from 1, so grid row 0 reads row 1; col is
    // captured by value because each column needs its own.
    column.data = [this, col](long row) { return Ds ? Ds->FieldGet(col, static_cast<int>(row) + 1) : Value(); };
    Brw->AddColumn(std::move(column));
  }
}

void TBrwSelect::ApplyLimits() { SetSizeLimits(MinSize, MaxSize); }

namespace {

std::string AnchorName(const gui::Window* anchor) {
  if (!anchor) return "";
  if (const auto* text = std::any_cast<std::string>(&anchor->Cargo)) return *text;
  return "";
}

// The lower limit wins when the two cross, because std::clamp is undefined with its limits
// reversed: with min 900 and max 800 the upper limit becomes 900, and a width of 950 gives 900.
gui::Size Clamp(gui::Size s, gui::Size min, gui::Size max) {
  return {std::clamp(s.width, min.width, std::max(min.width, max.width)),
          std::clamp(s.height, min.height, std::max(min.height, max.height))};
}

}  // namespace

std::shared_ptr<didizev::TType> PSELECT(gui::Window* owner, gui::Window* anchor,
                                        const std::shared_ptr<sqlgate::TResult>& result, long fontSize, long width,
                                        const Value& pictures) {
  const std::string name = AnchorName(anchor);
  auto record = didizev::TType::New();
  if (!result || !result->exist()) {
    gui::MsgBox("Nema rezultata pretrage !");
    record->Set("Ok", false);
    return record;
  }
  const AppIdent& ident = AppIdentity();
  const std::string key = SelectSizeKey(ident.family, ident.edition);
  const auto stored = ReadStoredSize(didizev::REGREADENTRY(key, name).Text());

  // The estimate is made from the values of the result's current row alone, columns counted from
  // 1.
  std::vector<Value> row;
  for (int col = 1; col <= result->cols(); ++col) row.push_back(result->FieldGet(col));
  const gui::Size estimate = EstimateSelectSize(row, fontSize, width);
  const gui::Size max{kSelectMaxWidth, kSelectHeight};
  // A stored size is kept within the limits the dialog has now.
  const gui::Size size = stored ? Clamp(*stored, estimate, max) : estimate;

  gui::Desktop* desktop = gui::AppDesktop();
  const didizev::Offset at = anchor ? didizev::ABSPOS(*anchor, desktop) : didizev::Offset{};
  const gui::Point pos = SelectPosition({at.x, at.y}, anchor ? anchor->CurrentSize() : gui::Size{}, size,
                                        desktop->ClientSize());

  TBrwSelect dlg(desktop, owner, pos, size,
                 {{gui::Pp::Font, std::to_string(fontSize) + ".Courier New CE"}}, false);
  // The limits, Picture and Ds must be set before Create, which applies the limits and builds the
  // columns from the other two.
  dlg.MinSize = estimate;
  dlg.MaxSize = max;
  dlg.Picture = pictures.IsNil() ? Value::MakeArray() : pictures;
  dlg.Ds = result;
  dlg.Create();
  // Wide enough to show every column whole (the whole code, the price in
  // view), as far as the widest it may be; still under its anchor.
  const double wanted = std::min(max.width, dlg.Brw->ColumnsWidth() + 10);
  // Known only after Create, when the columns exist. The 10 is the margin the grid leaves: columns
  // of 500 need a 510 dialog, so one of 400 is widened and placed anew, while one of 600 keeps its
  // width.
  if (dlg.CurrentSize().width < wanted) {
    const gui::Size wider{wanted, size.height};
    dlg.SetPosAndSize(SelectPosition({at.x, at.y}, anchor ? anchor->CurrentSize() : gui::Size{}, wider,
                                     desktop->ClientSize()),
                      wider);
  }
  const gui::ModalValue answer = dlg.ShowModal(dlg.Brw.get());
  // Only the long 1 set by ItemSelected counts as a pick; the 2 of Close, or an answer of another
  // type, leaves the record with Ok false.
  if (const long* code = std::get_if<long>(&answer); code && *code == 1) {
    record->SetData(result->GetData());
    record->Set("Ok", true);
  } else {
    record->Set("Ok", false);
  }
  // The size is stored after a cancel too, and is read before Destroy takes the window down.
  didizev::REGWRITEENTRY(key, name, StoredSizeText(dlg.CurrentSize()));
  dlg.Destroy();
  return record;
}

std::shared_ptr<didizev::TType> PBRWSELECT(gui::Window* owner, gui::Window* anchor,
                                           const std::shared_ptr<sqlgate::TResult>& result, long fontSize,
                                           long width) {
  return PSELECT(owner, anchor, result, fontSize, width, Value::MakeArray());
}

}  // namespace vistel
