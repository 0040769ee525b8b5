// The toolbar: its item list, the two groups' layout, the items' faces, and hover, press and click.

#include <algorithm>

#include "controls/Gscollection.h"
#include "controls/Gsshareddraw.h"

namespace Gscollection {

// ---- Item list ----

TGsToolbarItems::~TGsToolbarItems() {
  while (!list_.empty()) delete list_.back();
}

int TGsToolbarItems::IndexOf(const TGsToolItem* Item) const {
  const auto it = std::find(list_.begin(), list_.end(), Item);
  return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

void TGsToolbarItems::AddItem(TGsToolItem* Item) {
  if (!Item || IndexOf(Item) >= 0) return;
  if (Item->items_) Item->items_->Remove(Item);
  Item->items_ = this;
  list_.push_back(Item);
  toolbar_->Invalidate();
}

TGsToolItem* TGsToolbarItems::Add(const TGsToolItemClass& ItemClass) {
  TGsToolItem* item = ItemClass.Create(toolbar_);
  if (item) AddItem(item);
  return item;
}

void TGsToolbarItems::Remove(TGsToolItem* Item) {
  const int index = IndexOf(Item);
  if (index < 0) return;
  list_.erase(list_.begin() + index);
  Item->items_ = nullptr;
  toolbar_->ItemRemoved(Item);
}

void TGsToolbarItems::Move(int Cur, int New) {
  if (Cur < 0 || Cur >= GetCount() || New < 0 || New >= GetCount()) return;
  TGsToolItem* item = list_[static_cast<size_t>(Cur)];
  list_.erase(list_.begin() + Cur);
  list_.insert(list_.begin() + New, item);
}

void TGsToolbarItems::Clear() {
  while (!list_.empty()) delete list_.back();
  toolbar_->Invalidate();
}

// ---- Items ----

TGsToolItem::~TGsToolItem() {
  if (items_) items_->Remove(this);
}

TGsToolbar* TGsToolItem::Toolbar() const { return items_ ? items_->Toolbar() : nullptr; }

int TGsToolItem::GetIndex() const { return items_ ? items_->IndexOf(this) : -1; }

TComponent* TGsToolItem::GetParentComponent() const { return Toolbar(); }

void TGsToolItem::SetParentComponent(TComponent* Value) {
  if (auto* toolbar = dynamic_cast<TGsToolbar*>(Value)) toolbar->Items()->AddItem(this);
}

void TGsToolItem::SetCaption(const String& Value) {
  caption_ = Value;
  if (items_) items_->Toolbar()->RefreshItem(this);
}

void TGsToolItem::SetVisible(bool Value) {
  visible_ = Value;
  if (items_) items_->Toolbar()->Invalidate();
}

void TGsToolItem::SetPosition(TGsToolbarItemPosition Value) {
  if (Value == position_) return;
  if (items_) items_->Toolbar()->SetPosition(GetIndex(), Value);
  position_ = Value;
  if (items_) items_->Toolbar()->Invalidate();
}

void TGsToolItem::DoClick() {
  if (OnClick) OnClick(this);
}

TGsToolButton::~TGsToolButton() {
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
}

void TGsToolButton::SetImageIndex(int Value) {
  imageIndex_ = Value;
  if (TGsToolbar* toolbar = Toolbar()) toolbar->Invalidate();
}

void TGsToolButton::SetPopupMenu(TPopupMenu* Value) {
  if (Value == popupMenu_) return;
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = Value;
  if (popupMenu_) popupMenu_->FreeNotification(this);
  if (TGsToolbar* toolbar = Toolbar()) toolbar->Invalidate();
}

void TGsToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGsToolItem::Notification(AComponent, Operation);
  if (Operation == opRemove && popupMenu_ && AComponent == popupMenu_) popupMenu_ = nullptr;
}

TSize TGsToolButton::GetItemSize() {
  TGsToolbar* toolbar = Toolbar();
  if (!toolbar) return TSize{0, 0};
  int width = 16;
  TCustomImageList* images = toolbar->Images();
  if (images && imageIndex_ >= 0 && imageIndex_ < images->Count())
    width += images->Width() + (Caption().empty() ? 0 : 2);
  if (!Caption().empty()) {
    toolbar->Canvas()->Font()->Assign(toolbar->Font());
    width += toolbar->Canvas()->TextWidth(Caption());
  }
  width += 16;
  if (popupMenu_) width += 16;
  return TSize{width, toolbar->Height() - 7};
}

void TGsToolButton::Paint(const TRect& R, TGsToolItemState State) {
  TGsToolbar* toolbar = Toolbar();
  TCanvas* canvas = toolbar->Canvas();
  if (State.Contains(isDown)) {
    canvas->Pen()->SetColor(static_cast<TColor>(0xD3BCAA));
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(static_cast<TColor>(0xECDBCF));
    canvas->RoundRect(R.left, R.top, R.right, R.bottom, 3, 3);
  } else if (State.Contains(isHover)) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetColor(static_cast<TColor>(0xD9C5B5));
    canvas->RoundRect(R.left, R.top, R.right, R.bottom, 3, 3);
    canvas->Pen()->SetColor(clWhite);
    canvas->RoundRect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1, 2, 2);
  }
  int x = R.left + 16;
  const int ch = toolbar->ClientHeight();
  if (TCustomImageList* images = toolbar->Images()) {
    const int y = ch / 2 - images->Height() / 2;
    if (imageIndex_ >= 0 && imageIndex_ < images->Count()) {
      images->Draw(canvas, x, y, imageIndex_);
      x += images->Width() + 2 + (Caption().empty() ? 0 : 2);
    }
  }
  if (!Caption().empty()) {
    const int width = canvas->TextWidth(Caption());
    canvas->Brush()->SetStyle(bsClear);
    Gsshareddraw::DrawTextRect(canvas, TRect{x, 0, x + width, ch}, Caption(), toolbar->BiDiMode());
    x += width;
  }
  if (!popupMenu_) return;
  x += 8;
  const int cy = R.top + (R.bottom - R.top) / 2;
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBlack);
  canvas->Polygon({TPoint{x, cy}, TPoint{x + 6, cy}, TPoint{x + 3, cy + 3}});
}

