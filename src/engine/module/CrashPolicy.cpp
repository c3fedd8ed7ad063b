#include "engine/module/CrashPolicy.h"

namespace shell::engine {

TCrashPolicy::TAction TCrashPolicy::RendererDied(const QUrl& page, TClock::time_point now) {
  if (lastPage_ && *lastPage_ == page && now - lastDeath_ <= kRepeatWindow) {
    // The error page that follows starts afresh: if it dies too, it is reloaded first.
    lastPage_.reset();
    return TAction::ShowErrorPage;
  }
  lastPage_ = page;
  lastDeath_ = now;
  return TAction::Reload;
}

}  // namespace shell::engine
