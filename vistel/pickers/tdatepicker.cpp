/*
 * Wraps Qt's date and time edit as a control whose value lives in the Qt widget alone, while
 * format, spin mode and colours are also kept in members. Create makes the widget, then applies
 * colours, the format for the mode and the focus hooks, and last watches the calendar. SetData and
 * GetData convert by mode, and single parts are changed through SetPart. Value calls made while
 * there is no widget do nothing or return an empty or zero value.
 */
#include "vistel/pickers/tdatepicker.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QTextCharFormat>
#include <QTimer>

#include "platform/gui/app.h"
#include "platform/gui/colour.h"
#include "platform/gui/keys.h"
#include "vistel/pickers/datetext.h"

namespace vistel {

namespace {

gui::PresParams WithFont(gui::PresParams pp) {
  pp.push_back({gui::Pp::Font, std::string("8.Ms Sans Serif")});
  return pp;
}

// An empty date and an invalid QDate stand for each other, here and in FromQDate.
QDate ToQDate(const didizev::Date& d) { return d.IsEmpty() ? QDate() : QDate(d.Year(), d.Month(), d.Day()); }

didizev::Date FromQDate(const QDate& d) {
  return d.isValid() ? didizev::Date::FromYmd(d.year(), d.month(), d.day()).value_or(didizev::Date()) : didizev::Date();
}

// Tells its owner each time the watched window (the drop-down calendar) has
// closed, once the close is over.
class ClosedWatch : public QObject {
 public:
  // The edit is the parent, so Qt deletes the watch together with it.
  ClosedWatch(QWidget* edit, std::function<void()> closed) : QObject(edit), closed_(std::move(closed)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // The zero timer puts the callback off until the hide event has been dealt with. With the edit
    // as its context, a pending call is dropped if the edit is destroyed first.
    if (e->type() == QEvent::Hide) QTimer::singleShot(0, parent(), closed_);
    return false;
  }

