#include "app/DesktopTheme.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "platform/DesktopName.h"
#include "platform/SharedLibrary.h"

namespace shell {
namespace {

// The desktops on which Qt prefers its GTK 3 theme, as Qt names them in XDG_CURRENT_DESKTOP.
constexpr const char* kGtkDesktops[] = {"GNOME", "X-CINNAMON", "UNITY", "MATE", "XFCE", "LXDE"};

bool QtWouldPickGtk() {
  const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
  if (!chosen.isEmpty()) return chosen == QLatin1String("gtk3");
  const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':');
  for (const char* name : kGtkDesktops) {
    if (desktops.contains(QLatin1String(name))) return true;
  }
  return false;
}

using TSetName = void (*)(const char*);

// GTK 3 of the desktop, loaded with every symbol resolved against what the shell has loaded
// already (the folder's own libraries among it): it either loads whole or not at all.
bool DesktopGtkLoads(TSharedLibrary& gtk) {
  if (gtk.Load(u"libgtk-3.so.0") != 0) return false;
  // Kept: the theme plugin loads it again at once.
  KeepLibraryLoaded(gtk.Symbol("gtk_init_check"));
  // GTK's windows (the save dialog) carry the shell's name too: GTK takes it from the program's
  // name, which it would not know, as Qt's plugin starts GTK without the arguments.
  if (auto* setName = reinterpret_cast<TSetName>(gtk.Symbol("g_set_prgname"))) {
    setName(kDesktopName);
  }
  return true;
}

}  // namespace

TDesktopThemeOffer::TDesktopThemeOffer(const std::filesystem::path& runtime) {
  // The system's Qt finds its own plugin; GTK's windows take the shell's class all the same.
  if (!QtWouldPickGtk() || !DesktopGtkLoads(gtk_)) return;
  const std::filesystem::path plugins = runtime / kDesktopPluginsFolder;
  std::error_code error;
  if (!std::filesystem::is_directory(plugins / "platformthemes", error)) return;
  // Qt reads the variable once, when the application object looks for its first plugin; the
  // folder's qt.conf is not read before that object exists, so QCoreApplication::addLibraryPath
  // cannot be used before it.
  hadPath_ = qEnvironmentVariableIsSet("QT_PLUGIN_PATH");
  path_ = qgetenv("QT_PLUGIN_PATH");
  QByteArray offered = QByteArray::fromStdString(plugins.native());
  if (!path_.isEmpty()) offered += ':' + path_;
  qputenv("QT_PLUGIN_PATH", offered);
  offered_ = true;
}

void TDesktopThemeOffer::End() {
  if (gtk_.Loaded()) {
    // GTK, started by now, has made its windows' class of the program's name, with a capital:
    // the class is the shell's one name, as on every other window of it.
    if (auto* setClass = reinterpret_cast<TSetName>(gtk_.Symbol("gdk_set_program_class"))) {
      setClass(kDesktopName);
    }
    gtk_.Unload();  // it stays loaded
  }
  if (!offered_) return;
  offered_ = false;
  if (hadPath_) {
    qputenv("QT_PLUGIN_PATH", path_);
  } else {
    qunsetenv("QT_PLUGIN_PATH");
  }
}

}  // namespace shell
