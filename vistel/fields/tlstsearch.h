// TLstSearch: a search field in a group box without a caption: an entry
// field with a drop-down list (Lista), a "?" button (Dugme) and a panel
// (Tekst) that shows the chosen entry as its code, "-" and its name.
//
// The user types part of a code or a name and presses Enter or the button:
// with a statement as source, the statement runs with the typed text as its
// first value (Var1; further values Var2... from aVar, raw fragments Trans1...
// from aTrs) and its rows (code, name) are listed, the first chosen; with a
// fixed list the first entry whose code is the text, or whose shown text
// holds it (case ignored), is chosen. Picking a line of the drop-down list
// chooses that line's entry. GetData gives the chosen code, or "null".
#pragma once

#include "didizev/value.h"
#include "platform/gui/listbox.h"
#include "platform/gui/static.h"

#include <QWidget>
#include "vistel/painted/gradfill.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vistel {

class TLstSearch : public gui::Static {
 public:
  // A row of a fixed list.
  struct Row {
    std::string code, name;
  };
  // Where the entries come from: nothing, a statement, or a fixed list.
  using Source = std::variant<std::monostate, std::string, std::vector<Row>>;
  struct Entry {
    std::string code;
    std::string shown;  // code, "-", the name without outer blanks
  };

  // A null parent means the desktop.
  TLstSearch(gui::Window* parent = nullptr, gui::Window* owner = nullptr, gui::Point pos = {0, 0},
             gui::Size size = {240, 42}, gui::PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "TLstSearch"; }

  Source Query;
  std::vector<Entry> Data;
  int Item = 0;  // 1-based position in Data of the chosen entry; 0: none
  gui::ComboBox Lista;
  TGradButton Dugme;
  TGradPanel Tekst;
  std::vector<std::string> aTrs;  // Trans1, Trans2 ...: fragments the program wrote
  didizev::Array aVar;            // Var2, Var3 ...

  // The group box, then Lista, Dugme and Tekst.
  bool Create() override;
  // Sets the source (none given: the current one) and empties the list; a
  // fixed list is loaded at once, a statement keeps `texts` and `values`.
  // The panel keeps what it shows.
  TLstSearch& SetData(std::optional<Source> source = std::nullopt, std::vector<std::string> texts = {},
                      didizev::Array values = {});
  // The code of the chosen entry, or "null".
  std::string GetData() const;
  // Enter in Lista and the button: true when an entry was chosen.
  bool Search();
  // A pick in Lista's drop-down list: true when an entry was chosen.
  bool Odaberi();

 private:
  std::string SearchText() const;
  int Match(const std::string& text) const;
  void SearchByStatement(const std::string& sql, const std::string& text);
  bool Choose(int item);
};

}  // namespace vistel
