// The two ways loading the engine fails, with their exact messages; no browser exists afterwards,
// and a later Navigate with a sound library loads the engine after all.
#include "engine/EngineFixture.h"

namespace shell::testing {
namespace {

// One way for the engine load to fail. library turns the test's folder into EngineLibraryPath and
// may write a file there first. message, code and loaderWords say what Navigate must throw and
// what standard error must show.
struct TLoadFailureCase {
  const char* name;
  std::function<QString(const QString& folder)> library;  // gives EngineLibraryPath
  const char16_t* message;
  int code;                 // EOSError's code; 0 for ECefException
  const char* loaderWords;  // what the standard error names besides the box; "" for nothing
};

void PrintTo(const TLoadFailureCase& c, std::ostream* out) {
  *out << c.name;
}

class LoadFailureTest : public EngineTest,
                        public ::testing::WithParamInterface<TLoadFailureCase> {};

TEST_P(LoadFailureTest, NavigateThrowsAndLeavesNoBrowser) {
  CefShutdown();  // each case starts without the engine, also when the cases share a process
  // library runs here, after the fixture has made Folder, so NotALibrary can write its file before
  // Navigate tries to load it.
  EngineLibraryPath = T(GetParam().library(Folder()));
  WritePage(QStringLiteral("index.html"), Page(QStringLiteral("Index"), {}));
  const TString start = T(Folder() + QStringLiteral("/index.html"));
  ::testing::internal::CaptureStderr();
  // If Navigate returns instead of throwing, the case fails, but the checks that follow still run.
  try {
    chromium->Navigate(start);
    ADD_FAILURE() << "Navigate did not throw";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.Code(), GetParam().code);
    EXPECT_EQ(Q(error.Message()), Q(GetParam().message));
  } catch (const ECefException& error) {
    EXPECT_EQ(GetParam().code, 0);
    EXPECT_EQ(Q(error.Message()), Q(GetParam().message));
  }
  const std::string loaderLine = "the engine library could not be loaded: ";
  const std::string standardError = ::testing::internal::GetCapturedStderr();
  // A nonempty loaderWords must appear after the loader line, because find starts at that line.
  // Example, Missing: "CEF1Libs/libcef.so: cannot open shared object file" must follow "the engine
  // library could not be loaded: ".
  if (*GetParam().loaderWords) {
    const size_t line = standardError.find(loaderLine);
    ASSERT_NE(line, std::string::npos) << standardError;
    EXPECT_NE(standardError.find(GetParam().loaderWords, line), std::string::npos) << standardError;
  } else {
    // Cases with empty loaderWords fail after the library was loaded, so the loader line must not
    // be printed at all.
    EXPECT_EQ(standardError.find(loaderLine), std::string::npos) << standardError;
  }
  // A failed load leaves the view without a browser and without any child widget.
  EXPECT_EQ(chromium->Browser(), nullptr);
  EXPECT_TRUE(chromium->findChildren<QWidget*>().isEmpty());

  // With the working module restored, the same view loads the engine, so the failure left nothing
  // behind that blocks a later Navigate.
  EngineLibraryPath = T(QStringLiteral(SHELL_ENGINE_MODULE));
  Open(QStringLiteral("index.html"), QStringLiteral("Index"));
  EXPECT_NE(chromium->Browser(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, LoadFailureTest,
    ::testing::Values(
        TLoadFailureCase{"Missing",
                         [](const QString& folder) { return folder + "/CEF1Libs/libcef.so"; },
                         u"System Error.  Code: 2.\r\nNo such file or directory", 2,
                         "CEF1Libs/libcef.so: cannot open shared object file"},
        TLoadFailureCase{"MissingOnTheSearchPath",
                         [](const QString&) { return QStringLiteral("libcef-missing.so"); },
                         u"System Error.  Code: 2.\r\nNo such file or directory", 2,
                         "libcef-missing.so"},
        TLoadFailureCase{"NotALibrary",
                         [](const QString& folder) {
                           // The QFile closes as the lambda returns, after fileName has been read,
                           // so the text is on disk before Navigate opens the path.
                           QFile file(folder + "/libcef.so");
                           EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                           file.write("this is not a shared library\n");
                           return file.fileName();
                         },
                         u"System Error.  Code: 8.\r\nExec format error", 8, "libcef.so"},
        TLoadFailureCase{"Folder", [](const QString& folder) { return folder; },
                         u"System Error.  Code: 21.\r\nIs a directory", 21,
                         "cannot read file data"},
        TLoadFailureCase{"WithoutEntryPoints",
                         [](const QString&) { return QStringLiteral(SHELL_BAD_MODULE); },
                         u"Invalid CEF Library version", 0, ""},
        TLoadFailureCase{"OtherInterfaceVersion",
                         [](const QString&) { return QStringLiteral(SHELL_OLD_MODULE); },
                         u"Invalid CEF Library version", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shell::testing
