// The sections ("#name") that links ask for, checked once every page has been read: a page's
// ids and a[name] are known only when it has been scanned, which may be after the link.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/autorun-check/LinkCheck.h"

namespace shell::check {

class TSectionCheck {
 public:
  // The link (page and link number in the result) asks for fragment (decoded) of the page at
  // target (its real path).
  void Expect(size_t page, size_t link, std::string target, std::string fragment);
  // The ids and names of a page that was read.
  void PageRead(const std::string& real, std::set<std::string> anchors);
  // Adds "missing-anchor" to every link whose page lacks its section; pages outside the folder,
  // shown but not checked, are read here (pages in fallbackCharset when they show none).
  void Check(TCheckResult& result, const std::string& appDir, const std::string& fallbackCharset);

 private:
  struct TExpected {
    size_t Page, Link;
    std::string Target;
    std::string Fragment;
  };
  std::vector<TExpected> expected_;
  std::map<std::string, std::set<std::string>> anchorsOf_;
};

}  // namespace shell::check
