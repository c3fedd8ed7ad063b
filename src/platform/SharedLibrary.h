// Libraries loaded at run time: the engine module, and the libraries it must keep loaded.
#pragma once

#include <string>

#include "sysutils/SysUtils.h"

namespace shell {

// One shared library, loaded with every symbol resolved at once and none of them made visible to
// libraries loaded later; unloaded when the object goes.
class TSharedLibrary {
 public:
  TSharedLibrary() = default;
  ~TSharedLibrary() { Unload(); }
  TSharedLibrary(const TSharedLibrary&) = delete;
  TSharedLibrary& operator=(const TSharedLibrary&) = delete;

  // Loads the library at path (one without a folder is looked for where the system looks for
  // libraries), after unloading the one held before. Gives 0 when it is loaded, else the system's
  // error code of the failure (errno here): the file's own when it cannot be opened, "no such
  // file" when the search finds no library of that name, "cannot access a needed shared library"
  // when one that it needs is missing, "exec format error" for anything else it cannot load.
  int Load(const TString& path);
  // The system loader's own words on the last failed Load (which library or symbol was missing),
  // empty after a load that succeeded.
  const std::string& LoadFailureText() const { return failureText_; }
  void Unload();
  bool Loaded() const { return handle_ != nullptr; }

  // The address of the symbol, or nullptr when the library (or no library) holds none.
  void* Symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
  std::string failureText_;
};

// Keeps the library that holds address mapped until the process ends, whoever unloads it.
void KeepLibraryLoaded(const void* address);

}  // namespace shell
