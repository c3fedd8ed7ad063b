// A QApplication on Qt's offscreen platform for the tests of the shell's own widgets.
#pragma once

#include <QApplication>

namespace shell::testing {

inline void EnsureOffscreenApplication(const char* name) {
  if (QApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(name), nullptr};
  // Never destroyed: Qt's own globals may be gone by the time static destructors run.
  new QApplication(argc, argv);
}

}  // namespace shell::testing
