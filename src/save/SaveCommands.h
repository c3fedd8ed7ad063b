// The context menu of local file links and the "Сохранить объект как..." command.
#pragma once

#include "events/CefEvents.h"
#include "platform/Platform.h"
#include "save/SaveInterfaces.h"
#include "sysutils/SysUtils.h"

namespace shell {

// The file-name part of a path: every character after the last "\" or ":" in the Windows style,
// after the last "/" in the POSIX style.
TString ExtractFileName(TStringView path, TPathStyle style);

class TSaveCommands {
 public:
  TSaveCommands(IPlatform& platform, IPopupMenu& menu, TSaveDialogFactory dialogs);

  // OnBeforeMenu: for a local file link, remembers its path in SelectedObjectPath, opens the menu
  // and sets Result; any other right-click leaves Result false for the engine's own menu. A
  // malformed link escape passes out, with SelectedObjectPath empty and Result false.
  void ChromiumBeforeMenu(void* sender, ICefBrowser* browser, const TCefMenuInfo& menuInfo,
                          bool& Result);
  // The enabled state of actSaveAs.
  bool actSaveAsUpdate() const;
  // Asks for a target and copies the file at SelectedObjectPath there. Throws Exception when no
  // file is there.
  void actSaveAsExecute();

 private:
  IPlatform& platform_;
  IPopupMenu& menu_;
  TSaveDialogFactory dialogs_;
};

}  // namespace shell
