// The scroll-bar models: clamping, the owner's content moved by the owner's pixel offset, and the model
// pushed into the window's standard scroll bar.

#include "controls/Gsscrollcontrol.h"

#include "platform/win/WinScroll.h"

namespace Gsscrollcontrol {

// ---- TGsCustomScrollBar ----

TGsCustomScrollBar::TGsCustomScrollBar(TGsCustomScrollControl* AOwnerControl, TCanvas* ADrawCanvas)
    : drawCanvas_(ADrawCanvas), ownerControl_(AOwnerControl) {}

void TGsCustomScrollBar::Assign(TPersistent* Source) {
  if (dynamic_cast<TGsCustomScrollBar*>(Source)) return;
  TPersistent::Assign(Source);
}

void TGsCustomScrollBar::SetAutoHide(bool Value) {
  autoHide_ = Value;
  SetVisible(max_ != 0 || !autoHide_);
  UpdateScrollBar();
}

void TGsCustomScrollBar::SetEnabled(bool Value) {
  enabled_ = Value;
  EnableScrollBar(ownerControl_->Handle(), barCode_, Value ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  UpdateScrollBar();
}

void TGsCustomScrollBar::SetKind(TScrollBarKind Value) {
  kind_ = Value;
  barCode_ = Value == skHorizontal ? SB_HORZ : SB_VERT;
}

void TGsCustomScrollBar::SetVisible(bool Value) { visible_ = Value; }

void TGsCustomScrollBar::SetMax(int Value) {
  if (Value == max_) return;
  max_ = Value < 0 ? 0 : Value;
  SetVisible(IsVisible());
  UpdateScrollBar();
  if (position_ > max_) SetPosition(max_);
}

void TGsCustomScrollBar::SetMin(int Value) {
  min_ = Value < 0 ? 0 : Value;
  UpdateScrollBar();
}

void TGsCustomScrollBar::SetPageSize(int Value) {
  if (Value == pageSize_) return;
  pageSize_ = Value < 1 ? 1 : Value;
  UpdateScrollBar();
}

// The position may reach Max itself; the scroll-message handling keeps it at Max - PageSize + 1 or less. The
// owner is asked to scroll even when nothing changed (its offset is then normally 0).
void TGsCustomScrollBar::SetPosition(int Value) {
  previousPosition_ = position_;
  int v = Value;
  if (Value > max_) v = max_;
  if (Value < min_) v = min_;
  if (v < 0) v = 0;
  position_ = v;
  UpdateScrollBar();
  if (updateLevel_ > 0 || manualScroll_) return;
  if (kind_ == skHorizontal) {
    const int offset = ownerControl_->GetHorzOffset(previousPosition_, position_);
    ownerControl_->ScrollContent(this, offset, 0);
  } else {
    const int offset = ownerControl_->GetVertOffset(previousPosition_, position_);
    ownerControl_->ScrollContent(this, 0, offset);
  }
}

void TGsCustomScrollBar::SendScroll(int Code) {
  SendMessageA(ownerControl_->Handle(), kind_ == skHorizontal ? WM_HSCROLL : WM_VSCROLL, static_cast<WPARAM>(Code), 0);
}

void TGsCustomScrollBar::Next() {
  if (max_ >= 1) SendScroll(SB_LINEDOWN);
}

void TGsCustomScrollBar::Prior() {
  if (max_ >= 1 && position_ > 0) SendScroll(SB_LINEUP);
}

void TGsCustomScrollBar::PageDown() {
  if (max_ >= 1) SendScroll(SB_PAGEDOWN);
}

void TGsCustomScrollBar::PageUp() {
  if (max_ >= 1) SendScroll(SB_PAGEUP);
}

// ---- TGsScrollBar ----

// A model set up before its owner has a window is applied when the window is made (CreateWnd), so showing
// the bar waits for the window rather than creating it from a setter.
void TGsScrollBar::SetVisible(bool Value) {
  visible_ = Value;
  if (OwnerControl()->HandleAllocated()) ShowScrollBar(OwnerControl()->Handle(), BarCode(), Value ? TRUE : FALSE);
}

// With AutoHide the window hides the bar whenever the page covers the range; without it the bar stays and is
// disabled instead.
void TGsScrollBar::UpdateScrollBar() {
  if (applying_) return;
  applying_ = true;
  TGsCustomScrollControl* owner = OwnerControl();
  if (owner->HandleAllocated()) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (AutoHide() ? 0u : SIF_DISABLENOSCROLL);
    info.nMin = Min();
    info.nMax = Max();
    info.nPage = static_cast<UINT>(pageSize_);
    info.nPos = Position();
    info.nTrackPos = 0;
    if (Max() > 0) {
      EnableScrollBar(owner->Handle(), BarCode(), owner->Enabled() && Enabled() ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    }
    SetScrollInfo(owner->Handle(), BarCode(), &info, TRUE);
  }
  applying_ = false;
}

}  // namespace Gsscrollcontrol
