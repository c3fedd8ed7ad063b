/*
 * Loads the engine library once per process into a function-local record that holds the library,
 * its resolved entry points and the registered views. LoadEngineModule fills that record;
 * RegisterEngineView and UnregisterEngineView keep the view set current; CefShutdown tells each
 * remaining view, shuts the engine down and empties the record. A failed resolve or initialisation
 * unloads the library again, so the next call starts over.
 */
#include "engine/EngineModule.h"

#include <cstdio>
#include <set>

#include "engine/Chromium.h"
#include "platform/FloatingPoint.h"
#include "platform/SharedLibrary.h"

namespace shell {

TString EngineLibraryPath = u"libcef.so";
TString EngineLocalesPath;

namespace {

struct TLoadedModule {
  TSharedLibrary library;
  TEngineEntryPoints entryPoints;
  std::set<IEngineViewOwner*> views;
};

// Built on first use and shared by loading, view registration and shutdown.
TLoadedModule& Module() {
  static TLoadedModule module;
  return module;
}

template <typename T>
bool Resolve(const TSharedLibrary& library, const char* name, T& target) {
  // A missing symbol gives null, and the && chain below stops at the first one that is missing.
  target = reinterpret_cast<T>(library.Symbol(name));
  return target != nullptr;
}

}  // namespace

const TEngineEntryPoints& LoadEngineModule() {
  TLoadedModule& module = Module();
  // A loaded library means initialisation succeeded, because every later failure unloads it before
  // throwing.
  if (module.library.Loaded()) return module.entryPoints;

  TSharedLibrary& library = module.library;
  if (const int code = library.Load(EngineLibraryPath)) {
    // The box keeps the system's code and text; the loader's reason (a library or symbol version
    // the desktop lacks) is what whoever looks at the standard error needs to mend it.
    if (!library.LoadFailureText().empty())
      std::fprintf(stderr, "autorun: the engine library could not be loaded: %s\n",
                   library.LoadFailureText().c_str());
    throw EOSError(code, Format(u"System Error.  Code: %d.\r\n%s", {code, SysErrorMessage(code)}));
  }

  TEngineEntryPoints fns;
  const bool complete = Resolve(library, CEFMODULE_INTERFACE_VERSION_NAME, fns.InterfaceVersion) &&
                        Resolve(library, CEFMODULE_INITIALIZE_NAME, fns.Initialize) &&
                        Resolve(library, CEFMODULE_CREATE_VIEW_NAME, fns.CreateView) &&
                        Resolve(library, CEFMODULE_VIEW_WIDGET_NAME, fns.ViewWidget) &&
                        Resolve(library, CEFMODULE_NAVIGATE_NAME, fns.Navigate) &&
                        Resolve(library, CEFMODULE_CAN_GO_BACK_NAME, fns.CanGoBack) &&
                        Resolve(library, CEFMODULE_GO_BACK_NAME, fns.GoBack) &&
                        Resolve(library, CEFMODULE_FOCUS_PAGE_NAME, fns.FocusPage) &&
                        Resolve(library, CEFMODULE_DESTROY_VIEW_NAME, fns.DestroyView) &&
                        Resolve(library, CEFMODULE_SHUTDOWN_NAME, fns.Shutdown);
  // Short-circuiting means InterfaceVersion is only called once every symbol has resolved, so it
  // is never null here.
  if (!complete || fns.InterfaceVersion() != CEFMODULE_INTERFACE_VERSION) {
    library.Unload();
    throw ECefException(u"Invalid CEF Library version");
  }

  // The engine starts with every floating-point exception masked; the other control bits stay.
  MaskFloatingPointExceptions();
  const CefModuleString locales{EngineLocalesPath.data(), EngineLocalesPath.size()};
  if (fns.Initialize(locales) != 0) {
    library.Unload();
    throw ECefException(u"The browser engine could not be initialised");
  }
  // The table is stored only after Initialize returned 0, so callers never get one whose engine is
  // uninitialised.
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
  if (!module.library.Loaded()) return;
  // The loop runs over a copy, so a view that unregisters itself from EngineShutDown does not
  // invalidate the iteration.
  for (IEngineViewOwner* owner : std::set<IEngineViewOwner*>(module.views)) owner->EngineShutDown();
  module.views.clear();
  module.entryPoints.Shutdown();
  module.library.Unload();
  // All pointers go back to null, and because the library is unloaded, a later LoadEngineModule
  // loads it afresh.
  module.entryPoints = {};
}

}  // namespace shell