 private:
  std::function<void()> closed_;
};

// A number without a colour gives an invalid QColor, which the callers test for and skip.
QColor ToQColor(long colour) {
  const auto rgb = gui::ColourRgb(colour);
  return rgb ? QColor(rgb->r, rgb->g, rgb->b) : QColor();
}

}  // namespace

TDatePicker::TDatePicker(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                         bool visible)
    : gui::Window(parent, owner, pos, size, WithFont(std::move(pp)), visible) {}

QWidget* TDatePicker::MakeWidget(QWidget* parentClient) {
  auto* edit = new QDateTimeEdit(parentClient);
  edit->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
  return edit;
}

// Null when there is no widget or it is of another class, which is why the callers test the
// result.
QDateTimeEdit* TDatePicker::Edit() const { return qobject_cast<QDateTimeEdit*>(Widget()); }

bool TDatePicker::Create() {
  if (!gui::Window::Create()) return false;
  SetCalendarFGColor(2);
  SetCalendarBGColor(0);
  SetCalendarTitleFGColor(1);
  SetCalendarTitleBGColor(-2);
  SetCalendarTrailingFGColor(8);
  if (Type == "date") {
    SetCustomFormat("dd.MM.yyyy");
  } else if (Type == "time") {
    SetCustomFormat("HH.mm.ss");
    SetShowSpinButtons(true);
  } else if (Type == "datetime") {
    SetCustomFormat("dd.MM.yyyy HH.mm.ss");
  }
  // Until the format is 3 the custom text set above is stored but not shown.
  SetFormat(3);
  SetTabStop(true);
  Valid = false;
  // These three assignments replace handlers set before Create, so a caller assigns its own
  // afterwards. The focus hooks below look the handlers up at each call and so pick up later ones.
  DoValid = [](TDatePicker&) { return true; };
  OnFocusIn = [](TDatePicker&) {};
  OnFocusOut = [](TDatePicker&) {};
  gui::Window::SetInputFocus = [this] { OnFocusIn(*this); };
  gui::Window::KillInputFocus = [this] { OnFocusOut(*this); };
  // Comes after the format and the spin setting, since both decide whether Qt offers a calendar:
  // in "time" mode there is none to watch.
  WatchCalendar();
  return true;
}

void TDatePicker::WatchCalendar() {
  QDateTimeEdit* edit = Edit();
  QCalendarWidget* cal = edit ? edit->calendarWidget() : nullptr;
  if (!cal) return;  // a field with spin buttons has no calendar
  // When the calendar closes the focus comes back to the field, wherever
  // the closing left it.
  cal->window()->installEventFilter(new ClosedWatch(edit, [this, edit] {
    if (Window::Of(edit) == this) gui::SetAppFocus(this);
  }));
}

bool TDatePicker::HandleKey(long key) {
  gui::Window::HandleKey(key);
  if (key != gui::Key::Enter) return false;
  // Enter moves on as Tab does between controls; Tab inside the field itself
  // would only step from day to month to year.
  QWidget* self = Widget();
  // Qt's focus chain is a ring, so the walk ends on coming back to the field. Its own inner
  // widgets, hidden or disabled ones and those not reached by Tab are passed over. If nothing else
  // qualifies the focus stays put, and Enter still returns true.
  for (QWidget* w = self ? self->nextInFocusChain() : nullptr; w && w != self; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !self->isAncestorOf(w)) {
      w->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  return true;
}

void TDatePicker::SetData(const didizev::Value& value) {
  QDateTimeEdit* edit = Edit();
  if (!edit) return;
  if (Type == "date") {
    const didizev::Date d = didizev::Empty(value) ? didizev::Date::Today() : value.AsDate();
    edit->setDateTime(QDateTime(ToQDate(d), QTime(0, 0)));
  } else if (Type == "time") {
    const TimeParts t = didizev::Empty(value) ? ReadTime(QTime::currentTime().toString("HH:mm:ss").toStdString())
                                              : ReadTime(value.Text());
    // Midnight is set first, so a part that SetPart refuses stays 0: an hour of 25 is dropped,
    // while a minute of 10 set after it still goes in.
    edit->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    SetHour(t.hour);
    SetMinute(t.minute);
    SetSecond(t.second);
  } else if (Type == "datetime") {
    if (didizev::Empty(value)) {
      edit->setDateTime(QDateTime::currentDateTime());
      return;
    }
    const std::string text = value.Text();
    const didizev::Date d = didizev::CToD(text.substr(0, 10));
    // Characters 0 to 9 are the date, 10 the separator, and the time starts at 11. The length test
    // keeps substr from throwing on a text with the date alone, which then means midnight.
    const TimeParts t = text.size() > 11 ? ReadTime(text.substr(11)) : TimeParts{};
    // An unreadable date leaves the whole field as it was, time included.
    if (d.IsEmpty()) return;
    edit->setDateTime(QDateTime(ToQDate(d), QTime(0, 0)));
    SetHour(t.hour);
    SetMinute(t.minute);
    SetSecond(t.second);
  }
}

didizev::Value TDatePicker::GetData() const {
  if (!Edit()) return {};
  const TimeParts t{GetHour(), GetMinute(), GetSecond()};
  if (Type == "date")
    return didizev::Date::FromYmd(static_cast<int>(GetYear()), static_cast<int>(GetMonth()), static_cast<int>(GetDay()))
        .value_or(didizev::Date());
  if (Type == "time") return TimeText(t);
  if (Type == "datetime") return DateTimeText(FromQDate(Edit()->date()), t);
  return {};
}

bool TDatePicker::IsValid() {
  Valid = DoValid(*this);
  return Valid;
}

void TDatePicker::SetFormat(long format) {
  format_ = format;
  ApplyDisplay();
}

void TDatePicker::SetCustomFormat(const std::string& format) {
  customFormat_ = format;
  ApplyDisplay();
}

void TDatePicker::ApplyDisplay() {
  QDateTimeEdit* edit = Edit();
  if (!edit) return;
  // Format 3 shows the custom format; the others the locale's short form.
  edit->setDisplayFormat(format_ == 3 && !customFormat_.empty()
                             ? QString::fromStdString(customFormat_)
                             : QLocale().dateTimeFormat(QLocale::ShortFormat));
}

didizev::Date TDatePicker::GetMinDate() const { return Edit() ? FromQDate(Edit()->minimumDate()) : didizev::Date(); }
void TDatePicker::SetMinDate(const didizev::Date& d) {
  // An empty date is ignored, so passing one does not lift a limit set earlier; SetMaxDate does
  // the same.
  if (Edit() && !d.IsEmpty()) Edit()->setMinimumDate(ToQDate(d));
}
didizev::Date TDatePicker::GetMaxDate() const { return Edit() ? FromQDate(Edit()->maximumDate()) : didizev::Date(); }
void TDatePicker::SetMaxDate(const didizev::Date& d) {
  if (Edit() && !d.IsEmpty()) Edit()->setMaximumDate(ToQDate(d));
}

long TDatePicker::GetDay() const { return Edit() ? Edit()->date().day() : 0; }
long TDatePicker::GetMonth() const { return Edit() ? Edit()->date().month() : 0; }
long TDatePicker::GetYear() const { return Edit() ? Edit()->date().year() : 0; }
long TDatePicker::GetHour() const { return Edit() ? Edit()->time().hour() : 0; }
long TDatePicker::GetMinute() const { return Edit() ? Edit()->time().minute() : 0; }
long TDatePicker::GetSecond() const { return Edit() ? Edit()->time().second() : 0; }
void TDatePicker::SetDay(long n) { SetPart(0, n); }
void TDatePicker::SetMonth(long n) { SetPart(1, n); }
void TDatePicker::SetYear(long n) { SetPart(2, n); }
void TDatePicker::SetHour(long n) { SetPart(3, n); }
void TDatePicker::SetMinute(long n) { SetPart(4, n); }
void TDatePicker::SetSecond(long n) { SetPart(5, n); }

// Parts 0 to 2 are day, month, year and 3 to 5 hour, minute, second, so part 4 lands in hms[1].
// The whole date and time are checked after the change, which makes the order of calls matter: on
// 31 January, SetMonth(2) is refused, but after SetDay(28) it is accepted.
void TDatePicker::SetPart(int part, long n) {
  QDateTimeEdit* edit = Edit();
  if (!edit) return;
  QDate d = edit->date();
  QTime t = edit->time();
  int ymd[3] = {d.day(), d.month(), d.year()};
  int hms[3] = {t.hour(), t.minute(), t.second()};
  (part < 3 ? ymd[part] : hms[part - 3]) = static_cast<int>(n);
  const QDate nd(ymd[2], ymd[1], ymd[0]);
  const QTime nt(hms[0], hms[1], hms[2]);
  if (nd.isValid() && nt.isValid()) edit->setDateTime(QDateTime(nd, nt));
}

bool TDatePicker::GetShowSpinButtons() const { return spin_; }

// Spin buttons and the drop-down calendar exclude each other. spin_ is remembered so that a later
// colour change does not switch the calendar back on.
void TDatePicker::SetShowSpinButtons(bool on) {
  spin_ = on;
  if (Edit()) Edit()->setCalendarPopup(!on);
}

void TDatePicker::SetCalendarFGColor(long c) {
  calFg_ = c;
  ApplyCalendarColours();
}
void TDatePicker::SetCalendarBGColor(long c) {
  calBg_ = c;
  ApplyCalendarColours();
}
void TDatePicker::SetCalendarTitleFGColor(long c) {
  titleFg_ = c;
  ApplyCalendarColours();
}
void TDatePicker::SetCalendarTitleBGColor(long c) {
  titleBg_ = c;
  ApplyCalendarColours();
}
void TDatePicker::SetCalendarTrailingFGColor(long c) {
  trailingFg_ = c;
  ApplyCalendarColours();
}

void TDatePicker::ApplyCalendarColours() {
  QDateTimeEdit* edit = Edit();
  if (!edit) return;
  // calendarWidget() returns null unless the popup is on, so it is switched on before the colours
  // are applied. It is also null when the display format has no date part.
  if (!spin_) edit->setCalendarPopup(true);
  QCalendarWidget* cal = edit->calendarWidget();
  if (!cal) return;
  QPalette pal = cal->palette();
  if (const QColor c = ToQColor(calFg_); c.isValid()) pal.setColor(QPalette::Text, c);
  if (const QColor c = ToQColor(calBg_); c.isValid()) pal.setColor(QPalette::Base, c);
  cal->setPalette(pal);
  // The heading starts blank each time, so a title number without a colour leaves that side of it
  // unset, whereas the palette above keeps the calendar's previous colour.
  QTextCharFormat heading;
  if (const QColor c = ToQColor(titleFg_); c.isValid()) heading.setForeground(c);
  if (const QColor c = ToQColor(titleBg_); c.isValid()) heading.setBackground(c);
  cal->setHeaderTextFormat(heading);
}

}  // namespace vistel
