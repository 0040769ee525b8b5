#pragma once
// The painters of everything in the grid that is not a cell: headers, footers, the input row, the indicator
// column, the corner boxes, the splitters and the empty header area. One painter per header style; the grid
// makes one of them current.
#include "grid/columns/Gscolumn.h"
#include "platform/win/Themes.h"

enum TStyleDisplayAttribute { sdaHoverEnabled, sdaInvertFocus, sdaCustomArrow };
using TStyleDisplayAttributes = Set<TStyleDisplayAttribute>;
enum TBoxLocation { bpAlone, bpBottom, bpTop };
using TStyleDrawEvent = TEvent<void(TObject* Sender, int Index, const TRect& Rect)>;

class TStyleDisplay : public TPersistent {
 public:
  explicit TStyleDisplay(TComponent* AOwner) : Owner(AOwner) {}
  void Assign(TPersistent* /*Source*/) override {}

  virtual int GetHeaderMargin(TGsCustomColumn* Column);
  virtual TStyleDisplayAttributes GetStyleDisplayAttributes() { return {}; }
  virtual void AdjustTextRect(TRect& /*R*/) {}
  virtual void DrawArrow(int X, int Y, bool Ascending);
  virtual void DrawFooterContent(TGsCustomColumn* Column, const TRect& Rect);
  virtual void DrawHeaderContent(TGsCustomColumn* Column, const TRect& Rect);
  virtual void DrawAreaSplitter(const TRect& Rect) { DrawCornerBox(Rect, bpAlone); }
  virtual void DrawCornerBox(const TRect& Rect, TBoxLocation Location);
  virtual void DrawFooter(TGsCustomColumn* Column, const TRect& Rect, bool GridLines);
  virtual void DrawHeader(TGsCustomColumn* Column, const TRect& Rect);
  virtual void DrawHeaderBackground(TGsCustomColumn* /*Column*/, const TRect& /*Rect*/) {}
  virtual void DrawIndicator(const TRect& Rect, int Row);
  virtual void DrawIndicatorState(const TRect& Rect, bool Marker, bool Invert);
  virtual void DrawInput(TGsCustomColumn* Column, const TRect& Rect, bool GridLines, bool InputSelected, bool Focused);
  virtual void DrawInactiveHeader(const TRect& Rect) { FillOwner(Rect); }

  // The room the header's caption and glyph need, by the header's display mode.
  int GetHeaderContentWidth(TGsCustomColumn* Column);
  // Text vertically centred, cut with an ellipsis; one line unless MultiLine.
  void DoDrawText(TCanvas* ACanvas, TRect Rect, bool MultiLine, const String& Text);
  // A line along the bottom and one along the right edge in Color.
  void DrawGrid(const TRect& Rect, TColor Color);

  TCanvas* Canvas = nullptr;
  bool DrawStates = true;
  bool Themed = false;
  HTHEME Theme = nullptr;
  TComponent* Owner;
  TStyleDrawEvent OnFooterDraw;
  TStyleDrawEvent OnHeaderDraw;

 protected:
  TColor OwnerColor();
  void FillOwner(const TRect& Rect);
  void Line(TColor Color, int X1, int Y1, int X2, int Y2);
  bool IsPressed(TGsCustomColumn* Column);
  bool IsHot(TGsCustomColumn* Column);
  // The header theme's Part in State over Rect.
  void ThemeHeader(const TRect& Rect, int Part, int State);
};

class TDefaultStyleDisplay : public TStyleDisplay {
 public:
  using TStyleDisplay::TStyleDisplay;
  TStyleDisplayAttributes GetStyleDisplayAttributes() override;
  void DrawHeaderBackground(TGsCustomColumn* Column, const TRect& Rect) override;
  void DrawCornerBox(const TRect& Rect, TBoxLocation Location) override;
  void DrawInactiveHeader(const TRect& Rect) override;
  // The classic notched 3-D frame in the header's colour.
  virtual void DrawDefaultFrameBox(TGsCustomColumn* Column, const TRect& Rect);
  virtual void DrawThemedFrameBox(TGsCustomColumn* Column, const TRect& Rect);
  // The footer's corner as a raised cell.
  void DrawFooterIndicator(const TRect& Rect);
};

