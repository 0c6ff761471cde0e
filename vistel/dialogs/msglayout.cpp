#include "vistel/dialogs/msglayout.h"

#include "didizev/text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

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

// Finds where the lines of a text end, measuring little. Each different
// character is measured alone once (a text of any length has a few dozen);
// added up from a line's start, their widths guess where the line ends, and
// the guess is measured. A font draws a line a little narrower than its
// characters' widths add up to (it draws some pairs of letters closer), by
// about as much from one line to the next: the guess goes by the last line
// measured, and is seldom off by more than a character.
class Breaker {
 public:
  Breaker(std::string_view text, double most, const LineWidth& width) : text_(text), most_(most), width_(width) {
    std::array<double, 128> ascii;
    ascii.fill(-1);
    std::unordered_map<char32_t, double> other;
    ends_.reserve(text.size());
    alone_.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
      const didizev::Utf8Char c = didizev::Utf8At(text, at);
      double& known = c.code < 128 ? ascii[c.code] : other.try_emplace(c.code, -1).first->second;
      if (known < 0) known = width(text.substr(c.offset, c.size));
      at = c.offset + c.size;
      ends_.push_back(at);
      alone_.push_back(known);
    }
  }

  const std::vector<size_t>& Ends() const { return ends_; }

  // How many characters from the `first` one on make the longest start
  // there no wider than `most`: at least one. Each measure tells how many
  // characters more the room left holds, or how many fewer cover the
  // excess; after two moves the steps at least double, and once a start
  // that fits and one that does not are a guess apart the gap is halved. A
  // good guess costs two measures of about a line each, so a text is
  // measured about twice over, and a line costs the same however long the
  // text after it.
  size_t Fitting(size_t first) {
    const size_t left = ends_.size() - first;
    fitting_.reset();
    size_t good = 1, bad = left + 1;  // `good` characters fit (or are the one a line takes); `bad` do not
    size_t probe = std::max(Guessed(first, most_), std::min<size_t>(2, left));
    for (size_t moves = 0, step = 1; probe > good && probe < bad; ++moves) {
      const double width = Width(first, probe);
      step = moves >= 2 ? 2 * step : 1;
      if (width <= most_) {
        good = probe;
        fitting_ = width;
        probe = std::min(good + std::max(step, Guessed(first + good, most_ - width)), left);
      } else {
        bad = probe;
        step = std::max(step, Shaved(first + probe, width - most_));
        probe = probe > step ? probe - step : 0;
      }
    }
    while (bad - good > 1) {
      const size_t mid = good + (bad - good) / 2;
      const double width = Width(first, mid);
      if (width <= most_) fitting_ = width;
      (width <= most_ ? good : bad) = mid;
    }
    if (good == 1 && !fitting_) fitting_ = Width(first, 1);
    return good;
  }

  // The width of the start the last Fitting found.
  double FittingWidth() const { return *fitting_; }

  // Whether the whole text is no wider than `most`: the longest start that
  // fits is all of it. A long text is not measured whole. FittingWidth is
  // then the text's width.
  bool AllFits() {
    if (ends_.size() >= 2) return Fitting(0) == ends_.size();
    fitting_ = width_(text_);
    return *fitting_ <= most_;
  }

 private:
  // How many characters from the `from` one on fit in `room` by their own
  // widths added up, scaled as the last start measured: at least one.
  size_t Guessed(size_t from, double room) const {
    double x = 0;
    size_t n = 0;
    while (from + n < alone_.size() && (x += alone_[from + n] * scale_) <= room) ++n;
    return std::max<size_t>(n, 1);
  }

  // How many characters before the `end` one cover `excess` by their own
  // widths, scaled: at least one.
  size_t Shaved(size_t end, double excess) const {
    double x = 0;
    size_t n = 0;
    while (n < end && x < excess) x += alone_[end - ++n] * scale_;
    return std::max<size_t>(n, 1);
  }

  // The width of the `n` characters from the `first` one on.
  double Width(size_t first, size_t n) {
    const size_t from = first == 0 ? 0 : ends_[first - 1];
    const double width = width_(text_.substr(from, ends_[first + n - 1] - from));
    double alone = 0;
    for (size_t i = first; i < first + n; ++i) alone += alone_[i];
    if (alone > 0 && width > 0) scale_ = width / alone;
    return width;
  }

  std::string_view text_;
  double most_;
  const LineWidth& width_;
  std::vector<size_t> ends_;    // the byte offset at which each character ends
  std::vector<double> alone_;   // each character's width measured alone
  double scale_ = 1;            // the last start measured: its width to its characters' own added up
  std::optional<double> fitting_;  // the width of the start Fitting found
};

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

std::vector<std::string> WrapLine(std::string_view line, double most, const LineWidth& width,
                                  std::vector<WrappedWidth>* widths) {
  std::vector<std::string> lines;
  const auto add = [&](std::string_view piece, std::optional<WrappedWidth> found) {
    lines.emplace_back(piece);
    if (widths) widths->push_back(found ? *found : WrappedWidth{width(piece), true});
  };
  if (most <= 0) {
    add(line, std::nullopt);
    return lines;
  }
  // The words one blank apart are never wider than the line: when they do
  // not fit, neither does the line, which is not measured whole.
  const std::string text = OneBlankApart(line);
  const std::string_view all = text;
  Breaker breaker(all, most, width);
  if (breaker.AllFits()) {
    if (all.size() == line.size()) {
      add(line, WrappedWidth{breaker.FittingWidth(), true});
      return lines;
    }
    if (const double whole = width(line); whole <= most) {
      add(line, WrappedWidth{whole, true});
      return lines;
    }
  }
  const std::vector<size_t>& ends = breaker.Ends();
  for (size_t first = 0; first < ends.size();) {
    const size_t from = first == 0 ? 0 : ends[first - 1];
    size_t to = ends[first + breaker.Fitting(first) - 1], next = to;
    WrappedWidth found{breaker.FittingWidth(), true};
    if (to < all.size() && all[to] == ' ') {
      next = to + 1;
    } else if (to < all.size()) {
      // Within a word: the line ends at the last blank before it, if it has
      // one; else the word is broken here.
      const size_t blank = all.substr(from, to - from).rfind(' ');
      if (blank != std::string_view::npos) {
        to = from + blank;
        next = to + 1;
        found.exact = false;
      }
    }
    add(all.substr(from, to - from), found);
    first = static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), next) - ends.begin());
  }
  if (lines.empty()) add("", std::nullopt);
  return lines;
}

}  // namespace vistel
