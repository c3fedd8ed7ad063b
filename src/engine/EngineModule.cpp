#include "engine/EngineModule.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "engine/Chromium.h"

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace shell {

TString EngineLibraryPath = u"libcef.so";
TString EngineLocalesPath;

namespace {

struct TLoadedModule {
  void* handle = nullptr;
  TEngineEntryPoints entryPoints;
  std::set<IEngineViewOwner*> views;
};

TLoadedModule& Module() {
  static TLoadedModule module;
  return module;
}

template <typename T>
bool Resolve(void* handle, const char* name, T& target) {
  target = reinterpret_cast<T>(dlsym(handle, name));
  return target != nullptr;
}

// The engine starts with every floating-point exception masked; the other control bits stay.
void MaskFloatingPointExceptions() {
#if defined(__i386__) || defined(__x86_64__)
  fpu_control_t word;
  _FPU_GETCW(word);
  word |= _FPU_MASK_IM | _FPU_MASK_DM | _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
  _FPU_SETCW(word);
#endif
}

[[noreturn]] void InvalidLibrary(void* handle) {
  dlclose(handle);
  throw ECefException(u"Invalid CEF Library version");
}

}  // namespace

TLoadFailure ClassifyLoadFailure(const std::string& path, const std::string& dlerrorText) {
  int code = ENOEXEC;
  const bool hasFolder = path.find('/') != std::string::npos;
  const std::string notFound = ": cannot open shared object file";
  if (hasFolder) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      code = errno;
    } else {
      struct stat info {};
      if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        code = EISDIR;
      } else if (dlerrorText.find(notFound) != std::string::npos) {
        code = ELIBACC;
      }
      ::close(fd);
    }
  } else if (dlerrorText.rfind(path + notFound, 0) == 0) {
    code = ENOENT;
  } else if (dlerrorText.find(notFound) != std::string::npos) {
    code = ELIBACC;
  }
  return {code, SysErrorMessage(code)};
}

const TEngineEntryPoints& LoadEngineModule() {
  TLoadedModule& module = Module();
  if (module.handle) return module.entryPoints;

  const std::string path = Utf16ToUtf8(EngineLibraryPath);
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* text = dlerror();
    const TLoadFailure failure = ClassifyLoadFailure(path, text ? text : "");
    throw EOSError(failure.Code,
                   Format(u"System Error.  Code: %d.\r\n%s", {failure.Code, failure.Text}));
  }

  TEngineEntryPoints fns;
  const bool complete = Resolve(handle, CEFMODULE_INTERFACE_VERSION_NAME, fns.InterfaceVersion) &&
                        Resolve(handle, CEFMODULE_INITIALIZE_NAME, fns.Initialize) &&
                        Resolve(handle, CEFMODULE_CREATE_VIEW_NAME, fns.CreateView) &&
                        Resolve(handle, CEFMODULE_VIEW_WIDGET_NAME, fns.ViewWidget) &&
                        Resolve(handle, CEFMODULE_NAVIGATE_NAME, fns.Navigate) &&
                        Resolve(handle, CEFMODULE_CAN_GO_BACK_NAME, fns.CanGoBack) &&
                        Resolve(handle, CEFMODULE_GO_BACK_NAME, fns.GoBack) &&
                        Resolve(handle, CEFMODULE_DESTROY_VIEW_NAME, fns.DestroyView) &&
                        Resolve(handle, CEFMODULE_SHUTDOWN_NAME, fns.Shutdown);
  if (!complete || fns.InterfaceVersion() != CEFMODULE_INTERFACE_VERSION) InvalidLibrary(handle);

  MaskFloatingPointExceptions();
  const CefModuleString locales{EngineLocalesPath.data(), EngineLocalesPath.size()};
  if (fns.Initialize(locales) != 0) {
    dlclose(handle);
    throw ECefException(u"The browser engine could not be initialised");
  }
  module.handle = handle;
  module.entryPoints = fns;
  return module.entryPoints;
}

void RegisterEngineView(IEngineViewOwner* owner) {
  Module().views.insert(owner);
}

void UnregisterEngineView(IEngineViewOwner* owner) {
  Module().views.erase(owner);
}

void CefShutdown() {
  TLoadedModule& module = Module();
  if (!module.handle) return;
  for (IEngineViewOwner* owner : std::set<IEngineViewOwner*>(module.views)) owner->EngineShutDown();
  module.views.clear();
  module.entryPoints.Shutdown();
  dlclose(module.handle);
  module.handle = nullptr;
  module.entryPoints = {};
}

}  // namespace shell
