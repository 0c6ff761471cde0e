// The device's total window: its field is the number field, and a touch into
// the amount it opens on, then digits typed, gives the digits typed.
#include "brimvel/admin/fpiznos.h"

#include "platform/gui/app.h"
#include "platform/gui/keys.h"
#include "platform/gui/tests/finger.h"
#include "platform/gui/tests/qtapp.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

namespace brimvel::testing {
namespace {

using didizev::Decimal;

// "410.00" touched inside its decimals, at its first digit and past its end,
// then "250" typed: the total is 250, never 410.25 or 4250.
TEST(FpIznosWindowTest, ATouchInTheTotalThenTypingReplacesIt) {
  TestApp();
  for (const int fromRight : {2, 6, 0}) {
    SCOPED_TRACE(fromRight);
    std::string opened, marked;
    const auto touched = [&](TFpIznos& t) {
      QTimer::singleShot(0, [&] {
        auto* edit = qobject_cast<QLineEdit*>(t.EdtIzn->Widget());
        opened = edit->text().toStdString();
        edit->repaint();
        const int y = edit->height() / 2;
        int x = edit->width() - 4;
        for (int at = 0; at < edit->width(); ++at)
          if (edit->cursorPositionAt(QPoint(at, y)) == edit->text().size() - fromRight) x = at;
        gui::test::Finger().Tap(edit, QPoint(x, y));
        marked = edit->selectedText().toStdString();
        QTest::keyClicks(edit, "250");
        gui::PostAppEvent(gui::Event::Keyboard, gui::Key::End, {}, t.EdtIzn.get());
      });
      return RunFpIznos(t);
    };
    EXPECT_EQ(AskDeviceTotal(nullptr, Decimal(410), touched), Decimal(250));
    EXPECT_EQ(opened, "410.00");
    EXPECT_EQ(marked, "410.00");
  }
}

}  // namespace
}  // namespace brimvel::testing
