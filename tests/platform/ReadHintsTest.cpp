// The read hints of a packed folder: the list's lines, and what the kernel is asked to read.
#include "platform/posix/ReadHints.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

namespace shell {
namespace {

struct TParseCase {
  const char* Name;
  std::string Text;
  std::vector<TReadHint> Hints;
  std::vector<std::string> Errors;
};

void PrintTo(const TParseCase& c, std::ostream* out) {
  *out << c.Name;
}

class ReadHintsParseTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ReadHintsParseTest, TakesTheGoodLinesAndNamesTheBadOnes) {
  const TReadHintList list = ParseReadHints(GetParam().Text);
  EXPECT_EQ(list.Hints, GetParam().Hints);
  EXPECT_EQ(list.Errors, GetParam().Errors);
}

const std::string kBadFields = "expected \"<offset> <length> <path>\"";
const std::string kPastTheEnd = "the range ends past the largest file offset";
std::string NotInFolder(const std::string& path) {
  return "the path \"" + path + "\" is not a path in the folder";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadHintsParseTest,
    ::testing::Values(
        TParseCase{.Name = "RangesOfOneFile",
                   .Text = "0 65536 AutoPlay/lib/a.so\n131072 4096 AutoPlay/lib/a.so\n",
                   .Hints = {{"AutoPlay/lib/a.so", 0, 65536}, {"AutoPlay/lib/a.so", 131072, 4096}},
                   .Errors = {}},
        TParseCase{.Name = "PathWithSpacesAndCyrillicLetters",
                   .Text = "4096 8192 AutoPlay/Диск с программой/résumé.pak",
                   .Hints = {{"AutoPlay/Диск с программой/résumé.pak", 4096, 8192}},
                   .Errors = {}},
        TParseCase{.Name = "CommentsBlankLinesAndWindowsLineEnds",
                   .Text = "# offset length path\r\n\r\n\n0 1 a\r\n#0 1 b\n",
                   .Hints = {{"a", 0, 1}},
                   .Errors = {}},
        TParseCase{.Name = "BadLinesAreNamedByNumberAndTheRestCounts",
                   .Text = "0 10 a\nten 10 b\n10 c\n0 10 d\n-1 10 e\n0 0x10 f\n",
                   .Hints = {{"a", 0, 10}, {"d", 0, 10}},
                   .Errors = {"line 2: " + kBadFields, "line 3: " + kBadFields,
                              "line 5: " + kBadFields, "line 6: " + kBadFields}},
        TParseCase{
            .Name = "PathsOutsideTheFolder",
            .Text = "0 1 /etc/passwd\n0 1 a/../../b\n0 1 ./a\n0 1 a//b\n0 1 a/\n0 1 \n"
                    "0 1 ..\n",
            .Hints = {},
            .Errors = {"line 1: " + NotInFolder("/etc/passwd"),
                       "line 2: " + NotInFolder("a/../../b"), "line 3: " + NotInFolder("./a"),
                       "line 4: " + NotInFolder("a//b"), "line 5: " + NotInFolder("a/"),
                       "line 6: " + NotInFolder(""), "line 7: " + NotInFolder("..")}},
        // The kernel would end each name at its NUL: "..\0x" would open the folder above.
        TParseCase{
            .Name = "PathsWithANul",
            .Text = std::string("0 1 ..\0x\n0 1 a\0/b\n0 2 c\n", 24),
            .Hints = {{"c", 0, 2}},
            .Errors = {"line 1: " + NotInFolder("..\\0x"), "line 2: " + NotInFolder("a\\0/b")}},
        TParseCase{.Name = "RangesPastTheLargestOffset",
                   .Text = "9223372036854775807 0 a\n9223372036854775807 1 b\n"
                           "9223372036854775808 0 c\n18446744073709551616 1 d\n",
                   .Hints = {{"a", 9223372036854775807u, 0}},
                   .Errors = {"line 2: " + kPastTheEnd, "line 3: " + kPastTheEnd,
                              "line 4: " + kBadFields}}),
    [](const auto& info) { return std::string(info.param.Name); });

// How often the sweep read each file, by its path.
std::map<std::string, int>& ReadsOf() {
  static std::map<std::string, int> reads;
  return reads;
}

// The hints on a real file: the kernel reads the hinted ranges into the page cache, and only them.
class ReadHintsApplyTest : public ::testing::Test {
 protected:
  static constexpr size_t kPage = 4096;
  static constexpr size_t kPages = 256;

