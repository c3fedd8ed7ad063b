// Same-document fragment links never reach acceptNavigationRequest. A script in the module's own
// isolated world catches their activation, holds it back and asks this object, over a web channel
// bound to that world, whether it may go ahead; the page's own scripts cannot reach the channel.
// The script sends bare invoke messages over the world's transport and nothing else, so the
// channel does no work between link clicks.
#pragma once

#include <QObject>
#include <QString>

class QWebChannel;

namespace shell::engine {

class TEnginePage;

class TFragmentBridge : public QObject {
  Q_OBJECT
 public:
  // Installs the link script and the channel on the page.
  explicit TFragmentBridge(TEnginePage& page);

  // From the link script: href is the resolved address of the activated link. True lets the
  // script perform the same fragment navigation; false leaves the document and history as they
  // are (also for any address that is not a fragment of the current document).
  Q_INVOKABLE bool beforeFragmentNavigation(const QString& href);

 private:
  TEnginePage& page_;
  QWebChannel* channel_;
};

}  // namespace shell::engine
