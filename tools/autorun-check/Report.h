// The check's results for people (text grouped by page) and for scripts (JSON).
#pragma once

#include <ostream>
#include <string>

#include "tools/autorun-check/LinkCheck.h"

namespace shell::check {

// "12 pages, 140 links: 2 errors, 5 warnings"
std::string SummaryLine(const TCheckResult& result);

void WriteText(const TCheckResult& result, std::ostream& out);
void WriteJson(const TCheckResult& result, std::ostream& out);

}  // namespace shell::check
