// The shared text drawing of the cell displays and the text display.
#include "grid/columns/Gscolumndisplay.h"

#include <algorithm>

// ---- TColumnDisplay ------------------------------------------------------------------------------------------

void TColumnDisplay::GetTextRect(TRect& R) {
  R = TRect{ClientRect.left + 2, ClientRect.top, ClientRect.right - 2, ClientRect.bottom};
}

void TColumnDisplay::PrepareDrawText(const String& Text, TRect& R, bool AllowEllipsis, UINT& Format) {
  Format = DT_NOPREFIX;
  if (Column->BiDiMode() != bdLeftToRight) Format |= DT_RTLREADING;
  switch (Column->Alignment()) {
    case taRightJustify: Format |= DT_RIGHT; break;
    case taCenter: Format |= DT_CENTER; break;
    default: break;
  }
  switch (Column->VerticalAlignment()) {
    case taAlignBottom: Format |= DT_BOTTOM; break;
    case taVerticalCenter: Format |= DT_VCENTER; break;
    default: break;
  }
  switch (Column->WrapKind()) {
    case wkEllipsis:
      if (AllowEllipsis) Format |= DT_END_ELLIPSIS;
      break;
    case wkPathEllipsis:
      if (AllowEllipsis) Format |= DT_PATH_ELLIPSIS;
      break;
    case wkWordWrap: Format |= DT_WORDBREAK | DT_EDITCONTROL; break;
    default: break;
  }
  if (Column->WrapKind() != wkWordWrap && !Column->GetDisplayOptions()) {
    Format |= DT_SINGLELINE;
    return;
  }
  // Several lines: the drawing call places only single lines vertically, so the block is placed here.
  if (Column->VerticalAlignment() != taAlignTop) AdjustTextRect(R, Format, Column->VerticalAlignment(), Text);
}

void TColumnDisplay::AdjustTextRect(TRect& R, UINT Format, TVerticalAlignment VerticalAlignment, const String& Text) {
  if (Canvas == nullptr) return;
  TRect measured = R;
  DrawTextW(Canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &measured, Format | DT_CALCRECT);
  const int height = measured.bottom - R.top;
  if (VerticalAlignment == taAlignBottom) {
    R.top = R.bottom - height;
  } else if (VerticalAlignment == taVerticalCenter) {
    R.top += static_cast<int>(Round((R.bottom - (R.top + height)) / 2.0));
  }
}

void TColumnDisplay::DrawTextRect(const String& Text, TRect& R) {
  if (Canvas == nullptr) return;
  Canvas->Brush()->SetStyle(bsClear);
  UINT format = 0;
  PrepareDrawText(Text, R, true, format);
  DrawTextW(Canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &R, format);
  Canvas->Brush()->SetStyle(bsSolid);
}

void TColumnDisplay::GetTextSize(TSize& Size) {
  TRect r;
  GetTextRect(r);
  UINT format = 0;
  PrepareDrawText(AsString, r, false, format);
  if (Canvas != nullptr) {
    DrawTextW(Canvas->Handle(), AsString.c_str(), static_cast<int>(AsString.size()), &r,
              format | DT_CALCRECT | DT_NOCLIP);
  }
  Size = TSize{r.right - r.left, r.bottom - r.top};
}

int TColumnDisplay::GetContentWidth() {
  TSize size{};
  GetTextSize(size);
  return size.cx;
}

void TColumnDisplay::PaintBackground(TColor Color, bool Fill) {
  if (Canvas == nullptr) return;
  Canvas->Brush()->SetColor(Color);
  if (Fill) {
    Canvas->FillRect(ClientRect);
  } else {
    Canvas->FrameRect(ClientRect);
  }
}

void TColumnDisplay::DrawHintMark() {
  if (Canvas == nullptr) return;
  Canvas->Pen()->SetColor(clRed);
  Canvas->Brush()->SetColor(clRed);
  const TPoint points[] = {{ClientRect.right - 5, ClientRect.top},
                           {ClientRect.right - 1, ClientRect.top},
                           {ClientRect.right - 1, ClientRect.top + 4}};
  Canvas->Polygon(points, 3);
}

// ---- TColumnPlay ---------------------------------------------------------------------------------------------

void TColumnPlay::Show() {
  TColumnDisplay* display = Column->Display();
  AsBoolean = display->AsBoolean;
  display->Paint();
}

// ---- TTextColumnDisplay --------------------------------------------------------------------------------------

void TTextColumnDisplay::Paint() {
  String text;
  Column->GetDrawText(AsString, text);
  TRect r;
  GetTextRect(r);
  DrawTextRect(text, r);
}

// ---- TMemoColumnDisplay --------------------------------------------------------------------------------------

void TMemoColumnDisplay::GetTextRect(TRect& R) {
  R = TRect{ClientRect.left + 2, ClientRect.top + 1, ClientRect.right, ClientRect.bottom - 1};
}

void TMemoColumnDisplay::Paint() {
  TRect r;
  GetTextRect(r);
  DrawTextRect(AsString, r);
}

void TMemoColumnDisplay::DrawTextRect(const String& Text, TRect& R) {
  if (Canvas == nullptr) return;
  // The shared flags, less the single line a memo never is.
  UINT format = 0;
  TRect unused = R;
  PrepareDrawText(Text, unused, true, format);
  format &= ~static_cast<UINT>(DT_SINGLELINE);
  if (Column->VerticalAlignment() != taAlignTop) AdjustTextRect(R, format, Column->VerticalAlignment(), Text);
  Canvas->Brush()->SetStyle(bsClear);
  DrawTextW(Canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &R, format);
  Canvas->Brush()->SetStyle(bsSolid);
}

void MakeTransparent(TBitmap* Bitmap) {
  if (Bitmap == nullptr || Bitmap->Empty()) return;
  Bitmap->SetTransparent(true);
  Bitmap->SetTransparentColor(Bitmap->Canvas()->Pixels(0, Bitmap->Height() - 1));
}

// ---- Text displays of the value kinds ------------------------------------------------------------------------

namespace {

void PaintInfo(TColumnDisplay* Display, const TCellInfo& Info) {
  String text;
  Display->Column->GetDrawText(Info, text);
  TRect r;
  Display->GetTextRect(r);
  Display->DrawTextRect(text, r);
}

}  // namespace

void TNumberColumnDisplay::Paint() {
  TCellInfo info;
  info.AsFloat = AsFloat;
  info.AsString = AsString;
  PaintInfo(this, info);
}

void TDateColumnDisplay::Paint() {
  TCellInfo info;
  info.AsDateTime = AsDateTime;
  info.AsString = AsString;
  PaintInfo(this, info);
}

void TTimeColumnDisplay::Paint() {
  TCellInfo info;
  info.AsDateTime = AsDateTime;
  PaintInfo(this, info);
}

void TIncrementColumnDisplay::Paint() {
  TCellInfo info;
  info.AsInteger = AsInteger;
  PaintInfo(this, info);
}
