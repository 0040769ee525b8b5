#pragma once
// The files compiled into the program from platform/resources/*.qrc, read under ":/trovix/". Private to platform/.

namespace platform_detail::platform_qt {

// Registers the compiled-in resources once (Resources.cpp); every reader of ":/trovix/" calls it first.
void EnsureCompiledResources();

}  // namespace platform_detail::platform_qt
