// The report's preview, titled with the template's name: the laid-out pages
// above one row of finger-sized buttons, in a dialog of the window layer, so
// that a till without a window manager gets the strip with the title and the
// close box that every other dialog has.
//
//   "Štampa"                 asks for a printer and prints the report on it;
//                            the preview then closes (result 1). A printer
//                            not chosen leaves it open; a failed print is
//                            told in an error box and leaves it open.
//   "Prethodna", "Sledeća"   the page before, after; between them the page
//                            shown and the count ("1 / 2").
//   "Umanji", "Uvećaj"       the zoom, a step at a time.
//   the close box            closes it, printing nothing (result 2).
//
// The window, strip included, covers the screen; the row fits a screen 800
// pixels wide, so no button hides behind an overflow.
#pragma once

#include <QWidget>  // complete before the window layer's inline uses of it

#include "brimvel/admin/reportrun.h"
#include "platform/gui/dialog.h"
#include "platform/gui/hosted.h"
#include "platform/gui/pushbutton.h"
#include "platform/gui/static.h"

#include <memory>
#include <string>

class QPrintPreviewWidget;

namespace brimvel {

class TReportPreview : public gui::Dialog {
 public:
  // The report is read, not kept: it must outlive the dialog.
  explicit TReportPreview(const PreparedReport& prepared, gui::Window* owner = nullptr);
  std::string ClassName() const override { return "TReportPreview"; }
  bool Create() override;

  std::unique_ptr<gui::Hosted> Pages;  // the QPrintPreviewWidget
  std::unique_ptr<gui::PushButton> BtnPrint, BtnPrevious, BtnNext, BtnSmaller, BtnLarger;
  std::unique_ptr<gui::Static> PageNumber;

  QPrintPreviewWidget* View() const;

 private:
  QWidget* MakeView(QWidget* parent);
  void Turn(int pages);
  void Print();
  void ShowPageNumber();

  const PreparedReport& prepared_;
};

}  // namespace brimvel
