// TControl: parent, bounds, appearance properties, invalidation and the size rules (constraints, auto size,
// OnCanResize).

#include <algorithm>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Forms.h"

namespace {

TAnchors AnchorsOfAlign(TAlign a) {
  switch (a) {
    case alTop: return TAnchors{akLeft, akTop, akRight};
    case alBottom: return TAnchors{akLeft, akRight, akBottom};
    case alLeft: return TAnchors{akLeft, akTop, akBottom};
    case alRight: return TAnchors{akRight, akTop, akBottom};
    case alClient: return TAnchors{akLeft, akTop, akRight, akBottom};
    default: return TAnchors{akLeft, akTop};
  }
}

TAutoPopupProc g_autoPopup = nullptr;

}  // namespace

void SetAutoPopupProc(TAutoPopupProc Proc) { g_autoPopup = Proc; }

namespace controls_internal {
TAutoPopupProc AutoPopup() { return g_autoPopup; }
}  // namespace controls_internal

// ---- TControl ----

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), constraints_(std::make_unique<TSizeConstraints>(this)), font_(std::make_unique<TFont>()) {
  WindowProc = TWndMethod(this, &TControl::WndProc);
  font_->OnChange = TNotifyEvent(this, &TControl::FontChanged);
  font_->SetPixelsPerInch(Screen->PixelsPerInch());
}

TControl::~TControl() {
  if (TApplication* app = TApplicationRef::Existing()) app->ControlDestroyed(this);
  controls_internal::ForgetControl(this);
  if (parent_) SetParent(nullptr);
}

void TControl::SetParent(TWinControl* AParent) {
  if (parent_ == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (parent_) parent_->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() const { return parent_; }

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
  InvalidateControl(visible_, false);
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
  UpdateAnchorRules();
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  RequestAlign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TControl::UpdateBoundsRect(const TRect& R) {
  left_ = R.left;
  top_ = R.top;
  width_ = R.right - R.left;
  height_ = R.bottom - R.top;
}

void TControl::SetClientWidth(int Value) { SetClientSize(Value, ClientHeight()); }
void TControl::SetClientHeight(int Value) { SetClientSize(ClientWidth(), Value); }

void TControl::SetClientSize(int AWidth, int AHeight) {
  const TRect c = ClientRect();
  SetBounds(left_, top_, width_ - c.right + AWidth, height_ - c.bottom + AHeight);
}

TRect TControl::GetClientRect() { return Rect(0, 0, width_, height_); }

TPoint TControl::GetClientOrigin() {
  if (!parent_) throw EInvalidOperation(Format(formsmsg::ParentRequired, Name()));
  TPoint p = parent_->ClientOrigin();
  return Point(p.x + left_, p.y + top_);
}

TPoint TControl::ClientToScreen(const TPoint& P) {
  const TPoint o = ClientOrigin();
  return Point(P.x + o.x, P.y + o.y);
}

TPoint TControl::ScreenToClient(const TPoint& P) {
  const TPoint o = ClientOrigin();
  return Point(P.x - o.x, P.y - o.y);
}

void TControl::SetAlign(TAlign Value) {
  if (align_ == Value) return;
  const TAlign old = align_;
  align_ = Value;
  anchors_ = AnchorsOfAlign(Value);
  // Turning a bar that lies into one that stands (or back) swaps its width and height.
  const bool oldLies = old == alTop || old == alBottom;
  const bool oldStands = old == alLeft || old == alRight;
  const bool newLies = Value == alTop || Value == alBottom;
  const bool newStands = Value == alLeft || Value == alRight;
  if (!ComponentState().Contains(csLoading) && ((oldLies && newStands) || (oldStands && newLies))) {
    SetBounds(left_, top_, height_, width_);
  }
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (anchors_ == Value) return;
  anchors_ = Value;
  UpdateAnchorRules();
}

// The anchor rules remember, per axis, what has to stay the same when the parent's client area changes
// size: the width (anchored on both sides), the distance to the far side (anchored there only) or the
// centre (anchored on neither side), together with the parent's client size they were taken at.
void TControl::UpdateAnchorRules() {
  if (anchorMove_ || ComponentState().Contains(csLoading)) return;
  if (anchors_ == TAnchors{akLeft, akTop}) {
    originalParentSize_ = Point(0, 0);
    return;
  }
  auto rule = [](bool nearSide, bool farSide, int pos, int size) {
    if (farSide) return nearSide ? size : pos;
    return pos + size / 2;
  };
  anchorRules_.x = rule(anchors_.Contains(akLeft), anchors_.Contains(akRight), left_, width_);
  anchorRules_.y = rule(anchors_.Contains(akTop), anchors_.Contains(akBottom), top_, height_);
  if (parent_) {
    const TRect c = parent_->ClientRect();
    originalParentSize_ = Point(c.right, c.bottom);
  }
}

void TControl::SetAutoSize(bool Value) {
  if (autoSize_ == Value) return;
  autoSize_ = Value;
  if (Value) AdjustSize();
}

void TControl::AdjustSize() {
  if (ComponentState().Contains(csLoading)) return;
  // SetBounds with the current values applies the size rules again.
  int w = width_;
  int h = height_;
  if (!CheckNewSize(w, h) || (w == width_ && h == height_)) return;
  SetBounds(left_, top_, w, h);
}

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool resize = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, resize);
  return resize;
}

