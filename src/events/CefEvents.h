// The events through which the browser component hands the shell its navigations, pop-up
// requests, context menus and titles. Every handler is entered with Result false; setting it true
// takes the matter over (cancel the navigation, create no window, show no engine menu).
#pragma once

#include <cstddef>
#include <functional>

#include "sysutils/SysUtils.h"

namespace shell {

class ICefBrowser {
 public:
  virtual ~ICefBrowser() = default;
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
};

class ICefFrame {
 public:
  virtual ~ICefFrame() = default;
  virtual bool IsMain() const = 0;
};

class ICefRequest {
 public:
  virtual ~ICefRequest() = default;
  virtual TString GetUrl() const = 0;
};

// A request whose URL is fixed when it is made, for the component and for tests.
class TCefRequest : public ICefRequest {
 public:
  explicit TCefRequest(TString url) : url_(std::move(url)) {}
  TString GetUrl() const override { return url_; }

 private:
  TString url_;
};

enum class TCefHandlerNavtype {
  LinkClicked,
  FormSubmitted,
  BackForward,
  Reload,
  FormResubmitted,
  Other,
  LinkDropped,
};

// A string as the engine hands it over: a pointer to UTF-16 code units and a length.
struct TCefString {
  const char16_t* Str = nullptr;
  std::size_t Length = 0;
};

struct TCefPopupFeatures {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool XSet = false, YSet = false, WidthSet = false, HeightSet = false;
  bool MenuBarVisible = true, StatusBarVisible = true, ToolBarVisible = true;
  bool LocationBarVisible = true, ScrollbarsVisible = true, Resizable = true;
  bool Fullscreen = false, Dialog = false;
};

struct TCefWindowInfo {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

class ICefClient {
 public:
  virtual ~ICefClient() = default;
};

struct TCefMenuInfo {
  int TypeFlags = 0;
  int X = 0;  // screen coordinates of the point where the menu was asked for
  int Y = 0;
  TCefString LinkUrl;  // the link under the pointer; empty when there is none
  TCefString ImageUrl;
  TCefString PageUrl;
  TCefString FrameUrl;
  TCefString SelectionText;
  TCefString MisspelledWord;
  int EditFlags = 0;
  int SecurityInfo = 0;
};

using TOnBeforeBrowse = std::function<void(void* sender, ICefBrowser* browser, ICefFrame* frame,
                                           const ICefRequest& request, TCefHandlerNavtype navType,
                                           bool isRedirect, bool& Result)>;
using TOnBeforePopup = std::function<void(
    void* sender, ICefBrowser* parentBrowser, const TCefPopupFeatures& popupFeatures,
    TCefWindowInfo& windowInfo, TString& url, ICefClient*& client, bool& Result)>;
using TOnBeforeMenu = std::function<void(void* sender, ICefBrowser* browser,
                                         const TCefMenuInfo& menuInfo, bool& Result)>;
// The user asked to save what url holds (a download link, the engine menu's "Save ..." items);
// fileName: the name the page proposes, empty when it proposes none.
using TOnSaveLink = std::function<void(void* sender, ICefBrowser* browser, const TString& url,
                                       const TString& fileName)>;
using TOnTitleChange =
    std::function<void(void* sender, ICefBrowser* browser, const TString& title, bool& Result)>;
// The page's element enters full screen (fullScreen true) or leaves it.
using TOnFullScreenModeChange =
    std::function<void(void* sender, ICefBrowser* browser, bool fullScreen)>;

}  // namespace shell
