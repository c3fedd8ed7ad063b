// Program entry: the floating-point control word, the application object, the main window.
#include <QByteArray>
#include <QIcon>
#include <QtGlobal>
#include <filesystem>
#include <optional>

#include "app/Application.h"
#include "app/ApplicationTitle.h"
#include "app/EngineSwitches.h"
#include "app/FloatingPoint.h"
#include "app/MainForm.h"
#include "app/QtCopyDialogs.h"
#include "app/QtTranslations.h"
#include "app/SessionEnd.h"
#include "app/StartStep.h"
#include "app/StartWindow.h"
#include "app/WindowLoss.h"
#include "engine/Chromium.h"
#include "platform/posix/PosixPlatform.h"
#include "platform/posix/ReadHints.h"
#include "platform/posix/StandardDescriptors.h"
#include "platform/posix/StartHandOver.h"
#include "platform/posix/UserEnvironment.h"

namespace {

// Where the folder's engine helper ends in ".exe" (a FAT stick keeps the execute bit of such names
// only), Qt WebEngine is told its name. The window stays an X window wherever an X server is
// there, and opens on Wayland where none is (no XWayland); a platform the user chose stands.
void SetQtPlatformEnvironment(const std::filesystem::path& folder) {
  const std::filesystem::path helper = folder / "AutoPlay/Runtime/libexec/QtWebEngineProcess.exe";
  std::error_code error;
  if (std::filesystem::is_regular_file(helper, error))
    qputenv("QTWEBENGINEPROCESS_PATH", QByteArray::fromStdString(helper.native()));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

}  // namespace

int main(int, char** argv) {
  shell::OpenClosedStandardDescriptors();
  shell::SetFpuControlWord(shell::kShellFpuControlWord);
  // Before anything can start a child process.
  const shell::TStartHandOver handOver = shell::TakeStartHandOver();
  // A packed folder brings the list of what its start reads: the medium is read for it in one
  // sweep, after the start window and before the engine.
  const std::filesystem::path folder =
      std::filesystem::path(shell::NativeExecutablePath()).parent_path();
  std::error_code noRuntime;
  const bool ownRuntime =
      !folder.empty() && std::filesystem::is_directory(folder / "AutoPlay/Runtime", noRuntime);
  // A folder with its own run time: the engine's helpers load its libraries, not those of the
  // user's LD_LIBRARY_PATH (started through autorun.sh or the first step, that is done already).
  if (ownRuntime) shell::SetAsideLibraryVariables();
  // The programs the shell starts get the environment as it came, before the shell sets its own.
  shell::TakeUserEnvironment();
  SetQtPlatformEnvironment(folder);
  shell::ClearEngineSwitchVariables();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // A widget that becomes native must not make its siblings native: the toolbar, made a raster
  // window of its own that way when a message box had been shown, was no longer drawn by the
  // window's GL composition, and Back kept its old look for good.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);

  // Only the program's name reaches Qt and Chromium: the shell honours no command line.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  shell::TPosixPlatform platform;
  const shell::TString executable = platform.ExecutablePath();
  shell::TApplication application(
      qtArgc, qtArgv,
      shell::ApplicationTitleFromPath(executable.empty() ? u"autorun" : executable,
                                      platform.Text()));
  shell::InstallQtTranslations(application);
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addFile(QString(":/icons/autorun-%1.png").arg(size));
  application.setWindowIcon(icon);
  // What an event handler lets out ends in the standard error report, never in the engine.
  shell::SetCefExceptionHandler(
      [&application](const std::exception_ptr& error) { application.HandleException(error); });

  // The engine's hand-off of mailto: and other schemes it does not load goes through the same
  // "open" as every other address the shell gives to the desktop.
  shell::SetCefExternalProtocolHandler(
      [&platform](shell::TChromium& view, const shell::TString& url) {
        platform.ShellExecuteVerb(static_cast<shell::TWindowHandle>(view.window()->winId()),
                                  u"open", url);
      });

  // A folder that brings its own run time is made for a disc or a stick: it shows at once that it
  // is starting. The system-Qt folder starts as it always did.
  // Started by the folder's first step, the shell finds its window already there and the hints
  // read; that window stays until the shell's own shows.
  std::optional<shell::TStartWindow> startWindow;
  shell::TStartWindowRelease startStepWindow(handOver.WindowFd);
  if (ownRuntime) {
    const auto readHints = [&folder, &handOver] {
      if (handOver.HintsRead) return std::shared_future<void>{};
      return shell::StartReadHints(folder / shell::kReadHintsList, folder);
    };
    if (handOver.WindowFd < 0) {
      startWindow.emplace();
      startWindow->ShowWhile(readHints);
    } else if (const std::shared_future<void> reading = readHints(); reading.valid()) {
      reading.wait();
    }
  }

  shell::TQtCopyDialogs copyDialogs;
  platform.SetCopyUserInterface(&copyDialogs);
  shell::TMainForm form(platform, shell::Utf8ToUtf16(handOver.ContentFolder));
  form.setWindowIcon(icon);
  // However the shell ends, a copy under way is stopped and cleans up first: no partial file is
  // left behind.
  form.SetEndGate(
      [&copyDialogs](std::function<void()> end) { copyDialogs.EndSession(std::move(end)); });
  shell::TSessionEnd sessionEnd(&application, [&form] { form.RequestEnd(); });
  shell::TWindowDestroyedWatch destroyedWatch(form, [&form] { form.RequestEnd(); });
  shell::EndWhenTheDisplayIsLost();
  form.showMaximized();
  application.exec();
  form.EndProcess();
}
