// Every kind of finding the check reports, with its severity and what it means to an author.
#pragma once

#include <string_view>
#include <vector>

#include "tools/autorun-check/LinkCheck.h"

namespace shell::check {

struct TFindingKind {
  std::string_view Name;
  TSeverity Severity;
  std::string_view Meaning;
};

const std::vector<TFindingKind>& FindingKinds();

// The kind of that name, or nullptr.
const TFindingKind* FindFindingKind(std::string_view name);

}  // namespace shell::check
