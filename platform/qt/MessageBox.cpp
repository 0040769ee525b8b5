// MessageBoxA: a message box request through the modal-dialog hook, so a test answers it like any other
// dialog; without a hook the desktop's message box runs (its default button where there is no screen).

#include "platform/vcl/Dialogs.h"

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return ShowMessageBox(text ? text : "", caption ? caption : "Error", type, owner);
}
