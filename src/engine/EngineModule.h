// Run-time loading of the engine module: once per process, on the first browser creation, from
// EngineLibraryPath; unloaded by CefShutdown.
#pragma once

#include "engine/CefModuleApi.h"
#include "sysutils/SysUtils.h"

namespace shell {

struct TEngineEntryPoints {
  CefModuleInterfaceVersionFn InterfaceVersion = nullptr;
  CefModuleInitializeFn Initialize = nullptr;
  CefModuleCreateViewFn CreateView = nullptr;
  CefModuleViewWidgetFn ViewWidget = nullptr;
  CefModuleNavigateFn Navigate = nullptr;
  CefModuleCanGoBackFn CanGoBack = nullptr;
  CefModuleGoBackFn GoBack = nullptr;
  CefModuleFocusPageFn FocusPage = nullptr;
  CefModuleDestroyViewFn DestroyView = nullptr;
  CefModuleShutdownFn Shutdown = nullptr;
};

// Loads and initialises the engine module if it is not loaded yet. Throws EOSError when the
// library cannot be loaded, ECefException "Invalid CEF Library version" when it lacks an entry
// point or has another interface version, and ECefException "The browser engine could not be
// initialised" when its initialisation fails (nothing stays loaded then; a later call tries
// again).
const TEngineEntryPoints& LoadEngineModule();

// Called with every view the component creates and destroys, so that CefShutdown can let go of
// views that are still alive.
class IEngineViewOwner {
 public:
  virtual ~IEngineViewOwner() = default;
  virtual void EngineShutDown() = 0;
};
void RegisterEngineView(IEngineViewOwner* owner);
void UnregisterEngineView(IEngineViewOwner* owner);

}  // namespace shell
