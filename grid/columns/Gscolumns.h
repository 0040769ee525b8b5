#pragma once
// The columns of one grid in two orders: index order (creation and Move; how the grid, the cell store and the
// program address columns) and display order (positions, changed when the user drags a column). It keeps every
// column's left edge and visible index, shares the free width among auto-size columns, and turns column and
// collection changes into three events the grid handles.
#include <memory>
#include <vector>

#include "grid/Gscells.h"
#include "grid/columns/Gscolumn.h"

// What the columns read of the grid that owns them. The grid control implements it; the collection finds it
// on its owner.
class TColumnsGridLink {
 public:
  virtual TGsColumns* GetColumns() = 0;
  virtual TColor GetGridColor() = 0;
  virtual TFont* GetGridFont() = 0;
  virtual TCursor GetGridCursor() = 0;
  virtual bool HasIndicator() = 0;
  virtual int GetHorzPosition() = 0;
  virtual int GetGridClientHeight() = 0;
  virtual int GetHeaderSize() = 0;
  virtual TRect GetBodyRect() = 0;
  virtual int GetInnerWidth() = 0;
  virtual TRect GetHeaderRect() = 0;
  virtual TRect GetFooterRect() = 0;
  virtual TRect GetInputRect() = 0;
  virtual int SelectedColumn() = 0;
  virtual TGsCustomColumn* PressedHeaderColumn() = 0;
  virtual TGsCustomColumn* HoverHeaderColumn() = 0;
  virtual void RefreshColumn(TGsCustomColumn* Column, TGridArea Area) = 0;
  // The grid raises this whenever its column edges must be recomputed.
  virtual void SetOnUpdateColumns(const TNotifyEvent& Handler) = 0;

 protected:
  ~TColumnsGridLink() = default;
};

using TColumnChangeEvent =
    TEvent<void(TObject* Sender, TGsCustomColumn* AColumn, TColumnChangeKind ChangeKind, int Param)>;
using TColumnsChangeEvent = TEvent<void(TObject* Sender, TColumnsOperation ChangeOpearation, int Value1, int Value2)>;

class TGsColumns : public TComponent, public TCellColumnsLink {
 public:
  // AOwner is the grid; when it implements TColumnsGridLink the collection follows it.
  explicit TGsColumns(TComponent* AOwner);
  ~TGsColumns() override;

  TColumnsGridLink* Grid() const { return grid_; }
  const std::vector<TGsCustomColumn*>& Items() const { return items_; }
  const std::vector<TGsCustomColumn*>& PositionItems() const { return positionItems_; }

  // ---- Access ----
  virtual TGsCustomColumn* GetItem(int Index) const;
  TGsCustomColumn* operator[](int Index) const { return GetItem(Index); }
  int GetCount() const override { return static_cast<int>(items_.size()); }
  bool GetEmpty() const { return items_.empty(); }
  int IndexOf(const TGsCustomColumn* Column) const;
  bool Exists(int Index) const { return Index >= 0 && Index < GetCount(); }
  TGsCustomColumn* GetPositionItem(int Index) const;
  void SetPositionItem(int Index, TGsCustomColumn* Column);
  TGsCustomColumn* GetColumn(const String& Name) const;
  int GetVisibleCount() const;
  int GetClientWidth() const;
  TGsCustomColumn* GetFirst() const;
  TGsCustomColumn* GetLast() const;
  TGsCustomColumn* GetFirstEnabled() const;
  TGsCustomColumn* GetLastEnabled() const;
  bool IsFirstEnabled(const TGsCustomColumn* Column) const;
  bool IsLastEnabled(const TGsCustomColumn* Column) const;
  TGsCustomColumn* GetNextColumn(TGsCustomColumn* Column) const;
  TGsCustomColumn* GetPrevColumn(TGsCustomColumn* Column) const;
  bool Clipped(const TGsCustomColumn* Column) const;
  bool IsReadingState() const;
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int Value);
  int FixedWidth() const { return fixedWidth_; }

  // ---- Adding and removing ----
  TGsCustomColumn* Add(const TGsColumnClass& ColumnClass, const String& Caption);
  void AddColumns(const TGsColumnClass& ColumnClass, int Count);
  virtual void AddColumn(TGsCustomColumn* Column);
  TGsCustomColumn* Insert(const TGsColumnClass& ColumnClass, int Index);
  void InsertColumn(TGsCustomColumn* Column, int Index);
  void Delete(int Index);
  void Remove(TGsCustomColumn* Column);
  void Clear();
  void UniqueName(const String& BaseName, String& Name) const;

  // ---- Order and positions ----
  void Move(int CurIndex, int NewIndex);
  void ChangePosition(int CurPos, int NewPos);
  void UpdatePositionList(TGsCustomColumn* Column);
  void HideAll();
  void UpdateColumns(bool ResetPositions);
  void ResizeColumns(TGsCustomColumn* Column, bool Inclusive);

  // ---- Slides ----
  void AutoSizeSlides(int OldWidth, int NewWidth);
  void AnchorSlides(int OldWidth, int NewWidth);

  // ---- Events ----
  virtual void DoColumnChange(TGsCustomColumn* Column, TColumnChangeKind Kind, int Param);
  virtual void DoChange(TColumnsOperation Operation, int Value1, int Value2);
  virtual void DoRepaint(TColumnsOperation Operation, int Value1, int Value2);
  TColumnChangeEvent OnColumnChange;
  TColumnsChangeEvent OnChange;
  TColumnsChangeEvent OnRepaint;

  // ---- What the cell store reads ----
  TColumnType GetColumnType(int Index) const override;
  TFontStyles GetColumnFontStyle(int Index) const override;
  TColor GetColumnColor(int Index) const override;
  TColor GetColumnFontColor(int Index) const override;
  TVirtualCellColumn* GetVirtualColumn(int Index) const override;

 private:
  // A streamed column appends itself to the item list.
  friend class TGsCustomColumn;
  void DoUpdateColumns(TObject* Sender);
  void UpdateFixedWidth();
  bool IsGridDestroying() const;

  std::vector<TGsCustomColumn*> items_;
  std::vector<TGsCustomColumn*> positionItems_;
  // Streamed copies of columns already placed, without an owner to free them.
  std::vector<std::unique_ptr<TGsCustomColumn>> discarded_;
  int fixedCols_ = 0;
  int fixedWidth_ = 0;
  TColumnsGridLink* grid_ = nullptr;
};
