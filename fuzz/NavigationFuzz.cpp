// The navigation and pop-up decisions over the recording fake, whose files and folders the input
// decides: no program is started unless the launcher and the target exist, nothing is started or
// opened for a path holding a NUL, web addresses are never touched, no pop-up window is made,
// and only the two documented failures leave the decoding.
#include <functional>

#include "FuzzInput.h"
#include "links/LinkDecoding.h"
#include "links/Navigation.h"
#include "support/FakePlatform.h"

namespace shell::fuzz {
namespace {

// Whether an entry exists follows from a hash of its path and the input's seed, so that every
// decision is reachable and each path keeps one answer within a run.
class TSeededPlatform : public testing::TFakePlatform {
 public:
  uint8_t seed = 0;
  bool FileExists(const TString& path) const override {
    return Answer(path, 1) || TFakePlatform::FileExists(path);
  }
  bool DirectoryExists(const TString& path) const override {
    return !FileExists(path) && Answer(path, 2);
  }

 private:
  bool Answer(const TString& path, uint8_t salt) const {
    return ((std::hash<TString>{}(path) >> 3) ^ seed ^ salt) % 3 == 0;
  }
};

class THost : public INavigationHost {
 public:
  std::vector<TString> navigated;
  TWindowHandle OwnerWindow() const override { return 7; }
  void Navigate(const TString& url) override { navigated.push_back(url); }
};

void CheckStarts(const TSeededPlatform& platform) {
  Check(platform.startedArgv.size() <= 1, "one link starts at most one program");
  for (const auto& argv : platform.startedArgv) {
    Check(argv.size() == 2, "the launcher gets one argument");
    for (const TString& path : argv) {
      Check(path.find(u'\0') == TString::npos, "nothing with a NUL is started", path);
      Check(platform.FileExists(path), "only existing files are started", path);
    }
  }
}

void CheckNoNulReachesTheShell(const TSeededPlatform& platform) {
  for (const TString& entry : platform.log)
    if (entry.starts_with(u"shell|"))
      Check(entry.find(u'\0') == TString::npos, "nothing with a NUL is opened", entry);
}

}  // namespace
}  // namespace shell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace shell;
  using namespace shell::fuzz;
  TFuzzInput input(data, size);
  TSeededPlatform platform;
  platform.seed = input.Byte();
  platform.style = input.Flag() ? TPathStyle::Windows : TPathStyle::Posix;
  platform.appDir = platform.style == TPathStyle::Windows ? u"c:\\shell\\" : u"/opt/shell/";
  platform.shellResult = input.Byte() % 64;
  const bool popup = input.Flag();
  const TString link = input.RestAsUtf16();
  THost host;
  TLinkRouter router(platform, platform, host);

  bool Result = false;
  if (popup) {
    TString url = link;
    ICefClient* client = nullptr;
    TCefWindowInfo windowInfo{};
    router.ChromiumBeforePopup(nullptr, nullptr, TCefPopupFeatures{}, windowInfo, url, client,
                               Result);
    Check(Result, "no pop-up window is ever made");
    Check(url == link, "the pop-up's URL is not changed");
    Check(host.navigated.size() + platform.log.size() == 1, "a pop-up goes one way");
    Check(host.navigated.empty() == !IsFileLink(link), "only file links load in the view", link);
    Check(platform.startedArgv.empty(), "a pop-up starts nothing");
    return 0;
  }

  TString decoded;
  bool decodedOk = true;
  try {
    decoded = DecodeLinkText(link, platform.Text());
  } catch (const EWebBrokerException&) {
    decodedOk = false;
  } catch (const EConvertError&) {
    decodedOk = false;
  }
  try {
    router.ChromiumBeforeBrowse(nullptr, nullptr, nullptr, TCefRequest(link),
                                TCefHandlerNavtype::LinkClicked, false, Result);
    Check(decodedOk, "a link the decoding refuses is refused here too", link);
  } catch (const EWebBrokerException&) {
    Check(!decodedOk && !Result, "a decoding failure leaves Result false", link);
  } catch (const EConvertError&) {
    Check(!decodedOk && !Result, "a decoding failure leaves Result false", link);
  } catch (...) {
    Fail("an undocumented failure left the navigation decision", link);
  }
  Check(host.navigated.empty(), "a navigation loads nothing itself");
  if (!decodedOk || !IsFileLink(decoded)) {
    Check(!Result && platform.log.empty(), "web addresses are left to the browser", link);
    return 0;
  }
  CheckStarts(platform);
  CheckNoNulReachesTheShell(platform);
  // At most one action, and one message for its failure.
  Check(platform.log.size() <= 2, "one link, one action", link);
  if (!Result) Check(platform.log.empty(), "a link left to the browser does nothing", link);
  return 0;
}
