// The column's width, visibility, position, sort and option rules, its place on the grid and its listeners.
#include <algorithm>

#include "grid/columns/Gscolumn.h"
#include "grid/columns/Gscolumns.h"

bool TGsCustomColumn::IsGridReading() const { return columns_ != nullptr && columns_->IsReadingState(); }

TComponent* TGsCustomColumn::GetGridComponent() const { return columns_ != nullptr ? columns_->Owner() : nullptr; }

// ---- Width, visibility, position -----------------------------------------------------------------------------

void TGsCustomColumn::SetSilentWidth(int Value) {
  const int old = width_;
  width_ = std::max(Value, minWidth_);
  if (!IsReading()) TryUpdateColumns(false);
  NotifyColumnChange(ccWidth, width_ - old);
}

void TGsCustomColumn::SetWidth(int Value) {
  SetSilentWidth(Value);
  if (columns_ != nullptr) columns_->ResizeColumns(this, false);
  TComponent* grid = GetGridComponent();
  if (grid != nullptr && grid->ComponentState().Contains(csDesigning)) defaultWidth_ = width_;
}

void TGsCustomColumn::SetVisible(bool Value) {
  if (Value == visible_) return;
  visible_ = Value;
  Notify(ccVisibleChange);
  NotifyColumnChange(ccVisible, -1);
  if (IsReading() || columns_ == nullptr) return;
  columns_->UpdateColumns(false);
  columns_->ResizeColumns(nullptr, false);
}

void TGsCustomColumn::SetPosition(int Value) {
  if (columns_ != nullptr && !IsReading() && !IsGridReading()) {
    columns_->ChangePosition(position_, Value);
    NotifyColumnChange(ccPosition, -1);
  }
  position_ = Value;
}

int TGsCustomColumn::GetIndex() const { return columns_ != nullptr ? columns_->IndexOf(this) : -1; }

void TGsCustomColumn::SetIndex(int Value) {
  const int index = GetIndex();
  if (columns_ != nullptr && Value != index) columns_->Move(index, Value);
}

// ---- Sorting and options -------------------------------------------------------------------------------------

void TGsCustomColumn::SetSorted(bool Value) {
  if (GetColumnStyle().Contains(csDisableSorting)) return;
  if (Value && columns_ != nullptr) {
    for (int i = 0; i < columns_->GetCount(); ++i) {
      TGsCustomColumn* column = columns_->GetItem(i);
      if (column->Sorted()) column->SetSorted(false);
    }
  }
  sorted_ = Value;
  NotifyColumnChange(Value ? ccSorted : ccUnsorted, -1);
}

void TGsCustomColumn::Resort() { NotifyColumnChange(ccSorted, -1); }

void TGsCustomColumn::SetOptions(TColumnOptions Value) {
  if (Value.Contains(coSearchColumn) && !options_.Contains(coSearchColumn) && columns_ != nullptr) {
    for (int i = 0; i < columns_->GetCount(); ++i) {
      TGsCustomColumn* column = columns_->GetItem(i);
      if (column != this) column->SetOptionsDirect(column->Options() - TColumnOptions{coSearchColumn});
    }
  }
  const bool keepsAutoSize = options_.Contains(coAutoSize) && Value.Contains(coAutoSize);
  options_ = Value;
  if (columns_ == nullptr || IsGridReading()) return;
  if (!keepsAutoSize) columns_->ResizeColumns(this, true);
  NotifyColumnChange(ccUndefined, -1);
  Notify(cnOptionsChange);
}

void TGsCustomColumn::SetEditing(bool Value) {
  TColumnOptions options = options_;
  if (Value) {
    options << coEditing;
  } else {
    options >> coEditing;
  }
  SetOptions(options);
}

// ---- Place on the grid ---------------------------------------------------------------------------------------

int TGsCustomColumn::GetAbsoluteLeft() const {
  if (columns_ == nullptr || columns_->Grid() == nullptr || position_ < columns_->FixedCols()) return left_;
  return left_ - columns_->Grid()->GetHorzPosition();
}

