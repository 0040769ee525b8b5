// A windowed control's keys: KeyDown / KeyPress / KeyUp with Key = 0 stopping the default handling, the
// form's key preview, and the dialog keys and characters offered to the form before the control sees them.

#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypedCharacter.h"

bool TWinControl::DoKeyDown(TWMKey& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyDown(Message)) return true;
  if (!ControlStyle().Contains(csNoStdEvents)) {
    Word key = Message.CharCode();
    KeyDown(key, KeyDataToShiftState(Message.KeyData()));
    Message.SetCharCode(key);
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TWMKey& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyUp(Message)) return true;
  if (!ControlStyle().Contains(csNoStdEvents)) {
    Word key = Message.CharCode();
    KeyUp(key, KeyDataToShiftState(Message.KeyData()));
    Message.SetCharCode(key);
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TWMKey& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyPress(Message)) {
    return true;
  }
  if (!ControlStyle().Contains(csNoStdEvents)) {
    char key = static_cast<char>(Message.CharCode());
    KeyPress(key);
    Message.SetCharCode(static_cast<unsigned char>(key));
    if (key == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::WMKeyDown(TWMKey& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TWMKey& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

namespace {

int Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The first bytes of a character typed into a window, until its last byte comes (they are queued together).
struct Pending {
  HWND window = nullptr;
  String bytes;
};
Pending& PendingCharacter() {
  static Pending pending;
  return pending;
}

// The character whose KeyPress runs now.
String& Pressing() {
  static String pressing;
  return pressing;
}

}  // namespace

String TypedCharacter(char Key) {
  const String& whole = Pressing();
  if (!whole.empty() && whole[0] == Key) return whole;
  return String(1, Key);
}

// An ANSI window hears a character one UTF-8 byte at a time; the control hears it whole, so a search, a number
// edit or a mask acts on the character and not on half of it. A broken sequence is dropped.
void TWinControl::WMChar(TWMKey& Message) {
  const auto byte = static_cast<unsigned char>(Message.CharCode());
  Pending& pending = PendingCharacter();
  String whole(1, static_cast<char>(byte));
  if (byte >= 0x80) {
    if (byte >= 0xC0) {
      pending = Pending{handle_, whole};
    } else if (!pending.bytes.empty() && pending.window == handle_) {
      pending.bytes += static_cast<char>(byte);
    } else {
      pending = Pending{};
      return;
    }
    if (static_cast<int>(pending.bytes.size()) < Utf8Length(static_cast<unsigned char>(pending.bytes[0]))) return;
    whole = pending.bytes;
    pending = Pending{};
  } else {
    pending = Pending{};
  }
  Message.SetCharCode(static_cast<unsigned char>(whole[0]));
  const String saved = Pressing();
  Pressing() = whole;
  const bool used = DoKeyPress(Message);
  Pressing() = saved;
  if (used) return;
  if (static_cast<unsigned char>(Message.CharCode()) != static_cast<unsigned char>(whole[0])) {
    DefaultHandler(Message);
    return;
  }
  for (char b : whole) {
    TWMKey part = Message;
    part.SetCharCode(static_cast<unsigned char>(b));
    DefaultHandler(part);
    Message.Result = part.Result;
  }
}

// Before a key reaches the control: Tab, the arrows, Enter and Escape go to the form as dialog keys unless
// the control asks for them (WM_GETDLGCODE); a non-zero answer means the key was used up.
void TWinControl::CNKeyDown(TWMKey& Message) {
  Message.Result = 1;
  if (Perform(CM_CHILDKEY, Message.CharCode(), reinterpret_cast<LPARAM>(this)) != 0) return;
  LRESULT mask = 0;
  switch (Message.CharCode()) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    case VK_PRIOR:
    case VK_NEXT:
      // Ctrl+Page Up and Down turn the pages of a page control around the control.
      if (GetKeyState(VK_CONTROL) < 0) mask = DLGC_WANTALLKEYS;
      break;
    default: break;
  }
  if (mask && Perform(CM_WANTSPECIALKEY, Message.CharCode(), 0) == 0 && (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGKEY, Message.CharCode(), Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

// Alt and a character (CN_SYSCHAR) is a mnemonic of the form whatever control has the focus: an edit wants
// characters, not Alt+letters. What no control of the form takes goes on as WM_SYSCHAR (the menu bar's
// mnemonics); Alt+Space is the window menu's.
void TWinControl::CNChar(TWMKey& Message) {
  Message.Result = 1;
  const bool mnemonic = Message.Msg == CN_SYSCHAR;
  if (mnemonic && Message.CharCode() == VK_SPACE) {
    Message.Result = 0;
    return;
  }
  if (mnemonic || (Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGCHAR, Message.CharCode(), Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::CMDialogKey(TWMKey& Message) { Broadcast(Message); }
void TWinControl::CMDialogChar(TWMKey& Message) { Broadcast(Message); }
