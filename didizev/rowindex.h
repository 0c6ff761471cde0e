#pragma once
// RowIndex: the sort keys of one column of a data set's rows, taken once per
// IndexOn, so that sorting compares plain keys and Seek can search the sorted
// rows by halves instead of reading every row.
//
// A key orders exactly as SortsBefore orders the cells it was taken from:
// texts become byte strings whose byte order is the Serbian Latin order
// (valid UTF-8 as it is, Č/Ć/Đ/Š/Ž as their base letter and a mark byte no
// UTF-8 text holds, bad bytes as U+FFFD), numbers of one scale (nil among
// them too) plain integers, cells of other kinds a (kind, number, bytes)
// triple. Two keys are equal exactly when SortsBefore puts neither cell
// before the other.
//
// The index does not watch the rows. Whoever holds it must stop using it once
// a row or a key cell changes (RowSet keeps a change count for that).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "didizev/value.h"

namespace didizev {

// Column `column` (from 1) of a row array, or nil when there is no row or it
// is shorter.
const Value& CellOf(const ArrayRef& row, long column);

// Sort weight of a code point: the Serbian letters sit right after their
// base letter (base * 4 + 1 or + 2), every other character keeps its code
// point order (code * 4).
std::uint64_t SortWeight(char32_t c);

// Appends the sort key of `text` (see above) to `out`. False when the text
// holds bytes that are no UTF-8: read as U+FFFD, they share their key with
// other texts.
bool AppendTextKey(std::string& out, std::string_view text);

class RowIndex {
public:
  // Sorts `rows` in place by column `column` (from 1): ascending or
  // descending in the order of SortsBefore, rows with equal keys keeping
  // their order (as a stable sort), and keeps each row's key in the new
  // order. A column holding a code block (no key orders blocks as the sort
  // does) is sorted the slow way and leaves the index empty.
  void Build(Array& rows, long column, bool descending);
  void Clear();

  // The column searched, or 0 while the index is empty.
  long Column() const { return column_; }
  std::size_t Size() const;

  // The first position (from 0) among the rows whose key equals the key of
  // `value` for which `matches` holds, or nullopt. Equal keys are equal
  // values except where a text holds bad UTF-8 (two bad bytes share a key):
  // only then is `matches` asked to compare the cells.
  std::optional<std::size_t> FindFirst(const Value& value,
                                       const std::function<bool(std::size_t)>& matches) const;

  // A cell of any kind as a key: kind first, in the order of Kind.
  struct MixedKey {
    int kind = 0;
    __int128 number = 0;
    std::string_view bytes;
  };

private:
  // Each key with the row's position before the sort, in the sorted order.
  template <typename Key>
  using Items = std::vector<std::pair<Key, std::uint32_t>>;
  // Numbers of one scale keep their units; texts their key bytes in arena_.
  using Keys = std::variant<Items<std::int64_t>, Items<std::string_view>, Items<MixedKey>>;

  // Takes every row's key through `make` (nullopt: a cell it cannot key),
  // sorts and keeps them; false at the first cell it cannot key.
  template <typename Key, typename MakeKey>
  bool Take(const Array& rows, MakeKey make);

  // Holds the key bytes; a chunk never moves, so the keys can view it.
  class Arena {
  public:
    std::string_view Store(std::string_view bytes);

  private:
    std::vector<std::unique_ptr<char[]>> chunks_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
  };

  long column_ = 0;
  bool descending_ = false;
  int scale_ = 0;
  bool lossy_ = false;  // some text key stands for bad UTF-8
  bool allArrays_ = false;  // every row taken is an array
  Arena arena_;
  Keys keys_;
};

}  // namespace didizev
