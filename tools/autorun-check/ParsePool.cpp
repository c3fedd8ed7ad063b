/*
 * Runs a pool of worker threads that claim queued page paths one at a time through the shared
 * counter next_, read and scan each page, and store the result in the slot whose number Add gave
 * for that path. Add appends a path and an empty slot together under the mutex, and Take blocks
 * until its slot is filled. One condition variable serves both directions: a new path wakes the
 * workers, and a finished page wakes any Take.
 */
#include "tools/autorun-check/ParsePool.h"

#include "tools/autorun-check/FileText.h"
#include "tools/autorun-check/PageEncoding.h"

namespace shell::check {

TParsePool::TParsePool(unsigned threads, std::string fallback) : fallback_(std::move(fallback)) {
  // At least one worker is always started, so a pool asked for zero threads still reads pages and
  // a Take can still be answered.
  for (unsigned i = 0; i < std::max(1u, threads); ++i) workers_.emplace_back([this] { Work(); });
}

TParsePool::~TParsePool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (auto& worker : workers_) worker.join();
}

size_t TParsePool::Add(std::string path) {
  std::lock_guard lock(mutex_);
  paths_.push_back(std::move(path));
  results_.emplace_back();
  changed_.notify_all();
  return paths_.size() - 1;
}

TParsedPage TParsePool::Take(size_t index) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return results_.at(index).has_value(); });
  TParsedPage page = std::move(*results_[index]);
  results_[index] = TParsedPage{};  // keeps has_value(); the scan's memory is gone
  return page;
}

void TParsePool::Work() {
  for (;;) {
    std::string path;
    size_t index = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || next_ < paths_.size(); });
      if (stopping_) return;
      index = next_++;
      path = paths_[index];
    }
    TParsedPage page;
    if (auto html = ReadWholeFile(path)) {
      page.Read = true;
      page.Scan = ScanPage(PageAsUtf8(std::move(*html), fallback_));
    }
    {
      std::lock_guard lock(mutex_);
      results_[index] = std::move(page);
    }
    changed_.notify_all();
  }
}

}  // namespace shell::check
