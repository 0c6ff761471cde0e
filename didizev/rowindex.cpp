#include "didizev/rowindex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "didizev/rowset.h"
#include "didizev/text.h"

namespace didizev {
namespace {

using Wide = __int128;
using MixedKey = RowIndex::MixedKey;

constexpr std::array<Wide, Decimal::kMaxScale + 1> kPow10 = [] {
  std::array<Wide, Decimal::kMaxScale + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// The key of a nil cell among whole numbers: below every number, as nil
// sorts before numbers. A column with a number of these units takes the
// mixed keys instead.
constexpr std::int64_t kNilUnits = std::numeric_limits<std::int64_t>::min();

// Mark bytes after a base letter: above every lead byte of UTF-8.
constexpr unsigned char kMarkBase = 0xF7;

bool IsAscii(std::string_view text) {
  unsigned char all = 0;
  for (const char c : text) all |= static_cast<unsigned char>(c);
  return all < 0x80;
}

// Any number as an exact count of 10^-18 units.
Wide FineUnits(const Decimal& d) {
  return static_cast<Wide>(d.Units()) * kPow10[Decimal::kMaxScale - d.Scale()];
}

// The number as a count of units of `scale`, when it is a whole count that
// fits; a number that is not cannot equal any number held at that scale.
std::optional<std::int64_t> UnitsAt(const Decimal& d, int scale) {
  Wide units = d.Units();
  if (d.Scale() <= scale) {
    units *= kPow10[scale - d.Scale()];
  } else {
    const Wide step = kPow10[d.Scale() - scale];
    if (units % step != 0) return std::nullopt;
    units /= step;
  }
  if (units < std::numeric_limits<std::int64_t>::min() || units > std::numeric_limits<std::int64_t>::max())
    return std::nullopt;
  return static_cast<std::int64_t>(units);
}

// The key bytes of a text: the text itself while it is ASCII (the common
// case, no copy), else built in `scratch`. `lossy` is set when the key
// stands for bad UTF-8.
std::string_view TextKey(std::string_view text, std::string& scratch, bool& lossy) {
  if (IsAscii(text)) return text;
  scratch.clear();
  lossy = !AppendTextKey(scratch, text) || lossy;
  return scratch;
}

// The key of a cell of any kind; nullopt for a code block, which no key
// orders as the sort does (its identity cannot be read).
template <typename Store>
std::optional<MixedKey> MixedKeyOf(const Value& v, std::string& scratch, bool& lossy, Store store) {
  MixedKey key;
  key.kind = static_cast<int>(v.GetKind());
  switch (v.GetKind()) {
    case Kind::Text: key.bytes = store(TextKey(v.Text(), scratch, lossy)); break;
    case Kind::Blob: key.bytes = store(v.BlobBytes()); break;
    case Kind::Number: key.number = FineUnits(v.Number()); break;
    case Kind::Date: key.number = v.AsDate().DaysSince(Date()); break;
    case Kind::Logical: key.number = v.Logical() ? 1 : 0; break;
    case Kind::Array: key.number = reinterpret_cast<std::uintptr_t>(v.AsArray().get()); break;
    case Kind::Object: key.number = reinterpret_cast<std::uintptr_t>(v.AsObject().get()); break;
    case Kind::Nil: break;
    case Kind::Block: return std::nullopt;
  }
  return key;
}

int Order(std::int64_t a, std::int64_t b) { return (a > b) - (a < b); }

int Order(std::string_view a, std::string_view b) {
  const int c = a.compare(b);  // bytes compare unsigned, so the mark bytes sort last
  return (c > 0) - (c < 0);
}

int Order(const MixedKey& a, const MixedKey& b) {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  if (a.number != b.number) return a.number < b.number ? -1 : 1;
  return Order(a.bytes, b.bytes);
}

// The reference to its row array that a row value holds. Only for a value
// known to hold an array: the reference is then the one inside the value,
// which the caller owns, so moving it out is moving the row.
ArrayRef& RowRef(Value& row) { return const_cast<ArrayRef&>(row.AsArray()); }

// Puts the rows in the order of the sorted items. The rows are read in a
// random order; reading them independently of each other (rather than along
// the permutation's cycles) lets the processor wait for many at once. When
// every row is an array, only the references to the arrays move: no value
// is made or destroyed and no use count changes.
template <typename Items>
void Permute(Array& rows, const Items& items, bool allArrays) {
  constexpr std::size_t kAhead = 16;
  const auto inOrder = [&](auto&& take) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i + kAhead < items.size()) __builtin_prefetch(&rows[items[i + kAhead].second]);
      take(rows[items[i].second]);
    }
  };
  if (allArrays) {
    std::vector<ArrayRef> sorted;
    sorted.reserve(rows.size());
    inOrder([&](Value& row) { sorted.push_back(std::move(RowRef(row))); });
    for (std::size_t i = 0; i < rows.size(); ++i) RowRef(rows[i]) = std::move(sorted[i]);
    return;
  }
  Array sorted;
  sorted.reserve(rows.size());
  inOrder([&](Value& row) { sorted.push_back(std::move(row)); });
  rows.swap(sorted);
}

