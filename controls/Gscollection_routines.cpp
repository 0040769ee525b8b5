// Drawing routines shared by the stand-alone controls: aligned text, resource bitmaps, the black-and-white focus
// rectangle and the three looks of a small push-button face.

#include "controls/Gscollection.h"
#include "controls/GscollectionInternal.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Gdi.h"

namespace Gscollection {

using namespace Gsthemessupport;

namespace {

UINT AlignedTextFormat(TAlignment Alignment, TVerticalAlignment VerticalAlignment, TWrapKind WrapKind,
                       bool RightToLeft) {
  UINT format = DT_NOPREFIX;
  if (Alignment == taRightJustify)
    format |= DT_RIGHT;
  else if (Alignment == taCenter)
    format |= DT_CENTER;
  if (VerticalAlignment == taAlignBottom)
    format |= DT_BOTTOM;
  else if (VerticalAlignment == taVerticalCenter)
    format |= DT_VCENTER;
  switch (WrapKind) {
    case Gsclasses::wkNone: format |= DT_SINGLELINE; break;
    case Gsclasses::wkEllipsis: format |= DT_END_ELLIPSIS | DT_SINGLELINE; break;
    case Gsclasses::wkPathEllipsis: format |= DT_PATH_ELLIPSIS; break;
    case Gsclasses::wkWordWrap: format |= DT_WORDBREAK; break;
  }
  if (RightToLeft) format |= DT_RTLREADING;
  return format;
}

void DrawOnce(TCanvas* Canvas, const TRect& Rect, const String& Text, UINT Format) {
  RECT r = Rect;
  if (Gssharedcommon::IsUnicodeSupported) {
    DrawTextW(Canvas->Handle(), Text.data(), static_cast<int>(Text.size()), &r, Format);
  } else {
    DrawTextA(Canvas->Handle(), Text.data(), static_cast<int>(Text.size()), &r, Format);
  }
}

}  // namespace

void DrawAlignedText(TCanvas* Canvas, const TRect& Rect, const String& Text, TAlignment Alignment,
                     TVerticalAlignment VerticalAlignment, TWrapKind WrapKind, bool RightToLeft, bool Disabled) {
  const UINT format = AlignedTextFormat(Alignment, VerticalAlignment, WrapKind, RightToLeft);
  Canvas->Brush()->SetStyle(bsClear);
  if (Gssharedcommon::IsUnicodeSupported && Disabled) {
    Canvas->Font()->SetColor(clBtnHighlight);
    DrawOnce(Canvas, TRect{Rect.left + 1, Rect.top + 1, Rect.right + 1, Rect.bottom + 1}, Text, format);
    Canvas->Font()->SetColor(clBtnShadow);
  }
  DrawOnce(Canvas, Rect, Text, format);
  Canvas->Brush()->SetStyle(bsSolid);
}

void DrawResourceBitmap(TCanvas* Canvas, int X, int Y, const String& ResourceName) {
  TBitmap bitmap;
  bitmap.LoadFromResourceName(HInstance, ResourceName);
  Gsshareddraw::ApplyBitmap(Canvas, X, Y, &bitmap);
}

void DrawTransparentResourceBitmap(TCanvas* Canvas, int X, int Y, const String& ResourceName, TColor TransparentColor) {
  TBitmap bitmap;
  bitmap.LoadFromResourceName(HInstance, ResourceName);
  bitmap.SetTransparentColor(TransparentColor);
  bitmap.SetTransparent(true);
  Canvas->Draw(X, Y, &bitmap);
}

void DrawBlackWhiteFocusRect(TCanvas* Canvas, const TRect& Rect) {
  HDC dc = Canvas->Handle();
  const COLORREF background = SetBkColor(dc, 0x000000);
  const COLORREF text = SetTextColor(dc, 0xFFFFFF);
  RECT r = Rect;
  DrawFocusRect(dc, &r);
  SetBkColor(dc, background);
  SetTextColor(dc, text);
}

void DrawSchemeButtonEdge(TCanvas* Canvas, const TRect& Rect, TButtonEdge, TPathButtonState State) {
  auto outline = [&](TColorSchemeElement Pen, TColorSchemeElement Brush) {
    Canvas->Pen()->SetColor(SchemeColor(Pen));
    Canvas->Brush()->SetColor(SchemeColor(Brush));
    Canvas->Rectangle(Rect);
  };
  switch (State) {
    case ptNormal: Canvas->FillRect(Rect); break;
    case ptDown: outline(seMenuSelectionBorderDown, seMenuSelectionBorderDown); break;
    case ptHover: outline(seBorder, seBtnFace); break;
    case ptHoverActive: outline(seMenuSelectionBorder, seMenuHighlight); break;
  }
}

void DrawClassicButtonEdge(TCanvas* Canvas, const TRect& Rect, TButtonEdge, TPathButtonState State) {
  switch (State) {
    case ptNormal: Canvas->FillRect(Rect); break;
    case ptDown:
      Canvas->Brush()->SetColor(clBtnFace);
      Canvas->FillRect(Rect);
      Canvas->Brush()->SetColor(clBtnShadow);
      Canvas->FrameRect(Rect);
      break;
    case ptHover:
    case ptHoverActive: {
      Canvas->Brush()->SetColor(clBtnFace);
      Canvas->FillRect(Rect);
      TRect r = Rect;
      Frame3D(Canvas, r, clBtnHighlight, cl3DDkShadow, 1);
      if (State == ptHoverActive) {
        r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        Canvas->Pen()->SetColor(clBtnShadow);
        Canvas->MoveTo(r.right, r.top - 1);
        Canvas->LineTo(r.right, r.bottom);
        Canvas->LineTo(r.left - 2, r.bottom);
      }
      break;
    }
  }
}

void DrawThemedButtonEdge(TWinControl* Control, TCanvas* Canvas, const TRect& Rect, TButtonEdge,
                          TPathButtonState State) {
  constexpr int kPushButton = 1, kNormal = 1, kHot = 2, kPressed = 3;
  switch (State) {
    case ptNormal: Canvas->FillRect(Rect); break;
    case ptDown: ThemeRect(Control->Handle(), Canvas->Handle(), Rect, "button", kPushButton, kPressed); break;
    case ptHover: ThemeRect(Control->Handle(), Canvas->Handle(), Rect, "button", kPushButton, kNormal); break;
    case ptHoverActive: ThemeRect(Control->Handle(), Canvas->Handle(), Rect, "button", kPushButton, kHot); break;
  }
}

void detail::MakeCornerTransparent(TBitmap* Bitmap) {
  if (Bitmap->Empty()) return;
  const TNotifyEvent keep = Bitmap->OnChange;
  Bitmap->OnChange = TNotifyEvent();
  Bitmap->SetTransparentColor(Bitmap->Canvas()->Pixels(0, Bitmap->Height() - 1));
  Bitmap->SetTransparent(true);
  Bitmap->OnChange = keep;
}

void detail::FrameWindowEdge(TWinControl* Control, int Width, TColor Color) {
  if (!Control->HandleAllocated() || Width <= 0) return;
  HDC dc = GetWindowDC(Control->Handle());
  RECT window;
  GetWindowRect(Control->Handle(), &window);
  RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
  for (int i = 0; i < Width; ++i) {
    FrameRect(dc, &r, brush);
    InflateRect(&r, -1, -1);
  }
  DeleteObject(brush);
  ReleaseDC(Control->Handle(), dc);
}

}  // namespace Gscollection
