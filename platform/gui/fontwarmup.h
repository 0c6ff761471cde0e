// FontWarmUp: reads the system's font list on a thread of its own.
//
// The first text a window measures makes Qt read the font configuration and
// the list of every installed font, a step as long as connecting to the
// database. Made right after the application object, before the program
// connects, it does that step while the program waits for the server; the
// first window then finds the list read (or waits for the rest of it).
// Joined when it goes.
#pragma once

#include <thread>

namespace gui {

class FontWarmUp {
 public:
  FontWarmUp();
  ~FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;

 private:
  std::thread reader_;
};

}  // namespace gui
