/*
 * Builds a pop-up menu from a list of items numbered from 1, measures and paints them, and runs
 * the one that is picked. Create reads the font sizes the measures rest on, so it comes before
 * PopUp, and a bar text has to be set before Create. PopUp makes a new window that measures the
 * items and stacks them; its paint event hands them one by one to DrawItem. A mouse release goes
 * back through Select, which hides the window and opens a submenu or calls the action. Rectangles
 * are y-up, so Qt positions are turned over.
 */
#include "vistel/painted/imagemenu.h"

#include "platform/gui/app.h"
#include "platform/gui/font.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace vistel {

namespace {

constexpr const char* kBarFont = "12.Tahoma Bold CE";
constexpr double kRadiusX = 12, kRadiusY = 8;

// A caption without its accelerator marks and tab characters, as measured.
std::string MeasuredText(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '~' && c != '\t') out.push_back(c);
  return out;
}

}  // namespace

// The window the menu shows in: items laid out one under the other, painted
// through DrawItem, the item under the pointer selected.
class TImageMenu::Popup : public QWidget {
 public:
  explicit Popup(TImageMenu& menu) : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), menu_(menu) {
    setMouseTracking(true);
    // The rectangles are worked out once per window; items added while it is open show at the next
    // PopUp, which builds a new one.
    Layout();
  }

  int Selected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    gui::QtPainter ps(p, {static_cast<double>(width()), static_cast<double>(height())}, menu_.DesktopFont());
    for (int i = 1; i <= static_cast<int>(rects_.size()); ++i) {
      // For an unselected item after the first, action 1 without 2 is enough, because item 1 has
      // just painted a fresh face under it.
      MenuDrawInfo info{i, 1, 0, rects_[i - 1]};
      if (i == selected_) info = {i, 1 | 2, 1, rects_[i - 1]};
      menu_.DrawItem(ps, info);
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override { Hover(ItemAt(e->position().y())); }
  void leaveEvent(QEvent*) override { Hover(0); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const int item = ItemAt(e->position().y());
    if (item == 0) return;
    // Run after the pop-up has closed, outside its event handler.
    TImageMenu* menu = &menu_;
    QTimer::singleShot(0, [menu, item] { menu->Select(item); });
    hide();
  }

 private:
  // Two passes, since y grows upwards and item 1 lies on top: the total height must be known
  // before the first rectangle. Heights 30, 5 and 30 give 65, so the rows are 35 to 65, 30 to 35
  // and 0 to 30.
  void Layout() {
    std::vector<gui::Size> dims;
    double width = 0, height = 0;
    for (int i = 1; i <= menu_.ItemCount(); ++i) {
      gui::Size d;
      menu_.MeasureItem(i, d);
      dims.push_back(d);
      width = std::max(width, d.width);
      height += d.height;
    }
    double top = height;
    for (const auto& d : dims) {
      rects_.push_back({0, top - d.height, width, top});
      top -= d.height;
    }
    resize(static_cast<int>(width), static_cast<int>(height));
  }
  // The selectable item at a Qt y, 0 for none.
  int ItemAt(double qy) const {
    // In a window 65 high, Qt y 0 becomes 64 and Qt y 64 becomes 0.
    const double y = height() - 1 - qy;
    for (int i = 1; i <= static_cast<int>(rects_.size()); ++i) {
      const gui::Rect& r = rects_[i - 1];
      if (y >= r.y1 && y < r.y2) return menu_.GetItem(i).style & kSeparator ? 0 : i;
    }
    return 0;
  }
  void Hover(int item) {
    // Moves within one row cause no repaint.
    if (item == selected_) return;
    selected_ = item;
    update();
  }

  TImageMenu& menu_;
  std::vector<gui::Rect> rects_;
  int selected_ = 0;
};

TImageMenu::TImageMenu(gui::Window* parent) : parent_(parent ? parent : gui::AppDesktop()) {}

TImageMenu::~TImageMenu() { Destroy(); }

std::string TImageMenu::DesktopFont() const { return parent_ ? parent_->FontCompoundName() : std::string(); }

bool TImageMenu::Create() {
  const gui::Font font(DesktopFont());
  FontWidth = font.Width();
  FontHeight = font.Height();
  if (!BarText.empty()) {
    BarFont = kBarFont;
    // The text runs upwards, so the font's height becomes the bar's width.
    BarWidth = gui::Font(kBarFont).Height();
    const double w = gui::Measurer().TextBox(DesktopFont(), BarText).width;
    ItemWidth = BarWidth + w + 8 * FontWidth + 3 * ItemSpace;
  }
  return true;
}

