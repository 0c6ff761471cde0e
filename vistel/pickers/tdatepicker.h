// TDatePicker: the entry of a date, a time of day, or both, over Qt's date
// and time edit. The mode (`Type`: "date", "time" or "datetime", compared
// exactly) chooses the display format at Create and the conversions of
// SetData and GetData each time they run. Enter moves the focus on to the
// next control as Tab does; the focus comes back to the field when its
// drop-down calendar closes.
#pragma once

#include <QDate>
#include <QWidget>  // window.h's inline members need the whole class
#include <functional>
#include <string>

#include "didizev/date.h"
#include "didizev/value.h"
#include "platform/gui/window.h"

class QDateTimeEdit;

namespace vistel {

class TDatePicker : public gui::Window {
 public:
  // Adds the font "8.Ms Sans Serif" to the parameters; the mode is "date".
  TDatePicker(gui::Window* parent, gui::Window* owner = nullptr, gui::Point pos = {}, gui::Size size = {},
              gui::PresParams pp = {}, bool visible = true);
  std::string ClassName() const override { return "TDatePicker"; }
  // Creates the field, its calendar colours and its format by the mode.
  bool Create() override;

  std::string Type = "date";
  bool Valid = false;
  std::function<bool(TDatePicker&)> DoValid = [](TDatePicker&) { return true; };
  std::function<void(TDatePicker&)> OnFocusIn = [](TDatePicker&) {};
  std::function<void(TDatePicker&)> OnFocusOut = [](TDatePicker&) {};

  // "date": a date (empty: today, at midnight); "time": a time text with
  // colons on today's date (empty: now); "datetime": "DD.MM.YYYY HH:MM:SS"
  // (empty: now). Any other mode changes nothing.
  void SetData(const didizev::Value& value = {});
  // A date, "HH:MM:SS" or "DD.MM.YYYY HH:MM:SS" by the mode; nil otherwise.
  didizev::Value GetData() const;
  bool IsValid();

  // ---- properties of the field ----
  long GetFormat() const { return format_; }
  void SetFormat(long format);
  const std::string& GetCustomFormat() const { return customFormat_; }
  void SetCustomFormat(const std::string& format);
  didizev::Date GetMinDate() const;
  void SetMinDate(const didizev::Date& d);
  didizev::Date GetMaxDate() const;
  void SetMaxDate(const didizev::Date& d);
  long GetDay() const;
  void SetDay(long n);
  long GetMonth() const;
  void SetMonth(long n);
  long GetYear() const;
  void SetYear(long n);
  long GetHour() const;
  void SetHour(long n);
  long GetMinute() const;
  void SetMinute(long n);
  long GetSecond() const;
  void SetSecond(long n);
  bool GetShowCheckbox() const { return showCheckBox_; }
  void SetShowCheckbox(bool on) { showCheckBox_ = on; }
  bool GetShowSpinButtons() const;
  void SetShowSpinButtons(bool on);
  // Calendar colours, as colour numbers of the window layer.
  long GetCalendarFGColor() const { return calFg_; }
  void SetCalendarFGColor(long c);
  long GetCalendarBGColor() const { return calBg_; }
  void SetCalendarBGColor(long c);
  long GetCalendarTitleFGColor() const { return titleFg_; }
  void SetCalendarTitleFGColor(long c);
  long GetCalendarTitleBGColor() const { return titleBg_; }
  void SetCalendarTitleBGColor(long c);
  long GetCalendarTrailingFGColor() const { return trailingFg_; }
  void SetCalendarTrailingFGColor(long c);

  QDateTimeEdit* Edit() const;

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override;
  bool TakesFocus() const override { return true; }
  bool HandleKey(long key) override;

 private:
  void ApplyDisplay();
  void ApplyCalendarColours();
  // The focus returns to the field each time its drop-down calendar closes.
  void WatchCalendar();
  // Sets one part of the field's date and time; a part that makes no valid
  // value leaves the field as it was.
  void SetPart(int part, long n);

  long format_ = 0;
  std::string customFormat_;
  bool showCheckBox_ = false;
  bool spin_ = false;
  long calFg_ = 0, calBg_ = 0, titleFg_ = 0, titleBg_ = 0, trailingFg_ = 0;
};

}  // namespace vistel
