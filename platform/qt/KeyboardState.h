#pragma once
// The keyboard as the window layer has seen it: key states, the virtual key of a Qt key, and the text a
// key press typed (kept for TranslateMessage). Private to platform/.

#include <string>

#include "platform/win/Winuser.h"

namespace platform_qt {

void SetKeyDown(int virtualKey, bool down);
// Follows Shift, Ctrl and Alt from the modifiers Qt reports with each event.
void SyncModifiers(bool shift, bool control, bool alt);

// The virtual key of a Qt key (0 when there is none); `keypad` for keys of the numeric keypad.
int VirtualKeyFromQt(int qtKey, bool keypad);

// Remembers the text of a key press; the answer (1..255, 0 for no text) goes into the scan-code bits of the
// WM_KEYDOWN's lParam, where TranslateMessage finds it again.
int RememberTypedText(const std::string& utf8);

}  // namespace platform_qt
