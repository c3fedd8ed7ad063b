// Content written on a case-insensitive disc names its files in any case ("Images/Logo.GIF" for
// images/logo.gif). A file:// request whose path does not exist as written is redirected to the
// entry that the case-insensitive resolution finds, as the disc's own system would open it.
#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace shell::engine {

class TFileCaseInterceptor : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
 public:
  explicit TFileCaseInterceptor(QObject* parent);

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace shell::engine
