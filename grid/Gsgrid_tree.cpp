// The concrete grid's row tree, row visibility and row heights, and the pixel shifting that follows them.
// Rows form a tree by their levels: a row's descendants follow it contiguously, each with a greater level.

#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumndisplay.h"

// ---- Navigation ----------------------------------------------------------------------------------------------

int TGsGrid::GetLevel(int ARow) { return cellStore_->GetRow(ARow)->Level; }

bool TGsGrid::HasChildren(int ARow) { return cellStore_->GetRow(ARow)->ChildCount > 0; }

int TGsGrid::GetChildCount(int ARow, bool Flag) {
  return Flag ? cellStore_->GetChildCount(ARow) : cellStore_->GetChildsCount(ARow);
}

int TGsGrid::GetFirstChild(int ARow) {
  if (!RowInStore(ARow + 1)) return -1;
  return GetLevel(ARow + 1) > GetLevel(ARow) ? ARow + 1 : -1;
}

int TGsGrid::GetLastChild(int ARow) {
  const int descendants = cellStore_->GetChildCount(ARow);
  return descendants > 0 ? ARow + descendants : -1;
}

int TGsGrid::GetNextSibling(int ARow) {
  const int level = GetLevel(ARow);
  for (int r = ARow + 1; r < GetRowCount(); ++r) {
    const int other = GetLevel(r);
    if (other == level) return r;
    if (other < level) break;
  }
  return -1;
}

int TGsGrid::GetPrevSibling(int ARow) {
  const int level = GetLevel(ARow);
  for (int r = ARow - 1; r >= 0; --r) {
    const int other = GetLevel(r);
    if (other == level) return r;
    if (other < level) break;
  }
  return -1;
}

int TGsGrid::GetParent(int ARow) {
  const TRow* row = cellStore_->GetRow(ARow);
  if (row->Level == 0 || !row->Parent) return -1;
  return cellStore_->GetRowIndex(row->Parent);
}

void TGsGrid::ParentRowProc(int& ARow, int& ANext) {
  ANext = GetNextSibling(ARow);
  ARow = GetParent(ARow);
}

namespace {

// Walks the ChildCount children of Parent from Next on, and their own children, in row order. Only rows deeper
// than Parent are taken: a count that disagrees with the levels never reaches past the subtree.
void WalkChildren(TGsGrid* Grid, TCells* Store, int Parent, int& Next, bool Expanded, int& Count, int& Height) {
  const TRow* parent = Store->GetRow(Parent);
  const bool open = Expanded && parent->Expanded;
  for (int i = 0; i < parent->ChildCount && Next < Store->RowCount(); ++i) {
    if (Store->GetRow(Next)->Level <= parent->Level) break;
    const int child = Next++;
    ++Count;
    if (open) Height += Grid->GetRowHeight(child) + Grid->GetGridSpace(lpTopBottom);
    WalkChildren(Grid, Store, child, Next, open, Count, Height);
  }
}

}  // namespace

void TGsGrid::GetRowsHeight(int ARow, int& Count, int& Height) {
  Count = 0;
  Height = GetRowHeight(ARow) + gridSpace_[lpTopBottom];
  int next = ARow + 1;
  WalkChildren(this, cellStore_.get(), ARow, next, true, Count, Height);
}

// ---- Child rows ----------------------------------------------------------------------------------------------

int TGsGrid::AddChildRow(int ARow, TChildRowPosition Position) {
  const int index = Position == crFirst ? ARow + 1 : ARow + GetChildCount(ARow, true) + 1;
  return AddChildRowAt(ARow, index);
}

int TGsGrid::InsertChildRow(int Offset, int ARow) { return AddChildRowAt(ARow, ARow + Offset + 1); }

int TGsGrid::AddChildRowAt(int ARow, int Index) {
  cellStore_->AddChildRow(ARow, Index);
  if (options_.Contains(goUseDefaultValues)) ApplyDefaultValues(Index, Index);
  if (topRow_ >= Index) ++topRow_;
  const TRow* child = cellStore_->GetRow(Index);
  const bool shown = child->Shown;
  if (shown) ShowRow(Index, rowSize_, true);
  lastPaintedRow_ = LastRowInView();
  // The parent's expand button appears with its first child.
  const TRow* parent = cellStore_->GetRow(ARow);
  if (!IsUpdating() && parent->Shown && parent->ChildCount == 1) RefreshRow(ARow);
  lastAddedRow_ = Index;
  FollowInsertedRow(Index, shown);
  UpdateVertScrollBar();
  DoDataChange(dcChildRowAdded, Index);
  return Index;
}

