// The sort marks of the data-set grid's headings and the sort list behind
// them. A click on a heading cycles its column between ascending and
// descending; a plain click drops every other column's mark, a Shift-click
// keeps them, and a Ctrl-click drops the clicked column's own mark. Only the
// first entry of the list orders the rows; later entries take over, in list
// order, when the ones before them are dropped. Pure: the grid draws the
// marks and asks the data set to order its rows.
#pragma once

#include <string>
#include <vector>

namespace vistel {

// Sort state of a column (its heading's Cargo) and direction of an entry.
inline constexpr int kUnsorted = 0;
inline constexpr int kAscending = 1;
inline constexpr int kDescending = 2;

// What the data set is asked to order by: IndexOn(column, order).
struct SortOrder {
  std::string column;  // a heading text, or "RecId"
  std::string order;   // "asc" or "des"
  bool operator==(const SortOrder&) const = default;
};

class SortState {
 public:
  struct Entry {
    std::string heading;
    int direction = kAscending;
    bool operator==(const Entry&) const = default;
  };

  // One heading text per column, in display order.
  explicit SortState(std::vector<std::string> headings);

  // A click on column `column` (from 0) with the modifier keys held at that
  // moment; gives the order the data set is then to take.
  SortOrder Click(std::size_t column, bool shift, bool ctrl);

  int State(std::size_t column) const { return states_.at(column); }
  // The mark a heading shows: 1 ascending, 2 descending, 3 the neutral
  // (transparent) image; shown only while the column is sorted.
  int MarkImage(std::size_t column) const;
  bool MarkShown(std::size_t column) const { return State(column) != kUnsorted; }
  const std::vector<Entry>& List() const { return list_; }
  // The order the list stands for.
  SortOrder Order() const;
  // "RecId asc" with no entries, else the first entry's heading, a blank and
  // "asc" or "des".
  std::string GetSort() const;

 private:
  void Drop(const std::string& heading);
  Entry* Find(const std::string& heading);

  std::vector<std::string> headings_;
  std::vector<int> states_;
  std::vector<Entry> list_;
};

}  // namespace vistel
