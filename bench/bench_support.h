// What the timings share besides the window watcher of the end-to-end test
// (brimvel/tests/show_watcher.h): boxes answered without a window.
#pragma once

namespace bench {

// Every box and question of the run is answered at once with its first
// button (a box on screen would stop the clock).
void InstallBoxes();

}  // namespace bench
