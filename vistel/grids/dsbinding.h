// What every grid over a data set shares: navigation through the data set
// its owner holds at the moment (read at each call, so a data set bound after
// construction is the one used), and a listener that passes the data set's
// change events on to the grid while the grid lives.
#pragma once

#include <memory>

#include "didizev/dataset.h"
#include "vistel/grids/browse.h"

namespace vistel {

// Points the browse's navigation at *dataSet (rows from 0 in the browse, from
// 1 in the data set); a null data set has no rows.
void BindNavigation(Browse& browse, const std::shared_ptr<didizev::DataSet>* dataSet);

// Brings the browse up to date after the data set's change `code`: an append
// goes to the new last row (adding that row alone to the view), an update repaints the current row, a delete of
// the last row goes to the new bottom, anything else redraws every row.
void FollowChange(Browse& browse, const didizev::DataSet* dataSet, long code);

// Hands kDataSetEvent and the change code to the window's HandleEvent. The
// data set holds it weakly; the window detaches it when it goes.
class DataSetForwarder : public didizev::DataSetListener {
 public:
  explicit DataSetForwarder(gui::Window* target) : target_(target) {}
  void HandleEvent(long event, long code) override {
    if (target_) target_->HandleEvent(event, code, {});
  }
  void Detach() { target_ = nullptr; }

 private:
  gui::Window* target_;
};

}  // namespace vistel
