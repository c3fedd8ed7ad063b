// The view's page: asks the component before every navigation of every frame and before every new
// window (none is ever made), hands addresses of schemes the engine does not load to the desktop,
// and reports the document's own title.
#pragma once

#include <QWebEnginePage>
#include <optional>

#include "engine/module/DesktopHandOff.h"
#include "engine/module/ViewEvents.h"

class QWebEngineNewWindowRequest;

namespace shell::engine {

class TEnginePage : public QWebEnginePage {
  Q_OBJECT
 public:
  TEnginePage(QWebEngineProfile* profile, TViewEvents& events, TDesktopHandOff& handOff,
              QObject* parent);

  // The one check for fragment navigations that the page's link script reports: the address must
  // be the current document's own with a fragment. Returns the URL as the component sees it.
  std::optional<QString> SameDocumentFragment(const QString& href) const;

  // Raises OnBeforeBrowse for a fragment link of the main frame; true when it may go ahead.
  bool AllowFragmentNavigation(const QString& href);

  // Shows a page of the module's own (not a navigation of the content: the component is not
  // asked), with base as its address.
  void ShowOwnPage(const QString& html, const QUrl& base);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
  void OnTitleChanged();
  void ReportTitle(const QString& title);

  TViewEvents& events_;
  TDesktopHandOff& handOff_;
  bool ownPagePending_ = false;
};

}  // namespace shell::engine
