// What the save command needs of the GUI: the link's popup menu and a save dialog. The main window
// supplies Qt ones; tests record.
#pragma once

#include <functional>
#include <memory>

#include "sysutils/SysUtils.h"

namespace shell {

// The popup menu of a local file link. Its one item's enabled state comes from actSaveAsUpdate as
// the menu opens; choosing the item runs actSaveAsExecute after Popup has returned.
class IPopupMenu {
 public:
  virtual ~IPopupMenu() = default;
  // Opens the menu with its top-left corner at the screen point; returns when it has closed.
  virtual void Popup(int x, int y) = 0;
};

// A save dialog: no filter, the system's title, no default extension, no read-only box, resizable,
// no prompt before overwriting.
class ISaveDialog {
 public:
  virtual ~ISaveDialog() = default;
  virtual void SetFileName(const TString& fileName) = 0;
  // The folder the dialog opens in; without one the system picks it.
  virtual void SetFolder(const TString& folder) = 0;
  // Shows the dialog modally; true when the user confirmed.
  virtual bool Execute() = 0;
  // The chosen full path.
  virtual TString FileName() const = 0;
};

// Makes a new dialog for one save command.
using TSaveDialogFactory = std::function<std::unique_ptr<ISaveDialog>()>;

}  // namespace shell
