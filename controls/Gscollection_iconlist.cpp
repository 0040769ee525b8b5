// The icon list: item geometry, the off-screen paint, hover and selection, and the thumb that scrolls the strip.

#include <algorithm>
#include <cmath>

#include "controls/Gscollection.h"
#include "controls/Gsshareddraw.h"

namespace Gscollection {

namespace {

int Clamp(int Value, int High) { return std::max(0, std::min(Value, High)); }

}  // namespace

TGsIconList::TGsIconList(TComponent* AOwner) : TCustomControl(AOwner), items_(std::make_unique<TStringList>()) {
  SetParentColor(false);
  SetColor(clWindow);
}

TGsIconList::~TGsIconList() {
  if (images_) images_->RemoveFreeNotification(this);
}

// ---- Properties ----

void TGsIconList::SetImages(TCustomImageList* Value) {
  if (Value == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  // A freed list must not be drawn from at the next paint.
  if (images_) images_->FreeNotification(this);
}

void TGsIconList::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && images_ && AComponent == images_) {
    images_ = nullptr;
    Invalidate();
  }
}

void TGsIconList::SetItems(TStrings* Value) { items_->Assign(Value); }

void TGsIconList::SetSpacing(int Value) {
  spacing_ = Value;
  Invalidate();
}

void TGsIconList::SetBorderColor(TColor Value) {
  borderColor_ = Value;
  Invalidate();
}

void TGsIconList::SetScrollBarColor(TColor Value) {
  scrollBarColor_ = Value;
  Invalidate();
}

void TGsIconList::SetScrollBarHeight(int Value) {
  scrollBarHeight_ = Value;
  Invalidate();
}

void TGsIconList::SetItemIndex(int Value) {
  if (ComponentState().Contains(csLoading) || Value == itemIndex_) return;
  const int old = itemIndex_;
  itemIndex_ = Value;
  if (old >= 0) RefreshItem(old, true);
  if (itemIndex_ >= 0) RefreshItem(itemIndex_, true);
  if (OnChange) OnChange(this);
}

// ---- Geometry ----

int TGsIconList::ImageWidth() const { return images_ ? images_->Width() : 0; }
int TGsIconList::ImageHeight() const { return images_ ? images_->Height() : 0; }

int TGsIconList::ItemLeft(int Index) const { return spacing_ + Index * (ImageWidth() + 2 * spacing_) - contentOffset_; }

int TGsIconList::ItemHeight() {
  Canvas()->Font()->Assign(Font());
  return Canvas()->TextHeight("Wg") + ImageHeight() + 8;
}

int TGsIconList::ItemTop() {
  const TRect inner = GetInnerRect();
  return (inner.bottom - inner.top) / 2 - ItemHeight() / 2;
}

TRect TGsIconList::GetInnerRect() { return Rect(1, 1, ClientWidth() - 1, ClientHeight() - scrollBarHeight_); }

TRect TGsIconList::GetItemRect(int Index, bool Inflate) {
  const int x = ItemLeft(Index), y = ItemTop();
  TRect r = Rect(x, y, x + ImageWidth(), y + ImageHeight());
  if (Inflate) InflateRect(&r, 5, 5);
  return r;
}

int TGsIconList::GetItemAtPos(int X, int Y) {
  const int y = ItemTop(), h = ItemHeight();
  for (int i = 0; i < items_->Count(); ++i) {
    const int x = ItemLeft(i);
    if (x <= X && X <= x + ImageWidth() && y <= Y && Y <= y + h) return i;
  }
  return -1;
}

int TGsIconList::GetScrollMax() { return items_->Count() * (ImageWidth() + 2 * spacing_); }

TRect TGsIconList::GetScrollArea() { return Rect(5, GetInnerRect().bottom + 5, ClientWidth() - 5, ClientHeight() - 5); }

int TGsIconList::TrackWidth() {
  const TRect track = GetScrollArea();
  return track.right - track.left;
}

int TGsIconList::GetPageClientSize() { return TrackWidth() - (GetScrollMax() - TrackWidth()); }

int TGsIconList::GetPageSize() { return std::max(GetPageClientSize(), 10); }

TRect TGsIconList::GetScrollRect() {
  return Rect(thumbPosition_ + 5, GetInnerRect().bottom + 5, thumbPosition_ + 5 + GetPageSize(), ClientHeight() - 5);
}

void TGsIconList::RefreshItem(int Index, bool Inflate) {
  if (Index < 0 || Index >= items_->Count() || !HandleAllocated()) return;
  const TRect r = GetItemRect(Index, Inflate);
  InvalidateRect(Handle(), &r, FALSE);
}

void TGsIconList::ScrollContent(int Delta) {
  if (!HandleAllocated()) return;
  const TRect inner = GetInnerRect();
  ScrollWindowEx(Handle(), Delta, 0, &inner, &inner, nullptr, nullptr, SW_INVALIDATE);
}

