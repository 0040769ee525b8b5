// The header styles: the base painter (content, footer, input, indicator, arrow) and the seven looks.
#include "grid/columns/Gsstyledisplay.h"

#include <algorithm>

#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "grid/columns/Gscolumns.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskUtils.h"

using Gssharedcommon::TGraphicsProvider;

namespace {

constexpr TColor kWhite = static_cast<TColor>(0xFFFFFF);
constexpr TColor kVistaFace = static_cast<TColor>(0xF0F0F0);
constexpr TColor kVistaBand = static_cast<TColor>(0xF0DCAF);  // red 175, green 220, blue 240
constexpr TColor kOffice2010Arrow = static_cast<TColor>(0xB5ACA5);

TColumnsGridLink* GridOf(TGsCustomColumn* Column) {
  return Column->Columns() != nullptr ? Column->Columns()->Grid() : nullptr;
}

// A header without a colour of its own takes the button face.
TColor HeaderColor(TGsCustomColumn* Column) {
  const TColor color = Column->Header()->Color();
  return color == clNone ? clBtnFace : color;
}

bool HasGlyph(TColumnPart* Part) {
  return Part->Glyph() != nullptr && !Part->Glyph()->Empty() && Part->DisplayMode() != dmTextOnly;
}

void DrawGlyph(TCanvas* Canvas, TBitmap* Glyph, int X, int Y) {
  Glyph->SetTransparent(true);
  Canvas->Draw(X, Y, Glyph);
}

TColor Scheme(Gsthemessupport::TColorSchemeElement Element) {
  return Gsthemessupport::SchemeColor(Element, Gsthemessupport::ColorScheme);
}

// A line down the right edge and along the bottom, as the lower-right border of a box.
void RightBottomEdge(TCanvas* Canvas, const TRect& Rect, TColor Color) {
  Canvas->Pen()->SetColor(Color);
  const TPoint edge[] = {
      {Rect.right - 1, Rect.top}, {Rect.right - 1, Rect.bottom - 1}, {Rect.left - 1, Rect.bottom - 1}};
  Canvas->Polyline(edge, 3);
}

void Triangle(TCanvas* Canvas, TColor Pen, TColor Brush, const TPoint (&Points)[3]) {
  Canvas->Pen()->SetColor(Pen);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Brush);
  Canvas->Polygon(Points, 3);
}

}  // namespace

// ---- TStyleDisplay -------------------------------------------------------------------------------------------

TColor TStyleDisplay::OwnerColor() {
  auto* grid = dynamic_cast<TColumnsGridLink*>(Owner);
  return grid != nullptr ? grid->GetGridColor() : clBtnFace;
}

void TStyleDisplay::FillOwner(const TRect& Rect) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(OwnerColor());
  Canvas->FillRect(Rect);
}

