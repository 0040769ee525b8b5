// A windowed control's window: created on demand through CreateParams / CreateWnd, bound to the control,
// destroyed and created again; the window procedure that hands messages to the control; showing the
// window when the control becomes showing.

#include <cstring>

#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr const char* kControlProp = "TrovixControl";

// The control whose window is being created: its first messages arrive before CreateWindowEx returns.
thread_local TWinControl* g_creating = nullptr;

}  // namespace

TWinControl* FindControl(HWND Handle) {
  if (!Handle || !IsWindow(Handle)) return nullptr;
  return static_cast<TWinControl*>(GetPropA(Handle, kControlProp));
}

LRESULT ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = FindControl(window);
  if (!control && g_creating) {
    control = g_creating;
    g_creating = nullptr;
    control->handle_ = window;
    SetPropA(window, kControlProp, control);
  }
  if (!control) return DefWindowProcA(window, message, wParam, lParam);
  TMessage m;
  m.Msg = message;
  m.WParam = wParam;
  m.LParam = lParam;
  control->MainWndProc(m);
  return m.Result;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  // The application's message handling (keys to controls first, hints) is there before any window is.
  TApplicationRef::Get();
}

TWinControl::~TWinControl() {
  Destroying();
  // Leaves the parent while this is still a windowed control (the parent keeps windowed and graphic
  // children apart).
  if (Parent()) Parent()->RemoveControl(this);
  while (ControlCount() > 0) {
    TControl* child = Controls(ControlCount() - 1);
    RemoveControl(child);
    delete child;
  }
  if (handle_) {
    // Unbound first: what the window hears while it goes away is no longer this half-destroyed control's.
    RemovePropA(handle_, kControlProp);
    HWND h = handle_;
    handle_ = nullptr;
    DestroyWindow(h);
  }
}

void TWinControl::MainWndProc(TMessage& Message) {
  try {
    WindowProc(Message);
  } catch (...) {
    Application->HandleException(this);
  }
  FreeDeviceContexts();
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (!handle_) {
    TControl::DefaultHandler(Message);
    return;
  }
  Message.Result = CallWindowProcA(defWndProc_, handle_, Message.Msg, Message.WParam, Message.LParam);
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return handle_;
}

void TWinControl::HandleNeeded() {
  if (handle_) return;
  if (Parent()) Parent()->HandleNeeded();
  CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams{};
  Params.Caption = GetText();
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle().Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
  if (!Enabled()) Params.Style |= WS_DISABLED;
  if (tabStop_) Params.Style |= WS_TABSTOP;
  Params.X = Left();
  Params.Y = Top();
  Params.Width = Width();
  Params.Height = Height();
  Params.WndParent = Parent() ? Parent()->Handle() : parentWindow_;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = DefWindowProcA;
  Params.WindowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  Params.WindowClass.hbrBackground = nullptr;
  Params.WindowClass.hInstance = HInstance;
  Params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  if (!p.WndParent && (p.Style & WS_CHILD)) {
    throw EInvalidOperation(Format(formsmsg::ParentRequired, Name()));
  }
  defWndProc_ = p.WindowClass.lpfnWndProc ? p.WindowClass.lpfnWndProc : DefWindowProcA;
  WNDCLASSA registered;
  const bool known = GetClassInfoA(p.WindowClass.hInstance, p.WinClassName.c_str(), &registered) != FALSE;
  if (!known || registered.lpfnWndProc != ControlWindowProc) {
    if (known) UnregisterClassA(p.WinClassName.c_str(), p.WindowClass.hInstance);
    WNDCLASSA wc = p.WindowClass;
    wc.lpfnWndProc = ControlWindowProc;
    wc.lpszClassName = p.WinClassName.c_str();
    if (!RegisterClassA(&wc)) throw EOutOfResources("Cannot register the window class " + p.WinClassName);
  }
  TWinControl* outer = g_creating;
  g_creating = this;
  try {
    CreateWindowHandle(p);
  } catch (...) {
    g_creating = outer;
    throw;
  }
  g_creating = outer;
  if (!handle_) throw EOutOfResources("Error creating window");
  if ((GetWindowLongPtrA(handle_, GWL_STYLE) & WS_CHILD) && GetWindowLongPtrA(handle_, GWL_ID) == 0) {
    SetWindowLongPtrA(handle_, GWL_ID, reinterpret_cast<LONG_PTR>(handle_));
  }
  UpdateBounds();
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
  if (AutoSize()) AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X, Params.Y,
                  Params.Width, Params.Height, Params.WndParent, nullptr, Params.WindowClass.hInstance, Params.Param);
}

