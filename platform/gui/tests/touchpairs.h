// Touches on the rows of a list or grid that chooses a row by a second touch
// (SecondTouch), each with the rows it chooses: the list's and the grid's
// tests run the same cases through a finger, so the double clicks Qt makes
// of quick touches take part.
#pragma once

#include "platform/gui/dialog.h"
#include "platform/gui/tests/finger.h"

#include <QAbstractItemView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gui::test {

struct RowTouch {
  int row;            // from 0; -1 off the rows
  int gap;            // ms from the previous touch's lift
  bool enter = false;  // Enter pressed instead of a touch
};

struct TouchCase {
  const char* name;
  std::vector<RowTouch> touches;
  std::vector<int> chosen;  // the rows chosen, in order
  bool hint;                // whether "touch again" shows at the end
};

inline std::vector<TouchCase> SecondTouchCases() {
  return {
      {"two touches 1 s apart", {{1, 0}, {1, 1000}}, {1}, false},
      {"a quick double touch chooses once", {{1, 0}, {1, 150}}, {1}, false},
      {"a touch on another row only marks it", {{0, 0}, {1, 1000}}, {}, true},
      {"back on the first row after another", {{0, 0}, {1, 1000}, {0, 1000}}, {}, true},
      {"after a choice the next touch only marks", {{1, 0}, {1, 150}, {1, 1000}}, {1}, true},
      {"the touch after that chooses", {{1, 0}, {1, 150}, {1, 1000}, {1, 1000}}, {1, 1}, false},
      {"four quick touches choose twice", {{1, 0}, {1, 150}, {1, 150}, {1, 150}}, {1, 1}, false},
      {"two touches 2 s apart", {{1, 0}, {1, 2000}}, {1}, false},
      {"a second touch too late only marks again", {{1, 0}, {1, 6000}}, {}, true},
      {"after Enter chose, a touch only marks", {{1, 0}, {1, 0, true}, {1, 500}}, {1}, true},
      {"a touch off the rows after marking chooses nothing", {{1, 0}, {-1, 300}}, {}, true},
      {"and the row touched after it is only marked", {{1, 0}, {-1, 300}, {1, 300}}, {}, true},
  };
}

// The rows of a list or grid on a dialog, as the cases need them.
struct TouchedRows {
  QWidget* viewport;                     // takes the touches
  QWidget* keys;                         // takes Enter
  std::function<QPoint(int row)> where;  // a row's centre on the viewport
  const Dialog* dialog;                  // shows the hint
  std::vector<int>* chosen;              // filled by the control's choice handler
};

inline void RunSecondTouchCases(const TouchedRows& rows) {
  for (const TouchCase& c : SecondTouchCases()) {
    SCOPED_TRACE(c.name);
    rows.chosen->clear();
    Finger finger;  // long after the previous case's touches
    for (const RowTouch& t : c.touches) {
      if (t.enter) {
        QTest::keyClick(rows.keys, Qt::Key_Return);
      } else {
        // Off the rows: near the bottom of the view, below its few rows.
        const QPoint at =
            t.row >= 0 ? rows.where(t.row) : QPoint(rows.viewport->width() / 2, rows.viewport->height() - 4);
        auto* view = qobject_cast<QAbstractItemView*>(rows.viewport->parentWidget());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->indexAt(at).row(), t.row);
        finger.Tap(rows.viewport, at, t.gap);
      }
    }
    EXPECT_EQ(*rows.chosen, c.chosen);
    EXPECT_EQ(rows.dialog->Hint(), c.hint ? kTapAgainHint : "");
  }
}

}  // namespace gui::test
