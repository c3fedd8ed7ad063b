// The C interface between the browser component and the engine module (libcef.so). Both sides
// include this header; the component resolves the entry points by name at run time. Strings are
// UTF-16 code units with a length; none of them is owned by the receiver beyond the call.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Raised by every change of this interface; the component refuses a module of another version.
#define CEFMODULE_INTERFACE_VERSION 4

typedef struct CefModuleView CefModuleView;

typedef struct CefModuleString {
  const char16_t* Str;
  std::size_t Length;
} CefModuleString;

// Navigation types, in the order of the component's TCefHandlerNavtype.
enum CefModuleNavtype {
  CEFMODULE_NAV_LINK_CLICKED = 0,
  CEFMODULE_NAV_FORM_SUBMITTED = 1,
  CEFMODULE_NAV_BACK_FORWARD = 2,
  CEFMODULE_NAV_RELOAD = 3,
  CEFMODULE_NAV_FORM_RESUBMITTED = 4,
  CEFMODULE_NAV_OTHER = 5,
  CEFMODULE_NAV_LINK_DROPPED = 6,
};

typedef struct CefModulePopup {
  CefModuleString Url;
  int X, Y, Width, Height;
  int GeometrySet;  // the page asked for a position and a size
  int Dialog;       // the page asked for a dialog-like window (window.open with features)
} CefModulePopup;

typedef struct CefModuleMenu {
  int TypeFlags;
  int EditFlags;
  int ScreenX, ScreenY;
  CefModuleString LinkUrl;
  CefModuleString ImageUrl;
  CefModuleString PageUrl;
  CefModuleString FrameUrl;
  CefModuleString SelectionText;
  CefModuleString MisspelledWord;
} CefModuleMenu;

// The view's events. Each returns nonzero when the component takes the matter over: cancel the
// navigation, create no window (none is ever created), show no engine menu. Called synchronously
// on the GUI thread; they may re-enter the module (navigate, go back) and run modal loops.
typedef struct CefModuleCallbacks {
  void* UserData;
  int (*BeforeBrowse)(void* userData, CefModuleString url, int isMainFrame, int navType,
                      int isRedirect);
  int (*BeforePopup)(void* userData, const CefModulePopup* popup);
  int (*BeforeMenu)(void* userData, const CefModuleMenu* menu);
  void (*TitleChange)(void* userData, CefModuleString title);
  // An address of a scheme the engine does not load (mailto:, a program's own scheme) that the
  // page navigated to; the component hands it to the desktop. The navigation does not happen.
  void (*ExternalProtocol)(void* userData, CefModuleString url);
} CefModuleCallbacks;

// The entry points, by name and type.
#define CEFMODULE_INTERFACE_VERSION_NAME "cefmodule_interface_version"
typedef int (*CefModuleInterfaceVersionFn)(void);

// Hands the locales folder to the engine before it starts; 0 on success. Once per process, on the
// GUI thread, with the application object already made.
#define CEFMODULE_INITIALIZE_NAME "cefmodule_initialize"
typedef int (*CefModuleInitializeFn)(CefModuleString localesPath);

// Makes a view as a child of parent (a QWidget*); the callbacks are copied. The view's widget
// (see below) is placed by the caller. contentFolder: the folder whose files the view's pages may
// read (images, scripts, frames, fetches ...); a page's request for any other local file is
// refused. Empty, or a folder that cannot be found: they read no local file.
#define CEFMODULE_CREATE_VIEW_NAME "cefmodule_create_view"
typedef CefModuleView* (*CefModuleCreateViewFn)(void* parent, const CefModuleCallbacks* callbacks,
                                                CefModuleString contentFolder);

// The QWidget* of the view, to lay it out.
#define CEFMODULE_VIEW_WIDGET_NAME "cefmodule_view_widget"
typedef void* (*CefModuleViewWidgetFn)(CefModuleView* view);

// Loads an address in the main frame: a URL, or an absolute file path as its file:// address.
#define CEFMODULE_NAVIGATE_NAME "cefmodule_navigate"
typedef void (*CefModuleNavigateFn)(CefModuleView* view, CefModuleString address);

#define CEFMODULE_CAN_GO_BACK_NAME "cefmodule_can_go_back"
typedef int (*CefModuleCanGoBackFn)(CefModuleView* view);

#define CEFMODULE_GO_BACK_NAME "cefmodule_go_back"
typedef void (*CefModuleGoBackFn)(CefModuleView* view);

// Destroys the view and its page; no callback is made afterwards.
#define CEFMODULE_DESTROY_VIEW_NAME "cefmodule_destroy_view"
typedef void (*CefModuleDestroyViewFn)(CefModuleView* view);

// Lets go of everything the module holds, after every view is destroyed.
#define CEFMODULE_SHUTDOWN_NAME "cefmodule_shutdown"
typedef void (*CefModuleShutdownFn)(void);
}
