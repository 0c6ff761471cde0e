// Printers: a printer by name (CUPS, through Qt's print support) or a PDF
// file, and the print dialog that lets the user pick one. Pages are drawn
// with a Painter in the system's y-up coordinates.
#pragma once

#include "platform/gui/painter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace gui {

class Window;

class Printer {
 public:
  ~Printer();
  // The installed printers' names.
  static std::vector<std::string> Names();
  // A printer by name ("" the default one); nothing when there is no such printer.
  static std::unique_ptr<Printer> ByName(const std::string& name);
  // Pages written to a PDF file instead of a printer.
  static std::unique_ptr<Printer> Pdf(const std::string& path);

  std::string Name() const;
  // Draws `pages` pages, each through the page function; false when the
  // printer could not be started.
  bool Print(int pages, const std::function<void(Painter& painter, int page)>& page);
  QPrinter& QtPrinter() { return *printer_; }

 private:
  Printer();
  std::unique_ptr<QPrinter> printer_;
};

class PrintDialog {
 public:
  // The printer the user picked, or nothing when cancelled.
  std::unique_ptr<Printer> Display(Window* parent) const;
};

}  // namespace gui
