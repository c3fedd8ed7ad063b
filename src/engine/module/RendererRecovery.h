// Brings a page back when its renderer process dies: the page it showed is reloaded; when the
// same page dies again soon after, a small local page says that it could not be shown and links
// to the start page. The view and its history stay usable throughout.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include "engine/module/CrashPolicy.h"

namespace shell::engine {

class TEnginePage;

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
