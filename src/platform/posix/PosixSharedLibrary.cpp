#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace shell {

namespace {

// The errno of a dlopen of path that failed with dlerror's text (dlopen itself sets none that
// can be relied on): the file's own errno when it cannot be opened, ENOENT when the search found
// no such library, ELIBACC when a library it needs is missing, ENOEXEC for anything that is not a
// loadable module.
int LoadFailureCode(const std::string& path, const std::string& dlerrorText) {
  const std::string notFound = ": cannot open shared object file";
  if (path.find('/') == std::string::npos) {
    if (dlerrorText.rfind(path + notFound, 0) == 0) return ENOENT;
    return dlerrorText.find(notFound) != std::string::npos ? ELIBACC : ENOEXEC;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int code = ENOEXEC;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    code = EISDIR;
  } else if (dlerrorText.find(notFound) != std::string::npos) {
    code = ELIBACC;
  }
  ::close(fd);
  return code;
}

}  // namespace

int TSharedLibrary::Load(const TString& path) {
  Unload();
  failureText_.clear();
  const std::string native = Utf16ToUtf8(path);
  handle_ = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_) return 0;
  const char* text = dlerror();
  failureText_ = text ? text : "";
  return LoadFailureCode(native, failureText_);
}

void TSharedLibrary::Unload() {
  if (!handle_) return;
  dlclose(handle_);
  handle_ = nullptr;
}

void* TSharedLibrary::Symbol(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

void KeepLibraryLoaded(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) != 0 && info.dli_fname != nullptr) {
    // A reference that is never given back; RTLD_NODELETE keeps the mapping past every dlclose.
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

}  // namespace shell
