#include "engine/module/FileRequestInterceptor.h"

#include "engine/module/FileRequestRule.h"

namespace shell::engine {

TFileRequestInterceptor::TFileRequestInterceptor(const std::string& folder, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), folder_(folder) {}

void TFileRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  if (url.scheme() != QLatin1String("file")) return;
  // Everything but the main frame's document is the page's own request. That document comes from
  // a navigation that the link rules have let through, and it takes the place of the page that
  // asked for it, which can then read nothing of it.
  const bool fromPage = info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
  // A page from the web reads no local file at all (the engine refuses it that already).
  const QUrl initiator = info.initiator();
  if (fromPage && initiator.isValid() && !initiator.scheme().isEmpty() &&
      initiator.scheme() != QLatin1String("file")) {
    info.block(true);
    return;
  }
  const TFileRequestAnswer answer = AnswerFileRequest(url, fromPage, folder_);
  switch (answer.Kind) {
    case TFileRequestAnswer::TKind::Pass:
      break;
    case TFileRequestAnswer::TKind::Refuse:
      info.block(true);
      break;
    case TFileRequestAnswer::TKind::Redirect:
      info.redirect(answer.Target);
      break;
  }
}

}  // namespace shell::engine