void TStyleDisplay::Line(TColor Color, int X1, int Y1, int X2, int Y2) {
  Canvas->Pen()->SetColor(Color);
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

bool TStyleDisplay::IsPressed(TGsCustomColumn* Column) {
  TColumnsGridLink* grid = GridOf(Column);
  return grid != nullptr && grid->PressedHeaderColumn() == Column;
}

bool TStyleDisplay::IsHot(TGsCustomColumn* Column) {
  TColumnsGridLink* grid = GridOf(Column);
  return grid != nullptr && grid->HoverHeaderColumn() == Column;
}

void TStyleDisplay::ThemeHeader(const TRect& Rect, int Part, int State) {
  if (Theme != nullptr && Gsthemessupport::DrawThemeBackground != nullptr) {
    Gsthemessupport::DrawThemeBackground(Theme, Canvas->Handle(), Part, State, &Rect, &Rect);
  } else {
    Gsthemessupport::ThemeRect(nullptr, Canvas->Handle(), Rect, "header", Part, State);
  }
}

int TStyleDisplay::GetHeaderMargin(TGsCustomColumn* Column) {
  if (!DrawStates) return 0;
  return Themed && Column->Header()->DisplayMode() == dmTextOnly ? 11 : 2;
}

int TStyleDisplay::GetHeaderContentWidth(TGsCustomColumn* Column) {
  TColumnHeader* header = Column->Header();
  const int text = header->Orientation() == hoHorizontal ? Canvas->TextWidth(header->Caption())
                                                         : Canvas->TextHeight(header->Caption());
  const int glyph = header->Glyph() != nullptr ? header->Glyph()->Width() : 0;
  switch (header->DisplayMode()) {
    case dmImageOnly: return glyph;
    case dmTextAndImage: return text + glyph + 2;
    default: return text;
  }
}

void TStyleDisplay::DoDrawText(TCanvas* ACanvas, TRect Rect, bool MultiLine, const String& Text) {
  ACanvas->Brush()->SetStyle(bsClear);
  UINT format = DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXTERNALLEADING | DT_VCENTER;
  if (!MultiLine) format |= DT_SINGLELINE;
  DrawTextW(ACanvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &Rect, format);
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TStyleDisplay::DrawGrid(const TRect& Rect, TColor Color) {
  Line(Color, Rect.left, Rect.bottom - 1, Rect.right - 1, Rect.bottom - 1);
  Line(Color, Rect.right - 1, Rect.top, Rect.right - 1, Rect.bottom + 1);
}

void TStyleDisplay::DrawHeader(TGsCustomColumn* Column, const TRect& Rect) {
  const TDrawingOptions options = Column->Header()->DrawingOptions();
  if (options != doCustomOnly) DrawHeaderBackground(Column, Rect);
  if (options == doNormal || options == doCustom) DrawHeaderContent(Column, Rect);
  if (OnHeaderDraw) OnHeaderDraw(this, Column->GetIndex(), Rect);
}

void TStyleDisplay::DrawHeaderContent(TGsCustomColumn* Column, const TRect& Rect) {
  TColumnHeader* header = Column->Header();
  const TDisplayMode mode = header->DisplayMode();
  const String& caption = header->Caption();
  const int l = Rect.left, t = Rect.top, r = Rect.right, b = Rect.bottom;
  int w = 0;
  if (mode != dmImageOnly) {
    if (header->Orientation() == hoHorizontal) {
      if (header->MultiLine()) {
        TStringList lines;
        lines.SetText(caption);
        for (int i = 0; i < lines.Count(); ++i) w = std::max(w, Canvas->TextWidth(lines.Strings(i)));
      } else {
        w = Canvas->TextWidth(caption);
      }
    } else {
      w = Canvas->TextHeight(caption);
    }
    w += 2;
  }
  // The arrow of a sorted column sits right of the text: a right-aligned caption keeps room for it.
  const int arrowRoom = Column->Sorted() ? 31 : 0;
  int textX = l + 2;
  if (!HasGlyph(header)) {
    switch (header->Alignment()) {
      case taRightJustify: textX = r - w - 2 - arrowRoom; break;
      case taCenter: textX = w < r - l ? l + (r - l - w) / 2 : l + 2; break;
      default: textX = l + 2; break;
    }
  } else {
    TBitmap* glyph = header->Glyph();
    const int gw = glyph->Width();
    const int gy = t + (b - t) / 2 - glyph->Height() / 2;
    int gx = l + 3;
    if (header->Alignment() == taRightJustify) gx = r - gw - w - 2 - arrowRoom;
    if (header->Alignment() == taCenter) gx = l + (r - l) / 2 - (gw + w) / 2;
    DrawGlyph(Canvas, glyph, gx, gy);
    textX = gx + gw + 2;
  }
  if (mode != dmImageOnly) {
    TRect textRect{textX, t, r, b};
    AdjustTextRect(textRect);
    if (header->Orientation() == hoHorizontal) {
      DoDrawText(Canvas, textRect, header->MultiLine(), caption);
    } else {
      Gssharedcommon::DrawVerticalText(Canvas, textRect, caption, header->MultiLine());
    }
  }
  if (!DrawStates) return;
  const TStyleDisplayAttributes attributes = GetStyleDisplayAttributes();
  if (Column->Sorted()) {
    const int x = textX + w + 19;
    const int y = t + (b - t) / 2 - 4;
    if (!attributes.Contains(sdaCustomArrow) && (x + 8 < r || !header->HideArrow())) {
      DrawArrow(x, y, Column->SortKind() == skAscending);
    }
  }
  if (IsPressed(Column) && attributes.Contains(sdaInvertFocus)) {
    const TRect inverted = Column->GetLocation() == clAlone ? TRect{l - 1, t - 1, r, b} : TRect{l, t, r - 1, b};
    InvertRect(Canvas->Handle(), &inverted);
  }
}

void TStyleDisplay::DrawArrow(int X, int Y, bool Ascending) {
  if (Themed) {
    if (Ascending) {
      Triangle(Canvas, clGrayText, clGrayText, {{X, Y + 4}, {X + 4, Y}, {X + 8, Y + 4}});
    } else {
      Triangle(Canvas, clGrayText, clGrayText, {{X, Y}, {X + 4, Y + 4}, {X + 8, Y}});
    }
    return;
  }
  const std::vector<TPoint> shadow =
      Ascending ? std::vector<TPoint>{{X + 7, Y + 6}, {X, Y + 6},     {X, Y + 5},     {X + 1, Y + 5}, {X + 1, Y + 3},
                                      {X + 2, Y + 3}, {X + 2, Y + 1}, {X + 3, Y + 1}, {X + 3, Y - 1}}
                : std::vector<TPoint>{{X + 7, Y},     {X, Y},         {X, Y + 1},     {X + 1, Y + 1}, {X + 1, Y + 3},
                                      {X + 2, Y + 3}, {X + 2, Y + 5}, {X + 3, Y + 5}, {X + 3, Y + 7}};
  const std::vector<TPoint> light =
      Ascending ? std::vector<TPoint>{{X + 7, Y + 5}, {X + 6, Y + 5}, {X + 6, Y + 3}, {X + 5, Y + 3},
                                      {X + 5, Y + 1}, {X + 4, Y + 1}, {X + 4, Y - 1}}
                : std::vector<TPoint>{{X + 7, Y + 1}, {X + 6, Y + 1}, {X + 6, Y + 3}, {X + 5, Y + 3},
                                      {X + 5, Y + 5}, {X + 4, Y + 5}, {X + 4, Y + 7}};
  Canvas->Pen()->SetColor(clBtnShadow);
  Canvas->Polyline(shadow);
  Canvas->Pen()->SetColor(clBtnHighlight);
  Canvas->Polyline(light);
}

void TStyleDisplay::DrawFooter(TGsCustomColumn* Column, const TRect& Rect, bool GridLines) {
  TColumnFooter* footer = Column->Footer();
  TRect r = Rect;
  if (GridLines) {
    --r.right;
    --r.bottom;
  }
  if (footer->DrawingOptions() != doCustomOnly) {
    Canvas->Font()->Assign(Column->Font());
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(footer->Color() == clNone ? Column->Color() : footer->Color());
    Canvas->FillRect(r);
  }
  if (GridLines) DrawGrid(Rect, clBtnFace);
  const TRect previous = Canvas->ClipRect();
  Gssharedcommon::SetClipRect(Canvas, Rect);
  if (footer->DrawingOptions() == doNormal || footer->DrawingOptions() == doCustom) DrawFooterContent(Column, r);
  if (OnFooterDraw) OnFooterDraw(this, Column->GetIndex(), Rect);
  Gssharedcommon::SetClipRect(Canvas, previous);
}

void TStyleDisplay::DrawFooterContent(TGsCustomColumn* Column, const TRect& Rect) {
  TColumnFooter* footer = Column->Footer();
  String text = footer->Caption();
  if (!footer->FormatMask().empty()) {
    if (footer->FormatMaskKind() == mkFloat) {
      text = FormatFloat(footer->FormatMask(), StrToFloatDef(text, 0));
    } else {
      text = FormatMaskText(footer->FormatMask(), text);
    }
  }
  text = footer->TextBefore() + text + footer->TextAfter();
  const TDisplayMode mode = footer->DisplayMode();
  const int w = mode == dmImageOnly ? 0 : Canvas->TextWidth(text);
  const int l = Rect.left, t = Rect.top, r = Rect.right, b = Rect.bottom;
  int x = l + 2;
  if (!HasGlyph(footer)) {
    if (footer->Alignment() == taRightJustify) x = r - w - Column->Padding();
    if (footer->Alignment() == taCenter) x = l + (r - l) / 2 - w / 2;
  } else {
    TBitmap* glyph = footer->Glyph();
    const int gw = glyph->Width();
    int gx = l + 3;
    if (footer->Alignment() == taRightJustify) gx = r - gw - w - Column->Padding() - 2 - (Column->Sorted() ? 31 : 0);
    if (footer->Alignment() == taCenter) gx = l + (r - l) / 2 - (gw + w) / 2;
    DrawGlyph(Canvas, glyph, gx, t + (b - t) / 2 - glyph->Height() / 2);
    x = gx + gw + 2;
  }
  if (mode == dmImageOnly) return;
  TRect textRect{std::max(x, l), t, r, b};
  DoDrawText(Canvas, textRect, false, text);
}

void TStyleDisplay::DrawInput(TGsCustomColumn* Column, const TRect& Rect, bool GridLines, bool InputSelected,
                              bool Focused) {
  Canvas->Font()->Assign(Column->Font());
  const bool editing = Column->InputEditing();
  TColor brush = Column->Color();
  TColor font = clGrayText;
  if (InputSelected && !editing) {
    if (Column->GetSelected()) {
      brush = Column->Color();
      font = clGrayText;
    } else {
      brush = Focused ? clHighlight : clBtnFace;
      font = clHighlightText;
    }
  }
  Canvas->Font()->SetColor(font);
  Canvas->Font()->SetStyle({});
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(brush);
  TRect r = Rect;
  if (GridLines && InputSelected) {
    --r.right;
    --r.bottom;
  }
  if (editing) {
    Canvas->FrameRect(r);
  } else {
    Canvas->FillRect(r);
  }
  if (GridLines && InputSelected) DrawGrid(Rect, clHighlight);
  const TRect textRect{Rect.left + 2, Rect.top, Rect.right - 1, Rect.bottom - 1};
  if (!Column->InputValue().empty()) {
    String text;
    Column->GetInputDrawText(text);
    Gssharedcommon::DrawTextRect(Canvas, textRect, Column->Alignment(), text, Column->BiDiMode());
  } else {
    Gssharedcommon::DrawTextRect(Canvas, textRect, taCenter, Column->InputCaption(), Column->BiDiMode());
  }
}

void TStyleDisplay::DrawIndicator(const TRect& Rect, int Row) {
  const int t = Rect.top, r = Rect.right, b = Rect.bottom;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(TRect{1, t + 1, r - 1, b});
  Line(clBtnHighlight, 0, t, 0, b + 1);
  // Later rows meet the row above with rounded corners; the first row's top is square.
  if (Row > 0) {
    Canvas->SetPixels(1, t, clBtnFace);
    Canvas->SetPixels(r - 2, t, clBtnFace);
    Line(clBtnHighlight, 2, t, r - 2, t);
  } else {
    Line(clBtnHighlight, 1, t, r - 1, t);
  }
  Canvas->SetPixels(1, b - 1, clBtnFace);
  Canvas->SetPixels(r - 2, b - 1, clBtnFace);
  Line(clBtnShadow, r - 1, t, r - 1, b);
  Line(clBtnShadow, 2, b - 1, r - 2, b - 1);
}

void TStyleDisplay::DrawIndicatorState(const TRect& Rect, bool Marker, bool Invert) {
  if (Marker) {
    const int x = Rect.left + (Rect.right - Rect.left - 6) / 2;
    const int y = Rect.top + (Rect.bottom - Rect.top - 11) / 2;
    Triangle(Canvas, clWindowText, clWindowText, {{x, y}, {x + 5, y + 5}, {x, y + 10}});
  }
  if (Invert) InvertRect(Canvas->Handle(), &Rect);
}

void TStyleDisplay::DrawCornerBox(const TRect& Rect, TBoxLocation /*Location*/) { FillOwner(Rect); }

// ---- TDefaultStyleDisplay ------------------------------------------------------------------------------------

TStyleDisplayAttributes TDefaultStyleDisplay::GetStyleDisplayAttributes() {
  return Themed ? TStyleDisplayAttributes{sdaHoverEnabled} : TStyleDisplayAttributes{sdaInvertFocus};
}

void TDefaultStyleDisplay::DrawHeaderBackground(TGsCustomColumn* Column, const TRect& Rect) {
  if (Themed) {
    DrawThemedFrameBox(Column, Rect);
  } else {
    DrawDefaultFrameBox(Column, Rect);
  }
}

void TDefaultStyleDisplay::DrawThemedFrameBox(TGsCustomColumn* Column, const TRect& Rect) {
  ThemeHeader(Rect, 1, IsPressed(Column) ? 3 : IsHot(Column) ? 2 : 1);
}

void TDefaultStyleDisplay::DrawDefaultFrameBox(TGsCustomColumn* Column, const TRect& Rect) {
  const TColor color = HeaderColor(Column);
  const int l = Rect.left, t = Rect.top, r = Rect.right, b = Rect.bottom;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(color);
  Canvas->FillRect(TRect{l + 1, t + 1, r - 1, b - 1});
  const TColumnLocation location = Column->GetLocation();
  if (location == clAlone) {
    TRect frame = Rect;
    Frame3D(Canvas, frame, clBtnHighlight, clBtnShadow, 1);
    return;
  }
  // Neighbouring headers meet with a notch: the inner edges stop two pixels short at both ends.
  Line(clBtnHighlight, l, t, r, t);
  if (location == clLeftSide) {
    Line(clBtnHighlight, l, t + 1, l, b - 1);
  } else {
    Line(clBtnHighlight, l, t + 2, l, b - 2);
    Canvas->SetPixels(l, t + 1, color);
    Canvas->SetPixels(l, b - 2, color);
  }
  Line(clBtnShadow, l, b - 1, r, b - 1);
  if (location == clRightSide) {
    Line(clBtnShadow, r - 1, t, r - 1, b - 1);
  } else {
    Line(clBtnShadow, r - 1, t + 2, r - 1, b - 2);
    Canvas->SetPixels(r - 1, t + 1, color);
    Canvas->SetPixels(r - 1, b - 2, color);
  }
}

void TDefaultStyleDisplay::DrawCornerBox(const TRect& Rect, TBoxLocation Location) {
  switch (Location) {
    case bpAlone:
      if (Themed) {
        ThemeHeader(Rect, 1, 1);
      } else {
        TGraphicsProvider::DrawButton(Canvas, Rect, false);
      }
      break;
    case bpBottom: DrawFooterIndicator(Rect); break;
    case bpTop: break;
  }
}

void TDefaultStyleDisplay::DrawFooterIndicator(const TRect& Rect) {
  const int t = Rect.top, r = Rect.right, b = Rect.bottom;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(TRect{1, t + 1, r - 1, b});
  Line(clBtnHighlight, 0, t, 0, b);
  Canvas->SetPixels(1, t + 1, clBtnFace);
  Canvas->SetPixels(r - 2, t + 1, clBtnFace);
  Line(clBtnHighlight, 2, t + 1, r - 2, t + 1);
  Canvas->SetPixels(1, t, clBtnFace);
  Canvas->SetPixels(r - 2, t, clBtnFace);
  RightBottomEdge(Canvas, Rect, clBtnShadow);
  Line(clBtnShadow, 2, t, r - 2, t);
}

void TDefaultStyleDisplay::DrawInactiveHeader(const TRect& Rect) {
  if (Themed) {
    ThemeHeader(Rect, 2, 1);
  } else {
    FillOwner(Rect);
  }
}

// ---- TFlatStyleDisplay ---------------------------------------------------------------------------------------

namespace {

void FlatBox(TCanvas* Canvas, const TRect& Rect, TColor Color, bool Border) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(Rect);
  if (Border) RightBottomEdge(Canvas, Rect, clGrayText);
}

}  // namespace

void TFlatStyleDisplay::DrawDefaultFrameBox(TGsCustomColumn* Column, const TRect& Rect) {
  FlatBox(Canvas, Rect, HeaderColor(Column), true);
}

void TFlatStyleDisplay::DrawCornerBox(const TRect& Rect, TBoxLocation /*Location*/) {
  FlatBox(Canvas, Rect, clBtnFace, true);
}

void TFlatStyleDisplay::DrawAreaSplitter(const TRect& Rect) { FlatBox(Canvas, Rect, clBtnFace, false); }

// ---- TOldStyleDisplay ----------------------------------------------------------------------------------------

void TOldStyleDisplay::DrawFrameBox(const TRect& Rect) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(TRect{Rect.left + 1, Rect.top + 1, Rect.right - 1, Rect.bottom - 1});
  TRect frame = Rect;
  Frame3D(Canvas, frame, clBtnHighlight, clWindowFrame, 1);
}

