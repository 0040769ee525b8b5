// The displays and plays that draw pictures: check box, progress bar, rating glyphs, image, stored picture and
// the tree's lines, buttons and images.
#include <algorithm>

#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"
#include "controls/Gsthemessupport.h"
#include "grid/columns/Gscolumndisplay.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

using Gssharedcommon::TCalcProvider;
using Gssharedcommon::TGraphicsProvider;

namespace {

int CheckBoxSize() { return Gsthemessupport::IsThemed() ? 13 : 11; }

TPoint Place(int Width, int Height, int Margin, const TRect& R, TGsCustomColumn* Column) {
  return TCalcProvider::PosInRect(Width, Height, Margin, R, Column->Alignment(), Column->VerticalAlignment());
}

bool Inside(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }

String BooleanText(bool Value) { return Value ? "True" : "False"; }

}  // namespace

// ---- Check box -----------------------------------------------------------------------------------------------

void TCheckBoxColumnDisplay::Paint() { DrawCheckBoxState(ClientRect, AsBoolean, false, false); }

int TCheckBoxColumnDisplay::GetContentWidth() { return CheckBoxSize(); }

void TCheckBoxColumnDisplay::DrawCheckBoxState(const TRect& Rect, bool Checked, bool Hot, bool Pressed) {
  if (Canvas == nullptr) return;
  TGraphicsProvider::DrawCheckBox(Handle, Canvas, Rect, Column->Alignment(), Column->VerticalAlignment(), Checked,
                                  Pressed, Hot);
}

void TCheckBoxColumnPlay::GetCheckBoxRect(TRect& R) {
  const TRect grown{-1, -1, ClientRect.right - ClientRect.left + 1, ClientRect.bottom - ClientRect.top + 1};
  const int size = CheckBoxSize();
  const TPoint p = Place(size, size, 2, grown, Column);
  R = Bounds(p.x, p.y, size, size);
}

void TCheckBoxColumnPlay::MouseUp(TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y) {
  TRect box;
  GetCheckBoxRect(box);
  if (Inside(box, X, Y)) Toggle();
}

void TCheckBoxColumnPlay::KeyPress(char& Key) {
  if (Key == ' ') Toggle();
}

void TCheckBoxColumnPlay::Toggle() {
  AsBoolean = !AsBoolean;
  AsString = BooleanText(AsBoolean);
  DoChange();
}

void TCheckBoxColumnPlay::DoChange() {
  TColumnPlay::DoChange();
  if (auto* column = dynamic_cast<TGsCheckBoxColumn*>(Column)) column->DoChange();
}

void TCheckBoxColumnPlay::Show() {
  TColumnPlay::Show();
  AsBoolean = true;
  Column->Display()->Paint();
}

// ---- Progress ------------------------------------------------------------------------------------------------

void TProgressColumnDisplay::Paint() {
  auto* column = static_cast<TGsProgressColumn*>(Column);
  if (AsFloat == 0 && column->HideWhenEmpty()) return;
  DrawProgressBar(column->ProgressColor(), column->HighValueColor(), column->LowValueColor(), column->BorderColor(),
                  column->ProgressStyle(), AsFloat, column->Max(), column->Margin(), column->ProgressHeight(),
                  column->HighValueBound(), column->LowValueBound(), column->ShowText(), column->Transparent(),
                  column->RoundCorners(), column->TextPosition(), column->Precision());
}

void TProgressColumnDisplay::DrawBoxes(const TRect& R, TColor Color) {
  const int box = static_cast<int>(Round((R.bottom - R.top) / 1.5));
  // A row lower than the margins and the frame leaves no box; a box of no width would never advance.
  if (box < 1) return;
  Canvas->Brush()->SetColor(Color);
  for (int x = R.left; x + box < R.right; x += box + 2) Canvas->FillRect(TRect{x, R.top, x + box, R.bottom});
}

