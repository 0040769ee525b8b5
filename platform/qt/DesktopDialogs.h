#pragma once
// The desktop's own dialogs that wait for an answer in a loop of their own (message boxes, file, colour and folder
// dialogs, pop-up menus). Private to platform/.

#include <QStringList>

#include "platform/qt/KeyboardState.h"
#include "platform/rtl/System.h"

namespace platform_detail::platform_qt {

// A dialog's filter as the desktop's file dialog reads it, one entry for each name and its patterns:
// "Programs (*.exe)|*.exe|All|*.*" -> {"Programs (*.exe)", "All (*)"}.
QStringList QtFilters(const String& filter);

// Lives while such a dialog runs its loop; the keys held as it opens do nothing in it.
class DesktopDialogScope {
 public:
  DesktopDialogScope();
  ~DesktopDialogScope();
  DesktopDialogScope(const DesktopDialogScope&) = delete;
  DesktopDialogScope& operator=(const DesktopDialogScope&) = delete;

 private:
  KeysHeldAtOpen held_;
};

// A quit message was taken from the queue: the dialogs that are open close as if closed without a choice (each
// keeps its default answer), and none is shown from now on, as a quit message ends every modal loop it reaches.
// Without this the program could not end while a box waits for a person who is not there (the session ends).
void EndDesktopDialogsForQuit();
// Whether that happened: a dialog asked for now is not shown and keeps its default answer.
bool QuitTaken();

}  // namespace platform_detail::platform_qt
