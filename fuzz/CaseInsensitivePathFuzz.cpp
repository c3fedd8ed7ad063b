// The case-insensitive resolution over a small real tree, with paths made of the tree's names in
// any case, "." and "..": whatever it finds exists, is the plain form of the path with each
// component equal under the case mapping, prefers exact names, and a trailing "/" finds a folder.
// Its time is linear: libFuzzer's timeout catches a path that makes it search.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "FuzzInput.h"
#include "platform/posix/CaseInsensitivePath.h"
#include "platform/posix/IconvText.h"

namespace shell::fuzz {
namespace {

// The tree: twin folders differing in case only, a file and a folder of one name in two cases,
// Cyrillic names and a name that is not UTF-8.
const std::string& Tree() {
  static const std::string root = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/case-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::filesystem::path base = pattern;
    for (const char* folder : {"a/b", "A/B", "A/c", "Docs/My.Docs", "Папка/Вложенная", "DATA"})
      std::filesystem::create_directories(base / folder);
    for (const char* file : {"a/b/File.txt", "A/B/file.TXT", "A/c/x", "Docs/Readme.TXT", "Data",
                             "Папка/Файл.txt", "DATA/Note", "odd\xC0name"})
      std::ofstream(base / file) << "x";
    return pattern;
  }();
  return root;
}

constexpr const char* kPieces[] = {
    "a",       "A",          "b",    "B",    "c",           "file.txt", "FILE.TXT",  "docs",
    "my.docs", "readme.txt", "data", "note", "папка",       "ПАПКА",    "вложенная", "файл.txt",
    "..",      ".",          "",     "x",    "odd\xC0name", "missing"};

const ITextConversion& Text() {
  static const TIconvText text(1252);
  return text;
}

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The path made plain by its text, as the resolution makes it before it looks.
std::vector<std::string> Plain(const std::vector<std::string>& parts) {
  std::vector<std::string> out;
  for (const std::string& part : parts) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(part);
  }
  return out;
}

bool SameUnderCase(const std::string& a, const std::string& b) {
  return Text().LowerCase(Utf8ToUtf16(a)) == Text().LowerCase(Utf8ToUtf16(b));
}

}  // namespace
}  // namespace shell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace shell;
  using namespace shell::fuzz;
  const std::string& root = Tree();
  TFuzzInput input(data, size);
  const bool trailingSlash = input.Flag();
  std::string relative;
  int depth = 0;  // never above the tree's root
  for (size_t i = 0; i < 48; ++i) {
    const uint8_t choice = input.Byte();
    if (choice == 0 && i > 0) break;
    std::string piece = kPieces[choice % std::size(kPieces)];
    if (piece == "..") {
      if (depth == 0)
        piece = ".";
      else
        --depth;
    } else if (!piece.empty() && piece != ".") {
      ++depth;
    }
    if (i > 0) relative += '/';
    relative += piece;
  }
  if (trailingSlash) relative += '/';
  const std::string path = root + "/" + relative;

  const auto found = ResolveCaseInsensitive(path, Text());
  if (!found) return 0;
  struct stat info;
  Check(lstat(found->c_str(), &info) == 0 || stat(found->c_str(), &info) == 0,
        "what is found exists", Utf8ToUtf16(*found));
  if (trailingSlash) {
    Check(found->back() == '/', "a trailing / stays", Utf8ToUtf16(*found));
    Check(stat(found->c_str(), &info) == 0 && S_ISDIR(info.st_mode), "a trailing / is a folder",
          Utf8ToUtf16(*found));
  }
  Check(found->starts_with(root + "/") || *found == root, "the tree's own part is kept",
        Utf8ToUtf16(*found));
  // Component by component the plain path, each name equal under the case mapping; an exact
  // name that exists there is the one taken.
  const std::vector<std::string> wanted = Plain(Components(relative));
  const std::vector<std::string> got =
      Plain(Components(found->size() > root.size() ? found->substr(root.size() + 1) : ""));
  Check(wanted.size() == got.size(), "as many components as the plain path", Utf8ToUtf16(path));
  std::string prefix = root;
  for (size_t i = 0; i < wanted.size(); ++i) {
    Check(SameUnderCase(wanted[i], got[i]), "each component equal under the case mapping",
          Utf8ToUtf16(path));
    struct stat exact;
    const bool folderHere = i + 1 < wanted.size() || trailingSlash;
    const std::string exactPath = prefix + "/" + wanted[i];
    const bool exactFits = folderHere
                               ? stat(exactPath.c_str(), &exact) == 0 && S_ISDIR(exact.st_mode)
                               : lstat(exactPath.c_str(), &exact) == 0;
    if (exactFits) Check(got[i] == wanted[i], "an exact name comes first", Utf8ToUtf16(path));
    prefix += "/" + got[i];
  }
  return 0;
}
