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
