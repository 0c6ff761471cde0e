/*
 * Keeps the bar's state as named numbers in a map and copies it to a QProgressBar after each
 * change. The setters go through SetProperty, which stores the number and calls Apply. Apply also
 * runs after creation, so values stored before the Qt bar exists show up once it does.
 */
#include "vistel/dialogs/progbar.h"

#include "platform/gui/colour.h"

#include <QPalette>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace vistel {

// Numbers from kRgbBase up already carry the RGB form above that base; others are looked up, and
// one without an RGB value becomes 0, black.
long ColorToControl(long colour) {
  if (colour >= gui::kRgbBase) return colour - gui::kRgbBase;
  const std::optional<gui::Rgb> rgb = gui::ColourRgb(colour);
  if (!rgb) return 0;
  return gui::MakeRgbColour(*rgb) - gui::kRgbBase;
}

long ColorFromControl(long controlColour) { return gui::kRgbBase + (controlColour & 0xFFFFFF); }

TProgBar::TProgBar(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                   bool visible)
    : gui::Hosted(
          parent, owner, pos, size,
          [](QWidget* client) {
            auto* bar = new QProgressBar(client);
            bar->setTextVisible(false);
            return bar;
          },
          std::move(pp), visible),
      // The bar control's own defaults.
      props_{{"Min", 0},
             {"Max", 100},
             {"Value", 0},
             {"Appearance", 1},
             {"Orientation", 0},
             {"Scrolling", 0},
             {"BackColor", static_cast<double>(ColorToControl(gui::Colour::ButtonFace))}} {
  SetClassName("TProgBar");
}

double TProgBar::Property(const std::string& name) const {
  auto it = props_.find(name);
  return it == props_.end() ? 0 : it->second;
}

void TProgBar::SetProperty(const std::string& name, double value) {
  props_[name] = value;
  Apply();
}

double TProgBar::SetData(double value) {
  SetProperty("Value", value);
  return value;
}

void TProgBar::Apply() {
  const double lo = props_["Min"], hi = std::max(props_["Min"], props_["Max"]);
  // The clamped position is stored, not just shown: lowering Max to 50 turns a Value of 80 into
  // 50, and raising Max again leaves it at 50. Taking hi as at least Min keeps std::clamp defined
  // when Max lies below Min.
  props_["Value"] = std::clamp(props_["Value"], lo, hi);
  auto* bar = As<QProgressBar>();
  if (!bar) return;
  bar->setRange(static_cast<int>(std::lround(lo)), static_cast<int>(std::lround(hi)));
  bar->setValue(static_cast<int>(std::lround(props_["Value"])));
  bar->setOrientation(props_["Orientation"] == 1 ? Qt::Vertical : Qt::Horizontal);
  const long rgb = static_cast<long>(props_["BackColor"]);
  QPalette palette = bar->palette();
  // Red is the lowest byte, so 255 is pure red and 65280 pure green.
  const QColor back(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::Window, back);
  bar->setPalette(palette);
}

}  // namespace vistel
