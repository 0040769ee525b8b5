// The path control: the path's geometry and hit tests, its drop-down menus with the armed rule, node deletion,
// and the painting of the root button and the path items.

#include <cmath>

#include "controls/Gscollection.h"
#include "controls/Gsshareddraw.h"

namespace Gscollection {

// ---- Nodes ----

TGsPathNode* TGsPathNodes::GetPathItem(int Index) const {
  auto* node = dynamic_cast<TGsPathNode*>(GetItem(Index));
  if (!node) throw EInvalidCast("Invalid class typecast");
  return node;
}

namespace {

TPoint CursorOf(TControl* Control) {
  POINT p{};
  GetCursorPos(&p);
  return Control->ScreenToClient(TPoint{p.x, p.y});
}

}  // namespace

// ---- Control ----

TGsPathControl::TGsPathControl(TComponent* AOwner)
    : TCustomControl(AOwner), items_(std::make_unique<TGsPathNodes>(this)) {
  items_->OnDeleted = Gsclasses::TGsNodeNotifyEvent(this, &TGsPathControl::DoNodeDeleted);
  menu_ = new TPopupMenu(this);
  menu_->SetAutoPopup(false);
  SetBounds(Left(), Top(), 250, 21);
}

TGsPathControl::~TGsPathControl() {
  if (images_) images_->RemoveFreeNotification(this);
  items_->OnDeleted = nullptr;
  selected_ = hoverItem_ = downItem_ = lastMenuItem_ = nullptr;
  items_.reset();
}

void TGsPathControl::EndUpdate() {
  if (updateCount_ <= 0) return;
  if (--updateCount_ > 0) return;
  if (selectPending_) {
    selectPending_ = false;
    DoSelect();
  }
  Invalidate();
}

void TGsPathControl::SetButtonStyle(TPathButtonStyle Value) {
  buttonStyle_ = Value;
  Invalidate();
}

void TGsPathControl::SetEnableVisualStyles(bool Value) {
  enableVisualStyles_ = Value;
  Invalidate();
}

void TGsPathControl::SetImages(TCustomImageList* Value) {
  if (Value == images_) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  menu_->SetImages(images_);
  if (images_) images_->FreeNotification(this);
}

void TGsPathControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (images_ && AComponent == images_) {
    images_ = nullptr;
    menu_->SetImages(nullptr);
  }
  if (AComponent == menu_) menu_ = nullptr;
}

void TGsPathControl::SetSelected(TGsPathNode* Value) {
  if (Value == selected_) return;
  selected_ = Value;
  // The path shown from the left follows the new selection at once, not only after a resize.
  firstVisibleLevel_ = selected_ ? GetFirstItem() : 0;
  DoSelect();
  Invalidate();
}

void TGsPathControl::DoSelect() {
  if (OnSelect) OnSelect(this);
}

void TGsPathControl::DoPopup(TGsPathNode* Node) {
  if (OnPopup) OnPopup(this, Node);
}

void TGsPathControl::DoItemMouseEnter(TGsPathNode* Node) {
  if (OnItemMouseMove) OnItemMouseMove(this, Node);
}

void TGsPathControl::DoNodeDeleted(TObject*, Gsclasses::TGsTreeNode* Node) {
  // No reference may outlive its node, whatever the control is doing.
  if (hoverItem_ == Node) hoverItem_ = nullptr;
  if (downItem_ == Node) downItem_ = nullptr;
  if (lastMenuItem_ == Node) lastMenuItem_ = nullptr;
  if (selected_ != Node) return;
  // The parent is still being freed in its turn when its children go, so the selection moves up again then.
  selected_ = static_cast<TGsPathNode*>(Node->Parent());
  if (ComponentState().Contains(csDestroying)) return;
  if (updateCount_ > 0) {
    selectPending_ = true;
    return;
  }
  firstVisibleLevel_ = selected_ ? GetFirstItem() : 0;
  DoSelect();
  Invalidate();
}

// ---- Geometry ----

int TGsPathControl::GetPopupButtonWidth() { return static_cast<int>(std::nearbyint(ClientHeight() / 1.6)); }

