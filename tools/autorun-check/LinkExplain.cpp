/*
 * Explains what the shell would do with each link on a checked page. The link's URL goes through
 * the shell's own router over a dry-run platform, which records actions instead of performing
 * them. After every router call, TakeActions collects the record so one link's actions never reach
 * the next. Navigation caches each outcome per address. Decide turns recorded actions into wording
 * and findings through Started, Local and ErrorShown. Links the shell declines go to
 * LeftToTheView, which resolves the file, adds it to reached_, passes pages inside the folder to
 * pageShown_ and sets section_ when a fragment names a place on the page.
 */
#include "tools/autorun-check/LinkExplain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "events/CefEvents.h"
#include "links/Launching.h"
#include "links/LinkDecoding.h"
#include "links/ShellMessages.h"
#include "tools/autorun-check/ChromiumUrl.h"
#include "tools/autorun-check/FolderPaths.h"

namespace shell::check {

namespace {

using TKind = TDryRunAction::TKind;

// The sample launcher's verdict on a file: it can start it, it is a Windows program, or it cannot
// start it.
enum class TProgramFile { Runs, WindowsProgram, NotExecutable };

// What the sample launcher makes of a file: it starts a script or an ELF program with the
// execute permission; a Windows program ("MZ") needs a launcher that can run it.
TProgramFile ProgramFileKind(const std::string& path) {
  struct stat info;
  // A missing path, a folder or a device is never a program, so there is no need to open it.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return TProgramFile::NotExecutable;
  std::ifstream file(path, std::ios::binary);
  char magic[4] = {};
  file.read(magic, 4);
  const auto read = file.gcount();
  // The "MZ" check comes before the permission check, so a Windows program copied without the
  // execute bit is still reported as a Windows program.
  if (read >= 2 && magic[0] == 'M' && magic[1] == 'Z') return TProgramFile::WindowsProgram;
  if (access(path.c_str(), X_OK) != 0) return TProgramFile::NotExecutable;
  if (read >= 2 && magic[0] == '#' && magic[1] == '!') return TProgramFile::Runs;
  // The ELF test needs all four bytes, so a file shorter than four bytes, even one that is
  // executable, falls to NotExecutable.
  const bool elf =
      read == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
  return elf ? TProgramFile::Runs : TProgramFile::NotExecutable;
}

// Only ASCII letters count as drive letters; other alphabets never make a drive address.
bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Strips every character at or below 0x20 from both ends, so "  C:\\a.pdf\n" is tested as
// "C:\\a.pdf".
TString TrimmedAddress(TStringView address) {
  size_t begin = 0, end = address.size();
  while (begin < end && address[begin] <= 0x20) ++begin;
  while (end > begin && address[end - 1] <= 0x20) --end;
  return TString(address.substr(begin, end - begin));
}

// What the link decisions need of the main window's view and the browser's event arguments.
struct TEventStubs {
  TCefPopupFeatures features{};
  TCefWindowInfo windowInfo{};
  ICefClient* client = nullptr;
};

}  // namespace

// Needs a letter, a colon and a slash of either kind: "c:/a" and "C:\\a" qualify, while "C:a" and
// "C:" do not.
bool DriveLetterAddress(TStringView address) {
  const TString written = TrimmedAddress(address);
  return written.size() >= 3 && IsAsciiLetter(written[0]) && written[1] == u':' &&
         (written[2] == u'\\' || written[2] == u'/');
}

// platform_ is built from the member appDir_, not the moved parameter, so appDir_ must be declared
// before platform_; router_ takes platform_ in all three places, so it must follow platform_ in
// declaration order.
TLinkExplainer::TLinkExplainer(std::string appDir, int codePage,
                               std::function<void(const std::string& real)> pageShown,
                               std::string shellFolder)
    : appDir_(std::move(appDir)),
      pageShown_(std::move(pageShown)),
      platform_(Utf8ToUtf16(appDir_), codePage, std::move(shellFolder)),
      router_(platform_, platform_, platform_) {}

std::string TLinkExplainer::InFolder(const std::string& path) const {
  return RelativeToFolder(path, appDir_);
}

// Addresses that work only on the author's Windows machine: a drive letter ("C:\\Docs\\a.pdf",
// "file:///D:/a.pdf") or the root of the file system ("/license.html"). They replace the
// missing target they lead to with the fix.
void TLinkExplainer::AuthorsMachine(TLinkResult& link, TStringView address,
                                    const std::string& pageUrl) {
  const TString written = TrimmedAddress(address);
  std::string kind = "windows-path";
  std::string finding;
  std::string path;  // what the address names, with "/"
  // For "C:\\Docs\\a.pdf", substr(2) leaves "\\Docs\\a.pdf", which becomes "/Docs/a.pdf" once
  // backslashes are replaced below.
  if (DriveLetterAddress(written)) {
    finding = "a path on the author's Windows machine: the click does nothing in the shell";
    path = Utf16ToUtf8(written.substr(2));
  } else if (const TUrlParts parts = SplitUrl(ResolveAddress(pageUrl, written));
             parts.Scheme == "file" && parts.Path.size() >= 3 && IsAsciiLetter(parts.Path[1]) &&
             (parts.Path[2] == ':' || parts.Path[2] == '|')) {
    finding = "a file address with a drive of the author's Windows machine";
    path = PercentDecodeBytes(parts.Path.substr(3));
  } else if (!written.empty() && (written[0] == u'/' || written[0] == u'\\') &&
             (written.size() < 2 || (written[1] != u'/' && written[1] != u'\\'))) {
    kind = "root-relative";
    finding = "an address from the root of the user's file system, not of the folder";
    path = PercentDecodeBytes(SplitUrl(ResolveAddress(pageUrl, written)).Path);
  } else {
    // Any other address keeps its findings untouched.
    return;
  }
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::string suggested = SuggestedAddress(pageUrl, path);
  finding += suggested.empty()
                 ? ": write the address relative to the page, with the file in the folder"
                 : ": write it relative to the page, \"" + suggested + "\"";
  // The missing-target messages are folded into the new finding and then erased, so the link ends
  // with a single error that carries the advice.
  for (const TFinding& missing : link.Findings)
    if (missing.Kind == "missing-target" || missing.Kind == "missing-resource")
      finding += " (" + missing.Message + ")";
  std::erase_if(link.Findings, [](const TFinding& f) {
    return f.Kind == "missing-target" || f.Kind == "missing-resource";
  });
  link.Findings.push_back({TSeverity::Error, kind, finding});
}

// The address relative to the page of the file in the folder that a path of the author's
// machine most likely meant: the longest end of it found below the folder or below Content.
std::string TLinkExplainer::SuggestedAddress(const std::string& pageUrl,
                                             const std::string& path) const {
  // Splits on "/" and drops empty pieces, so "/Docs//a.pdf" gives "Docs" and "a.pdf".
  std::vector<std::string> parts;
  std::stringstream stream(path);
  for (std::string part; std::getline(stream, part, '/');)
    if (!part.empty()) parts.push_back(part);
  // The longest tail is tried first. For "/Docs/Content/a.pdf" it tries "Docs/Content/a.pdf", then
  // "Content/a.pdf", then "a.pdf". Each tail is tried below Content before the folder itself, and
  // the first match wins.
  for (size_t from = 0; from < parts.size(); ++from) {
    std::string tail;
    for (size_t i = from; i < parts.size(); ++i) tail += (tail.empty() ? "" : "/") + parts[i];
    for (const std::string& root : {appDir_ + "Content/", appDir_}) {
      const auto& real = platform_.Resolve(root + tail);
      // A resolve that lands outside the folder, for example through "..", is not offered.
      if (real && Below(*real, appDir_)) return RelativeToPage(pageUrl, *real);
    }
  }
  // Empty when no tail exists in the folder; the caller then gives general advice instead.
  return {};
}

// A path below the folder as a link on the page writes it: up to the folder they share.
std::string TLinkExplainer::RelativeToPage(const std::string& pageUrl, const std::string& target) {
  // Example: page "/f/Content/a/p.html" and target "/f/Content/b/x.pdf" share "/f/Content/". The
  // page's rest, "a/p.html", has one "/", giving "../b/x.pdf".
  const std::string page = PercentDecodeBytes(SplitUrl(pageUrl).Path);
  size_t common = 0;  // the length of their common folder, with its "/"
  for (size_t i = 0; i < page.size() && i < target.size() && page[i] == target[i]; ++i)
    if (page[i] == '/') common = i + 1;
  std::string up;
  for (size_t i = common; i < page.size(); ++i)
    if (page[i] == '/') up += "../";
  return up + target.substr(common);
}

void TLinkExplainer::Popup(TLinkResult& link, const std::string& canonical) {
  TEventStubs stubs;
  TString url = Utf8ToUtf16(link.Url);
  bool handled = false;
  // Called with null browser and frame; the handled flag is not consulted, only the actions the
  // router recorded.
  router_.ChromiumBeforePopup(nullptr, nullptr, stubs.features, stubs.windowInfo, url, stubs.client,
                              handled);
  const auto actions = platform_.TakeActions();
  // When the shell's first step is a navigation of its own view, the pop-up is explained as a
  // navigation. It gets an empty page URL, so it is never treated as a link to the same page.
  if (!actions.empty() && actions.front().Kind == TKind::Navigate) {
    link.Action = "pop-up: shown in the view; ";
    Navigation(link, canonical, std::string());
    return;
  }
  link.Action = "pop-up: handed to the desktop (" + link.Url + ")";
}

// The navigation's outcome through ProcessLink, as the view would ask for it.
// The same address always ends the same way (the folder does not change while it is checked),
// so each is passed through the shell's decisions once; what it does to the crawl (pages
// queued, files reached) happened the first time.
void TLinkExplainer::Navigation(TLinkResult& link, const std::string& canonical,
                                const std::string& pageUrl) {
  const bool samePage = !pageUrl.empty() && WithoutFragment(canonical) == WithoutFragment(pageUrl);
  // A link to its own page is worded differently by LeftToTheView ("this page"), so a "\n" keeps
  // it in a separate cache entry from the same URL seen on another page.
  const std::string key = link.Url + (samePage ? "\n" : "");
  if (const auto known = outcomes_.find(key); known != outcomes_.end()) {
    link.Action += known->second.Action;
    link.Findings.insert(link.Findings.end(), known->second.Findings.begin(),
                         known->second.Findings.end());
    // section_ is restored as well, so the caller sees the same wanted section as on the first
    // pass.
    section_ = known->second.Section;
    return;
  }
  // link.Action may already hold a prefix such as "pop-up: shown in the view; ". The sizes mark
  // where Decide's output starts, so only that part is cached.
  const size_t action = link.Action.size();
  const size_t findings = link.Findings.size();
  Decide(link, canonical, pageUrl);
  outcomes_.emplace(key, TOutcome{link.Action.substr(action),
                                  {link.Findings.begin() + findings, link.Findings.end()},
                                  section_});
}

void TLinkExplainer::FrameLoad(TLinkResult& link, const std::string& canonical,
                               const std::string& pageUrl) {
  // A frame that reports itself as not the main one, so the router decides as it would for a
  // subframe.
  class TSubframe : public ICefFrame {
   public:
    bool IsMain() const override { return false; }
  } frame;
  bool taken = false;
  router_.ChromiumBeforeBrowse(nullptr, nullptr, &frame, TCefRequest(Utf8ToUtf16(link.Url)),
                               TCefHandlerNavtype::Other, false, taken);
  // The recorded actions are discarded; a taken frame load is decided again through ProcessLink in
  // Navigation.
  platform_.TakeActions();
  if (taken) {
    Navigation(link, canonical, pageUrl);
    return;
  }
  LeftToTheView(link, canonical, pageUrl);
}

void TLinkExplainer::Decide(TLinkResult& link, const std::string& canonical,
                            const std::string& pageUrl) {
  bool taken = false;
  // ProcessLink throws on a malformed escape. Any actions recorded before the throw are dropped,
  // and the link is explained as the error report the user would get.
  try {
    taken = router_.ProcessLink(Utf8ToUtf16(link.Url));
  } catch (const Exception& error) {
    platform_.TakeActions();
    link.Action += "leaves it to the browser after the error report";
    link.Findings.push_back({TSeverity::Error, "malformed-escape",
                             "a malformed escape: the user gets the error report \"" +
                                 Utf16ToUtf8(error.Message()) + "\""});
    return;
  }
  const auto actions = platform_.TakeActions();
  // The shell declined the link, so the view loads it.
  if (!taken) {
    LeftToTheView(link, canonical, pageUrl);
    return;
  }
  // A program named by a fragment is found below the folder of the shell, as written.
  if (const std::string program = ProgramFragment(link.Url); !program.empty()) {
    const std::string lexical = Lexical(Utf16ToUtf8(platform_.AppDir()) + program);
    if (!Below(lexical, appDir_))
      link.Findings.push_back({TSeverity::Warning, "climbs-out",
                               "the program link climbs out of the folder to " + lexical +
                                   ": name programs below the folder"});
  }
  for (const TDryRunAction& action : actions) {
    switch (action.Kind) {
      case TKind::ShowError:
        link.Findings.push_back(ErrorShown(action, canonical, link.Url));
        // The phrase is added only when nothing has been written yet or a prefix ends in "; ", so
        // a second ShowError does not repeat it.
        if (link.Action.empty() || link.Action.ends_with("; ")) link.Action += "shows an error";
        break;
      case TKind::Start:
        Started(link, action);
        break;
      case TKind::Explore:
        link.Action += "opens the folder " + InFolder(action.Arguments[0]);
        Local(link, action.Arguments[0], canonical, false);
        break;
      case TKind::Open:
        // An Open carrying Text adds no wording or checks here.
        if (action.Text.empty()) {
          link.Action +=
              "opens " + InFolder(action.Arguments[0]) + " with the desktop's application";
          Local(link, action.Arguments[0], canonical, false);
        }
        break;
      case TKind::Navigate:
        break;
    }
  }
}

// The shell's messages show the lower-cased name. The first occurrence of that lower-cased form is
// swapped back to the spelling the link uses, so "docs/guide.pdf" reads "Docs/Guide.PDF" again.
// Nothing changes when the spelling is already lower case or is not found.
std::string TLinkExplainer::AuthorsSpelling(const TString& text, const std::string& written) const {
  if (written.empty()) return Utf16ToUtf8(text);
  const TString spelled = Utf8ToUtf16(written);
  const TString lowered = platform_.Text().LowerCase(spelled);
  TString out = text;
  if (const size_t at = out.find(lowered); at != TString::npos && lowered != spelled)
    out.replace(at, lowered.size(), spelled);
  return Utf16ToUtf8(out);
}

// Picks the finding's kind by which shell message was recorded, not by its wording.
TFinding TLinkExplainer::ErrorShown(const TDryRunAction& action, const std::string& canonical,
                                    const std::string& reportedUrl) const {
  const std::string written = WrittenTarget(reportedUrl, !ProgramFragment(reportedUrl).empty());
  const std::string text = AuthorsSpelling(action.Text, written);
  const TUrlParts parts = SplitUrl(canonical);
  const std::string shown = "the user sees \"" + text + "\"";
  // Told apart by the shell's own message formats, not by their wording.
  if (action.Text == Format(kMissingFileFormat, {LauncherPath(platform_)}))
    return {TSeverity::Error, "no-launcher", shown + ": the launcher is missing"};
  if (action.Caption == kOpenFailedCaption) {
    // For example "intro.html#": the empty fragment makes the shell try to open a file, and the
    // user sees the open-failed message.
    if (parts.HasFragment && parts.Fragment.empty())
      return {TSeverity::Error, "empty-fragment",
              shown +
                  ": no page before the \"#\" exists, so the shell takes the address for a "
                  "file of that name. Point the link at a page that exists, or let its click "
                  "handler cancel the click (onclick=\"...; return false\") when a script does "
                  "the work"};
    // For example "form.html?x=1", where the path names a page: the query sends the address to the
    // shell as a file to open.
    if (parts.HasQuery && IsPagePath(PercentDecodeBytes(parts.Path)))
      return {TSeverity::Error, "page-query",
              shown +
                  ": no page before the query exists, so the shell takes the address for a "
                  "file of that name. Point the link or the form at a page that exists"};
  }
  // With no readable spelling, only the user's message is given.
  if (written.empty()) return {TSeverity::Error, "missing-target", shown};
  return {TSeverity::Error, "missing-target",
          "no file " + InFolder(Lexical(written)) + ": " + shown};
}

void TLinkExplainer::Started(TLinkResult& link, const TDryRunAction& action) {
  // The program is the last argument of the Start action; its file on disk decides which finding,
  // if any, is added.
  const std::string program = Utf16ToUtf8(action.Arguments.back());
  link.Action += "starts " + InFolder(program) + " through the launcher";
  switch (ProgramFileKind(platform_.OnDisk(program))) {
    case TProgramFile::Runs:
      break;
    case TProgramFile::WindowsProgram:
      link.Findings.push_back({TSeverity::Error, "windows-program",
                               InFolder(program) +
                                   " is a Windows program: it starts only where the launcher "
                                   "can run it, not with the sample launcher"});
      break;
    case TProgramFile::NotExecutable:
      link.Findings.push_back({TSeverity::Error, "not-executable",
                               InFolder(program) +
                                   " is no program the launcher can start (it needs the "
                                   "execute permission and a script or ELF program)"});
      break;
  }
  // An empty canonical and program=true: Local then judges the fragment-named program through
  // WrittenTarget.
  Local(link, action.Arguments.back(), std::string(), true);
}

// The fragment of a program link by fragment, as written ("Programs/Setup.exe"), or nothing.
std::string TLinkExplainer::ProgramFragment(const std::string& reportedUrl) const {
  try {
    // Undecodable links throw and yield nothing. Only file links whose fragment ends in ".exe", in
    // any case, count.
    const TString decoded = DecodeLinkText(Utf8ToUtf16(reportedUrl), platform_.Text());
    if (!IsFileLink(decoded)) return {};
    const TString fragment = ExtractAnchor(decoded);
    if (!platform_.Text().LowerCase(fragment).ends_with(u".exe")) return {};
    return Utf16ToUtf8(SlashesToBackslashes(fragment, TPathStyle::Posix));
  } catch (const Exception&) {
    return {};
  }
}

// The spelling of the target as the link writes it, before the shell lower-cases it.
std::string TLinkExplainer::WrittenTarget(const std::string& reportedUrl, bool program) const {
  try {
    const TString decoded = DecodeLinkText(Utf8ToUtf16(reportedUrl), platform_.Text());
    TString path = decoded.substr(7);
    const size_t hash = path.rfind(u'#');
    // For a program named by a non-empty fragment, the target is the fragment below the platform's
    // AppDir rather than the path before "#".
    if (program && hash != TString::npos && hash + 1 < path.size())
      path = platform_.AppDir() + path.substr(hash + 1);
    return Utf16ToUtf8(SlashesToBackslashes(path, TPathStyle::Posix));
  } catch (const Exception&) {
    return {};
  }
}

// Warnings about where a local target lies and how it is spelled.
void TLinkExplainer::Local(TLinkResult& link, const TString& realTarget,
                           const std::string& /*canonical*/, bool program) {
  const std::string real = Utf16ToUtf8(realTarget);
  // Every local target reached, found or not, is recorded; this set is later compared with the
  // folder's files.
  reached_.insert(Lexical(real));
  const std::string written = WrittenTarget(link.Url, program);
  const std::string lexical = Lexical(written.empty() ? real : written);
  const bool fragmentProgram = program && !ProgramFragment(link.Url).empty();
  // Fragment-named programs are skipped here because Decide already warns about them with
  // "climbs-out".
  if (!fragmentProgram && !Below(lexical, appDir_))
    link.Findings.push_back({TSeverity::Warning, "outside-folder",
                             lexical + " lies outside the folder: it will not exist on the "
                                       "user's machine"});
  // The spelling as written does not exist, yet the real path resolves, so only a difference in
  // letter case separates them.
  if (!written.empty() && !platform_.ExistsAsSpelled(written) && platform_.Resolve(real))
    link.Findings.push_back({TSeverity::Warning, "case-only",
                             "the name exists only as " + InFolder(Lexical(real)) +
                                 ": it works in this shell, but not on a case-sensitive server "
                                 "or in another tool"});
}

// A navigation the shell leaves to the browser: what the view shows or loads.
void TLinkExplainer::LeftToTheView(TLinkResult& link, const std::string& canonical,
                                   const std::string& pageUrl) {
  const TUrlParts parts = SplitUrl(canonical);
  // Only local file addresses are checked further; any other scheme goes to the engine.
  if (parts.Scheme != "file") {
    link.Action += "leaves it to the browser";
    return;
  }
  const std::string path = PercentDecodeBytes(parts.Path);
  if (!parts.Host.empty()) {
    link.Action += "leaves it to the browser";
    link.Findings.push_back(
        {TSeverity::Error, "missing-target",
         "a file address with the host \"" + parts.Host + "\": the view cannot load it"});
    return;
  }
  const auto& real = platform_.Resolve(path);
  if (!real) {
    // A missing page makes the view show the engine's error page; a missing other file is simply
    // left to the browser.
    link.Action += IsPagePath(path) ? "shows the engine's error page" : "leaves it to the browser";
    link.Findings.push_back(
        {TSeverity::Error, "missing-target",
         "no file " + InFolder(path) + ": the view shows the engine's error page"});
    return;
  }
  const bool samePage = !pageUrl.empty() && WithoutFragment(canonical) == WithoutFragment(pageUrl);
  if (!IsPagePath(path)) {
    link.Action += "leaves it to the browser (the view loads " + InFolder(*real) + ")";
  } else if (samePage) {
    link.Action += "shows the page (this page)";
  } else {
    link.Action += "shows the page " + InFolder(*real);
  }
  const std::string lexical = Lexical(*real);
  reached_.insert(lexical);
  // A target outside the folder is warned about first; a page inside the folder but outside
  // Content gets the milder warning.
  if (!Below(lexical, appDir_)) {
    link.Findings.push_back({TSeverity::Warning, "outside-folder",
                             lexical + " lies outside the folder: it will not exist on the "
                                       "user's machine"});
  } else if (IsPagePath(path) && !Below(lexical, appDir_ + "Content/")) {
    link.Findings.push_back({TSeverity::Warning, "outside-content",
                             "the page " + InFolder(lexical) + " lies outside Content"});
  }
  if (!platform_.ExistsAsSpelled(path))
    link.Findings.push_back({TSeverity::Warning, "case-only",
                             "the name exists only as " + InFolder(lexical) +
                                 ": it works in this shell, but not on a case-sensitive server "
                                 "or in another tool"});
  if (!IsPagePath(path)) return;
  // Only pages inside the folder are handed on to be crawled, and by their real path.
  if (Below(lexical, appDir_)) pageShown_(*real);
  // An empty fragment such as "a.html#" sets no section.
  if (parts.HasFragment && !parts.Fragment.empty())
    section_ = TSectionWanted{*real, PercentDecodeBytes(parts.Fragment)};
}

// The real path of a local resource that exists.
std::optional<std::string> TLinkExplainer::CheckResource(TLinkResult& link,
                                                         const std::string& canonical) {
  const TUrlParts parts = SplitUrl(canonical);
  // Only local files without a host are checked; other resources are not followed.
  if (parts.Scheme != "file" || !parts.Host.empty()) return std::nullopt;
  const std::string path = PercentDecodeBytes(parts.Path);
  const auto& real = platform_.Resolve(path);
  if (!real) {
    // Overwrites any earlier wording: a missing resource is only a warning, because the page still
    // shows without it.
    link.Action = "loads with the page";
    link.Findings.push_back({TSeverity::Warning, "missing-resource",
                             "no file " + InFolder(path) + ": the page shows without it"});
    return std::nullopt;
  }
  reached_.insert(Lexical(*real));
  return real;
}

}  // namespace shell::check
