#include <cstdint>

#include "platform/SharedLibrary.h"
#include "platform/win32/Win32Api.h"

namespace shell {

namespace {

// "c:\...", "c:/..." or "\\server\...": LOAD_WITH_ALTERED_SEARCH_PATH is only defined for these.
bool IsAbsolute(const TString& path) {
  const auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (path.size() >= 3 && path[1] == u':' && separator(path[2])) return true;
  return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

}  // namespace

int TSharedLibrary::Load(const TString& path) {
  Unload();
  if (path.find(u'\0') != TString::npos) return ERROR_MOD_NOT_FOUND;
  // The libraries that a library at a full path needs are looked for in its own folder first, as
  // the engine's libraries lie beside it.
  const DWORD flags = IsAbsolute(path) ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
  HMODULE module = LoadLibraryExW(reinterpret_cast<const wchar_t*>(path.c_str()), nullptr, flags);
  if (module == nullptr) return static_cast<int>(GetLastError());
  handle_ = module;
  return 0;
}

void TSharedLibrary::Unload() {
  if (!handle_) return;
  FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
}

void* TSharedLibrary::Symbol(const char* name) const {
  if (!handle_) return nullptr;
  const FARPROC address = GetProcAddress(static_cast<HMODULE>(handle_), name);
  // An entry point's address as the interface hands it over; the caller knows its type.
  return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address));
}

void KeepLibraryLoaded(const void* address) {
  HMODULE module = nullptr;
  // Pinned: the module stays until the process ends, whatever FreeLibrary calls follow.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     static_cast<const wchar_t*>(address), &module);
}

}  // namespace shell
