// A push button's face in the old and the new look.
#include "components/ButtonsNew.h"
#include "platform/vcl/ExtCtrls.h"

TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, int BevelWidth, TButtonStyle Style, bool IsRounded,
                     bool IsDown, bool IsFocused) {
  // New-style controls are always on here, so bsAutoDetect draws the new look.
  const bool newLook = Style == bsNew || Style == bsAutoDetect;
  TRect r = Client;
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->Brush()->SetStyle(bsSolid);
  HDC dc = Canvas->Handle();
  if (newLook) {
    if (IsDown) {
      DrawEdge(dc, &r, BDR_SUNKENINNER, BF_TOPLEFT);
      DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_BOTTOMRIGHT);
      r.right -= 1;
      r.bottom -= 1;
      r.left += 1;
      r.top += 1;
      DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_TOPLEFT | BF_MIDDLE);
    } else {
      DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_BOTTOMRIGHT);
      r.right -= 1;
      r.bottom -= 1;
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_TOPLEFT);
      r.left += 1;
      r.top += 1;
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_BOTTOMRIGHT | BF_MIDDLE);
    }
  } else {
    Canvas->Pen()->SetColor(clWindowFrame);
    Canvas->Pen()->SetWidth(1);
    Canvas->Rectangle(r);
    if (IsRounded) {
      const TColor face = TColor(ColorToRGB(clBtnFace));
      Canvas->SetPixels(r.left, r.top, face);
      Canvas->SetPixels(r.left, r.bottom - 1, face);
      Canvas->SetPixels(r.right - 1, r.top, face);
      Canvas->SetPixels(r.right - 1, r.bottom - 1, face);
    }
    if (IsFocused) {
      InflateRect(&r, -1, -1);
      Canvas->Brush()->SetStyle(bsClear);
      Canvas->Rectangle(r);
      Canvas->Brush()->SetStyle(bsSolid);
    }
    InflateRect(&r, -1, -1);
    if (IsDown) {
      Canvas->Pen()->SetColor(clBtnShadow);
      Canvas->Polyline({TPoint{r.left, r.bottom - 1}, TPoint{r.left, r.top}, TPoint{r.right, r.top}});
    } else {
      Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, BevelWidth);
    }
  }
  TRect result{Client.left + 1, Client.top + 1, Client.right - 2, Client.bottom - 2};
  if (IsDown) OffsetRect(&result, 1, 1);
  return result;
}