bool TControl::CanAutoSize(int&, int&) { return true; }

void TControl::ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
  if (OnConstrainedResize) OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TControl::ConstrainedLimits(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
  MinWidth = constraints_->MinWidth();
  MinHeight = constraints_->MinHeight();
  MaxWidth = constraints_->MaxWidth();
  MaxHeight = constraints_->MaxHeight();
  ConstrainedResize(MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TControl::DoConstraintsChange(TObject*) { AdjustSize(); }

void TControl::DoConstraints(int& NewWidth, int& NewHeight) {
  int minW, minH, maxW, maxH;
  ConstrainedLimits(minW, minH, maxW, maxH);
  if (maxW > 0 && NewWidth > maxW) NewWidth = maxW;
  if (minW > 0 && NewWidth < minW) NewWidth = minW;
  if (maxH > 0 && NewHeight > maxH) NewHeight = maxH;
  if (minH > 0 && NewHeight < minH) NewHeight = minH;
}

bool TControl::CheckNewSize(int& NewWidth, int& NewHeight) {
  int w = NewWidth;
  int h = NewHeight;
  if (!CanResize(w, h)) return false;
  if (autoSize_) {
    int aw = w;
    int ah = h;
    if (CanAutoSize(aw, ah)) {
      w = aw;
      h = ah;
    }
  }
  DoConstraints(w, h);
  NewWidth = w;
  NewHeight = h;
  return true;
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::RequestAlign() {
  if (parent_) parent_->AlignControl(this);
}

void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

void TControl::Loaded() {
  TComponent::Loaded();
  if (parent_) {
    ApplyParentFont();
    ApplyParentColor();
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && popupMenu_ && AComponent == reinterpret_cast<TComponent*>(popupMenu_)) {
    popupMenu_ = nullptr;
  }
}

void TControl::SetVisible(bool Value) {
  if (visible_ == Value) return;
  VisibleChanging();
  visible_ = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
}

void TControl::Show() {
  if (parent_) parent_->Show();
  if (!visible_) SetVisible(true);
}

void TControl::Hide() { SetVisible(false); }

void TControl::SetEnabled(bool Value) {
  if (enabled_ == Value) return;
  enabled_ = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*) {
  if (fontChanging_) return;
  parentFont_ = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (parentFont_ == Value) return;
  parentFont_ = Value;
  if (Value && parent_) ApplyParentFont();
}

void TControl::ApplyParentFont() {
  if (!parentFont_ || !parent_) return;
  fontChanging_ = true;
  font_->Assign(parent_->Font());
  fontChanging_ = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
  if (color_ == Value) return;
  color_ = Value;
  parentColor_ = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
  if (parentColor_ == Value) return;
  parentColor_ = Value;
  if (Value && parent_) ApplyParentColor();
}

void TControl::ApplyParentColor() {
  if (!parentColor_ || !parent_) return;
  if (color_ != parent_->Color()) {
    color_ = parent_->Color();
    Perform(CM_COLORCHANGED, 0, 0);
  }
}

void TControl::SetText(const String& Value) {
  if (GetText() == Value) return;
  text_ = Value;
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str()));
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
  if (cursor_ == Value) return;
  cursor_ = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  if (showHint_ == Value && !parentShowHint_) return;
  showHint_ = Value;
  parentShowHint_ = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (parentShowHint_ == Value) return;
  parentShowHint_ = Value;
  if (Value && parent_) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (biDiMode_ == Value) return;
  biDiMode_ = Value;
  parentBiDiMode_ = false;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (parentBiDiMode_ == Value) return;
  parentBiDiMode_ = Value;
  if (Value && parent_) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

UINT TControl::DrawTextBiDiModeFlags(UINT Flags) const {
  UINT result = Flags;
  if (UseRightToLeftAlignment()) {
    if ((Flags & (DT_LEFT | DT_CENTER | DT_RIGHT)) == DT_LEFT)
      result |= DT_RIGHT;
    else if (Flags & DT_RIGHT)
      result &= ~DT_RIGHT;
  }
  return result | DrawTextBiDiModeFlagsReadingOnly();
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  popupMenu_ = Value;
  if (Value) FreeNotification(reinterpret_cast<TComponent*>(Value));
}

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !parent_ || !parent_->HandleAllocated()) return;
  const RECT r = BoundsRect();
  InvalidateRect(parent_->Handle(), &r, IsOpaque ? FALSE : TRUE);
}

