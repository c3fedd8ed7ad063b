#include "platform/posix/CaseInsensitivePath.h"
#include "platform/posix/IconvText.h"
#include "platform/posix/PosixFileCopy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>

namespace shell {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Answers the question as told, asks to stop after a number of progress reports, and writes down
// everything in order: "confirm|caption|text", "error|caption|text", "begin", "progress", "end".
class TRecordingCopyUi : public ICopyUserInterface {
 public:
  bool replace = true;
  int stopAtProgress = -1;  // the progress report (counted from 1) that asks to stop
  std::vector<std::string> log;
  int progressCount = 0;

  // The request's bracket: every call above must come inside it, and what is left in the target
  // folder when it closes is looked at by atOperationEnd.
  int operationDepth = 0;
  int callsOutsideTheOperation = 0;
  std::function<void()> atOperationEnd;
  void OperationBegun() override { ++operationDepth; }
  void OperationEnded() override {
    --operationDepth;
    if (atOperationEnd) atOperationEnd();
  }
  void Inside() { callsOutsideTheOperation += operationDepth == 1 ? 0 : 1; }

  bool Confirm(const TString& text, const TString& caption) override {
    Inside();
    log.push_back("confirm|" + Utf16ToUtf8(caption) + "|" + Utf16ToUtf8(text));
    return replace;
  }
  void ShowError(const TString& text, const TString& caption) override {
    Inside();
    log.push_back("error|" + Utf16ToUtf8(caption) + "|" + Utf16ToUtf8(text));
  }
  void CopyBegun(const TString&, const TString&, std::uint64_t) override {
    Inside();
    log.push_back("begin");
  }
  std::function<void()> atFirstProgress;  // runs at the first progress report
  bool CopyProgress(std::uint64_t, std::uint64_t) override {
    Inside();
    if (++progressCount == 1 && atFirstProgress) atFirstProgress();
    return progressCount != stopAtProgress;
  }
  void CopyEnded() override { log.push_back("end"); }

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& entry : log) n += entry.rfind(prefix, 0) == 0;
    return n;
  }
};

