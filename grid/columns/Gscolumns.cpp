// The column collection: its two orders, adding and removing, and the events the grid handles.
#include "grid/columns/Gscolumns.h"

#include <algorithm>

#include "grid/Gsvirtualcolumn.h"

namespace {

[[noreturn]] void ListIndexError(int Index) { throw EListError(Format(rtlmsg::ListIndexError, Index)); }

}  // namespace

TGsColumns::TGsColumns(TComponent* AOwner) : TComponent(AOwner), grid_(dynamic_cast<TColumnsGridLink*>(AOwner)) {
  if (grid_ != nullptr) grid_->SetOnUpdateColumns(TNotifyEvent(this, &TGsColumns::DoUpdateColumns));
}

TGsColumns::~TGsColumns() {
  // The grid may be half gone: while destroying, removing a column only updates the lists.
  Destroying();
  while (!items_.empty()) delete items_.back();
  positionItems_.clear();
}

bool TGsColumns::IsReadingState() const { return Owner() != nullptr && Owner()->ComponentState().Contains(csReading); }

bool TGsColumns::IsGridDestroying() const {
  return ComponentState().Contains(csDestroying) ||
         (Owner() != nullptr && Owner()->ComponentState().Contains(csDestroying));
}

void TGsColumns::DoUpdateColumns(TObject* /*Sender*/) { UpdateColumns(false); }

// ---- Access --------------------------------------------------------------------------------------------------

TGsCustomColumn* TGsColumns::GetItem(int Index) const {
  if (!Exists(Index)) ListIndexError(Index);
  return items_[static_cast<std::size_t>(Index)];
}

int TGsColumns::IndexOf(const TGsCustomColumn* Column) const {
  const auto it = std::find(items_.begin(), items_.end(), Column);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TGsCustomColumn* TGsColumns::GetPositionItem(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(positionItems_.size())) ListIndexError(Index);
  return positionItems_[static_cast<std::size_t>(Index)];
}

void TGsColumns::SetPositionItem(int Index, TGsCustomColumn* Column) {
  if (Index < 0 || Index >= static_cast<int>(positionItems_.size())) ListIndexError(Index);
  positionItems_[static_cast<std::size_t>(Index)] = Column;
}

TGsCustomColumn* TGsColumns::GetColumn(const String& Name) const {
  for (TGsCustomColumn* column : items_) {
    if (SameText(column->Name(), Name)) return column;
  }
  return nullptr;
}

int TGsColumns::GetVisibleCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](auto* c) { return c->Visible(); }));
}

int TGsColumns::GetClientWidth() const {
  int width = 0;
  for (TGsCustomColumn* column : items_) {
    if (column->Visible()) width += column->Width();
  }
  return width;
}

TGsCustomColumn* TGsColumns::GetFirst() const {
  for (TGsCustomColumn* column : positionItems_) {
    if (column->Visible()) return column;
  }
  return nullptr;
}

TGsCustomColumn* TGsColumns::GetLast() const {
  for (auto it = positionItems_.rbegin(); it != positionItems_.rend(); ++it) {
    if ((*it)->Visible()) return *it;
  }
  return nullptr;
}

TGsCustomColumn* TGsColumns::GetFirstEnabled() const {
  for (TGsCustomColumn* column : positionItems_) {
    if (column->Visible() && column->Enabled()) return column;
  }
  return nullptr;
}

TGsCustomColumn* TGsColumns::GetLastEnabled() const {
  for (auto it = positionItems_.rbegin(); it != positionItems_.rend(); ++it) {
    if ((*it)->Visible() && (*it)->Enabled()) return *it;
  }
  return nullptr;
}

bool TGsColumns::IsFirstEnabled(const TGsCustomColumn* Column) const {
  const TGsCustomColumn* first = GetFirstEnabled();
  return first != nullptr && first == Column;
}

bool TGsColumns::IsLastEnabled(const TGsCustomColumn* Column) const {
  const TGsCustomColumn* last = GetLastEnabled();
  return last != nullptr && last == Column;
}

TGsCustomColumn* TGsColumns::GetNextColumn(TGsCustomColumn* Column) const {
  const int count = static_cast<int>(positionItems_.size());
  for (int p = std::max(Column->Position(), 0); p < count; ++p) {
    TGsCustomColumn* column = positionItems_[static_cast<std::size_t>(p)];
    if (column != Column && column->Enabled() && column->Visible()) return column;
  }
  return Column;
}