void TControl::Invalidate() { InvalidateControl(visible_, controlStyle_.Contains(csOpaque)); }

void TControl::Repaint() {
  if (!visible_ || !parent_ || !parent_->HandleAllocated()) return;
  if (controlStyle_.Contains(csOpaque)) {
    // An opaque control paints over whatever is under it: straight into the parent, now.
    HDC dc = GetDC(parent_->Handle());
    IntersectClipRect(dc, left_, top_, left_ + width_, top_ + height_);
    parent_->PaintControls(dc, this);
    ReleaseDC(parent_->Handle(), dc);
  } else {
    Invalidate();
    Update();
  }
}

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::SetZOrder(bool TopMost) {
  if (!parent_) return;
  auto& list = parent_->graphics_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (TopMost)
    list.push_back(this);
  else
    list.insert(list.begin(), this);
  InvalidateControl(visible_, true);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  if (WindowProc) WindowProc(m);
  return m.Result;
}

HDC TControl::GetDeviceContext(HWND& WindowHandle) {
  if (!parent_) throw EInvalidOperation(Format(formsmsg::ParentRequired, Name()));
  HDC dc = parent_->GetDeviceContext(WindowHandle);
  SetViewportOrgEx(dc, left_, top_, nullptr);
  IntersectClipRect(dc, 0, 0, width_, height_);
  return dc;
}

void TControl::ChangeScale(int M, int D) {
  if (M == D) return;
  SetBounds(MulDiv(left_, M, D), MulDiv(top_, M, D), MulDiv(width_, M, D), MulDiv(height_, M, D));
  if (!parentFont_) font_->SetSize(MulDiv(font_->Size(), M, D));
}

void TControl::SendCancelMode(TControl* Sender) {
  if (TCustomForm* form = GetParentForm(this)) form->SendCancelMode(Sender);
}
