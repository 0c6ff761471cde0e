// The other controls, the answerable questions, the clipboard and timers.
#include "platform/gui/app.h"
#include "platform/gui/checkbox.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/colour.h"
#include "platform/gui/dialog.h"
#include "platform/gui/filedialog.h"
#include "platform/gui/hosted.h"
#include "platform/gui/keys.h"
#include "platform/gui/listbox.h"
#include "platform/gui/menu.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/printer.h"
#include "platform/gui/spinbutton.h"
#include "platform/gui/static.h"
#include "platform/gui/tabpage.h"
#include "platform/gui/tests/qtapp.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace gui {
namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    ASSERT_TRUE(dlg.Create());
  }
  Dialog dlg{nullptr, nullptr, {0, 0}, {408, 334}, {}, true};
};

TEST_F(ControlsTest, ListsCountItemsFromOne) {
  ListBox list(&dlg, nullptr, {0, 0}, {100, 100});
  list.AddItem("Gotovina");  // items added before Create are kept
  int marked = 0, selected = 0;
  list.ItemMarked = [&] { ++marked; };
  list.ItemSelected = [&] { ++selected; };
  ASSERT_TRUE(list.Create());
  EXPECT_EQ(list.AddItem("Ček"), 2);
  EXPECT_EQ(list.GetItem(2), "Ček");
  EXPECT_EQ(list.GetItem(3), "");
  EXPECT_TRUE(list.GetData().empty());
  list.SetData(2);  // by the program: no callback
  EXPECT_EQ(list.GetData(), std::vector<int>{2});
  EXPECT_EQ(marked, 0);
  qobject_cast<QListWidget*>(list.Widget())->setCurrentRow(0);  // by the user
  EXPECT_EQ(list.GetData(), std::vector<int>{1});
  EXPECT_EQ(marked, 1);
  PostAppEvent(Event::Keyboard, 13L, {}, &list);
  ProcessEvents();
  EXPECT_EQ(selected, 1);

  ComboBox combo(&dlg, nullptr, {0, 200}, {100, 24});
  combo.AddItem("DEFAULT");
  combo.AddItem("RED");
  combo.SetSelected(2);
  ASSERT_TRUE(combo.Create());
  EXPECT_EQ(combo.GetData(), "RED");
  combo.SetData("DEFAULT");
  EXPECT_EQ(combo.Selected(), 1);
}

// A combo box is sized with its drop-down list; closed, it is one row at
// the top of that area (or the whole area when it is lower), moved along
// when the size changes.
TEST_F(ControlsTest, AClosedComboBoxIsTheRowAtTheTopOfItsArea) {
  const struct {
    Point pos;
    Size size;
    QRect closed;  // in the drawing area, y down
  } cases[] = {
      {{288, -4}, {80, 200}, {288, 300 - 196, 80, kComboFieldHeight}},
      {{10, 100}, {150, 24}, {10, 300 - 124, 150, kComboFieldHeight}},
      {{10, 100}, {150, 16}, {10, 300 - 116, 150, 16}},
  };
  ASSERT_EQ(dlg.ClientSize().height, 300);
  for (const auto& c : cases) {
    ComboBox combo(&dlg, nullptr, c.pos, c.size);
    ASSERT_TRUE(combo.Create());
    EXPECT_EQ(combo.Widget()->geometry(), c.closed) << c.size.height;
    EXPECT_EQ(combo.CurrentSize(), c.size);
  }
  ComboBox combo(&dlg, nullptr, {0, 0}, {100, 200});
  ASSERT_TRUE(combo.Create());
  combo.SetSize({100, 100});
  EXPECT_EQ(combo.Widget()->geometry(), QRect(0, 300 - 100, 100, kComboFieldHeight));
}

TEST_F(ControlsTest, CheckBoxAndSpinButtonHoldTheirValues) {
  CheckBox promet(&dlg, nullptr, {0, 0}, {100, 20});
  promet.ThreeState = true;
  promet.SetData(2);
  std::vector<int> states;
  promet.Selected = [&](int s) { states.push_back(s); };
  ASSERT_TRUE(promet.Create());
  EXPECT_EQ(promet.GetData(), 2);
  qobject_cast<QCheckBox*>(promet.Widget())->click();  // the user moves it on
  ASSERT_EQ(states.size(), 1u);
  EXPECT_NE(states[0], 2);
  EXPECT_EQ(promet.GetData(), states[0]);
  promet.SetData(5);  // by the program: any other number ticks, no callback
  EXPECT_EQ(promet.GetData(), 1);
  EXPECT_EQ(states.size(), 1u);

  SpinButton day(&dlg, nullptr, {0, 40}, {60, 24});
  day.SetNumLimits(1, 31);
  day.SetPadWithZeros(2);
  day.SetData(40);  // kept within the limits
  ASSERT_TRUE(day.Create());
  EXPECT_EQ(day.GetData(), 31);
  day.SetData(7);
  EXPECT_EQ(day.GetData(), 7);
  EXPECT_EQ(day.Widget()->findChild<QLineEdit*>()->text(), "07");
}

// A disabled check box on its own pale grey: the caption is greyed, yet it
// reads (the darkest pixel of its text against the background).
TEST_F(ControlsTest, ADisabledCaptionStillReadsOnItsBackground) {
  CheckBox tip(&dlg, nullptr, {4, 200}, {120, 20},
               {{Pp::Font, std::string("8.Ms Sans Serif Bold")}, {Pp::Background, Colour::PaleGrey}});
  tip.SetCaption("Tip transakcije");
  ASSERT_TRUE(tip.Create());
  tip.Disable();
  const QImage shot = tip.Widget()->grab().toImage();
  const Rgb under = *ColourRgb(Colour::PaleGrey);
  double best = 1;
  // The text's half of the box: right of the indicator.
  for (int y = 0; y < shot.height(); ++y)
    for (int x = shot.width() / 4; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      best = std::max(best, ContrastRatio({c.red(), c.green(), c.blue()}, under));
    }
  EXPECT_GE(best, kReadableContrast);
}