// The items themselves stay, so ItemImages can be shorter than the item list afterwards; DrawItem
// checks its size before indexing.
void TImageMenu::Destroy() {
  Hide();
  popup_.reset();
  BarFont.reset();
  ItemImages.clear();
}

int TImageMenu::AddItem(ImageMenuItem item, std::optional<long> bitmapId) {
  std::optional<gui::Bitmap> image;
  if (bitmapId) {
    gui::Bitmap b;
    if (b.Load(*bitmapId) && b.XSize() > 0) {
      // The bitmap's own background (its lower-left pixel) is drawn transparent.
      const QColor c = b.Raw().pixelColor(0, b.YSize() - 1);
      b.TransparentClr = gui::MakeRgbColour(c.red(), c.green(), c.blue());
      image = std::move(b);
    }
  }
  // An empty entry is stored too, which keeps index item - 1 the same in both vectors.
  ItemImages.push_back(std::move(image));
  items_.push_back(std::move(item));
  return ItemCount();
}

// A submenu's title is read at the time of the call, so a later change of Title shows. A null
// submenu pointer counts as no caption.
std::optional<std::string> TImageMenu::CaptionText(int item) const {
  const auto& c = GetItem(item).caption;
  if (const auto* s = std::get_if<std::string>(&c)) return *s;
  if (const auto* sub = std::get_if<TImageMenu*>(&c); sub && *sub) return (*sub)->Title;
  return std::nullopt;
}

void TImageMenu::MeasureItem(int item, gui::Size& dims) {
  const double s = ItemSpace;
  if (GetItem(item).style & kSeparator) {
    dims = {ItemWidth, s};
    return;
  }
  // Rows a finger can hit, whatever the desktop's font.
  const double h = std::max(FontHeight + 2 * s, static_cast<double>(gui::kTouchRowHeight));
  const auto text = CaptionText(item);
  if (!text) {
    // ItemWidth is read but not raised here, otherwise measuring the same item again would widen
    // it further.
    dims = {BarWidth + ItemWidth + 4 * s + 8 * FontWidth, h};
    return;
  }
  const double w = gui::Measurer().TextBox(DesktopFont(), MeasuredText(*text)).width;
  // With a bar of 16, a font width of 6 and the default spacing of 5, a text 42 wide gives 16 + 42
  // + 48 + 20 = 126.
  dims = {BarWidth + w + 8 * FontWidth + 4 * s, h};
  ItemWidth = std::max(ItemWidth, dims.width);
}

void TImageMenu::DrawItem(gui::Painter& ps, MenuDrawInfo& info) {
  const auto [x1, y1, x2, y2] = info.rect;
  const double s = ItemSpace;
  const double textLeft = x1 + BarWidth + 3 * s + ImageBox;
  // y2 lies just outside the item, so for y1 = 27 and y2 = 50 the middle is 27 + 22 / 2 = 38.
  const double yM = y1 + (y2 - 1 - y1) / 2;
  double selLeft = x1 + BarWidth + s;

  // 1. Face and side bar, while item 1 is drawn whole.
  if ((info.action & 1) && info.item == 1) {
    // The fill covers the whole page, so item 1 has to be drawn before the others, or it would
    // paint over them.
    const gui::Size page = ps.PageSize();
    ps.SetAreaColour(BgColor);
    ps.Box({0, 0}, {page.width, page.height}, gui::Fill::Area);
    ps.SetAreaColour(BarBgColor);
    ps.Box({0, 0}, {BarWidth, page.height}, gui::Fill::Area);
    if (!BarText.empty() && BarFont) {
      const std::string oldFont = ps.Font();
      const gui::StringAttr oldAttr = ps.GetStringAttr();
      ps.SetFont(*BarFont);
      gui::StringAttr bar;
      bar.colour = BarFgColor;
      bar.direction = {0, 10};
      bar.hAlign = gui::HAlign::Left;
      bar.vAlign = gui::VAlign::Top;
      ps.SetStringAttr(bar);
      ps.StringAt({0, s}, BarText);
      ps.SetStringAttr(oldAttr);
      ps.SetFont(oldFont);
    }
    // The face has just covered the old selection box, so it must be drawn again; the caller finds
    // bit 2 set in info.
    info.action |= 2;
  }

  // 2. The image, centred in the item's height.
  const auto& image = ItemImages.size() >= static_cast<size_t>(info.item)
                          ? ItemImages[info.item - 1]
                          : std::optional<gui::Bitmap>();
  if (image) {
    const double ix = x1 + BarWidth + 2 * s;
    const double iy = y1 + ((y2 - 1) - y1 - image->YSize()) / 2;
    ps.Picture(image->Image(), {ix, iy, ix + image->XSize(), iy + image->YSize()});
  }

  // 3. The selection box.
  if (info.action & 2) {
    const bool selected = info.state & 1;
    if (image) {
      // Drawn in the face's colour, the outline wipes the frame left from a selection.
      ps.SetLineColour(selected ? SBblColor : BgColor);
      ps.Box({selLeft, y1}, {selLeft + ImageBox + 2 * s, y2 - 1}, gui::Fill::Outline);
      selLeft += ImageBox + 2 * s;
    }
    if (selected) {
      ps.SetLineColour(SBblColor);
      ps.SetAreaColour(SBbfColor);
      ps.Box({selLeft, y1}, {x2 - s, y2 - 1}, gui::Fill::OutlineArea, kRadiusX, kRadiusY);
    } else {
      ps.SetAreaColour(BgColor);
      ps.Box({selLeft, y1}, {x2 - s, y2 - 1}, gui::Fill::Area, kRadiusX, kRadiusY);
    }
  }

  // 4. The caption, or the separator's line.
  const auto text = CaptionText(info.item);
  if (!text) {
    ps.SetLineColour(FsColor);
    ps.Line({selLeft + s, yM}, {x2 - 3 * s, yM});
    return;
  }
  const gui::StringAttr old = ps.GetStringAttr();
  gui::StringAttr attr;
  attr.colour = (info.action & 2) && (info.state & 1) ? SBftColor : FgColor;
  attr.hAlign = gui::HAlign::Right;
  attr.vAlign = gui::VAlign::Half;
  ps.SetStringAttr(attr);
  std::string caption = *text;
  if (const auto tab = caption.find('\t'); tab != std::string::npos) {
    ps.StringAt({x2 - s - s, yM}, caption.substr(tab + 1));
    caption.resize(tab);
  }
  DrawCaption(ps, caption, {textLeft + s, yM});
  ps.SetStringAttr(old);
}

