// How the operations are named and how system and GIO errors become the shell's failure codes.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/posix/GioShell.h"

namespace shell {
namespace {

// Operation names are matched case-insensitively but only as whole words, so "opens" is Other. The
// empty operation counts as Open.
TEST(GioShellCodesTest, NamesTheOperations) {
  const std::pair<const char*, TShellVerb> cases[] = {
      {"open", TShellVerb::Open},       {"Open", TShellVerb::Open},
      {"", TShellVerb::Open},           {"explore", TShellVerb::Explore},
      {"EXPLORE", TShellVerb::Explore}, {"print", TShellVerb::Other},
      {"opens", TShellVerb::Other},     {"runas", TShellVerb::Other},
  };
  for (const auto& [operation, verb] : cases) EXPECT_EQ(ShellVerbOf(operation), verb) << operation;
}

TEST(GioShellCodesTest, MapsErrnoValues) {
  // ENOENT, ENOTDIR, ENAMETOOLONG and ELOOP share code 2, and EACCES and EPERM share code 5. Any
  // other errno, and 0 itself, gives 0.
  const std::pair<int, std::intptr_t> cases[] = {
      {ENOENT, 2}, {ENOTDIR, 2}, {ENAMETOOLONG, 2}, {ELOOP, 2}, {EACCES, 5},
      {EPERM, 5},  {EIO, 0},     {ENOMEM, 0},       {0, 0},
  };
  for (const auto& [error, code] : cases) EXPECT_EQ(ShellCodeOfErrno(error), code) << error;
}

// Both the domain and the code are checked. G_IO_ERROR, G_SPAWN_ERROR and G_FILE_ERROR each map
// their own not-found and permission codes to 2 and 5. Only the IO domain's NOT_SUPPORTED gives
// 31, and unlisted codes give 0.
TEST(GioShellCodesTest, MapsGioAndSpawnErrors) {
  const struct {
    GQuark domain;
    int error;
    std::intptr_t code;
  } cases[] = {
      {G_IO_ERROR, G_IO_ERROR_NOT_FOUND, 2},
      {G_IO_ERROR, G_IO_ERROR_NOT_DIRECTORY, 2},
      {G_IO_ERROR, G_IO_ERROR_INVALID_FILENAME, 2},
      {G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, 5},
      {G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, 31},
      {G_IO_ERROR, G_IO_ERROR_FAILED, 0},
      {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, 0},
      {G_SPAWN_ERROR, G_SPAWN_ERROR_NOENT, 2},
      {G_SPAWN_ERROR, G_SPAWN_ERROR_ACCES, 5},
      {G_SPAWN_ERROR, G_SPAWN_ERROR_PERM, 5},
      {G_SPAWN_ERROR, G_SPAWN_ERROR_NOEXEC, 0},
      {G_SPAWN_ERROR, G_SPAWN_ERROR_FORK, 0},
      {G_FILE_ERROR, G_FILE_ERROR_NOENT, 2},
      {G_FILE_ERROR, G_FILE_ERROR_ACCES, 5},
      {G_FILE_ERROR, G_FILE_ERROR_IO, 0},
      // Another domain's code that happens to equal NOT_FOUND is no "not found".
      {G_KEY_FILE_ERROR, G_IO_ERROR_NOT_FOUND, 0},
  };
  for (const auto& c : cases) {
    // A real GError is built so that ShellCodeOfError sees the domain and code as GLib reports
    // them; it is freed after each check.
    GError* error = g_error_new_literal(c.domain, c.error, "test");
    EXPECT_EQ(ShellCodeOfError(error), c.code) << g_quark_to_string(c.domain) << " " << c.error;
    g_error_free(error);
  }
  // A null error pointer gives 0, the same as an unmapped code.
  EXPECT_EQ(ShellCodeOfError(nullptr), 0);
}

}  // namespace
}  // namespace shell
