#pragma once
// The desktop's menus for TMenuItem trees. Private to platform/ (and tests that drive the real menus).

#include "platform/win/Windows.h"

class QMenu;
class QAction;
class TMenuItem;

namespace platform_detail::platform_qt {

// Adds the visible sub-items of `items` to `menu` (separators, sub-menus, check marks, the default item in
// bold, shortcut texts, '&' mnemonics, of which a greyed item's counts for nothing).
void FillQtMenu(QMenu* menu, TMenuItem* items);
// The item an action of such a menu stands for (null for none).
TMenuItem* MenuItemOf(QAction* action);
// Shows the visible sub-items of `items` at a screen point and waits; answers the chosen item or null. With
// `selectFirst` (a menu opened with a key) the first item that can be chosen shows selected. With `sideways` (a
// menu of a bar) Left, and Right on an item without a sub-menu, close the menu at its top level and set it to -1 or
// 1, the way along the bar; it stays 0 when the menu closed otherwise.
TMenuItem* ExecMenu(TMenuItem* items, POINT at, bool selectFirst = false, int* sideways = nullptr);

}  // namespace platform_detail::platform_qt