TGsCustomColumn* TGsColumns::GetPrevColumn(TGsCustomColumn* Column) const {
  const int count = static_cast<int>(positionItems_.size());
  for (int p = std::min(Column->Position(), count - 1); p >= 0; --p) {
    TGsCustomColumn* column = positionItems_[static_cast<std::size_t>(p)];
    if (column != Column && column->Enabled() && column->Visible()) return column;
  }
  return Column;
}

bool TGsColumns::Clipped(const TGsCustomColumn* Column) const {
  const int scroll = grid_ != nullptr ? grid_->GetHorzPosition() : 0;
  return Column->Position() >= fixedCols_ && Column->Left() + Column->Width() - scroll < fixedWidth_;
}

void TGsColumns::SetFixedCols(int Value) {
  fixedCols_ = Value;
  UpdateColumns(false);
}

// ---- Adding and removing -------------------------------------------------------------------------------------

TGsCustomColumn* TGsColumns::Add(const TGsColumnClass& ColumnClass, const String& Caption) {
  TGsCustomColumn* column = ColumnClass.Create(this);
  try {
    AddColumn(column);
    if (grid_ != nullptr) {
      column->SetColor(grid_->GetGridColor());
      column->SetCursor(grid_->GetGridCursor());
      if (column->ParentFont()) column->SetFont(grid_->GetGridFont());
    }
    column->Header()->SetCaption(Caption);
  } catch (...) {
    delete column;
    throw;
  }
  return column;
}

void TGsColumns::AddColumns(const TGsColumnClass& ColumnClass, int Count) {
  for (int i = 0; i < Count; ++i) Add(ColumnClass, String());
}

void TGsColumns::AddColumn(TGsCustomColumn* Column) {
  Column->SetColumns(this);
  items_.push_back(Column);
  positionItems_.push_back(Column);
  Column->SetPositionDirect(static_cast<int>(positionItems_.size()) - 1);
  UpdateColumns(false);
  ResizeColumns(nullptr, false);
  DoChange(TColumnsOperation::opAdd, -1, -1);
  DoRepaint(TColumnsOperation::opAdd, -1, -1);
}

TGsCustomColumn* TGsColumns::Insert(const TGsColumnClass& ColumnClass, int Index) {
  TGsCustomColumn* column = ColumnClass.Create(this);
  try {
    column->SetColumns(this);
    if (grid_ != nullptr) {
      column->SetColor(grid_->GetGridColor());
      column->SetCursor(grid_->GetGridCursor());
      column->SetFont(grid_->GetGridFont());
    }
    InsertColumn(column, Index);
  } catch (...) {
    delete column;
    throw;
  }
  return column;
}

void TGsColumns::InsertColumn(TGsCustomColumn* Column, int Index) {
  if (Index < 0 || Index > GetCount()) ListIndexError(Index);
  Column->SetColumns(this);
  items_.insert(items_.begin() + Index, Column);
  positionItems_.push_back(Column);
  UpdateColumns(true);
  ResizeColumns(nullptr, false);
  DoChange(TColumnsOperation::opInsert, Index, -1);
  DoRepaint(TColumnsOperation::opInsert, Index, -1);
}

void TGsColumns::Delete(int Index) { delete GetItem(Index); }

void TGsColumns::Remove(TGsCustomColumn* Column) {
  const int index = IndexOf(Column);
  if (index >= 0) {
    items_.erase(items_.begin() + index);
    DoChange(TColumnsOperation::opDelete, index, -1);
  }
  const auto it = std::find(positionItems_.begin(), positionItems_.end(), Column);
  if (it != positionItems_.end()) positionItems_.erase(it);
  if (IsGridDestroying()) return;
  UpdateColumns(true);
  ResizeColumns(nullptr, false);
  DoRepaint(TColumnsOperation::opDelete, index, -1);
}

void TGsColumns::Clear() {
  // The lists are emptied first, so the columns leave without reporting one deletion each.
  const std::vector<TGsCustomColumn*> columns = items_;
  items_.clear();
  positionItems_.clear();
  for (auto it = columns.rbegin(); it != columns.rend(); ++it) {
    (*it)->SetColumns(nullptr);
    delete *it;
  }
  DoChange(TColumnsOperation::opClear, -1, -1);
  DoRepaint(TColumnsOperation::opClear, -1, -1);
}

