// TSplitter: the bar between two aligned controls that resizes the one on its own side when dragged.
#include <algorithm>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

bool Upright(TAlign a) { return a == alLeft || a == alRight; }

}  // namespace

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
}

TSplitter::~TSplitter() { ReleaseLineDC(); }

void TSplitter::RequestAlign() {
  TGraphicControl::RequestAlign();
  // The cursor follows the direction the bar can move in, unless the program chose another one.
  if (Cursor() != crVSplit && Cursor() != crHSplit) return;
  SetCursor(Align() == alTop || Align() == alBottom ? crVSplit : crHSplit);
}

void TSplitter::SetBeveled(bool Value) {
  if (beveled_ == Value) return;
  beveled_ = Value;
  Invalidate();
}

void TSplitter::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(r);
  if (beveled_) {
    if (Upright(Align()))
      InflateRect(&r, -1, 2);
    else
      InflateRect(&r, 2, -1);
    OffsetRect(&r, 1, 1);
    Frame3D(canvas, r, clBtnHighlight, clBtnHighlight, 1);
    OffsetRect(&r, -2, -2);
    Frame3D(canvas, r, clBtnShadow, clBtnShadow, 1);
  }
  if (OnPaint) OnPaint(this);
}

TControl* TSplitter::FindControl() {
  TWinControl* parent = Parent();
  if (!parent) return nullptr;
  TPoint p{Left(), Top()};
  switch (Align()) {
    case alLeft: --p.x; break;
    case alRight: p.x += Width(); break;
    case alTop: --p.y; break;
    case alBottom: p.y += Height(); break;
    default: return nullptr;
  }
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || !c->Visible() || !c->Enabled()) continue;
    TRect r = c->BoundsRect();
    // A control shrunk to nothing still counts as touching on its own side.
    if (r.right - r.left == 0) {
      if (Align() == alTop || Align() == alLeft)
        --r.left;
      else
        ++r.right;
    }
    if (r.bottom - r.top == 0) {
      if (Align() == alTop || Align() == alLeft)
        --r.top;
      else
        ++r.bottom;
    }
    if (PtInRect(&r, p)) return c;
  }
  return nullptr;
}

bool TSplitter::CanResize(int& NewSize) {
  bool accept = true;
  if (OnCanResize) OnCanResize(this, NewSize, accept);
  return accept;
}

bool TSplitter::DoCanResize(int& NewSize) {
  const bool result = CanResize(NewSize);
  if (result && NewSize <= minSize_ && autoSnap_) NewSize = 0;
  return result;
}

void TSplitter::CalcSplitSize(int X, int Y, int& NewSize, int& Split) {
  Split = Upright(Align()) ? X - downPos_.x : Y - downPos_.y;
  int size = 0;
  switch (Align()) {
    case alLeft: size = control_->Width() + Split; break;
    case alRight: size = control_->Width() - Split; break;
    case alTop: size = control_->Height() + Split; break;
    case alBottom: size = control_->Height() - Split; break;
    default: break;
  }
  NewSize = std::clamp(size, minSize_, std::max(minSize_, maxSize_));
  if (size != NewSize) {
    // Keep the drawn line where the clamped size puts the bar.
    Split += (Align() == alRight || Align() == alBottom) ? size - NewSize : NewSize - size;
  }
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  control_ = FindControl();
  downPos_ = TPoint{X, Y};
  if (!control_) return;
  TWinControl* parent = Parent();
  const bool upright = Upright(Align());
  // What the others aligned across the parent take, this bar included, stays theirs; the control that fills
  // the rest keeps at least MinSize.
  maxSize_ = (upright ? parent->ClientWidth() : parent->ClientHeight()) - minSize_;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    if (upright && (c->Align() == alLeft || c->Align() == alRight)) maxSize_ -= c->Width();
    if (!upright && (c->Align() == alTop || c->Align() == alBottom)) maxSize_ -= c->Height();
  }
  maxSize_ += upright ? control_->Width() : control_->Height();
  oldSize_ = upright ? control_->Width() : control_->Height();
  CalcSplitSize(X, Y, newSize_, split_);
  AllocateLineDC();
  // Escape in the focused control ends the drag.
  if (TCustomForm* form = GetParentForm(this)) {
    if (TWinControl* active = form->ActiveControl()) {
      activeControl_ = active;
      oldKeyDown_ = active->OnKeyDown;
      active->OnKeyDown = TKeyEvent(this, &TSplitter::FocusKeyDown);
    }
  }
  if (resizeStyle_ == rsLine || resizeStyle_ == rsPattern) DrawLine();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!control_) return;
  int newSize, split;
  CalcSplitSize(X, Y, newSize, split);
  if (!DoCanResize(newSize)) return;
  if (resizeStyle_ == rsLine || resizeStyle_ == rsPattern) DrawLine();
  newSize_ = newSize;
  split_ = split;
  if (resizeStyle_ == rsUpdate) UpdateControlSize();
  if (resizeStyle_ == rsLine || resizeStyle_ == rsPattern) DrawLine();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!control_) return;
  if (lineVisible_) DrawLine();
  UpdateControlSize();
  StopSizing();
}

