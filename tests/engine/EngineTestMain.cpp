// The engine tests need a QApplication made as the shell makes it (shared OpenGL contexts for Qt
// WebEngine); the engine is shut down and unloaded after the last test, as at process end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "engine/Chromium.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // Private data, cache and configuration folders, where a test can look for anything stored.
  QTemporaryDir storage;
  for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
    setenv(name, (storage.path() + "/" + name).toLocal8Bit().constData(), 1);
  }
  setenv("SHELL_TEST_STORAGE", storage.path().toLocal8Bit().constData(), 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  const int status = RUN_ALL_TESTS();
  shell::CefShutdown();
  return status;
}
