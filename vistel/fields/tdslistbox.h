// TDsListBox: a drop-down pick list whose entries are the rows of a
// statement: column 1 (trimmed) is the text shown, column 2 the key, further
// columns the entry's extra values. The statement is the list's own TQuery:
// assigning the property Query sets its text, assigning any other property
// the list does not have sets a named value of it, and reading such a
// property reads the template (Query, Result, a named value).
#pragma once

#include "didizev/tquery.h"
#include "vistel/fields/picklist.h"

#include <memory>

namespace vistel {

class TDsListBox : public PickList, public didizev::Object {
 public:
  TDsListBox(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
             gui::PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "TDsListBox"; }

  std::shared_ptr<didizev::TQuery> Qry = didizev::TQuery::New();

  // When `requery` (the default) runs the statement on the process-wide
  // connection and loads every row, closing the result; then selects the
  // entry of the key (nil: the first entry). Runs no handler.
  void SetData(const didizev::Value& key = {}, bool requery = true);
  // Extra value n (column n + 2) of the selected entry; nil when no entry is
  // selected or it has fewer extra values.
  didizev::Value GetExtra(int n) const;

  // Property access: Item is the list's own; other names reach Qry.
  didizev::Value Get(std::string_view name) const override;
  void Set(std::string_view name, didizev::Value value) override;
  didizev::Value GetNoIVar(std::string_view name) const override;
  void SetNoIVar(std::string_view name, didizev::Value value) override;

 private:
  void Load();
};

}  // namespace vistel