  void SetUp() override {
    ASSERT_EQ(sysconf(_SC_PAGESIZE), static_cast<long>(kPage));
    // In the build folder, which lies on a disk: a file system in memory keeps every page.
    file_ = top_ / "AutoPlay/lib/libbig.so";
    std::filesystem::create_directories(file_.parent_path());
    fd_ = open(file_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd_, 0);
    const std::string page(kPage, 'p');
    for (size_t i = 0; i < kPages; ++i) {
      ASSERT_EQ(write(fd_, page.data(), page.size()), static_cast<ssize_t>(page.size()));
    }
    ASSERT_EQ(fsync(fd_), 0);
    ASSERT_EQ(posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED), 0);
    ASSERT_EQ(Resident(), std::vector<bool>(kPages, false))
        << file_ << ": the file system kept the file's pages after they were dropped";
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    std::filesystem::remove_all(top_);
  }

  void ForgetPages() const {
    ASSERT_EQ(posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED), 0);
    ASSERT_EQ(Resident(), std::vector<bool>(kPages, false));
  }

  std::vector<bool> Resident() const {
    void* map = mmap(nullptr, kPages * kPage, PROT_READ, MAP_SHARED, fd_, 0);
    EXPECT_NE(map, MAP_FAILED);
    std::vector<unsigned char> vector(kPages);
    EXPECT_EQ(mincore(map, kPages * kPage, vector.data()), 0);
    munmap(map, kPages * kPage);
    std::vector<bool> resident;
    resident.reserve(vector.size());
    for (unsigned char page : vector) resident.push_back((page & 1) != 0);
    return resident;
  }

  static std::string TestName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
  }

  const std::filesystem::path top_ = std::filesystem::path(SHELL_TEST_EXECUTABLE_DIR) /
                                     ("read-hints-" + std::to_string(getpid()) + "-" + TestName());
  std::filesystem::path file_;
  int fd_ = -1;
};

// The sweep returns once the pages are in the cache, a range longer than the kernel's share of one
// request (128 KiB) included.
TEST_F(ReadHintsApplyTest, ReadsTheHintedRangesOnly) {
  const std::vector<std::string> errors =
      ApplyReadHints(top_, {{"AutoPlay/lib/libbig.so", 0, 80 * kPage},
                            {"AutoPlay/lib/libbig.so", 100 * kPage + 10, kPage},
                            {"AutoPlay/lib/libbig.so", 200 * kPage, 0},
                            {"AutoPlay/lib/libbig.so", (kPages - 1) * kPage, 8 * kPage}});
  EXPECT_EQ(errors, std::vector<std::string>{});
  std::vector<bool> expected(kPages, false);
  for (size_t page = 0; page < 80; ++page) expected[page] = true;
  // A range that begins inside a page reads the pages it touches; one past the file's end, what
  // of it there is.
  expected[100] = expected[101] = expected[kPages - 1] = true;
  EXPECT_EQ(Resident(), expected);
}

// A range as long as the largest offset allows ends at the file's end, and a file that the list
// names again after another is read as well: neither costs more than the file holds.
TEST_F(ReadHintsApplyTest, RangesEndAtTheFileEndAndAFileMayComeAgain) {
  const std::vector<std::string> errors =
      ApplyReadHints(top_, {{"AutoPlay/lib/libbig.so", 250 * kPage, 1ull << 62},
                            {"AutoPlay/lib/gone.so", 0, kPage},
                            {"AutoPlay/lib/libbig.so", 0, kPage},
                            {"AutoPlay/lib/libbig.so", kPages * kPage, 1ull << 62}});
  EXPECT_EQ(errors, std::vector<std::string>{"AutoPlay/lib/gone.so: No such file or directory"});
  std::vector<bool> expected(kPages, false);
  for (size_t page = 250; page < kPages; ++page) expected[page] = true;
  expected[0] = true;
  EXPECT_EQ(Resident(), expected);
}

TEST_F(ReadHintsApplyTest, AMissingFileIsNamedAndTheOthersAreStillRead) {
  const std::vector<std::string> errors = ApplyReadHints(
      top_, {{"AutoPlay/lib/gone.so", 0, kPage}, {"AutoPlay/lib/libbig.so", 0, 4 * kPage}});
  EXPECT_EQ(errors, std::vector<std::string>{"AutoPlay/lib/gone.so: No such file or directory"});
  std::vector<bool> expected(kPages, false);
  for (size_t page = 0; page < 4; ++page) expected[page] = true;
  EXPECT_EQ(Resident(), expected);
}

TEST_F(ReadHintsApplyTest, StartReadsTheListBesideTheFilesOnAThreadOfItsOwn) {
  {
    std::ofstream list(top_ / "AutoPlay/read-hints.txt");
    list << "# pages a start reads\n"
         << 8 * kPage << ' ' << 2 * kPage << " AutoPlay/lib/libbig.so\n";
  }
  const std::shared_future<void> done = StartReadHints(top_ / "AutoPlay/read-hints.txt", top_);
  ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  std::vector<bool> expected(kPages, false);
  expected[8] = expected[9] = true;
  EXPECT_EQ(Resident(), expected);
}