void TGsGrid::ClearChildRows(int ARow) {
  int count = 0;
  int height = 0;
  GetRowsHeight(ARow, count, height);
  for (int r = ARow + count; r > ARow; --r) cellStore_->DeleteRow(r);
  cellStore_->GetRow(ARow)->Clear();
  // The store removed the rows without the grid's bookkeeping: nothing may point into or past them now.
  // Rows after the subtree moved up by its size; a position inside it falls back on the parent.
  const auto follow = [&](int Row) { return Row > ARow + count ? Row - count : Row > ARow ? ARow : Row; };
  topRow_ = follow(topRow_);
  if (selectedRow_ > ARow) SetSelectedCell(selectedColumn_, follow(selectedRow_));
  firstVisibleRow_ = GetFirstVisible(0);
  lastVisibleRow_ = GetLastVisible(GetRowCount() - 1);
  UpdateVertScrollBar();
  // The position counts the visible rows above the top row; the body is repainted whole below.
  int above = 0;
  for (int r = 0; r < topRow_; ++r)
    if (GetRowVisible(r)) ++above;
  Gsscrollcontrol::TGsScrollBar* bar = VertScrollBar();
  bar->BeginUpdate();
  bar->SetPosition(above);
  bar->EndUpdate();
  Invalidate();
}

void TGsGrid::DeleteChildRow(int ARow, int Index) {
  if (GetChildCount(ARow, true) == 0 || Index < 0) return;
  // The Index-th direct child, counted from 0.
  const int level = GetLevel(ARow);
  int found = -1;
  for (int r = ARow + 1, n = 0; r < GetRowCount() && GetLevel(r) > level; ++r) {
    if (GetLevel(r) != level + 1) continue;
    if (n++ == Index) {
      found = r;
      break;
    }
  }
  if (found < 0) return;
  DeleteRow(found);
  // Its expand button goes with its last child.
  if (!HasChildren(ARow)) RefreshRow(ARow);
}

// ---- Expanding and collapsing --------------------------------------------------------------------------------

bool TGsGrid::GetExpanded(int ARow) { return cellStore_->GetRow(ARow)->Expanded; }

void TGsGrid::SetExpanded(int ARow, bool Value) {
  TRow* row = cellStore_->GetRow(ARow);
  if (row->Expanded == Value) return;
  row->Expanded = Value;
  RefreshRow(ARow);
  // Under a folded ancestor the children stay hidden; they show when that ancestor unfolds.
  if (row->ChildCount > 0 && (row->Shown || !Value)) {
    ExpandRows(ARow, row->ChildCount, Value);
    UpdateVertScrollBar();
  }
  DoExpand(ARow);
}

void TGsGrid::ExpandRows(int ARow, int Count, bool Expand) {
  (void)Count;
  const int level = GetLevel(ARow);
  int r = ARow + 1;
  while (r < GetRowCount() && GetLevel(r) > level) {
    const TRow* row = cellStore_->GetRow(r);
    if (Expand) {
      if (!row->Shown) {
        cellStore_->ExpandRow(r, true);
        // A row hidden on its own stays hidden and takes no pixels.
        if (GetRowVisible(r)) {
          if (r > lastVisibleRow_) lastVisibleRow_ = r;
          if (r < firstVisibleRow_) firstVisibleRow_ = r;
          ShowRow(r, row->Height, true);
        }
      }
      // A collapsed child keeps its own subtree folded.
      if (!row->Expanded) r += GetChildCount(r, true);
    } else if (row->Shown) {
      const bool wasVisible = GetRowVisible(r);
      cellStore_->ExpandRow(r, false);
      if (wasVisible) ShowRow(r, row->Height, false);
    }
    ++r;
  }
  if (!Expand) {
    // The first and last visible rows stay exact when they were folded away.
    if (!GetRowVisible(lastVisibleRow_)) lastVisibleRow_ = GetLastVisible(lastVisibleRow_);
    if (!GetRowVisible(firstVisibleRow_)) firstVisibleRow_ = GetFirstVisible(firstVisibleRow_);
  }
}