int TGsPathControl::GetItemWidth(TGsPathNode* Node) {
  if (!Node) return 40;
  Canvas()->Font()->Assign(Font());
  int width = Canvas()->TextWidth(Node->Text()) + 10;
  if (Node->GetHasChildren()) width += GetPopupButtonWidth();
  return width;
}

TGsPathNode* TGsPathControl::GetSelectedItem(int Level) const {
  Gsclasses::TGsTreeNode* node = selected_;
  while (node && node->Level() > Level) node = node->Parent();
  return static_cast<TGsPathNode*>(node);
}

std::vector<TGsPathControl::TSpan> TGsPathControl::Spans() {
  std::vector<TSpan> spans;
  if (!selected_) return spans;
  int x = 32;
  for (int level = firstVisibleLevel_; level <= selected_->Level(); ++level) {
    TGsPathNode* item = GetSelectedItem(level);
    const int w = GetItemWidth(item);
    spans.push_back(TSpan{item, x, x + w});
    x += w;
  }
  return spans;
}

TRect TGsPathControl::GetItemRect(TGsPathNode* Node) {
  if (!selected_ || !Node) return TRect{0, 0, 0, 0};
  if (Node->Level() < firstVisibleLevel_) return ClientRect();
  for (const TSpan& span : Spans()) {
    if (span.Node->Level() == Node->Level()) return TRect{span.Left, 0, span.Right, ClientHeight()};
  }
  return TRect{0, 0, 0, 0};
}

TGsPathNode* TGsPathControl::GetItemAtPos(int X, int Y) {
  TPathItemPart part = pipTitle;
  return GetItemAtPos(X, Y, part);
}

TGsPathNode* TGsPathControl::GetItemAtPos(int X, int Y, TPathItemPart& Part) {
  Part = pipTitle;
  const TRect client = ClientRect();
  if (!selected_ || !PtInRect(&client, TPoint{X, Y})) return nullptr;
  for (const TSpan& span : Spans()) {
    if (X < span.Left || X > span.Right) continue;
    if (span.Node->GetHasChildren() && X >= span.Right - GetPopupButtonWidth()) Part = pipButton;
    return span.Node;
  }
  return nullptr;
}

int TGsPathControl::GetFirstItem() {
  if (!selected_) return 0;
  const int available = ClientWidth() - 32;
  int sum = 0;
  for (int level = selected_->Level(); level >= 0; --level) {
    sum += GetItemWidth(GetSelectedItem(level));
    if (sum > available) return level + 1;
  }
  return 0;
}

void TGsPathControl::RefreshItem(TGsPathNode* Node) {
  if (!Node || !HandleAllocated()) return;
  const TRect r = GetItemRect(Node);
  InvalidateRect(Handle(), &r, FALSE);
}

void TGsPathControl::RefreshRootItem() {
  if (!HandleAllocated()) return;
  const TRect r = GetRootItemRect();
  InvalidateRect(Handle(), &r, FALSE);
}

void TGsPathControl::SetRootItemHover(bool Value) {
  if (Value == rootHover_) return;
  rootHover_ = Value;
  RefreshRootItem();
}

void TGsPathControl::SetRootItemDown(bool Value) {
  if (Value == rootDown_) return;
  rootDown_ = Value;
  RefreshRootItem();
}

// ---- Menus ----

void TGsPathControl::SetPopupItems(TGsPathNode* Node) {
  if (!menu_) return;
  menu_->Items()->Clear();
  for (int i = 0; i < items_->GetCount(); ++i) {
    Gsclasses::TGsTreeNode* node = items_->GetItem(i);
    if (node->Parent() != Node) continue;
    auto* entry = new TMenuItem(menu_);
    entry->SetCaption(node->Text());
    entry->SetTag(i);
    entry->SetImageIndex(static_cast<TGsPathNode*>(node)->ImageIndex());
    entry->OnClick = TNotifyEvent(this, &TGsPathControl::DoMenuItemClick);
    menu_->Items()->Add(entry);
  }
}

void TGsPathControl::DoMenuItemClick(TObject* Sender) {
  auto* entry = dynamic_cast<TMenuItem*>(Sender);
  if (!entry || entry->Tag() < 0 || entry->Tag() >= items_->GetCount()) return;
  SetSelected(items_->GetPathItem(static_cast<int>(entry->Tag())));
}

