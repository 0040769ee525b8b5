// Key states, virtual keys from Qt keys, and TranslateMessage.

#include <Qt>

#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/qt/KeyboardState.h"
#include "platform/qt/MessageLoop.h"

namespace platform_detail::platform_qt {
namespace {

std::mutex& StateLock() {
  static std::mutex m;
  return m;
}
KeyStates& States() {
  static KeyStates s{};
  return s;
}
KeyStates& Handled() {
  static KeyStates s{};
  return s;
}

// Texts typed by recent key presses, found again by TranslateMessage through the WM_KEYDOWN's scan code.
std::array<std::string, 256>& Typed() {
  static std::array<std::string, 256> t;
  return t;
}
int g_nextTyped = 1;

int Scan(LPARAM lParam) { return static_cast<int>((static_cast<UINT_PTR>(lParam) >> 16) & 0xFF); }

// What a key types when no text came with it (a key message posted by the program itself).
std::string TextOfKey(WPARAM vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if (vk >= 'A' && vk <= 'Z') {
    if (control) return std::string(1, static_cast<char>(vk - 'A' + 1));
    return std::string(1, static_cast<char>(shift ? vk : vk - 'A' + 'a'));
  }
  if (vk >= '0' && vk <= '9' && !shift && !control) return std::string(1, static_cast<char>(vk));
  switch (vk) {
    case VK_BACK: return "\b";
    case VK_TAB: return "\t";
    case VK_RETURN: return "\r";
    case VK_ESCAPE: return "\x1b";
    case VK_SPACE: return " ";
    default: return {};
  }
}

}  // namespace

KeyStates LatestKeyStates() {
  std::lock_guard<std::mutex> lock(StateLock());
  return States();
}

KeyStates HandledKeyStates() {
  std::lock_guard<std::mutex> lock(StateLock());
  return Handled();
}

void SetHandledKeyStates(const KeyStates& states) {
  std::lock_guard<std::mutex> lock(StateLock());
  Handled() = states;
}

void SetKeyDown(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  std::lock_guard<std::mutex> lock(StateLock());
  BYTE& s = States()[static_cast<std::size_t>(vk)];
  if (down && !(s & 0x80)) s ^= 0x01;  // each press toggles (Caps Lock and friends)
  s = static_cast<BYTE>(down ? (s | 0x80) : (s & ~0x80));
}

void ReleaseAllKeys() {
  std::lock_guard<std::mutex> lock(StateLock());
  for (BYTE& s : States()) s = static_cast<BYTE>(s & ~0x80);
}

void SyncModifiers(bool shift, bool control, bool alt) {
  auto set = [](int vk, bool down) {
    std::lock_guard<std::mutex> lock(StateLock());
    BYTE& s = States()[static_cast<std::size_t>(vk)];
    s = static_cast<BYTE>(down ? (s | 0x80) : (s & ~0x80));
  };
  set(VK_SHIFT, shift);
  set(VK_CONTROL, control);
  set(VK_MENU, alt);
}

int VirtualKeyFromQt(int key, bool keypad) {
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
    switch (key) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Select: return VK_SELECT;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Execute: return VK_EXECUTE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Super_R: return VK_RWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Plus:
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    // Shifted digits as a US keyboard types them.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
  }
}

int RememberTypedText(const std::string& utf8) {
  if (utf8.empty()) return 0;
  std::lock_guard<std::mutex> lock(StateLock());
  const int slot = g_nextTyped;
  g_nextTyped = g_nextTyped == 255 ? 1 : g_nextTyped + 1;
  Typed()[static_cast<std::size_t>(slot)] = utf8;
  return slot;
}

namespace {
bool g_contextMenuKey = false;
}  // namespace

ContextMenuKeyScope::ContextMenuKeyScope() { g_contextMenuKey = true; }
ContextMenuKeyScope::~ContextMenuKeyScope() { g_contextMenuKey = false; }

bool TakeContextMenuKey() { return std::exchange(g_contextMenuKey, false); }

}  // namespace platform_detail::platform_qt

using namespace platform_detail::platform_qt;

namespace {

SHORT StateOf(const KeyStates& table, int vk) {
  if (vk <= 0 || vk > 255) return 0;
  std::lock_guard<std::mutex> lock(StateLock());
  const BYTE s = table[static_cast<std::size_t>(vk)];
  return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

}  // namespace

SHORT GetKeyState(int vk) { return StateOf(Handled(), vk); }

SHORT GetAsyncKeyState(int vk) { return static_cast<SHORT>(StateOf(States(), vk) & 0x8000); }

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  std::lock_guard<std::mutex> lock(StateLock());
  for (std::size_t i = 0; i < 256; ++i) state[i] = Handled()[i];
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
    return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP ? TRUE : FALSE;
  }
  std::string text;
  const int slot = Scan(msg->lParam);
  if (slot != 0) {
    std::lock_guard<std::mutex> lock(StateLock());
    text = Typed()[static_cast<std::size_t>(slot)];
  } else {
    text = TextOfKey(msg->wParam);
  }
  const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // An ANSI window hears one WM_CHAR per byte of a character; UTF-8 is this program's ANSI code page.
  std::vector<MSG> chars;
  for (unsigned char byte : text) {
    MSG m = *msg;
    m.message = charMessage;
    m.wParam = byte;
    chars.push_back(m);
  }
  PostNext(chars);
  return TRUE;
}
