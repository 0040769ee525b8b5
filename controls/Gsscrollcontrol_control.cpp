// The scrolling controls: content moved by a window scroll, scroll messages turned into positions, the wheel
// switch and middle-button roll mode.

#include <cstdlib>
#include <optional>

#include "controls/Gsscrollcontrol.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinScroll.h"

namespace Gsscrollcontrol {

// ---- TGsCustomScrollControl ----

int TGsCustomScrollControl::GetHorzOffset(int, int) { return 0; }
int TGsCustomScrollControl::GetVertOffset(int, int) { return 0; }
void TGsCustomScrollControl::AfterScroll(TScrollBarKind) {}
void TGsCustomScrollControl::BeforeScroll(TScrollBarKind) {}

// Only the clip rectangle moves: it is the scroll rectangle too, so a fixed area outside it (a header, fixed
// columns) is neither moved nor copied into the scrolled part.
void TGsCustomScrollControl::ScrollContent(TGsCustomScrollBar* ScrollBar, int DX, int DY) {
  BeforeScroll(ScrollBar->Kind());
  if (HandleAllocated()) {
    const RECT area = DX != 0 ? horzClipRect_ : vertClipRect_;
    RECT uncovered;
    ScrollWindowEx(Handle(), DX, DY, &area, &area, nullptr, &uncovered, SW_INVALIDATE);
  }
  AfterScroll(ScrollBar->Kind());
}

void TGsCustomScrollControl::TryFocus() {
  if (GetParentForm(this)) ::SetFocus(Handle());
}

// The focus moves on the form itself: a posted Shift key-down would not hold Shift for the Tab after it.
void TGsCustomScrollControl::SelectFrom(bool GoForward) {
  if (!Parent()) return;
  if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, GoForward, true);
}

void TGsCustomScrollControl::SelectNextControl() { SelectFrom(true); }
void TGsCustomScrollControl::SelectPrevControl() { SelectFrom(false); }

// ---- TGsScrollControl ----

TGsScrollControl::TGsScrollControl(TComponent* AOwner) : TGsCustomScrollControl(AOwner) {
  mouseWheelEnabled_ = true;
  horzScrollBar_ = std::make_unique<TGsScrollBar>(this, nullptr);
  vertScrollBar_ = std::make_unique<TGsScrollBar>(this, nullptr);
  rollIndicator_ = new Gsflyoutcontrol::TRollShadow(this);
  rollIndicator_->SetVisible(false);
  rollIndicator_->SetParent(this);
  rollTicker_ = new TTimer(this);
  rollTicker_->SetEnabled(false);
  rollTicker_->SetOnTimer(TNotifyEvent(this, &TGsScrollControl::DoRollTimer));
  rollTicker_->SetInterval(1);
  scrollStyle_ = TGsScrollStyle{rsRoll};
  horzScrollBar_->SetKind(skHorizontal);
  vertScrollBar_->SetKind(skVertical);
  viewState_ = TViewState{};
  Screen->SetCursors(crRoll, LoadCursorA(HInstance, "ROLL"));
  Screen->SetCursors(crRollUp, LoadCursorA(HInstance, "ROLLUP"));
  Screen->SetCursors(crRollDown, LoadCursorA(HInstance, "ROLLDOWN"));
}

TGsScrollControl::~TGsScrollControl() {
  delete rollIndicator_;
  delete rollTicker_;
  horzScrollBar_.reset();
  vertScrollBar_.reset();
}

void TGsScrollControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case WM_ERASEBKGND: WMEraseBkGnd(MessageAs<TWMEraseBkgnd>(Message)); break;
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case WM_HSCROLL: WMHScroll(MessageAs<TWMHScroll>(Message)); break;
    case WM_VSCROLL: WMVScroll(MessageAs<TWMVScroll>(Message)); break;
    default: TGsCustomScrollControl::Dispatch(Message);
  }
}

void TGsScrollControl::CreateParams(TCreateParams& Params) {
  TGsCustomScrollControl::CreateParams(Params);
  Params.Style |= WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;
}

// Models set before the window existed are applied now.
void TGsScrollControl::CreateWnd() {
  TGsCustomScrollControl::CreateWnd();
  horzScrollBar_->UpdateScrollBar();
  vertScrollBar_->UpdateScrollBar();
}

int TGsScrollControl::GetRealScrollPosition(TGsCustomScrollBar* ScrollBar) {
  SCROLLINFO info;
  info.fMask = SIF_TRACKPOS;
  GetScrollInfo(Handle(), ScrollBar->Kind() == skVertical ? SB_VERT : SB_HORZ, &info);
  return info.nTrackPos;
}

void TGsScrollControl::DoHorizontalScroll(int) {
  if (OnHorizontalScroll) OnHorizontalScroll(this, horzScrollBar_->Position());
}

void TGsScrollControl::DoVerticalScroll(int) {
  if (OnVerticalScroll) OnVerticalScroll(this, vertScrollBar_->Position());
}

// ---- Messages ----