// ---- TOutlookStyleDisplay ------------------------------------------------------------------------------------

void TOutlookStyleDisplay::DrawBox(const TRect& Rect, TColor Color, TColumnLocation Location, bool LeftLine) {
  const int l = Rect.left, t = Rect.top, r = Rect.right, b = Rect.bottom;
  const bool alone = Location == clAlone;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(TRect{l, t, r, b - 3});
  if (LeftLine) {
    if (alone || Location == clLeftSide) {
      Line(clBtnHighlight, l, t, l, b - 3);
    } else {
      Line(clBtnHighlight, l, t + 2, l, b - 4);
    }
  }
  if (alone || Location == clRightSide) {
    Line(clBtnShadow, r - 1, t, r - 1, b - 1);
  } else {
    Line(clBtnShadow, r - 1, t + 2, r - 1, b - 4);
  }
  // Three lines darkening downwards.
  const int weights[] = {50, 100, 150};
  for (int i = 0; i < 3; ++i) {
    const TColor line = TGraphicsProvider::BlendColor(static_cast<TColor>(ColorToRGB(clBtnShadow)),
                                                      static_cast<TColor>(ColorToRGB(Color)), weights[i]);
    Line(line, l, b - 3 + i, r, b - 3 + i);
  }
}

void TOutlookStyleDisplay::DrawFrameBox(TGsCustomColumn* Column, const TRect& Rect) {
  DrawBox(Rect, HeaderColor(Column), Column->GetLocation(), true);
}

