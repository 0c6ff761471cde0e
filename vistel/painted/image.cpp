/*
 * Keeps one picture in two forms: the bitmap bytes that are handed out and recoloured, and the
 * QImage that Paint stretches over the box. Loading, taking bitmap bytes, recolouring and blanking
 * all end in Store, which replaces both forms together and asks for a repaint. Store leaves Empty
 * alone, so its callers set the flag, and GetData depends on it to tell a blank box from a
 * picture. Resizing only repaints; the bitmap keeps its old pixel size.
 */
#include "vistel/painted/image.h"

#include "platform/gui/filedialog.h"
#include "platform/gui/painter.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vistel {

namespace {

constexpr int kImageType = 9;

double SixDecimals(double v) { return std::round(v * 1e6) / 1e6; }

// QColor takes red first, hence the reversed indexes.
QColor ToColour(const PixelBytes& bgr) { return QColor(bgr[2], bgr[1], bgr[0]); }

}  // namespace

// A 400 x 300 picture in a 200 x 100 box has factors 0.5 and 0.333333. The smaller gives 133 x 99
// (99.9999 is cut), placed at x 33, y 0.
std::optional<PictureFit> FitPicture(int picWidth, int picHeight, int boxWidth, int boxHeight) {
  if (picWidth <= 0 || picHeight <= 0) return std::nullopt;
  const double r = std::min(SixDecimals(static_cast<double>(boxWidth) / picWidth),
                            SixDecimals(static_cast<double>(boxHeight) / picHeight));
  PictureFit fit;
  fit.width = static_cast<int>(std::trunc(picWidth * r));
  fit.height = static_cast<int>(std::trunc(picHeight * r));
  fit.x = static_cast<int>(std::trunc((boxWidth - fit.width) / 2.0));
  fit.y = static_cast<int>(std::trunc((boxHeight - fit.height) / 2.0));
  return fit;
}

TImage::TImage(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size,
               gui::PresParams pp, bool visible)
    : gui::Static(parent, owner, pos, size, std::move(pp), visible) {
  Type = kImageType;
  SetTabStop(true);
  LbClick = [this](gui::Point p) {
    if (Activate) Activate(p, *this);
  };
  Paint = [this](gui::Painter& ps, const gui::Rect&) {
    if (shown_.isNull()) return;
    const gui::Size s = CurrentSize();
    ps.Picture(shown_, {0, 0, s.width, s.height});
  };
  Resize = [this](gui::Size, gui::Size) { Redraw(); };
}

bool TImage::Create() {
  if (!gui::Static::Create()) return false;
  SetTrackPointer(true);
  // Without data this blanks the box, so a picture stored before Create is replaced; load it
  // afterwards.
  SetData();
  return true;
}

void TImage::Redraw() { InvalidateRect(); }

void TImage::Store(Dib dib) {
  bmp_ = std::move(dib);
  // Built from bmp_, since `dib` has just been moved from.
  shown_ = DibToImage(bmp_);
  Redraw();
}

std::string PictureFile(const std::string& file, gui::Window* owner) {
  if (!file.empty()) return file;
  gui::FileDialog dlg;
  dlg.Title = "Ucitaj sliku";
  dlg.FileFilters = {{"BMP - Bitmap image", "*.bmp"},
                     {"JPG - Joined Photographic Experts Group", "*.jpg"},
                     {"GIF - Graphics Interchange Format", "*.gif"},
                     {"PNG - Portable Network Graphics", "*.png"}};
  return dlg.Open(owner).value_or(std::string());
}

bool TImage::Load(const std::string& file) {
  const std::string name = PictureFile(file, this);
  if (name.empty()) return false;

  QImage picture(QString::fromStdString(name));
  const gui::Size s = CurrentSize();
  const int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
  const auto fit = FitPicture(picture.width(), picture.height(), w, h);
  if (!fit) return false;  // unreadable, or a picture without pixels
  // Recolouring comes before scaling because smoothing blends neighbouring pixels, and blended
  // ones would no longer match the colour exactly.
  if (TransparentClr) {
    Dib dib = ImageToDib(picture);
    // The qualifier is needed: inside the class, the member functions of this name hide the free
    // one.
    vistel::ReplaceColor(dib, *TransparentClr, BackgroundClr);
    picture = DibToImage(dib);
  }

  // Composed off the screen: the background with the picture centred on it.
  QImage canvas(std::max(w, 0), std::max(h, 0), QImage::Format_RGB888);
  canvas.fill(ToColour(BackgroundClr));
  // A box without width or height gives a null canvas, which cannot be painted on; a 0 x 0 bitmap
  // is stored instead.
  if (!canvas.isNull()) {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The fit counts y from the bottom and Qt from the top: with h 100, y 0 and height 99 the
    // picture starts at row 1.
    p.drawImage(QRect(fit->x, h - fit->y - fit->height, fit->width, fit->height), picture);
  }
  Store(canvas.isNull() ? MakeDib(0, 0) : ImageToDib(canvas));
  Empty = false;
  return true;
}

std::string TImage::GetData() const { return Empty ? std::string() : BmpFile(bmp_); }

bool TImage::SetData(const std::string& data) {
  if (data.empty()) {
    Blank();
    return true;
  }
  if (auto dib = DibFromBmpFile(data)) {
    Store(std::move(*dib));
    Empty = false;
  }
  return true;
}

void TImage::ReplaceColor(Dib& dib, const PixelBytes& from, std::optional<PixelBytes> to) {
  // Without `to` the colour is replaced by itself, which changes nothing.
  vistel::ReplaceColor(dib, from, to.value_or(from));
}

void TImage::ReplaceColor(const PixelBytes& from, std::optional<PixelBytes> to) {
  // Works on a copy and goes through Store, because changing bmp_ alone would leave shown_ with
  // the old colours.
  Dib dib = bmp_;
  ReplaceColor(dib, from, to);
  Store(std::move(dib));
}

void TImage::Blank() {
  const gui::Size s = CurrentSize();
  Dib dib = MakeDib(static_cast<int>(s.width), static_cast<int>(s.height));
  // A new bitmap is all black, so replacing black fills it with the background.
  vistel::ReplaceColor(dib, {0, 0, 0}, BackgroundClr);
  Store(std::move(dib));
  Empty = true;
}

}  // namespace vistel
