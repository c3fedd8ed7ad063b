// The link context menu and the save command over the recording fake: the menu opens exactly for
// file links, the saved path holds no NUL, a missing file is reported with the documented message
// and copies nothing, and a present one is copied once, as the one source of the request.
#include <functional>

#include "FuzzInput.h"
#include "links/LinkDecoding.h"
#include "save/SaveCommands.h"
#include "save/SelectedObject.h"
#include "support/FakePlatform.h"

namespace shell::fuzz {
namespace {

// A file exists when the hash of its path, shifted right by 5 and xored with the seed, is even, so
// each path keeps one answer within a run and the seed moves which paths exist.
class TSeededPlatform : public testing::TFakePlatform {
 public:
  uint8_t seed = 0;
  bool FileExists(const TString& path) const override {
    return ((std::hash<TString>{}(path) >> 5) ^ seed) % 2 == 0;
  }
};

// Counts calls to Popup, so the harness can tell whether the menu opened and how often.
class TMenu : public IPopupMenu {
 public:
  int opened = 0;
  void Popup(int, int) override { ++opened; }
};

class TDialog : public ISaveDialog {
 public:
  // Each construction bumps the harness's counter, so it can check how many dialogs the factory
  // made; Execute answers with confirm.
  TDialog(bool confirm, int& created) : confirm_(confirm) { ++created; }
  void SetFileName(const TString&) override {}
  void SetFolder(const TString&) override {}
  bool Execute() override { return confirm_; }
  TString FileName() const override { return u"/tmp/target"; }

 private:
  bool confirm_;
};

}  // namespace
}  // namespace shell::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace shell;
  using namespace shell::fuzz;
  TFuzzInput input(data, size);
  // The input is read in a fixed order: seed byte, path style flag, confirm flag, then the rest as
  // the link.
  TSeededPlatform platform;
  platform.seed = input.Byte();
  platform.style = input.Flag() ? TPathStyle::Windows : TPathStyle::Posix;
  const bool confirm = input.Flag();
  const TString link = input.RestAsUtf16();
  TMenu menu;
  int created = 0;
  TSaveCommands commands(platform, menu,
                         [&] { return std::make_unique<TDialog>(confirm, created); });

  TCefMenuInfo info;
  info.LinkUrl = {link.c_str(), link.size()};
  bool Result = false;
  // The path is set to a non-empty value first, so the checks that it ends empty show that the
  // menu decision clears it.
  SelectedObjectPath = u"left from before";
  try {
    commands.ChromiumBeforeMenu(nullptr, nullptr, info, Result);
  } catch (const EWebBrokerException&) {
    Check(!Result && SelectedObjectPath.empty() && menu.opened == 0, "a failure opens no menu");
    return 0;
  } catch (const EConvertError&) {
    Check(!Result && SelectedObjectPath.empty() && menu.opened == 0, "a failure opens no menu");
    return 0;
  } catch (...) {
    Fail("an undocumented failure left the menu decision", link);
  }
  // Result must be true exactly when Popup ran once.
  Check(Result == (menu.opened == 1), "Result tells whether the shell's menu opened", link);
  if (!Result) {
    Check(SelectedObjectPath.empty(), "no path without the menu", link);
    return 0;
  }
  Check(commands.actSaveAsUpdate() == !SelectedObjectPath.empty(), "the item follows the path");
  if (SelectedObjectPath.empty()) return 0;

  const TString path = SelectedObjectPath;
  // A path holding a NUL counts as missing whatever its hash gives.
  const bool exists = path.find(u'\0') == TString::npos && platform.FileExists(path);
  try {
    commands.actSaveAsExecute();
    Check(exists, "only an existing file is saved", path);
  } catch (const Exception& e) {
    Check(!exists, "an existing file is saved", path);
    Check(e.Message() == u"Файл \"" + path + u"\" не найден", "the documented message", path);
    Check(created == 0 && platform.fileOperationFrom.empty(), "a missing file copies nothing");
    Check(SelectedObjectPath == path, "the path stays after a missing file", path);
    // The path is shared and outlives this input, and after a missing file it is still set, so it
    // is finalized before returning.
    FinalizeSelectedObjectPath();
    return 0;
  }
  Check(created == 1, "one dialog per command");
  Check(SelectedObjectPath.empty(), "the path is emptied after the command");
  if (confirm) {
    Check(platform.fileOperationFrom.size() == 1, "one copy request");
    // The one source is the path followed by two NULs: a list of one entry, ended by an empty one.
    Check(platform.fileOperationFrom[0] == path + u'\0' + u'\0', "the one source", path);
  } else {
    Check(platform.fileOperationFrom.empty(), "a cancelled dialog copies nothing");
  }
  FinalizeSelectedObjectPath();
  return 0;
}
