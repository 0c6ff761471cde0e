#include "vistel/dialogs/alertlayout.h"

#include "didizev/placement.h"
#include "didizev/text.h"
#include "vistel/dialogs/msglayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vistel {

namespace {

constexpr double kIconSide = 32;
// Beside a text that scrolls: its scroll bar and the field's frame.
constexpr double kScrollBarRoom = 24;

PointF Center(SizeF inner, SizeF outer) {
  const didizev::Offset o = didizev::CENTERPOS(inner, outer);
  return {o.x, o.y};
}

// Measures the message's lines, each broken to `most` (0: any width), and
// returns the block's {width, height}. The message is read once from the
// front: its time grows linearly with its length.
SizeF PrepareText(std::string_view text, const TextExtent& extent, double most, std::vector<AlertLine>& lines) {
  const LineWidth width = [&extent](std::string_view piece) { return extent(piece).width; };
  // What follows the last character that is no blank adds no line.
  const size_t end = text.find_last_not_of(" \t\r\n");
  SizeF block;
  for (size_t from = 0; end != std::string_view::npos && from <= end;) {
    const size_t to = std::min(text.find(';', from), text.size());
    std::string_view line = text.substr(from, to - from);
    if (didizev::EmptyText(line)) line = " ";
    for (std::string& piece : WrapLine(line, most, width)) {
      SizeF e = extent(piece);
      lines.push_back({{}, std::move(piece), e.width, e.height});
      block.width = std::max(block.width, e.width);
      block.height += e.height + 2;
    }
    from = to + 1;
  }
  return block;
}

void AdjustPos(PointF at, SizeF block, bool icon, std::vector<AlertLine>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    AlertLine& l = lines[i];
    l.pos.y = at.y + block.height - static_cast<double>(i + 1) * (l.height + 2);
    l.pos.x = icon ? at.x : at.x + (block.width - l.width) / 2;
  }
}

}  // namespace

std::string CutStr(std::string_view sep, std::string& text) {
  size_t at = sep.empty() ? std::string::npos : text.find(sep);
  if (at == std::string::npos) return std::exchange(text, std::string());
  std::string piece = text.substr(0, at);
  text.erase(0, at + sep.size());
  return piece;
}

std::optional<size_t> LongestCaption(const std::vector<std::string>& captions) {
  std::optional<size_t> best;
  size_t most = 0;
  for (size_t i = 0; i < captions.size(); ++i) {
    size_t n = didizev::Len(captions[i]);
    if (n > most) {
      most = n;
      best = i;
    }
  }
  return best;
}

AlertLayout LayOutAlert(const std::vector<std::string>& captions, std::string_view text, bool icon,
                        const TextExtent& captionExtent, const TextExtent& textExtent, SizeF minButton,
                        SizeF most) {
  AlertLayout a;
  a.captions = captions;
  std::optional<size_t> longest = LongestCaption(captions);
  if (!longest) {  // nothing to size the buttons by
    a.captions = {"~Ok"};
    longest = 0;
  }
  const SizeF ico = icon ? SizeF{kIconSide, kIconSide} : SizeF{};
  const double n = static_cast<double>(a.captions.size());
  const std::string& caption = a.captions[*longest];
  const SizeF c = captionExtent(caption);
  const double gap = c.width * 1.5 / static_cast<double>(didizev::Len(caption));
  const double w = std::max(c.width * 1.5, minButton.width), h = std::max(c.height * 2, minButton.height);
  const double row = n * (w + gap);

  // The area is the text's width, 20 and the icon's room wide, and the
  // text's height and twice a button's and 10 high.
  const double room = 20 + ico.width * 1.5;
  a.textBlock = PrepareText(text, textExtent, most.width > 0 ? std::max(1.0, most.width - room) : 0, a.lines);
  const double tallest = most.height - 2 * h - 10;
  if (most.height > 0 && a.textBlock.height > tallest) {
    // Taller than the screen: the text scrolls in a block as high as the
    // screen leaves, its scroll bar beside the widest line where there is room.
    a.scrolls = true;
    a.textBlock.height = std::max(1.0, tallest);
    a.textBlock.width += kScrollBarRoom;
    if (most.width > 0) a.textBlock.width = std::min(a.textBlock.width, std::max(1.0, most.width - room));
  }
  const SizeF& t = a.textBlock;
  a.area = {std::max(row + 20, t.width + 20) + ico.width * 1.5, t.height + 2 * h + 10};

  PointF at = icon ? PointF{ico.width * 1.75, 0} : Center(t, a.area);
  at.y = h * 2.25;
  a.textPos = at;
  AdjustPos(at, t, icon, a.lines);
  if (icon) a.iconPos = PointF{ico.width / 3, a.area.height - ico.height * 1.5};

  const SizeF rowSize{row, 2 * h};
  double x;
  if (!icon)
    x = Center(rowSize, a.area).x + gap / 2;
  else if (row < t.width)
    x = Center(rowSize, t).x + ico.width * 1.5 + gap / 2;
  else
    x = ico.width * 1.75;

  a.button = {w, h};
  const size_t count = a.captions.size();
  for (size_t i = 0; i < count; ++i) {
    a.buttonPos.push_back({x, h / 2});
    a.groups.push_back(count == 1 ? 0 : i == 0 ? 1 : i + 1 == count ? 3 : 2);
    x += w + gap;
  }
  return a;
}

}  // namespace vistel
