/*
 * Runs a grid over a data set from creation to teardown. Create loads the colours, opens the data
 * set, builds the window and the mark pictures, and then AftCreate adds the columns, registers the
 * listener and fills the copy menu. From then on cells are read from the data set on demand,
 * heading clicks go through the sort state to the data set's index, and change events return
 * through the listener. Names, pictures, headings and sort state share one column order, so an
 * index into one fits the others.
 */
#include "vistel/grids/tdsbrowse.h"

#include "didizev/clipboard.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "platform/gui/app.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/dialog.h"
#include "platform/gui/keys.h"
#include "platform/gui/listbox.h"
#include "platform/gui/msgbox.h"
#include "vistel/grids/columndef.h"
#include "vistel/grids/gridtext.h"

namespace vistel {
namespace {

using didizev::Value;

// The pictures of the heading marks and of logical cells.
constexpr long kMarkPictures[3] = {55, 56, 57};
constexpr long kCellNil = 22, kCellTrue = 21, kCellFalse = 20;

// Geometry of the value-list pop-up.
constexpr double kPopupHeight = 200;

}  // namespace

// The navigation gets the address of the DataSet member, so a data set assigned after construction
// is picked up. The listener holds a plain pointer to this grid, which the destructor has to
// clear.
TDsBrowse::TDsBrowse(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                     bool /*visible: shown by AftCreate*/)
    : Browse(parent, owner, pos, size, std::move(pp), false), listener_(std::make_shared<DataSetForwarder>(this)) {
  BindNavigation(*this, &DataSet);
  ItemRbDown = [this](gui::Point at) { MnuAkc.PopUp(this, at); };
  HeadingClicked = [this](int column, ClickKeys keys) { DoSort(column, keys); };
  StripActivated = [this](int column) { DoFilter(column); };
  SetInputFocus = [this] { OnFocusIn(); };
  KillInputFocus = [this] { OnFocusOut(); };
}

// The listener is detached first, so that a change event raised while the data set is being
// destroyed cannot reach a half-destroyed grid.
TDsBrowse::~TDsBrowse() {
  listener_->Detach();
  Destroy();
}

// The order matters: BfrCreate sets the schema that the background colour is read from, and the
// mark pictures must be loaded before AftCreate, whose columns use them. When the window cannot be
// created, the data set stays created.
bool TDsBrowse::Create() {
  BfrCreate();
  if (DataSet && !DataSet->IsCreated()) DataSet->Create();
  if (!Browse::Create()) return false;
  SetColorBg((*aColorSchema)[Schema::PanBg]);
  for (int i = 0; i < 3; ++i) aBmp[i] = gui::Picture(gui::PictureKind::Png, kMarkPictures[i]);
  AftCreate();
  return true;
}

void TDsBrowse::BfrCreate() { aColorSchema = LoadColourSchema(ColorSchema); }

void TDsBrowse::AftCreate() {
  CreateColumn();
  Show();
  Navigate(kNavigateTop);
  // Registered only once the columns exist and the grid is shown; HandleEvent drops events while
  // the grid is not visible.
  if (DataSet) DataSet->RegisterEvent(listener_);
  MnuAkc.AddItem("Kopiraj sve", [this] { Copy("ALL"); });
  MnuAkc.AddSeparator();
  MnuAkc.AddItem("Kopiraj red", [this] { Copy("ROW"); });
  MnuAkc.AddItem("Kopiraj kolonu", [this] { Copy("COL"); });
  MnuAkc.AddSeparator();
  MnuAkc.AddItem("Kopiraj polje", [this] { Copy("FLD"); });
  MnuAkc.AddSeparator();
  MnuAkc.AddItem("Maksimizuj pogled", [this] { MinMax(); });
  MnuAkc.AddItem("Normalizuj pogled", [this] { MinMax(); });
  MnuAkc.DisableItem(GridMenu::Normalise);
}

// Takes the data set's row number, from 1, and needs the schema, so it may be called only between
// BfrCreate and Destroy.
long TDsBrowse::RowColour(long row) const {
  const ColourSchema& c = *aColorSchema;
  return row % 2 == 0 ? c[Schema::DatBg] : c[Schema::DatEx];
}

void TDsBrowse::CreateColumn() {
  if (!DataSet) return;
  ColumnSettings settings;
  // Copied, because BuildColumns below also writes its list of names into ColNames. With no names
  // given, the default list thus becomes the grid's own, which Copy and SetCaption rely on.
  settings.colNames = ColNames;
  settings.colPictures = ColPictures;
  settings.colAttrib = ColAttrib;
  settings.colToolTip = ColToolTip;
  settings.fntSize = FntSize;
  settings.footer = Footter;
  settings.schema = aColorSchema.value_or(BuiltInSchema());
  std::vector<std::string> headings;
  ColumnBatch batch(*this);
  for (ColumnDef& def : BuildColumns(*DataSet, settings, ColNames)) {
    BrowseColumn col;
    col.pairs = std::move(def.pairs);
    col.picture = def.picture;
    col.toolTip = def.toolTip;
    // Copied for the callbacks, since def belongs to a temporary list that is gone after the loop.
    const long pos = def.position;
    if (def.image) {
      col.image = [this, pos](long row) {
        const Value v = DataSet ? DataSet->CellAt(row + 1, pos) : Value();
        // Nil gives 22, logical true gives 21, and everything else, a value that is not logical
        // included, gives 20.
        return v.IsNil() ? kCellNil : v.IsLogical() && v.Logical() ? kCellTrue : kCellFalse;
      };
    } else {
      col.data = [this, pos](long row) { return DataSet ? DataSet->CellAt(row + 1, pos) : Value(); };
    }
    // Banding by the data set's row number: odd rows dat_ex, even rows dat_bg.
    col.colour = [this](long row) { return RowColours{std::nullopt, RowColour(row + 1)}; };
    headings.push_back(def.heading);
    AddColumn(std::move(col));
    // The column just added is the last, so ColCount is its number. It starts with the neutral
    // picture, hidden.
    SetMark(ColCount(), aBmp[2], false);
  }
  // Has to come before the move on the next line, which empties the local list.
  stripHeadings_ = headings;
  sort_.emplace(std::move(headings));
  Configure();
}

// Columns count from 1 here and from 0 in the sort state. Every heading is redrawn, not just the
// clicked one, because a plain click also clears the marks of the others.
void TDsBrowse::DoSort(int column, ClickKeys keys) {
  if (!sort_ || !DataSet || column < 1 || column > ColCount()) return;
  const SortOrder order = sort_->Click(static_cast<std::size_t>(column - 1), keys.shift, keys.ctrl);
  for (int i = 1; i <= ColCount(); ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    GetColumn(i).cargo = sort_->State(k);
    // MarkImage gives 1 to 3 and the pictures are indexed from 0, so an unsorted column takes
    // aBmp[2].
    SetMark(i, aBmp[sort_->MarkImage(k) - 1], sort_->MarkShown(k));
  }
  DataSet->IndexOn(Value(order.column), order.order);
  RefreshAll();
}

// Before the columns exist, an empty sort state supplies the default "RecId asc".
std::string TDsBrowse::GetSort() const { return sort_ ? sort_->GetSort() : SortState({}).GetSort(); }

std::string TDsBrowse::StripHeading(int column) const {
  return column >= 1 && column <= static_cast<int>(stripHeadings_.size()) ? stripHeadings_[column - 1] : "";
}

// Shows the column's distinct values in a modal list under its strip. The callbacks hold
// references to the local popup, so they must not run after this function returns.
void TDsBrowse::DoFilter(int column) {
  if (!DataSet) return;
  const Value picture = column >= 1 && column <= static_cast<int>(ColPictures.size()) ? ColPictures[column - 1] : Value();
  const auto items = ValueListItems(*DataSet, StripHeading(column), picture);

  const double width = StripWidth(column) + 20;
  const gui::Point strip = StripDesktopPos(column);
  // With y growing upwards, a strip at y 500 puts the pop-up's origin at 304 and its top edge at
  // 504, slightly overlapping the strip.
  gui::Dialog popup(gui::AppDesktop(), this, {strip.x + 6, strip.y - kPopupHeight + 4}, {width, kPopupHeight});
  popup.TitleBar = false;
  popup.PopUpStrip = true;  // a till has no Esc: the close by touch
  popup.SysMenu = false;
  popup.TaskList = false;
  popup.MinButton = popup.MaxButton = false;
  popup.Close = [&popup] { popup.SetModalResult(2L); };
  const std::string font = didizev::NTRIM(didizev::Decimal(FntSize)) + ".Courier New CE";
  gui::ListBox list(&popup, nullptr, {0, 0}, {width - 4, kPopupHeight - 4}, {{gui::Pp::Font, font}});
  list.KeyBoard = [&popup](long key) {
    // Esc posts a close event to the pop-up instead of setting a result here, which keeps the
    // closing in one place, the Close callback.
    if (key == gui::Key::Esc) gui::PostAppEvent(gui::Event::Close, {}, {}, &popup);
  };
  list.ItemSelected = [&popup] { popup.SetModalResult(1L); };
  for (const auto& item : items) list.AddItem(item);
  // The list lives inside the pop-up, so it is created second, and not at all when the pop-up
  // fails.
  if (!popup.Create() || !list.Create()) return;
  list.SetData(1);
  popup.ShowModal(&list);
  popup.Destroy();
}

// Finds the column by name without regard to case and gives false when there is none. Type "F"
// sets the footer, any other type the heading.
bool TDsBrowse::SetCaption(std::string_view type, std::string_view colName, const Value& value) {
  const std::string wanted = didizev::Upper(colName);
  std::size_t i = 0;
  while (i < ColNames.size() && didizev::Upper(ColNames[i]) != wanted) ++i;
  if (i == ColNames.size()) return false;
  std::string text;
  const Value& picture = i < ColPictures.size() ? ColPictures[i] : Value();
  // The picture applies to numbers and texts only; dates, logicals and the rest take their general
  // text form.
  if (picture.IsText() && !didizev::Empty(picture) && (value.IsNumber() || value.IsText()))
    text = CellText(value, picture.Text());
  else
    text = didizev::Var2Char(value);
  // Removes the padding a picture may add, so that "   12.50" is shown as "12.50".
  text = didizev::AllTrim(text);
  const int column = static_cast<int>(i) + 1;
  return type == "F" ? SetFooterText(column, text) : SetHeadingText(column, text);
}

void TDsBrowse::Copy(std::string_view what) {
  if (!DataSet) return;
  // Tested before the clipboard is touched, so an unknown request leaves its contents alone.
  if (what != "ALL" && what != "ROW" && what != "COL" && what != "FLD") return;
  const CopyText copy = BuildCopyText(*DataSet, ColNames, what, ColPos());
  didizev::CLIPBOARDPUT(copy.text);
  gui::MsgBox(CopyMessage(copy.count), "Obavestenje");
}

// Switches between filling the parent's client area and the saved place. lState tells which step
// is next, and the two menu items are enabled to match it.
void TDsBrowse::MinMax() {
  gui::Window* parent = Parent();
  if (!parent) return;
  const gui::Size full = parent->ClientSize();
  const std::vector<gui::Window*> children = parent->Children();
  if (!lState) {
    // Must be saved before SetPosAndSize below replaces the position and size.
    aPS = SavedPlace{CurrentPos(), CurrentSize()};
    for (gui::Window* w : children) w->Hide();
    SetPosAndSize({0, 0}, full);
    // Needed after the loop above, which hides the grid too when it is among the parent's
    // children.
    Show();
    MnuAkc.DisableItem(GridMenu::Maximise);
    MnuAkc.EnableItem(GridMenu::Normalise);
    lState = true;
  } else {
    Hide();
    if (aPS) SetPosAndSize(aPS->pos, aPS->size);
    for (gui::Window* w : children) w->Show();
    MnuAkc.EnableItem(GridMenu::Maximise);
    MnuAkc.DisableItem(GridMenu::Normalise);
    lState = false;
  }
}

void TDsBrowse::OnFocusIn() {
  gui::Window* parent = Parent();
  if (!parent || !parent->ClientWidget()) return;
  const gui::Point p = CurrentPos();
  const gui::Size s = CurrentSize();
  // The frame lies just outside the grid: position (10, 10) and size 100 by 50 give corners (9, 8)
  // and (112, 61).
  frame_.Show(parent->ClientWidget(), parent->PlacementHeight(), {p.x - 1, p.y - 2},
              {p.x + s.width + 2, p.y + s.height + 1});
}

void TDsBrowse::OnFocusOut() { frame_.Hide(); }

// While the grid is hidden, no event gets through, not even to the base class. Data-set events
// arrive from the listener with the change code in mp1 and end here.
void TDsBrowse::HandleEvent(long event, const gui::EventParam& mp1, const gui::EventParam& mp2) {
  if (!IsVisible()) return;
  if (event == didizev::kDataSetEvent) {
    if (const long* code = std::get_if<long>(&mp1)) OnDataSetEvent(*code);
    return;
  }
  Browse::HandleEvent(event, mp1, mp2);
}

void TDsBrowse::OnDataSetEvent(long code) { FollowChange(*this, DataSet.get(), code); }

void TDsBrowse::OnResized(gui::Size, gui::Size) { RefreshAll(); }

// Also called by the destructor, so it may run a second time; the null test and the resets allow
// for that. The data set itself is destroyed, not just released, so others holding the same
// pointer are affected. Names, pictures and attributes are cleared and must be set again before
// another Create.
void TDsBrowse::Destroy() {
  frame_.Hide();
  Browse::Destroy();
  if (DataSet) DataSet->Destroy();
  DataSet.reset();
  for (auto& bmp : aBmp) bmp = QImage();
  sort_.reset();
  stripHeadings_.clear();
  lState = false;
  aPS.reset();
  aColorSchema.reset();
  ColNames.clear();
  ColPictures.clear();
  ColAttrib.clear();
}

}  // namespace vistel