void TSplitter::UpdateControlSize() {
  if (newSize_ == oldSize_) return;
  TWinControl* parent = Parent();
  switch (Align()) {
    case alLeft: control_->SetWidth(newSize_); break;
    case alTop: control_->SetHeight(newSize_); break;
    case alRight:
      // The far edge stays put while the size changes.
      parent->DisableAlign();
      control_->SetBounds(control_->Left() + control_->Width() - newSize_, control_->Top(), newSize_,
                          control_->Height());
      parent->EnableAlign();
      break;
    case alBottom:
      parent->DisableAlign();
      control_->SetBounds(control_->Left(), control_->Top() + control_->Height() - newSize_, control_->Width(),
                          newSize_);
      parent->EnableAlign();
      break;
    default: break;
  }
  Update();
  oldSize_ = newSize_;
  if (OnMoved) OnMoved(this);
}

void TSplitter::StopSizing() {
  if (!control_) return;
  if (lineVisible_) DrawLine();
  control_ = nullptr;
  ReleaseLineDC();
  if (activeControl_) {
    activeControl_->OnKeyDown = oldKeyDown_;
    activeControl_ = nullptr;
    oldKeyDown_ = nullptr;
  }
}

void TSplitter::FocusKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE)
    StopSizing();
  else if (oldKeyDown_)
    oldKeyDown_(Sender, Key, Shift);
}

void TSplitter::AllocateLineDC() {
  if (lineDC_ || !Parent()) return;
  lineDC_ = GetDCEx(Parent()->Handle(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  if (resizeStyle_ != rsPattern) return;
  // A checker of black and white: inverting with it leaves a grey line that a second pass takes away.
  if (!pattern_) {
    pattern_ = std::make_unique<TBitmap>();
    pattern_->SetSize(8, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) pattern_->Canvas()->SetPixels(x, y, (x + y) % 2 ? clWhite : clBlack);
    }
  }
  lineBrush_ = CreatePatternBrush(pattern_->Handle());
  previousBrush_ = SelectObject(lineDC_, lineBrush_);
}

void TSplitter::ReleaseLineDC() {
  if (!lineDC_) return;
  if (previousBrush_) SelectObject(lineDC_, previousBrush_);
  ReleaseDC(Parent() ? Parent()->Handle() : nullptr, lineDC_);
  if (lineBrush_) DeleteObject(lineBrush_);
  lineDC_ = nullptr;
  lineBrush_ = nullptr;
  previousBrush_ = nullptr;
}

void TSplitter::DrawLine() {
  if (!lineDC_) return;
  lineVisible_ = !lineVisible_;
  TPoint p{Left(), Top()};
  if (Upright(Align()))
    p.x = Left() + split_;
  else
    p.y = Top() + split_;
  PatBlt(lineDC_, p.x, p.y, Width(), Height(), PATINVERT);
}

void TSplitter::Dispatch(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  if (Message.Msg == WM_CANCELMODE) StopSizing();
}
