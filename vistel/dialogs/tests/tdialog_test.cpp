// The fading dialog's modal run: fade values, end rule, focus and state.
#include <gtest/gtest.h>

#include "vistel/dialogs/tests/dialogtest.h"

#include "platform/gui/app.h"
#include "platform/gui/keys.h"
#include "vistel/dialogs/tdialog.h"

#include <QApplication>
#include <QTimer>

namespace vistel {
namespace {

// Replaces the dialog's opacity and pause hooks with recorders, so a test reads the fade as two
// lists and does not wait for it. ShowModal blocks, so a test queues its action with During first
// and the modal loop then runs it.
class FadingDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    ASSERT_TRUE(dlg.Create());
    dlg.SetOpacity = [this](double o) { opacities.push_back(o); };
    dlg.Pause = [this](int ms) { pauses.push_back(ms); };
  }
  // Runs `act` from inside the dialog's loop.
  void During(std::function<void()> act) { QTimer::singleShot(0, [this, act] {
      // Read before act, which may end the dialog and with it the modal state.
      modalInside = dlg.IsModal();
      act();
    }); }

  TDialog dlg{gui::AppDesktop(), nullptr, {100, 100}, {300, 200}};
  std::vector<double> opacities;
  std::vector<int> pauses;
  bool modalInside = false;
};

TEST_F(FadingDialog, FadesInOverTheStepsThenEndsOnAResult) {
  During([this] { dlg.SetModalResult(1L); });
  EXPECT_EQ(dlg.ShowModal(nullptr, 10), gui::ModalValue(1L));
  // Ten steps give eleven values from 0 to 1, and one more 1 follows them. The comparison is
  // exact: a fade that kept adding .1 would reach 0.30000000000000004 and fail at .3.
  EXPECT_EQ(opacities, (std::vector<double>{0, .1, .2, .3, .4, .5, .6, .7, .8, .9, 1, 1}));
  EXPECT_EQ(pauses, std::vector<int>(10, 50));
  EXPECT_TRUE(modalInside);
  EXPECT_FALSE(dlg.IsModal());
  EXPECT_FALSE(dlg.IsVisible());
  // Ended, it blocks no other window.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FadingDialog, NoFadeWithoutSteps) {
  for (int steps : {0, -5}) {
    opacities.clear();
    During([this] { dlg.SetModalResult(1L); });
    dlg.ShowModal(nullptr, steps);
    EXPECT_TRUE(opacities.empty()) << steps;
  }
}

TEST_F(FadingDialog, AVisibleDialogIsNotFaded) {
  dlg.Show();
  During([this] { dlg.SetModalResult(1L); });
  // Ten steps are asked for, so the empty list comes from the earlier Show.
  dlg.ShowModal(nullptr, 10);
  EXPECT_TRUE(opacities.empty());
}

TEST_F(FadingDialog, EndRule) {
  struct Case {
    const char* name;
    std::function<void(TDialog&)> act;
    gui::ModalValue result;
  };
  const Case cases[] = {
      {"close event", [](TDialog& d) { gui::PostAppEvent(gui::Event::Close, {}, {}, &d); }, 2L},
      {"close box", [](TDialog& d) { d.Widget()->close(); }, 2L},
      {"hidden", [](TDialog& d) { d.Hide(); }, 2L},
      {"a text", [](TDialog& d) { d.SetModalResult(std::string("gotovo")); }, std::string("gotovo")},
      {"a result set on close wins",
       [](TDialog& d) {
         // Set while the close is being handled, so 7 must survive the 2 that a plain close gives.
         d.Close = [&d] { d.SetModalResult(7L); };
         gui::PostAppEvent(gui::Event::Close, {}, {}, &d);
       },
       7L},
  };
  for (const Case& c : cases) {
    // The cases share one dialog, so a Close hook left by one would change the result of the next.
    dlg.Close = nullptr;
    During([this, &c] { c.act(dlg); });
    EXPECT_EQ(dlg.ShowModal(), c.result) << c.name;
    EXPECT_EQ(dlg.ModalResult(), c.result) << c.name;
    EXPECT_FALSE(dlg.IsVisible()) << c.name;
  }
}

}  // namespace
}  // namespace vistel
