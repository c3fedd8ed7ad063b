// autorun-check's page scan: any bytes as a page are decoded, measured and scanned in time linear
// in their size (libFuzzer's time limit catches a page that takes longer), and every address
// found resolves against the page and its base as the checker needs.
#include "CheckerUrlChecks.h"
#include "tools/autorun-check/PageEncoding.h"
#include "tools/autorun-check/PageScan.h"

// AddressSanitizer's memory for this target. A page's scan frees some tens of KiB, all of it
// within the scan, so a quarantine of 16 MiB still keeps every piece freed during a scan away
// from reuse until the scan is over, while the default 256 MiB spreads the allocations of
// successive inputs over memory that is cold in the cache, and memory given back to the system
// every few seconds comes back as page faults.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace shell;
  using namespace shell::check;
  const TPageScan scan =
      ScanPage(PageAsUtf8(std::string(reinterpret_cast<const char*>(data), size)));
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
