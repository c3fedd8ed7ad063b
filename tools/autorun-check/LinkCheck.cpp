#include "tools/autorun-check/LinkCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "events/CefEvents.h"
#include "links/Launching.h"
#include "links/LinkDecoding.h"
#include "links/Navigation.h"
#include "links/ShellMessages.h"
#include "tools/autorun-check/ChromiumUrl.h"
#include "tools/autorun-check/CssScan.h"
#include "tools/autorun-check/DryRunPlatform.h"
#include "tools/autorun-check/EngineUrl.h"
#include "tools/autorun-check/FileText.h"
#include "tools/autorun-check/FolderPaths.h"
#include "tools/autorun-check/Orphans.h"
#include "tools/autorun-check/PageEncoding.h"
#include "tools/autorun-check/PageScan.h"
#include "tools/autorun-check/ParsePool.h"
#include "tools/autorun-check/Sections.h"

namespace shell::check {

namespace {

namespace fs = std::filesystem;
using TKind = TDryRunAction::TKind;

constexpr const char* kEngineLibrary = "AutoPlay/CEF1Libs/libcef.so";
constexpr const char* kEngineLocales = "AutoPlay/CEF1Libs/locales";
constexpr const char* kStartPage = "Content/index.html";

enum class TProgramFile { Runs, WindowsProgram, NotExecutable };

// What the sample launcher makes of a file: it starts a script or an ELF program with the
// execute permission; a Windows program ("MZ") needs a launcher that can run it.
TProgramFile ProgramFileKind(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return TProgramFile::NotExecutable;
  std::ifstream file(path, std::ios::binary);
  char magic[4] = {};
  file.read(magic, 4);
  const auto read = file.gcount();
  if (read >= 2 && magic[0] == 'M' && magic[1] == 'Z') return TProgramFile::WindowsProgram;
  if (access(path.c_str(), X_OK) != 0) return TProgramFile::NotExecutable;
  if (read >= 2 && magic[0] == '#' && magic[1] == '!') return TProgramFile::Runs;
  const bool elf =
      read == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
  return elf ? TProgramFile::Runs : TProgramFile::NotExecutable;
}

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

TString TrimmedAddress(TStringView address) {
  size_t begin = 0, end = address.size();
  while (begin < end && address[begin] <= 0x20) ++begin;
  while (end > begin && address[end - 1] <= 0x20) --end;
  return TString(address.substr(begin, end - begin));
}

// "C:\\Docs\\a.pdf", "d:/a.pdf": a path with a drive letter where an address belongs.
bool DriveLetterAddress(TStringView address) {
  const TString written = TrimmedAddress(address);
  return written.size() >= 3 && IsAsciiLetter(written[0]) && written[1] == u':' &&
         (written[2] == u'\\' || written[2] == u'/');
}

std::string UnparsedMessage(const TPageShape& shape) {
  const std::string why =
      shape.Depth > kMaxPageDepth
          ? "it nests its elements more than " + std::to_string(kMaxPageDepth) +
                " levels deep (the engine nests no deeper and shows the rest flattened)"
          : "a tag of it has more than " + std::to_string(kMaxTagAttributes) + " attributes";
  return "the page cannot be read: " + why + "; its links are not checked";
}

// What the link decisions need of the main window's view and the browser's event arguments.
struct TEventStubs {
  TCefPopupFeatures features{};
  TCefWindowInfo windowInfo{};
  ICefClient* client = nullptr;
};

class TChecker {
 public:
  TChecker(std::string folder, const TCheckOptions& options)
      : appDir_(folder + "/"),
        options_(options),
        platform_(Utf8ToUtf16(appDir_), options.CodePage),
        router_(platform_, platform_, platform_) {
    result_.Folder = folder;
  }

