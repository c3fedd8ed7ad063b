// A temporary folder for tests on real files, removed with everything in it at the end of the test,
// and the polling wait for a file that another process writes. Paths are UTF-8 strings; on Windows
// they have "\" and reach the system as UTF-16.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <random>
#endif

namespace shell::testing {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
inline std::filesystem::path NativePath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
#else
inline constexpr char kSeparator = '/';
inline std::filesystem::path NativePath(const std::string& utf8) {
  return utf8;
}
#endif

// A relative path written with "/" in the system's own spelling.
inline std::string WithSeparators(std::string relative) {
  for (char& c : relative)
    if (c == '/') c = kSeparator;
  return relative;
}

class TTempFolder {
 public:
  TTempFolder() {
#ifdef _WIN32
    std::random_device random;
    for (;;) {
      const auto candidate =
          std::filesystem::temp_directory_path() / ("shell-Platform-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) {
        path_ = Utf8Path(candidate);
        break;
      }
    }
#else
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/shell-Platform-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
#endif
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(NativePath(path_), ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const {
    return path_;
  }
  std::string operator/(const std::string& relative) const {
    return path_ + kSeparator + WithSeparators(relative);
  }

  // Writes a file (making its folders); gives its full path.
  std::string Write(const std::string& relative, const std::string& content = "x") const {
    const std::filesystem::path full = NativePath(*this / relative);
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << content;
    return full.string();
  }
  std::string MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(NativePath(*this / relative));
    return *this / relative;
  }

 private:
  std::string path_;
};

inline std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The content of path once it exists; polls for up to half a minute, since the writer runs on its
// own (a few such waits still end well before CTest's time limit kills the test and its clean-up).
inline std::optional<std::string> WaitForFile(const std::string& path) {
  for (int i = 0; i < 600; ++i) {
    if (std::filesystem::exists(NativePath(path))) return ReadFile(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

// The recorder's argument list: each argument closed by a NUL.
inline std::vector<std::string> SplitArguments(const std::string& recorded) {
  std::vector<std::string> args;
  for (size_t start = 0; start < recorded.size();) {
    const size_t end = recorded.find('\0', start);
    args.push_back(recorded.substr(start, end - start));
    start = end == std::string::npos ? recorded.size() : end + 1;
  }
  return args;
}

}  // namespace shell::testing
