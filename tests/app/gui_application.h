#pragma once

// Drawing text (captions) needs a QGuiApplication; these tests make one on
// the offscreen platform the first time they need it.

#include <QGuiApplication>

namespace reelcraft::test {

inline void ensureGuiApplication() {
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
}

}  // namespace reelcraft::test
