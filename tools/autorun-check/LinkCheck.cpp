/*
 * Checks a distribution folder the way the shell would use it: starting from Content/index.html,
 * each page a link reaches is read, its links go through the shell's own link decisions on a
 * dry-run platform, and what goes wrong is gathered into a TCheckResult. CheckFolder validates the
 * folder and picks where the shell's files come from; TChecker::Run checks the fixed places, walks
 * the page queue that the explainer's callback keeps growing, and only then checks sections and
 * orphans, drops ignored kinds and counts. A parse pool reads pages ahead, in queue order.
 */
#include "tools/autorun-check/LinkCheck.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "links/Launching.h"
#include "links/ShellMessages.h"
#include "tools/autorun-check/ChromiumUrl.h"
#include "tools/autorun-check/CssScan.h"
#include "tools/autorun-check/DryRunPlatform.h"
#include "tools/autorun-check/EngineUrl.h"
#include "tools/autorun-check/FileText.h"
#include "tools/autorun-check/FolderPaths.h"
#include "tools/autorun-check/LinkExplain.h"
#include "tools/autorun-check/Orphans.h"
#include "tools/autorun-check/PageEncoding.h"
#include "tools/autorun-check/PageScan.h"
#include "tools/autorun-check/ParsePool.h"
#include "tools/autorun-check/Sections.h"

namespace shell::check {

namespace {

namespace fs = std::filesystem;

constexpr const char* kEngineLibrary = "AutoPlay/CEF1Libs/libcef.so";
constexpr const char* kEngineLocales = "AutoPlay/CEF1Libs/locales";
constexpr const char* kStartPage = "Content/index.html";

// The depth limit is tested first; any other unparsed page is reported as having a tag with too
// many attributes.
std::string UnparsedMessage(const TPageShape& shape) {
  const std::string why =
      shape.Depth > kMaxPageDepth
          ? "it nests its elements more than " + std::to_string(kMaxPageDepth) +
                " levels deep (the engine nests no deeper and shows the rest flattened)"
          : "a tag of it has more than " + std::to_string(kMaxTagAttributes) + " attributes";
  return "the page cannot be read: " + why + "; its links are not checked";
}

// The shell's own places at a folder's top: any of them makes it a folder that holds the shell.
bool HoldsShell(const std::string& appDir) {
  std::error_code error;
  for (const char* place : {"AutoPlay/Programs/TeskLauncher.exe", "AutoPlay/CEF1Libs",
                            "AutoPlay/Runtime", "autorun.sh", "autorun.linux.exe", "autorun"})
    if (fs::exists(appDir + place, error)) return true;
  return false;
}

// A kit's folder, ending in "/", when it holds the shell; else empty.
std::string KitFolder(const std::string& kit) {
  if (kit.empty()) return {};
  std::error_code error;
  const fs::path real = fs::weakly_canonical(fs::absolute(kit, error), error);
  if (error || !fs::is_directory(real, error)) return {};
  std::string folder = real.string();
  if (!folder.ends_with("/")) folder += "/";
  return HoldsShell(folder) ? folder : std::string();
}

class TChecker {
 public:
  // explainer_ is declared before platform_ and so built first; its callback queues each page it
  // finds reachable.
  TChecker(std::string folder, const TCheckOptions& options, TShellFiles shell, std::string kit)
      : appDir_(folder + "/"),
        options_(options),
        explainer_(
            appDir_, options.CodePage, [this](const std::string& real) { Queue(real); }, kit),
        platform_(explainer_.Platform()) {
    result_.Folder = folder;
    result_.Shell = shell;
    // The kit folder ends in "/", which the result leaves off.
    if (shell == TShellFiles::Kit) result_.Kit = kit.substr(0, kit.size() - 1);
  }

  TCheckResult Run() {
    // Without any shell files, the launcher, engine and locales are not looked for.
    if (result_.Shell != TShellFiles::Missing) CheckFixedPlaces();
    const auto& start = platform_.Resolve(appDir_ + kStartPage);
    if (!start || !platform_.IsFile(*start)) {
      Folder(TSeverity::Error, "no-start-page",
             "no " + std::string(kStartPage) + ": the shell would show the engine's error page");
    } else {
      Queue(*start);
      explainer_.Reach(*start);
    }
    // Pages are checked in the order they were found; the pool reads and parses ahead.
    for (size_t i = 0; i < pages_.size(); ++i) {
      const auto [url, real] = pages_[i];
      // Take(i) gives the parse of the i-th queued page, as the pool got them in the same order.
      CheckPage(url, real, pool_.Take(i));
      if (options_.Progress) options_.Progress(result_.Pages.size(), result_.LinkCount);
    }
    // Sections can be checked only now, when every page's anchors are known.
    sections_.Check(result_, appDir_, DefaultCharset(options_.CodePage));
    if (options_.Orphans) ListOrphans();
    // Ignored findings are dropped before Count, so the totals leave them out.
    LeaveOutIgnored();
    Count();
    return std::move(result_);
  }

