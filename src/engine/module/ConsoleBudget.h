// How many of a page's console messages reach the log: a page that logs in a loop would otherwise
// keep the GUI thread writing (and blocked on a full pipe). So many a second pass; the rest are
// counted, and the count goes out with the next message that passes.
#pragma once

#include <chrono>
#include <cstdint>

namespace shell::engine {

class TConsoleBudget {
 public:
  using TClock = std::chrono::steady_clock;
  static constexpr unsigned kPerSecond = 50;

  // Whether a message that comes now may be logged; when it may, LeftOut() gives the number of
  // messages dropped before it.
  bool Take(TClock::time_point now);
  std::uint64_t LeftOut() const { return leftOut_; }

 private:
  TClock::time_point windowStart_{};
  unsigned inWindow_ = 0;
  std::uint64_t dropped_ = 0;  // since the last message that passed
  std::uint64_t leftOut_ = 0;
};

}  // namespace shell::engine
