/*
 * Builds one entry for a date, a period or a time from three spin fields, two separators and a
 * shared arrow pair. Create makes the child windows, then OnLoad sets the limits and the first
 * data. SetData splits a value into the fields and Compose joins them again, for GetData when a
 * caller asks and for Commit when Enter is pressed. Buffer holds the current value and Valid the
 * latest verdict on it.
 */
#include "vistel/pickers/spinentry.h"

#include <QAbstractSpinBox>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/gui/app.h"
#include "platform/gui/keys.h"
#include "vistel/pickers/datetext.h"

namespace vistel {

using didizev::Value;

namespace {

// What differs between the kinds. The first two fields have the same width and two digits in each
// kind, so only the third needs its own measures.
struct KindLook {
  double width;
  double thirdWidth;
  int thirdDigits;
  const char* sep;
  long sepKey;  // the third separator key besides "," and "."
  // Upper limits in field order; the lower limit is 0, which in a date stands for a part not
  // filled in.
  long limits[3];
};

const KindLook& Look(SpinEntry::Kind kind) {
  static const KindLook date{100, 48, 4, ".", '/', {31, 12, 2100}};
  static const KindLook period{90, 38, 2, ".", '/', {31, 12, 60}};
  static const KindLook time{84, 34, 2, ":", ':', {23, 59, 59}};
  return kind == SpinEntry::Kind::Date ? date : kind == SpinEntry::Kind::Period ? period : time;
}

gui::PresParams WithLook(gui::PresParams pp) {
  pp.push_back({gui::Pp::Background, 0L});
  pp.push_back({gui::Pp::Foreground, 1L});
  pp.push_back({gui::Pp::Font, std::string("8.MS Sans Serif")});
  return pp;
}

std::string Now() { return QTime::currentTime().toString("HH:mm:ss").toStdString(); }

// The spin group's arrow pair. Its buttons never take the focus, so a click
// leaves it in the field it is meant to step.
class SpinArrows : public gui::Window {
 public:
  static constexpr double kWidth = 12;
  SpinArrows(gui::Window* parent, gui::Point pos, gui::Size size, std::function<void(int)> step)
      : gui::Window(parent, parent, pos, size), step_(std::move(step)) {}
  std::string ClassName() const override { return "SpinArrows"; }

 protected:
  QWidget* MakeWidget(QWidget* parentClient) override {
    auto* pair = new QWidget(parentClient);
    auto* column = new QVBoxLayout(pair);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
      auto* button = new QToolButton(pair);
      button->setArrowType(arrow);
      button->setFocusPolicy(Qt::NoFocus);
      // Holding an arrow down repeats clicked, so the field keeps stepping.
      button->setAutoRepeat(true);
      // Ignoring the size hints lets the layout squeeze both buttons into the narrow, 16-high
      // strip.
      button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
      // With pair as context, Qt drops the connection when the widget is destroyed. The test
      // inside only compares pointers, so step_ is not touched unless the widget still belongs to
      // this window.
      QObject::connect(button, &QToolButton::clicked, pair, [this, pair, delta = delta] {
        if (Window::Of(pair) == this) step_(delta);
      });
      column->addWidget(button);
    }
    return pair;
  }

 private:
  std::function<void(int)> step_;
};

}  // namespace

double SpinEntry::MinWidth(Kind kind) { return Look(kind).width; }