void TGsCustomColumn::GetClientRect(TRect& R) const {
  const int left = GetAbsoluteLeft();
  TColumnsGridLink* grid = columns_ != nullptr ? columns_->Grid() : nullptr;
  const int headerSize = grid != nullptr ? grid->GetHeaderSize() : 0;
  const int height = grid != nullptr ? grid->GetGridClientHeight() : 0;
  R = TRect{left, headerSize, left + width_, height - headerSize - 4};
}

void TGsCustomColumn::GetMemberRect(TColumnMemberKind Kind, TRect& R) const {
  TColumnsGridLink* grid = columns_ != nullptr ? columns_->Grid() : nullptr;
  if (grid == nullptr || Kind == ckInactiveHeader || Kind == ckIndicator) return;
  const int left = GetAbsoluteLeft();
  TRect area;
  switch (Kind) {
    case ckFooter:
      area = grid->GetFooterRect();
      R = TRect{left, area.top + 4, left + width_, area.bottom};
      break;
    case ckHeader:
      area = grid->GetHeaderRect();
      R = TRect{left, area.top, left + width_, area.bottom};
      break;
    case ckInput:
      area = grid->GetInputRect();
      R = TRect{left, area.top, left + width_, area.bottom - 6};
      break;
    default: break;
  }
}

void TGsCustomColumn::GetSlideRect(TRect& R) const {
  R = TRect{slideBounds_->Left(), slideBounds_->Top(), slideBounds_->GetRight(), slideBounds_->GetBottom()};
}

bool TGsCustomColumn::IsAlone() const { return columns_ != nullptr && columns_->GetVisibleCount() == 1; }

TColumnLocation TGsCustomColumn::GetLocation() const {
  if (IsAlone()) return clAlone;
  if (visibleIndex_ == 0) return clLeftSide;
  if (columns_ != nullptr && visibleIndex_ + 1 == columns_->GetVisibleCount()) return clRightSide;
  return clMiddle;
}

bool TGsCustomColumn::GetFirst() const { return columns_ != nullptr && columns_->IsFirstEnabled(this); }

bool TGsCustomColumn::GetLast() const { return columns_ != nullptr && columns_->IsLastEnabled(this); }

TGsCustomColumn* TGsCustomColumn::GetNextColumn() { return columns_ != nullptr ? columns_->GetNextColumn(this) : this; }

TGsCustomColumn* TGsCustomColumn::GetPrevColumn() { return columns_ != nullptr ? columns_->GetPrevColumn(this) : this; }

bool TGsCustomColumn::GetFocused() const {
  return columns_ != nullptr && columns_->Grid() != nullptr && columns_->Grid()->PressedHeaderColumn() == this;
}

bool TGsCustomColumn::GetHover() const {
  return columns_ != nullptr && columns_->Grid() != nullptr && columns_->Grid()->HoverHeaderColumn() == this;
}

bool TGsCustomColumn::GetSelected() const {
  return columns_ != nullptr && columns_->Grid() != nullptr && columns_->Grid()->SelectedColumn() == GetIndex();
}

bool TGsCustomColumn::IsClipped() const { return columns_ != nullptr && columns_->Clipped(this); }

// ---- Reports -------------------------------------------------------------------------------------------------

void TGsCustomColumn::Refresh(TGridArea Area) {
  if (columns_ != nullptr && columns_->Grid() != nullptr) columns_->Grid()->RefreshColumn(this, Area);
}

void TGsCustomColumn::TryUpdateColumns(bool Reset) {
  if (columns_ != nullptr) columns_->UpdateColumns(Reset);
}

void TGsCustomColumn::Notify(TColumnNotifyOperation Operation) {
  // A listener may unregister itself while it is told.
  const std::vector<TColumnNotifyProc> listeners = notifications_;
  for (const TColumnNotifyProc& proc : listeners) proc(this, Operation);
}

void TGsCustomColumn::RegisterNotification(const TColumnNotifyProc& Proc) { notifications_.push_back(Proc); }

void TGsCustomColumn::UnregisterNotification(const TColumnNotifyProc& Proc) {
  for (auto i = notifications_.size(); i-- > 0;) {
    if (notifications_[i] == Proc) notifications_.erase(notifications_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TGsCustomColumn::NotifyColumnChange(TColumnChangeKind Kind, int Param) {
  if (columns_ != nullptr) columns_->DoColumnChange(this, Kind, Param);
}