// ---- Mouse ----

void TGsPathControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; break;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      firstVisibleLevel_ = selected_ ? GetFirstItem() : 0;
      break;
    case CM_MOUSELEAVE: {
      TCustomControl::Dispatch(Message);
      TGsPathNode* old = hoverItem_;
      hoverItem_ = nullptr;
      RefreshItem(old);
      SetRootItemHover(false);
      break;
    }
    default: TCustomControl::Dispatch(Message); break;
  }
}

void TGsPathControl::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const TRect client = ClientRect();
  if (!PtInRect(&client, TPoint{X, Y}) || items_->GetEmpty()) return;
  const TRect root = GetRootItemRect();
  if (PtInRect(&root, TPoint{X, Y})) {
    SetRootItemHover(true);
    TGsPathNode* old = hoverItem_;
    hoverItem_ = nullptr;
    RefreshItem(old);
    return;
  }
  SetRootItemHover(false);
  if (!selected_) return;
  TPathItemPart part = pipTitle;
  TGsPathNode* item = GetItemAtPos(X, Y, part);
  DoItemMouseEnter(item);
  if (item == hoverItem_ && part == hoverPart_) return;
  TGsPathNode* old = hoverItem_;
  hoverItem_ = item;
  hoverPart_ = part;
  RefreshItem(item);
  RefreshItem(old);
}

void TGsPathControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (items_->GetEmpty()) return;
  const TRect root = GetRootItemRect();
  if (PtInRect(&root, TPoint{X, Y})) {
    menuArmed_ = !menuArmed_;
    if (menuArmed_) return;
    SetRootItemDown(true);
    DoPopup(nullptr);
    SetPopupItems(nullptr);
    const TPoint at = ClientToScreen(TPoint{0, ClientHeight()});
    if (menu_) menu_->Popup(at.x, at.y);
    SetRootItemDown(false);
    const TPoint cursor = CursorOf(this);
    if (!PtInRect(&root, cursor)) {
      menuArmed_ = true;
      SetRootItemHover(false);
    }
    return;
  }
  SetRootItemDown(false);
  if (!selected_) return;
  TPathItemPart part = pipTitle;
  TGsPathNode* item = GetItemAtPos(X, Y, part);
  if (!item) return;
  downItem_ = item;
  lastMenuItem_ = item;
  if (part == pipTitle) {
    menuArmed_ = true;
    RefreshItem(item);
    return;
  }
  menuArmed_ = !menuArmed_;
  if (menuArmed_) return;
  DoPopup(item);
  SetPopupItems(item);
  menuButtonDown_ = true;
  RefreshItem(item);
  const TRect r = GetItemRect(item);
  const TPoint at = ClientToScreen(TPoint{r.right - GetPopupButtonWidth(), r.bottom});
  if (menu_) menu_->Popup(at.x, at.y);
  // The menu may have changed the selection or deleted nodes: only what is still referenced is touched.
  menuButtonDown_ = false;
  RefreshItem(downItem_);
  downItem_ = nullptr;
  const TPoint cursor = CursorOf(this);
  TPathItemPart hoverPart = pipTitle;
  hoverItem_ = GetItemAtPos(cursor.x, cursor.y, hoverPart);
  hoverPart_ = hoverPart;
  menuArmed_ = hoverItem_ != lastMenuItem_;
  RefreshItem(hoverItem_);
}

void TGsPathControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!selected_) return;
  SetRootItemDown(false);
  TGsPathNode* former = downItem_;
  downItem_ = nullptr;
  RefreshItem(former);
  TPathItemPart part = pipTitle;
  TGsPathNode* hit = GetItemAtPos(X, Y, part);
  if (hit && hit == former && part == pipTitle) SetSelected(hit);
}

// ---- Painting ----

void TGsPathControl::DrawButtonEdge(const TRect& Rect, TButtonEdge Edge, TPathButtonState State) {
  if (buttonStyle_ == bsOffice2007) {
    DrawSchemeButtonEdge(Canvas(), Rect, Edge, State);
  } else if (Gsthemessupport::IsThemed() && enableVisualStyles_) {
    DrawThemedButtonEdge(this, Canvas(), Rect, Edge, State);
  } else {
    DrawClassicButtonEdge(Canvas(), Rect, Edge, State);
  }
}