SpinEntry::SpinEntry(Kind kind, gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                     gui::PresParams pp, bool visible)
    : gui::Static(parent, owner, pos, size, WithLook(std::move(pp)), visible), kind_(kind) {
  Type = gui::StaticType::RecessedBox;
  Resize = [this](gui::Size, gui::Size now) { OnResize(now.width); };
  const KindLook& look = Look(kind);
  // The first two fields are 20 wide and end at 22 and 46, where the 4-wide separators fill the
  // gaps up to 26 and 50.
  const double x[3] = {2, 26, 50};
  for (int i = 0; i < 3; ++i) {
    auto field = std::make_unique<gui::SpinButton>(this, this, gui::Point{x[i], 2},
                                                   gui::Size{i == 2 ? look.thirdWidth : 20, 16});
    field->SetPadWithZeros(i == 2 ? look.thirdDigits : 2);
    field->SetTabStop(true);
    gui::SpinButton* f = field.get();
    // KeyField counts the fields from 1.
    field->KeyBoard = [this, i](long key) { KeyField(i + 1, key); };
    field->SetInputFocus = [f] {
      f->SetColorBg(7);
      // With the old number selected, typing replaces it.
      if (auto* box = qobject_cast<QAbstractSpinBox*>(f->Widget())) box->selectAll();
    };
    field->KillInputFocus = [f] { f->SetColorBg(0); };
    fields_[i] = std::move(field);
  }
  for (int i = 0; i < 2; ++i) {
    seps_[i] = std::make_unique<gui::Static>(this, this, gui::Point{i == 0 ? 22.0 : 46.0, 2}, gui::Size{4, 16});
    seps_[i]->SetCaption(std::string(look.sep));
    seps_[i]->Options = gui::StaticOption::Centre | gui::StaticOption::VCentre;
  }
  // The arrows lie over the end of the third field. They are the box's own
  // child, not the field's: a click on them would otherwise give the field
  // the focus.
  arrows_ = std::make_unique<SpinArrows>(this, gui::Point{x[2] + look.thirdWidth - SpinArrows::kWidth, 2},
                                         gui::Size{SpinArrows::kWidth, 16}, [this](int delta) { StepFocused(delta); });
  // The box takes no Tab itself; given the focus, it passes it on.
  SetInputFocus = [this] { SetInputFocusOn(); };
}

SpinEntry::~SpinEntry() = default;

// Stops at the first child that cannot be created. OnLoad comes last because it fills fields that
// must exist by then.
bool SpinEntry::Create() {
  if (!gui::Static::Create()) return false;
  // Creation order is the tab order: first field, separator, second, separator, third.
  if (!fields_[0]->Create() || !seps_[0]->Create() || !fields_[1]->Create() || !seps_[1]->Create() ||
      !fields_[2]->Create() || !arrows_->Create())
    return false;
  // No field draws arrows of its own: the group's pair stands in for them.
  for (auto& field : fields_)
    if (auto* box = qobject_cast<QAbstractSpinBox*>(field->Widget())) box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  // The dialog whose drawing area holds the control, however deep.
  gui::Window* w = Parent();
  while (w && w->ClassName() != "DrawingArea") w = w->Parent();
  // Stays null when no ancestor is a drawing area.
  ParentDialog = w ? w->Parent() : nullptr;
  OnLoad();
  return true;
}

void SpinEntry::OnLoad() {
  const KindLook& look = Look(kind_);
  for (int i = 0; i < 3; ++i) fields_[i]->SetNumLimits(0, look.limits[i]);
  SetData();
}

void SpinEntry::OnResize(double width) {
  // A date entry asked to be 80 wide becomes 100; the height is fixed at 20.
  const gui::Size want{std::max(width, MinWidth(kind_)), 20};
  const gui::Size now = CurrentSize();
  // SetSize can lead back here through Resize, so an already fitting size must not set it again.
  if (want.width != now.width || want.height != now.height) SetSize(want);
}

// Stores the value in Buffer and shows its parts. An empty value clears a date or period to zeros,
// but a time then starts at the present time of day.
void SpinEntry::SetData(const Value& value) {
  long parts[3] = {0, 0, 0};  // first, second, third field
  switch (kind_) {
    case Kind::Date:
      if (didizev::Empty(value) || !value.IsDate()) {
        Buffer = didizev::Date();
      } else {
        const didizev::Date d = value.AsDate();
        Buffer = d;
        parts[0] = d.Day(), parts[1] = d.Month(), parts[2] = d.Year();
      }
      break;
    case Kind::Period:
      if (didizev::Empty(value)) {
        Buffer = std::string();
      } else {
        Buffer = value.Text();
        // The text runs from years to days and the fields from days to years: "051203" shows as 3,
        // 12, 5.
        const PeriodParts p = ReadPeriod(value.Text());
        parts[0] = p.days, parts[1] = p.months, parts[2] = p.years;
      }
      break;
    case Kind::Time: {
      if (didizev::Empty(value))
        Buffer = Now();
      else if (value.IsText())
        Buffer = value.Text();
      const TimeParts t = ReadTime(Buffer.Text());
      parts[0] = t.hour, parts[1] = t.minute, parts[2] = t.second;
      break;
    }
  }
  for (int i = 0; i < 3; ++i) fields_[i]->SetData(parts[i]);
}

