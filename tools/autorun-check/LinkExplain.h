// What the shell would do with one link, told through its own link decisions over the dry-run
// platform, with every finding about it: the part of the check that explains a link. What a link
// shows or reaches is handed back to the crawl.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "links/Navigation.h"
#include "tools/autorun-check/DryRunPlatform.h"
#include "tools/autorun-check/LinkCheck.h"

namespace shell::check {

// A section ("#name") that a link asks for of a page (its real path).
struct TSectionWanted {
  std::string Target;
  std::string Fragment;  // decoded
};

// "C:\\Docs\\a.pdf", "d:/a.pdf": a path with a drive letter where an address belongs.
bool DriveLetterAddress(TStringView address);

class TLinkExplainer {
 public:
  // appDir ends in "/"; pageShown hears of every page below the folder that a link shows.
  // shellFolder: the kit whose files count as the folder's where it lacks them, or empty.
  TLinkExplainer(std::string appDir, int codePage,
                 std::function<void(const std::string& real)> pageShown,
                 std::string shellFolder = {});
  TLinkExplainer(const TLinkExplainer&) = delete;
  TLinkExplainer& operator=(const TLinkExplainer&) = delete;

  // Addresses that work only on the author's Windows machine: a drive letter ("C:\\Docs\\a.pdf",
  // "file:///D:/a.pdf") or the root of the file system ("/license.html"). They replace the
  // missing target they lead to with the fix.
  void AuthorsMachine(TLinkResult& link, TStringView address, const std::string& pageUrl);
  void Popup(TLinkResult& link, const std::string& canonical);
  // The navigation's outcome through ProcessLink, as the view would ask for it.
  // The same address always ends the same way (the folder does not change while it is checked),
  // so each is passed through the shell's decisions once; what it does to the crawl (pages
  // queued, files reached) happened the first time.
  void Navigation(TLinkResult& link, const std::string& canonical, const std::string& pageUrl);
  // The navigation of a frame that loads its own src: the shell leaves it to the view, which shows
  // the document in place or leaves the frame empty.
  void FrameLoad(TLinkResult& link, const std::string& canonical, const std::string& pageUrl);
  // The real path of a local resource that exists.
  std::optional<std::string> CheckResource(TLinkResult& link, const std::string& canonical);

  // The section the last navigation asks for, once.
  std::optional<TSectionWanted> TakeSection() { return std::exchange(section_, std::nullopt); }
  // The real paths (lexical) that links reach: pages, files, folders.
  const std::set<std::string>& Reached() const { return reached_; }
  void Reach(const std::string& real) { reached_.insert(real); }
  TDryRunPlatform& Platform() { return platform_; }
  std::string InFolder(const std::string& path) const;
  std::string InFolder(const TString& path) const { return InFolder(Utf16ToUtf8(path)); }

 private:
  struct TOutcome {
    std::string Action;
    std::vector<TFinding> Findings;
    std::optional<TSectionWanted> Section;
  };

  // The address relative to the page of the file in the folder that a path of the author's
  // machine most likely meant: the longest end of it found below the folder or below Content.
  std::string SuggestedAddress(const std::string& pageUrl, const std::string& path) const;
  // A path below the folder as a link on the page writes it: up to the folder they share.
  static std::string RelativeToPage(const std::string& pageUrl, const std::string& target);
  void Decide(TLinkResult& link, const std::string& canonical, const std::string& pageUrl);
  TFinding ErrorShown(const TDryRunAction& action, const std::string& canonical,
                      const std::string& reportedUrl) const;
  // The shell's message with the file it names (in lower case) as the author's file is named.
  std::string AuthorsSpelling(const TString& text, const std::string& written) const;
  void Started(TLinkResult& link, const TDryRunAction& action);
  // The fragment of a program link by fragment, as written ("Programs/Setup.exe"), or nothing.
  std::string ProgramFragment(const std::string& reportedUrl) const;
  // The spelling of the target as the link writes it, before the shell lower-cases it.
  std::string WrittenTarget(const std::string& reportedUrl, bool program) const;
  // Warnings about where a local target lies and how it is spelled.
  void Local(TLinkResult& link, const TString& realTarget, const std::string& /*canonical*/,
             bool program);
  // A navigation the shell leaves to the browser: what the view shows or loads.
  void LeftToTheView(TLinkResult& link, const std::string& canonical, const std::string& pageUrl);

  std::string appDir_;
  std::function<void(const std::string&)> pageShown_;
  TDryRunPlatform platform_;
  TLinkRouter router_;
  std::set<std::string> reached_;
  std::optional<TSectionWanted> section_;
  std::unordered_map<std::string, TOutcome> outcomes_;  // by address as the shell hears of it
};

}  // namespace shell::check
