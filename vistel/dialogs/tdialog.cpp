/*
 * Runs a dialog modally on a nested event loop. ShowModal fades the window in, clears the modal
 * result and closed_, and hands over to RunLoop; handlers called from that loop end it by changing
 * either of the two. Afterwards the focus is given back and the window hidden.
 */
#include "vistel/dialogs/tdialog.h"

#include "platform/gui/app.h"
#include "vistel/dialogs/fade.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

namespace vistel {

TDialog::TDialog(gui::Window* parent, gui::Window* owner, gui::Point pos, gui::Size size, gui::PresParams pp,
                 bool visible)
    : gui::Dialog(parent, owner, pos, size, std::move(pp), visible) {
  TaskList = true;
  SysMenu = true;
  MinButton = false;
  MaxButton = false;
  TitleBar = true;
  SetOpacity = [this](double opacity) {
    if (Widget()) Widget()->setWindowOpacity(opacity);
  };
  Pause = [](int ms) {
    // Only the window's own painting runs meanwhile, no input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(static_cast<unsigned long>(ms));
  };
}

void TDialog::FadeIn(int steps) {
  const std::vector<double> alphas = FadeAlphas(steps);
  // Set before Show, or the window would flash up opaque before the fade.
  if (!alphas.empty()) SetOpacity(0);
  Show();
  for (size_t i = 0; i < alphas.size(); ++i) {
    SetOpacity(alphas[i] / 255);
    if (i + 1 < alphas.size()) Pause(kFadeStepMs);
  }
}

// During a modal run this only raises closed_; the window stays up until RunLoop notices and
// ShowModal hides it.
void TDialog::CloseRequested() {
  if (!isModal_) {
    gui::Dialog::CloseRequested();
    return;
  }
  if (Close) Close();
  closed_ = true;
}

gui::ModalValue TDialog::RunLoop() {
  gui::ModalValue kept = 0L;
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (closed_ || !IsVisible()) kept = 2L;
    // Tested after the close, so a result of 5 set by the Close handler replaces the 2.
    if (gui::IsSet(ModalResult())) kept = ModalResult();
    if (gui::IsSet(kept)) return kept;
  }
}

gui::ModalValue TDialog::ShowModal(gui::Window* focus, int fadeSteps) {
  gui::Window* previous = gui::SetAppFocus();
  isModal_ = true;
  // Without a created window no event could end the loop, so the run is refused with -1.
  if (!IsCreated()) {
    SetModalResult(-1L);
    isModal_ = false;
    return ModalResult();
  }
  const bool appModal = Owner() != Parent();
  if (!IsVisible()) {
    if (appModal) Widget()->setWindowModality(Qt::ApplicationModal);
    FadeIn(fadeSteps);
  }
  gui::SetAppFocus(this);
  if (focus) gui::SetAppFocus(focus);

  SetModalResult(0L);
  closed_ = false;
  const gui::ModalValue kept = RunLoop();
  // A close leaves the stored result at 0; writing the 2 back makes ModalResult() agree with the
  // value returned.
  if (ModalResult() != kept) SetModalResult(kept);

  if (appModal && Widget() && Owner()) gui::SetAppFocus(Owner());
  isModal_ = false;
  if (previous && previous != this) gui::SetAppFocus(previous);
  Hide();
  // Hidden first: a window that stops being modal while shown stays on the
  // application's list of modal windows and goes on blocking the others.
  if (appModal && Widget()) Widget()->setWindowModality(Qt::NonModal);
  return ModalResult();
}

}  // namespace vistel
