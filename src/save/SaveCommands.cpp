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

TString ProposedFileName(TStringView name) {
  if (const size_t last = name.find_last_of(u"/\\"); last != TStringView::npos)
    name = name.substr(last + 1);
  TString plain;
  for (const char16_t c : name)
    if (c >= 0x20 && c != 0x7F) plain += c;
  const size_t first = plain.find_first_not_of(u" .");
  if (first == TString::npos) return TString();
  return plain.substr(first, plain.find_last_not_of(u" .") - first + 1);
}

TSaveCommands::TSaveCommands(IPlatform& platform, IPopupMenu& menu, TSaveDialogFactory dialogs,
                             std::function<TSaveFolderPlaces()> places)
    : platform_(platform), menu_(menu), dialogs_(std::move(dialogs)), places_(std::move(places)) {}

void TSaveCommands::ChromiumBeforeMenu(void* /*sender*/, ICefBrowser* /*browser*/,
                                       const TCefMenuInfo& menuInfo, bool& Result) {
  SHELL_ASSERT(OnMainThread(), "SelectedObjectPath is used on the GUI thread only");
  SelectedObjectPath.clear();
  const TString link = TextUpToNul(menuInfo.LinkUrl);
  const TString decoded = DecodeLinkText(link, platform_.Text());
  if (!IsFileLink(decoded)) return;
  SelectedObjectPath = PathOfLink(link);
  // The item's enabled state is worked out from SelectedObjectPath while the menu opens.
  menu_.Popup(menuInfo.X, menuInfo.Y);
  Result = true;
}

TString TSaveCommands::PathOfLink(const TString& link) const {
  const TString decoded = DecodeLinkText(link, platform_.Text());
  const TPathStyle style = platform_.PathStyle();
  const auto pathOf = [&](const TString& text) {
    // No fragment is taken off: a "#" or "?" part stays in the path.
    return LinkPathToNative(StripFileScheme(text, platform_.Text(), style), platform_.AppDir(),
                            platform_.Text(), style);
  };
  // As for a click on the link: the reading with the link's "+" kept when only that one exists.
  const TString spaced = pathOf(decoded);
  return link.find(u'+') == TString::npos
             ? spaced
             : PreferExistingReading(
                   platform_, spaced,
                   pathOf(DecodeLinkText(link, platform_.Text(), TPlusSign::Kept)));
}

bool TSaveCommands::actSaveAsUpdate() const {
  SHELL_ASSERT(OnMainThread(), "SelectedObjectPath is used on the GUI thread only");
  return !SelectedObjectPath.empty();
}

void TSaveCommands::actSaveAsExecute() {
  Save(ExtractFileName(SelectedObjectPath, platform_.PathStyle()));
}

void TSaveCommands::SaveLink(const TString& link, const TString& fileName) {
  SHELL_ASSERT(OnMainThread(), "SelectedObjectPath is used on the GUI thread only");
  SelectedObjectPath.clear();
  if (!IsFileLink(DecodeLinkText(link, platform_.Text()))) return;
  SelectedObjectPath = PathOfLink(link);
  if (SelectedObjectPath.empty()) return;
  const TString proposed = ProposedFileName(fileName);
  Save(proposed.empty() ? ExtractFileName(SelectedObjectPath, platform_.PathStyle()) : proposed);
}

void TSaveCommands::Save(const TString& proposedName) {
  SHELL_ASSERT(OnMainThread(), "SelectedObjectPath is used on the GUI thread only");
  if (!FileExistsAt(platform_, SelectedObjectPath))
    throw Exception(Format(u"Файл \"%s\" не найден", {SelectedObjectPath}));
  {
    const std::unique_ptr<ISaveDialog> dialog = dialogs_();
    const TPathStyle style = platform_.PathStyle();
    TSaveFolderPlaces places = places_ ? places_() : TSaveFolderPlaces{};
    places.LastUsed = lastFolder_;
    places.Medium = platform_.AppDir();
    const TString folder = FirstSaveFolder(
        places, style, [this](const TString& path) { return FolderExistsAt(platform_, path); });
    if (!folder.empty()) dialog->SetFolder(folder);
    dialog->SetFileName(proposedName);
    if (dialog->Execute()) {
      const TString chosen = dialog->FileName();
      lastFolder_ = FolderOfChosenFile(chosen, style);
      // The dialog has closed and owns no window any more: the copy's windows have no owner.
      ShellCopyFiles(platform_, TWindowHandle{0}, {SelectedObjectPath}, chosen, false, false);
    }
  }
  SelectedObjectPath.clear();
}

}  // namespace shell
