#pragma once
// Input as the window system would deliver it, for tests and demonstrations: real Qt events are given to
// the widget that shows the window, so they take the same way into the program as the user's input.
// Positions are in the client coordinates of the window named (as in the mouse messages).

#include <string>
#include <vector>

#include "platform/win/Winuser.h"

namespace platform_detail::platform_qt::input {

// The pointer moves to the point; the widgets it leaves and enters hear it.
void MouseMove(HWND window, POINT client);
// `button` is VK_LBUTTON, VK_RBUTTON or VK_MBUTTON; a double click is the second press of a pair.
void MouseDown(HWND window, POINT client, int button, bool doubleClick = false);
void MouseUp(HWND window, POINT client, int button);
void Click(HWND window, POINT client, int button = VK_LBUTTON);
// The pointer leaves every window of the program.
void MouseLeave();
// One notch is 120; negative turns the wheel towards the user.
void Wheel(HWND window, POINT client, int delta);
// A key goes to the window with the keyboard focus. VK_SHIFT, VK_CONTROL and VK_MENU held down stay down
// for the keys that follow until released. `text` is what the key types (none for keys that type nothing).
// `time` is the window system's time of the event in milliseconds; 0, none, is that of a key a program made.
void KeyDown(int virtualKey, const char* text = nullptr, DWORD time = 0);
void KeyUp(int virtualKey, DWORD time = 0);
// The desktop's repeat of a key held down since its KeyDown: one more press, which the toolkit marks as a repeat
// (on Wayland); or, not `marked`, what the X server sends when asked to tell repeats itself: a plain press with
// the server's time, a repeat only because the key was never let go.
void KeyRepeat(int virtualKey, const char* text = nullptr, bool marked = true);
// Presses and releases the key.
void Key(int virtualKey, const char* text = nullptr);
// An input method (compose sequences, a language's input method) hands the text it made to the window with the
// keyboard focus, all at once.
void InputMethodCommit(const char* text);
// Drags local files and folders (full paths, in this order) from the desktop and drops them at the point;
// answers whether the window took them. A window that accepts files then has WM_DROPFILES queued.
bool DropFiles(HWND window, POINT client, const std::vector<std::string>& paths);

}  // namespace platform_detail::platform_qt::input