void TGsIconList::ScrollThumb(int Delta) {
  if (!HandleAllocated()) return;
  const TRect track = GetScrollArea();
  ScrollWindowEx(Handle(), Delta, 0, &track, &track, nullptr, nullptr, SW_INVALIDATE);
}

// ---- Messages, mouse and keys ----

void TGsIconList::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; break;
    case WM_ERASEBKGND: Message.Result = 1; break;
    case CM_MOUSELEAVE: {
      TCustomControl::Dispatch(Message);
      const int old = hoverIndex_;
      hoverIndex_ = -1;
      RefreshItem(old, true);
      // The hand this list set on the screen cursor goes with the pointer.
      Screen->SetCursor(crDefault);
      break;
    }
    default: TCustomControl::Dispatch(Message); break;
  }
}

void TGsIconList::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const int hover = GetItemAtPos(X, Y);
  if (hover == hoverIndex_) {
    Screen->SetCursor(crDefault);
  } else {
    const int old = hoverIndex_;
    hoverIndex_ = hover;
    RefreshItem(old, true);
    RefreshItem(hoverIndex_, true);
  }
  if (hoverIndex_ >= 0) Screen->SetCursor(crHandPoint);
  if (!dragging_) return;
  const int track = TrackWidth();
  // Without a track there is nothing to map the pointer onto.
  if (track <= 0) return;
  const int thumb = GetPageSize();
  if (GetPageClientSize() > 0) {
    previousPosition_ = contentOffset_;
    contentOffset_ = Clamp(X - grabOffset_, track - thumb);
    if (contentOffset_ == previousPosition_) return;
    thumbPosition_ = contentOffset_;
    ScrollContent(previousPosition_ - contentOffset_);
    ScrollThumb(contentOffset_ - previousPosition_);
  } else {
    previousPosition_ = thumbPosition_;
    thumbPosition_ = Clamp(X - grabOffset_, track - thumb);
    contentOffset_ = static_cast<int>(std::nearbyint(static_cast<double>(GetScrollMax()) / track)) * thumbPosition_;
    Invalidate();
  }
}

void TGsIconList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (CanFocus()) SetFocus();
  const TRect thumb = GetScrollRect();
  if (PtInRect(&thumb, TPoint{X, Y})) {
    dragging_ = true;
    grabOffset_ = X - thumb.left;
  }
}

void TGsIconList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  dragging_ = false;
  const int item = GetItemAtPos(X, Y);
  if (item >= 0) SetItemIndex(item);
}

void TGsIconList::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_LEFT && thumbPosition_ > 0)
    --thumbPosition_;
  else if (Key == VK_RIGHT && thumbPosition_ + GetPageSize() < TrackWidth())
    ++thumbPosition_;
  else
    return;
  contentOffset_ = thumbPosition_;
  Invalidate();
}

// ---- Painting ----

void TGsIconList::Paint() {
  const int cw = ClientWidth(), ch = ClientHeight();
  auto buffer = std::make_unique<TBitmap>();
  buffer->SetWidth(cw);
  buffer->SetHeight(ch);
  TCanvas* canvas = buffer->Canvas();
  canvas->Font()->Assign(Font());
  const TRect inner = GetInnerRect();
  canvas->Brush()->SetColor(borderColor_);
  canvas->FrameRect(Rect(0, 0, cw, ch));
  canvas->FillRect(Rect(1, inner.bottom, cw - 1, ch - 1));
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(inner);
  Gsshareddraw::SetClipRect(canvas, inner);
  const int iw = ImageWidth(), ih = ImageHeight(), y = ItemTop();
  const int images = images_ ? images_->Count() : 0;
  for (int i = 0; i < items_->Count(); ++i) {
    const int x = ItemLeft(i);
    if (i < images) {
      if (i == hoverIndex_ || i == itemIndex_) {
        auto picture = std::make_unique<TBitmap>();
        picture->SetWidth(iw);
        picture->SetHeight(ih);
        picture->Canvas()->Brush()->SetColor(Color());
        picture->Canvas()->FillRect(Rect(0, 0, iw, ih));
        images_->Draw(picture->Canvas(), 0, 0, i);
        canvas->StretchDraw(Rect(x - 5, y - 5, x + iw + 5, y + ih), picture.get());
      } else {
        images_->Draw(canvas, x, y, i);
      }
    }
    const String caption = items_->Strings(i);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(x + iw / 2 - canvas->TextWidth(caption) / 2, y + ih + 8, caption);
    canvas->Brush()->SetStyle(bsSolid);
  }
  Gsshareddraw::SetClipRect(canvas, Rect(0, 0, cw, ch));
  canvas->Brush()->SetColor(scrollBarColor_);
  canvas->FillRect(GetScrollRect());
  Canvas()->Draw(0, 0, buffer.get());
}

}  // namespace Gscollection
