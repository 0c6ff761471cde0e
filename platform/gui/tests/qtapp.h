// The one QApplication of the test program, made on first use.
#pragma once

#include <QApplication>

inline QApplication*& TestAppSlot() {
  static QApplication* app = nullptr;
  return app;
}

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "platform_gui_tests";
  static char* argv[] = {name, nullptr};
  QApplication*& app = TestAppSlot();
  if (!app) app = new QApplication(argc, argv);  // kept to the end of the program
  return *app;
}

// Destroys the application, for a program that must stop what runs on it
// before it exits: the web engine stops its threads and child processes only
// when the application goes, and it does not start twice in one program.
inline void EndTestApp() {
  // Destroyed windows leave their widgets to deleteLater: they go first.
  if (TestAppSlot()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete TestAppSlot();
  TestAppSlot() = nullptr;
}
