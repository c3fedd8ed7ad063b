// The Qt-free pieces of the application object: the title, the error report's text, the
// floating-point control word.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/ApplicationTitle.h"
#include "app/ErrorReport.h"
#include "app/FloatingPoint.h"
#include "platform/posix/IconvText.h"

namespace shell {
namespace {

TEST(ApplicationTitleTest, CutsAtTheFirstDotAndLowersAllButTheFirstCharacter) {
  const TIconvText text(1251);
  const std::pair<TString, TString> cases[] = {
      {u"/opt/disc/AutoRun.Shell.exe", u"Autorun"},
      {u"/opt/disc/autorun", u"autorun"},
      {u"AUTORUN", u"Autorun"},
      {u"/d/ОБОЛОЧКА.exe", u"Оболочка"},
      {u"/d/x.y/Shell", u"Shell"},
      {u"/d/.hidden", u""},
      {u"c:\\Disc\\Setup.EXE", u"Setup"},
  };
  for (const auto& [path, title] : cases)
    EXPECT_EQ(ApplicationTitleFromPath(path, text), title) << Utf16ToUtf8(path);
}

std::optional<TString> ReportOf(auto&& error) {
  return ErrorReportText(std::make_exception_ptr(error));
}

TEST(ErrorReportTest, AddsTheFullStopAfterACharacterAboveIt) {
  EXPECT_EQ(ReportOf(Exception(u"Файл \"c:\\a.txt\" не найден")), u"Файл \"c:\\a.txt\" не найден.");
  // A last character at or below "." in code order gets no full stop.
  EXPECT_EQ(ReportOf(Exception(u"Done.")), u"Done.");
  EXPECT_EQ(ReportOf(Exception(u"Question?")), u"Question?.");
  EXPECT_EQ(ReportOf(Exception(u"(x)")), u"(x)");
  EXPECT_EQ(ReportOf(Exception(u"a-")), u"a-");
  EXPECT_EQ(ReportOf(Exception(u"")), u"");
  EXPECT_EQ(ReportOf(EOSError(2, u"System Error.  Code: 2.\r\nNo such file or directory")),
            u"System Error.  Code: 2.\r\nNo such file or directory.");
}

// Builds outer(inner(...(innermost))) from the messages, outermost first; the class of the
// innermost one is chosen by innermostIsAbort.
Exception Chain(const std::vector<TString>& messages, bool innermostIsAbort) {
  std::shared_ptr<const Exception> inner;
  for (std::size_t i = messages.size() - 1; i > 0; --i) {
    if (!inner && innermostIsAbort)
      inner = std::make_shared<EAbort>(messages[i]);
    else
      inner = std::make_shared<Exception>(messages[i], inner);
  }
  return Exception(messages.front(), inner);
}

TEST(ErrorReportTest, NestedExceptionsShowTheInnermostMessageOrElseTheOuterOne) {
  struct Case {
    const char* name;
    std::vector<TString> messages;  // outermost first
    bool innermostIsAbort;
    TString shown;
  };
  const Case cases[] = {
      {"innermost non-empty", {u"outer", u"middle", u"innermost"}, false, u"innermost."},
      {"innermost non-empty, middle empty", {u"outer", u"", u"innermost"}, false, u"innermost."},
      {"innermost empty, middle non-empty", {u"outer", u"middle", u""}, false, u"outer."},
      {"innermost empty, outer empty", {u"", u"middle", u""}, false, u""},
      {"all empty", {u"", u"", u""}, false, u""},
      {"one inner, empty", {u"outer", u""}, false, u"outer."},
      {"one inner", {u"outer", u"inner?"}, false, u"inner?."},
      {"EAbort inside is reported", {u"outer", u"aborted"}, true, u"aborted."},
      {"empty EAbort inside", {u"outer", u"middle", u""}, true, u"outer."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReportOf(Chain(c.messages, c.innermostIsAbort)), c.shown) << c.name;
  // The class of the exception raised decides the silent abort, not that of an inner one.
  EXPECT_EQ(ReportOf(EAbort(u"outer", std::make_shared<Exception>(u"inner"))), std::nullopt);
}

TEST(ErrorReportTest, TheSilentAbortShowsNothingAndForeignErrorsAreReported) {
  EXPECT_EQ(ReportOf(EAbort(u"ignored")), std::nullopt);
  EXPECT_EQ(ReportOf(std::runtime_error("broken pipe")), u"broken pipe.");
  EXPECT_EQ(ErrorReportText(std::make_exception_ptr(42)), u"Unknown error.");
}

TEST(FloatingPointTest, TheShellsControlWordMasksEveryException) {
  const unsigned saved = FpuControlWord();
  SetFpuControlWord(kShellFpuControlWord);
#if defined(__i386__) || defined(__x86_64__)
  // Bit 6 is reserved and reads back as 1 on x87 units; the fields that mean something must hold.
  constexpr unsigned kMeaningfulBits = 0x1F3F;
  EXPECT_EQ(FpuControlWord() & kMeaningfulBits, 0x133Fu);
  volatile long double zero = 0.0L;
  volatile long double one = 1.0L;
  EXPECT_TRUE(std::isinf(static_cast<double>(one / zero)));
  EXPECT_TRUE(std::isnan(static_cast<double>(zero / zero)));
#endif
  SetFpuControlWord(saved);
}

}  // namespace
}  // namespace shell
