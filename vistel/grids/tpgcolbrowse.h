// TPgColBrowse: the query row viewer. It shows one record as lines of name
// and value ("Naziv", "Vrednost"): each column of the first row of a
// statement's result, its value as formatted text, or pairs the caller
// hands over instead of a statement.
//
// The statement is a template: "Trans<n>" placeholders take SQL fragments
// (raw text: only fragments the program itself writes), then "Var<n>"
// placeholders take values as escaped SQL literals. Every reload fills a
// copy, so the template stays. The result is closed before the lines are
// shown; the viewer keeps only texts.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "didizev/value.h"
#include "vistel/grids/browse.h"

namespace vistel {

using NameValues = std::vector<std::pair<std::string, std::string>>;

// A column's value as the viewer shows it, by the column's type tag:
// numbers "999,999,999.99" (floating and numeric) or "999999999" (whole
// numbers), dates in the process date format, logicals "D"/"N", texts
// trimmed. A tag outside these groups shows the value's plain text, trimmed.
std::string RowValueText(const didizev::Value& value, std::string_view typeTag);

// The template with its fragments, then its values, put in.
std::string FillRowQuery(std::string query, const std::vector<std::string>& fragments,
                         const didizev::Array& values);

class TPgColBrowse : public Browse {
 public:
  // The font pair {15, "8.Courier New CE"} is appended to `pp`.
  TPgColBrowse(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp = {},
               bool visible = true);
  ~TPgColBrowse() override;
  std::string ClassName() const override { return "TPgColBrowse"; }

  NameValues Ds{{"", ""}};
  std::variant<std::string, NameValues> Query{NameValues{{"", ""}}};
  std::vector<std::string> aTra;
  didizev::Array aVar;

  bool Create() override;
  void Destroy() override;
  TPgColBrowse& SqlSet(std::variant<std::string, NameValues> query);
  TPgColBrowse& TraSet(std::vector<std::string> fragments);
  TPgColBrowse& VarSet(didizev::Array values);
  TPgColBrowse& ReLoad();

 private:
  static gui::PresParams WithFont(gui::PresParams pp);
};

}  // namespace vistel
