#pragma once
// A grid stand-in for the column tests: a component that answers what the columns read of their grid, owns
// their collection and records what the collection and the columns report.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid/Gsvirtualcolumn.h"
#include "grid/columns/Gscolumns.h"

namespace grid_test {

// A column kind with the text display and no editor.
class TPlainColumn : public TGsCustomColumn {
 public:
  explicit TPlainColumn(TComponent* AOwner)
      : TGsCustomColumn(AOwner, TColumnClasses{{}, TColumnDisplayClass::Of<TTextColumnDisplay>(), {}}) {}
  TColumnStyle GetColumnStyle() override { return Style; }
  TColumnStyle Style;
};

class TTestGrid : public TComponent, public TColumnsGridLink {
 public:
  explicit TTestGrid(TComponent* AOwner = nullptr);
  ~TTestGrid() override;

  TGsColumns* GetColumns() override { return columns_; }
  TColor GetGridColor() override { return Color; }
  TFont* GetGridFont() override { return &Font; }
  TCursor GetGridCursor() override { return Cursor; }
  bool HasIndicator() override { return Indicator; }
  int GetHorzPosition() override { return HorzPosition; }
  int GetGridClientHeight() override { return 300; }
  int GetHeaderSize() override { return 20; }
  TRect GetBodyRect() override { return TRect{Indicator ? 12 : 0, 20, 500, 280}; }
  int GetInnerWidth() override { return InnerWidth; }
  TRect GetHeaderRect() override { return TRect{0, 0, 500, 20}; }
  TRect GetFooterRect() override { return TRect{0, 260, 500, 280}; }
  TRect GetInputRect() override { return TRect{0, 20, 500, 44}; }
  int SelectedColumn() override { return -1; }
  TGsCustomColumn* PressedHeaderColumn() override { return Pressed; }
  TGsCustomColumn* HoverHeaderColumn() override { return Hover; }
  void RefreshColumn(TGsCustomColumn* Column, TGridArea Area) override;
  void SetOnUpdateColumns(const TNotifyEvent& Handler) override { OnUpdateColumns = Handler; }

  // A column of the plain kind added through the collection and named Name.
  TPlainColumn* AddPlain(const String& Name);
  // Columns of the given widths without reports or re-sharing; a negative width marks an auto-size column.
  void AddWidths(const std::vector<int>& Widths);
  std::vector<int> Widths() const;

  TColor Color = clWindow;
  TGsCustomColumn* Pressed = nullptr;
  TGsCustomColumn* Hover = nullptr;
  TFont Font;
  TCursor Cursor = crDefault;
  bool Indicator = false;
  int HorzPosition = 0;
  int InnerWidth = 500;
  // Makes every repaint request raise, to break a step of adding a column.
  bool FailRefresh = false;
  TNotifyEvent OnUpdateColumns;
  // "name:kind:param" per column report, "change:op:v1:v2" / "repaint:op:v1:v2" per collection report,
  // "refresh:name:area" per repaint request.
  std::vector<String> Log;

 private:
  TGsColumns* columns_;
};

}  // namespace grid_test
