// Boxes answered without a window. Apart from the other helpers so that the
// start-up probe, which starts as the program does, links nothing the program
// does not (bench_support.cpp needs the benchmark library).
#include "bench/bench_support.h"

#include "platform/gui/msgbox.h"

namespace bench {

namespace {

class FirstButton : public gui::ScriptedAnswerer {
 public:
  int Answer(const gui::BoxRequest& request) override {
    boxes.push_back(request);
    return 1;
  }
};

}  // namespace

void InstallBoxes() {
  static FirstButton* answerer = new FirstButton;  // for the whole run
  (void)answerer;
}

}  // namespace bench