  TCheckResult Run() {
    CheckFixedPlaces();
    const auto& start = platform_.Resolve(appDir_ + kStartPage);
    if (!start || !platform_.IsFile(*start)) {
      Folder(TSeverity::Error, "no-start-page",
             "no " + std::string(kStartPage) + ": the shell would show the engine's error page");
    } else {
      Queue(*start);
      reached_.insert(*start);
    }
    // Pages are checked in the order they were found; the pool reads and parses ahead.
    for (size_t i = 0; i < pages_.size(); ++i) {
      const auto [url, real] = pages_[i];
      CheckPage(url, real, pool_.Take(i));
      if (options_.Progress) options_.Progress(result_.Pages.size(), result_.LinkCount);
    }
    sections_.Check(result_, appDir_, DefaultCharset(options_.CodePage));
    if (options_.Orphans) ListOrphans();
    LeaveOutIgnored();
    Count();
    return std::move(result_);
  }

 private:
  struct TAnchorCheck {
    size_t Page, Link;
    std::string Target;    // real path of the page
    std::string Fragment;  // decoded
  };
  struct TOutcome {
    std::string Action;
    std::vector<TFinding> Findings;
    std::optional<TAnchorCheck> Anchor;
  };

  std::string InFolder(const std::string& path) const { return RelativeToFolder(path, appDir_); }
  std::string InFolder(const TString& path) const { return InFolder(Utf16ToUtf8(path)); }

  void Folder(TSeverity severity, std::string kind, std::string message) {
    result_.Findings.push_back({severity, std::move(kind), std::move(message)});
  }

  void CheckFixedPlaces() {
    const TString launcher = LauncherPath(platform_);
    if (!platform_.FileExists(launcher))
      Folder(TSeverity::Error, "no-launcher",
             "no launcher at " + InFolder(launcher) + ": every program link shows \"" +
                 Utf16ToUtf8(Format(kMissingFileFormat, {launcher})) + "\"");
    if (!platform_.FileExists(Utf8ToUtf16(appDir_ + kEngineLibrary)))
      Folder(TSeverity::Error, "no-engine",
             std::string("no engine library at ") + kEngineLibrary + ": the shell cannot start");
    bool locales = false;
    if (const auto& real = platform_.Resolve(appDir_ + kEngineLocales)) {
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(*real, error))
        if (entry.path().extension() == ".pak") locales = true;
    }
    if (!locales)
      Folder(TSeverity::Error, "no-locales",
             std::string("no engine locales (.pak files) in ") + kEngineLocales +
                 ": the engine starts without its texts");
  }

  // A page is read at the address of its real name: a link that spells it in another case is
  // warned about itself, and the links on the page are not taken as spelled like it.
  void Queue(const std::string& real) {
    if (frameContext_) framesOf_[real].insert(frameContext_->begin(), frameContext_->end());
    if (!queued_.insert(real).second) return;
    pages_.emplace_back(FileUrlOfPath(real), real);
    pool_.Add(real);
  }

  void CheckPage(const std::string& url, const std::string& real, TParsedPage parsed) {
    TPageResult page;
    page.Page = InFolder(real);
    page.Url = url;
    if (!parsed.Read) {
      page.Findings.push_back({TSeverity::Error, "unreadable", "the page cannot be read"});
      result_.Pages.push_back(std::move(page));
      return;
    }
    TPageScan& scan = parsed.Scan;
    if (!scan.Parsed) {
      page.Findings.push_back({TSeverity::Error, "unreadable", UnparsedMessage(scan.Shape)});
      result_.Pages.push_back(std::move(page));
      return;
    }
    if (!scan.HasTitle)
      page.Findings.push_back({TSeverity::Warning, "no-title",
                               "the page has no title: the window's caption would be empty"});
    std::string base = url;
    if (!scan.BaseHref.empty()) {
      const std::string resolved = ResolveAddress(url, scan.BaseHref);
      if (resolved.starts_with("file:")) base = resolved;
    }
    const size_t pageIndex = result_.Pages.size();
    result_.Pages.push_back(std::move(page));
    // The frames a link may target: the page's own, and those of the framesets it is shown in.
    std::set<std::string> frames = scan.FrameNames;
    if (const auto inherited = framesOf_.find(real); inherited != framesOf_.end())
      frames.insert(inherited->second.begin(), inherited->second.end());
    for (const TLinkRef& link : scan.Links) CheckLink(pageIndex, url, base, frames, link);
    sections_.PageRead(real, std::move(scan.Anchors));
  }

