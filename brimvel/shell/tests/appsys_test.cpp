// The start-up's joining of the libraries to the program's windows: after
// APPSYS a message of the core library is one of the program's message boxes
// (the questions a test answers) and its clipboard is the desktop's.
#include "brimvel/shell/appsys.h"
#include "brimvel/shell/records.h"
#include "brimvel/tests/fixtures/start_up_undone.h"
#include "didizev/clipboard.h"
#include "didizev/msgbox.h"
#include "didizev/thash.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/tests/qtapp.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace brimvel {
namespace {

using didizev::Value;

class AppSysTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApp(); }
  void TearDown() override { ResetSysRecords(); }

  test::StartUpUndone undone;
};

TEST_F(AppSysTest, CoreLibraryMessagesAreTheProgramsBoxes) {
  APPSYS();
  gui::ScriptedAnswerer answers;
  // A value of the wrong kind for its column: the data set says so.
  didizev::THash hash;
  hash.Create(Value::MakeArray({Value::MakeArray({Value("sifra"), Value("N")})}), Value());
  EXPECT_FALSE(hash.Append({"sifra"}, {Value("x")}));
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "Pogresna struktura podataka !");
  EXPECT_EQ(answers.boxes[0].title, "Paznja");
}

TEST_F(AppSysTest, CoreLibraryClipboardIsTheDesktops) {
  APPSYS();
  // What a grid copies or the calculator gives reaches the desktop...
  didizev::CLIPBOARDPUT("\"broj\"\t\"iznos\"\r\n1\t120\r\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "\"broj\"\t\"iznos\"\r\n1\t120\r\n");
  // ... and what another program put there is read back, Serbian letters and all.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("'UL'\r\n'sifra';'naziv'\r\n1;\"Čaj\""));
  EXPECT_EQ(didizev::CLIPBOARDGET(), "'UL'\r\n'sifra';'naziv'\r\n1;\"Čaj\"");
  didizev::CLIPBOARDGET(true);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

}  // namespace
}  // namespace brimvel
