#pragma once
// The keyboard as the window layer has seen it: key states, the virtual key of a Qt key, and the text a
// key press typed (kept for TranslateMessage). Private to platform/.

#include <array>
#include <string>

#include "platform/win/Winuser.h"

namespace platform_detail::platform_qt {

// A key-state table: bit 0x80 = down, bit 0x01 = toggled, by virtual key.
using KeyStates = std::array<BYTE, 256>;

// The keys as the latest Qt event left them (GetAsyncKeyState). Each queued input message carries a copy,
// which becomes the table of the message being handled (GetKeyState) when it is taken from the queue: a key
// released while the message waited is still down for its handler, as on Windows.
KeyStates LatestKeyStates();
KeyStates HandledKeyStates();
void SetHandledKeyStates(const KeyStates& states);

void SetKeyDown(int virtualKey, bool down);
// Every key is up (the toggles stay): for when their releases may go where the layer does not see them.
void ReleaseAllKeys();
// Follows Shift, Ctrl and Alt from the modifiers Qt reports with each event.
void SyncModifiers(bool shift, bool control, bool alt);

// Lives while a modal box, dialog or menu runs its loop (DesktopDialogScope, TCustomForm::ShowModal): a key that is
// down as it opens does nothing in it, repeats and release included, until it is let go and pressed again. Enter
// held on the menu item "About" does not press the OK of the box that the item opens, and a letter held as a timer
// opens a form types nothing into its edit. Keys pressed while it is shown work as anywhere else. Nested ones are
// undone in the reverse order; the innermost one decides.
class KeysHeldAtOpen {
 public:
  KeysHeldAtOpen();
  ~KeysHeldAtOpen();
  KeysHeldAtOpen(const KeysHeldAtOpen&) = delete;
  KeysHeldAtOpen& operator=(const KeysHeldAtOpen&) = delete;
};

// Lives while the window layer hands the key that asks for a context menu (Shift+F10, the menu key) to the window with
// the focus, which may answer it with a pop-up menu of its own or of its control. The first menu that opens meanwhile
// takes it (TakeContextMenuKey) and opens as one opened with a key, its first item selected; a menu that its chosen
// item opens in turn is no key's.
class ContextMenuKeyScope {
 public:
  ContextMenuKeyScope();
  ~ContextMenuKeyScope();
  ContextMenuKeyScope(const ContextMenuKeyScope&) = delete;
  ContextMenuKeyScope& operator=(const ContextMenuKeyScope&) = delete;
};
// Whether a menu opening now was asked for by that key; true once per key.
bool TakeContextMenuKey();

// The virtual key of a Qt key (0 when there is none); `keypad` for keys of the numeric keypad.
int VirtualKeyFromQt(int qtKey, bool keypad);

// Remembers the text of a key press; the answer (1..255, 0 for no text) goes into the scan-code bits of the
// WM_KEYDOWN's lParam, where TranslateMessage finds it again.
int RememberTypedText(const std::string& utf8);

}  // namespace platform_detail::platform_qt
