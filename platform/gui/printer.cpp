/*
 * Hands out printers that wrap a QPrinter, aimed at an installed printer or at a PDF file. The
 * dialog works on such a printer in place and returns it when accepted. Print runs one QPainter
 * through the whole job and lends it to the page function page by page.
 */
#include "platform/gui/printer.h"

#include "platform/gui/msgbox.h"
#include "platform/gui/window.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace gui {

Printer::Printer() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}
// Defined here, where QPrinter is a complete type; the header only declares it.
Printer::~Printer() = default;

std::vector<std::string> Printer::Names() {
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  return names;
}

std::unique_ptr<Printer> Printer::ByName(const std::string& name) {
  const QPrinterInfo info = name.empty() ? QPrinterInfo::defaultPrinter()
                                         : QPrinterInfo::printerInfo(QString::fromStdString(name));
  if (info.isNull()) return nullptr;
  std::unique_ptr<Printer> p(new Printer);
  p->printer_->setPrinterName(info.printerName());
  return p;
}

std::unique_ptr<Printer> Printer::Pdf(const std::string& path) {
  std::unique_ptr<Printer> p(new Printer);
  p->printer_->setOutputFormat(QPrinter::PdfFormat);
  p->printer_->setOutputFileName(QString::fromStdString(path));
  return p;
}

std::string Printer::Name() const {
  if (printer_->outputFormat() == QPrinter::PdfFormat) return printer_->outputFileName().toStdString();
  return printer_->printerName().toStdString();
}

bool Printer::Print(int pages, const std::function<void(Painter&, int)>& page) {
  QPainter qp;
  if (!qp.begin(printer_.get())) return false;
  const QRect area = printer_->pageLayout().paintRectPixels(printer_->resolution());
  const Size size{static_cast<double>(area.width()), static_cast<double>(area.height())};
  // Pages count from 1, and newPage comes only between them: 3 pages call it twice. With 0 pages
  // the job is still begun and ended.
  for (int i = 1; i <= pages; ++i) {
    if (i > 1) printer_->newPage();
    // A new painter for each page, so colours, font and string attributes start from their
    // defaults.
    QtPainter painter(qp, size, "10.Arial");
    page(painter, i);
  }
  return qp.end();
}

std::unique_ptr<Printer> PrintDialog::Display(Window* parent) const {
  if (Answerer* a = CurrentAnswerer()) {
    const auto name = a->ChoosePrinter();
    // A chosen name that fits no printer gives null, just as a cancelled choice does.
    return name ? Printer::ByName(*name) : nullptr;
  }
  auto p = Printer::ByName("");
  // Without a default printer the dialog still needs a QPrinter to work on.
  if (!p) p = Printer::Pdf("");
  QPrintDialog dialog(&p->QtPrinter(), parent ? parent->Widget() : nullptr);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return p;
}

}  // namespace gui