// A FIFO, a folder and a missing file in place of hinted files: the sweep neither waits for a
// writer nor reads them, tells each kind of fault once with its count, and reads the rest.
TEST_F(ReadHintsApplyTest, FilesThatAreNotRegularAreNamedOnceAndNeverWaitedFor) {
  ASSERT_EQ(mkfifo((top_ / "AutoPlay/lib/pipe.so").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((top_ / "AutoPlay/lib/pipe2.so").c_str(), 0644), 0);
  std::filesystem::create_directory(top_ / "AutoPlay/lib/folder.so");
  std::vector<TReadHint> hints = {{"AutoPlay/lib/pipe.so", 0, kPage},
                                  {"AutoPlay/lib/folder.so", 0, kPage},
                                  {"AutoPlay/lib/pipe2.so", 0, kPage}};
  for (int i = 0; i < 1000; ++i) hints.push_back({"AutoPlay/gone/" + std::to_string(i), 0, 1});
  hints.push_back({"AutoPlay/lib/libbig.so", 0, 2 * kPage});
  auto done = std::async(std::launch::async, [&] { return ApplyReadHints(top_, hints); });
  ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "the sweep waits in open()";
  EXPECT_EQ(done.get(), (std::vector<std::string>{
                            "AutoPlay/lib/pipe.so: not a regular file, so it is not read; 3 files "
                            "not regular",
                            "AutoPlay/gone/0: No such file or directory; 1000 files missing"}));
  std::vector<bool> expected(kPages, false);
  expected[0] = expected[1] = true;
  EXPECT_EQ(Resident(), expected);
}

// What a medium that fails under the sweep looks like to it: a file whose reading fails is not
// read further, a file that shrank is passed over as well, each kind is told once, and after a
// few failed files the sweep gives up.
ssize_t FailingRead(int fd, void* buffer, size_t length, off_t offset) {
  char link[64];
  char name[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t size = readlink(link, name, sizeof name - 1);
  if (size < 0) return -1;
  const std::string path(name, static_cast<size_t>(size));
  ++ReadsOf()[path];
  if (path.find("/bad") != std::string::npos) {
    errno = EIO;
    return -1;
  }
  if (path.ends_with("/shrinks.so") && truncate(path.c_str(), 0) != 0) return -1;
  return pread(fd, buffer, length, offset);
}

TEST_F(ReadHintsApplyTest, AFileThatFailsMidWayIsNamedOnceAndLeftAlone) {
  for (const char* name : {"bad1.so", "bad2.so", "shrinks.so"}) {
    std::filesystem::copy_file(file_, top_ / "AutoPlay/lib" / name);
  }
  ForgetPages();  // the copies read the file
  ReadsOf().clear();
  // Each range 1 MiB: eight pieces of the kernel's share.
  const std::vector<std::string> errors =
      ApplyReadHints(top_,
                     {{"AutoPlay/lib/bad1.so", 0, kPages * kPage},
                      {"AutoPlay/lib/shrinks.so", 0, kPages * kPage},
                      {"AutoPlay/lib/bad2.so", 0, kPages * kPage},
                      {"AutoPlay/lib/bad1.so", 0, kPages * kPage},
                      {"AutoPlay/lib/libbig.so", 0, 4 * kPage}},
                     &FailingRead);
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "AutoPlay/lib/bad1.so: Input/output error; 2 read errors",
                        "AutoPlay/lib/shrinks.so: the file ended before its hinted range"}));
  EXPECT_EQ(ReadsOf()[(top_ / "AutoPlay/lib/bad1.so").string()], 1);
  EXPECT_EQ(ReadsOf()[(top_ / "AutoPlay/lib/bad2.so").string()], 1);
  EXPECT_EQ(ReadsOf()[(top_ / "AutoPlay/lib/shrinks.so").string()], 1);
  std::vector<bool> expected(kPages, false);
  for (size_t page = 0; page < 4; ++page) expected[page] = true;
  EXPECT_EQ(Resident(), expected);
}

TEST_F(ReadHintsApplyTest, AVanishedMediumEndsTheSweepAfterAFewFiles) {
  std::vector<TReadHint> hints;
  for (int i = 0; i < 100; ++i) {
    const std::string name = "AutoPlay/lib/bad" + std::to_string(i) + ".so";
    std::filesystem::copy_file(file_, top_ / name);
    hints.push_back({name, 0, kPages * kPage});
  }
  hints.push_back({"AutoPlay/lib/libbig.so", 0, kPage});
  ForgetPages();
  ReadsOf().clear();
  EXPECT_EQ(ApplyReadHints(top_, hints, &FailingRead),
            std::vector<std::string>{"AutoPlay/lib/bad0.so: Input/output error; gave up after " +
                                     std::to_string(kMostReadHintFailures) + " read errors"});
  size_t reads = 0;
  for (const auto& [path, count] : ReadsOf()) reads += count;
  EXPECT_EQ(reads, kMostReadHintFailures);
  EXPECT_EQ(Resident(), std::vector<bool>(kPages, false));
}

