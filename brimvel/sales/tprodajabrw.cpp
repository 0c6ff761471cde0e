/*
 * Turns the structure of a data set and the owner's name and picture lists into grid columns, then
 * keeps the view in step with the data. Create loads the data set if needed and calls OnLoad,
 * which builds the columns before it registers for change events. Cells are not copied: each
 * column reads the data set through a callback whenever a row is drawn. A resize throws the
 * columns away and builds them again from the same lists, and Destroy empties those lists.
 */
#include "brimvel/sales/tprodajabrw.h"

#include "didizev/decimal.h"
#include "didizev/text.h"
#include "didizev/texthelpers.h"
#include "platform/gui/colour.h"
#include "platform/gui/font.h"
#include "vistel/grids/columndef.h"

#include <QFontMetrics>

namespace brimvel {
namespace {

using didizev::Value;
namespace Pp = vistel::ColPp;

// Pictures of a logical cell: true, false, empty.
constexpr long kImgTrue = 22, kImgFalse = 21, kImgNil = 20;

// "oid", "OID_BROJ": the row identifiers are never shown; nor is the row
// number the query-backed data set adds as its last column.
bool Hidden(const std::string& name) {
  const std::string lower = didizev::Lower(name);
  return lower.rfind("oid", 0) == 0 || lower == "recid";
}

std::string Heading(const std::string& name) {
  if (didizev::Len(name) == 1) return didizev::Upper(name);
  return didizev::Upper(didizev::Left(name, 1)) + didizev::Lower(didizev::SubStr(name, 2));
}

// The type is the second element of the column's structure row. A missing structure, a position
// outside 1 to the column count or a short row all count as text, "C".
std::string TypeOf(const didizev::DataSet& ds, long column) {
  const Value structure = ds.Structure();
  if (!structure.IsArray() || column < 1 || column > static_cast<long>(structure.AsArray()->size())) return "C";
  const Value& row = (*structure.AsArray())[column - 1];
  if (!row.IsArray() || row.AsArray()->size() < 2) return "C";
  return didizev::Var2Char((*row.AsArray())[1]);
}

long FontHeight(const std::string& compound) { return QFontMetrics(gui::ToQFont(compound)).height(); }

}  // namespace

TProdajaBrw::TProdajaBrw(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                         bool /*visible: shown by OnLoad*/)
    : Browse(parent, owner, pos, size, std::move(pp), false),
      listener_(std::make_shared<vistel::DataSetForwarder>(this)) {
  HScroll = true;
  VScroll = true;
  SizeCols = false;
  // DataSet is still null here, so the address of the member is passed and not its value; the
  // owner sets it later.
  vistel::BindNavigation(*this, &DataSet);
}

// The data set is shared and can outlive the grid, so its listener is cut off from the grid first.
TProdajaBrw::~TProdajaBrw() { listener_->Detach(); }

bool TProdajaBrw::Create() {
  if (DataSet && !DataSet->IsCreated()) DataSet->Create();
  if (!Browse::Create()) return false;
  OnLoad();
  return true;
}

void TProdajaBrw::OnLoad() {
  CreateColumn();
  Show();
  Navigate(vistel::kNavigateTop);
  if (DataSet) DataSet->RegisterEvent(listener_);
}

// Record 1 is odd and takes entry 2, record 2 takes entry 1. A schema too short for the entry
// gives white, so with two entries only the odd rows turn white.
long TProdajaBrw::RowBackground(long recNo) const {
  const std::size_t at = recNo % 2 == 0 ? 1 : 2;
  return ColorSchema.size() > at ? ColorSchema[at] : gui::Colour::White;
}

std::vector<ProdajaColumn> TProdajaBrw::Columns() {
  std::vector<ProdajaColumn> columns;
  if (!DataSet) return columns;
  // The default list is stored in the member, so later rebuilds reuse it until Destroy clears it.
  // Names given by the owner are not filtered.
  if (ColNames.empty())
    for (long i = 1; i <= DataSet->ColCount(); ++i)
      if (!Hidden(DataSet->ColName(i))) ColNames.push_back(DataSet->ColName(i));

  const std::string headFont = didizev::NTRIM(FntSize) + "." + FntName + " Bold";
  const std::string dataFont = didizev::NTRIM(FntSize) + "." + FntName;
  for (std::size_t i = 0; i < ColNames.size(); ++i) {
    ProdajaColumn c;
    c.position = DataSet->ColPos(ColNames[i]);
    c.heading = Heading(ColNames[i]);
    const std::string type = TypeOf(*DataSet, c.position);
    const bool number = type == "N";
    c.image = type == "L";
    // Pictures go by the index in ColNames, not by the data set's column position, and the list
    // may be shorter than the names.
    const Value picture = i < ColPictures.size() ? ColPictures[i] : Value();
    const bool given = !picture.IsNil() && !(picture.IsText() && picture.Text().empty());
    if (given && picture.IsText()) c.picture = picture.Text();
    const long align = number ? vistel::kAlignRight : vistel::kAlignLeft;
    c.pairs = {{Pp::HeadingText, c.heading},
               {Pp::HeadingBg, long{gui::Colour::DarkGrey}},
               {Pp::HeadingFg, long{gui::MakeRgbColour(255, 255, 255)}},
               {Pp::HeadingHeight, 2 * FontHeight(headFont)},
               {Pp::HeadingAlign, align},
               {Pp::HeadingFont, headFont},
               {Pp::CellAlign, align},
               {Pp::CellFont, dataFont},
               {Pp::CellFg, long{gui::MakeRgbColour(0, 0, 200)}},
               {Pp::CellBg, RowBackground(1)},
               {Pp::CursorFg, long{gui::Colour::Background}},
               {Pp::CursorBg, long{gui::MakeRgbColour(200, 0, 0)}}};
    // A numeric picture such as "999.99" gives width 6, and a text column takes a numeric picture
    // as its width. Without a picture only a logical column gets a width, that of its heading;
    // otherwise no width pair is added.
    std::optional<long> width;
    if (given) {
      if (number && picture.IsText()) width = static_cast<long>(didizev::Len(picture.Text()));
      if (type == "C" && picture.IsNumber()) width = picture.Number().ToInt64();
      if (type == "D") width = 10;  // the process date format, dd.mm.yyyy
    } else if (c.image) {
      width = static_cast<long>(didizev::Len(c.heading));
    }
    if (width) c.pairs.push_back({Pp::Width, *width});
    columns.push_back(std::move(c));
  }
  return columns;
}

void TProdajaBrw::CreateColumn() {
  ColumnBatch batch(*this);
  for (ProdajaColumn& c : Columns()) {
    vistel::BrowseColumn col;
    col.pairs = std::move(c.pairs);
    col.picture = c.picture;
    // The position is copied because c ends with the loop while the callbacks live on in the
    // column.
    const long pos = c.position;
    if (c.image) {
      col.image = [this, pos](long row) {
        // Grid rows count from 0 and data set records from 1, so row 0 reads record 1.
        const Value v = DataSet->CellAt(row + 1, pos);
        return v.IsLogical() ? (v.Logical() ? kImgTrue : kImgFalse) : kImgNil;
      };
    } else {
      col.data = [this, pos](long row) { return DataSet->CellAt(row + 1, pos); };
    }
    col.colour = [this](long row) { return vistel::RowColours{std::nullopt, RowBackground(row + 1)}; };
    AddColumn(std::move(col));
  }
  Configure();
}

void TProdajaBrw::OnResized(gui::Size oldSize, gui::Size newSize) {
  Browse::OnResized(oldSize, newSize);
  if (!IsCreated()) return;
  Hide();
  ColumnBatch batch(*this);
  // Deleting from the last column down keeps the numbers of the remaining ones unchanged.
  for (int i = ColCount(); i >= 1; --i) DelColumn(i);
  CreateColumn();
  Show();
  RefreshAll();
}

void TProdajaBrw::HandleEvent(long event, const gui::EventParam& mp1, const gui::EventParam& mp2) {
  // This test comes first, so a hidden grid passes no event to the base class either.
  if (!IsVisible()) return;
  if (event != didizev::kDataSetEvent) return Browse::HandleEvent(event, mp1, mp2);
  if (const long* code = std::get_if<long>(&mp1)) OnDataSetEvent(*code);
}

void TProdajaBrw::OnDataSetEvent(long code) { vistel::FollowChange(*this, DataSet.get(), code); }

void TProdajaBrw::Destroy() {
  Browse::Destroy();
  if (DataSet) DataSet->Destroy();
  DataSet = nullptr;
  ColNames.clear();
  ColPictures.clear();
  ColorSchema.clear();
}

}  // namespace brimvel
