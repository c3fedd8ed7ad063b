// What the find bar says about the matches of its text: "2 из 5", "Не найдено", or nothing while
// there is no text to find.
#pragma once

#include <QString>

namespace shell::engine {

// active: the number of the match shown (from 1), total: the number of matches in the page.
QString FindCountText(const QString& text, int active, int total);

}  // namespace shell::engine