void TWinControl::CreateHandle() {
  if (handle_) return;
  CreateWnd();
  if (!handle_) return;
  if (Parent()) {
    // Behind the later siblings that already have windows: later controls lie on top.
    HWND above = HWND_TOP;
    const auto& siblings = Parent()->windows_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    for (auto next = it == siblings.end() ? it : it + 1; next != siblings.end(); ++next) {
      if ((*next)->handle_) {
        above = (*next)->handle_;
        break;
      }
    }
    SetWindowPos(handle_, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->UpdateAnchorRules();
}

void TWinControl::DestroyWnd() { DestroyWindowHandle(); }

void TWinControl::DestroyWindowHandle() {
  if (!handle_) return;
  SetControlState(ControlState() + TControlState{csDestroyingHandle});
  HWND h = handle_;
  RemovePropA(h, kControlProp);
  handle_ = nullptr;
  showing_ = false;
  DestroyWindow(h);
  SetControlState(ControlState() - TControlState{csDestroyingHandle});
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  for (TWinControl* c : windows_) c->DestroyHandle();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!handle_ || recreating_) return;
  const bool wasFocused = Focused();
  recreating_ = true;
  DestroyHandle();
  UpdateControlState();
  recreating_ = false;
  if (wasFocused && handle_) ::SetFocus(handle_);
}

void TWinControl::SetParentWindow(HWND Value) {
  if (Parent() || parentWindow_ == Value) return;
  if (handle_ && parentWindow_ && Value) {
    parentWindow_ = Value;
    ::SetParent(handle_, Value);
  } else {
    DestroyHandle();
    parentWindow_ = Value;
  }
  UpdateControlState();
}

void TWinControl::UpdateShowing() {
  const bool show = Visible() && !ControlState().Contains(csReadingState);
  if (show) {
    if (!handle_) CreateHandle();
    const std::vector<TWinControl*> children = windows_;
    for (TWinControl* c : children) c->UpdateShowing();
  }
  if (handle_ && showing_ != show) {
    showing_ = show;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      showing_ = !show;
      throw;
    }
  }
}

// A control is shown only once every parent up to the form is showing.
void TWinControl::UpdateControlState() {
  TWinControl* top = this;
  while (top->Parent()) {
    top = top->Parent();
    if (!top->Showing()) return;
  }
  if (dynamic_cast<TCustomForm*>(top) || top->parentWindow_) UpdateShowing();
}

void TWinControl::UpdateBounds() {
  if (!handle_ || IsIconic(handle_)) return;
  RECT r;
  GetWindowRect(handle_, &r);
  if (GetWindowLongPtrA(handle_, GWL_STYLE) & WS_CHILD) {
    if (HWND parent = GetParent(handle_)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  UpdateBoundsRect(r);
}

TRect TWinControl::GetClientRect() {
  if (!handle_) return TControl::GetClientRect();
  RECT r;
  ::GetClientRect(handle_, &r);
  return r;
}

TPoint TWinControl::GetClientOrigin() {
  POINT p{0, 0};
  ::ClientToScreen(Handle(), &p);
  return p;
}

HDC TWinControl::GetDeviceContext(HWND& WindowHandle) {
  WindowHandle = Handle();
  HDC dc = GetDC(WindowHandle);
  if (!dc) throw EOutOfResources("Out of system resources");
  return dc;
}
