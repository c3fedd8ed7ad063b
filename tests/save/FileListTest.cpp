/*
 * Checks the NUL-separated name lists that copy requests carry, and that ShellCopyFiles passes
 * each of its arguments to the platform. MakeFileList ends each name with a NUL and the list with
 * one more NUL, and appends after whatever the buffer already holds. TBuffer::Grow extends the
 * buffer with zeroed units. A capturing fake platform copies the destination while the call is
 * running, because the request holds only pointers.
 */
#include <gtest/gtest.h>

#include "save/FileList.h"
#include "save/ShellCopy.h"
#include "support/FakePlatform.h"

namespace shell {
namespace {

using namespace std::string_literals;

// Built from Data and Length, not from a C string, so embedded NULs count too: "a\0\0" is three
// units.
std::u16string Units(const TBuffer& buffer) {
  return std::u16string(buffer.Data(), buffer.Length());
}

struct TFileListCase {
  const char* name;
  std::vector<TString> before = {};  // names already in the buffer
  std::vector<TString> names = {};
  std::u16string expected = {};
};
void PrintTo(const TFileListCase& c, std::ostream* os) {
  *os << c.name;
}

class MakeFileListTest : public ::testing::TestWithParam<TFileListCase> {};

TEST_P(MakeFileListTest, LaysOutNamesClosedByNulAndTheListByOneMore) {
  const TFileListCase& c = GetParam();
  TBuffer buffer;
  // Filling the buffer first makes the second call append, not start afresh.
  if (!c.before.empty()) MakeFileList(c.before, buffer);
  MakeFileList(c.names, buffer);
  EXPECT_EQ(Units(buffer), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MakeFileListTest,
    ::testing::Values(
        TFileListCase{
            .name = "OneName", .names = {u"c:\\docs\\a.pdf"}, .expected = u"c:\\docs\\a.pdf\0\0"s},
        TFileListCase{.name = "TwoNames", .names = {u"a b", u"c"}, .expected = u"a b\0c\0\0"s},
        TFileListCase{.name = "EmptyList", .expected = u"\0"s},
        TFileListCase{.name = "EmptyName", .names = {u""}, .expected = u"\0\0"s},
        TFileListCase{.name = "NamesUnchanged",
                      .names = {u"c:\\Папка\\\"x\" %20.txt"},
                      .expected = u"c:\\Папка\\\"x\" %20.txt\0\0"s},
        TFileListCase{.name = "AppendKeepsWhatWasThere",
                      .before = {u"a"},
                      .names = {u"bc"},
                      .expected = u"a\0\0bc\0\0"s},
        TFileListCase{.name = "AppendEmptyList", .before = {u"a"}, .expected = u"a\0\0\0"s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TBufferTest, GrowKeepsContentAndZeroesNewUnits) {
  TBuffer buffer;
  EXPECT_EQ(buffer.Length(), 0u);
  // Grow returns a pointer to the units it added. After Grow(2), the next Grow(3) starts at
  // Data()+2, giving 5 units in all, with only the first one written.
  buffer.Grow(2)[0] = u'x';
  char16_t* room = buffer.Grow(3);
  EXPECT_EQ(room, buffer.Data() + 2);
  EXPECT_EQ(Units(buffer), u"x\0\0\0\0"s);
}

// Captures the request as the platform sees it during the call.
class TCapturingPlatform : public testing::TFakePlatform {
 public:
  TFileOperationRequest seen;
  // Copied during the call, since To points into the caller's storage, which is valid only until
  // the call returns.
  std::u16string to;  // the destination with the NULs that close it
  int ShellFileOperation(const TFileOperationRequest& request) override {
    seen = request;
    const char16_t* p = request.To;
    while (p[0] != 0 || p[1] != 0) to.push_back(*p++);
    to += u"\0\0"s;
    return TFakePlatform::ShellFileOperation(request);
  }
};

TEST(ShellCopyFilesTest, HandsTheCopyRequestFieldByField) {
  TCapturingPlatform platform;
  platform.fileOperationResult = 1223;
  const int result = ShellCopyFiles(platform, 0, {u"c:\\docs\\annual report.pdf"},
                                    u"d:\\saved\\report.pdf", false, false);
  // Whatever the platform returns comes back untouched; 1223 is just a value passed through.
  EXPECT_EQ(result, 1223);  // the platform's result, unchanged
  ASSERT_EQ(platform.fileOperationFrom.size(), 1u);
  EXPECT_EQ(platform.fileOperationFrom[0], u"c:\\docs\\annual report.pdf\0\0"s);
  EXPECT_EQ(platform.seen.Owner, 0u);
  EXPECT_EQ(platform.seen.Function, TFileOperation::Copy);
  EXPECT_EQ(platform.seen.Flags, 0u);
  EXPECT_EQ(platform.to, u"d:\\saved\\report.pdf\0\0"s);
  EXPECT_EQ(platform.log, std::vector<TString>{u"fileop|0|copy|0|d:\\saved\\report.pdf"});
}

TEST(ShellCopyFilesTest, MoveAndRenameOnCollisionSetTheirFields) {
  TCapturingPlatform platform;
  // Move with rename-on-collision sets Function to Move and Flags to kRenameOnCollision, and
  // passes owner 77 through as is.
  EXPECT_EQ(ShellCopyFiles(platform, 77, {u"a", u"b"}, u"dir", true, true), 0);
  EXPECT_EQ(platform.seen.Owner, 77u);
  EXPECT_EQ(platform.seen.Function, TFileOperation::Move);
  EXPECT_EQ(platform.seen.Flags, kRenameOnCollision);
  EXPECT_EQ(platform.fileOperationFrom[0], u"a\0b\0\0"s);
  EXPECT_EQ(platform.to, u"dir\0\0"s);
}

TEST(ShellCopyFilesTest, EmptySourceListGivesASingleNul) {
  TCapturingPlatform platform;
  ShellCopyFiles(platform, 0, {}, u"x", false, false);
  // Matches the EmptyList layout of MakeFileList.
  EXPECT_EQ(platform.fileOperationFrom[0], u"\0"s);
}

}  // namespace
}  // namespace shell
