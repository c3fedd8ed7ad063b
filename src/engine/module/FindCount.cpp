/*
 * Formats the find bar's match count label.
 */
#include "engine/module/FindCount.h"

namespace shell::engine {

QString FindCountText(const QString& text, int active, int total) {
  if (text.isEmpty()) return {};
  if (total <= 0) return QStringLiteral("Не найдено");
  // An active of 0 with a total of 5 shows "1 из 5".
  return QStringLiteral("%1 из %2").arg(qBound(1, active, total)).arg(total);
}

}  // namespace shell::engine
