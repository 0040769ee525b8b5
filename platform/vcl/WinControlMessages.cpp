// TWinControl's message handling: the route of each message (focus notifications first, mouse messages to
// graphic children), size and position, the cursor, focus, showing and the notifications about its own
// properties. Painting is in WinControlPaint.cpp, keys in WinControlKeys.cpp.

#include <algorithm>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Forms.h"

void TWinControl::WndProc(TMessage& Message) {
  const UINT msg = Message.Msg;
  switch (msg) {
    case WM_SETFOCUS:
      // The form learns first (CM_EXIT, CM_ENTER, CM_FOCUSCHANGED), then the control's own handler runs.
      if (TCustomForm* form = GetParentForm(this)) {
        if (!form->SetFocusedControl(this)) return;
      }
      break;
    case WM_KILLFOCUS:
      if (ControlState().Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST:
      TControl::WndProc(Message);
      if (Message.Result == HTTRANSPARENT && handle_) {
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        ::ScreenToClient(handle_, &p);
        if (ControlAtPos(p, false)) Message.Result = HTCLIENT;
      }
      return;
    case WM_MOUSELEAVE:
      if (TControl* over = MouseControl(); over && (over == this || over->Parent() == this)) {
        controls_internal::UpdateMouseControl(nullptr);
        Application->CancelHint();  // the hint of a control the pointer left goes with it
      }
      break;
    case WM_CANCELMODE: {
      TControl* capture = GetCaptureControl();
      if (handle_ && GetCapture() == handle_ && capture && capture->Parent() == this) {
        capture->Perform(WM_CANCELMODE, 0, 0);
      }
      break;
    }
    default:
      if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL) {
        auto& mouse = MessageAs<TWMMouse>(Message);
        if (msg == WM_MOUSEMOVE && handle_) {
          POINT screen = mouse.Pos();
          ::ClientToScreen(handle_, &screen);
          controls_internal::UpdateMouseControl(FindDragTarget(screen, true));
        }
        if (IsControlMouseMsg(mouse)) {
          if (Message.Result == 0 && handle_) DefWindowProcA(handle_, msg, Message.WParam, Message.LParam);
          return;
        }
      }
      break;
  }
  TControl::WndProc(Message);
}

bool TWinControl::IsControlMouseMsg(TWMMouse& Message) {
  TControl* control = nullptr;
  if (handle_ && GetCapture() == handle_) {
    TControl* capture = GetCaptureControl();
    if (capture && capture != this && capture->Parent() == this) control = capture;
  } else {
    control = ControlAtPos(Message.Pos(), false);
  }
  if (!control) return false;
  Message.Result = control->Perform(Message.Msg, Message.WParam,
                                    MAKELPARAM(Message.XPos() - control->Left(), Message.YPos() - control->Top()));
  return true;
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(MessageAs<TWMPaint>(Message)); break;
    case WM_ERASEBKGND: WMEraseBkgnd(MessageAs<TWMEraseBkgnd>(Message)); break;
    case WM_PRINTCLIENT: WMPrintClient(Message); break;
    case WM_NCCALCSIZE: WMNCCalcSize(MessageAs<TWMNCCalcSize>(Message)); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_SIZE: WMSize(MessageAs<TWMSize>(Message)); break;
    case WM_MOVE: WMMove(MessageAs<TWMMove>(Message)); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(MessageAs<TWMWindowPosChanged>(Message)); break;
    case WM_SETCURSOR: WMSetCursor(MessageAs<TWMSetCursor>(Message)); break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WMKeyDown(MessageAs<TWMKey>(Message)); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(MessageAs<TWMKey>(Message)); break;
    case WM_CHAR: WMChar(MessageAs<TWMKey>(Message)); break;
    case WM_SETFOCUS: WMSetFocus(MessageAs<TWMSetFocus>(Message)); break;
    case WM_KILLFOCUS: WMKillFocus(MessageAs<TWMKillFocus>(Message)); break;
    case WM_CONTEXTMENU: WMContextMenu(MessageAs<TWMContextMenu>(Message)); break;
    case WM_NCDESTROY:
      DefaultHandler(Message);
      handle_ = nullptr;
      showing_ = false;
      break;
    case WM_CAPTURECHANGED: DefaultHandler(Message); break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(MessageAs<TWMKey>(Message)); break;
    case CN_CHAR:
    case CN_SYSCHAR: CNChar(MessageAs<TWMKey>(Message)); break;
    case CN_KEYUP: Message.Result = 0; break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_DIALOGKEY: CMDialogKey(MessageAs<TWMKey>(Message)); break;
    case CM_DIALOGCHAR: CMDialogChar(MessageAs<TWMKey>(Message)); break;
    case CM_CHILDKEY:
      // Up to the form, so it (and the main menu that listens to it) sees the shortcuts of its children.
      if (TWinControl* parent = Parent()) parent->WindowProc(Message);
      break;
    case CM_FOCUSCHANGED: CMFocusChanged(MessageAs<TCMFocusChanged>(Message)); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_CURSORCHANGED: CMCursorChanged(Message); break;
    case CM_INVALIDATE: CMInvalidate(Message); break;
    case CM_RECREATEWND: RecreateWnd(); break;
    case CM_SHOWHINTCHANGED: NotifyControls(CM_PARENTSHOWHINTCHANGED); break;
    case CM_BIDIMODECHANGED:
      TControl::Dispatch(Message);
      NotifyControls(CM_PARENTBIDIMODECHANGED);
      break;
    case WM_MOUSELEAVE: DefaultHandler(Message); break;
    case WM_ACTIVATEAPP: WMActivateApp(Message); break;
    default: TControl::Dispatch(Message); break;
  }
}

