#pragma once
// The busy box: a small window without title bar that asks the user to wait
// while the program works, with a short text and a ball turning through ten
// pictures, one every 0.1 s. While it shows, its owner is disabled.
//
// Windows are painted only on the GUI thread, and the work the box waits for
// (building the restaurant hall) runs on the GUI thread too. So the
// animation's clock decides which picture is due, a timer on the GUI thread
// paints it whenever the event loop runs, and long work keeps the ball
// turning by calling BusyStep() between its steps: the box that shows paints
// the picture due, without the work knowing of it. Until the window system
// has put the box on the screen, those steps also let the window system's
// events through (never the user's input), or nothing of it could be drawn.

#include <QWidget>  // complete before the window layer's inline uses of it

#include "platform/gui/bitmap.h"
#include "platform/gui/dialog.h"
#include "platform/gui/static.h"
#include "vistel/dialogs/busyanimation.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gui {
class Timer;
}

namespace vistel {

// A window the busy box must leave in sight while it shows, for as long as
// this lives: a progress window the wait belongs to. A box that would cover
// it goes just below it, or just above it where the screen leaves no room
// below.
class InSight {
 public:
  explicit InSight(const gui::Window& window);
  ~InSight();
  InSight(const InSight&) = delete;
  InSight& operator=(const InSight&) = delete;

 private:
  const gui::Window* window_;
};

class TBusyBox : public gui::Dialog {
 public:
  // parent null: the application window's parent (the desktop); owner null:
  // the application window.
  explicit TBusyBox(gui::Window* parent = nullptr, gui::Window* owner = nullptr);
  ~TBusyBox() override;

  std::array<gui::Bitmap, BusyAnimation::kFrames> Bmp;  // the pictures, in order, loaded as shown
  bool Busy = false;                                    // true while the ball turns
  std::unique_ptr<gui::Static> Info;                    // the text

  // Builds the window; the ten pictures are loaded as they first show.
  bool Create() override;
  // Sets the text (when given); unless already busy, disables the owner,
  // centres the box over it (clear of the windows kept in sight), shows it
  // and starts the animation.
  void Show(std::optional<std::string> text);
  void Show() override { Show(std::nullopt); }
  // Unless not busy: stops the animation, enables the owner, hides the box.
  void Hide() override;
  // Hides the box when busy, then frees the pictures and the windows.
  void Destroy() override;

  // Paints the picture that is due now, at once, when it is not the one
  // showing.
  void Pump();
  // The picture showing, 1..10.
  int Frame() const { return animation_.Frame(); }

  using Now_ = std::function<BusyAnimation::Clock::time_point()>;
  // The clock a new box takes (none: the steady clock); tests of the box's
  // callers set their own.
  inline static Now_ DefaultNow;
  // The animation's clock; tests set their own.
  Now_ Now = DefaultNow ? DefaultNow : Now_([] { return BusyAnimation::Clock::now(); });

 private:
  void Reach();
  void KeepInSight();
  void Repaint();
  void PaintFrame(gui::Painter& painter);
  void Tick();
  bool OwnerIsParent() const;

  BusyAnimation animation_;
  std::unique_ptr<gui::Timer> timer_;
};

// Long work on the GUI thread calls it between its steps: the busy box that
// shows (if any) paints the picture that is due.
void BusyStep();

}  // namespace vistel
