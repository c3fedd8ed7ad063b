/*
 * Keeps LD_LIBRARY_PATH and LD_PRELOAD away from the folder's own processes and rebuilds the
 * user's view of them for the programs the shell starts. SetAsideLibraryVariables copies each
 * variable to its prefixed name and clears it, then sets the done marker. UserEnvironmentOf
 * reverses that on an environ-style array. TakeUserEnvironment stores that result in a
 * function-local static and then removes the private names, so it must run before the shell sets
 * variables of its own; TakenUserEnvironment reads that static.
 */
#include "platform/posix/UserEnvironment.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace shell {
namespace {

// For example, "LD_PRELOAD" becomes "AUTORUN_USER_LD_PRELOAD".
std::string SavedName(const char* name) {
  return std::string(kSetAsidePrefix) + name;
}

// An entry without '=' is all name: find gives npos, and substr keeps the whole text.
std::string_view NameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

// The done marker and the saved copies are the private names, and they are dropped from the user's
// environment.
bool IsPrivate(std::string_view name) {
  if (name == kSetAsideDoneVariable) return true;
  for (const char* variable : kSetAsideVariables)
    if (name == SavedName(variable)) return true;
  return false;
}

// Stays empty until TakeUserEnvironment, so "not taken yet" differs from an empty environment.
std::optional<std::vector<std::string>>& Taken() {
  static std::optional<std::vector<std::string>> taken;
  return taken;
}

}  // namespace

void SetAsideLibraryVariables() {
  const char* done = std::getenv(kSetAsideDoneVariable);
  // Only the exact value "1" skips the step; any other value sets the variables aside again.
  if (done != nullptr && std::strcmp(done, "1") == 0) return;
  for (const char* name : kSetAsideVariables) {
    const std::string saved = SavedName(name);
    if (const char* value = std::getenv(name)) {
      setenv(saved.c_str(), value, 1);
      unsetenv(name);
    } else {
      // A stale saved copy with no live variable behind it would otherwise be given back later as
      // if the user had it.
      unsetenv(saved.c_str());
    }
  }
  setenv(kSetAsideDoneVariable, "1", 1);
}

std::vector<std::string> UserEnvironmentOf(const char* const* environment) {
  bool setAside = false;
  for (const char* const* entry = environment; *entry != nullptr; ++entry)
    if (std::string_view(*entry) == std::string(kSetAsideDoneVariable) + "=1") setAside = true;
  std::vector<std::string> user;
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    const std::string_view name = NameOf(*entry);
    if (IsPrivate(name)) continue;
    bool replaced = false;
    for (const char* variable : kSetAsideVariables) replaced = replaced || name == variable;
    // Set aside, the variable's own entry is the folder's, not the user's.
    if (setAside && replaced) continue;
    user.emplace_back(*entry);
  }
  // Without the marker, the variables' own entries are the user's and are already kept.
  if (!setAside) return user;
  for (const char* const* entry = environment; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    for (const char* variable : kSetAsideVariables) {
      const std::string saved = SavedName(variable);
      // Saved copies go after the other entries: "AUTORUN_USER_LD_PRELOAD=x" becomes
      // "LD_PRELOAD=x", and an empty saved value gives "LD_PRELOAD=".
      if (NameOf(text) == saved) user.push_back(variable + std::string(text.substr(saved.size())));
    }
  }
  return user;
}

void TakeUserEnvironment() {
  // The snapshot is taken before the unsetenv calls, while the saved copies are still in environ.
  Taken() = UserEnvironmentOf(environ);
  unsetenv(kSetAsideDoneVariable);
  for (const char* variable : kSetAsideVariables) unsetenv(SavedName(variable).c_str());
}

const std::vector<std::string>* TakenUserEnvironment() {
  return Taken() ? &*Taken() : nullptr;
}

}  // namespace shell
