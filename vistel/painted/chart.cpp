/*
 * Draws a bar chart by turning entries into child windows. LayFlatChart does the arithmetic alone,
 * from a size and a list of values to column width, plot height and bar heights; SetData then
 * builds the statics from those numbers. Create, the Resize hook and callers with new entries all
 * go through SetData, which throws the columns away and rebuilds them instead of moving them.
 * Column windows are created only once the chart itself is, so Create runs SetData again at its
 * end.
 */
#include "vistel/painted/chart.h"

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/colour.h"

#include <algorithm>

namespace vistel {

namespace {

constexpr int kChartType = gui::StaticType::RaisedBox;
constexpr int kCentred = gui::StaticOption::Centre | gui::StaticOption::VCentre;
constexpr const char* kColumnFont = "8.Ms Sans Serif Bold";

// An entry that is no array, is too short or has no number in second place counts as 0. It still
// yields a value, so values and entries keep the same indexes.
double EntryValue(const didizev::Value& entry) {
  const auto& e = entry.AsArray();
  return e && e->size() >= 2 && (*e)[1].IsNumber() ? (*e)[1].Number().ToDouble() : 0;
}

std::string EntryText(const didizev::Value& entry, size_t index) {
  const auto& e = entry.AsArray();
  return e && e->size() > index ? didizev::Var2Char((*e)[index]) : std::string();
}

// The static comes back made but not created; the caller does that once its parent window exists.
std::unique_ptr<gui::Static> MakeText(gui::Window* parent, gui::Point pos, gui::Size size,
                                      gui::PresParams pp, int options) {
  auto s = std::make_unique<gui::Static>(parent, nullptr, pos, size, std::move(pp));
  s->Type = gui::StaticType::Text;
  s->Options = options;
  return s;
}

}  // namespace

// For a 300 x 136 chart with head 20, foot 16 and values {50, 100, -5}, columns are 100 wide, the
// plot is 100 high, room is 80 and the bars are 40, 80 and 0 high.
FlatLayout LayFlatChart(gui::Size chart, double headSize, double footSize,
                        const std::vector<double>& values) {
  FlatLayout l;
  const auto n = static_cast<double>(values.size());
  l.columnWidth = n > 0 ? chart.width / n : 0;
  l.plotHeight = chart.height - headSize - footSize;
  double largest = 0;
  for (double v : values) largest = std::max(largest, v);
  // The 20 is the 18 below a bar (its label's place) plus 2 left free at the top. A panel too low
  // for that gives 0, not a negative height.
  const double room = std::max(l.plotHeight - 20, 0.0);
  for (double v : values) l.barHeights.push_back(largest > 0 && v > 0 ? room * v / largest : 0);
  return l;
}

TFlatChart::TFlatChart(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
                       gui::PresParams pp, bool visible)
    : gui::Static(parent, owner, pos, size, std::move(pp), visible) {
  Type = kChartType;
  // Both sizes are ignored because SetData reads CurrentSize itself; called without data, it lays
  // out the stored entries again.
  Resize = [this](gui::Size, gui::Size) { SetData(); };
  // y grows upwards, so the header sits at the height minus its own size. The caption is still
  // empty here, and a cHead assigned later appears with the next SetData.
  head_ = MakeText(this, {0, size.height - nHeadSize}, {size.width, nHeadSize},
                   {{gui::Pp::Font, cHeadFont}}, kCentred);
  head_->SetCaption(cHead);
  foot_ = MakeText(this, {0, 0}, {size.width, nFootSize}, {{gui::Pp::Font, cFootFont}}, kCentred);
  foot_->SetCaption(cFoot);
}

TFlatChart::~TFlatChart() = default;

bool TFlatChart::Create() {
  if (!gui::Static::Create()) return false;
  head_->Create();
  foot_->Create();
  SetData();
  return true;
}

void TFlatChart::SetData(const didizev::Value& data) {
  columns_.clear();  // bar and label go before their column
  if (data.IsArray() && !data.AsArray()->empty()) Data = data.DeepCopy();

  const gui::Size s = CurrentSize();
  head_->SetPosAndSize({0, s.height - nHeadSize}, {s.width, nHeadSize});
  head_->SetCaption(cHead);
  foot_->SetPosAndSize({0, 0}, {s.width, nFootSize});
  foot_->SetCaption(cFoot);

  // Data is public, and this dereference relies on it still holding an array.
  const didizev::Array& entries = *Data.AsArray();
  std::vector<double> values;
  for (const auto& e : entries) values.push_back(EntryValue(e));
  const FlatLayout l = LayFlatChart(s, nHeadSize, nFootSize, values);

  // Frames come first in a pass of their own; the second pass uses them as parents for labels and
  // bars.
  for (size_t i = 0; i < entries.size(); ++i) {
    Column col;
    col.frame = std::make_unique<gui::Static>(this, nullptr, gui::Point{i * l.columnWidth, nFootSize},
                                              gui::Size{l.columnWidth, l.plotHeight});
    col.frame->Type = gui::StaticType::RecessedFrame;
    if (IsCreated()) col.frame->Create();
    columns_.push_back(std::move(col));
  }
  const double inner = std::max(l.columnWidth - 4, 0.0);
  for (size_t i = 0; i < entries.size(); ++i) {
    Column& col = columns_[i];
    const didizev::Value& entry = entries[i];
    col.label = MakeText(col.frame.get(), {2, 2}, {inner, 16},
                         {{gui::Pp::Font, std::string(kColumnFont)},
                          {gui::Pp::Background, gui::Colour::Background},
                          {gui::Pp::Foreground, gui::Colour::Red}},
                         kCentred);
    col.label->SetCaption(EntryText(entry, 0));
    if (IsCreated()) col.label->Create();

    // The bar starts at 18, where the label (from 2, 16 high) ends.
    col.bar = MakeText(col.frame.get(), {2, 18}, {inner, l.barHeights[i]},
                       {{gui::Pp::Font, std::string(kColumnFont)},
                        {gui::Pp::Background, gui::Colour::Red},
                        {gui::Pp::Foreground, gui::Colour::Background}},
                       gui::StaticOption::Centre);
    col.bar->SetCaption(EntryText(entry, 1));
    const auto& e = entry.AsArray();
    // An entry {"A", 5} shows "5" on the bar and in the tip; with a third element, that text
    // becomes the tip.
    col.bar->SetToolTipText(e && e->size() >= 3 ? EntryText(entry, 2) : EntryText(entry, 1));
    col.bar->SetTrackPointer(true);  // tool-tip watchers see the pointer rest on it
    col.bar->Cargo = entry;
    // The entry is captured by value because the handler outlives this loop's reference into Data.
    // bCallBack is looked up at the click, so it may be set after the layout.
    col.bar->LbClick = [this, entry](gui::Point) {
      if (bCallBack) bCallBack(entry);
    };
    if (IsCreated()) col.bar->Create();
  }
}

}  // namespace vistel
