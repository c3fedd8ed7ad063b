// The component's callbacks for one view, called with Qt types; every call can be switched off at
// once when the view is being destroyed.
#pragma once

#include <QRect>
#include <QString>

#include "engine/CefModuleApi.h"

namespace shell::engine {

// The result points into text's own buffer and is valid only while text lives unchanged; each
// caller passes a temporary that lasts until the callback returns.
inline CefModuleString ToModuleString(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

class TViewEvents {
 public:
  // The callback struct is copied, so the caller's own struct need not outlive this object.
  explicit TViewEvents(const CefModuleCallbacks& callbacks) : callbacks_(callbacks) {}

  // True while a callback runs (events nest inside modal loops and re-entrant calls).
  bool InCallback() const { return depth_ > 0; }
  // After this call every method returns at once; the Before methods report false, the same as
  // when no callback is set.
  void Disconnect() { connected_ = false; }

  bool BeforeBrowse(const QString& url, bool isMainFrame, CefModuleNavtype navType,
                    bool isRedirect) {
    // A missing callback counts as not handled.
    if (!connected_ || !callbacks_.BeforeBrowse) return false;
    // The guard raises depth_ for the length of the call and lowers it on every exit, an exception
    // included, so InCallback stays right when callbacks nest.
    TDepth depth(depth_);
    return callbacks_.BeforeBrowse(callbacks_.UserData, ToModuleString(url), isMainFrame ? 1 : 0,
                                   navType, isRedirect ? 1 : 0) != 0;
  }

  bool BeforePopup(const CefModulePopup& popup) {
    if (!connected_ || !callbacks_.BeforePopup) return false;
    TDepth depth(depth_);
    // The pointer to popup is valid only during this call.
    return callbacks_.BeforePopup(callbacks_.UserData, &popup) != 0;
  }

  bool BeforeMenu(const CefModuleMenu& menu) {
    if (!connected_ || !callbacks_.BeforeMenu) return false;
    TDepth depth(depth_);
    return callbacks_.BeforeMenu(callbacks_.UserData, &menu) != 0;
  }

  void ExternalProtocol(const QString& url) {
    if (!connected_ || !callbacks_.ExternalProtocol) return;
    TDepth depth(depth_);
    callbacks_.ExternalProtocol(callbacks_.UserData, ToModuleString(url));
  }

  void SaveLink(const QString& url, const QString& fileName) {
    if (!connected_ || !callbacks_.SaveLink) return;
    TDepth depth(depth_);
    callbacks_.SaveLink(callbacks_.UserData, ToModuleString(url), ToModuleString(fileName));
  }

  void FullScreenModeChange(bool fullScreen) {
    if (!connected_ || !callbacks_.FullScreenModeChange) return;
    TDepth depth(depth_);
    callbacks_.FullScreenModeChange(callbacks_.UserData, fullScreen ? 1 : 0);
  }

  void TitleChange(const QString& title) {
    if (!connected_ || !callbacks_.TitleChange) return;
    TDepth depth(depth_);
    callbacks_.TitleChange(callbacks_.UserData, ToModuleString(title));
  }

 private:
  // A scope guard over the counter it is given, so that each early return or throw still restores
  // depth_.
  struct TDepth {
    explicit TDepth(int& depth) : depth_(depth) { ++depth_; }
    ~TDepth() { --depth_; }
    int& depth_;
  };
  CefModuleCallbacks callbacks_;
  bool connected_ = true;
  int depth_ = 0;
};

}  // namespace shell::engine
