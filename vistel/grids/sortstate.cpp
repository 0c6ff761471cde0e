/*
 * Turns heading clicks into a sort order, kept in two forms: a state per column for the marks, and
 * a list of entries keyed by heading text for the order. Click changes both together, and the
 * front of the list decides what Order returns.
 */
#include "vistel/grids/sortstate.h"

#include <algorithm>

namespace vistel {

SortState::SortState(std::vector<std::string> headings)
    : headings_(std::move(headings)), states_(headings_.size(), kUnsorted) {}

SortState::Entry* SortState::Find(const std::string& heading) {
  const auto it = std::find_if(list_.begin(), list_.end(), [&](const Entry& e) { return e.heading == heading; });
  return it == list_.end() ? nullptr : &*it;
}

void SortState::Drop(const std::string& heading) {
  const auto it = std::find_if(list_.begin(), list_.end(), [&](const Entry& e) { return e.heading == heading; });
  if (it != list_.end()) list_.erase(it);
}

SortOrder SortState::Click(std::size_t column, bool shift, bool ctrl) {
  // A column out of range changes nothing and gives the order in force.
  if (column >= states_.size()) return Order();
  const std::string& heading = headings_[column];
  if (ctrl) {
    states_[column] = kUnsorted;
    Drop(heading);
    return Order();
  }
  if (!shift) {
    for (std::size_t i = 0; i < headings_.size(); ++i) {
      if (headings_[i] == heading) continue;
      states_[i] = kUnsorted;
      Drop(headings_[i]);
    }
  }
  int& state = states_[column];
  state = state == kAscending ? kDescending : kAscending;
  // An entry already listed keeps its place: Shift-clicks on A, B and A again leave A in front,
  // now descending, with B behind it.
  if (Entry* e = Find(heading))
    e->direction = state;
  else
    list_.push_back({heading, state});
  return Order();
}

int SortState::MarkImage(std::size_t column) const {
  const int s = State(column);
  return s == kUnsorted ? 3 : s;
}

SortOrder SortState::Order() const {
  if (list_.empty()) return {"RecId", "asc"};
  return {list_.front().heading, list_.front().direction == kAscending ? "asc" : "des"};
}

std::string SortState::GetSort() const {
  const SortOrder o = Order();
  return o.column + " " + o.order;
}

}  // namespace vistel
