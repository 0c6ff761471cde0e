// The hosted chart.
#include "platform/gui/dialog.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/chart/tchart.h"

#include <QChart>
#include <QWidget>
#include <gtest/gtest.h>

namespace vistel {
namespace {

// The one scripted printer answer is empty, which Print takes as a cancelled choice: it must
// return true after exactly one request, and the title set before the resize must still be there
// afterwards.
TEST(HostedChart, ResizesAndCancelledPrintLeavesItAlone) {
  TestApp();
  gui::Dialog dlg(nullptr, nullptr, {0, 0}, {400, 300});
  TChart chart(&dlg, nullptr, {0, 0}, {200, 150});
  ASSERT_TRUE(dlg.Create() && chart.Create());
  ASSERT_NE(chart.Chart(), nullptr);
  chart.Chart()->setTitle("Promet");
  chart.SetSize({300, 200});
  gui::ScriptedAnswerer answers;
  answers.printers.push_back(std::nullopt);
  EXPECT_TRUE(chart.Print());
  EXPECT_EQ(answers.printerRequests, 1);
  EXPECT_EQ(chart.Chart()->title(), "Promet");
}

}  // namespace
}  // namespace vistel