void TProgressColumnDisplay::DrawProgressBar(TColor ProgressColor, TColor HighValueColor, TColor LowValueColor,
                                             TColor BorderColor, TProgressStyle Style, double Value, int Max,
                                             int Margin, int ProgressHeight, int HighValueBound, int LowValueBound,
                                             bool ShowText, bool Transparent, bool RoundCorners,
                                             TProgressTextPosition TextPosition, int Precision) {
  if (Canvas == nullptr) return;
  // No maximum, no share of it: the bar stays empty rather than taking a width from a division by zero.
  const double percent = Max > 0 ? TCalcProvider::GetRatio(Value, Max) : 0;
  TRect r = TCalcProvider::ResizeRect(ClientRect, Margin, Margin, -Margin, -Margin);
  if (ProgressHeight > 0) {
    switch (Column->VerticalAlignment()) {
      case taAlignBottom: r.top = r.bottom - ProgressHeight; break;
      case taVerticalCenter: r.top = r.top + (r.bottom - r.top) / 2 - ProgressHeight / 2; break;
      default: break;
    }
    r.bottom = r.top + ProgressHeight;
  }
  if (ShowText && TextPosition == tpBeside) r.left += 30;
  Canvas->Brush()->SetStyle(bsSolid);
  if (Transparent) {
    Canvas->Brush()->SetColor(BorderColor);
    Canvas->FrameRect(r);
  } else {
    Canvas->Pen()->SetColor(BorderColor);
    Canvas->Brush()->SetColor(Column->Color());
    if (RoundCorners) {
      Canvas->RoundRect(r.left, r.top, r.right, r.bottom, 4, 4);
    } else {
      Canvas->Rectangle(r);
    }
  }
  const TRect inner = TCalcProvider::ResizeRect(r, 2, 2, -2, -2);
  TRect bar = inner;
  bar.right = std::min(inner.left + static_cast<int>(Round((inner.right - inner.left) * percent / 100)), r.right - 2);
  TColor color = ProgressColor;
  if (Value >= HighValueBound) {
    color = HighValueColor;
  } else if (Value <= LowValueBound) {
    color = LowValueColor;
  }
  if (bar.right > bar.left && bar.bottom > bar.top) {
    switch (Style) {
      case TProgressStyle::psSolid:
        Canvas->Brush()->SetColor(color);
        Canvas->FillRect(bar);
        break;
      case TProgressStyle::psBoxes: DrawBoxes(bar, color); break;
      case TProgressStyle::psGradient: TGraphicsProvider::DrawVertGradient(Canvas, bar, color, Column->Color()); break;
      case TProgressStyle::psCylinder: TGraphicsProvider::DrawGradient(Canvas, bar, color, Column->Color()); break;
    }
  }
  if (!ShowText) return;
  if (TextPosition == tpInside) Canvas->Font()->SetColor(Column->Font()->Color());
  TRect textRect;
  GetTextRect(textRect);
  DrawTextRect(FloatToStrF(percent, ffFixed, 18, Precision) + "%", textRect);
}

// ---- Rate ----------------------------------------------------------------------------------------------------

void TRateColumnDisplay::Paint() {
  auto* column = static_cast<TGsRateColumn*>(Column);
  if (AsInteger == 0 && column->HideWhenEmpty()) return;
  DrawRates(column->Glyph(), column->EmptyGlyph(), column->Transparent(), AsInteger, column->Max());
}

int TRateColumnDisplay::GetContentWidth() {
  auto* column = static_cast<TGsRateColumn*>(Column);
  if (AsInteger == 0 && column->HideWhenEmpty()) return 0;
  return column->Glyph()->Width() * column->Max();
}

void TRateColumnDisplay::DrawRates(TBitmap* Glyph, TBitmap* EmptyGlyph, bool Transparent, int Value, int Max) {
  if (Canvas == nullptr || Max <= 0) return;
  TPoint p = Place(Glyph->Width() * Max, Glyph->Height(), 0, ClientRect, Column);
  for (int i = 1; i <= Max; ++i) {
    TBitmap* bitmap = i <= Value ? Glyph : EmptyGlyph;
    if (!bitmap->Empty()) {
      if (Transparent) MakeTransparent(bitmap);
      Gsshareddraw::ApplyBitmap(Canvas, p.x, p.y, bitmap);
    }
    p.x += Glyph->Width();
  }
}

int TRateColumnPlay::GetGlyphHeight() { return static_cast<TGsRateColumn*>(Column)->Glyph()->Height(); }
int TRateColumnPlay::GetGlyphWidth() { return static_cast<TGsRateColumn*>(Column)->Glyph()->Width(); }
int TRateColumnPlay::GetMax() { return static_cast<TGsRateColumn*>(Column)->Max(); }

void TRateColumnPlay::GetRatesRect(TRect& R) {
  const int width = GetGlyphWidth() * GetMax();
  const int height = GetGlyphHeight();
  const TPoint p = Place(width, height, 0, ClientRect, Column);
  R = Bounds(p.x, p.y, width, height);
}