 private:
  std::string InFolder(const std::string& path) const { return explainer_.InFolder(path); }
  std::string InFolder(const TString& path) const { return explainer_.InFolder(path); }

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
    // The locales folder is listed at its place on the disk, which may lie in the kit.
    if (const auto& real = platform_.Resolve(appDir_ + kEngineLocales)) {
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(platform_.OnDisk(*real), error))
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
    // While a frame or targeted link is decided, the page it leads to inherits those frames, even
    // when it was queued already.
    if (frameContext_) framesOf_[real].insert(frameContext_->begin(), frameContext_->end());
    // Each real path is queued once; the pool starts reading it straight away.
    if (!queued_.insert(real).second) return;
    pages_.emplace_back(FileUrlOfPath(real), real);
    pool_.Add(platform_.OnDisk(real));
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
    // A base href replaces the page's address only when it resolves to a file: URL; e.g. a web
    // base is ignored.
    std::string base = url;
    if (!scan.BaseHref.empty()) {
      const std::string resolved = ResolveAddress(url, scan.BaseHref);
      if (resolved.starts_with("file:")) base = resolved;
    }
    // Links address their page by this index, not by reference, since checking a style sheet
    // appends more entries to Pages.
    const size_t pageIndex = result_.Pages.size();
    result_.Pages.push_back(std::move(page));
    // The frames a link may target: the page's own, and those of the framesets it is shown in.
    std::set<std::string> frames = scan.FrameNames;
    if (const auto inherited = framesOf_.find(real); inherited != framesOf_.end())
      frames.insert(inherited->second.begin(), inherited->second.end());
    for (const TLinkRef& link : scan.Links) CheckLink(pageIndex, url, base, frames, link);
    // The anchors move to the section check after the links, which no longer need them.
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
    // The QUrl round trip is done once for each canonical URL.
    auto reported = reported_.find(canonical);
    if (reported == reported_.end())
      reported = reported_.emplace(canonical, EngineReportedUrl(canonical)).first;
    link.Url = reported->second;

    link.Candidate = ref.Candidate;
    // Resources and frames are what the page makes the engine load; they feed the Loads map.
    if (ref.Kind == TLinkKind::Resource || ref.Kind == TLinkKind::Frame)
      Loads(result_.Pages[pageIndex].Page, canonical);
    // A resource is kept only when something is wrong with it, and it does not add to LinkCount.
    if (ref.Kind == TLinkKind::Resource) {
      if (const auto real = explainer_.CheckResource(link, canonical); real && ref.StyleSheet)
        CheckStyleSheets(*real);
      if (ref.Media) MediaFormat(link, canonical);
      explainer_.AuthorsMachine(link, ref.Address, pageUrl);
      if (!link.Findings.empty()) result_.Pages[pageIndex].Links.push_back(std::move(link));
      return;
    }
    ++result_.LinkCount;

    // Only anchors carry a target here; the reserved names keep the link in the same window.
    const bool namedTarget = ref.Kind == TLinkKind::Anchor && !ref.Target.empty() &&
                             ref.Target != "_self" && ref.Target != "_top" &&
                             ref.Target != "_parent";
    // A named target that no known frame carries opens a new window, like window.open.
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
      explainer_.Popup(link, canonical);
    } else if (ref.Kind == TLinkKind::Frame) {
      explainer_.FrameLoad(link, canonical, pageUrl);
    } else {
      explainer_.Navigation(link, canonical, pageUrl);
    }
    frameContext_ = nullptr;
    explainer_.AuthorsMachine(link, ref.Address, pageUrl);
    // The suffixes say when the action happens; the decision above has already set the action
    // itself.
    if (ref.Kind == TLinkKind::Frame) link.Action += " when the page loads";
    if (ref.Kind == TLinkKind::Refresh) link.Action += " when the page refreshes";
    if (ref.Kind == TLinkKind::Form) link.Action += " when the form is sent";
    result_.Pages[pageIndex].Links.push_back(std::move(link));
    // Must follow the push: the expected section refers to the link by its index, the page's last
    // one.
    PendingAnchor(pageIndex);
  }

  // The section that the page's last link asks for, checked when every page has been read.
  void PendingAnchor(size_t pageIndex) {
    if (auto section = explainer_.TakeSection())
      sections_.Expect(pageIndex, result_.Pages[pageIndex].Links.size() - 1,
                       std::move(section->Target), std::move(section->Fragment));
  }

  // The file that a page or sheet has the engine load, as the engine asks for it.
  void Loads(const std::string& from, const std::string& canonical) {
    // Only local file URLs without a host are recorded, as decoded paths relative to the folder.
    const TUrlParts parts = SplitUrl(canonical);
    if (parts.Scheme != "file" || !parts.Host.empty()) return;
    result_.Loads[from].insert(InFolder(PercentDecodeBytes(parts.Path)));
  }

  // Ogg and Opus media are not sure to play in the engine a user's system has; MP4 (H.264),
  // WebM and MP3 are.
  static void MediaFormat(TLinkResult& link, const std::string& canonical) {
    // At most one of the extensions can match, so a link gets at most one such warning.
    const std::string path = Lower(PercentDecodeBytes(SplitUrl(canonical).Path));
    for (const char* extension : {".ogg", ".ogv", ".oga", ".opus"})
      if (path.ends_with(extension))
        link.Findings.push_back(
            {TSeverity::Warning, "media-format",
             std::string("the engine may not play ") + (path.ends_with(".opus") ? "Opus" : "Ogg") +
                 " media (" + extension +
                 "): give it as MP4 (H.264) or WebM, a sound also as MP3, which it plays"});
  }

