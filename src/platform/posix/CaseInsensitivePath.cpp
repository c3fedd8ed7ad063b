#include "platform/posix/CaseInsensitivePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace shell {

namespace {

struct TDirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The case-folded form of a name, or nothing when the name is not well-formed UTF-8 (two different
// ill-formed names would otherwise fold to the same U+FFFD text).
std::optional<TString> FoldedName(std::string_view name, const ITextConversion& text) {
  const TString utf16 = Utf8ToUtf16(name);
  if (Utf16ToUtf8(utf16) != name) return std::nullopt;
  return text.LowerCase(utf16);
}

std::string Join(const std::string& base, std::string_view name) {
  if (base.empty()) return std::string(name);
  if (base.back() == '/') return base + std::string(name);
  return base + "/" + std::string(name);
}

// The names in folder (other than name itself) equal to name under the case mapping, in byte order.
std::vector<std::string> CaseVariants(const std::string& folder, std::string_view name,
                                      const ITextConversion& text) {
  std::vector<std::string> found;
  const std::optional<TString> wanted = FoldedName(name, text);
  if (!wanted) return found;
  std::unique_ptr<DIR, TDirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return found;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == ".." || entryName == name) continue;
    if (FoldedName(entryName, text) == wanted) found.emplace_back(entryName);
  }
  std::sort(found.begin(), found.end());
  return found;
}

class TResolver {
 public:
  TResolver(std::vector<std::string_view> parts, bool wantFolder, const ITextConversion& text)
      : parts_(std::move(parts)), wantFolder_(wantFolder), text_(text) {}

  // Resolves parts_[index...] below base; on success result holds the whole real path.
  bool Resolve(const std::string& base, size_t index, std::string& result) const {
    if (index == parts_.size()) {
      result = base;
      return true;
    }
    const std::string_view name = parts_[index];
    const std::string exact = Join(base, name);
    if (Fits(exact, index) && Resolve(exact, index + 1, result)) return true;
    if (name == "..") return false;
    for (const std::string& variant : CaseVariants(base, name, text_)) {
      const std::string candidate = Join(base, variant);
      if (Fits(candidate, index) && Resolve(candidate, index + 1, result)) return true;
    }
    return false;
  }

 private:
  // Any entry will do at the end of the path; before that (or before a trailing "/") only a folder.
  bool Fits(const std::string& candidate, size_t index) const {
    struct stat info;
    if (index + 1 < parts_.size() || wantFolder_)
      return stat(candidate.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    return lstat(candidate.c_str(), &info) == 0;
  }

  std::vector<std::string_view> parts_;
  bool wantFolder_;
  const ITextConversion& text_;
};

}  // namespace

std::optional<std::string> ResolveCaseInsensitive(std::string_view path,
                                                  const ITextConversion& text) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;

  const std::string whole(path);
  struct stat info;
  if (lstat(whole.c_str(), &info) == 0) return whole;

  std::vector<std::string_view> parts;
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  const bool absolute = path.front() == '/';
  const bool wantFolder = path.back() == '/';

  std::string result;
  const TResolver resolver(std::move(parts), wantFolder, text);
  if (!resolver.Resolve(absolute ? "/" : "", 0, result)) return std::nullopt;
  if (result.empty()) return std::string(".");
  if (wantFolder && result.back() != '/') result += '/';
  return result;
}

}  // namespace shell
