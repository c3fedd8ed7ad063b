// The engine tests need a QApplication made as the shell makes it (shared OpenGL contexts for Qt
// WebEngine); the engine is shut down and unloaded after the last test, as at process end.
#include <gtest/gtest.h>

#include <QApplication>

#include "engine/Chromium.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const int status = RUN_ALL_TESTS();
  shell::CefShutdown();
  return status;
}