TSize TGsToolSeparator::GetItemSize() {
  TGsToolbar* toolbar = Toolbar();
  return TSize{34, toolbar ? toolbar->ClientHeight() : 0};
}

void TGsToolSeparator::Paint(const TRect& R, TGsToolItemState) {
  TCanvas* canvas = Toolbar()->Canvas();
  canvas->Pen()->SetColor(static_cast<TColor>(0xD9C5B5));
  canvas->MoveTo(R.left + 16, R.top + 3);
  canvas->LineTo(R.left + 16, R.bottom - 5);
  canvas->Pen()->SetColor(clWhite);
  canvas->MoveTo(R.left + 17, R.top + 3);
  canvas->LineTo(R.left + 17, R.bottom - 5);
}

// ---- Toolbar ----

TGsToolbar::TGsToolbar(TComponent* AOwner) : TCustomControl(AOwner), items_(std::make_unique<TGsToolbarItems>(this)) {
  SetBounds(Left(), Top(), 250, 31);
}

TGsToolbar::~TGsToolbar() {
  if (images_) images_->RemoveFreeNotification(this);
  items_.reset();
}

void TGsToolbar::SetImages(TCustomImageList* Value) {
  if (Value == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (images_) images_->FreeNotification(this);
  Invalidate();
}

void TGsToolbar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && images_ && AComponent == images_) {
    images_ = nullptr;
    Invalidate();
  }
}

void TGsToolbar::ItemRemoved(TGsToolItem* Item) {
  if (hoverItem_ == Item) hoverItem_ = nullptr;
  if (downItem_ == Item) downItem_ = nullptr;
  if (items_ && !ComponentState().Contains(csDestroying)) Invalidate();
}

void TGsToolbar::SetHoverItem(TGsToolItem* Item) {
  if (Item == hoverItem_) return;
  TGsToolItem* old = hoverItem_;
  hoverItem_ = Item;
  RefreshItem(old);
  RefreshItem(hoverItem_);
}

void TGsToolbar::SetDownItem(TGsToolItem* Item) {
  if (Item == downItem_) return;
  TGsToolItem* old = downItem_;
  downItem_ = Item;
  RefreshItem(old);
  RefreshItem(downItem_);
}