TEST_F(ControlsTest, TabPagesPlaceChildrenBelowTheTab) {
  TabPage zone1(&dlg, nullptr, {0, 0}, {400, 300});
  TabPage zone2(&dlg, nullptr, {0, 0}, {400, 300});
  zone2.PreOffset = 20;
  zone2.PostOffset = 60;
  Static table(&zone1, nullptr, {10, 10}, {50, 50});
  int activated = 0;
  zone2.TabActivate = [&] { ++activated; };
  ASSERT_TRUE(zone1.Create() && zone2.Create() && table.Create());
  zone2.Minimize();
  // The client area ends below the 24 high tab; y counts from the page bottom.
  EXPECT_EQ(zone1.ClientSize(), (Size{400, 276}));
  EXPECT_EQ(table.Widget()->geometry(), QRect(10, 300 - 60, 50, 50));
  EXPECT_EQ(zone2.TabRect(), (Rect{80, 276, 160, 299}));
  // A click on the tab of the page behind asks for it; a click on its body does not.
  QTest::mouseClick(zone2.Widget(), Qt::LeftButton, {}, QPoint(100, 5));
  QTest::mouseClick(zone2.Widget(), Qt::LeftButton, {}, QPoint(100, 200));
  EXPECT_EQ(activated, 1);
  zone1.Minimize();
  EXPECT_FALSE(table.IsVisible());
  zone1.Maximize();
  EXPECT_TRUE(table.IsVisible());
}

TEST_F(ControlsTest, MenuItemsCountSeparatorsAndHonourDisabling) {
  Menu menu("Akcije");
  std::vector<std::string> ran;
  menu.AddItem("Kopiraj sve", [&] { ran.push_back("sve"); });
  menu.AddSeparator();
  menu.AddItem("Maksimizuj pogled", [&] { ran.push_back("max"); });
  EXPECT_EQ(menu.AddItem("Normalizuj pogled", [&] { ran.push_back("norm"); }), 4);
  menu.DisableItem(4);
  EXPECT_TRUE(menu.Select(1));
  EXPECT_FALSE(menu.Select(2));  // a separator
  EXPECT_FALSE(menu.Select(4));  // disabled
  EXPECT_FALSE(menu.Select(9));
  menu.EnableItem(4);
  EXPECT_TRUE(menu.Select(4));
  EXPECT_EQ(ran, (std::vector<std::string>{"sve", "norm"}));
  menu.PopUp(&dlg, {10, 10});
  EXPECT_TRUE(menu.IsShown());
  menu.Hide();
}

TEST_F(ControlsTest, QuestionsAreAnsweredByTheInstalledAnswerer) {
  ScriptedAnswerer answers;
  answers.answers = {2};
  answers.files = {std::string("/tmp/slika.png"), std::nullopt};
  EXPECT_EQ(AskBox({BoxKind::Question, "Upitnik", "Da li ste sigurni?", {"Da", "Ne"}, &dlg}), 2);
  EXPECT_EQ(AskBox({BoxKind::Error, "Greška", "Nema veze", {}, nullptr}), 0);  // queue empty
  ASSERT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[0].buttons, (std::vector<std::string>{"Da", "Ne"}));
  EXPECT_EQ(answers.boxes[1].kind, BoxKind::Error);

  FileDialog files;
  files.Title = "Ucitaj sliku";
  files.FileFilters = {{"PNG - Portable Network Graphics", "*.png"}};
  EXPECT_EQ(files.Open(&dlg), "/tmp/slika.png");
  EXPECT_EQ(files.Open(&dlg), std::nullopt);  // cancelled
  EXPECT_EQ(answers.fileRequests[0].title, "Ucitaj sliku");

  EXPECT_EQ(PrintDialog().Display(&dlg), nullptr);  // cancelled
  EXPECT_EQ(answers.printerRequests, 1);
}

TEST_F(ControlsTest, PdfPrinterDrawsPages) {
  const std::string path = testing::TempDir() + "gui-print-test.pdf";
  auto printer = Printer::Pdf(path);
  int pages = 0;
  ASSERT_TRUE(printer->Print(2, [&](Painter& p, int page) {
    pages = page;
    p.StringAt({100, 100}, "Strana " + std::to_string(page));
  }));
  EXPECT_EQ(pages, 2);
  QFile pdf(QString::fromStdString(path));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  pdf.remove();
}

TEST_F(ControlsTest, HostedWidgetIsPlacedLikeAnyWindow) {
  Hosted bar(&dlg, nullptr, {4, 4}, {200, 20}, [](QWidget* parent) { return new QProgressBar(parent); });
  bar.SetClassName("TProgBar");
  ASSERT_TRUE(bar.Create());
  ASSERT_NE(bar.As<QProgressBar>(), nullptr);
  EXPECT_EQ(bar.Widget()->geometry(), QRect(4, 300 - 24, 200, 20));
  EXPECT_EQ(Window::Of(bar.Widget()), &bar);
  EXPECT_EQ(bar.ClassName(), "TProgBar");
}

TEST_F(ControlsTest, ClipboardAndTimer) {
  ClipboardPut("15.00");
  EXPECT_EQ(ClipboardGet(), "15.00");
  int ticks = 0;
  Timer timer(1, [&] { ++ticks; });
  timer.Start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
  timer.Stop();
  EXPECT_FALSE(timer.IsActive());
}

}  // namespace
}  // namespace gui
