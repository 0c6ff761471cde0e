// TPgBrowse: the query result grid. It runs one statement on the
// process-wide connection and shows the whole result: one column per result
// column, headed by its name, rows in two light shades of a named colour.
// The open result is the grid's data source and cursor until the next
// reload or Destroy; the columns that read it are removed before it is
// closed, so nothing ever reads a closed result.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "didizev/value.h"
#include "sqlgate/tresult.h"
#include "vistel/grids/browse.h"

namespace vistel {

// The colours of a scheme: the cursor row's background and the two row
// shades (first for rows 0, 2, 4 ...).
struct PgScheme {
  long cursorBg = 0;
  long shade1 = 0;
  long shade2 = 0;
  bool operator==(const PgScheme&) const = default;
};

// "red", "green", "blue", "cyan", "magenta", "yellow" (compared exactly);
// any other name is grey.
PgScheme PgBrowseScheme(std::string_view color);

// The heading of a result column: "naziv" -> "Naziv", padded with blanks to
// a longer picture's length, on the left for a "_numeric" column.
std::string PgHeading(std::string_view name, std::string_view picture, std::string_view typeTag);

class TPgBrowse : public Browse {
 public:
  TPgBrowse(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp = {},
            bool visible = true);
  ~TPgBrowse() override;
  std::string ClassName() const override { return "TPgBrowse"; }

  // The open result of the last reload (null before Create and after
  // Destroy).
  sqlgate::ResultRef Ds;
  // SQL text, or an object whose Result gives it (a TQuery).
  didizev::Value Query = didizev::Value("select ''::char(1) as _;");
  std::string Color;
  std::vector<std::string> aColumn;   // the result's names, lower case
  std::vector<std::string> aPicture;  // one per result column, or empty

  bool Create() override;
  // Destroys the window, then closes the result.
  void Destroy() override;
  // Does nothing: the statement is run again only by ReLoad and PreView.
  TPgBrowse& Refresh() { return *this; }
  TPgBrowse& ReLoad();
  // A missing argument keeps the member's value; then ReLoad.
  TPgBrowse& PreView(std::optional<didizev::Value> query = std::nullopt,
                     std::optional<std::string> color = std::nullopt,
                     std::optional<std::vector<std::string>> columns = std::nullopt,
                     std::optional<std::vector<std::string>> pictures = std::nullopt);
};

}  // namespace vistel
