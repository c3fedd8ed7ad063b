// A stand-in for the programs the shell starts on Windows: it writes the arguments it received as
// Windows splits its command line (CommandLineToArgvW), each closed by a NUL, to the file named by
// SHELL_RECORDER_OUTPUT, or else to "recorder.out" beside itself; beside that file, in UTF-8 as
// well, its whole command line (".cmdline"), its current folder (".cwd") and the folder the Win32
// layer takes as its AppDir (".appdir").
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Platform.h"

namespace {

std::string Utf8(const std::wstring& text) {
  return shell::Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

// Written under a temporary name and renamed, so that a reader never sees half a file.
void WriteWhole(const std::filesystem::path& path, const std::string& data) {
  std::filesystem::path temporary = path;
  temporary += L".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << data;
  }
  std::filesystem::rename(temporary, path);
}

}  // namespace

int main() {
  const shell::TWin32Platform platform;
  const shell::TString appDir = platform.AppDir();
  const std::wstring folder(appDir.begin(), appDir.end());

  wchar_t named[32768];
  const DWORD length = GetEnvironmentVariableW(L"SHELL_RECORDER_OUTPUT", named, 32768);
  const std::filesystem::path output = length > 0 && length < 32768
                                           ? std::filesystem::path(named)
                                           : std::filesystem::path(folder + L"recorder.out");

  const wchar_t* commandLine = GetCommandLineW();
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(commandLine, &argc);
  std::string args;
  for (int i = 0; argv != nullptr && i < argc; ++i) args += Utf8(argv[i]) + '\0';
  LocalFree(argv);

  const auto beside = [&output](const wchar_t* suffix) {
    std::filesystem::path path = output;
    path += suffix;
    return path;
  };
  WriteWhole(beside(L".cmdline"), Utf8(commandLine));
  WriteWhole(beside(L".cwd"), Utf8(std::filesystem::current_path().wstring()));
  WriteWhole(beside(L".appdir"), Utf8(folder));
  WriteWhole(output, args);
  return 0;
}
