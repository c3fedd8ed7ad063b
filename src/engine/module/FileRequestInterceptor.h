// Holds every file: request of the view's pages to the folder the shell started from, and finds
// the files of a case-insensitive disc whatever the case their addresses give them (see
// FileRequestRule.h).
#pragma once

#include <QWebEngineUrlRequestInterceptor>

#include "platform/ContentFolder.h"

namespace shell::engine {

class TFileRequestInterceptor : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
 public:
  // folder: the folder whose files the pages may read, in the system's bytes.
  TFileRequestInterceptor(const std::string& folder, QObject* parent);

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;

 private:
  TContentFolder folder_;
};

}  // namespace shell::engine
