// A shared library that loads but is not the engine module it claims to be.
#ifdef SHELL_OLD_INTERFACE
#include "engine/CefModuleApi.h"

// Every entry point is there, but of an interface version the component does not speak.
extern "C" {
int cefmodule_interface_version(void) {
  return CEFMODULE_INTERFACE_VERSION - 1;
}
int cefmodule_initialize(CefModuleString) {
  return 0;
}
CefModuleView* cefmodule_create_view(void*, const CefModuleCallbacks*, CefModuleString) {
  return nullptr;
}
void* cefmodule_view_widget(CefModuleView*) {
  return nullptr;
}
void cefmodule_navigate(CefModuleView*, CefModuleString) {}
int cefmodule_can_go_back(CefModuleView*) {
  return 0;
}
void cefmodule_go_back(CefModuleView*) {}
void cefmodule_destroy_view(CefModuleView*) {}
void cefmodule_shutdown(void) {}
}
#else
extern "C" int some_other_library_function(void) {
  return 42;
}
#endif
