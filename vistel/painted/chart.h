// TFlatChart: a bar chart made only of statics (the hosted chart component,
// TChart, is in vistel/chart/tchart.h).
//
// A flat chart is a raised panel with a header line at the top, a footer line
// at the bottom and between them one recessed column per data entry, holding
// a name label at its foot and a red bar whose height is proportional to the
// entry's value. An entry is an array {name, value[, tool tip, ...]}; a click
// on a bar hands the whole entry to bCallBack. Bars of entries whose value is
// not above 0 have no height, so negative values draw nothing below the
// labels.
#pragma once

#include "didizev/value.h"
#include "platform/gui/static.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vistel {

// The geometry of a flat chart of size W x H: columns (i - 1) x cw from the
// left, cw = W / n wide and ph = H - head - foot high, standing on the footer;
// each bar (ph - 20) x value / largest high, largest being the greatest value
// but at least 0. Fractions are kept.
struct FlatLayout {
  double columnWidth = 0;
  double plotHeight = 0;
  std::vector<double> barHeights;
};
FlatLayout LayFlatChart(gui::Size chart, double headSize, double footSize,
                        const std::vector<double>& values);

class TFlatChart : public gui::Static {
 public:
  // The size must be given: the header and the footer are placed from it.
  TFlatChart(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
             gui::PresParams pp = {}, bool visible = true);
  ~TFlatChart() override;
  std::string ClassName() const override { return "TFlatChart"; }
  bool Create() override;

  // Lays the chart out; a non-empty array of entries becomes the new Data
  // (a deep copy), an empty one or none keeps the stored entries.
  void SetData(const didizev::Value& data = {});

  didizev::Value Data = didizev::Value::MakeArray();
  std::string cHead;
  std::string cHeadFont = "10.Ms Sans Serif Bold";  // read only when made
  double nHeadSize = 20;
  std::string cFoot;
  std::string cFootFont = "8.Ms Sans Serif";  // read only when made
  double nFootSize = 16;
  std::function<void(const didizev::Value& entry)> bCallBack;

  gui::Static& Head() { return *head_; }
  gui::Static& Foot() { return *foot_; }
  // The column statics, in entry order, with their label and bar.
  struct Column {
    std::unique_ptr<gui::Static> frame, label, bar;
  };
  const std::vector<Column>& aCol() const { return columns_; }

 private:
  std::unique_ptr<gui::Static> head_, foot_;
  std::vector<Column> columns_;
};

}  // namespace vistel
