// TWinControl's message handling: painting (with the graphic children and double buffering), the border
// width, size and position, the keyboard (key events, dialog keys by WM_GETDLGCODE), focus, showing and
// the notifications about its own properties.

#include <algorithm>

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
    case WM_CAPTURECHANGED:
      DefaultHandler(Message);
      break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(MessageAs<TWMKey>(Message)); break;
    case CN_CHAR:
    case CN_SYSCHAR: CNChar(MessageAs<TWMKey>(Message)); break;
    case CN_KEYUP: Message.Result = 0; break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_DIALOGKEY: CMDialogKey(MessageAs<TWMKey>(Message)); break;
    case CM_DIALOGCHAR: CMDialogChar(MessageAs<TWMKey>(Message)); break;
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
    default: TControl::Dispatch(Message); break;
  }
}

// ---- Painting ----

void TWinControl::WMPaint(TWMPaint& Message) {
  if (!doubleBuffered_ || Message.DC()) {
    if (!ControlState().Contains(csCustomPaint) && ControlCount() == 0) {
      DefaultHandler(Message);
    } else {
      PaintHandler(Message);
    }
    return;
  }
  // Double buffered: the whole client area is drawn into a bitmap first and copied in one go.
  const TRect c = ClientRect();
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, c.right, c.bottom);
  ReleaseDC(nullptr, screen);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(handle_, &ps);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), reinterpret_cast<LPARAM>(memory));
  Message.SetDC(memory);
  WMPaint(Message);
  Message.SetDC(nullptr);
  BitBlt(dc, 0, 0, c.right, c.bottom, memory, 0, 0, SRCCOPY);
  EndPaint(handle_, &ps);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

void TWinControl::PaintHandler(TWMPaint& Message) {
  HDC dc = Message.DC();
  PAINTSTRUCT ps;
  if (!dc) dc = BeginPaint(handle_, &ps);
  if (graphics_.empty()) {
    PaintWindow(dc);
  } else {
    // The window's own painting leaves out what opaque graphic children cover; they paint themselves after.
    const int saved = SaveDC(dc);
    int clip = SIMPLEREGION;
    for (TControl* c : graphics_) {
      if (c->Visible() && c->ControlStyle().Contains(csOpaque)) {
        clip = ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
        if (clip == NULLREGION) break;
      }
    }
    if (clip != NULLREGION) PaintWindow(dc);
    RestoreDC(dc, saved);
  }
  PaintControls(dc, nullptr);
  if (!Message.DC()) EndPaint(handle_, &ps);
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage m;
  m.Msg = WM_PAINT;
  m.WParam = reinterpret_cast<WPARAM>(DC);
  DefaultHandler(m);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = graphics_.begin();
  if (First) {
    auto found = std::find(graphics_.begin(), graphics_.end(), First);
    if (found != graphics_.end()) it = found;
  }
  const std::vector<TControl*> controls(it, graphics_.end());
  for (TControl* c : controls) {
    if (!c->Visible()) continue;
    const RECT r{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
    if (!RectVisible(DC, &r)) continue;
    const int saved = SaveDC(DC);
    POINT org;
    GetWindowOrgEx(DC, &org);
    SetWindowOrgEx(DC, org.x - c->Left(), org.y - c->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

void TWinControl::PaintTo(HDC DC, int X, int Y) {
  const int saved = SaveDC(DC);
  POINT org;
  GetWindowOrgEx(DC, &org);
  SetWindowOrgEx(DC, org.x - X, org.y - Y, nullptr);
  IntersectClipRect(DC, 0, 0, Width(), Height());
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  for (TWinControl* c : windows_) {
    if (c->Visible()) c->PaintTo(DC, c->Left(), c->Top());
  }
  RestoreDC(DC, saved);
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  // Double buffering erases in the bitmap only (the message then carries the bitmap's context twice).
  if (!doubleBuffered_ || Message.WParam == static_cast<WPARAM>(Message.LParam)) {
    const RECT r = ClientRect();
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color())));
    FillRect(Message.DC(), &r, brush);
    DeleteObject(brush);
  }
  Message.Result = 1;
}

// BorderWidth is a ring of the control's colour inside its border (and scroll bars).
void TWinControl::WMNCCalcSize(TWMNCCalcSize& Message) {
  DefaultHandler(Message);
  if (borderWidth_ <= 0) return;
  RECT& r = Message.CalcSize_Params()->rgrc[0];
  InflateRect(&r, -borderWidth_, -borderWidth_);
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
}

void TWinControl::WMNCPaint(TMessage& Message) {
  DefaultHandler(Message);
  if (borderWidth_ <= 0 || !handle_) return;
  RECT window;
  GetWindowRect(handle_, &window);
  RECT client;
  ::GetClientRect(handle_, &client);
  MapWindowPoints(handle_, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -window.left, -window.top);
  RECT ring = client;
  InflateRect(&ring, borderWidth_, borderWidth_);
  HDC dc = GetWindowDC(handle_);
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color())));
  FillRect(dc, &ring, brush);
  DeleteObject(brush);
  ReleaseDC(handle_, dc);
}

void TWinControl::SetBorderWidth(int Value) {
  if (borderWidth_ == Value) return;
  borderWidth_ = std::max(0, Value);
  if (handle_) {
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  Realign();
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

// ---- Keyboard ----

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

void TWinControl::WMChar(TWMKey& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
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
    default: break;
  }
  if (mask && Perform(CM_WANTSPECIALKEY, Message.CharCode(), 0) == 0 && (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGKEY, Message.CharCode(), Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::CNChar(TWMKey& Message) {
  Message.Result = 1;
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGCHAR, Message.CharCode(), Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::CMDialogKey(TWMKey& Message) { Broadcast(Message); }
void TWinControl::CMDialogChar(TWMKey& Message) { Broadcast(Message); }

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

void TWinControl::WMMouseLeave(TMessage& Message) { DefaultHandler(Message); }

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
