/*
 * Shows one record as lines of name and value held in Ds. SqlSet, TraSet and VarSet only store
 * their input and return the viewer for chaining; ReLoad then either fills and runs the statement
 * or copies the given pairs. The two columns are made once in the constructor and read Ds at each
 * call, so a reload replaces the lines and leaves the columns alone.
 */
#include "vistel/grids/tpgcolbrowse.h"

#include <algorithm>
#include <array>

#include "didizev/decimal.h"
#include "didizev/text.h"
#include "sqlgate/literals.h"
#include "sqlgate/statements.h"
#include "vistel/grids/columndef.h"
#include "vistel/grids/gridtext.h"

namespace vistel {
namespace {

bool InGroup(std::string_view tag, std::initializer_list<std::string_view> group) {
  return std::find(group.begin(), group.end(), tag) != group.end();
}

}  // namespace

// The tag picks the format, and the numeric forms are returned as Transform makes them, without
// trimming.
std::string RowValueText(const didizev::Value& value, std::string_view tag) {
  if (InGroup(tag, {"_numeric", "_float4", "_float8"}))
    return didizev::Transform(value.Number(), "999,999,999.99");
  if (InGroup(tag, {"_int2", "_int4", "_int8", "_oid"})) return didizev::Transform(value.Number(), "999999999");
  if (tag == "_date") return didizev::DToC(value.AsDate());
  // A value that is not logical shows "N", the same as false.
  if (tag == "_bool") return value.IsLogical() && value.Logical() ? "D" : "N";
  if (InGroup(tag, {"_bpchar", "_char", "_text", "_varchar", "_time", "_timestamp", "_timestamptz"}))
    return didizev::AllTrim(value.Text());
  return didizev::AllTrim(CellText(value, ""));
}

// Fragments go in first so that they may carry value placeholders themselves: a fragment "id =
// Var1" gets its value in the second step.
std::string FillRowQuery(std::string query, const std::vector<std::string>& fragments,
                         const didizev::Array& values) {
  sqlgate::TOPGTRA(query, fragments);
  sqlgate::TOPGSET(query, values);
  return query;
}

// Static because it runs in the constructor's initialiser list, before the base object exists.
gui::PresParams TPgColBrowse::WithFont(gui::PresParams pp) {
  pp.push_back({gui::Pp::Font, std::string("8.Courier New CE")});
  return pp;
}

TPgColBrowse::TPgColBrowse(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                           gui::PresParams pp, bool visible)
    : Browse(parent, owner, pos, size, WithFont(std::move(pp)), visible) {
  RowCount = [this] { return static_cast<long>(Ds.size()); };
  // The viewer keeps its own row cursor; the lines have none.
  CurrentRow = [] { return 0L; };
  for (int i = 0; i < 2; ++i) {
    BrowseColumn col;
    col.pairs = {{ColPp::HeadingText, std::string(i == 0 ? "Naziv" : "Vrednost")}};
    col.data = [this, i](long row) {
      // Ds can shrink or be emptied while the columns remain, so a row outside it reads as blank.
      if (row < 0 || row >= static_cast<long>(Ds.size())) return didizev::Value("");
      const auto& line = Ds[static_cast<std::size_t>(row)];
      return didizev::Value(i == 0 ? line.first : line.second);
    };
    AddColumn(std::move(col));
  }
}

TPgColBrowse::~TPgColBrowse() { Destroy(); }

bool TPgColBrowse::Create() {
  if (!Browse::Create()) return false;
  // No statement runs here; query results appear only after ReLoad.
  Configure();
  return true;
}

void TPgColBrowse::Destroy() {
  Browse::Destroy();
  Ds.clear();
  // Leaves Query holding an empty pair list, so a later ReLoad without SqlSet runs no statement
  // and shows no lines.
  Query = NameValues{};
  aTra.clear();
  aVar.clear();
}

TPgColBrowse& TPgColBrowse::SqlSet(std::variant<std::string, NameValues> query) {
  Query = std::move(query);
  return *this;
}

TPgColBrowse& TPgColBrowse::TraSet(std::vector<std::string> fragments) {
  aTra = std::move(fragments);
  return *this;
}

TPgColBrowse& TPgColBrowse::VarSet(didizev::Array values) {
  aVar = std::move(values);
  return *this;
}

TPgColBrowse& TPgColBrowse::ReLoad() {
  Hide();
  // The type held in Query decides the source: a string is run as SQL, pairs are shown as they
  // are.
  if (const auto* sql = std::get_if<std::string>(&Query)) {
    Ds.clear();
    const auto result = sqlgate::PGUSE(nullptr, FillRowQuery(*sql, aTra, aVar));
    if (result && result->exist()) {
      // The FieldGet calls below name no row, so the cursor is put on the first one beforehand.
      result->GoTop();
      const auto& tags = result->FieldTypes();
      for (int i = 0; i < result->cols(); ++i) {
        const std::string tag = i < static_cast<int>(tags.size()) ? tags[i] : std::string();
        // fname counts columns from 0 and FieldGet from 1, so the first line pairs fname(0) with
        // FieldGet(1).
        Ds.emplace_back(result->fname(i), RowValueText(result->FieldGet(i + 1), tag));
      }
    }
    // When nothing was read, one blank line stands in. The pairs branch adds none, so an empty
    // list there gives zero rows.
    if (Ds.empty()) Ds.emplace_back("", "");
    sqlgate::PGCLOSE(result);
  } else {
    Ds = std::get<NameValues>(Query);
  }
  Configure();
  Show();
  return *this;
}

}  // namespace vistel
