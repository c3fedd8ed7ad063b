#include "links/Navigation.h"

#include "links/Launching.h"
#include "links/LinkDecoding.h"
#include "links/LocalPaths.h"
#include "links/ShellMessages.h"

namespace shell {

namespace {

// The extension of a path: from the last "." to the end, when no separator comes after that dot.
// In the Windows style "\" and ":" (the drive's colon) end the search; in the POSIX style the
// native separator "/" does, and ":" is an ordinary character of a file name.
TStringView Extension(TStringView path, TPathStyle style) {
  const TStringView stops = style == TPathStyle::Windows ? u".\\:" : u"./";
  const size_t last = path.find_last_of(stops);
  if (last == TStringView::npos || path[last] != u'.') return {};
  return path.substr(last);
}

}  // namespace

TString ShellErrorText(std::intptr_t code) {
  switch (code) {
    case 2:
      return u"File not found";
    case 3:
      return u"Path not found";
    case 5:
      return u"Access denied";
    case 8:
      return u"Out of memory";
    case 11:
      return u"Invalid EXE file or error in EXE image";
    case 26:
      return u"A sharing violation occurred";
    case 27:
      return u"Incomplete or invalid file association";
    case 28:
      return u"DDE Time out";
    case 29:
      return u"DDE transaction failed";
    case 30:
      return u"DDE busy";
    case 31:
      return u"На компьютере не установлена программа для открытия файлов такого типа";
    case 32:
      return u"DLL not found";
    default:
      return u"Unknown error";
  }
}

TLinkRouter::TLinkRouter(IPlatform& platform, IUserDialogs& dialogs, INavigationHost& host)
    : platform_(platform), dialogs_(dialogs), host_(host) {}

void TLinkRouter::ChromiumBeforeBrowse(void* /*sender*/, ICefBrowser* /*browser*/,
                                       ICefFrame* /*frame*/, const ICefRequest& request,
                                       TCefHandlerNavtype /*navType*/, bool /*isRedirect*/,
                                       bool& Result) {
  // A malformed escape leaves through here with Result as the component preset it.
  if (ProcessLink(request.GetUrl())) Result = true;
}

bool TLinkRouter::ProcessLink(const TString& link) {
  const TPathStyle style = platform_.PathStyle();
  const TString decoded = DecodeLinkText(link, platform_.Text());
  if (!IsFileLink(decoded)) return false;
  // The same link with its "+" kept; it differs from decoded only where a "+" stood.
  const bool hasPlus = link.find(u'+') != TString::npos;
  const TString kept = hasPlus ? DecodeLinkText(link, platform_.Text(), TPlusSign::Kept) : decoded;

  const TString pathText = StripFileScheme(decoded, platform_.Text(), style);
  const TString keptPathText = StripFileScheme(kept, platform_.Text(), style);
  const TString fragment = ExtractAnchor(pathText);
  if (!fragment.empty()) {
    // The fragment names a program relative to AppDir, whatever page the link points to.
    if (!fragment.ends_with(u".exe")) return false;
    const TString target = PreferExistingReading(
        platform_, platform_.AppDir() + SlashesToBackslashes(fragment, style),
        platform_.AppDir() + SlashesToBackslashes(ExtractAnchor(keptPathText), style));
    RunWithLauncher(platform_, dialogs_, target);
    return true;
  }

  const TString folder = platform_.AppDir();
  const TString path =
      PreferExistingReading(platform_, LinkPathToNative(pathText, folder, platform_.Text(), style),
                            LinkPathToNative(keptPathText, folder, platform_.Text(), style));
  const TStringView extension = Extension(path, style);
  if (extension == u".html" || extension == u".htm") return false;
  if (extension == u".exe") {
    RunWithLauncher(platform_, dialogs_, path);
    return true;
  }
  if (FolderExistsAt(platform_, path)) {
    platform_.ShellExecuteVerb(host_.OwnerWindow(), u"explore", path);
    return true;
  }
  // A path that names nothing is a file that is not there: the system is not asked.
  constexpr std::intptr_t kFileNotFound = 2;
  const std::intptr_t code = NamesNothing(path)
                                 ? kFileNotFound
                                 : platform_.ShellExecuteVerb(host_.OwnerWindow(), u"open", path);
  if (static_cast<std::uintptr_t>(code) <= 32)
    dialogs_.ShowError(Format(kOpenFailedFormat, {path, ShellErrorText(code)}),
                       TString(kOpenFailedCaption));
  return true;
}

void TLinkRouter::ChromiumBeforePopup(void* /*sender*/, ICefBrowser* /*parentBrowser*/,
                                      const TCefPopupFeatures& /*popupFeatures*/,
                                      TCefWindowInfo& /*windowInfo*/, TString& url,
                                      ICefClient*& /*client*/, bool& Result) {
  // No pop-up window is ever made; the URL is taken as given, without decoding.
  Result = true;
  if (IsFileLink(url))
    host_.Navigate(url);
  else
    platform_.ShellExecuteVerb(host_.OwnerWindow(), u"open", url);
}

}  // namespace shell
