// autorun-check's address resolution: any link text against any of a few page addresses gives a
// canonical file: address (or one of another scheme) without failing.
#include <iterator>

#include "CheckerUrlChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace shell;
  static const char* const kBases[] = {
      "file:///disc/Content/index.html", "file:///disc/Content/sub/page.html?q=1", "file:///",
      "file://server/share/page.html", "file:///disc/Content/%2e%2e/a%20b.html"};
  fuzz::TFuzzInput input(data, size);
  // The checker resolves against canonical addresses only: a page's, or its base as resolved.
  const std::string base =
      check::ResolveAddress("file:///", Utf8ToUtf16(kBases[input.Byte() % std::size(kBases)]));
  fuzz::CheckResolved(base, input.RestAsUtf16());
  return 0;
}
