// The check's results for people (the problems grouped by what mends them, or every link page by
// page) and for scripts (JSON, described in the README).
#pragma once

#include <ostream>
#include <string>

#include "tools/autorun-check/LinkCheck.h"

namespace shell::check {

// The folder, and where the shell's own files came from when not from it.
std::string FolderLine(const TCheckResult& result);
// "12 pages, 140 links: 2 errors, 5 warnings"
std::string SummaryLine(const TCheckResult& result);

// The problems only: the counts of each kind and the largest groups first, then every group (one
// kind, one target) with its pages and lines.
void WriteGroupedText(const TCheckResult& result, std::ostream& out);
// Every page and every link, in the order the pages were checked.
void WriteText(const TCheckResult& result, std::ostream& out);
void WriteJson(const TCheckResult& result, std::ostream& out);

// Text for a reader, whatever its bytes: valid UTF-8 passes, every other byte becomes "\xE9".
std::string Readable(const std::string& bytes);

inline constexpr int kJsonSchemaVersion = 3;

}  // namespace shell::check
