/*
 * Runs a statement, turns its rows into list entries and selects one by key, while property access
 * by name is split between the list and its query object. Load must finish before Select, which
 * searches the entries just read.
 */
#include "vistel/fields/tdslistbox.h"

#include "didizev/text.h"
#include "sqlgate/statements.h"

namespace vistel {

using didizev::Value;

TDsListBox::TDsListBox(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                       gui::PresParams pp, bool visible)
    : PickList(parent, owner, pos, size, std::move(pp), visible) {
  Editable = true;
}

void TDsListBox::SetData(const Value& key, bool requery) {
  if (requery) Load();
  Select(key);
}

void TDsListBox::Load() {
  // Emptied before the statement runs, so a failed query leaves no old entries to select.
  Data.clear();
  Clear();
  const sqlgate::ResultRef result = sqlgate::PGUSE(nullptr, *Qry);
  if (!result) return;
  for (result->GoTop(); !result->Eof(); result->Skip()) {
    PickEntry entry{didizev::AllTrim(didizev::Var2Char(result->Get(1))), result->Get(2)};
    for (int col = 3; col <= result->cols(); ++col) entry.extra.push_back(result->Get(col));
    // Both lists grow in the same pass, which keeps their positions equal; the text is read before
    // the entry is moved away.
    AddItem(entry.text);
    Data.push_back(std::move(entry));
  }
  sqlgate::PGCLOSE(result);
}

Value TDsListBox::GetExtra(int n) const {
  if (Item < 1 || Item > static_cast<int>(Data.size())) return {};
  const auto& extra = Data[Item - 1].extra;
  if (n < 1 || n > static_cast<int>(extra.size())) return {};
  return extra[n - 1];
}

Value TDsListBox::Get(std::string_view name) const {
  if (didizev::Lower(name) == "item") return Item;
  return GetNoIVar(name);
}

void TDsListBox::Set(std::string_view name, Value value) {
  if (didizev::Lower(name) == "item") {
    // Changes the number only, without moving the shown selection or checking the range; GetExtra
    // checks it when reading.
    Item = static_cast<int>(value.Number().ToInt64());
    return;
  }
  SetNoIVar(name, std::move(value));
}

Value TDsListBox::GetNoIVar(std::string_view name) const { return Qry->Get(name); }

void TDsListBox::SetNoIVar(std::string_view name, Value value) {
  if (didizev::Lower(name) == "query")
    Qry->Query = value.Text();
  else
    Qry->SetNoIVar(name, std::move(value));
}

}  // namespace vistel
