// The item list of the combo boxes and its font variant, and the colour-to-text functions of the popups.

#include <cmath>

#include "controls/Gsclasses.h"
#include "controls/Gsconsts.h"
#include "controls/Gspopupcontrol.h"
#include "controls/Gssharedcommon.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Metrics.h"

namespace Gspopupcontrol {

// ---- TGsPopupList ----

TGsPopupList::TGsPopupList(TComponent* AOwner) : TGsPopupControl(AOwner) {
  SetClientWidth(80);
  SetClientHeight(50);
}

void TGsPopupList::CreateWnd() {
  TGsPopupControl::CreateWnd();
  VertScrollBar()->SetVisible(false);
}

int TGsPopupList::GetItemCount() { return items_ ? items_->Count() : 0; }

int TGsPopupList::GetVisibleCount() { return (ClientHeight() - 4) / itemHeight_; }

int TGsPopupList::GetVertScrollMax() { return GetItemCount() - GetVisibleCount(); }

int TGsPopupList::GetVertOffset(int OldPos, int NewPos) { return (OldPos - NewPos) * itemHeight_; }

String TGsPopupList::GetValueFromIndex(int Index) { return Gsclasses::ValueFromIndex(items_, Index); }

void TGsPopupList::BeforePopup() { VertScrollBar()->SetMax(GetVertScrollMax()); }

void TGsPopupList::Popup(int X, int Y) {
  // Making the window hides the bar, so the window comes first.
  HandleNeeded();
  Gsscrollcontrol::TGsVertScrollBar* bar = VertScrollBar();
  const int count = GetItemCount();
  bar->SetMax(GetVertScrollMax());
  bar->SetVisible(count > dropDownCount_);
  bar->SetPageSize(0);
  if (count > 0) {
    const int size = bar->GetButtonSize();
    bar->SetBounds(ClientWidth() - 2 - size, 2, size, ClientHeight() - 4);
    // The owner-drawn bar's page is its thumb height in pixels.
    const double share = static_cast<double>(GetVisibleCount()) / count * 100;
    bar->SetPageSize(static_cast<int>(std::nearbyint(bar->GetInnerHeight() * share / 100)));
  }
  TGsPopupControl::Popup(X, Y);
}

TRect TGsPopupList::GetItemRect(int Index) {
  const int top = 2 + (Index - VertScrollBar()->Position()) * itemHeight_;
  return Rect(2, top, 2 + GetControlWidth(), top + itemHeight_);
}

void TGsPopupList::RefreshItem(int Index) {
  if (!HandleAllocated()) return;
  const RECT r = GetItemRect(Index);
  InvalidateRect(Handle(), &r, FALSE);
}

void TGsPopupList::SetHoverIndex(int Value) {
  oldHoverIndex_ = hoverIndex_;
  hoverIndex_ = Value;
  if (oldHoverIndex_ != hoverIndex_) {
    RefreshItem(oldHoverIndex_);
    RefreshItem(hoverIndex_);
  }
}

void TGsPopupList::SetItemIndex(int Value) {
  itemIndex_ = Value;
  const int visible = GetVisibleCount();
  const int position = VertScrollBar()->Position();
  if (Value >= visible + position)
    VertScrollBar()->MoveBy(Value - visible - position + 1);
  else if (Value < position)
    VertScrollBar()->MoveBy(Value - position);
  SetHoverIndex(Value);
}

void TGsPopupList::MouseMove(TShiftState Shift, int X, int Y) {
  TGsPopupControl::MouseMove(Shift, X, Y);
  const RECT control = GetControlRect();
  if (PtInRect(&control, POINT{X, Y}) && !VertScrollBar()->GetThumbMoving())
    SetHoverIndex((Y - 2) / itemHeight_ + VertScrollBar()->Position());
}

void TGsPopupList::AcquireValue(int X, int Y) {
  const RECT control = GetControlRect();
  if (!PtInRect(&control, POINT{X, Y})) return;
  itemIndex_ = (Y - 2) / itemHeight_ + VertScrollBar()->Position();
  if (itemIndex_ >= 0 && itemIndex_ < GetItemCount()) DoInput(items_->Strings(itemIndex_));
}

void TGsPopupList::DoDrawItem(int Index, const TRect& Rect, TGsItemState State) {
  if (OnDrawItem) OnDrawItem(this, Index, Rect, State);
}

void TGsPopupList::Paint() {
  TGsPopupControl::Paint();
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  const TRect control = GetControlRect();
  SetVertClipRect(control);
  const int count = GetItemCount();
  int bottom = control.top;
  for (int i = VertScrollBar()->Position(); i < count; ++i) {
    const TRect row = GetItemRect(i);
    if (row.top > GetControlHeight()) break;
    const bool highlighted = i == hoverIndex_;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(highlighted ? selectionColor_ : dropDownColor_);
    canvas->Font()->SetColor(highlighted ? highlightTextColor_ : clWindowText);
    const TGsItemState state = highlighted ? TGsItemState{isSelected} : TGsItemState{};
    switch (DrawingOptions) {
      case Gsedit::doNormal:
        canvas->FillRect(row);
        DrawItem(i, row);
        break;
      case Gsedit::doBackgroundOnly:
        canvas->FillRect(row);
        DoDrawItem(i, row, state);
        break;
      case Gsedit::doCustom:
        canvas->FillRect(row);
        DrawItem(i, row);
        DoDrawItem(i, row, state);
        break;
      case Gsedit::doCustomOnly: DoDrawItem(i, row, state); break;
    }
    bottom = row.bottom;
  }
  if (bottom < control.bottom) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(dropDownColor_);
    canvas->FillRect(Rect(control.left, bottom, control.right, control.bottom));
  }
}

