// autorun-check's page scan: any bytes as a page are decoded, measured and scanned in time linear
// in their size (libFuzzer's time limit catches a page that takes longer), and every address
// found resolves against the page and its base as the checker needs.
#include "CheckerUrlChecks.h"
#include "tools/autorun-check/PageEncoding.h"
#include "tools/autorun-check/PageScan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace shell;
  using namespace shell::check;
  const std::string page(reinterpret_cast<const char*>(data), size);
  const TPageScan scan = ScanPage(PageAsUtf8(page));
  fuzz::Check(scan.Parsed == ParserCanRead(scan.Shape), "a page is parsed exactly within bounds");
  if (!scan.Parsed) fuzz::Check(scan.Links.empty(), "an unparsed page has no links");
  const std::string pageUrl = "file:///disc/Content/index.html";
  std::string base = pageUrl;
  if (!scan.BaseHref.empty()) {
    fuzz::CheckResolved(pageUrl, scan.BaseHref);
    const std::string resolved = ResolveAddress(pageUrl, scan.BaseHref);
    if (resolved.starts_with("file:")) base = resolved;
  }
  for (const TLinkRef& link : scan.Links) {
    fuzz::Check(link.Line >= 1, "lines count from 1", link.Address);
    fuzz::CheckResolved(base, link.Address);
  }
  return 0;
}
