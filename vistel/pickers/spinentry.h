// The spin-button date, period and time entries: a recessed box holding three
// numeric spin fields with a separator between them. The three classes are one
// family; what differs between them (field widths, limits, separators, the
// value's form) is a Kind.
//
// Enter in any field composes the value, shows it again, runs OnFocusOut with
// the control and its dialog and moves the focus on past the control; a date
// that does not exist is not committed (the focus goes to the day field). The
// separator keys move from field to field, from the last back to the first.
// The three fields are one spin group: the arrows at the end of the third
// field step whichever field has the focus (the third when none has).
#pragma once

#include <QWidget>  // window.h's inline members need the whole class
#include <functional>
#include <memory>

#include "didizev/value.h"
#include "platform/gui/spinbutton.h"
#include "platform/gui/static.h"

namespace vistel {

class SpinEntry : public gui::Static {
 public:
  enum class Kind { Date, Period, Time };

  // The default and smallest width of each kind: 100, 90, 84.
  static double MinWidth(Kind kind);

  SpinEntry(Kind kind, gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
            gui::PresParams pp, bool visible);
  ~SpinEntry() override;
  // Creates the box and its fields, finds the dialog and shows the initial value.
  bool Create() override;

  gui::Window* ParentDialog = nullptr;  // the dialog whose drawing area holds the control
  bool Focus = true;
  bool Valid = false;
  std::function<bool(SpinEntry&, gui::Window*)> DoValid = [](SpinEntry&, gui::Window*) { return true; };
  std::function<void(SpinEntry&, gui::Window*)> OnFocusIn = [](SpinEntry&, gui::Window*) {};
  std::function<void(SpinEntry&, gui::Window*)> OnFocusOut = [](SpinEntry&, gui::Window*) {};

  // The three fields (day, month, year / hours, minutes, seconds) and the
  // two separators.
  gui::SpinButton& Field(int n) { return *fields_[n - 1]; }
  gui::Static& Sep(int n) { return *seps_[n - 1]; }

  void OnLoad();
  void OnResize(double width);
  // The key handling of field n (1..3).
  void KeyField(int n, long key);
  // The group's arrows: one step up (+1) or down (-1) of the focused field,
  // kept within its limits.
  void StepFocused(int delta);
  void SetData(const didizev::Value& value = {});
  didizev::Value GetData();
  // Runs when the box itself is given the focus (it is no tab stop of its
  // own): with Focus true the focus passes on to the next tab stop, the
  // first field; with Focus false it passes back once to the control before
  // the box and Focus becomes true again.
  void SetInputFocusOn();
  bool IsValid();

 protected:
  didizev::Value Buffer;

 private:
  didizev::Value Compose() const;
  void Commit();
  Kind kind_;
  std::unique_ptr<gui::SpinButton> fields_[3];
  std::unique_ptr<gui::Static> seps_[2];
  std::unique_ptr<gui::Window> arrows_;  // over the end of the third field
};

class TDate : public SpinEntry {
 public:
  explicit TDate(gui::Window* parent, gui::Window* owner = nullptr, gui::Point pos = {}, gui::Size size = {100, 20},
                 gui::PresParams pp = {}, bool visible = true)
      : SpinEntry(Kind::Date, parent, owner, pos, size, std::move(pp), visible) {}
  std::string ClassName() const override { return "TDate"; }
  gui::SpinButton& Day() { return Field(1); }
  gui::SpinButton& Month() { return Field(2); }
  gui::SpinButton& Year() { return Field(3); }
};

class TDateMinuli : public SpinEntry {
 public:
  explicit TDateMinuli(gui::Window* parent, gui::Window* owner = nullptr, gui::Point pos = {},
                       gui::Size size = {90, 20}, gui::PresParams pp = {}, bool visible = true)
      : SpinEntry(Kind::Period, parent, owner, pos, size, std::move(pp), visible) {}
  std::string ClassName() const override { return "TDateMinuli"; }
  gui::SpinButton& Day() { return Field(1); }
  gui::SpinButton& Month() { return Field(2); }
  gui::SpinButton& Year() { return Field(3); }
};

class TTime : public SpinEntry {
 public:
  explicit TTime(gui::Window* parent, gui::Window* owner = nullptr, gui::Point pos = {}, gui::Size size = {84, 20},
                 gui::PresParams pp = {}, bool visible = true)
      : SpinEntry(Kind::Time, parent, owner, pos, size, std::move(pp), visible) {}
  std::string ClassName() const override { return "TTime"; }
  gui::SpinButton& Sat() { return Field(1); }
  gui::SpinButton& Min() { return Field(2); }
  gui::SpinButton& Sek() { return Field(3); }
};

}  // namespace vistel
