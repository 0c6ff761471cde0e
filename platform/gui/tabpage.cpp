/*
 * Draws tab and body in one widget the size of the whole page and masks off the rest of the tab
 * row, so pages can overlap fully. Minimize and Maximize change the stacking, the children and the
 * painting, but not the mask. TabRect counts y up from the page's bottom, while mask and painting
 * count down from its top.
 */
#include "platform/gui/tabpage.h"

#include "platform/gui/colour.h"
#include "platform/gui/font.h"
#include "platform/gui/private/paintwidget.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace gui {

TabPage::TabPage(Window* parent, Window* owner, Point pos, Size size, PresParams pp, bool visible)
    : Window(parent, owner, pos, size, std::move(pp), visible) {}

QWidget* TabPage::MakeWidget(QWidget* parentClient) { return new PaintWidget(this, parentClient); }

void TabPage::AfterCreate() {
  // A click on the tab of a page that lies behind brings it to the front.
  auto previous = LbClick;
  // Replaces LbClick with a wrapper, so a handler assigned after creation would drop the tab
  // handling.
  LbClick = [this, previous](Point at) {
    const Rect t = TabRect();
    if (minimized_ && at.x >= t.x1 && at.x <= t.x2 && at.y >= t.y1 && TabActivate) TabActivate();
    if (previous) previous(at);
  };
  UpdateMask();
}

void TabPage::OnResized(Size, Size) { UpdateMask(); }

// Runs only at creation and on a resize: offsets or a tab height changed later are painted at the
// old mask until the next resize.
void TabPage::UpdateMask() {
  if (!Widget()) return;
  const Rect t = TabRect();
  QRegion region(QRect(Pixel(t.x1), 0, Pixel(t.x2 - t.x1), TabHeight));
  region += QRect(0, TabHeight, Pixel(size_.width), std::max(0, Pixel(size_.height) - TabHeight));
  Widget()->setMask(region);
}

Size TabPage::ClientSize() const { return {size_.width, std::max(0.0, size_.height - TabHeight)}; }

Rect TabPage::TabRect() const {
  // A 400 x 300 page with offsets 20 and 60 and a tab 24 high gives x 80 to 160 and y 276 to 299.
  const double x1 = size_.width * PreOffset / 100;
  const double x2 = size_.width * (100 - PostOffset) / 100;
  return {x1, size_.height - TabHeight, x2, size_.height - 1};
}

void TabPage::SetCaption(const std::string& caption) {
  caption_ = caption;
  InvalidateRect();
}

void TabPage::Minimize() {
  minimized_ = true;
  for (Window* c : Children()) c->Hide();
  if (Widget()) Widget()->lower();
  InvalidateRect();
}

void TabPage::Maximize() {
  minimized_ = false;
  // Calls Show on each child, including any hidden before the page was minimized.
  for (Window* c : Children()) c->Show();
  if (Widget()) Widget()->raise();
  InvalidateRect();
}

void TabPage::PaintQt(QPainter& p, const Rect& dirty) {
  const int w = Pixel(size_.width), h = Pixel(size_.height);
  const auto bg = ColourRgb(ColorBg().value_or(Colour::Background));
  const QColor face = bg ? QColor(bg->r, bg->g, bg->b) : QColor(240, 240, 240);
  const Rect t = TabRect();
  const QRect tab(Pixel(t.x1), 0, Pixel(t.x2 - t.x1), TabHeight);
  p.fillRect(tab, minimized_ ? face.darker(115) : face);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(tab.adjusted(0, 0, -1, 0));
  // A minimized page leaves its body unpainted, although the mask still includes it.
  if (!minimized_) {
    p.fillRect(QRect(0, TabHeight, w, h - TabHeight), face);
    p.drawRect(QRect(0, TabHeight, w - 1, h - TabHeight - 1));
  }
  p.setFont(ToQFont(FontCompoundName()));
  const auto fg = ColourRgb(ColorFg().value_or(Colour::Black));
  p.setPen(fg ? QColor(fg->r, fg->g, fg->b) : QColor(Qt::black));
  p.drawText(tab, Qt::AlignCenter, QString::fromStdString(caption_));
  Window::PaintQt(p, dirty);
}

}  // namespace gui
