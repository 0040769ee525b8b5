#pragma once
// The painter of a column's cells (TColumnDisplay) and the in-cell handler of mouse and keys (TColumnPlay), with
// what both share: one cell's value and the drawing context, loaded by the grid before each use.
#include "grid/columns/Gscolumnkinds.h"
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

// Row becomes its parent (-1 at the top); NextSibling the row's next sibling, -1 when it has none.
using TParentRowProc = TEvent<void(int& Row, int& NextSibling)>;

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

// The memo kind's text: always several lines, placed vertically in the cell.
class TMemoColumnDisplay : public TTextColumnDisplay {
 public:
  using TTextColumnDisplay::TTextColumnDisplay;
  void Paint() override;
  void GetTextRect(TRect& R) override;
  void DrawTextRect(const String& Text, TRect& R) override;
};

// A bitmap drawn see-through where it has the colour of its bottom-left pixel.
void MakeTransparent(TBitmap* Bitmap);

// ---- Text displays of the value kinds ------------------------------------------------------------------------
// Each hands the column the member of its own value kind and draws the text the column makes of it.
class TNumberColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
};

class TDateColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
};

class TTimeColumnDisplay : public TTextColumnDisplay {
 public:
  using TTextColumnDisplay::TTextColumnDisplay;
  void Paint() override;
};

class TIncrementColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
};

// ---- Graphic displays and plays ------------------------------------------------------------------------------
class TCheckBoxColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
  int GetContentWidth() override;
  virtual void DrawCheckBoxState(const TRect& Rect, bool Checked, bool Hot, bool Pressed);
};

class TCheckBoxColumnPlay : public TColumnPlay {
 public:
  using TColumnPlay::TColumnPlay;
  // The box in cell-relative coordinates, placed in the cell grown by one pixel on every side.
  void GetCheckBoxRect(TRect& R);
  void KeyPress(char& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Show() override;
  void Toggle();

 protected:
  // The grid hears first, then the check-box column's own OnChange.
  void DoChange() override;
};

class TProgressColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
  // Boxes as high as R, two pixels apart; none that would reach R's right edge.
  void DrawBoxes(const TRect& R, TColor Color);
  void DrawProgressBar(TColor ProgressColor, TColor HighValueColor, TColor LowValueColor, TColor BorderColor,
                       TProgressStyle Style, double Value, int Max, int Margin, int ProgressHeight, int HighValueBound,
                       int LowValueBound, bool ShowText, bool Transparent, bool RoundCorners,
                       TProgressTextPosition TextPosition, int Precision);
};

class TRateColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
  int GetContentWidth() override;
  void DrawRates(TBitmap* Glyph, TBitmap* EmptyGlyph, bool Transparent, int Value, int Max);
};

class TRateColumnPlay : public TColumnPlay {
 public:
  using TColumnPlay::TColumnPlay;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Show() override;
  virtual int GetGlyphHeight();
  virtual int GetGlyphWidth();
  virtual int GetMax();
  // The rating under a cell-relative point, 1 for the first glyph; -1 outside the strip.
  virtual int GetValueAtPos(int X, int Y);
  void GetRatesRect(TRect& R);

 private:
  void SetValue(int Value);
};

class TImageColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
  int GetContentWidth() override;
  void DrawImage(TCustomImageList* Images, int Index);
};

class TGraphicColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
  void DrawPicture(TGraphic* Graphic, int Margin, bool Stretch, int BorderWidth);
  // The graphic scaled to fit R with its proportions kept, centred along the spare direction.
  void DrawConstrainedPicture(TGraphic* Graphic, const TRect& R);
};

class TTreeColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
  void GetTextRect(TRect& R) override;
  int GetContentWidth() override;
  int GetIndent() const { return Level * 19; }
  TRect GetButtonRect(const TRect& R, int ALevel) const;
  void DrawLines();
  void DrawImages();
};

class TTreeColumnPlay : public TColumnPlay {
 public:
  using TColumnPlay::TColumnPlay;
  void KeyPress(char& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Cell-relative: the play's rectangle is the cell with its Padding.
  TRect GetButtonRect(const TRect& R, int ALevel) const;
};

// ---- Markup and links ----------------------------------------------------------------------------------------
class THtmlColumnDisplay : public TColumnDisplay {
 public:
  using TColumnDisplay::TColumnDisplay;
  void Paint() override;
  void GetTextSize(TSize& Size) override;
};

class THtmlColumnPlay : public TColumnPlay {
 public:
  using TColumnPlay::TColumnPlay;
  void MouseLeave() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  // The target of the link under a cell-relative point; empty beside every link.
  String LinkAt(int X, int Y);
};

class THyperlinkColumnDisplay : public TTextColumnDisplay {
 public:
  using TTextColumnDisplay::TTextColumnDisplay;
  void Paint() override;
  void GetTextSize(TSize& Size) override;
};

class THyperlinkColumnPlay : public TColumnPlay {
 public:
  using TColumnPlay::TColumnPlay;
  void MouseLeave() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Over the link text of this play's own cell: as high as the cell, as wide as the text in the column font.
  virtual bool MouseIsOverHyperlink(int X, int Y);
};

// ---- Item lists ----------------------------------------------------------------------------------------------
// The combo-box and list kinds: the item's text, its image from the column's list, or both.
class TCustomStringsColumnDisplay : public TTextColumnDisplay {
 public:
  using TTextColumnDisplay::TTextColumnDisplay;
  void Paint() override;
  void GetTextRect(TRect& R) override;
  int GetContentWidth() override;
  void DrawContent(TDisplayMode DisplayMode, const String& Text, TCustomImageList* Images, int Index);
};

class TStringsColumnDisplay : public TCustomStringsColumnDisplay {
 public:
  using TCustomStringsColumnDisplay::TCustomStringsColumnDisplay;
};

// The colour kind's cell: the colour's name after a swatch of it.
class TGsColorColumnDisplay : public TTextColumnDisplay {
 public:
  using TTextColumnDisplay::TTextColumnDisplay;
  void GetTextRect(TRect& R) override;
  void Paint() override;
};