  void CheckLink(size_t pageIndex, const std::string& pageUrl, const std::string& base,
                 const std::set<std::string>& frames, const TLinkRef& ref) {
    TLinkResult link;
    link.Line = ref.Line;
    link.Element = ref.Element;
    link.Attribute = ref.Attribute;
    link.Address = Utf16ToUtf8(ref.Address);
    link.ByPattern = ref.Kind == TLinkKind::WindowOpen;
    std::string canonical = ResolveAddress(base, ref.Address);
    if (ref.Kind == TLinkKind::Form && ref.FormGet && canonical.starts_with("file:")) {
      // A submission by GET puts the form's fields in the query.
      const TUrlParts parts = SplitUrl(canonical);
      canonical = "file://" + parts.Host + parts.Path + "?" + Utf16ToUtf8(ref.FormQuery);
    }
    auto reported = reported_.find(canonical);
    if (reported == reported_.end())
      reported = reported_.emplace(canonical, EngineReportedUrl(canonical)).first;
    link.Url = reported->second;

    if (ref.Kind == TLinkKind::Resource) {
      if (const auto real = CheckResource(link, canonical); real && ref.StyleSheet)
        CheckStyleSheets(*real);
      AuthorsMachine(link, ref.Address, pageUrl);
      if (!link.Findings.empty()) result_.Pages[pageIndex].Links.push_back(std::move(link));
      return;
    }
    ++result_.LinkCount;

    const bool namedTarget = ref.Kind == TLinkKind::Anchor && !ref.Target.empty() &&
                             ref.Target != "_self" && ref.Target != "_top" &&
                             ref.Target != "_parent";
    const bool popup =
        ref.Kind == TLinkKind::WindowOpen || (namedTarget && frames.count(ref.Target) == 0);
    // A page shown in a frame sees the frames of the frameset around it.
    frameContext_ = ref.Kind == TLinkKind::Frame || namedTarget ? &frames : nullptr;
    // The shell hears of a click only when its default action would take place: a handler that
    // cancels it leaves the shell out, fragment links of the page itself included.
    if (ref.Kind == TLinkKind::Anchor && ref.CancelsClick) {
      link.Action = "nothing: the link's click handler cancels the click (found by a pattern)";
    } else if (canonical.starts_with("javascript:")) {
      link.Action = "runs the script in the page (no navigation reaches the shell)";
    } else if (DriveLetterAddress(ref.Address)) {
      link.Action = "nothing: the engine takes the drive letter for an unknown scheme";
    } else if (popup) {
      Popup(link, canonical);
    } else {
      Navigation(link, canonical, pageUrl);
    }
    frameContext_ = nullptr;
    AuthorsMachine(link, ref.Address, pageUrl);
    if (ref.Kind == TLinkKind::Frame) link.Action += " when the page loads";
    if (ref.Kind == TLinkKind::Refresh) link.Action += " when the page refreshes";
    if (ref.Kind == TLinkKind::Form) link.Action += " when the form is sent";
    result_.Pages[pageIndex].Links.push_back(std::move(link));
    PendingAnchor(pageIndex);
  }