int TRateColumnPlay::GetValueAtPos(int X, int Y) {
  TRect r;
  GetRatesRect(r);
  r = TCalcProvider::ResizeRect(r, -ClientRect.left, -ClientRect.top, -ClientRect.left, -ClientRect.top);
  if (!Inside(r, X, Y) || GetGlyphWidth() <= 0) return -1;
  return (X - r.left) / GetGlyphWidth() + 1;
}

void TRateColumnPlay::SetValue(int Value) {
  AsInteger = Value;
  AsString = IntToStr(Value);
  DoChange();
}

void TRateColumnPlay::MouseDown(TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y) {
  const int value = GetValueAtPos(X, Y);
  if (value >= 0 && value <= GetMax() && value != AsInteger) SetValue(value);
}

void TRateColumnPlay::KeyPress(char& Key) {
  if (Key == '+') {
    if (AsInteger < GetMax()) SetValue(AsInteger + 1);
  } else if (Key == '-') {
    if (AsInteger > 0) SetValue(AsInteger - 1);
  } else if (Key >= '0' && Key <= '9') {
    if (Key - '0' <= GetMax()) SetValue(Key - '0');
  }
}

void TRateColumnPlay::Show() {
  TColumnPlay::Show();
  Column->Display()->Paint();
}

// ---- Image ---------------------------------------------------------------------------------------------------

void TImageColumnDisplay::Paint() {
  TCustomImageList* images = static_cast<TGsImageColumn*>(Column)->Images();
  if (images != nullptr && AsInteger >= 0 && AsInteger < images->Count()) DrawImage(images, AsInteger);
}

int TImageColumnDisplay::GetContentWidth() {
  TCustomImageList* images = static_cast<TGsImageColumn*>(Column)->Images();
  return images != nullptr ? images->Width() : 0;
}

void TImageColumnDisplay::DrawImage(TCustomImageList* Images, int Index) {
  if (Canvas == nullptr) return;
  const TPoint p = Place(Images->Width(), Images->Height(), 2, ClientRect, Column);
  Images->Draw(Canvas, p.x, p.y, Index, true);
}

// ---- Graphic -------------------------------------------------------------------------------------------------

void TGraphicColumnDisplay::Paint() {
  auto* column = static_cast<TGsGraphicColumn*>(Column);
  DrawPicture(AsGraphic, column->Margin(), column->Stretch(), column->BorderWidth());
}

void TGraphicColumnDisplay::DrawPicture(TGraphic* Graphic, int Margin, bool Stretch, int BorderWidth) {
  if (Canvas == nullptr) return;
  TRect r = TCalcProvider::ResizeRect(ClientRect, Margin, Margin, -Margin, -Margin);
  if (BorderWidth > 0) {
    Canvas->Brush()->SetColor(Highlighted ? clHighlightText : clBtnFace);
    for (int i = 0; i < BorderWidth; ++i) {
      Canvas->FrameRect(r);
      r = TCalcProvider::ResizeRect(r, 1, 1, -1, -1);
    }
  }
  if (Graphic == nullptr || Graphic->Empty()) return;
  if (Stretch) {
    Canvas->StretchDraw(r, Graphic);
  } else {
    DrawConstrainedPicture(Graphic, r);
  }
}

void TGraphicColumnDisplay::DrawConstrainedPicture(TGraphic* Graphic, const TRect& R) {
  // A picture without width or height has no proportions to keep.
  if (Graphic == nullptr || Graphic->Width() <= 0 || Graphic->Height() <= 0) return;
  const int rw = R.right - R.left;
  const int rh = R.bottom - R.top;
  const double sx = static_cast<double>(rw) / Graphic->Width();
  const double sy = static_cast<double>(rh) / Graphic->Height();
  const double s = std::min(sx, sy);
  int w = static_cast<int>(Round(Graphic->Width() * s));
  int h = static_cast<int>(Round(Graphic->Height() * s));
  int x = 0;
  int y = 0;
  if (sx >= sy) {
    h = rh;
    y = R.top;
    x = R.left + rw / 2 - w / 2;
  } else {
    w = rw;
    x = R.left;
    y = R.top + rh / 2 - h / 2;
  }
  Canvas->StretchDraw(TRect{x, y, x + w, y + h}, Graphic);
}

// ---- Tree ----------------------------------------------------------------------------------------------------

TRect TTreeColumnDisplay::GetButtonRect(const TRect& R, int ALevel) const {
  const int mid = R.top + (R.bottom - R.top) / 2;
  const int x = R.left + ALevel * 19;
  return TRect{x + 2, mid - 5, x + 11, mid + 4};
}

