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

// ---- Item lists ----------------------------------------------------------------------------------------------

namespace {

TGsStringsColumn* StringsColumn(TColumnDisplay* Display) { return static_cast<TGsStringsColumn*>(Display->Column); }

// An image list only where the mode shows images.
TCustomImageList* ShownImages(TGsStringsColumn* Column) {
  return Column->DisplayMode() != dmTextOnly ? Column->Images() : nullptr;
}

}  // namespace

void TCustomStringsColumnDisplay::GetTextRect(TRect& R) {
  TTextColumnDisplay::GetTextRect(R);
  if (TCustomImageList* images = ShownImages(StringsColumn(this))) R.left += images->Width() + 4;
}

void TCustomStringsColumnDisplay::Paint() {
  TGsStringsColumn* column = StringsColumn(this);
  int index = AsInteger;
  if (dynamic_cast<TGsComboBoxColumn*>(column) != nullptr) index = column->Items()->IndexOf(AsString);
  TCellInfo info;
  info.AsInteger = index;
  info.AsString = AsString;
  String text;
  column->GetDrawText(info, text);
  DrawContent(column->DisplayMode(), text, column->Images(), index);
}

void TCustomStringsColumnDisplay::DrawContent(TDisplayMode DisplayMode, const String& Text, TCustomImageList* Images,
                                              int Index) {
  if (Canvas == nullptr) return;
  if (DisplayMode != dmImageOnly) {
    TRect r;
    GetTextRect(r);
    DrawTextRect(Text, r);
  }
  if (DisplayMode == dmTextOnly || Images == nullptr || Index < 0 || Index >= Images->Count()) return;
  const int y = ClientRect.top + (ClientRect.bottom - ClientRect.top) / 2 - Images->Height() / 2;
  Images->Draw(Canvas, ClientRect.left + 2, y, Index, true);
}

int TCustomStringsColumnDisplay::GetContentWidth() {
  TGsStringsColumn* column = StringsColumn(this);
  TCustomImageList* images = column->Images();
  if (column->DisplayMode() == dmImageOnly) return images != nullptr ? images->Width() : 0;
  // The text measured without the room the image takes.
  TSize size{};
  TColumnDisplay::GetTextSize(size);
  if (column->DisplayMode() == dmTextAndImage && images != nullptr) return images->Width() + size.cx + 4;
  return size.cx;
}

// ---- TGsColorColumnDisplay -----------------------------------------------------------------------------------

void TGsColorColumnDisplay::GetTextRect(TRect& R) {
  TTextColumnDisplay::GetTextRect(R);
  R.left += 26;
}

void TGsColorColumnDisplay::Paint() {
  if (Canvas == nullptr) return;
  TTextColumnDisplay::Paint();
  const TRect& c = ClientRect;
  auto* column = dynamic_cast<TGsColorColumn*>(Column);
  const int x2 = column != nullptr && column->FullSize() ? c.right - 1 : c.left + 21;
  Canvas->Pen()->SetColor(static_cast<TColor>(0x808080));
  Canvas->Brush()->SetStyle(bsSolid);
  if (AsString.empty()) {
    // No colour: a white box crossed out in red.
    Canvas->Brush()->SetColor(clWhite);
    Canvas->Rectangle(c.left + 1, c.top + 1, x2, c.bottom - 1);
    Canvas->Pen()->SetColor(clRed);
    Canvas->MoveTo(c.left + 2, c.top + 2);
    Canvas->LineTo(c.left + 20, c.bottom - 2);
    Canvas->MoveTo(c.left + 2, c.bottom - 3);
    Canvas->LineTo(c.left + 20, c.top + 1);
    return;
  }
  TColor color = clBlack;
  try {
    color = StringToColor(AsString);
  } catch (const EConvertError&) {
    color = clBlack;
  }
  Canvas->Brush()->SetColor(color);
  Canvas->Rectangle(c.left + 1, c.top + 1, x2, c.bottom - 1);
}
