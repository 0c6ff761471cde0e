// What the two journals of the till share: the filter controls ("Samo
// moj..." with the cashier list, "Samo današnji dan" with the period's
// pickers, the three-state box "Promet" and the search icon), reading them
// into the members of the journal's query, and the fiscal filter keys.
//
// The filter in force is kept in the query's members: the controls are read
// only by the search, the fiscal filter only changes through Key.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "didizev/tquery.h"
#include "platform/gui/checkbox.h"
#include "platform/gui/dialog.h"
#include "vistel/dialogs/frames.h"
#include "vistel/fields/tdslistbox.h"
#include "vistel/pickers/tdatepicker.h"

#include <functional>
#include <memory>
#include <string>

namespace brimvel {

// Where the filter controls stand: the two rows' y (the upper for a date,
// the lower for a time) and each control's x.
struct JournalLayout {
  double top, bottom;
  double moji, kasiri, danasnji, od, doo, fp, search;
  gui::Size mojiSize, danasnjiSize;
};

class TJournal : public gui::Dialog {
 public:
  std::unique_ptr<gui::CheckBox> ChkMoji;
  std::unique_ptr<vistel::TDsListBox> LstKasiri;
  std::unique_ptr<gui::CheckBox> ChkDanasnji;
  std::unique_ptr<vistel::TDatePicker> EdtDatumOd, EdtVremeOd, EdtDatumDo, EdtVremeDo;
  std::unique_ptr<gui::CheckBox> ChkFp;
  std::unique_ptr<vistel::TIcon> IcoSearch;

  void SamoMoji(bool on);
  void SamoDanasnji(bool on);
  // Esc ends the dialog with 2; Alt+F, Alt+N and Alt+S set the fiscal
  // filter and the title, then Refreshed runs. Other keys do nothing.
  void Key(long key);

  // The logged-in user's code without surrounding blanks.
  static std::string UserCode();

 protected:
  TJournal(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
           bool visible, std::string title);
  // Makes the filter controls; the search icon runs `search`.
  void MakeFilters(const JournalLayout& at, const char* mojiCaption, std::function<void()> search);
  // The starting values of the query members every journal has.
  void StartQuery(didizev::TQuery& query);
  // The cashier list filled, the user's entry chosen, the times set, both
  // boxes' effects applied.
  // Sets the filters' start; true when they differ from the start query's.
  bool LoadFilters();
  // Cashier and period from the controls into the query.
  void ReadFilters(didizev::TQuery& query);

  std::string baseTitle_;
  std::shared_ptr<didizev::TQuery> filterQuery_;  // the query Key changes
  std::function<void()> refreshed_;              // after a fiscal filter change
};

}  // namespace brimvel