// Reads the fields without changing Buffer or Valid, so Commit can test a date before storing it.
Value SpinEntry::Compose() const {
  const long a = fields_[0]->GetData(), b = fields_[1]->GetData(), c = fields_[2]->GetData();
  switch (kind_) {
    case Kind::Date:
      return ComposeDate(a, b, c);
    case Kind::Period:
      return PeriodText(c, b, a);
    case Kind::Time:
      return TimeText({a, b, c});
  }
  return {};
}

Value SpinEntry::GetData() {
  // A single zero part empties the whole date: 15, 0, 2024 becomes 0, 0, 0 and counts as valid. A
  // full but impossible date such as 31, 4, 2023 goes on to Compose, which returns the empty date,
  // and Valid becomes false while the fields keep their numbers.
  if (kind_ == Kind::Date &&
      (fields_[0]->GetData() == 0 || fields_[1]->GetData() == 0 || fields_[2]->GetData() == 0)) {
    Buffer = didizev::Date();
    for (auto& f : fields_) f->SetData(0);
    Valid = true;
    return Buffer;
  }
  Buffer = Compose();
  Valid = kind_ != Kind::Date || !Buffer.AsDate().IsEmpty();
  return Buffer;
}

void SpinEntry::Commit() {
  const Value value = Compose();
  // Enter is stricter than GetData: an empty date is refused too. The focus returns to the first
  // field and the numbers stay for correction.
  if (kind_ == Kind::Date && value.AsDate().IsEmpty()) {
    gui::SetAppFocus(fields_[0].get());
    return;
  }
  // Writing the value back shows it in its final form, so a year typed as 24 appears with its
  // century.
  SetData(value);
  OnFocusOut(*this, ParentDialog);
  gui::SetAppFocus(fields_[2].get());
  // The third field is the last tab stop of the entry, so a Tab posted to it moves the focus on to
  // the next control.
  gui::PostAppEvent(gui::Event::Keyboard, gui::Key::Tab, {}, fields_[2].get());
}

void SpinEntry::KeyField(int n, long key) {
  if (key == gui::Key::Enter) {
    Commit();
  } else if (key == ',' || key == '.' || key == Look(kind_).sepKey) {
    // As n starts at 1, n % 3 is the index of the following field: 1 leads to the second field and
    // 3 back to the first.
    gui::SetAppFocus(fields_[n % 3].get());
  }
}

void SpinEntry::StepFocused(int delta) {
  // The third field, on which the arrows lie, is stepped when no field has the focus. Otherwise
  // the focused one is, since clicking an arrow does not take its focus away.
  gui::SpinButton* target = fields_[2].get();
  for (auto& field : fields_)
    if (field->Widget() && field->Widget()->hasFocus()) target = field.get();
  // The spin box's own step keeps to the limits and reports the change.
  if (auto* box = qobject_cast<QAbstractSpinBox*>(target->Widget())) box->stepBy(delta);
}

void SpinEntry::SetInputFocusOn() {
  // Focus picks the direction: while it is set the base key handling gets Tab, otherwise it is set
  // first and ShiftTab is sent.
  if (Focus) {
    BaseKey(gui::Key::Tab);
  } else {
    Focus = true;
    BaseKey(gui::Key::ShiftTab);
  }
}

bool SpinEntry::IsValid() {
  // Brings Buffer up to date with the fields before DoValid sees the entry; for the other kinds
  // Buffer is left as it stands. The answer of DoValid then replaces the Valid that GetData set.
  if (kind_ == Kind::Time) GetData();
  Valid = DoValid(*this, ParentDialog);
  return Valid;
}

}  // namespace vistel