void TGsColumns::UniqueName(const String& BaseName, String& Name) const {
  const TComponent* form = Owner() != nullptr ? Owner()->Owner() : nullptr;
  for (int n = 1;; ++n) {
    Name = BaseName + IntToStr(n);
    if (form == nullptr || form->FindComponent(Name) == nullptr) return;
  }
}

// ---- Order and positions -------------------------------------------------------------------------------------

void TGsColumns::Move(int CurIndex, int NewIndex) {
  if (!Exists(CurIndex) || !Exists(NewIndex)) return;
  TGsCustomColumn* column = items_[static_cast<std::size_t>(CurIndex)];
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, column);
  UpdateColumns(false);
  DoChange(TColumnsOperation::opMove, CurIndex, NewIndex);
  DoRepaint(TColumnsOperation::opMove, CurIndex, NewIndex);
}

void TGsColumns::ChangePosition(int CurPos, int NewPos) {
  if (CurPos == NewPos) return;
  const int count = static_cast<int>(positionItems_.size());
  if (CurPos < 0 || CurPos >= count) ListIndexError(CurPos);
  if (NewPos < 0 || NewPos >= count) ListIndexError(NewPos);
  TGsCustomColumn* column = positionItems_[static_cast<std::size_t>(CurPos)];
  positionItems_.erase(positionItems_.begin() + CurPos);
  positionItems_.insert(positionItems_.begin() + NewPos, column);
  UpdateColumns(true);
  DoColumnChange(column, ccPosition, CurPos);
}

void TGsColumns::UpdatePositionList(TGsCustomColumn* Column) {
  if (!Column->Name().empty()) {
    for (TGsCustomColumn* entry : positionItems_) {
      if (entry == Column || entry->Name() != Column->Name()) continue;
      // The same column read a second time: its values go into the one already placed, and the copy leaves
      // the item list too, so both lists keep holding the same columns. The loader still finishes loading the
      // copy after this, so it is not freed here: its owner frees it, or the collection when it has none.
      entry->Assign(Column);
      const auto it = std::find(items_.begin(), items_.end(), Column);
      if (it != items_.end()) items_.erase(it);
      Column->SetColumns(nullptr);
      if (Column->Owner() == nullptr) discarded_.emplace_back(Column);
      return;
    }
  }
  const auto it = std::find_if(positionItems_.begin(), positionItems_.end(),
                               [Column](auto* entry) { return entry->Position() > Column->Position(); });
  positionItems_.insert(it, Column);
}

void TGsColumns::HideAll() {
  for (TGsCustomColumn* column : items_) {
    column->SetVisibleDirect(false);
    column->SetVisibleIndex(-1);
    column->SetLeft(0);
    column->Notify(ccVisibleChange);
    column->NotifyColumnChange(ccVisible, -1);
  }
  DoRepaint(TColumnsOperation::opDelete, -1, -1);
}

void TGsColumns::UpdateFixedWidth() {
  fixedWidth_ = 0;
  const int fixed = std::min(fixedCols_, static_cast<int>(positionItems_.size()));
  for (int p = 0; p < fixed; ++p) {
    TGsCustomColumn* column = positionItems_[static_cast<std::size_t>(p)];
    if (column->Visible()) fixedWidth_ += column->Width();
  }
}

void TGsColumns::UpdateColumns(bool ResetPositions) {
  UpdateFixedWidth();
  int x = grid_ != nullptr ? grid_->GetBodyRect().left : 0;
  int visibleIndex = 0;
  for (std::size_t p = 0; p < positionItems_.size(); ++p) {
    TGsCustomColumn* column = positionItems_[p];
    if (column->Visible()) {
      column->SetLeft(x);
      column->SetVisibleIndex(visibleIndex++);
      x += column->Width();
    } else {
      column->SetVisibleIndex(-1);
    }
    if (ResetPositions) column->SetPositionDirect(static_cast<int>(p));
  }
}

