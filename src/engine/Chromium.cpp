/*
 * Bridges a TChromium widget to the engine module's C interface. The first Navigate loads the
 * module and makes a TBrowser, which creates the view and adds its widget to the owner's layout.
 * The module calls the static callbacks with the TBrowser as user data. Each callback turns the C
 * structures into the shell's Cef types, runs the owner's handler through Deliver and returns the
 * handler's answer as 0 or 1. Deliver counts how deeply events nest, and CefRunOutsideEvents reads
 * that count to hold actions back until no event is being delivered.
 */
#include "engine/Chromium.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QVBoxLayout>
#include <cstdio>

#include "engine/EngineModule.h"

namespace shell {

namespace {

// A function-local static, so the handler exists before any event and is shared by every view.
std::function<void(std::exception_ptr)>& ExceptionHandler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}

// A null pointer gives an empty string; otherwise exactly Length code units are taken, so no
// terminator is needed.
TString ToTString(CefModuleString text) {
  return text.Str ? TString(text.Str, text.Length) : TString();
}

// Keeps the module's pointer and length as they are; the module owns the text only for the call,
// so the result is good only inside the callback.
TCefString ToCefString(CefModuleString text) {
  return {text.Str, text.Length};
}

// How many events are being delivered now (they nest: a handler may call into the engine).
int deliveryDepth = 0;

// Runs one event handler; whatever it lets out goes to the exception handler and never back into
// the engine.
template <typename F>
void Deliver(F&& call) noexcept {
  // The count is raised for the whole call and lowered by the destructor, also when call throws.
  struct TDepth {
    TDepth() { ++deliveryDepth; }
    ~TDepth() { --deliveryDepth; }
  } depth;
  try {
    call();
  } catch (...) {
    try {
      // A copy, so a handler replaced from inside its own call does not destroy the function that
      // is running.
      auto handler = ExceptionHandler();
      if (handler) {
        handler(std::current_exception());
      } else {
        std::fputs("TChromium: an event handler raised an exception\n", stderr);
      }
    } catch (...) {
      std::fputs("TChromium: the exception handler raised an exception\n", stderr);
    }
  }
}

class TFrame : public ICefFrame {
 public:
  explicit TFrame(bool main) : main_(main) {}
  bool IsMain() const override { return main_; }

 private:
  bool main_;
};

std::function<void(TChromium&, const TString&)>& ExternalProtocolHandler() {
  static std::function<void(TChromium&, const TString&)> handler;
  return handler;
}

}  // namespace

void SetCefExternalProtocolHandler(
    std::function<void(TChromium& view, const TString& url)> handler) {
  ExternalProtocolHandler() = std::move(handler);
}

void SetCefExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  ExceptionHandler() = std::move(handler);
}

