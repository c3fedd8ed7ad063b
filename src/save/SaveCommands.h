// The context menu of local file links and the "Сохранить объект как..." command.
#pragma once

#include "events/CefEvents.h"
#include "platform/Platform.h"
#include "save/SaveFolder.h"
#include "save/SaveInterfaces.h"
#include "sysutils/SysUtils.h"

namespace shell {

// The file-name part of a path: every character after the last "\" or ":" in the Windows style,
// after the last "/" in the POSIX style.
TString ExtractFileName(TStringView path, TPathStyle style);

// A name that a page proposes for a saved file, as a plain file name: what follows its last "/" or
// "\", without control characters and without the spaces and dots at its ends; empty when nothing
// is left.
TString ProposedFileName(TStringView name);

class TSaveCommands {
 public:
  // places: the user's folders, asked each time a dialog opens (its first folder is chosen from
  // them, see SaveFolder.h).
  TSaveCommands(IPlatform& platform, IPopupMenu& menu, TSaveDialogFactory dialogs,
                std::function<TSaveFolderPlaces()> places = {});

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
  // The same save for a link that the user asked to save otherwise (a link with the download
  // attribute, the engine menu's "Save ..." items): SelectedObjectPath becomes the link's path as
  // for a right-click on it, and the dialog proposes fileName (made a plain file name) or, when
  // that gives none, the path's file name. A link that is no local file link saves nothing.
  void SaveLink(const TString& link, const TString& fileName);

 private:
  void Save(const TString& proposedName);
  TString PathOfLink(const TString& link) const;

  IPlatform& platform_;
  IPopupMenu& menu_;
  TSaveDialogFactory dialogs_;
  std::function<TSaveFolderPlaces()> places_;
  TString lastFolder_;  // of the last confirmed save in this run
};

}  // namespace shell
