// A temporary folder for tests on real files, removed with everything in it at the end of the test,
// and the polling wait for a file that another process writes.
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

namespace shell::testing {

class TTempFolder {
 public:
  TTempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/shell-Platform-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes a file (making its folders); gives its full path.
  std::string Write(const std::string& relative, const std::string& content = "x") const {
    const std::filesystem::path full = *this / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << content;
    return full.string();
  }
  std::string MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(*this / relative);
    return *this / relative;
  }

 private:
  std::string path_;
};

inline std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The content of path once it exists; polls for up to half a minute, since the writer runs on its
// own (a few such waits still end well before CTest's time limit kills the test and its clean-up).
inline std::optional<std::string> WaitForFile(const std::string& path) {
  for (int i = 0; i < 600; ++i) {
    if (std::filesystem::exists(path)) return ReadFile(path);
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
