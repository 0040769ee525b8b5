// The owner-drawn vertical bar (geometry, hover and drag, themed and classic painting) and the framed control
// that carries it, with auto-repeat of button and page presses.

#include <cmath>

#include "controls/Gsscrollcontrol.h"
#include "controls/Gsthemessupport.h"
#include "platform/win/Metrics.h"

namespace Gsscrollcontrol {

namespace {

// Nearest integer, halves to even.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

bool Inside(const TRect& R, int X, int Y) { return PtInRect(&R, TPoint{X, Y}) != FALSE; }

// Theme state of a button or thumb: 1 normal, 2 hover, 3 pushed (pushed wins), from `base`.
int StateOf(TButtonState State, int Base) {
  if (State.Contains(tsPushed)) return Base + 2;
  if (State.Contains(tsHover)) return Base + 1;
  return Base;
}

}  // namespace

// ---- TGsVertScrollBar: geometry ----

TGsVertScrollBar::TGsVertScrollBar(TGsCustomScrollControl* AOwnerControl, TCanvas* ADrawCanvas)
    : TGsCustomScrollBar(AOwnerControl, ADrawCanvas) {
  pageSize_ = 8;
  backButtonState_ = TButtonState{};
  forwardButtonState_ = TButtonState{};
}

int TGsVertScrollBar::GetButtonSize() { return GetSystemMetrics(SM_CXVSCROLL); }

TRect TGsVertScrollBar::GetBoundsRect() { return Rect(barLeft_, barTop_, barLeft_ + barWidth_, barTop_ + barHeight_); }

TRect TGsVertScrollBar::GetClientRect() { return Rect(0, 0, barWidth_, barHeight_); }

void TGsVertScrollBar::SetBounds(int Left, int Top, int Width, int Height) {
  barLeft_ = Left;
  barTop_ = Top;
  barWidth_ = Width;
  barHeight_ = Height;
}

int TGsVertScrollBar::GetInnerHeight() { return barHeight_ - 2 * GetButtonSize(); }

TRect TGsVertScrollBar::GetButtonRect(TScrollButtonKind Kind) {
  const TRect b = GetBoundsRect();
  const int size = GetButtonSize();
  if (Kind == bkBack) return Rect(barLeft_, barTop_, b.right, barTop_ + size);
  return Rect(barLeft_, b.bottom - size, b.right, b.bottom);
}

// The top counts from the owner's client top past the framed control's 2-pixel frame; BarTop is not added.
TRect TGsVertScrollBar::GetThumbRect() {
  if (Max() <= 0) return TRect{};
  const double ratio = static_cast<double>(GetInnerHeight() - pageSize_) / Max();
  const int top = RoundEven(Position() * ratio) + GetButtonSize() + 2;
  return Rect(barLeft_, top, barLeft_ + barWidth_, top + pageSize_);
}

TRect TGsVertScrollBar::GetPageUpRect() {
  return Rect(barLeft_, GetButtonRect(bkBack).bottom, barLeft_ + barWidth_, GetThumbRect().top);
}

TRect TGsVertScrollBar::GetPageDownRect() {
  return Rect(barLeft_, GetThumbRect().bottom, barLeft_ + barWidth_, GetButtonRect(bkForward).top);
}

// The mapping divides by the whole track per position, not by the track less the thumb, so a dragged thumb
// runs slightly behind the pointer towards the end. Without a track (a bar too short for its buttons) there
// is nothing to map.
void TGsVertScrollBar::GetPosition(int, int Y) {
  const int inner = GetInnerHeight();
  if (inner <= 0) return;
  SetPosition(Max() > 0 ? RoundEven(Y / (static_cast<double>(inner) / Max())) : 0);
}

void TGsVertScrollBar::Refresh(TScrollBarArea Area) {
  TRect r;
  switch (Area) {
    case saBackBtn: r = GetButtonRect(bkBack); break;
    case saThumb: r = GetThumbRect(); break;
    case saForwardBtn: r = GetButtonRect(bkForward); break;
  }
  InvalidateRect(OwnerControl()->Handle(), &r, FALSE);
}

void TGsVertScrollBar::UpdateScrollBar() { OwnerControl()->Invalidate(); }

void TGsVertScrollBar::PageDown() { SetPosition(Position() + PageChange()); }
void TGsVertScrollBar::PageUp() { SetPosition(Position() - PageChange()); }

// ---- TGsVertScrollBar: hover and drag ----

void TGsVertScrollBar::Hover(TButtonState& State, const TRect& Area, const TPoint& P, TScrollBarArea Which) {
  const bool inside = PtInRect(&Area, P) != FALSE;
  if (inside == State.Contains(tsHover)) return;
  if (inside) {
    State << tsHover;
  } else {
    State >> tsHover;
  }
  Refresh(Which);
}

void TGsVertScrollBar::Unhover(TButtonState& State, TScrollBarArea Which) {
  if (!State.Contains(tsHover)) return;
  State >> tsHover;
  Refresh(Which);
}

void TGsVertScrollBar::MouseMove(TShiftState, int X, int Y) {
  const TPoint p{X, Y};
  Hover(backButtonState_, GetButtonRect(bkBack), p, saBackBtn);
  Hover(forwardButtonState_, GetButtonRect(bkForward), p, saForwardBtn);
  Hover(thumbButtonState_, GetThumbRect(), p, saThumb);
  if (GetThumbMoving()) GetPosition(X, Y - GetButtonSize() - 2);
}

void TGsVertScrollBar::MouseLeave() {
  Unhover(backButtonState_, saBackBtn);
  Unhover(forwardButtonState_, saForwardBtn);
  Unhover(thumbButtonState_, saThumb);
}

// ---- TGsVertScrollBar: painting ----

void TGsVertScrollBar::Paint() {
  const TRect bounds = GetBoundsRect();
  const int size = GetButtonSize();
  if (Max() < 1) {
    PaintBackground(bounds, false);
  } else {
    const TRect thumb = GetThumbRect();
    PaintBackground(Rect(barLeft_, barTop_ + size, bounds.right, thumb.top), false);
    PaintThumb();
    PaintBackground(Rect(barLeft_, thumb.bottom, bounds.right, bounds.bottom - size), false);
  }
  PaintButton(GetButtonRect(bkBack), bkBack);
  PaintButton(GetButtonRect(bkForward), bkForward);
}

void TGsVertScrollBar::PaintBackground(const TRect& Rect, bool Dark) {
  TCanvas* canvas = DrawCanvas();
  if (Gsthemessupport::IsThemed()) {
    Gsthemessupport::ThemeRect(OwnerControl()->Handle(), canvas->Handle(), Rect, "scrollbar", 6, 1);
    return;
  }
  if (Dark) {
    canvas->Brush()->SetColor(cl3DDkShadow);
  } else {
    canvas->Brush()->SetBitmap(AllocPatternBitmap(clBtnHighlight, clScrollBar));
  }
  canvas->FillRect(Rect);
  canvas->Brush()->SetBitmap(nullptr);
}

void TGsVertScrollBar::PaintButton(const TRect& Rect, TScrollButtonKind Kind) {
  TCanvas* canvas = DrawCanvas();
  const TButtonState state = Kind == bkBack ? backButtonState_ : forwardButtonState_;
  if (Gsthemessupport::IsThemed()) {
    Gsthemessupport::ThemeRect(OwnerControl()->Handle(), canvas->Handle(), Rect, "scrollbar", 1,
                               StateOf(state, Kind == bkBack ? 1 : 5));
    return;
  }
  UINT flags = DFCS_ADJUSTRECT | (Kind == bkBack ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
  if (state.Contains(tsPushed)) flags |= DFCS_FLAT;
  if (!Enabled()) flags |= DFCS_INACTIVE;
  TRect r = Rect;
  DrawFrameControl(canvas->Handle(), &r, DFC_SCROLL, flags);
}

void TGsVertScrollBar::PaintThumb() {
  TCanvas* canvas = DrawCanvas();
  TRect r = GetThumbRect();
  if (Gsthemessupport::IsThemed()) {
    const HWND window = OwnerControl()->Handle();
    Gsthemessupport::ThemeRect(window, canvas->Handle(), r, "scrollbar", 3, StateOf(thumbButtonState_, 1));
    if (r.bottom - r.top > 16) Gsthemessupport::ThemeRect(window, canvas->Handle(), r, "scrollbar", 9, 2);
    return;
  }
  DrawEdge(canvas->Handle(), &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(r);
}

// ---- TGsControl ----

TGsControl::TGsControl(TComponent* AOwner) : TGsCustomScrollControl(AOwner) {
  repeatDelayTimer_ = new TTimer(this);
  repeatDelayTimer_->SetEnabled(false);
  repeatDelayTimer_->SetInterval(300);
  repeatDelayTimer_->SetOnTimer(TNotifyEvent(this, &TGsControl::DoDelayTimer));
  horzScrollBar_ = std::make_unique<TGsVertScrollBar>(this, Canvas());
  horzScrollBar_->SetKind(skHorizontal);
  repeatStepTimer_ = std::make_unique<TTimer>(nullptr);
  repeatStepTimer_->SetEnabled(false);
  repeatStepTimer_->SetInterval(50);
  repeatStepTimer_->SetOnTimer(TNotifyEvent(this, &TGsControl::DoIncrementTimer));
  vertScrollBar_ = std::make_unique<TGsVertScrollBar>(this, Canvas());
  vertScrollBar_->SetKind(skVertical);
}

TGsControl::~TGsControl() {
  delete repeatDelayTimer_;
  horzScrollBar_.reset();
  repeatStepTimer_.reset();
  vertScrollBar_.reset();
}

void TGsControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    default: TGsCustomScrollControl::Dispatch(Message);
  }
}

int TGsControl::GetControlHeight() { return ClientHeight() - 4; }

int TGsControl::GetControlWidth() {
  return ClientWidth() - 4 - (vertScrollBar_->Visible() ? GetSystemMetrics(SM_CXVSCROLL) : 0);
}

TRect TGsControl::GetControlRect() { return Rect(2, 2, GetControlWidth() + 2, GetControlHeight() + 2); }

TRect TGsControl::GetVertScrollBarRect() {
  const TRect content = GetControlRect();
  return Rect(content.right, content.top, content.right + vertScrollBar_->GetButtonSize(), GetControlHeight() + 2);
}

void TGsControl::DrawBorder() {
  TRect r = ClientRect();
  Canvas()->Brush()->SetColor(clBlack);
  Canvas()->FrameRect(r);
  InflateRect(&r, -1, -1);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FrameRect(r);
}

void TGsControl::Paint() {
  TGsCustomScrollControl::Paint();
  DrawBorder();
  if (vertScrollBar_->Visible()) vertScrollBar_->Paint();
}

// The areas are tested one after another, so each applies when it holds the point.
void TGsControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsCustomScrollControl::MouseDown(Button, Shift, X, Y);
  TGsVertScrollBar* bar = vertScrollBar_.get();
  if (Inside(bar->GetButtonRect(bkForward), X, Y)) {
    bar->SetForwardButtonState(bar->ForwardButtonState() + TButtonState{tsPushed});
    bar->SetPosition(bar->Position() + 1);
    bar->Refresh(saForwardBtn);
    repeatDirection_ = sdLineDown;
    repeatDelayTimer_->SetEnabled(true);
  }
  if (Inside(bar->GetButtonRect(bkBack), X, Y)) {
    bar->SetBackButtonState(bar->BackButtonState() + TButtonState{tsPushed});
    bar->SetPosition(bar->Position() - 1);
    bar->Refresh(saBackBtn);
    repeatDirection_ = sdLineUp;
    repeatDelayTimer_->SetEnabled(true);
  }
  if (Inside(bar->GetPageDownRect(), X, Y)) {
    bar->PageDown();
    repeatDirection_ = sdPageDown;
    repeatDelayTimer_->SetEnabled(true);
  }
  if (Inside(bar->GetPageUpRect(), X, Y)) {
    bar->PageUp();
    repeatDirection_ = sdPageUp;
    repeatDelayTimer_->SetEnabled(true);
  }
  if (bar->Max() >= 1 && Inside(bar->GetThumbRect(), X, Y)) {
    bar->SetThumbButtonState(bar->ThumbButtonState() + TButtonState{tsPushed});
  }
}