void TTreeColumnDisplay::GetTextRect(TRect& R) {
  TColumnDisplay::GetTextRect(R);
  R.left += GetIndent() + 16;
  if (TCustomImageList* images = static_cast<TGsTreeColumn*>(Column)->Images()) R.left += images->Width();
}

int TTreeColumnDisplay::GetContentWidth() { return TColumnDisplay::GetContentWidth() + GetIndent() + 16; }

void TTreeColumnDisplay::DrawImages() {
  TCustomImageList* images = static_cast<TGsTreeColumn*>(Column)->Images();
  if (images == nullptr || ImageIndex < 0 || Canvas == nullptr) return;
  const int y = ClientRect.top + (ClientRect.bottom - ClientRect.top) / 2 - images->Height() / 2;
  images->Draw(Canvas, ClientRect.left + GetIndent() + 16, y, ImageIndex, true);
}

void TTreeColumnDisplay::DrawLines() {
  if (Canvas == nullptr) return;
  Canvas->Pen()->SetColor(clGrayText);
  const int top = ClientRect.top;
  const int bottom = ClientRect.bottom;
  const int mid = static_cast<int>(Round(top + (bottom - top) / 2.0));
  auto x = [&](int L) { return ClientRect.left + L * 19 + 6; };
  auto vertical = [&](int X, int Y1, int Y2) {
    Canvas->MoveTo(X, Y1);
    Canvas->LineTo(X, Y2);
  };
  if (LastChild && !FirstRow) vertical(x(Level), top, ChildCount > 0 ? mid - 4 : mid);
  int row = Row;
  for (int L = Level; L >= 0; --L) {
    int next = -1;
    if (ParentRowProc) ParentRowProc(row, next);
    if (next == -1) continue;
    if (L == Level && ChildCount > 0) {
      if (!FirstRow) vertical(x(L), top, mid - 4);
      if (!LastChild) vertical(x(L), mid + 4, bottom);
    } else if (FirstRow) {
      TRect clip = Canvas->ClipRect();
      vertical(x(L), mid, clip.bottom);
    } else {
      vertical(x(L), top, bottom);
    }
  }
  Canvas->MoveTo(ChildCount > 0 ? x(Level) + 4 : x(Level), mid - 1);
  Canvas->LineTo(x(Level) + 9, mid - 1);
}

void TTreeColumnDisplay::Paint() {
  auto* column = static_cast<TGsTreeColumn*>(Column);
  if (Canvas == nullptr) return;
  if (column->ShowLines()) DrawLines();
  if (column->Images() != nullptr) DrawImages();
  if (ChildCount > 0) {
    const TRect b = GetButtonRect(ClientRect, Level);
    if (column->ShowLines()) Canvas->Pen()->SetColor(clGrayText);
    if (column->ShowButtons()) {
      if (Gsthemessupport::IsThemed()) {
        Gsthemessupport::ThemeRect(Handle, Canvas->Handle(), b, "treeview", 2, Expanded ? 2 : 1);
      } else {
        const bool light = FocusedCell && column->HighlightButton();
        const TColor frame = light ? clHighlightText : clGrayText;
        const TColor sign = light ? clHighlightText : clBlack;
        Canvas->Brush()->SetColor(frame);
        Canvas->FrameRect(b);
        Canvas->Pen()->SetColor(sign);
        Canvas->MoveTo(b.left + 2, b.top + 4);
        Canvas->LineTo(b.right - 2, b.top + 4);
        if (!Expanded) {
          Canvas->MoveTo(b.left + 4, b.top + 2);
          Canvas->LineTo(b.left + 4, b.bottom - 2);
        }
      }
    }
  }
  TRect r;
  GetTextRect(r);
  DrawTextRect(AsString, r);
}

TRect TTreeColumnPlay::GetButtonRect(const TRect& R, int ALevel) const {
  return Bounds(ALevel * 19 + Column->Padding() + 2, (R.bottom - R.top) / 2 - 5, 9, 9);
}

void TTreeColumnPlay::MouseUp(TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y) {
  if (static_cast<TGsTreeColumn*>(Column)->ExpandLock()) return;
  if (Inside(GetButtonRect(ClientRect, Level), X, Y)) DoExpand();
}

void TTreeColumnPlay::KeyPress(char& Key) {
  if (static_cast<TGsTreeColumn*>(Column)->ExpandLock()) return;
  if (Key == '+' || Key == '-') DoExpand();
}
