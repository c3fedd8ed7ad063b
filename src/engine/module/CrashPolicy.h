// When a page's renderer process dies, whether the page is reloaded or the error page shown: a page
// that dies again soon after it was reloaded is not reloaded once more.
#pragma once

#include <QUrl>
#include <chrono>
#include <optional>

namespace shell::engine {

class TCrashPolicy {
 public:
  using TClock = std::chrono::steady_clock;
  // A page that dies again within this time after it was reloaded is not reloaded once more.
  static constexpr std::chrono::seconds kRepeatWindow{30};

  enum class TAction { Reload, ShowErrorPage };
  TAction RendererDied(const QUrl& page, TClock::time_point now = TClock::now());

 private:
  std::optional<QUrl> lastPage_;
  TClock::time_point lastDeath_;
};

}  // namespace shell::engine