// The window system tells top-level windows only that the program gained or lost the user. The controls on
// them hear it from their parent, so that a control can end a press or a drag whose release will never come.
// A control with a top-level window of its own has already heard it.
void TWinControl::WMActivateApp(TMessage& Message) {
  DefaultHandler(Message);
  std::vector<TControl*> children;
  for (int i = 0; i < ControlCount(); ++i) children.push_back(Controls(i));
  for (TControl* child : children) {
    auto* window = dynamic_cast<TWinControl*>(child);
    if (window && window->HandleAllocated() && !(GetWindowLongA(window->Handle(), GWL_STYLE) & WS_CHILD)) continue;
    TMessage copy = Message;
    copy.Result = 0;
    child->WindowProc(copy);
  }
  Message.Result = 0;
}

// ---- Size and position ----

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  if (handle_ && !IsIconic(handle_)) {
    SetWindowPos(handle_, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    UpdateBoundsRect(Bounds(ALeft, ATop, AWidth, AHeight));
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TWinControl::WMSize(TWMSize& Message) {
  UpdateBounds();
  DefaultHandler(Message);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TWMMove& Message) {
  UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMWindowPosChanged(TWMWindowPosChanged& Message) {
  DefaultHandler(Message);
  UpdateBounds();
}

void TWinControl::WMSetCursor(TWMSetCursor& Message) {
  if (Message.CursorWnd() == handle_ && Message.HitTest() == HTCLIENT) {
    TCursor cursor = Screen->Cursor();
    if (cursor == crDefault) {
      POINT p;
      GetCursorPos(&p);
      ::ScreenToClient(handle_, &p);
      TControl* control = ControlAtPos(p, false);
      cursor = control ? control->Cursor() : Cursor();
    }
    if (cursor != crDefault) {
      ::SetCursor(Screen->Cursors(cursor));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::WMContextMenu(TWMContextMenu& Message) {
  if (Message.Result != 0) return;
  if (handle_ && !(Message.XPos() == -1 && Message.YPos() == -1)) {
    POINT p = Message.Pos();
    ::ScreenToClient(handle_, &p);
    if (TControl* control = ControlAtPos(p, false)) {
      Message.Result = control->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
      if (Message.Result != 0) return;
    }
  }
  TControl::WMContextMenu(Message);
}

// ---- Focus ----

void TWinControl::WMSetFocus(TWMSetFocus& Message) { DefaultHandler(Message); }
void TWinControl::WMKillFocus(TWMKillFocus& Message) { DefaultHandler(Message); }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }
void TWinControl::CMFocusChanged(TCMFocusChanged& Message) { Broadcast(Message); }

// ---- Showing and properties ----

void TWinControl::CMShowingChanged(TMessage&) {
  SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (showing_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) {
  if (!Visible() && Parent()) RemoveFocus(false);
  UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage&) {
  if (!Enabled() && Parent()) RemoveFocus(false);
  if (handle_) EnableWindow(handle_, Enabled() ? TRUE : FALSE);
  Invalidate();
}

void TWinControl::CMFontChanged(TMessage& Message) {
  TControl::CMFontChanged(Message);
  if (handle_) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& Message) {
  TControl::CMColorChanged(Message);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMCursorChanged(TMessage& Message) {
  DefaultHandler(Message);
  if (!handle_) return;
  POINT p;
  GetCursorPos(&p);
  if (FindDragTarget(p, false) == this) Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_), HTCLIENT);
}

void TWinControl::CMInvalidate(TMessage& Message) {
  if (!handle_) return;
  if (Parent()) Parent()->Perform(CM_INVALIDATE, 1, 0);
  if (Message.WParam == 0) InvalidateRect(handle_, nullptr, ControlStyle().Contains(csOpaque) ? FALSE : TRUE);
}

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TWinControl::Update() {
  if (handle_) UpdateWindow(handle_);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::ChangeScale(int M, int D) {
  if (M == D) return;
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
  TControl::ChangeScale(M, D);
  EnableAlign();
}
