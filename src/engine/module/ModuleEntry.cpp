// The module's C entry points (see CefModuleApi.h).
#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <memory>
#include <string>
#include <vector>

#include "engine/CefModuleApi.h"
#include "engine/module/EngineView.h"
#include "engine/module/LocaleFolder.h"
#include "platform/SharedLibrary.h"

namespace {

using shell::engine::TLocaleFolder;
using shell::engine::TModuleView;

struct TModuleState {
  bool initialized = false;
  QWebEngineProfile* ownProfile = nullptr;   // only when the default profile keeps data on disk
  std::vector<QPointer<TModuleView>> views;  // also those whose deletion is deferred
  std::unique_ptr<TLocaleFolder> locales;
};

TModuleState& State() {
  static TModuleState state;
  return state;
}

// Every entry point is called on the GUI thread, the one that owns the application object.
void AssertGuiThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  Q_ASSERT_X(!application || QThread::currentThread() == application->thread(), "engine module",
             "an entry point called on a thread other than the GUI thread");
}

QString FromModuleString(CefModuleString text) {
  return QString::fromUtf16(text.Str, static_cast<qsizetype>(text.Length));
}

// Nothing is stored: the views run on an off-the-record profile (Qt's default profile is one).
QWebEngineProfile* Profile() {
  TModuleState& state = State();
  QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
  if (profile->isOffTheRecord()) return profile;
  if (!state.ownProfile) state.ownProfile = new QWebEngineProfile();
  return state.ownProfile;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int cefmodule_interface_version(void) {
  return CEFMODULE_INTERFACE_VERSION;
}

__attribute__((visibility("default"))) int cefmodule_initialize(CefModuleString localesPath) {
  AssertGuiThread();
  TModuleState& state = State();
  if (state.initialized) return 0;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 1;
  // Qt WebEngine lives until the application object is destroyed (its threads and clean-up hooks
  // belong to it), so its libraries stay mapped when the component unloads this module.
  shell::KeepLibraryLoaded(&QWebEngineProfile::staticMetaObject);
  shell::KeepLibraryLoaded(&QWebEngineView::staticMetaObject);
  // Read by Qt WebEngine when it starts, which is when the first view is made.
  if (localesPath.Length > 0) {
    state.locales = std::make_unique<TLocaleFolder>(FromModuleString(localesPath));
    qputenv("QTWEBENGINE_LOCALES_PATH", state.locales->Path().toLocal8Bit());
  }
  state.initialized = true;
  return 0;
}

__attribute__((visibility("default"))) CefModuleView* cefmodule_create_view(
    void* parent, const CefModuleCallbacks* callbacks, CefModuleString contentFolder) {
  AssertGuiThread();
  TModuleState& state = State();
  if (!state.initialized || parent == nullptr || callbacks == nullptr) return nullptr;
  const std::string folder =
      contentFolder.Str ? shell::Utf16ToUtf8({contentFolder.Str, contentFolder.Length}) : "";
  auto* view = new TModuleView(static_cast<QWidget*>(parent), Profile(), *callbacks, folder);
  std::erase_if(state.views, [](const QPointer<TModuleView>& v) { return v.isNull(); });
  state.views.emplace_back(view);
  return reinterpret_cast<CefModuleView*>(view);
}

__attribute__((visibility("default"))) void* cefmodule_view_widget(CefModuleView* view) {
  AssertGuiThread();
  return static_cast<QWidget*>(reinterpret_cast<TModuleView*>(view));
}

__attribute__((visibility("default"))) void cefmodule_navigate(CefModuleView* view,
                                                               CefModuleString address) {
  AssertGuiThread();
  reinterpret_cast<TModuleView*>(view)->Navigate(FromModuleString(address));
}

__attribute__((visibility("default"))) int cefmodule_can_go_back(CefModuleView* view) {
  AssertGuiThread();
  return reinterpret_cast<TModuleView*>(view)->CanGoBack() ? 1 : 0;
}

__attribute__((visibility("default"))) void cefmodule_go_back(CefModuleView* view) {
  AssertGuiThread();
  reinterpret_cast<TModuleView*>(view)->GoBack();
}

__attribute__((visibility("default"))) void cefmodule_destroy_view(CefModuleView* view) {
  AssertGuiThread();
  if (view != nullptr) reinterpret_cast<TModuleView*>(view)->Destroy();
}

__attribute__((visibility("default"))) void cefmodule_shutdown(void) {
  // Qt WebEngine goes with the application object: the module lets go of it before that.
  Q_ASSERT_X(!State().initialized || QCoreApplication::instance(), "cefmodule_shutdown",
             "called after the application object was destroyed");
  AssertGuiThread();
  TModuleState& state = State();
  std::vector<QPointer<TModuleView>> views;
  views.swap(state.views);
  for (const QPointer<TModuleView>& view : views) delete view.data();
  delete state.ownProfile;
  state.ownProfile = nullptr;
  state.locales.reset();
  state.initialized = false;
}
}
