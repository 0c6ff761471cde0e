// What the timings share besides the window watcher of the end-to-end test
// (brimvel/tests/fixtures/show_watcher.h): boxes answered without a window, the
// program's connection as a logged-in waiter has it, and the floor beside a
// step's own time.
#pragma once

#include <string>

namespace benchmark {
class State;
}

namespace bench {

// Every box and question of the run is answered at once with its first
// button (a box on screen would stop the clock).
void InstallBoxes();

// The program's connection and settings as its start-up leaves them, with the
// first demo waiter logged in. False without the demo database.
bool ConnectAsWaiter();

// Sets the counters that stand beside a step's own time: the floor (the mean
// time of the least a plain program doing the same step needs, timed in the
// same run, interleaved with the step) and the step's ratio to it. The totals
// are in seconds, over the iterations of the run.
void ReportFloor(benchmark::State& state, double stepTotal, double floorTotal);

// Rewrites the named tables ("stolovi, reoni") without the rows a timing has
// deleted or changed, through the program's connection. A timing that churns
// a table leaves it so: the next timing, start-up above all, then reads no
// dead rows and meets no autovacuum at work on them.
void Compact(const std::string& tables);

}  // namespace bench
