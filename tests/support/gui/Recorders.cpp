#include "tests/support/gui/Recorders.h"

#include <map>

HWND FindLocalWindow(const char* className) {
  struct Search {
    const char* name;
    HWND found = nullptr;
  } search{className};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        char name[64] = {};
        GetClassNameA(h, name, sizeof name);
        if (std::string(name) != s->name) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string MessageName(UINT m) {
  static const std::map<UINT, const char*> names = {{WM_CREATE, "WM_CREATE"},
                                                    {WM_DESTROY, "WM_DESTROY"},
                                                    {WM_MOVE, "WM_MOVE"},
                                                    {WM_SIZE, "WM_SIZE"},
                                                    {WM_ACTIVATE, "WM_ACTIVATE"},
                                                    {WM_SETFOCUS, "WM_SETFOCUS"},
                                                    {WM_KILLFOCUS, "WM_KILLFOCUS"},
                                                    {WM_PAINT, "WM_PAINT"},
                                                    {WM_CLOSE, "WM_CLOSE"},
                                                    {WM_ERASEBKGND, "WM_ERASEBKGND"},
                                                    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
                                                    {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
                                                    {WM_SETCURSOR, "WM_SETCURSOR"},
                                                    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
                                                    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
                                                    {WM_NCCREATE, "WM_NCCREATE"},
                                                    {WM_NCDESTROY, "WM_NCDESTROY"},
                                                    {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
                                                    {WM_NCHITTEST, "WM_NCHITTEST"},
                                                    {WM_NCPAINT, "WM_NCPAINT"},
                                                    {WM_GETDLGCODE, "WM_GETDLGCODE"},
                                                    {WM_KEYDOWN, "WM_KEYDOWN"},
                                                    {WM_KEYUP, "WM_KEYUP"},
                                                    {WM_CHAR, "WM_CHAR"},
                                                    {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
                                                    {WM_TIMER, "WM_TIMER"},
                                                    {WM_HSCROLL, "WM_HSCROLL"},
                                                    {WM_VSCROLL, "WM_VSCROLL"},
                                                    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
                                                    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
                                                    {WM_LBUTTONUP, "WM_LBUTTONUP"},
                                                    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
                                                    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
                                                    {WM_RBUTTONUP, "WM_RBUTTONUP"},
                                                    {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
                                                    {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
                                                    {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
                                                    {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
                                                    {CM_ENTER, "CM_ENTER"},
                                                    {CM_EXIT, "CM_EXIT"},
                                                    {CM_MOUSEENTER, "CM_MOUSEENTER"},
                                                    {CM_MOUSELEAVE, "CM_MOUSELEAVE"},
                                                    {CM_FOCUSCHANGED, "CM_FOCUSCHANGED"},
                                                    {CM_DIALOGKEY, "CM_DIALOGKEY"},
                                                    {CM_DIALOGCHAR, "CM_DIALOGCHAR"},
                                                    {CM_ENABLEDCHANGED, "CM_ENABLEDCHANGED"},
                                                    {CM_FONTCHANGED, "CM_FONTCHANGED"},
                                                    {CM_COLORCHANGED, "CM_COLORCHANGED"},
                                                    {CM_TEXTCHANGED, "CM_TEXTCHANGED"},
                                                    {CM_VISIBLECHANGED, "CM_VISIBLECHANGED"},
                                                    {CM_SHOWINGCHANGED, "CM_SHOWINGCHANGED"},
                                                    {CN_KEYDOWN, "CN_KEYDOWN"},
                                                    {CN_CHAR, "CN_CHAR"},
                                                    {WM_USER, "WM_USER"},
                                                    {WM_USER + 1, "WM_USER+1"},
                                                    {WM_USER + 2, "WM_USER+2"},
                                                    {WM_USER + 3, "WM_USER+3"}};
  auto it = names.find(m);
  return it != names.end() ? it->second : "msg" + std::to_string(m);
}

std::vector<std::string> Log::Only(const std::vector<std::string>& prefixes) const {
  std::vector<std::string> out;
  for (const std::string& e : entries) {
    for (const std::string& p : prefixes) {
      if (e.rfind(p, 0) == 0) {
        out.push_back(e);
        break;
      }
    }
  }
  return out;
}

int Log::Find(const std::string& entry) const {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == entry) return static_cast<int>(i);
  }
  return -1;
}

// ---- TRecorder ----

TRecorder::TRecorder(TComponent* AOwner, std::string name, Log& log, std::set<UINT> watch)
    : TCustomControl(AOwner), Watch(std::move(watch)), name_(std::move(name)), log_(log) {
  SetTabStop(true);
}

void TRecorder::Dispatch(TMessage& Message) {
  if (Watch.count(Message.Msg)) {
    std::string entry = name_ + ":" + MessageName(Message.Msg);
    if (Message.Msg == WM_VSCROLL || Message.Msg == WM_HSCROLL) {
      const auto& s = MessageAs<TWMScroll>(Message);
      entry += " " + std::to_string(s.ScrollCode());
      if (s.ScrollCode() == SB_THUMBTRACK || s.ScrollCode() == SB_THUMBPOSITION) entry += "@" + std::to_string(s.Pos());
    }
    log_.Add(entry);
  }
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DlgCode; return;
    case WM_ERASEBKGND:
      if (AnswerErase) {
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TRecorder::DefaultHandler(TMessage& Message) {
  if (WatchDefault.count(Message.Msg)) log_.Add(name_ + ":default " + MessageName(Message.Msg));
  TCustomControl::DefaultHandler(Message);
}

void TRecorder::Paint() {
  ++Paints;
  PaintClips.push_back(Canvas()->ClipRect());
  log_.Add(name_ + ":Paint");
  Canvas()->Brush()->SetColor(PaintColor);
  Canvas()->FillRect(ClientRect());
}

void TRecorder::KeyDown(Word& Key, TShiftState Shift) {
  log_.Add(name_ + ":KeyDown " + std::to_string(Key));
  TCustomControl::KeyDown(Key, Shift);
  if (ZeroKeyDown) Key = 0;
}

void TRecorder::KeyPress(char& Key) {
  log_.Add(name_ + ":KeyPress " + std::string(1, Key));
  TCustomControl::KeyPress(Key);
  if (ZeroKeyPress) Key = 0;
}

void TRecorder::KeyUp(Word& Key, TShiftState Shift) {
  log_.Add(name_ + ":KeyUp " + std::to_string(Key));
  TCustomControl::KeyUp(Key, Shift);
}

void TRecorder::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  log_.Add(name_ + ":MouseDown " + std::to_string(X) + "," + std::to_string(Y) +
           (Shift.Contains(ssDouble) ? " double" : ""));
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TRecorder::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  log_.Add(name_ + ":MouseUp " + std::to_string(X) + "," + std::to_string(Y));
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TRecorder::Click() {
  log_.Add(name_ + ":Click");
  TCustomControl::Click();
}

void TRecorder::DblClick() {
  log_.Add(name_ + ":DblClick");
  TCustomControl::DblClick();
}

void TRecorder::DoEnter() {
  log_.Add(name_ + ":DoEnter");
  TCustomControl::DoEnter();
}

void TRecorder::DoExit() {
  log_.Add(name_ + ":DoExit");
  TCustomControl::DoExit();
}

bool TRecorder::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  log_.Add(name_ + ":WheelDown");
  TCustomControl::DoMouseWheelDown(Shift, MousePos);
  return true;
}

bool TRecorder::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  log_.Add(name_ + ":WheelUp");
  TCustomControl::DoMouseWheelUp(Shift, MousePos);
  return true;
}

// ---- TGraphicRecorder ----

TGraphicRecorder::TGraphicRecorder(TComponent* AOwner, std::string name, Log& log)
    : TGraphicControl(AOwner), name_(std::move(name)), log_(log) {}

void TGraphicRecorder::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) log_.Add(name_ + ":" + MessageName(Message.Msg));
  TGraphicControl::Dispatch(Message);
}

void TGraphicRecorder::Paint() {
  log_.Add(name_ + ":Paint");
  Canvas()->Brush()->SetColor(PaintColor);
  Canvas()->FillRect(ClientRect());
}

void TGraphicRecorder::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  log_.Add(name_ + ":MouseDown " + std::to_string(X) + "," + std::to_string(Y));
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TGraphicRecorder::Click() {
  log_.Add(name_ + ":Click");
  TGraphicControl::Click();
}