// Sorts by key; equal keys keep the rows' order, so the result is that of a
// stable sort.
template <bool kDescending, typename Items>
void SortItems(Items& items) {
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    const int c = Order(a.first, b.first);
    if (c != 0) return kDescending ? c > 0 : c < 0;
    return a.second < b.second;
  });
}

// Whole-number keys in a radix sort, a byte at a time from the lowest. Each
// pass keeps the order of equal bytes and the items start in the rows'
// order, so equal keys keep the rows' order, as in SortItems. A byte that
// every key shares costs no pass.
void SortNumbers(std::vector<std::pair<std::int64_t, std::uint32_t>>& items, bool descending) {
  if (items.empty()) return;
  // Unsigned bits in the order of the signed keys (reversed when descending).
  const std::uint64_t flip = descending ? ~(std::uint64_t{1} << 63) : std::uint64_t{1} << 63;
  const auto bits = [flip](std::int64_t key) { return static_cast<std::uint64_t>(key) ^ flip; };
  constexpr int kBytes = 8;
  std::array<std::array<std::uint32_t, 256>, kBytes> counts{};
  for (const auto& item : items) {
    const std::uint64_t u = bits(item.first);
    for (int b = 0; b < kBytes; ++b) ++counts[b][(u >> (8 * b)) & 0xFF];
  }
  std::vector<std::pair<std::int64_t, std::uint32_t>> other(items.size());
  auto* from = &items;
  auto* to = &other;
  const std::uint64_t first = bits(items.front().first);
  for (int b = 0; b < kBytes; ++b) {
    auto& at = counts[b];
    const int shift = 8 * b;
    if (at[(first >> shift) & 0xFF] == items.size()) continue;
    std::uint32_t sum = 0;
    for (std::uint32_t& n : at) sum += std::exchange(n, sum);
    for (const auto& item : *from) (*to)[at[(bits(item.first) >> shift) & 0xFF]++] = item;
    std::swap(from, to);
  }
  if (from != &items) items.swap(other);
}

}  // namespace

std::uint64_t SortWeight(char32_t c) {
  switch (c) {
    case U'Č': return 'C' * 4 + 1;
    case U'Ć': return 'C' * 4 + 2;
    case U'Đ': return 'D' * 4 + 1;
    case U'Š': return 'S' * 4 + 1;
    case U'Ž': return 'Z' * 4 + 1;
    case U'č': return 'c' * 4 + 1;
    case U'ć': return 'c' * 4 + 2;
    case U'đ': return 'd' * 4 + 1;
    case U'š': return 's' * 4 + 1;
    case U'ž': return 'z' * 4 + 1;
  }
  return static_cast<std::uint64_t>(c) * 4;
}

bool AppendTextKey(std::string& out, std::string_view text) {
  bool exact = true;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t ascii = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    out.append(text.substr(ascii, i - ascii));  // ASCII keeps its bytes
    if (i == text.size()) break;
    const Utf8Char ch = Utf8At(text, i);
    const std::uint64_t weight = SortWeight(ch.code);
    if (weight % 4 != 0) {
      out += static_cast<char>(weight / 4);
      out += static_cast<char>(kMarkBase + weight % 4);
    } else if (ch.size == 1) {
      out += "\xEF\xBF\xBD";  // a byte that is no UTF-8 reads as U+FFFD
      exact = false;
    } else {
      out.append(text.substr(i, ch.size));  // valid UTF-8 keeps its bytes
    }
    i += ch.size;
  }
  return exact;
}

const Value& CellOf(const ArrayRef& row, long column) {
  static const Value nil;
  if (!row || column < 1 || column > static_cast<long>(row->size())) return nil;
  return (*row)[column - 1];
}

std::string_view RowIndex::Arena::Store(std::string_view bytes) {
  if (bytes.size() > left_) {
    left_ = std::max<std::size_t>(bytes.size(), 64 * 1024);
    chunks_.push_back(std::make_unique<char[]>(left_));
    free_ = chunks_.back().get();
  }
  if (!bytes.empty()) std::memcpy(free_, bytes.data(), bytes.size());
  const std::string_view stored(free_, bytes.size());
  free_ += bytes.size();
  left_ -= bytes.size();
  return stored;
}

void RowIndex::Clear() {
  column_ = 0;
  descending_ = false;
  scale_ = 0;
  lossy_ = false;
  allArrays_ = false;
  keys_ = Keys();
  arena_ = Arena();
}

std::size_t RowIndex::Size() const {
  return std::visit([](const auto& items) { return items.size(); }, keys_);
}