void TOutlookStyleDisplay::DrawCornerBox(const TRect& Rect, TBoxLocation /*Location*/) {
  DrawBox(Rect, clBtnFace, clAlone, false);
}

void TOutlookStyleDisplay::DrawAreaSplitter(const TRect& Rect) { TGraphicsProvider::DrawButton(Canvas, Rect, false); }

// ---- TVistaStyleDisplay --------------------------------------------------------------------------------------

void TVistaStyleDisplay::DrawUnsorted(const TRect& Rect) {
  Line(kWhite, Rect.left, Rect.top, Rect.left, Rect.bottom);
  Line(clBtnFace, Rect.right - 1, Rect.top, Rect.right - 1, Rect.bottom);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(kVistaFace);
  Canvas->FillRect(TRect{Rect.left + 1, Rect.top, Rect.right - 1, Rect.bottom});
}

void TVistaStyleDisplay::DrawFrameBox(TGsCustomColumn* Column, const TRect& Rect) {
  if (!Column->Sorted()) {
    DrawUnsorted(Rect);
    return;
  }
  const int l = Rect.left, t = Rect.top, r = Rect.right, b = Rect.bottom;
  Line(kWhite, l, t, l, b);
  Line(clBtnFace, r - 1, t, r - 1, b);
  TGraphicsProvider::DrawGradient(Canvas, TRect{l + 1, t, r - 1, t + 6}, kVistaBand, kWhite);
  Canvas->Brush()->SetColor(kWhite);
  Canvas->FillRect(TRect{l + 1, t + 6, r - 1, b});
  // The marker stands at the top of the grid, where the header lies.
  const int x = l + (r - l) / 2 - 3;
  if (Column->SortKind() == skAscending) {
    Triangle(Canvas, kWhite, kWhite, {{x + 3, 0}, {x + 6, 3}, {x, 3}});
  } else {
    Triangle(Canvas, kWhite, kWhite, {{x, 0}, {x + 3, 3}, {x + 6, 0}});
  }
}