  // A style sheet and those it imports, each once: what their url() values and @import rules
  // load, against the sheet's own address. A sheet is listed when something in it is amiss.
  void CheckStyleSheets(const std::string& first) {
    // A stack of sheets still to read; sheets_ keeps each sheet to one reading across every page
    // that links it.
    std::vector<std::string> pending{first};
    while (!pending.empty()) {
      const std::string real = std::move(pending.back());
      pending.pop_back();
      if (!sheets_.insert(real).second) continue;
      const auto css = ReadWholeFile(platform_.OnDisk(real));
      // A sheet that cannot be read is skipped without a finding here.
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
        // Addresses in a sheet resolve against the sheet's own URL, not the page's.
        const std::string canonical = ResolveAddress(sheet.Url, Utf8ToUtf16(ref.Address));
        link.Url = canonical;
        link.Candidate = ref.Candidate;
        Loads(sheet.Page, canonical);
        const auto found = explainer_.CheckResource(link, canonical);
        // Only an @import that resolved to an existing file is followed.
        if (found && ref.Import) pending.push_back(*found);
        explainer_.AuthorsMachine(link, Utf8ToUtf16(ref.Address), sheet.Url);
        if (!link.Findings.empty()) sheet.Links.push_back(std::move(link));
      }
      if (!sheet.Links.empty()) result_.Pages.push_back(std::move(sheet));
    }
  }

  void ListOrphans() {
    for (auto& orphan : FindOrphans(appDir_, explainer_.Reached())) {
      Folder(TSeverity::Warning, "orphan", orphan + ": no link reaches it");
      result_.Orphans.push_back(std::move(orphan));
    }
  }

  void LeaveOutIgnored() {
    // Without the shell's files, every program link would miss the launcher.
    const bool noShell = result_.Shell == TShellFiles::Missing;
    // Nothing to drop when no kind is ignored and the shell's files are present.
    if (options_.Ignored.empty() && !noShell) return;
    auto drop = [this, noShell](std::vector<TFinding>& findings) {
      std::erase_if(findings, [this, noShell](const TFinding& f) {
        return options_.Ignored.count(f.Kind) || (noShell && f.Kind == "no-launcher");
      });
    };
    drop(result_.Findings);
    // Ignoring "orphan" also empties the orphan list, not only its findings.
    if (options_.Ignored.count("orphan")) result_.Orphans.clear();
    for (auto& page : result_.Pages) {
      drop(page.Findings);
      for (auto& link : page.Links) drop(link.Findings);
    }
  }

  void Count() {
    auto add = [this](const std::vector<TFinding>& findings) {
      // Any severity other than Error is counted as a warning.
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
  TLinkExplainer explainer_;
  TDryRunPlatform& platform_;  // the explainer's: what the folder holds
  TCheckResult result_;
  std::vector<std::pair<std::string, std::string>> pages_;  // page URL, real path
  std::set<std::string> queued_;
  TSectionCheck sections_;
  std::set<std::string> sheets_;                           // style sheets read
  std::map<std::string, std::set<std::string>> framesOf_;  // page -> frames around it
  const std::set<std::string>* frameContext_ = nullptr;    // of the link being decided
  std::unordered_map<std::string, std::string> reported_;  // canonical URL -> as reported
  // hardware_concurrency may answer 0; the clamp keeps 1 to 8 workers. Declared last, the pool is
  // built after options_, which it reads, and destroyed first.
  TParsePool pool_{std::clamp(std::thread::hardware_concurrency(), 1u, 8u),
                   DefaultCharset(options_.CodePage)};
};

}  // namespace

// Throws std::runtime_error for a folder that does not exist, cannot be read and searched, or is
// empty.
TCheckResult CheckFolder(const std::string& folder, const TCheckOptions& options) {
  std::error_code error;
  // The path is made absolute with links resolved.
  const fs::path absolute = fs::weakly_canonical(fs::absolute(folder, error), error);
  if (error || !fs::is_directory(absolute, error))
    throw std::runtime_error("no such folder: " + folder);
  if (access(absolute.c_str(), R_OK | X_OK) != 0)
    throw std::runtime_error("the folder cannot be read: " + folder);
  if (fs::is_empty(absolute, error)) throw std::runtime_error("the folder is empty: " + folder);
  std::string path = absolute.string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // A folder that holds the shell is checked with its own files, and the kit option is not used.
  if (HoldsShell(path + "/")) return TChecker(path, options, TShellFiles::Folder, {}).Run();
  const std::string kit = KitFolder(options.Kit);
  // A kit that does not hold the shell counts as no kit.
  return TChecker(path, options, kit.empty() ? TShellFiles::Missing : TShellFiles::Kit, kit).Run();
}

}  // namespace shell::check
