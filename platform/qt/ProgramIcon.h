#pragma once
// The program's own picture, the one its menu entry shows. Private to platform/.

#include <QIcon>

namespace platform_detail::platform_qt {

// The compiled-in picture icons/MAINICON.svg, drawn afresh at each size asked for; a null icon when it is missing.
QIcon ProgramIcon();
// Registers the compiled-in resources once (Resources.cpp); every reader of ":/trovix/" calls it first.
void EnsureCompiledResources();

}  // namespace platform_detail::platform_qt