// Lists that no packer wrote: each is told in a line or two, none holds the start up (a FIFO in
// the list's place is never opened for a writer, /dev/zero never read to its end), and what of
// them is sound is still read.
struct TListCase {
  const char* Name;
  // Puts the list in place; the hinted file is AutoPlay/lib/libbig.so.
  std::function<void(const std::filesystem::path& list)> Write;
  std::vector<std::string> Errors;  // after "<list>: "
  std::vector<size_t> Resident;     // the pages of the file read into the cache
};

void PrintTo(const TListCase& c, std::ostream* out) {
  *out << c.Name;
}

void WriteLines(const std::filesystem::path& list, size_t count, const std::string& line,
                const std::string& after = {}) {
  std::ofstream out(list);
  for (size_t i = 0; i < count; ++i) out << line << '\n';
  out << after;
}

const std::string kNotRegularList = "not a regular file, so the hints are not read";

class ReadHintsListTest : public ReadHintsApplyTest,
                          public ::testing::WithParamInterface<TListCase> {};

TEST_P(ReadHintsListTest, IsToldOnceAndNeverHoldsTheStartUp) {
  const std::filesystem::path list = top_ / "AutoPlay/read-hints.txt";
  GetParam().Write(list);
  ::testing::internal::CaptureStderr();
  const std::shared_future<void> done = StartReadHints(list, top_);
  const bool ready = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  const std::string errors = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ready) << "the sweep still runs";
  std::string expected;
  for (const std::string& error : GetParam().Errors)
    expected += list.string() + ": " + error + "\n";
  EXPECT_EQ(errors, expected);
  std::vector<bool> resident(kPages, false);
  for (const size_t page : GetParam().Resident) resident[page] = true;
  EXPECT_EQ(Resident(), resident);
}

INSTANTIATE_TEST_SUITE_P(
    Faulty, ReadHintsListTest,
    ::testing::Values(
        TListCase{.Name = "AFifo",
                  .Write = [](const auto& list) { ASSERT_EQ(mkfifo(list.c_str(), 0644), 0); },
                  .Errors = {kNotRegularList},
                  .Resident = {}},
        TListCase{
            .Name = "ALinkToDevZero",
            .Write = [](const auto& list) { std::filesystem::create_symlink("/dev/zero", list); },
            .Errors = {kNotRegularList},
            .Resident = {}},
        TListCase{.Name = "AFolder",
                  .Write = [](const auto& list) { std::filesystem::create_directory(list); },
                  .Errors = {kNotRegularList},
                  .Resident = {}},
        TListCase{.Name = "LargerThanAnyPackedList",
                  .Write =
                      [](const auto& list) {
                        WriteLines(list, 1, "0 4096 AutoPlay/lib/libbig.so");
                        std::filesystem::resize_file(list, kMostReadHintsBytes + 1);
                      },
                  .Errors = {"larger than 4 MiB, which no packed folder's list is, so the hints "
                             "are not read"},
                  .Resident = {}},
        TListCase{.Name = "MoreLinesThanAnyPackedList",
                  .Write =
                      [](const auto& list) {
                        WriteLines(list, kMostReadHintsLines, "0 4096 AutoPlay/lib/libbig.so",
                                   "40960 4096 AutoPlay/lib/libbig.so\n");
                      },
                  .Errors = {"more than 65536 lines: the lines after them are not read"},
                  .Resident = {0}},
        TListCase{.Name = "ManyBadLinesAndMissingFiles",
                  .Write =
                      [](const auto& list) {
                        std::ofstream out(list);
                        out << "8192 4096 AutoPlay/lib/libbig.so\n";
                        for (int i = 0; i < 20000; ++i)
                          out << "x 1 a\n0 1 /etc/" << i << "\n0 1 AutoPlay/gone/" << i << "\n";
                      },
                  .Errors = {"line 2: expected \"<offset> <length> <path>\"; 40000 lines not taken",
                             "AutoPlay/gone/0: No such file or directory; 20000 files missing"},
                  .Resident = {2}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A folder packed without hints starts as before: the sweep is over at once.
TEST_F(ReadHintsApplyTest, WithoutAListTheSweepEndsAtOnceAndReadsNothing) {
  const std::shared_future<void> done = StartReadHints(top_ / "AutoPlay/read-hints.txt", top_);
  ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(Resident(), std::vector<bool>(kPages, false));
}

}  // namespace
}  // namespace shell
