#pragma once
// Private to platform/: lets a test work the folder browse dialog as a user would.

#include <functional>

class QWidget;

namespace platform_detail::shell {

// Called once the dialog is up (after BFFM_INITIALIZED), with the dialog; its parts are named "title",
// "folders" (the tree), "status", "name" (the edit box) and "buttons". While a driver is set the dialog also
// runs where there is no screen. An empty function takes the driver away.
void SetFolderDialogDriver(std::function<void(QWidget* dialog)> driver);

}  // namespace platform_detail::shell