void TGsScrollControl::CMEnabledChanged(TMessage& Message) {
  TGsCustomScrollControl::Dispatch(Message);
  Invalidate();
  horzScrollBar_->UpdateScrollBar();
  vertScrollBar_->UpdateScrollBar();
}

void TGsScrollControl::WMEraseBkGnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

// Arrows only; descendants that want more keys add to the answer.
void TGsScrollControl::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TGsScrollControl::WMHScroll(TWMHScroll& Message) {
  TGsCustomScrollControl::Dispatch(Message);
  HandleScroll(horzScrollBar_.get(), Message.ScrollCode());
  DoHorizontalScroll(horzScrollBar_->Position());
}

void TGsScrollControl::WMVScroll(TWMVScroll& Message) {
  TGsCustomScrollControl::Dispatch(Message);
  HandleScroll(vertScrollBar_.get(), Message.ScrollCode());
  DoVerticalScroll(vertScrollBar_->Position());
}

// A new position never passes Max - PageSize + 1, so the last page stays full.
void TGsScrollControl::HandleScroll(TGsCustomScrollBar* Bar, int Code) {
  switch (Code) {
    case SB_LINEUP:
    case SB_LINEDOWN: Bar->SetLastScrollKind(rkLine); break;
    case SB_PAGEUP:
    case SB_PAGEDOWN: Bar->SetLastScrollKind(rkPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: Bar->SetLastScrollKind(rkThumb); break;
    case SB_TOP:
    case SB_BOTTOM: Bar->SetLastScrollKind(rkTopBottom); break;
    default: break;
  }
  std::optional<int> p;
  switch (Code) {
    case SB_LINEUP: p = Bar->Position() - Bar->LineChange(); break;
    case SB_LINEDOWN: p = Bar->Position() + Bar->LineChange(); break;
    case SB_PAGEUP: p = Bar->Position() - Bar->PageChange(); break;
    case SB_PAGEDOWN: p = Bar->Position() + Bar->PageChange(); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: p = GetRealScrollPosition(Bar); break;
    case SB_TOP: p = 0; break;
    case SB_BOTTOM: p = Bar->Max(); break;
    default: break;
  }
  if (!p) return;
  if (*p < 1) *p = 0;
  if (*p > Bar->Max() - Bar->PageSize()) *p = Bar->Max() - Bar->PageSize() + 1;
  Bar->SetPosition(*p);
}

// ---- Wheel ----

// While the wheel is enabled a step counts as handled here; a descendant that overrides these does the
// scrolling itself.
bool TGsScrollControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (mouseWheelEnabled_) return true;
  return TGsCustomScrollControl::DoMouseWheelDown(Shift, MousePos);
}

bool TGsScrollControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (mouseWheelEnabled_) return true;
  return TGsCustomScrollControl::DoMouseWheelUp(Shift, MousePos);
}

// ---- Roll mode ----

void TGsScrollControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsCustomScrollControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbMiddle || !scrollStyle_.Contains(rsRoll)) return;
  viewState_ << vsRolling;
  rollIndicator_->SetCursor(crRoll);
  rollOrigin_ = TPoint{X, Y};
  rollIndicator_->SetPosition(ClientToScreen(rollOrigin_));
  rollIndicator_->Show();
  rollTicker_->SetInterval(1);
  rollTicker_->SetEnabled(true);
  SetCapture(Handle());
}

void TGsScrollControl::MouseMove(TShiftState Shift, int X, int Y) {
  TGsCustomScrollControl::MouseMove(Shift, X, Y);
  if (!viewState_.Contains(vsRolling)) return;
  rollDirection_ = TRollDirection{};
  const int d = Y - rollOrigin_.y;
  if (d < -5) {
    Screen->SetCursor(crRollUp);
    rollDirection_ = TRollDirection{rdUp};
  } else if (d > 5) {
    Screen->SetCursor(crRollDown);
    rollDirection_ = TRollDirection{rdDown};
  } else {
    Screen->SetCursor(crRoll);
  }
  rollIndicator_->SetCursor(Screen->Cursor());
}

// The farther the pointer from the origin, the faster the roll: one line per tick, ticks 100 ms apart at the
// origin and as fast as the timer goes from 100 pixels on.
void TGsScrollControl::DoRollTimer(TObject*) {
  POINT cursor;
  GetCursorPos(&cursor);
  const TPoint p = ScreenToClient(cursor);
  int interval = 100 - std::abs(p.y - rollOrigin_.y);
  if (interval <= 0) interval = 1;
  rollTicker_->SetInterval(static_cast<Cardinal>(interval));
  if (rollDirection_.Contains(rdUp)) vertScrollBar_->Prior();
  if (rollDirection_.Contains(rdDown)) vertScrollBar_->Next();
}

// Runs on every release, rolling or not: it also ends a drag cursor a descendant set.
void TGsScrollControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsCustomScrollControl::MouseUp(Button, Shift, X, Y);
  rollTicker_->SetEnabled(false);
  viewState_ >> vsRolling;
  rollIndicator_->Hide();
  Screen->SetCursor(crDefault);
  ReleaseCapture();
}

}  // namespace Gsscrollcontrol
