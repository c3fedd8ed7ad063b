// The sample launcher that ships beside the shell, in its Windows form: it starts the program whose
// path it is given, in that program's folder, and ends. It is a separate program; the shell only
// starts it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// A GUI program has no console of its own; where one is attached (a test, a command prompt), the
// reason of a failure goes there.
int Fail(const wchar_t* what, const std::wstring& program) {
  std::fwprintf(stderr, L"TeskLauncher: %ls: %ls (error %lu)\n", what, program.c_str(),
                GetLastError());
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fwprintf(stderr, L"usage: TeskLauncher PROGRAM\n");
    return 2;
  }
  const std::wstring program = argv[1];
  const DWORD attributes = GetFileAttributesW(program.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return Fail(L"no program at", program);

  // The program runs in its own folder, as a program started from a disc expects.
  const std::size_t separator = program.find_last_of(L"\\/");
  std::wstring folder =
      separator == std::wstring::npos ? std::wstring() : program.substr(0, separator);
  if (folder.size() == 2 && folder[1] == L':') folder += L'\\';  // the root of a drive

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process))
    return Fail(L"cannot start", program);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
