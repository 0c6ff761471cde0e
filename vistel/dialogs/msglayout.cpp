#include "vistel/dialogs/msglayout.h"

#include "didizev/text.h"

#include <algorithm>

namespace vistel {

namespace {

double Capped(double wanted, double base, double limit) {
  if (limit <= 0) return wanted;
  return std::min(wanted, std::max(base, limit));
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t from = 0;
  while (from < line.size()) {
    const size_t to = std::min(line.find(' ', from), line.size());
    if (to > from) words.emplace_back(line.substr(from, to - from));
    from = to + 1;
  }
  return words;
}

// The longest start of `word` (at least one character) no wider than `most`;
// `word` keeps the rest.
std::string CutWord(std::string& word, double most, const LineWidth& width) {
  size_t cut = 0;
  for (const didizev::Utf8Char& c : didizev::Utf8Chars(word)) {
    const size_t end = c.offset + c.size;
    if (cut > 0 && width(std::string_view(word).substr(0, end)) > most) break;
    cut = end;
  }
  std::string piece = word.substr(0, cut);
  word.erase(0, cut);
  return piece;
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
  std::vector<std::string> lines;
  std::string current;
  for (std::string& word : Words(line)) {
    std::string joined = current.empty() ? word : current + " " + word;
    if (width(joined) <= most) {
      current = std::move(joined);
      continue;
    }
    if (!current.empty()) lines.push_back(std::move(current));
    current = std::move(word);
    while (width(current) > most) lines.push_back(CutWord(current, most, width));
  }
  if (!current.empty() || lines.empty()) lines.push_back(std::move(current));
  return lines;
}

}  // namespace vistel
