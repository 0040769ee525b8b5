// Scrolling containers over the window's standard scroll bars.
#include "platform/vcl/ScrollingControls.h"

#include <algorithm>

// ---- TControlScrollBar ------------------------------------------------------------------------------------------

int TControlScrollBar::ClientExtent() const {
  const TRect client = const_cast<TScrollingWinControl*>(control_)->ClientRect();
  return kind_ == sbHorizontal ? client.right : client.bottom;
}

bool TControlScrollBar::IsScrollBarVisible() const { return visible_ && range_ > ClientExtent(); }

void TControlScrollBar::SetPosition(int Value) {
  Value = std::clamp(Value, 0, std::max(range_ - ClientExtent(), 0));
  if (Value == position_) return;
  const int delta = Value - position_;
  position_ = Value;
  if (kind_ == sbHorizontal)
    control_->ScrollChildren(-delta, 0);
  else
    control_->ScrollChildren(0, -delta);
  Update();
}

void TControlScrollBar::SetRange(int Value) {
  range_ = std::max(Value, 0);
  control_->UpdateScrollBars();
}

void TControlScrollBar::SetMargin(int Value) {
  margin_ = std::max(Value, 0);
  control_->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  visible_ = Value;
  control_->UpdateScrollBars();
}

void TControlScrollBar::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TControlScrollBar*>(Source)) {
    increment_ = other->increment_;
    margin_ = other->margin_;
    tracking_ = other->tracking_;
    visible_ = other->visible_;
    SetRange(other->range_);
    SetPosition(other->position_);
    return;
  }
  TPersistent::Assign(Source);
}

void TControlScrollBar::Update() {
  if (!control_->HandleAllocated()) return;
  const int bar = kind_ == sbHorizontal ? SB_HORZ : SB_VERT;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = visible_ && range_ > 0 ? range_ - 1 : 0;
  si.nPage = static_cast<UINT>(std::max(ClientExtent(), 0));
  si.nPos = position_;
  SetScrollInfo(control_->Handle(), bar, &si, TRUE);
}

void TControlScrollBar::ScrollMessage(int Code, int Pos) {
  const int page = ClientExtent();
  switch (Code) {
    case SB_LINEUP: SetPosition(position_ - increment_); break;
    case SB_LINEDOWN: SetPosition(position_ + increment_); break;
    case SB_PAGEUP: SetPosition(position_ - page); break;
    case SB_PAGEDOWN: SetPosition(position_ + page); break;
    case SB_THUMBPOSITION: SetPosition(Pos); break;
    case SB_THUMBTRACK:
      if (tracking_) SetPosition(Pos);
      break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(range_); break;
    default: break;
  }
}

// The extent of the children that stay where they are put (or are aligned to the start), plus the space the
// children aligned to the far side take.
void TControlScrollBar::CalcAutoRange() {
  int extent = 0;
  int alignMargin = 0;
  const bool horizontal = kind_ == sbHorizontal;
  for (int i = 0; i < control_->ControlCount(); ++i) {
    TControl* c = control_->Controls(i);
    if (!c->Visible()) continue;
    const TAlign a = c->Align();
    const TAnchors anchors = c->Anchors();
    if (horizontal) {
      if (a == alLeft || (a == alNone && anchors * TAnchors{akLeft, akRight} == TAnchors{akLeft})) {
        extent = std::max(extent, position_ + c->Left() + c->Width());
      } else if (a == alRight) {
        alignMargin += c->Width();
      }
    } else {
      if (a == alTop || (a == alNone && anchors * TAnchors{akTop, akBottom} == TAnchors{akTop})) {
        extent = std::max(extent, position_ + c->Top() + c->Height());
      } else if (a == alBottom) {
        alignMargin += c->Height();
      }
    }
  }
  range_ = extent + alignMargin + margin_;
}

// ---- TScrollingWinControl ---------------------------------------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      horz_(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      vert_(std::make_unique<TControlScrollBar>(this, sbVertical)) {
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateScrollBars();
}

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (autoScroll_ == Value) return;
  autoScroll_ = Value;
  if (!Value) {
    horz_->range_ = 0;
    vert_->range_ = 0;
  }
  Realign();
}

void TScrollingWinControl::EnableAutoRange() {
  if (autoRangeLock_ > 0 && --autoRangeLock_ == 0) Realign();
}

void TScrollingWinControl::AdjustClientRect(TRect& Rect) {
  const TRect client = ClientRect();
  Rect = Bounds(-horz_->position_, -vert_->position_, std::max(horz_->range_, client.right),
                std::max(vert_->range_, client.bottom));
  TWinControl::AdjustClientRect(Rect);
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  if (autoScroll_ && autoRangeLock_ == 0) {
    horz_->CalcAutoRange();
    vert_->CalcAutoRange();
  }
  UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
  if (updating_ || !HandleAllocated()) return;
  updating_ = true;
  // A position past the new end of the range comes back to it.
  for (TControlScrollBar* bar : {horz_.get(), vert_.get()}) {
    const int limit = std::max(bar->range_ - bar->ClientExtent(), 0);
    if (bar->position_ > limit) bar->SetPosition(limit);
    bar->Update();
  }
  updating_ = false;
}

void TScrollingWinControl::ScrollChildren(int DeltaX, int DeltaY) {
  if (DeltaX == 0 && DeltaY == 0) return;
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Align() == alNone || c->Align() == alCustom) {
      c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
    }
  }
  EnableAlign();
  Realign();
  Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || !ContainsControl(AControl)) return;
  TRect r = AControl->ClientRect();
  const TPoint topLeft = ScreenToClient(AControl->ClientToScreen(TPoint{0, 0}));
  OffsetRect(&r, topLeft.x, topLeft.y);
  const TRect client = ClientRect();
  if (r.left < 0)
    horz_->SetPosition(horz_->position_ + r.left);
  else if (r.right > client.right)
    horz_->SetPosition(horz_->position_ + std::min(r.right - client.right, r.left));
  if (r.top < 0)
    vert_->SetPosition(vert_->position_ + r.top);
  else if (r.bottom > client.bottom)
    vert_->SetPosition(vert_->position_ + std::min(r.bottom - client.bottom, r.top));
}

void TScrollingWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL: {
      auto& s = MessageAs<TWMScroll>(Message);
      TControlScrollBar* bar = Message.Msg == WM_HSCROLL ? horz_.get() : vert_.get();
      int pos = s.Pos();
      if (s.ScrollCode() == SB_THUMBTRACK || s.ScrollCode() == SB_THUMBPOSITION) {
        // The 16-bit position of the message is not enough for long areas; ask the bar for the whole one.
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(Handle(), Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, &si)) pos = si.nTrackPos;
      }
      bar->ScrollMessage(s.ScrollCode(), pos);
      Message.Result = 0;
      return;
    }
    default: break;
  }
  TWinControl::Dispatch(Message);
  if (Message.Msg == WM_SIZE) UpdateScrollBars();
}

// ---- TScrollBox -------------------------------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque, csReplicatable});
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (borderStyle_ == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}
