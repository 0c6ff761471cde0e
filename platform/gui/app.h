// The application's side of the window layer: the desktop, the application
// window, the input focus, posted events, the wait pointer and timers.
//
// PostAppEvent queues an event for a window; it is handled after the caller
// has returned, in turn with real input, by the window's HandleEvent (so a
// keypad button posting a key code goes through the same key handling as a
// typed key). Everything here runs on the GUI thread.
#pragma once

#include "platform/gui/window.h"

#include <functional>
#include <memory>

class QTimer;

namespace gui {

// The desktop: the parent of top-level windows, as big as the screen. Its
// children are placed from the screen's bottom-left corner.
class Desktop : public Window {
 public:
  Desktop();
  std::string ClassName() const override { return "Desktop"; }
  Size ClientSize() const override;
  // Takes the screen's present size as the desktop's own.
  void Refresh() { size_ = ClientSize(); }

 protected:
  QWidget* MakeWidget(QWidget*) override { return nullptr; }
};

Desktop* AppDesktop();

// The application window: the default owner of message boxes. Setting
// returns the previous one.
Window* SetAppWindow(Window* window);
Window* SetAppWindow();

// Gives a window the input focus and returns the window that had it;
// without argument only reports it.
Window* SetAppFocus(Window* window);
Window* SetAppFocus();

// Queues an event for a window; dropped when the window is gone before it
// is delivered.
void PostAppEvent(long event, EventParam mp1, EventParam mp2, Window* target);

// The last input event a window of the program took: pointer motion (mp1
// the y-up position), left button down, up and click, keys (mp1 the key
// code); repaints do not count. The same event is reported again until
// another one comes; a window gone since gives nullptr. For watchers such as
// tool tips.
struct AppEventRecord {
  long event = 0;
  EventParam mp1, mp2;
  Window* window = nullptr;
};
AppEventRecord LastAppEvent();

// Handles the events that are waiting, then returns (tests, long work).
void ProcessEvents();

// The wait pointer over the whole application while the database works.
void SetWaitPointer(bool on);

// Qt's raster engine splits a fill of a hundred lines or more, and a big
// image conversion, into pieces for its global thread pool, waking a thread
// for each piece and waiting for them all. The till's areas are buttons and
// small pictures, where the wake-ups cost more than the pieces: this leaves
// the pool one thread, which takes a split area's pieces in turn. Nothing of
// the program's own runs in that pool.
void LimitDrawingThreads();

// A timer on the GUI thread, counted in hundredths of a second.
class Timer {
 public:
  Timer(int hundredths, std::function<void()> tick);
  ~Timer();
  void Start();
  void Stop();
  bool IsActive() const;

 private:
  std::unique_ptr<QTimer> timer_;
};

}  // namespace gui
