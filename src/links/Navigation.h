// What a navigation or a pop-up request of the view does: local programs start through the
// launcher, other local files open with their application, folders open in the file manager, web
// addresses and local pages are left to the browser, and no pop-up window is ever made.
#pragma once

#include <cstdint>

#include "events/CefEvents.h"
#include "platform/Platform.h"
#include "platform/UserDialogs.h"

namespace shell {

// What the decisions need of the main window: its handle, as owner of the windows shown on its
// behalf, and its view, for loading a pop-up's local target.
class INavigationHost {
 public:
  virtual ~INavigationHost() = default;
  virtual TWindowHandle OwnerWindow() const = 0;
  virtual void Navigate(const TString& url) = 0;
};

// The text for a failure code (0 to 32) of the shell's open operation.
TString ShellErrorText(std::intptr_t code);

// Whether a navigation is one that the user asked for: every navigation of the main frame (a
// click, the page's own script, a meta refresh), and the clicks, form posts and drops in a frame.
// A frame's other navigations (its src, its own script) load it by itself. Without a frame the
// navigation is the main frame's.
bool IsUsersFrameNavigation(const ICefFrame* frame, TCefHandlerNavtype navType);

class TLinkRouter {
 public:
  TLinkRouter(IPlatform& platform, IUserDialogs& dialogs, INavigationHost& host);

  // Takes a navigation that the user asked for (IsUsersFrameNavigation) through ProcessLink and
  // leaves every other one to the engine.
  void ChromiumBeforeBrowse(void* sender, ICefBrowser* browser, ICefFrame* frame,
                            const ICefRequest& request, TCefHandlerNavtype navType, bool isRedirect,
                            bool& Result);
  // True when the shell has taken the link over and the browser must not navigate.
  bool ProcessLink(const TString& link);
  void ChromiumBeforePopup(void* sender, ICefBrowser* parentBrowser,
                           const TCefPopupFeatures& popupFeatures, TCefWindowInfo& windowInfo,
                           TString& url, ICefClient*& client, bool& Result);

 private:
  IPlatform& platform_;
  IUserDialogs& dialogs_;
  INavigationHost& host_;
};

}  // namespace shell
