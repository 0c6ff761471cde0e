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

// A progress window the wait belongs to stays in sight: the box goes just
// below it, or above it where the screen leaves no room below; across it
// stays centred over its owner.
TEST_F(BusyBoxTest, AWindowKeptInSightIsNotCovered) {
  const struct {
    const char* name;
    gui::Point progressAt;
    bool kept;
    gui::Point boxAt;
  } cases[] = {
      {"not kept in sight: covered", {289, 150}, false, {230, 180}},
      {"below it", {289, 150}, true, {230, 150 - 8 - 140}},
      {"no room below: above it", {289, 100}, true, {230, 100 + 194 + 8}},
      {"clear of it already: centred", {0, 400}, true, {230, 180}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gui::Dialog progress{gui::AppDesktop(), nullptr, c.progressAt, {222, 194}};
    ASSERT_TRUE(progress.Create());
    std::optional<InSight> sight;
    if (c.kept) sight.emplace(progress);
    progress.Show();
    box->Show(std::string("Čekam fiskalni uređaj... još 9 s"));
    EXPECT_EQ(box->CurrentPos(), c.boxAt);
    box->Hide();
    progress.Destroy();
  }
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