void TVistaStyleDisplay::DrawIndicator(const TRect& Rect, int /*Row*/) { DrawUnsorted(Rect); }

// ---- TOffice2007StyleDisplay and TOffice2010StyleDisplay -----------------------------------------------------

TColor TOffice2007StyleDisplay::GradientStart() { return kWhite; }
TColor TOffice2007StyleDisplay::GradientEnd() { return Scheme(Gsthemessupport::seHeaderGradientEnd); }

void TOffice2007StyleDisplay::DrawFrameBox(TGsCustomColumn* Column, const TRect& Rect) {
  const bool pressed = IsPressed(Column);
  TGraphicsProvider::DrawGradient(Canvas, Rect, pressed ? GradientEnd() : GradientStart(),
                                  pressed ? GradientStart() : GradientEnd());
  const int l = Rect.left, t = Rect.top, r = Rect.right, b = Rect.bottom;
  const TColumnLocation location = Column->GetLocation();
  if (location == clAlone || location == clRightSide) {
    Line(Scheme(Gsthemessupport::seBorder), r - 1, t, r - 1, b - 1);
  } else {
    Line(Scheme(Gsthemessupport::seHeaderDivider), r - 1, t + 2, r - 1, b - 3);
  }
  Line(Scheme(Gsthemessupport::seBorder), l, b - 1, r, b - 1);
}

void TOffice2007StyleDisplay::DrawCornerBox(const TRect& Rect, TBoxLocation /*Location*/) {
  TGraphicsProvider::DrawGradient(Canvas, Rect, GradientStart(), GradientEnd());
  RightBottomEdge(Canvas, Rect, Scheme(Gsthemessupport::seBorder));
}

void TOffice2007StyleDisplay::DrawAreaSplitter(const TRect& Rect) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Scheme(Gsthemessupport::seHeaderGradientEnd));
  Canvas->FillRect(Rect);
}

TColor TOffice2010StyleDisplay::GradientStart() { return Scheme(Gsthemessupport::seGridHeaderGradientStart); }
TColor TOffice2010StyleDisplay::GradientEnd() { return Scheme(Gsthemessupport::seGridHeaderGradientEnd); }

void TOffice2010StyleDisplay::DrawArrow(int X, int Y, bool Ascending) {
  if (Ascending) {
    Triangle(Canvas, clBlack, kOffice2010Arrow, {{X, Y + 4}, {X + 4, Y}, {X + 8, Y + 4}});
  } else {
    Triangle(Canvas, clBlack, kOffice2010Arrow, {{X, Y}, {X + 4, Y + 4}, {X + 8, Y}});
  }
}
