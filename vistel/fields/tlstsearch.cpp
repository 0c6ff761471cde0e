#include "vistel/fields/tlstsearch.h"

#include "didizev/text.h"
#include "platform/gui/app.h"
#include "platform/gui/keys.h"
#include "sqlgate/literals.h"
#include "sqlgate/statements.h"

namespace vistel {

using didizev::AllTrim;

namespace {

gui::PresParams WithOwnLook(gui::PresParams pp) {
  pp.push_back({gui::Pp::Foreground, 11L});
  pp.push_back({gui::Pp::Font, std::string("8.MS Sans Serif")});
  return pp;
}

// The text form of a cell; codes and names are texts in every caller's rows.
std::string CellText(const sqlgate::TResult& r, int col) { return didizev::Var2Char(r.Get(col)); }

}  // namespace

// Lista stands where its entry field is; the drop-down part opens below it
// by itself, so its height is that of the field.
TLstSearch::TLstSearch(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                       gui::PresParams pp, bool visible)
    : gui::Static(parent ? parent : gui::AppDesktop(), owner, pos, size, WithOwnLook(std::move(pp)), visible),
      Lista(this, nullptr, {4, 4}, {100, 24}, {{gui::Pp::Foreground, 1L}, {gui::Pp::Background, 0L}}),
      Dugme(this, nullptr, {108, 4}, {12, 24}, {{gui::Pp::Foreground, 11L}}),
      Tekst(this, nullptr, {124, 4}, {112, 24}, {{gui::Pp::Foreground, 11L}}) {
  Type = gui::StaticType::GroupBox;
  SetCaption(std::string());
  Cargo = std::string();
  SetTabStop(true);
  Lista.Editable = true;  // the search text is typed into it
  Lista.SetTabStop(true);
  Dugme.SetCaption(std::string("?"));
  Dugme.SetTabStop(true);
  Tekst.SetCaption(std::string());
  Tekst.Align = 0;

  Lista.ItemSelected = [this] { Odaberi(); };
  Lista.KeyBoard = [this](long key) {
    if (key == gui::Key::Enter) Search();
  };
  Dugme.Activate = [this](TGradButton&, gui::Point) { Search(); };
}

bool TLstSearch::Create() {
  return gui::Static::Create() && Lista.Create() && Dugme.Create() && Tekst.Create();
}

TLstSearch& TLstSearch::SetData(std::optional<Source> source, std::vector<std::string> texts,
                                didizev::Array values) {
  if (source) Query = std::move(*source);
  if (std::holds_alternative<std::monostate>(Query)) return *this;
  Data.clear();
  Item = 0;
  Lista.Clear();
  if (std::holds_alternative<std::string>(Query)) {
    aTrs = std::move(texts);
    aVar = std::move(values);
  } else {
    for (const Row& row : std::get<std::vector<Row>>(Query)) {
      Lista.AddItem(didizev::RTrim(row.name));
      Data.push_back({row.code, row.code + "-" + AllTrim(row.name)});
    }
  }
  return *this;
}

std::string TLstSearch::GetData() const { return Item > 0 ? Data[Item - 1].code : "null"; }

std::string TLstSearch::SearchText() const { return AllTrim(Lista.GetData()); }

int TLstSearch::Match(const std::string& text) const {
  const std::string wanted = didizev::Upper(text);
  for (std::size_t i = 0; i < Data.size(); ++i)
    if (Data[i].code == text || didizev::At(wanted, didizev::Upper(Data[i].shown)) > 0)
      return static_cast<int>(i) + 1;
  return 0;
}

bool TLstSearch::Search() {
  const std::string text = SearchText();
  int chosen = 0;
  if (!text.empty()) {
    if (const auto* sql = std::get_if<std::string>(&Query)) {
      SearchByStatement(*sql, text);
      chosen = Data.empty() ? 0 : 1;
    } else {
      chosen = Match(text);
    }
  }
  return Choose(chosen);
}

// The typed text reaches the statement only as a quoted literal with its
// quotes doubled, in one pass: it can neither end the literal nor be read as
// a placeholder.
void TLstSearch::SearchByStatement(const std::string& sql, const std::string& text) {
  Data.clear();
  Item = 0;
  didizev::Array values{text};
  values.insert(values.end(), aVar.begin(), aVar.end());
  std::string statement = sql;
  sqlgate::TOPGTRA(statement, aTrs);
  sqlgate::TOPGSET(statement, values);
  Lista.Clear();
  const sqlgate::ResultRef result = sqlgate::PGUSE(nullptr, statement);
  if (!result) return;
  for (result->GoTop(); !result->Eof(); result->Skip()) {
    const std::string code = CellText(*result, 1);
    const std::string name = AllTrim(CellText(*result, 2));
    Lista.AddItem(name);
    Data.push_back({code, code + "-" + name});
  }
  sqlgate::PGCLOSE(result);
}

// The entry of the line picked, not the first entry whose text matches the
// picked text: two entries may show the same name.
bool TLstSearch::Odaberi() {
  const int picked = Lista.Selected();
  if (picked >= 1 && picked <= static_cast<int>(Data.size())) return Choose(picked);
  const std::string text = SearchText();
  return Choose(text.empty() ? 0 : Match(text));
}

bool TLstSearch::Choose(int item) {
  Item = item;
  if (Item > 0) {
    Lista.SetSelected(Item);
    Tekst.SetCaption(Data[Item - 1].shown);
  } else {
    Tekst.SetCaption(std::string());
  }
  return Item > 0;
}

}  // namespace vistel
