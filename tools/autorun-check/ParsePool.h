// Reads and scans pages on worker threads, ahead of the check that takes their results one by
// one in the order the pages were added, so the check's order never depends on the threads.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/autorun-check/PageScan.h"

namespace shell::check {

struct TParsedPage {
  bool Read = false;  // false when the file could not be read
  TPageScan Scan;
};

class TParsePool {
 public:
  // fallback: the charset of pages that neither declare nor show one.
  TParsePool(unsigned threads, std::string fallback);
  ~TParsePool();
  TParsePool(const TParsePool&) = delete;
  TParsePool& operator=(const TParsePool&) = delete;

  // Queues a page file; gives its number (0, 1, 2, ...).
  size_t Add(std::string path);
  // Waits for page number index and hands over its result; each page is taken once.
  TParsedPage Take(size_t index);

 private:
  void Work();

  const std::string fallback_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> paths_;
  std::deque<std::optional<TParsedPage>> results_;
  size_t next_ = 0;  // the next page a worker takes up
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace shell::check