void TGsToolbar::SetPosition(int Index, TGsToolbarItemPosition Value) {
  if (Index < 0 || Index >= items_->GetCount() || items_->GetItem(Index)->position_ == Value) return;
  // The fields are written directly: the items' own setter would come back here.
  if (Value == tipRight) {
    for (int i = Index; i < items_->GetCount(); ++i) items_->GetItem(i)->position_ = tipRight;
  } else {
    for (int i = 0; i <= Index; ++i) items_->GetItem(i)->position_ = tipLeft;
  }
  Invalidate();
}

std::vector<TGsToolbar::TSpan> TGsToolbar::Layout() {
  std::vector<TSpan> spans;
  // Each group is laid out from its own edge, whatever order the list holds them in.
  int x = 18;
  for (TGsToolItem* item : items_->list_) {
    if (item->position_ != tipLeft || !item->visible_) continue;
    const int w = item->GetItemSize().cx;
    spans.push_back(TSpan{item, x, x + w});
    x += w;
  }
  x = ClientWidth() - 18;
  for (auto it = items_->list_.rbegin(); it != items_->list_.rend(); ++it) {
    TGsToolItem* item = *it;
    if (item->position_ != tipRight || !item->visible_) continue;
    const int w = item->GetItemSize().cx;
    spans.push_back(TSpan{item, x - w, x});
    x -= w;
  }
  return spans;
}

TRect TGsToolbar::GetItemRect(const TGsToolItem* Item) {
  for (const TSpan& span : Layout()) {
    if (span.Item == Item) return TRect{span.Left, 0, span.Right, ClientHeight()};
  }
  return TRect{0, 0, 0, 0};
}

TGsToolItem* TGsToolbar::GetItemAtPos(int X, int) {
  for (const TSpan& span : Layout()) {
    if (span.Left <= X && X <= span.Right) return span.Item;
  }
  return nullptr;
}

void TGsToolbar::RefreshItem(const TGsToolItem* Item) {
  if (!Item || !HandleAllocated()) return;
  const TRect r = GetItemRect(Item);
  InvalidateRect(Handle(), &r, FALSE);
}

void TGsToolbar::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  TCustomControl::GetChildren(Proc, Root);
  for (TGsToolItem* item : items_->list_) Proc(item);
}

void TGsToolbar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; break;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      SetHoverItem(nullptr);
      break;
    default: TCustomControl::Dispatch(Message); break;
  }
}

void TGsToolbar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!downItem_) SetHoverItem(GetItemAtPos(X, Y));
}

void TGsToolbar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  SetDownItem(GetItemAtPos(X, Y));
  auto* button = dynamic_cast<TGsToolButton*>(downItem_);
  if (!button || !button->PopupMenu()) return;
  const TPoint at = ClientToScreen(TPoint{GetItemRect(button).left, ClientHeight() - 2});
  button->PopupMenu()->SetPopupComponent(this);
  button->PopupMenu()->Popup(at.x, at.y);
}

void TGsToolbar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  TGsToolItem* hit = GetItemAtPos(X, Y);
  TGsToolItem* down = downItem_;
  SetDownItem(nullptr);
  if (hit && hit == down) hit->DoClick();
}

void TGsToolbar::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  const int cw = ClientWidth(), ch = ClientHeight();
  Gsshareddraw::DrawVistaToolbar(canvas, TRect{0, 0, cw, ch - 2}, static_cast<TColor>(0xF5E7DD),
                                 static_cast<TColor>(0xF8EADE));
  canvas->Pen()->SetColor(static_cast<TColor>(0xEBDBCF));
  canvas->MoveTo(0, ch - 2);
  canvas->LineTo(cw, ch - 2);
  canvas->Pen()->SetColor(static_cast<TColor>(0xC5B1A2));
  canvas->MoveTo(0, ch - 1);
  canvas->LineTo(cw, ch - 1);
  for (const TSpan& span : Layout()) {
    TGsToolItemState state;
    if (span.Item == hoverItem_) state << isHover;
    if (span.Item == downItem_) state << isDown;
    span.Item->Paint(TRect{span.Left, 3, span.Right, ch - 4}, state);
  }
}

}  // namespace Gscollection
