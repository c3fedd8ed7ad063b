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

bool IsPageExtension(TStringView extension) {
  return extension == u".html" || extension == u".htm";
}

// The page that an address with an empty fragment ("page.html#", the "Up" link of many manuals)
// or with a query ("search.html?q=x", what a search form sends) asks for: the path before the
// empty fragment and before the first "?", where the engine's own reading of the address ends
// its path. Empty when the path has neither.
TStringView PageBeforeQuery(TStringView path) {
  TStringView page = path;
  if (page.ends_with(u'#')) page.remove_suffix(1);
  if (const size_t query = page.find(u'?'); query != TStringView::npos)
    page = page.substr(0, query);
  return page.size() == path.size() ? TStringView() : page;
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

bool IsUsersFrameNavigation(const ICefFrame* frame, TCefHandlerNavtype navType) {
  if (frame == nullptr || frame->IsMain()) return true;
  return navType == TCefHandlerNavtype::LinkClicked ||
         navType == TCefHandlerNavtype::FormSubmitted ||
         navType == TCefHandlerNavtype::FormResubmitted ||
         navType == TCefHandlerNavtype::LinkDropped;
}

void TLinkRouter::ChromiumBeforeBrowse(void* /*sender*/, ICefBrowser* /*browser*/, ICefFrame* frame,
                                       const ICefRequest& request, TCefHandlerNavtype navType,
                                       bool /*isRedirect*/, bool& Result) {
  // A frame, embed or object that loads a document by itself (its src, its own script) shows
  // it in place, as the engine can (a page, text, an image, a PDF in the engine's viewer), or
  // stays empty: it starts, opens and shows nothing on the desktop.
  if (!IsUsersFrameNavigation(frame, navType)) return;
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

  const TString appDir = platform_.AppDir();
  const TString path =
      PreferExistingReading(platform_, LinkPathToNative(pathText, appDir, platform_.Text(), style),
                            LinkPathToNative(keptPathText, appDir, platform_.Text(), style));
  const TStringView extension = Extension(path, style);
  if (IsPageExtension(extension)) return false;
  if (extension == u".exe") {
    RunWithLauncher(platform_, dialogs_, path);
    return true;
  }
  const bool folder = FolderExistsAt(platform_, path);
  // A page asked for with an empty fragment or a query is the engine's to show (the top of the
  // page; the page with its query, which its scripts read), when that page exists and no file or
  // folder has the whole name.
  if (const TString page(PageBeforeQuery(path));
      !page.empty() && !folder && IsPageExtension(Extension(page, style)) &&
      FileExistsAt(platform_, page) && !FileExistsAt(platform_, path))
    return false;
  if (folder) {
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