void TGsColumns::ResizeColumns(TGsCustomColumn* Column, bool Inclusive) {
  if (IsReadingState() || grid_ == nullptr) return;
  const int indicator = grid_->HasIndicator() ? 12 : 0;
  int start = 0;
  int edge = 0;
  if (Column != nullptr) {
    if (Inclusive) {
      start = Column->Position();
      edge = Column->Left();
    } else {
      start = Column->Position() + 1;
      edge = Column->Visible() ? Column->Left() + Column->Width() : Column->Left();
    }
    edge -= indicator;
  }
  start = std::max(start, 0);
  long double free = grid_->GetInnerWidth() - edge;

  // The shares come from the widths before this pass.
  std::vector<std::pair<TGsCustomColumn*, int>> autoColumns;
  long double fixed = 0;
  long double autoWidth = 0;
  for (std::size_t p = static_cast<std::size_t>(start); p < positionItems_.size(); ++p) {
    TGsCustomColumn* column = positionItems_[p];
    if (!column->Visible()) continue;
    if (column->Options().Contains(coAutoSize)) {
      autoColumns.emplace_back(column, column->Width());
      autoWidth += column->Width();
    } else {
      fixed += column->Width();
    }
  }
  free -= fixed;

  long double carry = 0;
  TGsCustomColumn* lower = nullptr;
  for (const auto& [column, width] : autoColumns) {
    const long double share = autoWidth != 0 ? width / autoWidth : 0;
    const int w = static_cast<int>(Trunc(static_cast<double>(free * share)));
    carry = free * share + carry - w;
    if (carry >= 1) {
      column->SetSilentWidth(w + 1);
      carry -= 1;
    } else {
      column->SetSilentWidth(w);
      lower = column;
    }
  }
  if (carry > 0.001L && lower != nullptr) lower->SetSilentWidth(lower->Width() + 1);
}

// ---- Slides --------------------------------------------------------------------------------------------------

void TGsColumns::AutoSizeSlides(int OldWidth, int NewWidth) {
  // No old width to scale from.
  if (OldWidth <= 0) return;
  for (TGsCustomColumn* column : items_) {
    if (!column->SlideOptions().Contains(soAutoSize)) continue;
    TGsSlideBounds* bounds = column->SlideBounds();
    const double width = static_cast<double>(bounds->Width()) / OldWidth * 100;
    bounds->SetWidth(static_cast<int>(Round(NewWidth * width / 100)));
    const double left = static_cast<double>(bounds->Left()) / OldWidth * 100;
    bounds->SetLeft(static_cast<int>(Round(NewWidth * left / 100)));
  }
}

void TGsColumns::AnchorSlides(int OldWidth, int NewWidth) {
  for (TGsCustomColumn* column : items_) {
    const TAnchors anchors = column->SlideAnchors();
    if (!anchors.Contains(akRight)) continue;
    TGsSlideBounds* bounds = column->SlideBounds();
    if (anchors.Contains(akLeft)) {
      bounds->SetWidth(bounds->Width() + NewWidth - OldWidth);
    } else {
      bounds->SetLeft(bounds->Left() + NewWidth - OldWidth);
    }
  }
}

// ---- Events --------------------------------------------------------------------------------------------------

void TGsColumns::DoColumnChange(TGsCustomColumn* Column, TColumnChangeKind Kind, int Param) {
  if (OnColumnChange) OnColumnChange(this, Column, Kind, Param);
}

void TGsColumns::DoChange(TColumnsOperation Operation, int Value1, int Value2) {
  if (OnChange) OnChange(this, Operation, Value1, Value2);
}

void TGsColumns::DoRepaint(TColumnsOperation Operation, int Value1, int Value2) {
  if (OnRepaint) OnRepaint(this, Operation, Value1, Value2);
}

// ---- What the cell store reads -------------------------------------------------------------------------------

TColumnType TGsColumns::GetColumnType(int Index) const { return GetItem(Index)->ColumnType(); }

TFontStyles TGsColumns::GetColumnFontStyle(int Index) const { return GetItem(Index)->Font()->Style(); }

TColor TGsColumns::GetColumnColor(int Index) const { return GetItem(Index)->Color(); }

TColor TGsColumns::GetColumnFontColor(int Index) const { return GetItem(Index)->Font()->Color(); }

TVirtualCellColumn* TGsColumns::GetVirtualColumn(int Index) const {
  return dynamic_cast<TVirtualCellColumn*>(GetItem(Index));
}
