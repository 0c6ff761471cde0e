#include "vistel/dialogs/msglayout.h"

#include "didizev/text.h"

#include <algorithm>

namespace vistel {

namespace {

double Capped(double wanted, double base, double limit) {
  if (limit <= 0) return wanted;
  return std::min(wanted, std::max(base, limit));
}

// The words of `line` one blank apart: the text the lines are cut from.
std::string OneBlankApart(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  size_t from = 0;
  while (from < line.size()) {
    const size_t to = std::min(line.find(' ', from), line.size());
    if (to > from) text.append(text.empty() ? "" : " ").append(line.substr(from, to - from));
    from = to + 1;
  }
  return text;
}

// The byte offset at which each character of `text` ends.
std::vector<size_t> CharEnds(std::string_view text) {
  std::vector<size_t> ends;
  for (const didizev::Utf8Char& c : didizev::Utf8Chars(text)) ends.push_back(c.offset + c.size);
  return ends;
}

// How many characters from the `first` one on make the longest start there
// no wider than `most`: at least one. The count doubles until a start is too
// wide, then the gap is halved, so no text measured is more than twice the
// line found and a line costs the same however long the text after it: the
// whole line is laid out in time that grows linearly with its length.
size_t FittingChars(std::string_view text, const std::vector<size_t>& ends, size_t first, double most,
                    const LineWidth& width) {
  const size_t from = first == 0 ? 0 : ends[first - 1], left = ends.size() - first;
  const auto fits = [&](size_t n) { return width(text.substr(from, ends[first + n - 1] - from)) <= most; };
  size_t good = 1, bad = left + 1;  // `good` characters fit (or are the one a line takes); `bad` do not
  for (size_t n = 2;; n *= 2) {
    const size_t probe = std::min(n, left);
    if (!fits(probe)) {
      bad = probe;
      break;
    }
    good = probe;
    if (probe == left) break;
  }
  while (bad - good > 1) {
    const size_t mid = good + (bad - good) / 2;
    (fits(mid) ? good : bad) = mid;
  }
  return good;
}

}  // namespace

MsgGrowth GrowMsgBox(BoxSize box, BoxSize field, const std::vector<BoxSize>& lines, BoxSize limit) {
  double w = field.width, h = 0;
  for (const BoxSize& line : lines) {
    w = std::max(w, line.width);
    h = std::max(h, line.height);
  }
  const double textHeight = h * static_cast<double>(lines.size());
  BoxSize wanted = box;
  if (w > field.width) wanted.width += w - field.width + 8;
  if (textHeight > field.height) wanted.height += textHeight - field.height;

  MsgGrowth out;
  out.box = {Capped(wanted.width, box.width, limit.width), Capped(wanted.height, box.height, limit.height)};
  out.scrolls = out.box != wanted;
  return out;
}

double MostLineWidth(BoxSize box, BoxSize field, BoxSize limit) {
  if (limit.width <= 0) return 0;
  // GrowMsgBox widens the box by the line's excess over the field and 8.
  return std::max(field.width, limit.width - (box.width - field.width) - 8);
}

std::vector<std::string> WrapLine(std::string_view line, double most, const LineWidth& width) {
  if (most <= 0 || width(line) <= most) return {std::string(line)};
  const std::string text = OneBlankApart(line);
  const std::string_view all = text;
  const std::vector<size_t> ends = CharEnds(text);
  std::vector<std::string> lines;
  for (size_t first = 0; first < ends.size();) {
    const size_t from = first == 0 ? 0 : ends[first - 1];
    size_t to = ends[first + FittingChars(all, ends, first, most, width) - 1], next = to;
    if (to < all.size() && all[to] == ' ') {
      next = to + 1;
    } else if (to < all.size()) {
      // Within a word: the line ends at the last blank before it, if it has
      // one; else the word is broken here.
      const size_t blank = all.substr(from, to - from).rfind(' ');
      if (blank != std::string_view::npos) {
        to = from + blank;
        next = to + 1;
      }
    }
    lines.emplace_back(all.substr(from, to - from));
    first = static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), next) - ends.begin());
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace vistel