// Lowers CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, so that file permissions bind root as well.
class TPermissionsBindRoot {
 public:
  TPermissionsBindRoot() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~TPermissionsBindRoot() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

std::string Pattern(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The path in quotation marks, built by appending (a literal in front of a string sets off a false
// -Wrestrict warning in GCC 12's optimised library).
std::string Quoted(const fs::path& path) {
  std::string quoted = "\"";
  quoted += path.string();
  quoted += '"';
  return quoted;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PosixFileCopyTest : public ::testing::Test {
 protected:
  // base: the file system that the copy runs on.
  explicit PosixFileCopyTest(const fs::path& base = "/tmp") {
    std::string pattern = (base / "posix-file-copy-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::create_directory(root_ / "src");
    fs::create_directory(root_ / "dst");
    savedUmask_ = ::umask(022);
  }
  ~PosixFileCopyTest() override {
    ::umask(savedUmask_);
    std::error_code ignored;
    fs::permissions(root_ / "dst", fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  fs::path Src(const std::string& name = "") const {
    return name.empty() ? root_ / "src" : root_ / "src" / name;
  }
  fs::path Dst(const std::string& name = "") const {
    return name.empty() ? root_ / "dst" : root_ / "dst" / name;
  }

  int Copy(const std::vector<fs::path>& sources, const fs::path& destination, unsigned flags = 0,
           TFileOperation function = TFileOperation::Copy) {
    std::u16string from;
    for (const auto& source : sources) from += Utf8ToUtf16(source.string()) + u'\0';
    from += u'\0';
    const std::u16string to = Utf8ToUtf16(destination.string()) + u"\0\0"s;
    TFileOperationRequest request;
    request.Function = function;
    request.From = from.c_str();
    request.To = to.c_str();
    request.Flags = flags;
    return PosixFileOperation(request, ui_, resolve_);
  }

 public:
  // The names in a folder: the copy must leave no temporary file behind.
  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }

 protected:
  fs::path root_;
  mode_t savedUmask_;
  TRecordingCopyUi ui_;
  TPathResolver resolve_;
};

TEST_F(PosixFileCopyTest, CopiesByteForByte) {
  // Around the size of one step of the copy, and a file that needs several.
  for (std::size_t size : {0ul, 1ul, (1ul << 20) - 1, 1ul << 20, (3ul << 20) + 17}) {
    SCOPED_TRACE(size);
    const std::string bytes = Pattern(size, static_cast<unsigned>(size));
    WriteFile(Src("Годовой отчёт.pdf"), bytes);
    const fs::path target = Dst("копия " + std::to_string(size) + ".pdf");
    ui_.log.clear();
    EXPECT_EQ(Copy({Src("Годовой отчёт.pdf")}, target), 0);
    EXPECT_EQ(ReadFile(target), bytes);
    EXPECT_EQ(ReadFile(Src("Годовой отчёт.pdf")), bytes);
    EXPECT_EQ(ui_.log, (std::vector<std::string>{"begin", "end"}));
  }
  EXPECT_EQ(Names(Dst()).size(), 5u);
}

TEST_F(PosixFileCopyTest, NewFileTakesTheSourcePermissionsAndModificationTime) {
  for (fs::perms mode : {fs::perms(0640), fs::perms(0755), fs::perms(0444)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    WriteFile(Src("a"), "x");
    fs::permissions(Src("a"), mode);
    const struct timespec times[2] = {{1000000000, 0}, {1234567890, 5000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Src("a").c_str(), times, 0), 0);
    fs::remove(Dst("a"));
    ASSERT_EQ(Copy({Src("a")}, Dst("a")), 0);
    EXPECT_EQ(fs::status(Dst("a")).permissions(), mode);
    struct stat copied {};
    ASSERT_EQ(::stat(Dst("a").c_str(), &copied), 0);
    EXPECT_EQ(copied.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(copied.st_mtim.tv_nsec, 5000);
  }
  // The umask still applies, as with cp.
  ::umask(077);
  fs::permissions(Src("a"), fs::perms(0644));
  fs::remove(Dst("a"));
  ASSERT_EQ(Copy({Src("a")}, Dst("a")), 0);
  EXPECT_EQ(fs::status(Dst("a")).permissions(), fs::perms(0600));
}

TEST_F(PosixFileCopyTest, FolderAsTargetReceivesTheFileUnderItsName) {
  WriteFile(Src("Report.pdf"), "content");
  EXPECT_EQ(Copy({Src("Report.pdf")}, Dst()), 0);
  EXPECT_EQ(ReadFile(Dst("Report.pdf")), "content");
  EXPECT_EQ(Names(Dst()), std::set<std::string>{"Report.pdf"});
}

TEST_F(PosixFileCopyTest, ExistingTargetIsReplacedOnlyWhenTheUserAgrees) {
  WriteFile(Src("a.txt"), "new content");
  WriteFile(Dst("a.txt"), "old");

  ui_.replace = false;
  EXPECT_EQ(Copy({Src("a.txt")}, Dst("a.txt")), kCopyCancelled);
  EXPECT_EQ(ReadFile(Dst("a.txt")), "old");
  ASSERT_EQ(ui_.log.size(), 1u);  // the question comes before anything is copied
  EXPECT_EQ(ui_.log[0], "confirm|Подтверждение замены файла|Файл \"" + Dst("a.txt").string() +
                            "\" уже существует.\nЗаменить его?");
  EXPECT_EQ(Names(Dst()), std::set<std::string>{"a.txt"});

  ui_.replace = true;
  ui_.log.clear();
  EXPECT_EQ(Copy({Src("a.txt")}, Dst("a.txt")), 0);
  EXPECT_EQ(ReadFile(Dst("a.txt")), "new content");
  EXPECT_EQ(ui_.Count("confirm"), 1);
  EXPECT_EQ(ui_.Count("error"), 0);
  EXPECT_EQ(Names(Dst()), std::set<std::string>{"a.txt"});
}

TEST_F(PosixFileCopyTest, StoppedCopyLeavesTheExistingTargetAndNoTemporaryFile) {
  const std::string big = Pattern((3u << 20) + 5, 7);
  WriteFile(Src("big.bin"), big);
  WriteFile(Dst("big.bin"), "old");
  for (int stopAt : {1, 2, 4}) {  // the last one comes after the final byte
    SCOPED_TRACE(stopAt);
    ui_ = TRecordingCopyUi();
    ui_.stopAtProgress = stopAt;
    EXPECT_EQ(Copy({Src("big.bin")}, Dst("big.bin")), kCopyCancelled);
    EXPECT_EQ(ReadFile(Dst("big.bin")), "old");
    EXPECT_EQ(ui_.Count("error"), 0);  // stopping is no failure
    EXPECT_EQ(ui_.log.back(), "end");
    EXPECT_EQ(Names(Dst()), std::set<std::string>{"big.bin"});
  }
  // Stopped with no file there: none appears.
  ui_ = TRecordingCopyUi();
  ui_.stopAtProgress = 1;
  EXPECT_EQ(Copy({Src("big.bin")}, Dst("new.bin")), kCopyCancelled);
  EXPECT_FALSE(fs::exists(Dst("new.bin")));
  EXPECT_EQ(ReadFile(Src("big.bin")), big);
}

TEST_F(PosixFileCopyTest, ReadOnlyTargetFolderGivesTheErrorAndLosesNothing) {
  WriteFile(Src("a.txt"), "new");
  WriteFile(Dst("a.txt"), "old");
  fs::permissions(Dst(), fs::perms(0555));
  int result;
  {
    TPermissionsBindRoot bind;
    result = Copy({Src("a.txt")}, Dst("a.txt"));
  }
  EXPECT_EQ(result, EACCES);
  ASSERT_EQ(ui_.Count("error"), 1);
  EXPECT_EQ(ui_.log.back(),
            "error|Ошибка при копировании файла|Не удалось создать файл в папке \"" +
                Dst().string() + "\":\n" + std::strerror(EACCES));
  EXPECT_EQ(ReadFile(Dst("a.txt")), "old");
  EXPECT_EQ(ReadFile(Src("a.txt")), "new");
  EXPECT_EQ(Names(Dst()), std::set<std::string>{"a.txt"});
}

TEST_F(PosixFileCopyTest, WriteFailureMidwayRemovesTheTemporaryFile) {
  const std::string big = Pattern(3u << 20, 3);
  WriteFile(Src("big.bin"), big);
  WriteFile(Dst("big.bin"), "old");
  // Files may grow to 1 MiB only: the second step of the copy fails with EFBIG.
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 1u << 20;
  ::setrlimit(RLIMIT_FSIZE, &limited);
  const int result = Copy({Src("big.bin")}, Dst("big.bin"));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);

  EXPECT_EQ(result, EFBIG);
  ASSERT_EQ(ui_.Count("error"), 1);
  EXPECT_NE(ui_.log.back().find("Не удалось скопировать файл"), std::string::npos);
  EXPECT_EQ(ReadFile(Dst("big.bin")), "old");
  EXPECT_EQ(Names(Dst()), std::set<std::string>{"big.bin"});
}

// Whatever the outcome, the user interface hears of the whole request, and when the request has
// ended no temporary file is left: the shell may end at once then without leaving one behind.
TEST_F(PosixFileCopyTest, NoTemporaryFileOutlivesTheOperation) {
  const std::string big = Pattern((3u << 20) + 1, 11);
  WriteFile(Src("big.bin"), big);
  struct Case {
    const char* name;
    bool targetExists;
    bool replace;
    int stopAtProgress;
    bool limitFileSize;  // a write fails midway: the error box comes while the copy is unfinished
    int result;
  };
  const Case cases[] = {
      {"copied", false, true, -1, false, 0},
      {"replaced", true, true, -1, false, 0},
      {"declined", true, false, -1, false, kCopyCancelled},
      {"stopped midway", true, true, 2, false, kCopyCancelled},
      {"failed midway", true, true, -1, true, EFBIG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Dst());
    fs::create_directory(Dst());
    if (c.targetExists) WriteFile(Dst("big.bin"), "old");
    ui_ = TRecordingCopyUi();
    ui_.replace = c.replace;
    ui_.stopAtProgress = c.stopAtProgress;
    std::set<std::string> leftAtTheEnd;
    ui_.atOperationEnd = [&] { leftAtTheEnd = Names(Dst()); };
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    if (c.limitFileSize) {
      struct rlimit limited = saved;
      limited.rlim_cur = 1u << 20;
      ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    const int result = Copy({Src("big.bin")}, Dst("big.bin"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ui_.operationDepth, 0);
    EXPECT_EQ(ui_.callsOutsideTheOperation, 0);
    const bool copied = c.result == 0;
    EXPECT_EQ(leftAtTheEnd, (c.targetExists || copied ? std::set<std::string>{"big.bin"}
                                                      : std::set<std::string>{}));
    if (c.targetExists || copied) {
      EXPECT_EQ(ReadFile(Dst("big.bin")), copied ? big : "old");
    }
  }
}

TEST_F(PosixFileCopyTest, UnusableSourcesGiveTheErrorAndCreateNothing) {
  fs::create_directory(Src("folder"));
  ::mkfifo(Src("pipe").c_str(), 0644);
  const struct {
    std::string source;
    int result;
    std::string text;
  } cases[] = {
      {"missing.txt", ENOENT,
       "Не удалось открыть файл " + Quoted(Src("missing.txt")) + ":\n" + std::strerror(ENOENT)},
      {"folder", EISDIR, Quoted(Src("folder")) + " - это папка. Копировать можно только файлы."},
      {"pipe", EINVAL, Quoted(Src("pipe")) + " не является обычным файлом."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    ui_.log.clear();
    EXPECT_EQ(Copy({Src(c.source)}, Dst("target")), c.result);
    EXPECT_EQ(ui_.log, std::vector<std::string>{"error|Ошибка при копировании файла|" + c.text});
    EXPECT_TRUE(Names(Dst()).empty());
  }
}

TEST_F(PosixFileCopyTest, TargetThatCannotTakeTheFileGivesTheError) {
  WriteFile(Src("a.txt"), "a");
  fs::create_directories(Dst("a.txt") / "inner");  // copying into dst/ meets a folder "a.txt"
  EXPECT_EQ(Copy({Src("a.txt")}, Dst()), EISDIR);
  EXPECT_EQ(ui_.Count("error"), 1);
  EXPECT_TRUE(fs::is_directory(Dst("a.txt") / "inner"));

  ui_.log.clear();
  EXPECT_EQ(Copy({Src("a.txt")}, Src("a.txt")), EINVAL);  // onto itself
  EXPECT_EQ(ui_.Count("confirm"), 0);
  EXPECT_EQ(ui_.Count("error"), 1);
  EXPECT_EQ(ReadFile(Src("a.txt")), "a");

  ui_.log.clear();
  EXPECT_EQ(Copy({Src("a.txt")}, Dst("no such folder/a.txt")), ENOENT);
  EXPECT_EQ(ui_.Count("error"), 1);
  EXPECT_EQ(Names(Src()), std::set<std::string>{"a.txt"});
}

TEST_F(PosixFileCopyTest, RenameOnCollisionPicksAFreeNameWithoutAsking) {
  WriteFile(Src("a.txt"), "new");
  WriteFile(Dst("a.txt"), "old");
  EXPECT_EQ(Copy({Src("a.txt")}, Dst("a.txt"), kRenameOnCollision), 0);
  EXPECT_EQ(Copy({Src("a.txt")}, Dst("a.txt"), kRenameOnCollision), 0);
  EXPECT_EQ(ui_.Count("confirm"), 0);
  EXPECT_EQ(ReadFile(Dst("a.txt")), "old");
  EXPECT_EQ(ReadFile(Dst("a (2).txt")), "new");
  EXPECT_EQ(ReadFile(Dst("a (3).txt")), "new");
}

TEST_F(PosixFileCopyTest, SeveralSourcesGoIntoAFolder) {
  WriteFile(Src("a"), "1");
  WriteFile(Src("b"), "2");
  EXPECT_EQ(Copy({Src("a"), Src("b")}, Dst()), 0);
  EXPECT_EQ(ReadFile(Dst("a")), "1");
  EXPECT_EQ(ReadFile(Dst("b")), "2");
  // A declined file is skipped, the others are still copied.
  WriteFile(Src("c"), "3");
  WriteFile(Dst("b"), "kept");
  ui_.replace = false;
  EXPECT_EQ(Copy({Src("b"), Src("c")}, Dst()), kCopyCancelled);
  EXPECT_EQ(ReadFile(Dst("b")), "kept");
  EXPECT_EQ(ReadFile(Dst("c")), "3");

  ui_.log.clear();
  EXPECT_EQ(Copy({Src("a"), Src("b")}, Dst("missing")), ENOTDIR);
  EXPECT_EQ(ui_.Count("error"), 1);
  EXPECT_FALSE(fs::exists(Dst("missing")));
}

TEST_F(PosixFileCopyTest, MoveRemovesTheSourceAfterTheCopy) {
  WriteFile(Src("a"), "moved");
  EXPECT_EQ(Copy({Src("a")}, Dst("b"), 0, TFileOperation::Move), 0);
  EXPECT_EQ(ReadFile(Dst("b")), "moved");
  EXPECT_FALSE(fs::exists(Src("a")));
}

TEST_F(PosixFileCopyTest, SourcesGoThroughTheResolver) {
  WriteFile(Src("Real Name.PDF"), "x");
  resolve_ = [this](const TString& path) {
    return path == u"lower/real name.pdf" ? Utf8ToUtf16(Src("Real Name.PDF").string()) : path;
  };
  EXPECT_EQ(Copy({"lower/real name.pdf"}, Dst()), 0);
  EXPECT_EQ(ReadFile(Dst("Real Name.PDF")), "x");
}

// The target is the user's choice as spelled: a name that differs from an existing one only in case
// is a new file, with a resolver that would find the other spelling in place.
TEST_F(PosixFileCopyTest, TargetIsTakenAsSpelledBesideANameThatDiffersInCase) {
  const TIconvText text(1252);
  resolve_ = [&text](const TString& path) {
    return Utf8ToUtf16(ResolveCaseInsensitive(Utf16ToUtf8(path), text).value_or(Utf16ToUtf8(path)));
  };
  struct Case {
    const char* name;
    std::string existing;  // in the target folder, "" for none
    std::string chosen;
    int confirms;  // replace questions expected
  };
  const Case cases[] = {
      {"other case beside", "report.txt", "Report.txt", 0},
      {"all upper beside", "report.txt", "REPORT.TXT", 0},
      {"exact spelling", "Report.txt", "Report.txt", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Dst());
    fs::create_directory(Dst());
    ui_ = TRecordingCopyUi();
    ui_.replace = true;
    WriteFile(Src("Report.txt"), "the linked file");
    WriteFile(Dst(c.existing), "already there");
    EXPECT_EQ(Copy({Src("report.txt")}, Dst(c.chosen)), 0);
    EXPECT_EQ(ui_.Count("confirm"), c.confirms);
    EXPECT_EQ(ReadFile(Dst(c.chosen)), "the linked file");
    std::set<std::string> names{c.existing, c.chosen};
    EXPECT_EQ(Names(Dst()), names);
    if (c.existing != c.chosen) {
      EXPECT_EQ(ReadFile(Dst(c.existing)), "already there");
    }
  }
}

// A target that appears while the copy runs is not replaced without a question, and nothing but
// the target is left in its folder.
void CheckATargetThatAppearsDuringTheCopy(PosixFileCopyTest& test, TRecordingCopyUi& ui,
                                          const std::function<int()>& copy,
                                          const fs::path& target) {
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replaced" : "declined");
    fs::remove(target);
    ui = TRecordingCopyUi();
    ui.replace = replace;
    ui.atFirstProgress = [&] { WriteFile(target, "came meanwhile"); };
    EXPECT_EQ(copy(), replace ? 0 : kCopyCancelled);
    EXPECT_EQ(ui.Count("confirm"), 1);
    const std::string expected = replace ? Pattern((2u << 20) + 3, 5) : "came meanwhile";
    EXPECT_TRUE(ReadFile(target) == expected) << "the target holds other bytes";
    EXPECT_EQ(test.Names(target.parent_path()), std::set<std::string>{target.filename()});
  }
}

TEST_F(PosixFileCopyTest, ATargetThatAppearsDuringTheCopyIsReplacedOnlyAfterAQuestion) {
  WriteFile(Src("big.bin"), Pattern((2u << 20) + 3, 5));
  CheckATargetThatAppearsDuringTheCopy(
      *this, ui_, [this] { return Copy({Src("big.bin")}, Dst("big.bin")); }, Dst("big.bin"));
}

// While the copy runs its file has no name in the target folder: a copy killed then leaves nothing
// behind (where the file system has no unnamed files, the hidden one is left; the old file stays
// whole either way).
std::set<std::string> NamesAfterACopyKilledMidway(PosixFileCopyTest& test, TRecordingCopyUi& ui,
                                                  const std::function<int()>& copy,
                                                  const fs::path& folder) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {"no pipe"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    ui.atFirstProgress = [&] {
      const char byte = 1;
      if (::write(pipe[1], &byte, 1) == 1) ::pause();  // killed here, mid-copy
    };
    copy();
    ::_exit(0);
  }
  ::close(pipe[1]);
  char byte = 0;
  const bool midway = ::read(pipe[0], &byte, 1) == 1;
  std::set<std::string> names = test.Names(folder);  // what the folder shows during the copy
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipe[0]);
  EXPECT_TRUE(midway);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(test.Names(folder), names) << "the folder changed when the copy was killed";
  return test.Names(folder);
}

TEST_F(PosixFileCopyTest, ACopyKilledMidwayLeavesNothingBehind) {
  WriteFile(Src("big.bin"), Pattern(8u << 20, 9));
  const auto copy = [this] { return Copy({Src("big.bin")}, Dst("big.bin")); };
  EXPECT_EQ(NamesAfterACopyKilledMidway(*this, ui_, copy, Dst()), std::set<std::string>{});
  WriteFile(Dst("big.bin"), "old");
  EXPECT_EQ(NamesAfterACopyKilledMidway(*this, ui_, copy, Dst()), std::set<std::string>{"big.bin"});
  EXPECT_EQ(ReadFile(Dst("big.bin")), "old");
}

// A FAT file system, as on a USB stick: an image mounted through fusefat. It has no unnamed
// files, no rename that refuses to replace and no hard links, so the copy takes its other way:
// a hidden name beside the target, and a look before the rename.
class TFatMount {
 public:
  TFatMount() {
    char pattern[] = "/tmp/posix-file-copy-fat-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return;
    folder_ = pattern;
    const fs::path image = folder_ / "fat.img";
    mount_ = folder_ / "mnt";
    fs::create_directory(mount_);
    const std::string make = "truncate -s 64M '" + image.string() + "' && mkfs.vfat -n TEST '" +
                             image.string() + "' >/dev/null 2>&1 && fusefat -o rw+ '" +
                             image.string() + "' '" + mount_.string() + "' >/dev/null 2>&1";
    if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0 ||
        std::system(make.c_str()) != 0) {
      why_ = "needs root, /dev/fuse, mkfs.vfat and fusefat (dosfstools, fusefat)";
      return;
    }
    mounted_ = true;
  }
  ~TFatMount() {
    // Nothing more to do where the unmount fails: the folder is removed below either way.
    if (mounted_ &&
        std::system(("fusermount -u '" + mount_.string() + "' >/dev/null 2>&1").c_str()) != 0) {
    }
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const fs::path& Path() const { return mount_; }

 private:
  fs::path folder_, mount_;
  bool mounted_ = false;
  std::string why_;
};

TFatMount& FatMount() {
  static TFatMount mount;
  return mount;
}

class PosixFileCopyOnFatTest : public PosixFileCopyTest {
 protected:
  PosixFileCopyOnFatTest()
      : PosixFileCopyTest(FatMount().Mounted() ? FatMount().Path() : fs::path("/tmp")) {}
  void SetUp() override {
    if (!FatMount().Mounted()) GTEST_SKIP() << FatMount().Why();
  }
};

TEST_F(PosixFileCopyOnFatTest, CopiesReplacesOnlyWhenAgreedAndLeavesNoTemporaryFile) {
  const std::string big = Pattern((3u << 20) + 5, 4);
  WriteFile(Src("big.bin"), big);
  EXPECT_EQ(Copy({Src("big.bin")}, Dst("big.bin")), 0);
  EXPECT_TRUE(ReadFile(Dst("big.bin")) == big) << "the copy holds other bytes";
  WriteFile(Src("new.bin"), "new");  // (fusefat does not shorten a file that is written over)
  ui_.replace = false;
  EXPECT_EQ(Copy({Src("new.bin")}, Dst("big.bin")), kCopyCancelled);
  EXPECT_TRUE(ReadFile(Dst("big.bin")) == big) << "the declined copy changed the file";
  ui_.replace = true;
  EXPECT_EQ(Copy({Src("new.bin")}, Dst("big.bin")), 0);
  EXPECT_EQ(ReadFile(Dst("big.bin")), "new");
  EXPECT_EQ(ui_.Count("error"), 0);
  EXPECT_EQ(Names(Dst()), std::set<std::string>{"big.bin"});
}

TEST_F(PosixFileCopyOnFatTest, AStoppedCopyLeavesTheExistingFileAndNoTemporaryFile) {
  WriteFile(Src("big.bin"), Pattern((3u << 20) + 5, 6));
  WriteFile(Dst("big.bin"), "old");
  ui_.stopAtProgress = 2;
  std::set<std::string> duringTheCopy;
  ui_.atFirstProgress = [&] { duringTheCopy = Names(Dst()); };
  EXPECT_EQ(Copy({Src("big.bin")}, Dst("big.bin")), kCopyCancelled);
  EXPECT_EQ(duringTheCopy.size(), 2u);  // the target and the hidden copy beside it
  EXPECT_EQ(ReadFile(Dst("big.bin")), "old");
  EXPECT_EQ(Names(Dst()), std::set<std::string>{"big.bin"});
}

TEST_F(PosixFileCopyOnFatTest, ATargetThatAppearsDuringTheCopyIsReplacedOnlyAfterAQuestion) {
  WriteFile(Src("big.bin"), Pattern((2u << 20) + 3, 5));
  CheckATargetThatAppearsDuringTheCopy(
      *this, ui_, [this] { return Copy({Src("big.bin")}, Dst("big.bin")); }, Dst("big.bin"));
}

TEST_F(PosixFileCopyOnFatTest, ACopyKilledMidwayLeavesTheExistingFileWhole) {
  WriteFile(Src("big.bin"), Pattern(8u << 20, 9));
  WriteFile(Dst("big.bin"), "old");
  const std::set<std::string> left = NamesAfterACopyKilledMidway(
      *this, ui_, [this] { return Copy({Src("big.bin")}, Dst("big.bin")); }, Dst());
  EXPECT_EQ(ReadFile(Dst("big.bin")), "old");
  ASSERT_EQ(left.size(), 2u);  // the file system's limit: the hidden copy stays
  EXPECT_EQ(left.begin()->rfind(".big.bin.", 0), 0u);
}

TEST_F(PosixFileCopyTest, EmptyListsGiveTheError) {
  const std::u16string empty = u"\0"s;
  const std::u16string to = Utf8ToUtf16(Dst().string()) + u"\0\0"s;
  TFileOperationRequest request;
  request.From = empty.c_str();
  request.To = to.c_str();
  EXPECT_EQ(PosixFileOperation(request, ui_), EINVAL);
  request.From = to.c_str();
  request.To = nullptr;
  EXPECT_EQ(PosixFileOperation(request, ui_), EINVAL);
  EXPECT_EQ(ui_.Count("error"), 2);
  EXPECT_TRUE(Names(Dst()).empty());
}

}  // namespace
}  // namespace shell
