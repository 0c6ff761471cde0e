#include "brimvel/admin/reportpreview.h"

#include "brimvel/fiscal/placing.h"
#include "brimvel/receipts/controls.h"
#include "platform/gui/app.h"
#include "platform/gui/printer.h"

#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>

namespace brimvel {

namespace {

constexpr double kMargin = 8;
constexpr gui::Size kButton{104, gui::kTouchRowHeight};
constexpr double kGap = 24;  // between the groups of the row
constexpr double kRowHeight = kMargin + gui::kTouchRowHeight + kMargin;
constexpr const char* kFont = "8.MS Sans Serif";

// The drawing area: the screen less the strip the window layer draws above it.
gui::Size AreaSize() {
  const gui::Size desk = gui::AppDesktop()->ClientSize();
  return {desk.width, desk.height - gui::Dialog::kCloseBoxPixels};
}

// The frame around that area, the dialog's own frame style: a title bar and
// the border. Its top edge is the screen's and its left border lies beyond
// the screen's edge; the strip takes the title bar's place, so that the
// window, strip included, is the screen.
gui::Size Frame() { return gui::FrameSize(AreaSize(), gui::FrameStyle{}); }
gui::Point Place() {
  return {-static_cast<double>(gui::FrameStyle{}.border), gui::AppDesktop()->ClientSize().height - Frame().height};
}

}  // namespace

TReportPreview::TReportPreview(const PreparedReport& prepared, gui::Window* owner)
    : gui::Dialog(gui::AppDesktop(), owner, Place(), Frame(), WithDialogFont({}), false), prepared_(prepared) {
  ReceiptFrame(*this, prepared.title);
  const gui::Size area = ClientSize();
  gui::Window* client = drawingArea();
  Pages = std::make_unique<gui::Hosted>(client, nullptr, gui::Point{0, kRowHeight},
                                        gui::Size{area.width, std::max(0.0, area.height - kRowHeight)},
                                        [this](QWidget* parent) { return MakeView(parent); });
  Pages->SetClassName("ReportPages");
  const auto button = [client](double x, const char* caption) {
    return ReceiptButton(client, {x, kMargin}, kButton, caption, kFont);
  };
  double x = kMargin;
  BtnPrint = button(x, "Štampa");
  BtnPrint->Activate = [this] { Print(); };
  x += kButton.width + kGap;
  BtnPrevious = button(x, "Prethodna");
  BtnPrevious->Activate = [this] { Turn(-1); };
  x += kButton.width;
  PageNumber = ReceiptLabel(client, {x, kMargin}, kButton, "", kFont,
                            gui::StaticOption::Centre | gui::StaticOption::VCentre);
  x += kButton.width;
  BtnNext = button(x, "Sledeća");
  BtnNext->Activate = [this] { Turn(1); };
  x += kButton.width + kGap;
  BtnSmaller = button(x, "Umanji");
  BtnSmaller->Activate = [this] {
    if (QPrintPreviewWidget* v = View()) v->zoomOut();
  };
  x += kButton.width + kMargin;
  BtnLarger = button(x, "Uvećaj");
  BtnLarger->Activate = [this] {
    if (QPrintPreviewWidget* v = View()) v->zoomIn();
  };
}

bool TReportPreview::Create() {
  if (!gui::Dialog::Create()) return false;
  for (gui::Window* w : std::initializer_list<gui::Window*>{Pages.get(), BtnPrint.get(), BtnPrevious.get(),
                                                            PageNumber.get(), BtnNext.get(), BtnSmaller.get(),
                                                            BtnLarger.get()})
    w->Create();
  return View() != nullptr;
}

// The view asks for the pages as soon as it is made visible, which is when it
// is made: it is wired before that. It owns the printer it draws on, since
// the window layer deletes it after the dialog is gone.
QWidget* TReportPreview::MakeView(QWidget* parent) {
  auto* printer = new QPrinter(QPrinter::HighResolution);
  auto* view = new QPrintPreviewWidget(printer, parent);
  QObject::connect(view, &QObject::destroyed, [printer] { delete printer; });
  QObject::connect(view, &QPrintPreviewWidget::paintRequested, view, [this](QPrinter* target) {
    if (std::string error = PrintReport(prepared_, *target); !error.empty()) ShowReportFailure({"Print", error});
  });
  // Also when a scroll brings another page into view.
  QObject::connect(view, &QPrintPreviewWidget::previewChanged, view, [this] { ShowPageNumber(); });
  return view;
}

QPrintPreviewWidget* TReportPreview::View() const { return Pages ? Pages->As<QPrintPreviewWidget>() : nullptr; }

void TReportPreview::ShowPageNumber() {
  const QPrintPreviewWidget* v = View();
  if (v) PageNumber->SetCaption(std::to_string(v->currentPage()) + " / " + std::to_string(v->pageCount()));
}

// The view tells of a page change only when a scroll makes it.
void TReportPreview::Turn(int pages) {
  QPrintPreviewWidget* v = View();
  if (!v) return;
  v->setCurrentPage(v->currentPage() + pages);
  ShowPageNumber();
}

void TReportPreview::Print() {
  const std::unique_ptr<gui::Printer> printer = gui::PrintDialog().Display(this);
  if (!printer) return;
  if (std::string error = PrintReport(prepared_, printer->QtPrinter()); !error.empty())
    return ShowReportFailure({"Print", error});
  SetModalResult(1L);
}

}  // namespace brimvel