// A caption left-aligned on the mid-line, the letter after "~" underlined.
void TImageMenu::DrawCaption(gui::Painter& ps, const std::string& caption, gui::Point at) {
  gui::StringAttr attr = ps.GetStringAttr();
  attr.hAlign = gui::HAlign::Left;
  ps.SetStringAttr(attr);
  const auto mark = caption.find('~');
  // Without a letter after the first mark there is nothing to underline; further marks are dropped
  // by MeasuredText.
  if (mark == std::string::npos || mark + 1 >= caption.size()) {
    ps.StringAt(at, MeasuredText(caption));
    return;
  }
  const std::string before = MeasuredText(caption.substr(0, mark));
  const std::string letter = caption.substr(mark + 1, 1);
  ps.StringAt(at, MeasuredText(caption));
  const gui::Size pre = ps.TextBox(before), box = ps.TextBox(letter);
  // The text is centred on at.y, so the underline lies half a letter box below it: 38 - 13 / 2 =
  // 31.5.
  const double y = at.y - box.height / 2;
  ps.SetLineColour(attr.colour);
  ps.Line({at.x + pre.width, y}, {at.x + pre.width + box.width - 1, y});
}

void TImageMenu::PopUp(gui::Window* at, gui::Point pos) {
  popup_ = std::make_unique<Popup>(*this);
  QPoint global(static_cast<int>(pos.x), 0);
  if (at && at->Widget()) {
    QWidget* w = at->Widget();
    // pos.y 0 is the widget's bottom row, which in Qt is height() - 1.
    global = w->mapToGlobal(QPoint(gui::Pixel(pos.x), w->height() - 1 - gui::Pixel(pos.y)));
  } else {
    global.setY(static_cast<int>(gui::AppDesktop()->ClientSize().height - 1 - pos.y));
  }
  popup_->move(global);
  popup_->show();
}

void TImageMenu::Hide() {
  if (popup_) popup_->hide();
}

bool TImageMenu::IsShown() const { return popup_ && popup_->isVisible(); }

QWidget* TImageMenu::PopupWidget() const { return popup_.get(); }

bool TImageMenu::Select(int item) {
  if (item < 1 || item > ItemCount()) return false;
  const ImageMenuItem& it = GetItem(item);
  if (it.style & kSeparator) return false;
  // Hidden before the pick takes effect, even if the item turns out to have no action.
  Hide();
  // A submenu goes first: an action on the same item is not run.
  if (const auto* sub = std::get_if<TImageMenu*>(&it.caption); sub && *sub) {
    (*sub)->PopUp(nullptr, {0, 0});
    return true;
  }
  if (!it.action) return false;
  auto action = it.action;  // the action may change the menu
  action();
  return true;
}

}  // namespace vistel
