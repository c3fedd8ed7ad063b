/*
 * Collects the sections that links ask for as the links are found, and the anchors of pages as the
 * pages are read. Check matches the two once everything is known. A target that was never read
 * during the check is read and scanned on demand in Check. Its anchors join the same map, so each
 * target is read at most once.
 */
#include "tools/autorun-check/Sections.h"

#include "tools/autorun-check/FileText.h"
#include "tools/autorun-check/FolderPaths.h"
#include "tools/autorun-check/PageEncoding.h"
#include "tools/autorun-check/PageScan.h"

namespace shell::check {

void TSectionCheck::Expect(size_t page, size_t link, std::string target, std::string fragment) {
  expected_.push_back({page, link, std::move(target), std::move(fragment)});
}

void TSectionCheck::PageRead(const std::string& real, std::set<std::string> anchors) {
  // emplace keeps the first set given for a path, so a later call for the same real path changes
  // nothing.
  anchorsOf_.emplace(real, std::move(anchors));
}

void TSectionCheck::Check(TCheckResult& result, const std::string& appDir,
                          const std::string& fallbackCharset) {
  for (const TExpected& check : expected_) {
    auto anchors = anchorsOf_.find(check.Target);
    if (anchors == anchorsOf_.end()) {
      const auto html = ReadWholeFile(check.Target);
      // A target that cannot be read is skipped and gets no finding.
      if (!html) continue;
      anchors =
          anchorsOf_.emplace(check.Target, ScanPage(PageAsUtf8(*html, fallbackCharset)).Anchors)
              .first;
    }
    // "#top" in any case scrolls to the top of a page that has no element of that name.
    if (Lower(check.Fragment) == "top" || anchors->second.count(check.Fragment)) continue;
    result.Pages[check.Page].Links[check.Link].Findings.push_back(
        {TSeverity::Warning, "missing-anchor",
         "no element of " + RelativeToFolder(check.Target, appDir) + " has the id or name \"" +
             check.Fragment + "\": the page shows from its top"});
  }
}

}  // namespace shell::check
