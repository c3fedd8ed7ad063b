// The view's page: asks the component before every navigation of every frame and before every new
// window (none is ever made), and reports the document's own title.
#pragma once

#include <QWebEnginePage>
#include <optional>

#include "engine/module/ViewEvents.h"

class QWebEngineNewWindowRequest;

namespace shell::engine {

class TEnginePage : public QWebEnginePage {
  Q_OBJECT
 public:
  TEnginePage(QWebEngineProfile* profile, TViewEvents& events, QObject* parent);

  // The one check for fragment navigations that the page's link script reports: the address must
  // be the current document's own with a fragment. Returns the URL as the component sees it.
  std::optional<QString> SameDocumentFragment(const QString& href) const;

  // Raises OnBeforeBrowse for a fragment link of the main frame; true when it may go ahead.
  bool AllowFragmentNavigation(const QString& href);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
  void OnTitleChanged();
  bool MayBeMadeFromAddress(const QString& title) const;
  void ConfirmTitleFromDocument();
  void ReportTitle(const QString& title);

  TViewEvents& events_;
  unsigned directReports_ = 0;  // titles reported straight from the engine
};

}  // namespace shell::engine
