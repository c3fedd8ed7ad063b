// The check of a distribution folder: every page the shell would show, from Content/index.html
// on, and every link on them, passed through the shell's own link decisions over a platform that
// only records what would be done.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace shell::check {

enum class TSeverity { Error, Warning };

struct TFinding {
  TSeverity Severity = TSeverity::Error;
  std::string Kind;     // a stable name: "missing-target", "empty-fragment", "case-only", ...
  std::string Message;  // for the author, with what the user would see and how to mend it
};

struct TLinkResult {
  unsigned Line = 0;
  std::string Element;
  std::string Attribute;
  std::string Address;     // as written
  std::string Url;         // as the shell hears of it
  std::string Action;      // what the shell would do
  bool ByPattern = false;  // found by a pattern in a script, not as a browser would
  bool Candidate = false;  // one of several the engine picks among for the screen (srcset, ...)
  std::vector<TFinding> Findings;
};

struct TPageResult {
  std::string Page;  // relative to the folder when inside it
  std::string Url;
  bool StyleSheet = false;  // a style sheet that a page loads, listed when it has findings
  std::vector<TFinding> Findings;
  std::vector<TLinkResult> Links;
};

// Where the shell's own files (the launcher, the engine, its locales) were looked for.
enum class TShellFiles {
  Folder,   // the folder holds the shell: a disc's or stick's folder, or one missing a piece
  Kit,      // an author's folder, checked with the kit's shell in place, as make-disc does
  Missing,  // an author's folder without a kit: the shell's own places are not checked
};

struct TCheckResult {
  std::string Folder;
  TShellFiles Shell = TShellFiles::Folder;
  std::string Kit;                 // with TShellFiles::Kit
  std::vector<TFinding> Findings;  // of the folder as a whole
  std::vector<TPageResult> Pages;
  std::vector<std::string> Orphans;
  // What each page and style sheet has the engine load with it (files and the pages of its
  // frames, found or not), by path as spelled, relative to the folder when inside it.
  std::map<std::string, std::set<std::string>> Loads;
  size_t LinkCount = 0;
  size_t Errors = 0;
  size_t Warnings = 0;
};

struct TCheckOptions {
  bool Orphans = false;
  std::set<std::string> Ignored;  // kinds of finding left out (and not counted)
  int CodePage = 1252;            // the ANSI code page that link decoding uses
  std::string Kit;  // the kit whose shell goes with a folder that holds none (empty: none)
  std::function<void(size_t pages, size_t links)> Progress;
};

// A folder holds the shell when any of its own places is there (the launcher, the engine's
// folder, the run time, the start script or program at the top); an author's folder holds none.
// Throws std::runtime_error when folder is no readable folder, or an empty one.
TCheckResult CheckFolder(const std::string& folder, const TCheckOptions& options);

}  // namespace shell::check
