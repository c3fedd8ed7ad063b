/*
 * Gives the address the way QUrl, fully encoded, spells the canonical URL it is handed.
 */
#include "tools/autorun-check/EngineUrl.h"

#include <QString>
#include <QUrl>

namespace shell::check {

std::string EngineReportedUrl(const std::string& canonical) {
  return QUrl(QString::fromStdString(canonical)).toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace shell::check
