#include "save/SaveCommands.h"

#include <memory>

#include "links/LinkDecoding.h"
#include "links/LocalPaths.h"
#include "save/SelectedObject.h"
#include "save/ShellCopy.h"
#include "sysutils/Assert.h"

namespace shell {
namespace {

// The engine's string up to its first NUL; its length member is not trusted.
TString TextUpToNul(const TCefString& text) {
  if (text.Str == nullptr) return TString();
  return TString(text.Str);
}

}  // namespace

TString ExtractFileName(TStringView path, TPathStyle style) {
  const TStringView delimiters = style == TPathStyle::Windows ? u"\\:" : u"/";
  const std::size_t last = path.find_last_of(delimiters);
  return TString(last == TStringView::npos ? path : path.substr(last + 1));
}

TSaveCommands::TSaveCommands(IPlatform& platform, IPopupMenu& menu, TSaveDialogFactory dialogs)
    : platform_(platform), menu_(menu), dialogs_(std::move(dialogs)) {}

void TSaveCommands::ChromiumBeforeMenu(void* /*sender*/, ICefBrowser* /*browser*/,
                                       const TCefMenuInfo& menuInfo, bool& Result) {
  SHELL_ASSERT(OnMainThread(), "SelectedObjectPath is used on the GUI thread only");
  SelectedObjectPath.clear();
  const TString link = TextUpToNul(menuInfo.LinkUrl);
  const TString decoded = DecodeLinkText(link, platform_.Text());
  if (!IsFileLink(decoded)) return;
  const TPathStyle style = platform_.PathStyle();
  const auto pathOf = [&](const TString& text) {
    // No fragment is taken off: a "#" or "?" part stays in the path.
    return LinkPathToNative(StripFileScheme(text, platform_.Text(), style), platform_.AppDir(),
                            platform_.Text(), style);
  };
  // As for a click on the link: the reading with the link's "+" kept when only that one exists.
  const TString spaced = pathOf(decoded);
  SelectedObjectPath =
      link.find(u'+') == TString::npos
          ? spaced
          : PreferExistingReading(platform_, spaced,
                                  pathOf(DecodeLinkText(link, platform_.Text(), TPlusSign::Kept)));
  // The item's enabled state is worked out from SelectedObjectPath while the menu opens.
  menu_.Popup(menuInfo.X, menuInfo.Y);
  Result = true;
}

bool TSaveCommands::actSaveAsUpdate() const {
  SHELL_ASSERT(OnMainThread(), "SelectedObjectPath is used on the GUI thread only");
  return !SelectedObjectPath.empty();
}

void TSaveCommands::actSaveAsExecute() {
  SHELL_ASSERT(OnMainThread(), "SelectedObjectPath is used on the GUI thread only");
  if (!FileExistsAt(platform_, SelectedObjectPath))
    throw Exception(Format(u"Файл \"%s\" не найден", {SelectedObjectPath}));
  {
    const std::unique_ptr<ISaveDialog> dialog = dialogs_();
    dialog->SetFileName(ExtractFileName(SelectedObjectPath, platform_.PathStyle()));
    if (dialog->Execute()) {
      // The dialog has closed and owns no window any more: the copy's windows have no owner.
      ShellCopyFiles(platform_, TWindowHandle{0}, {SelectedObjectPath}, dialog->FileName(), false,
                     false);
    }
  }
  SelectedObjectPath.clear();
}

}  // namespace shell