class TFlatStyleDisplay : public TStyleDisplay {
 public:
  using TStyleDisplay::TStyleDisplay;
  void DrawHeaderBackground(TGsCustomColumn* Column, const TRect& Rect) override { DrawDefaultFrameBox(Column, Rect); }
  void DrawCornerBox(const TRect& Rect, TBoxLocation Location) override;
  void DrawIndicator(const TRect& Rect, int /*Row*/) override { DrawCornerBox(Rect, bpAlone); }
  void DrawAreaSplitter(const TRect& Rect) override;
  virtual void DrawDefaultFrameBox(TGsCustomColumn* Column, const TRect& Rect);
};

class TOldStyleDisplay : public TStyleDisplay {
 public:
  using TStyleDisplay::TStyleDisplay;
  TStyleDisplayAttributes GetStyleDisplayAttributes() override { return {sdaInvertFocus}; }
  void DrawHeaderBackground(TGsCustomColumn* /*Column*/, const TRect& Rect) override { DrawFrameBox(Rect); }
  void DrawCornerBox(const TRect& Rect, TBoxLocation /*Location*/) override { DrawFrameBox(Rect); }
  void DrawIndicator(const TRect& Rect, int /*Row*/) override { DrawFrameBox(Rect); }
  void DrawFrameBox(const TRect& Rect);
};

class TOutlookStyleDisplay : public TStyleDisplay {
 public:
  using TStyleDisplay::TStyleDisplay;
  TStyleDisplayAttributes GetStyleDisplayAttributes() override { return {sdaInvertFocus}; }
  void AdjustTextRect(TRect& R) override { R.bottom -= 3; }
  void DrawHeaderBackground(TGsCustomColumn* Column, const TRect& Rect) override { DrawFrameBox(Column, Rect); }
  void DrawCornerBox(const TRect& Rect, TBoxLocation Location) override;
  void DrawAreaSplitter(const TRect& Rect) override;
  virtual void DrawFrameBox(TGsCustomColumn* Column, const TRect& Rect);

 private:
  void DrawBox(const TRect& Rect, TColor Color, TColumnLocation Location, bool LeftLine);
};

class TVistaStyleDisplay : public TStyleDisplay {
 public:
  using TStyleDisplay::TStyleDisplay;
  TStyleDisplayAttributes GetStyleDisplayAttributes() override { return {sdaCustomArrow}; }
  void AdjustTextRect(TRect& R) override { R.left += 2; }
  void DrawHeaderBackground(TGsCustomColumn* Column, const TRect& Rect) override { DrawFrameBox(Column, Rect); }
  void DrawIndicator(const TRect& Rect, int Row) override;
  virtual void DrawFrameBox(TGsCustomColumn* Column, const TRect& Rect);

 private:
  void DrawUnsorted(const TRect& Rect);
};

class TOffice2007StyleDisplay : public TStyleDisplay {
 public:
  using TStyleDisplay::TStyleDisplay;
  void AdjustTextRect(TRect& R) override { R.left += 2; }
  void DrawHeaderBackground(TGsCustomColumn* Column, const TRect& Rect) override { DrawFrameBox(Column, Rect); }
  void DrawCornerBox(const TRect& Rect, TBoxLocation Location) override;
  void DrawIndicator(const TRect& Rect, int /*Row*/) override { DrawCornerBox(Rect, bpAlone); }
  void DrawAreaSplitter(const TRect& Rect) override;
  virtual void DrawFrameBox(TGsCustomColumn* Column, const TRect& Rect);

 protected:
  // The gradient's top and bottom colours.
  virtual TColor GradientStart();
  virtual TColor GradientEnd();
};

class TOffice2010StyleDisplay : public TOffice2007StyleDisplay {
 public:
  using TOffice2007StyleDisplay::TOffice2007StyleDisplay;
  void DrawArrow(int X, int Y, bool Ascending) override;

 protected:
  TColor GradientStart() override;
  TColor GradientEnd() override;
};
