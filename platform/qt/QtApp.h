#pragma once
// The one Qt application object of the process. Fonts, styles and windows need it; whoever needs it first
// (the application start, a font measurement, a test) makes it, and everyone after that uses the same one.

namespace platform_detail::platform_qt {

// Makes sure a QApplication exists (offscreen in tests: QT_QPA_PLATFORM decides). Call on the GUI thread.
void EnsureApplication();
// The style of the controls that wrap a Qt widget follows the theme switch (SetThemeAppProperties): Qt's
// Fusion style while theming is on, its classic "Windows" style while it is off, so a window never mixes
// the two looks. Applied when the application is made and whenever the switch changes.
void ApplyControlStyle();
// Deletes the QApplication that EnsureApplication made, once no window of ours is left (the program's end:
// Qt's own clean-up runs while its statics still exist). Does nothing for an application someone else made.
void ShutDownApplication();

}  // namespace platform_detail::platform_qt
