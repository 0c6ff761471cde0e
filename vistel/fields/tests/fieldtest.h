// Helpers of the entry-field window tests: a shown dialog to put fields in,
// and keys posted the way the on-screen keypads post them.
#pragma once

#include "platform/gui/app.h"
#include "platform/gui/dialog.h"
#include "platform/gui/edit.h"
#include "platform/gui/keys.h"
#include "platform/gui/tests/qtapp.h"

#include <QLineEdit>
#include <QPoint>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace vistel::test {

inline void App() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TestApp();
}

// A dialog shown on the screen, so that its fields can take the focus.
class FieldDialog : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
  // Builds the dialog and the controls, in order, and shows it active with
  // the focus on a plain edit of its own, first in the tab order.
  void Open(std::initializer_list<gui::Window*> controls) {
    ASSERT_TRUE(dlg.Create());
    anchor.SetTabStop(true);
    ASSERT_TRUE(anchor.Create());
    for (gui::Window* c : controls) ASSERT_TRUE(c->Create());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.Widget()));
    QApplication::setActiveWindow(dlg.Widget());
    gui::SetAppFocus(&anchor);
    ASSERT_EQ(gui::SetAppFocus(), &anchor);
  }
  gui::Dialog dlg{nullptr, nullptr, {100, 100}, {400, 300}, {}, true};
  gui::Sle anchor{&dlg, nullptr, {300, 10}, {60, 24}};
};

// Posts key codes to a window, then lets them be handled.
inline void Post(gui::Window& to, std::initializer_list<long> keys) {
  for (long key : keys) gui::PostAppEvent(gui::Event::Keyboard, key, {}, &to);
  gui::ProcessEvents();
}

// Posts the characters of a plain ASCII text.
inline void PostText(gui::Window& to, const std::string& text) {
  for (char c : text) gui::PostAppEvent(gui::Event::Keyboard, static_cast<long>(c), {}, &to);
  gui::ProcessEvents();
}

inline QLineEdit* Edit(const gui::Window& w) { return qobject_cast<QLineEdit*>(w.Widget()); }
inline std::string Shown(const gui::Window& w) { return Edit(w)->text().toStdString(); }
inline std::string Selected(const gui::Window& w) { return Edit(w)->selectedText().toStdString(); }

// Where a finger puts the caret before the character at a 0-based position
// of what the edit shows: the middle of the stretch that gives it.
inline QPoint CaretPoint(const gui::Window& w, int position) {
  QLineEdit* e = Edit(w);
  e->repaint();  // the edit places its text when it paints it
  const int y = e->height() / 2;
  int first = -1, last = -1;
  for (int x = 0; x < e->width(); ++x) {
    if (e->cursorPositionAt(QPoint(x, y)) != position) continue;
    if (first < 0) first = x;
    last = x;
  }
  EXPECT_GE(first, 0) << "no caret point " << position;
  return {(first + last) / 2, y};
}

}  // namespace vistel::test
