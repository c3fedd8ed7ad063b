// The address as the shell hears of it: the engine hands the shell its canonical URL after a
// round trip through QUrl, fully encoded.
#pragma once

#include <string>

namespace shell::check {

std::string EngineReportedUrl(const std::string& canonical);

}  // namespace shell::check
