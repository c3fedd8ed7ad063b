// The desktop's own look for the portable folder: its colours and its own file dialogs, through
// Qt's GTK 3 platform theme, which the folder brings below its run time (in a plugin folder of its
// own, apart from those Qt always searches). Qt picks that theme on a GTK desktop (GNOME, Cinnamon,
// Unity, MATE, Xfce, LXDE) or when QT_QPA_PLATFORMTHEME names it; the theme needs the desktop's
// GTK 3, which the folder does not bring. Where GTK 3 is missing, or does not load beside the
// folder's libraries, the plugin stays out of Qt's sight: the shell keeps its own look, and Qt has
// nothing to complain about.
#pragma once

#include <QByteArray>
#include <filesystem>

#include "platform/SharedLibrary.h"

namespace shell {

// The folder of the plugins that need the desktop's libraries, below the run time.
inline constexpr char kDesktopPluginsFolder[] = "plugins-desktop";

// Shows Qt the folder's GTK 3 theme plugin, when Qt would pick the theme and the desktop's GTK 3
// loads, for as long as the object lives: made before the application object, which picks its
// theme as it is made, and ended right after it, so that no program the shell starts sees it. In
// either folder, GTK's windows then take the shell's name and class.
// runtime is the folder's AutoPlay/Runtime.
class TDesktopThemeOffer {
 public:
  explicit TDesktopThemeOffer(const std::filesystem::path& runtime);
  ~TDesktopThemeOffer() { End(); }
  TDesktopThemeOffer(const TDesktopThemeOffer&) = delete;
  TDesktopThemeOffer& operator=(const TDesktopThemeOffer&) = delete;

  void End();

 private:
  TSharedLibrary gtk_;  // the desktop's GTK 3, where it loads and Qt would pick its theme
  bool offered_ = false;
  bool hadPath_ = false;
  QByteArray path_;  // QT_PLUGIN_PATH as it was
};

}  // namespace shell