  // Addresses that work only on the author's Windows machine: a drive letter ("C:\\Docs\\a.pdf",
  // "file:///D:/a.pdf") or the root of the file system ("/license.html"). They replace the
  // missing target they lead to with the fix.
  void AuthorsMachine(TLinkResult& link, TStringView address, const std::string& pageUrl) {
    const TString written = TrimmedAddress(address);
    std::string kind = "windows-path";
    std::string finding;
    std::string path;  // what the address names, with "/"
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
      return;
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string suggested = SuggestedAddress(pageUrl, path);
    finding += suggested.empty()
                   ? ": write the address relative to the page, with the file in the folder"
                   : ": write it relative to the page, \"" + suggested + "\"";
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
  std::string SuggestedAddress(const std::string& pageUrl, const std::string& path) const {
    std::vector<std::string> parts;
    std::stringstream stream(path);
    for (std::string part; std::getline(stream, part, '/');)
      if (!part.empty()) parts.push_back(part);
    for (size_t from = 0; from < parts.size(); ++from) {
      std::string tail;
      for (size_t i = from; i < parts.size(); ++i) tail += (tail.empty() ? "" : "/") + parts[i];
      for (const std::string& root : {appDir_ + "Content/", appDir_}) {
        const auto& real = platform_.Resolve(root + tail);
        if (real && Below(*real, appDir_)) return RelativeToPage(pageUrl, *real);
      }
    }
    return {};
  }

  // A path below the folder as a link on the page writes it: up to the folder they share.
  static std::string RelativeToPage(const std::string& pageUrl, const std::string& target) {
    const std::string page = PercentDecodeBytes(SplitUrl(pageUrl).Path);
    size_t common = 0;  // the length of their common folder, with its "/"
    for (size_t i = 0; i < page.size() && i < target.size() && page[i] == target[i]; ++i)
      if (page[i] == '/') common = i + 1;
    std::string up;
    for (size_t i = common; i < page.size(); ++i)
      if (page[i] == '/') up += "../";
    return up + target.substr(common);
  }

  void Popup(TLinkResult& link, const std::string& canonical) {
    TEventStubs stubs;
    TString url = Utf8ToUtf16(link.Url);
    bool handled = false;
    router_.ChromiumBeforePopup(nullptr, nullptr, stubs.features, stubs.windowInfo, url,
                                stubs.client, handled);
    const auto actions = platform_.TakeActions();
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
  void Navigation(TLinkResult& link, const std::string& canonical, const std::string& pageUrl) {
    const bool samePage =
        !pageUrl.empty() && WithoutFragment(canonical) == WithoutFragment(pageUrl);
    const std::string key = link.Url + (samePage ? "\n" : "");
    if (const auto known = outcomes_.find(key); known != outcomes_.end()) {
      link.Action += known->second.Action;
      link.Findings.insert(link.Findings.end(), known->second.Findings.begin(),
                           known->second.Findings.end());
      anchorPending_ = known->second.Anchor;
      return;
    }
    const size_t action = link.Action.size();
    const size_t findings = link.Findings.size();
    Decide(link, canonical, pageUrl);
    outcomes_.emplace(key, TOutcome{link.Action.substr(action),
                                    {link.Findings.begin() + findings, link.Findings.end()},
                                    anchorPending_});
  }

  void Decide(TLinkResult& link, const std::string& canonical, const std::string& pageUrl) {
    bool taken = false;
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
          link.Findings.push_back(ErrorShown(action, canonical));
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

  TFinding ErrorShown(const TDryRunAction& action, const std::string& canonical) const {
    const std::string text = Utf16ToUtf8(action.Text);
    const TUrlParts parts = SplitUrl(canonical);
    const std::string shown = "the user sees \"" + text + "\"";
    // Told apart by the shell's own message formats, not by their wording.
    if (action.Text == Format(kMissingFileFormat, {LauncherPath(platform_)}))
      return {TSeverity::Error, "no-launcher", shown + ": the launcher is missing"};
    if (action.Caption == kOpenFailedCaption) {
      if (parts.HasFragment && parts.Fragment.empty())
        return {TSeverity::Error, "empty-fragment",
                shown +
                    ": the shell takes an address ending in \"#\" for a file of that name. "
                    "Point the link at a section (\"#top\"), or let its click handler cancel "
                    "the click (onclick=\"...; return false\") when a script does the work"};
      if (parts.HasQuery && IsPagePath(PercentDecodeBytes(parts.Path)))
        return {TSeverity::Error, "page-query",
                shown +
                    ": the shell opens only pages without a query; a local page cannot "
                    "take one. Pass the value another way (a \"#section\", a page of its "
                    "own or a script that reads a fragment)"};
    }
    return {TSeverity::Error, "missing-target", shown};
  }

  void Started(TLinkResult& link, const TDryRunAction& action) {
    const std::string program = Utf16ToUtf8(action.Arguments.back());
    link.Action += "starts " + InFolder(program) + " through the launcher";
    switch (ProgramFileKind(program)) {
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
    Local(link, action.Arguments.back(), std::string(), true);
  }

  // The fragment of a program link by fragment, as written ("Programs/Setup.exe"), or nothing.
  std::string ProgramFragment(const std::string& reportedUrl) const {
    try {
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
  std::string WrittenTarget(const std::string& reportedUrl, bool program) const {
    try {
      const TString decoded = DecodeLinkText(Utf8ToUtf16(reportedUrl), platform_.Text());
      TString path = decoded.substr(7);
      const size_t hash = path.rfind(u'#');
      if (program && hash != TString::npos && hash + 1 < path.size())
        path = platform_.AppDir() + path.substr(hash + 1);
      return Utf16ToUtf8(SlashesToBackslashes(path, TPathStyle::Posix));
    } catch (const Exception&) {
      return {};
    }
  }

  // Warnings about where a local target lies and how it is spelled.
  void Local(TLinkResult& link, const TString& realTarget, const std::string& /*canonical*/,
             bool program) {
    const std::string real = Utf16ToUtf8(realTarget);
    reached_.insert(Lexical(real));
    const std::string written = WrittenTarget(link.Url, program);
    const std::string lexical = Lexical(written.empty() ? real : written);
    const bool fragmentProgram = program && !ProgramFragment(link.Url).empty();
    if (!fragmentProgram && !Below(lexical, appDir_))
      link.Findings.push_back({TSeverity::Warning, "outside-folder",
                               lexical + " lies outside the folder: it will not exist on the "
                                         "user's machine"});
    if (!written.empty() && !platform_.ExistsAsSpelled(written) && platform_.Resolve(real))
      link.Findings.push_back({TSeverity::Warning, "case-only",
                               "the name exists only as " + InFolder(Lexical(real)) +
                                   ": it works in this shell, but not on a case-sensitive server "
                                   "or in another tool"});
  }

  // A navigation the shell leaves to the browser: what the view shows or loads.
  void LeftToTheView(TLinkResult& link, const std::string& canonical, const std::string& pageUrl) {
    const TUrlParts parts = SplitUrl(canonical);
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
      link.Action +=
          IsPagePath(path) ? "shows the engine's error page" : "leaves it to the browser";
      link.Findings.push_back(
          {TSeverity::Error, "missing-target",
           "no file " + InFolder(path) + ": the view shows the engine's error page"});
      return;
    }
    const bool samePage =
        !pageUrl.empty() && WithoutFragment(canonical) == WithoutFragment(pageUrl);
    if (!IsPagePath(path)) {
      link.Action += "leaves it to the browser (the view loads " + InFolder(*real) + ")";
    } else if (samePage) {
      link.Action += "shows the page (this page)";
    } else {
      link.Action += "shows the page " + InFolder(*real);
    }
    const std::string lexical = Lexical(*real);
    reached_.insert(lexical);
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
    if (Below(lexical, appDir_)) Queue(*real);
    if (parts.HasFragment && !parts.Fragment.empty())
      anchorPending_ = TAnchorCheck{0, 0, *real, PercentDecodeBytes(parts.Fragment)};
  }

  void PendingAnchor(size_t pageIndex) {
    if (!anchorPending_) return;
    anchorPending_->Page = pageIndex;
    anchorPending_->Link = result_.Pages[pageIndex].Links.size() - 1;
    sections_.Expect(anchorPending_->Page, anchorPending_->Link, anchorPending_->Target,
                     anchorPending_->Fragment);
    anchorPending_.reset();
  }

  // The real path of a local resource that exists.
  std::optional<std::string> CheckResource(TLinkResult& link, const std::string& canonical) {
    const TUrlParts parts = SplitUrl(canonical);
    if (parts.Scheme != "file" || !parts.Host.empty()) return std::nullopt;
    const std::string path = PercentDecodeBytes(parts.Path);
    const auto& real = platform_.Resolve(path);
    if (!real) {
      link.Action = "loads with the page";
      link.Findings.push_back({TSeverity::Warning, "missing-resource",
                               "no file " + InFolder(path) + ": the page shows without it"});
      return std::nullopt;
    }
    reached_.insert(Lexical(*real));
    return real;
  }

  // A style sheet and those it imports, each once: what their url() values and @import rules
  // load, against the sheet's own address. A sheet is listed when something in it is amiss.
  void CheckStyleSheets(const std::string& first) {
    std::vector<std::string> pending{first};
    while (!pending.empty()) {
      const std::string real = std::move(pending.back());
      pending.pop_back();
      if (!sheets_.insert(real).second) continue;
      const auto css = ReadWholeFile(real);
      if (!css) continue;
      TPageResult sheet;
      sheet.Page = InFolder(real);
      sheet.Url = FileUrlOfPath(real);
      sheet.StyleSheet = true;
      for (const TCssRef& ref : ScanCss(*css)) {
        TLinkResult link;
        link.Line = ref.Line;
        link.Element = ref.Import ? "@import" : "url";
        link.Address = ref.Address;
        const std::string canonical = ResolveAddress(sheet.Url, Utf8ToUtf16(ref.Address));
        link.Url = canonical;
        const auto found = CheckResource(link, canonical);
        if (found && ref.Import) pending.push_back(*found);
        AuthorsMachine(link, Utf8ToUtf16(ref.Address), sheet.Url);
        if (!link.Findings.empty()) sheet.Links.push_back(std::move(link));
      }
      if (!sheet.Links.empty()) result_.Pages.push_back(std::move(sheet));
    }
  }

  void ListOrphans() {
    for (auto& orphan : FindOrphans(appDir_, reached_)) {
      Folder(TSeverity::Warning, "orphan", orphan + ": no link reaches it");
      result_.Orphans.push_back(std::move(orphan));
    }
  }

  void LeaveOutIgnored() {
    if (options_.Ignored.empty()) return;
    auto drop = [this](std::vector<TFinding>& findings) {
      std::erase_if(findings, [this](const TFinding& f) { return options_.Ignored.count(f.Kind); });
    };
    drop(result_.Findings);
    if (options_.Ignored.count("orphan")) result_.Orphans.clear();
    for (auto& page : result_.Pages) {
      drop(page.Findings);
      for (auto& link : page.Links) drop(link.Findings);
    }
  }

  void Count() {
    auto add = [this](const std::vector<TFinding>& findings) {
      for (const auto& finding : findings)
        ++(finding.Severity == TSeverity::Error ? result_.Errors : result_.Warnings);
    };
    add(result_.Findings);
    for (const auto& page : result_.Pages) {
      add(page.Findings);
      for (const auto& link : page.Links) add(link.Findings);
    }
  }

  std::string appDir_;
  const TCheckOptions& options_;
  TDryRunPlatform platform_;
  TLinkRouter router_;
  TCheckResult result_;
  std::vector<std::pair<std::string, std::string>> pages_;  // page URL, real path
  std::set<std::string> queued_;
  std::set<std::string> reached_;
  TSectionCheck sections_;
  std::optional<TAnchorCheck> anchorPending_;
  std::set<std::string> sheets_;                           // style sheets read
  std::map<std::string, std::set<std::string>> framesOf_;  // page -> frames around it
  const std::set<std::string>* frameContext_ = nullptr;    // of the link being decided
  std::unordered_map<std::string, TOutcome> outcomes_;     // by address as the shell hears of it
  std::unordered_map<std::string, std::string> reported_;  // canonical URL -> as reported
  TParsePool pool_{std::clamp(std::thread::hardware_concurrency(), 1u, 8u),
                   DefaultCharset(options_.CodePage)};
};

}  // namespace

TCheckResult CheckFolder(const std::string& folder, const TCheckOptions& options) {
  std::error_code error;
  const fs::path absolute = fs::weakly_canonical(fs::absolute(folder, error), error);
  if (error || !fs::is_directory(absolute, error))
    throw std::runtime_error("no such folder: " + folder);
  if (access(absolute.c_str(), R_OK | X_OK) != 0)
    throw std::runtime_error("the folder cannot be read: " + folder);
  if (fs::is_empty(absolute, error)) throw std::runtime_error("the folder is empty: " + folder);
  std::string path = absolute.string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return TChecker(path, options).Run();
}

}  // namespace shell::check
