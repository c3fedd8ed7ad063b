// Brings a page back when its renderer process dies: the page it showed is reloaded; when the
// same page dies again soon after, a small local page says that it could not be shown and links
// to the start page. The view and its history stay usable throughout.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace shell::engine {

class TEnginePage;

// The decision alone, apart from the engine.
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

// The text of the error page, with a link to start (an address the page may navigate to).
QString RendererErrorPage(const QUrl& start);

class TRendererRecovery : public QObject {
  Q_OBJECT
 public:
  explicit TRendererRecovery(TEnginePage& page);

  // The page that the error page links to: the first address the view was asked to show.
  void SetStartPage(const QUrl& start);

 private:
  void Recover();

  TEnginePage& page_;
  TCrashPolicy policy_;
  QUrl start_;
};

}  // namespace shell::engine
