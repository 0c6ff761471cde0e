/*
 * Runs one SQL statement and shows its open result as a grid. The constructor points the grid's
 * row callbacks at Ds, and ReLoad replaces that result and rebuilds the columns from it. Create
 * and PreView both end in ReLoad. Callbacks and cell readers look Ds up at each call, so they
 * follow a reload and must allow for a null result.
 */
#include "vistel/grids/tpgbrowse.h"

#include "didizev/text.h"
#include "platform/gui/colour.h"
#include "sqlgate/statements.h"
#include "vistel/grids/columndef.h"

namespace vistel {
namespace {

// A full channel is 255 and the others take the tone's value, so red gives (255,128,128) for the
// cursor, then (255,200,200) and (255,220,220) for the rows. With no full channel all three are
// equal, which gives grey.
PgScheme Scheme(bool r, bool g, bool b) {
  const auto level = [](bool full, int other) { return full ? 255 : other; };
  const auto colour = [&](int other) { return gui::MakeRgbColour(level(r, other), level(g, other), level(b, other)); };
  return {colour(128), colour(200), colour(220)};
}

}  // namespace

PgScheme PgBrowseScheme(std::string_view color) {
  if (color == "red") return Scheme(true, false, false);
  if (color == "green") return Scheme(false, true, false);
  if (color == "blue") return Scheme(false, false, true);
  if (color == "cyan") return Scheme(false, true, true);
  if (color == "magenta") return Scheme(true, false, true);
  if (color == "yellow") return Scheme(true, true, false);
  return Scheme(false, false, false);
}

// Pads but never shortens: "iznos" with the picture "999,999" becomes "  Iznos" when numeric and
// "Iznos  " otherwise, while a name longer than the picture stays whole.
std::string PgHeading(std::string_view name, std::string_view picture, std::string_view typeTag) {
  std::string heading = didizev::Upper(didizev::Left(name, 1)) + didizev::Lower(didizev::SubStr(name, 2));
  const long width = static_cast<long>(didizev::Len(picture));
  if (width > static_cast<long>(didizev::Len(heading)))
    heading = typeTag == "_numeric" ? didizev::PadL(heading, width) : didizev::PadR(heading, width);
  return heading;
}

TPgBrowse::TPgBrowse(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                     bool visible)
    : Browse(parent, owner, pos, size, std::move(pp), visible) {
  RowCount = [this] { return Ds ? static_cast<long>(Ds->rows()) : 0L; };
  // -1 stands for no current row, both without a result and with an empty one.
  CurrentRow = [this] { return Ds && Ds->rows() > 0 ? static_cast<long>(Ds->RecNo()) : -1L; };
  GoToRow = [this](long row) {
    if (Ds) Ds->GoTo(static_cast<int>(row));
  };
  GoTop = [this] {
    if (Ds) Ds->GoTop();
  };
  GoBottom = [this] {
    if (Ds) Ds->GoBottom();
  };
}

// After an explicit Destroy, Ds is already null here, so the result is not closed twice.
TPgBrowse::~TPgBrowse() { Destroy(); }

bool TPgBrowse::Create() {
  // The statement runs only once the base window has been created.
  if (!Browse::Create()) return false;
  ReLoad();
  return true;
}

void TPgBrowse::Destroy() {
  Browse::Destroy();
  // Closed once: the member lets go of the result it closed.
  if (Ds) sqlgate::PGCLOSE(Ds);
  Ds.reset();
}

TPgBrowse& TPgBrowse::ReLoad() {
  const PgScheme scheme = PgBrowseScheme(Color);
  Hide();
  ColumnBatch batch(*this);
  // The columns read the old result: they go before it is closed.
  while (ColCount() > 0) DelColumn(ColCount());
  if (Ds) sqlgate::PGCLOSE(Ds);
  Ds = sqlgate::PGUSE(nullptr, sqlgate::Statement(Query));

  // Without a result the name list is empty, so the loop below adds no columns.
  aColumn = Ds ? Ds->FieldNames() : std::vector<std::string>{};
  // The conditional yields a temporary vector, and binding it to the reference keeps it alive
  // until the function returns.
  const auto& tags = Ds ? Ds->FieldTypes() : std::vector<std::string>{};
  for (std::size_t i = 0; i < aColumn.size(); ++i) {
    // aPicture may be shorter than the result; a column without a picture gets no heading padding
    // and no explicit width.
    const std::string picture = i < aPicture.size() ? aPicture[i] : std::string();
    const std::string tag = i < tags.size() ? tags[i] : std::string();
    const long align = tag == "_numeric" ? kAlignRight : kAlignLeft;
    BrowseColumn col;
    col.pairs = {{ColPp::HeadingText, PgHeading(aColumn[i], picture, tag)},
                 {ColPp::HeadingAlign, align},
                 {ColPp::CellAlign, align},
                 {ColPp::CursorBg, scheme.cursorBg}};
    if (!picture.empty()) col.pairs.push_back({ColPp::Width, static_cast<long>(didizev::Len(picture))});
    col.picture = picture;
    const int column = static_cast<int>(i) + 1;
    // Grid rows count from 0 but FieldGet counts rows and columns from 1, so the first cell is
    // FieldGet(1, 1).
    col.data = [this, column](long row) {
      return Ds ? Ds->FieldGet(column, static_cast<int>(row) + 1) : didizev::Value("");
    };
    // The scheme is captured by value, so a change to Color shows only after the next reload.
    col.colour = [scheme](long row) {
      return RowColours{gui::Colour::Blue, row % 2 == 0 ? scheme.shade1 : scheme.shade2};
    };
    AddColumn(std::move(col));
  }
  Configure();
  Show();
  return *this;
}

TPgBrowse& TPgBrowse::PreView(std::optional<didizev::Value> query, std::optional<std::string> color,
                              std::optional<std::vector<std::string>> columns,
                              std::optional<std::vector<std::string>> pictures) {
  if (query) Query = *query;
  if (color) Color = *color;
  if (columns) aColumn = *columns;
  if (pictures) aPicture = *pictures;
  return ReLoad();
}

}  // namespace vistel