template <typename Key, typename MakeKey>
bool RowIndex::Take(const Array& rows, MakeKey make) {
  Items<Key> items;
  items.reserve(rows.size());
  // Each row is an array of its own: its header, then its cells, then a
  // text's bytes are fetched ahead of use, so that the misses overlap.
  constexpr std::size_t kAhead = 8;
  std::array<const Array*, 2 * kAhead> ahead{};
  const auto header = [&](std::size_t i) {
    const Array* row = rows[i].AsArray().get();
    if (row) __builtin_prefetch(row);
    return row;
  };
  for (std::size_t i = 0; i < std::min(rows.size(), ahead.size()); ++i) ahead[i] = header(i);
  static const Value nil;
  const auto column = static_cast<std::size_t>(column_);
  allArrays_ = true;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Array* row = ahead[i % ahead.size()];
    allArrays_ = allArrays_ && row;  // a value that holds an array holds one, never null
    if (i + ahead.size() < rows.size()) ahead[i % ahead.size()] = header(i + ahead.size());
    if (const Array* next = ahead[(i + kAhead) % ahead.size()]; next && column <= next->size())
      __builtin_prefetch(next->data() + (column - 1));
    if (const Array* soon = ahead[(i + kAhead / 2) % ahead.size()]; soon && column <= soon->size()) {
      const Value& cell = (*soon)[column - 1];
      if (cell.IsText()) __builtin_prefetch(cell.Text().data());  // a long text's bytes live apart
    }
    const std::optional<Key> key = make(row && column <= row->size() ? (*row)[column - 1] : nil);
    if (!key) return false;
    items.emplace_back(*key, static_cast<std::uint32_t>(i));
  }
  if constexpr (std::is_same_v<Key, std::int64_t>)
    SortNumbers(items, descending_);
  else if (descending_)
    SortItems<true>(items);
  else
    SortItems<false>(items);
  keys_ = std::move(items);
  return true;
}

void RowIndex::Build(Array& rows, long column, bool descending) {
  Clear();
  column_ = column;
  descending_ = descending;
  // The key form is guessed from the first cell and given up for the mixed
  // one at the first cell that does not fit it.
  const Value& first = rows.empty() ? CellOf(nullptr, 0) : CellOf(rows[0].AsArray(), column);
  std::string scratch;
  const auto store = [this](std::string_view bytes) { return arena_.Store(bytes); };
  bool taken = false;
  if (first.IsNumber() || first.IsNil()) {
    scale_ = first.IsNumber() ? first.Number().Scale() : -1;  // -1: no number met yet
    taken = Take<std::int64_t>(rows, [this](const Value& v) -> std::optional<std::int64_t> {
      if (v.IsNil()) return kNilUnits;
      if (!v.IsNumber()) return std::nullopt;
      const Decimal n = v.Number();
      if (scale_ < 0) scale_ = n.Scale();
      if (n.Scale() != scale_ || n.Units() == kNilUnits) return std::nullopt;
      return n.Units();
    });
    scale_ = std::max(scale_, 0);
  } else if (first.IsText()) {
    taken = Take<std::string_view>(rows, [&](const Value& v) -> std::optional<std::string_view> {
      if (!v.IsText()) return std::nullopt;
      return store(TextKey(v.Text(), scratch, lossy_));
    });
  }
  if (!taken) {
    arena_ = Arena();
    lossy_ = false;
    taken = Take<MixedKey>(rows, [&](const Value& v) { return MixedKeyOf(v, scratch, lossy_, store); });
  }
  if (taken) {
    std::visit([&](const auto& items) { Permute(rows, items, allArrays_); }, keys_);
    return;
  }
  Clear();
  std::stable_sort(rows.begin(), rows.end(), [&](const Value& a, const Value& b) {
    const Value& x = CellOf(a.AsArray(), column);
    const Value& y = CellOf(b.AsArray(), column);
    return descending ? SortsBefore(y, x) : SortsBefore(x, y);
  });
}

std::optional<std::size_t> RowIndex::FindFirst(const Value& value,
                                               const std::function<bool(std::size_t)>& matches) const {
  std::string scratch;
  bool lossy = lossy_;
  const auto asIs = [](std::string_view bytes) { return bytes; };
  return std::visit(
      [&](const auto& items) -> std::optional<std::size_t> {
        using Key = typename std::decay_t<decltype(items)>::value_type::first_type;
        std::optional<Key> probe;
        if constexpr (std::is_same_v<Key, std::int64_t>) {
          if (value.IsNumber()) probe = UnitsAt(value.Number(), scale_);
          if (value.IsNil()) probe = kNilUnits;
          else if (probe == kNilUnits) probe.reset();  // no number cell holds the nil key
        } else if constexpr (std::is_same_v<Key, std::string_view>) {
          if (value.IsText()) probe = TextKey(value.Text(), scratch, lossy);
        } else {
          probe = MixedKeyOf(value, scratch, lossy, asIs);
        }
        if (!probe) return std::nullopt;
        const auto before = [this](const auto& item, const Key& key) {
          const int c = Order(item.first, key);
          return descending_ ? c > 0 : c < 0;
        };
        for (auto it = std::lower_bound(items.begin(), items.end(), *probe, before);
             it != items.end() && Order(it->first, *probe) == 0; ++it) {
          const auto pos = static_cast<std::size_t>(it - items.begin());
          if (!lossy || matches(pos)) return pos;
        }
        return std::nullopt;
      },
      keys_);
}

}  // namespace didizev
