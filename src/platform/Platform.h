// The narrow operating-system interface that the link handling and the save command use. The POSIX
// implementation lives in posix/, the Windows one in win32/; tests use a recording fake.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/TextConversion.h"
#include "sysutils/SysUtils.h"

namespace shell {

// How local paths are spelled: Windows ("c:\dir\a.exe") or POSIX ("/dir/a.exe").
enum class TPathStyle { Windows, Posix };

// An opaque handle of the window that owns the windows the system shows on the shell's behalf.
using TWindowHandle = std::uintptr_t;

// The request of a shell file operation: a copy (or move) of the sources in From, each closed by a
// NUL and the list by one more, to the destination To, closed likewise.
enum class TFileOperation { Copy, Move };
constexpr unsigned kRenameOnCollision = 0x0008;
struct TFileOperationRequest {
  TWindowHandle Owner = 0;
  TFileOperation Function = TFileOperation::Copy;
  const char16_t* From = nullptr;
  const char16_t* To = nullptr;
  unsigned Flags = 0;
};

class IPlatform {
 public:
  virtual ~IPlatform() = default;

  // The folder of the running executable, ending in the native separator.
  virtual TString AppDir() const = 0;
  virtual TPathStyle PathStyle() const = 0;
  // The system's ANSI code page and its case mapping.
  virtual const ITextConversion& Text() const = 0;

  // True when an entry that is not a folder is found at path (relative paths against the current
  // folder). Paths built from links are lower-case; the POSIX layer finds their real spelling.
  virtual bool FileExists(const TString& path) const = 0;
  virtual bool DirectoryExists(const TString& path) const = 0;
  // The real spelling of a path as found on disk, or path itself when nothing is found.
  virtual TString RealPath(const TString& path) const = 0;

  // Starts argv[0] with the arguments argv, detached, without a shell. True when it was executed
  // (on Windows: created, from the command line of every argument in double quotes).
  virtual bool StartProcess(const std::vector<TString>& argv, bool show) = 0;

  // The shell's "open" (a file or URL with its default application) and "explore" (a folder in the
  // file manager), ShellExecuteW's operations (verbs). Gives a value above 32 on success, else a
  // failure code (2, 5, 31, 0, ...). Not named ShellExecute: <shellapi.h> makes that a macro.
  virtual std::intptr_t ShellExecuteVerb(TWindowHandle owner, const TString& operation,
                                         const TString& file) = 0;

  // Copies files with the system's own progress, confirmations and error messages. 0 on success.
  virtual int ShellFileOperation(const TFileOperationRequest& request) = 0;
};

}  // namespace shell