void TGsControl::MouseMove(TShiftState Shift, int X, int Y) {
  TGsCustomScrollControl::MouseMove(Shift, X, Y);
  if (Inside(GetVertScrollBarRect(), X, Y) || vertScrollBar_->GetThumbMoving()) {
    vertScrollBar_->MouseMove(Shift, X, Y);
  } else {
    vertScrollBar_->MouseLeave();
  }
}

void TGsControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsCustomScrollControl::MouseUp(Button, Shift, X, Y);
  TGsVertScrollBar* bar = vertScrollBar_.get();
  bar->SetBackButtonState(bar->BackButtonState() - TButtonState{tsPushed});
  bar->SetForwardButtonState(bar->ForwardButtonState() - TButtonState{tsPushed});
  bar->SetThumbButtonState(bar->ThumbButtonState() - TButtonState{tsPushed});
  repeatDirection_ = sdIdle;
  repeatDelayTimer_->SetEnabled(false);
  repeatStepTimer_->SetEnabled(false);
  Invalidate();
}

// The class library's mouse-leave handling (and its event) is not run: only the bar's hover marks go.
void TGsControl::CMMouseLeave(TMessage&) { vertScrollBar_->MouseLeave(); }

void TGsControl::DoDelayTimer(TObject*) {
  repeatStepTimer_->SetEnabled(true);
  repeatDelayTimer_->SetEnabled(false);
}

// The step does not look whether the pointer is still over the area it started in.
void TGsControl::DoIncrementTimer(TObject*) { Step(repeatDirection_); }

void TGsControl::Step(TScrollDirection Direction) {
  TGsVertScrollBar* bar = vertScrollBar_.get();
  switch (Direction) {
    case sdLineUp: bar->SetPosition(bar->Position() - 1); break;
    case sdLineDown: bar->SetPosition(bar->Position() + 1); break;
    case sdPageUp: bar->PageUp(); break;
    case sdPageDown: bar->PageDown(); break;
    case sdIdle: break;
  }
}

}  // namespace Gsscrollcontrol
