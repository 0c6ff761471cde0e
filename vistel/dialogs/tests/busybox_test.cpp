// The busy box: owner disabled while it shows, centred over its owner, the
// ball turning on the box's clock, Show/Hide/Destroy in any order.
#include <gtest/gtest.h>

#include "vistel/dialogs/tests/dialogtest.h"

#include "platform/gui/app.h"
#include "platform/gui/painter.h"
#include "vistel/dialogs/busybox.h"

namespace vistel {
namespace {

using namespace std::chrono_literals;

class BusyBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    ASSERT_TRUE(owner.Create());
    owner.Show();
    box = std::make_unique<TBusyBox>(gui::AppDesktop(), &owner);
    box->Now = [this] { return now; };
    ASSERT_TRUE(box->Create());
  }

  gui::Dialog owner{gui::AppDesktop(), nullptr, {100, 50}, {600, 400}};
  BusyAnimation::Clock::time_point now = BusyAnimation::Clock::time_point{} + 1h;
  std::unique_ptr<TBusyBox> box;
};

TEST_F(BusyBoxTest, ShowDisablesTheOwnerAndCentresOverIt) {
  box->Show(std::string("Učitavanje postavki ..."));
  EXPECT_TRUE(box->Busy);
  EXPECT_TRUE(box->IsVisible());
  EXPECT_FALSE(owner.IsEnabled());
  EXPECT_EQ(box->CurrentPos(), (gui::Point{100 + 130, 50 + 130}));
  EXPECT_EQ(box->Info->CaptionText(), "Učitavanje postavki ...");
  EXPECT_EQ(box->Frame(), 1);

  box->Hide();
  EXPECT_FALSE(box->Busy);
  EXPECT_FALSE(box->IsVisible());
  EXPECT_TRUE(owner.IsEnabled());
}

TEST_F(BusyBoxTest, TheBallTurnsWhileTheWorkPumps) {
  box->Show(std::string("radim"));
  now += 100ms;
  box->Pump();
  EXPECT_EQ(box->Frame(), 2);
  now += 850ms;
  box->Pump();
  EXPECT_EQ(box->Frame(), 10);

  gui::RecordingPainter painter(box->drawingArea()->CurrentSize());
  box->drawingArea()->PaintInto(painter, {0, 0, 340, 140});
  EXPECT_EQ(painter.Ops(), std::vector<std::string>{"Picture 70x70 {12,34,82,104}"});
  EXPECT_EQ(box->Bmp[9].Raw(), gui::Picture(gui::PictureKind::Png, 129));  // the tenth picture

  box->Hide();
  box->Show();  // again: from picture 1, the owner disabled again
  EXPECT_EQ(box->Frame(), 1);
  EXPECT_FALSE(owner.IsEnabled());
  EXPECT_EQ(box->Info->CaptionText(), "radim");  // no text: unchanged
}

TEST_F(BusyBoxTest, TheWorksStepsTurnTheBoxThatShows) {
  vistel::BusyStep();  // no box shows: nothing to do
  box->Show(std::string("radim"));
  now += 100ms;
  vistel::BusyStep();
  EXPECT_EQ(box->Frame(), 2);
  box->Hide();
  now += 100ms;
  vistel::BusyStep();  // a hidden box is left alone
  EXPECT_EQ(box->Frame(), 2);
}

TEST_F(BusyBoxTest, SecondShowOnlyChangesTheTextAndHideWithoutShowDoesNothing) {
  box->Hide();
  EXPECT_TRUE(owner.IsEnabled());
  box->Show(std::string("prvi"));
  now += 300ms;
  box->Pump();
  box->Show(std::string("drugi"));
  EXPECT_EQ(box->Info->CaptionText(), "drugi");
  EXPECT_EQ(box->Frame(), 4);  // not started again
  EXPECT_FALSE(owner.IsEnabled());
  box->Hide();
  box->Hide();
  EXPECT_TRUE(owner.IsEnabled());
}

TEST_F(BusyBoxTest, DestroyWhileShownEnablesTheOwner) {
  box->Show(std::string("x"));
  box->Destroy();
  EXPECT_FALSE(box->Busy);
  EXPECT_TRUE(owner.IsEnabled());
  EXPECT_FALSE(box->IsCreated());
}

TEST_F(BusyBoxTest, AnOwnerThatIsTheParentIsLeftAlone) {
  gui::AppDesktop()->Enable();
  TBusyBox onDesktop(gui::AppDesktop(), gui::AppDesktop());
  ASSERT_TRUE(onDesktop.Create());
  onDesktop.Show(std::string("x"));
  EXPECT_TRUE(gui::AppDesktop()->IsEnabled());
  onDesktop.Destroy();
}

}  // namespace
}  // namespace vistel