void TGsPathControl::DrawArrow(const TRect& B, bool Down) {
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBlack);
  const int bw = B.right - B.left, bh = B.bottom - B.top;
  const int cx = B.left + bw / 2, cy = B.top + bh / 2, s = bw / 2 - 4, t = s / 2;
  if (Down)
    canvas->Polygon({TPoint{cx - s, cy}, TPoint{cx + s, cy}, TPoint{cx, cy + s}});
  else
    canvas->Polygon({TPoint{cx - t, cy - s}, TPoint{cx + t, cy}, TPoint{cx - t, cy + s}});
}

void TGsPathControl::DrawRootItem(TPathItemDrawStyle Style) {
  TCanvas* canvas = Canvas();
  const TRect root = GetRootItemRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(root);
  TPathButtonState state = ptNormal;
  if (Style.Contains(pdsHover)) state = Style.Contains(pdsDown) ? ptDown : ptHoverActive;
  DrawButtonEdge(root, Gsclasses::beClient, state);
  if (images_) {
    const int index = selected_ ? GetSelectedItem(0)->ImageIndex() : -1;
    if (index >= 0 && index < images_->Count()) {
      const int y = static_cast<int>(std::ceil(ClientHeight() / 2.0 - images_->Height() / 2.0));
      images_->Draw(canvas, 2, y, index);
    }
  }
  DrawArrow(TRect{root.right - GetPopupButtonWidth(), root.top, root.right, root.bottom}, rootDown_);
}

void TGsPathControl::DrawItem(const TRect& R, TGsPathNode* Node, TPathItemDrawStyle Style) {
  const int bw = GetPopupButtonWidth();
  const bool children = Node->GetHasChildren();
  const TRect button{R.right - bw, R.top, R.right, R.bottom};
  const TRect title{R.left, R.top, children ? button.left : R.right, R.bottom};
  const TRect text{R.left + 4, R.top, children ? R.right - bw : R.right, R.bottom};
  if (Style.Contains(pdsHover)) {
    TPathButtonState titleState = ptHover;
    if (Style.Contains(pdsTitleHover)) titleState = Style.Contains(pdsDown) ? ptDown : ptHoverActive;
    DrawButtonEdge(title, Gsclasses::beLeft, titleState);
    if (children) {
      TPathButtonState buttonState = Style.Contains(pdsButtonHover) ? ptHoverActive : ptHover;
      if (Style.Contains(pdsDown)) buttonState = ptDown;
      DrawButtonEdge(button, Gsclasses::beRight, buttonState);
    }
  } else {
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(R);
  }
  if (children) DrawArrow(button, Style.Contains(pdsDown));
  Canvas()->Brush()->SetStyle(bsClear);
  Gsshareddraw::DrawText(Canvas(), text, taLeftJustify, Node->Text(), true);
}

void TGsPathControl::DrawItems() {
  int x = 32;
  for (const TSpan& span : Spans()) {
    TPathItemDrawStyle style;
    if (span.Node == hoverItem_) {
      style << pdsHover << (hoverPart_ == pipTitle ? pdsTitleHover : pdsButtonHover);
      if (span.Node == downItem_) {
        style << pdsDown;
        if (menuButtonDown_) style << pdsButtonDown;
      }
    }
    DrawItem(TRect{span.Left, 0, span.Right, ClientHeight()}, span.Node, style);
    x = span.Right;
  }
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(TRect{x, 0, ClientWidth(), ClientHeight()});
}

void TGsPathControl::Paint() {
  if (updateCount_ > 0) return;
  TPathItemDrawStyle rootStyle;
  if (rootHover_) rootStyle << pdsHover;
  if (rootDown_) rootStyle << pdsDown;
  DrawRootItem(rootStyle);
  if (selected_) {
    Canvas()->Font()->Assign(Font());
    DrawItems();
    return;
  }
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(TRect{32, 0, ClientWidth(), ClientHeight()});
}

}  // namespace Gscollection
