/*
 * Each window opens with the first message after the previous one has lasted a second; within it,
 * the 51st and later messages are dropped and counted.
 */
#include "engine/module/ConsoleBudget.h"

namespace shell::engine {

bool TConsoleBudget::Take(TClock::time_point now) {
  if (inWindow_ == 0 || now - windowStart_ >= std::chrono::seconds(1)) {
    windowStart_ = now;
    inWindow_ = 0;
  }
  if (inWindow_ == kPerSecond) {
    ++dropped_;
    return false;
  }
  ++inWindow_;
  leftOut_ = dropped_;
  dropped_ = 0;
  return true;
}

}  // namespace shell::engine
