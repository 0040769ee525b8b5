#pragma once
// The painter of a column's cells (TColumnDisplay) and the in-cell handler of mouse and keys (TColumnPlay), with
// what both share: one cell's value and the drawing context, loaded by the grid before each use.
#include "grid/columns/Gscolumn.h"
#include "platform/win/Gdi.h"

class TVirtualColElement : public TPersistent {
 public:
  explicit TVirtualColElement(TGsCustomColumn* AColumn) : Column(AColumn) {}

  bool AsBoolean = false;
  TDateTime AsDateTime = 0;
  double AsFloat = 0;
  int AsInteger = 0;
  String AsString;
  TCanvas* Canvas = nullptr;
  TRect ClientRect{};
  TGsCustomColumn* Column;
  TGraphic* AsGraphic = nullptr;
  HWND Handle = nullptr;
};

using TParentRowProc = TEvent<void(int& Row, bool& NextSibling)>;

class TColumnDisplay : public TVirtualColElement {
 public:
  using TVirtualColElement::TVirtualColElement;

  // ClientRect less 2 pixels on the left and on the right.
  virtual void GetTextRect(TRect& R);
  // Text in R with the column's alignment, wrap and reading order; the brush does not fill behind it.
  virtual void DrawTextRect(const String& Text, TRect& R);
  // A small red triangle in the top-right corner of the cell.
  virtual void DrawHintMark();
  virtual int GetContentHeight() { return 0; }
  virtual int GetContentWidth();
  // AsString measured in the text rectangle, without ellipsis.
  virtual void GetTextSize(TSize& Size);
  virtual void Paint() = 0;

  // Moves R's top so that Text, drawn with Format, sits at the bottom or in the middle of R.
  void AdjustTextRect(TRect& R, UINT Format, TVerticalAlignment VerticalAlignment, const String& Text);
  // The whole cell in Color, or only its frame.
  void PaintBackground(TColor Color, bool Fill);
  // The text-drawing flags for the column's settings; R is placed vertically for multi-line text.
  void PrepareDrawText(const String& Text, TRect& R, bool AllowEllipsis, UINT& Format);

  int ChildCount = 0;
  bool Expanded = false;
  bool Highlighted = false;
  TColor HighlightedTextColor = clHighlightText;
  int ImageIndex = -1;
  bool LastChild = false;
  int Level = 0;
  TParentRowProc ParentRowProc;
  int Row = -1;
  bool FocusedCell = false;
  bool FirstRow = false;
};

class TColumnPlay : public TVirtualColElement {
 public:
  using TVirtualColElement::TVirtualColElement;

  int Col() const { return col_; }
  virtual void SetCol(int Value) { col_ = Value; }
  int Row() const { return row_; }
  virtual void SetRow(int Value) { row_ = Value; }
  virtual void KeyPress(char& /*Key*/) {}
  virtual void MouseDown(TMouseButton /*Button*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {}
  virtual void MouseLeave() {}
  virtual void MouseMove(TShiftState /*Shift*/, int /*X*/, int /*Y*/) {}
  virtual void MouseUp(TMouseButton /*Button*/, TShiftState /*Shift*/, int /*X*/, int /*Y*/) {}
  // Takes the check state the display holds and repaints it.
  virtual void Show();

  int Level = 0;
  TNotifyEvent OnChange;
  TNotifyEvent OnExpand;

 protected:
  virtual void DoChange() {
    if (OnChange) OnChange(this);
  }
  virtual void DoExpand() {
    if (OnExpand) OnExpand(this);
  }

 private:
  int col_ = -1;
  int row_ = -1;
};

// The display of the text kinds: the cell's text in the cell rectangle.
class TTextColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
};
