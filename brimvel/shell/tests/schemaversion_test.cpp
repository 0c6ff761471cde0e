// The words on a database of another version as the message box shows them.
#include "brimvel/shell/schemaversion.h"
#include "platform/gui/app.h"
#include "platform/gui/painter.h"
#include "platform/gui/tests/qtapp.h"
#include "vistel/dialogs/msgbox.h"
#include "vistel/dialogs/msgkinds.h"

#include <gtest/gtest.h>

namespace brimvel {
namespace {

// The box breaks its lines at ";" and grows no wider than the screen: every
// sentence of these words stands whole on the screen, on lines of its own.
TEST(SchemaVersionWords, EverySentenceIsShownWholeInTheBox) {
  TestApp();
  const std::string words[] = {kTillDbOtherVersion, TillDbOtherVersionText(2), TillDbOtherVersionText(std::nullopt),
                               kMasterDbOtherVersion, kMasterVersionUnknown};
  const gui::Size screen = gui::AppDesktop()->ClientSize();
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    const std::string shown = vistel::BreakLines(word);  // as the box takes it
    for (const std::string& line : vistel::SplitLines(shown)) {
      if (!line.empty()) {
        EXPECT_EQ(line.back(), '.') << "a sentence broken before: " << line;
      }
    }

    vistel::TMsgBox box(gui::AppDesktop(), nullptr);
    box.Txt->SetCaption(shown);
    ASSERT_TRUE(box.Create());
    EXPECT_FALSE(box.TextScrolls());
    EXPECT_LE(box.CurrentSize().width, screen.width);
    for (const std::string& line : vistel::SplitLines(box.Txt->CaptionText()))
      EXPECT_LE(gui::Measurer().TextBox("12.MS Sans Serif", line).width, box.Txt->CurrentSize().width) << line;
    box.Destroy();
  }
}

}  // namespace
}  // namespace brimvel