void TGsGrid::DoExpand(int ARow) {
  if (OnExpand) OnExpand(this, ARow);
}

// ---- Visibility and height of one row ------------------------------------------------------------------------

void TGsGrid::SetRowVisible(int ARow, bool Value) {
  const bool was = GetRowVisible(ARow);
  if (was == Value) return;
  cellStore_->ShowRow(ARow, Value);
  // Under a collapsed parent the flag is kept for later, but the row stays hidden and moves nothing.
  if (GetRowVisible(ARow) == was) return;
  const int size = gridStyle_ == gsSlides ? slideSize_ : GetRowHeight(ARow);
  if (!IsUpdating()) ShowRow(ARow, size, Value);
  TGsCustomGridControl::SetRowVisible(ARow, Value);
}

void TGsGrid::SetRowHeight(int ARow, int Value) {
  const int old = GetRowHeight(ARow);
  if (old == Value) return;
  const int delta = Value - old;
  cellStore_->GetRow(ARow)->Height = Value;
  cellStore_->RowsChangedFrom(ARow);
  TGsCustomGridControl::SetRowHeight(ARow, Value);
  if (!GetRowVisible(ARow)) return;
  RefreshRow(ARow);
  ScrollBody(GetRowTop(ARow) + Value, delta);
  UpdateVertScrollBar();
}

void TGsGrid::ScrollBody(int Top, int Dy) {
  if (!HandleAllocated() || Dy == 0) return;
  const TRect body = GetBodyRect();
  const RECT area{0, Top, ClientWidth(), body.bottom};
  if (area.top >= area.bottom) return;
  ScrollWindowEx(Handle(), 0, Dy, &area, &area, nullptr, nullptr, SW_INVALIDATE);
}

void TGsGrid::ShowRow(int ARow, int Size, bool Show) {
  Gsscrollcontrol::TGsScrollBar* bar = VertScrollBar();
  const int between = gridSpace_[lpTopBottom];
  if (GetVisibleRows() == 0) {
    ScrollBody(GetRowTop(ARow), -Size - between);
    topRow_ = 0;
  }
  if (ARow == topRow_) {
    int dy = 0;
    if (!Show) {
      if (!bar->IsLast() && GetVisibleRows() > 0)
        while (topRow_ < GetRowCount() - 1 && !GetRowVisible(topRow_)) ++topRow_;
      dy = -between - Size;
      if (bar->IsLast()) bar->Prior();
    } else {
      dy = gridSpace_[lpBottom] + Size;
    }
    ScrollBody(GetBodyRect().top, dy);
  } else if (topRow_ < ARow) {
    const int top = gridStyle_ == gsSlides ? GetSlideTop(ARow) : GetRowTop(ARow);
    ScrollBody(top, Show ? between + Size : -(between + Size));
    if (bar->IsLast()) bar->Prior();
  } else if (bar->IsFirst()) {
    int dy = between - Size;
    if (Show) {
      topRow_ = ARow;
      dy = between + Size;
    }
    ScrollBody(GetBodyRect().top, dy);
  } else {
    // Rows above the view change only the position, not the pixels. Every caller has already hidden the row
    // it reports, so a hidden row counts one visible row less above the view.
    bar->BeginUpdate();
    if (Show || bar->IsLast())
      bar->Next();
    else
      bar->Prior();
    bar->EndUpdate();
  }
  UpdateVertScrollBar();
}

// ---- Tree display data ---------------------------------------------------------------------------------------

void TGsGrid::SetDisplayParams(int ACol, int ARow, TColumnDisplay* Display) {
  TGsCustomGridControl::SetDisplayParams(ACol, ARow, Display);
  if (!dynamic_cast<TGsTreeColumn*>(columns_->GetItem(ACol))) return;
  const TRow* row = cellStore_->GetRow(ARow);
  Display->ParentRowProc = TParentRowProc([this](int& Row, int& Next) { ParentRowProc(Row, Next); });
  Display->Row = ARow;
  Display->FirstRow = ARow == firstVisibleRow_;
  Display->LastChild = GetNextSibling(ARow) < 0;
  Display->ChildCount = row->ChildCount;
  Display->Level = row->Level;
  Display->Expanded = row->Expanded;
}