String TGsPopupList::DisplayText(int Index, int& Indent) {
  Indent = 0;
  const String item = items_->Strings(Index);
  const size_t eq = item.find('=');
  switch (displayMode_) {
    case dmDefault: return item;
    case dmNameList: return eq == String::npos ? String() : item.substr(0, eq);
    case dmValueList: return GetValueFromIndex(Index);
    case dmIndentList: {
      // A name that is no number indents nothing, rather than failing at every repaint.
      int level = 0;
      if (TryStrToInt(eq == String::npos ? String() : item.substr(0, eq), level)) Indent = 10 * level;
      return GetValueFromIndex(Index);
    }
  }
  return item;
}

void TGsPopupList::DrawItem(int Index, const TRect& Rect) {
  TCanvas* canvas = Canvas();
  int left = Rect.left + 2;
  if (showImages_ && images_) {
    if (Index < images_->Count())
      images_->Draw(canvas, left, Rect.top + itemHeight_ / 2 - images_->Height() / 2, Index);
    left = Rect.left + images_->Width() + 5;
  }
  int indent = 0;
  const String text = DisplayText(Index, indent);
  canvas->Brush()->SetStyle(bsClear);
  Gssharedcommon::DrawTextRect(canvas, ::Rect(left + indent, Rect.top, Rect.right, Rect.bottom), taLeftJustify, text,
                               bdLeftToRight);
}

// ---- TFontPopup ----

void TFontPopup::DrawItem(int Index, const TRect& Rect) {
  TCanvas* canvas = Canvas();
  const String name = Items()->Strings(Index);
  canvas->Font()->SetSize(ItemHeight() - 8);
  canvas->Font()->SetName(name);
  canvas->Brush()->SetStyle(bsClear);
  Gssharedcommon::DrawTextRect(canvas, ::Rect(2, Rect.top, Rect.right, Rect.bottom), taLeftJustify, name,
                               bdLeftToRight);
}

// ---- Colour text ----

String LibraryColorToString(TColor Color, bool WithNames) {
  if (WithNames) return ColorToString(Color);
  return Format("%s%.8X", "$", static_cast<int>(Color));
}

String WebColorToString(TColor Color, bool WithNames) {
  const String text = Gssharedcommon::HTMLColorToString(Color);
  if (WithNames) {
    for (const auto& row : Gsconsts::WebColorNames)
      if (text == row[Gsconsts::cnColorValue]) return row[Gsconsts::cnColorName];
  }
  return text;
}

}  // namespace Gspopupcontrol
