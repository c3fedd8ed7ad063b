// The Qt-free pieces of the application object: the title, the error report's text, the
// floating-point control word.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

TEST(ErrorReportTest, PrefersTheInnermostNonEmptyMessageAndAddsTheFullStop) {
  EXPECT_EQ(ReportOf(Exception(u"Файл \"c:\\a.txt\" не найден")), u"Файл \"c:\\a.txt\" не найден.");
  // A last character at or below "." in code order gets no full stop.
  EXPECT_EQ(ReportOf(Exception(u"Done.")), u"Done.");
  EXPECT_EQ(ReportOf(Exception(u"Question?")), u"Question?.");
  EXPECT_EQ(ReportOf(Exception(u"(x)")), u"(x)");
  EXPECT_EQ(ReportOf(Exception(u"a-")), u"a-");
  EXPECT_EQ(ReportOf(Exception(u"")), u"");
  EXPECT_EQ(ReportOf(EOSError(2, u"System Error.  Code: 2.\r\nNo such file or directory")),
            u"System Error.  Code: 2.\r\nNo such file or directory.");

  auto innermost = std::make_shared<EConvertError>(u"innermost");
  auto emptyMiddle = std::make_shared<Exception>(u"", innermost);
  EXPECT_EQ(ReportOf(Exception(u"outer", emptyMiddle)), u"innermost.");
  auto emptyInnermost = std::make_shared<Exception>(u"");
  auto middle = std::make_shared<Exception>(u"middle", emptyInnermost);
  EXPECT_EQ(ReportOf(Exception(u"outer", middle)), u"middle.");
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
