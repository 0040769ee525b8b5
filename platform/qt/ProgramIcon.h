#pragma once
// The program's own picture, the one its menu entry shows. Private to platform/.

#include <QIcon>

namespace platform_detail::platform_qt {

// The compiled-in picture icons/MAINICON.svg, drawn afresh at each size asked for; a null icon when it is missing.
// Nothing of it is read before a window system first asks for the picture.
QIcon ProgramIcon();

}  // namespace platform_detail::platform_qt