void CefRunOutsideEvents(std::function<void()> action) {
  // With no event under way, or before the application object exists, the action runs at once.
  // Otherwise it is queued on the application and runs from the event loop after the engine's call
  // has returned. For example, a box shown from BeforeBrowse sees depth 1 and is queued.
  if (deliveryDepth == 0 || QCoreApplication::instance() == nullptr) {
    action();
    return;
  }
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

// The view's browser: the module's view of one TChromium and the events it delivers.
class TChromium::TBrowser : public ICefBrowser, public IEngineViewOwner {
 public:
  TBrowser(TChromium& owner, const TEngineEntryPoints& engine) : owner_(owner), engine_(engine) {
    // The order of the function pointers follows the fields of CefModuleCallbacks, and this is the
    // user data every callback casts back.
    const CefModuleCallbacks callbacks{this,        &BeforeBrowse, &BeforePopup,
                                       &BeforeMenu, &TitleChange,  &ExternalProtocol};
    const TString& folder = owner_.ContentFolder;
    view_ = engine_.CreateView(static_cast<QWidget*>(&owner_), &callbacks,
                               {folder.data(), folder.size()});
    // A throw leaves TChromium::browser_ empty, so the next Navigate tries again.
    if (!view_) throw ECefException(u"The browser engine could not create a view");
    RegisterEngineView(this);
    auto* widget = static_cast<QWidget*>(engine_.ViewWidget(view_));
    owner_.layout()->addWidget(widget);
  }

  ~TBrowser() override {
    // Unregistered before the view is destroyed, as it was registered only after the view was
    // made.
    UnregisterEngineView(this);
    // view_ is null after EngineShutDown, so the view is destroyed once.
    if (view_) engine_.DestroyView(view_);
  }

  bool CanGoBack() override { return view_ && engine_.CanGoBack(view_) != 0; }
  void GoBack() override {
    if (view_) engine_.GoBack(view_);
  }

  void Navigate(const TString& address) {
    if (view_) engine_.Navigate(view_, {address.data(), address.size()});
  }

  void EngineShutDown() override {
    if (view_) engine_.DestroyView(view_);
    view_ = nullptr;
  }

 private:
  static int BeforeBrowse(void* user, CefModuleString url, int isMainFrame, int navType,
                          int isRedirect) {
    auto& self = *static_cast<TBrowser*>(user);
    // result starts false: with no handler, or when the handler throws before setting it, the
    // navigation goes ahead.
    bool result = false;
    Deliver([&] {
      auto handler = self.owner_.OnBeforeBrowse;
      if (!handler) return;
      TFrame frame(isMainFrame != 0);
      const TCefRequest request(ToTString(url));
      handler(&self.owner_, &self, &frame, request, static_cast<TCefHandlerNavtype>(navType),
              isRedirect != 0, result);
    });
    return result ? 1 : 0;
  }

  static int BeforePopup(void* user, const CefModulePopup* popup) {
    auto& self = *static_cast<TBrowser*>(user);
    bool result = false;
    Deliver([&] {
      auto handler = self.owner_.OnBeforePopup;
      if (!handler) return;
      TCefPopupFeatures features;
      features.X = popup->X;
      features.Y = popup->Y;
      features.Width = popup->Width;
      features.Height = popup->Height;
      // The module reports one flag for the whole geometry, so all four Set flags take it
      // together.
      features.XSet = features.YSet = features.WidthSet = features.HeightSet =
          popup->GeometrySet != 0;
      features.Dialog = popup->Dialog != 0;
      TCefWindowInfo windowInfo{popup->X, popup->Y, popup->Width, popup->Height};
      TString url = ToTString(popup->Url);
      ICefClient* client = nullptr;
      handler(&self.owner_, &self, features, windowInfo, url, client, result);
    });
    return result ? 1 : 0;
  }

  static int BeforeMenu(void* user, const CefModuleMenu* menu) {
    auto& self = *static_cast<TBrowser*>(user);
    bool result = false;
    Deliver([&] {
      auto handler = self.owner_.OnBeforeMenu;
      if (!handler) return;
      TCefMenuInfo info;
      info.TypeFlags = menu->TypeFlags;
      info.X = menu->ScreenX;
      info.Y = menu->ScreenY;
      // These point into the module's strings, which last only until this callback returns.
      info.LinkUrl = ToCefString(menu->LinkUrl);
      info.ImageUrl = ToCefString(menu->ImageUrl);
      info.PageUrl = ToCefString(menu->PageUrl);
      info.FrameUrl = ToCefString(menu->FrameUrl);
      info.SelectionText = ToCefString(menu->SelectionText);
      info.MisspelledWord = ToCefString(menu->MisspelledWord);
      info.EditFlags = menu->EditFlags;
      handler(&self.owner_, &self, info, result);
    });
    return result ? 1 : 0;
  }

  static void TitleChange(void* user, CefModuleString title) {
    auto& self = *static_cast<TBrowser*>(user);
    Deliver([&] {
      auto handler = self.owner_.OnTitleChange;
      if (!handler) return;
      bool result = false;  // ignored
      handler(&self.owner_, &self, ToTString(title), result);
    });
  }

  static void ExternalProtocol(void* user, CefModuleString url) {
    auto& self = *static_cast<TBrowser*>(user);
    Deliver([&] {
      // The process-wide handler rather than a per-view event; it gets the owning TChromium so
      // that it can reach the view's window.
      auto handler = ExternalProtocolHandler();
      if (handler) handler(self.owner_, ToTString(url));
    });
  }

  TChromium& owner_;
  const TEngineEntryPoints& engine_;
  CefModuleView* view_ = nullptr;
};

TChromium::TChromium(QWidget* owner) : QWidget(owner) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

TChromium::~TChromium() = default;

void TChromium::Navigate(const TString& url) {
  // The module is loaded and the view made on the first navigation only; later calls reuse the
  // browser.
  if (!browser_) browser_ = std::make_unique<TBrowser>(*this, LoadEngineModule());
  browser_->Navigate(url);
}

// Null until the first Navigate has made the browser.
ICefBrowser* TChromium::Browser() const {
  return browser_.get();
}

}  // namespace shell
