// The push button's face: a theme background or classic edges, then glyph, caption and arrow, built off-screen.

#include "controls/Gscollection.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"

namespace Gscollection {

using Gsthemessupport::IsThemed;

namespace {

// The push-button part of the theme class "button" and its states.
constexpr int kPushButton = 1;
constexpr int kNormal = 1, kHot = 2, kPressed = 3, kDisabled = 4, kDefaulted = 5;

}  // namespace

void TGsButton::DrawButton(TCanvas* Canvas) {
  TRect r = ClientRect();
  if (IsThemed()) {
    Canvas->Brush()->SetColor(Color());
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(r);
    int state = kNormal;
    if (keyPressed_)
      state = kPressed;
    else if (hover_)
      state = mousePressed_ || down_ ? kPressed : kHot;
    else if (down_)
      state = kPressed;
    else if (Focused())
      state = kDefaulted;
    if (!Enabled()) state = kDisabled;
    if (!theme_) OpenTheme();
    if (theme_ && Gsthemessupport::DrawThemeBackground)
      Gsthemessupport::DrawThemeBackground(theme_, Canvas->Handle(), kPushButton, state, &r, nullptr);
    return;
  }
  Canvas->Brush()->SetStyle(bsSolid);
  if (Focused()) {
    Canvas->Brush()->SetColor(clWindowFrame);
    Canvas->FrameRect(r);
    InflateRect(&r, -1, -1);
  }
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(r);
  if ((mousePressed_ && hover_) || down_ || keyPressed_) {
    Canvas->Brush()->SetColor(clBtnShadow);
    Canvas->FrameRect(r);
    return;
  }
  Frame3D(Canvas, r, clBtnHighlight, cl3DDkShadow, 1);
  InflateRect(&r, -1, -1);
  Canvas->Pen()->SetColor(clBtnShadow);
  Canvas->MoveTo(r.right, r.top - 1);
  Canvas->LineTo(r.right, r.bottom);
  Canvas->LineTo(r.left - 2, r.bottom);
}

void TGsButton::PaintGlyphAndCaption(TCanvas* Canvas, TBitmap* Glyph) {
  const String caption = Caption();
  const int cw = ClientWidth(), ch = ClientHeight();
  auto drawCaption = [&](const TRect& r, TAlignment alignment) {
    if (Enabled())
      Gsshareddraw::DrawText(Canvas, r, alignment, caption, false);
    else
      Gsshareddraw::DrawDisabledText(Canvas, r, caption, alignment, false);
  };
  if (!Glyph || Glyph->Empty()) {
    drawCaption(TRect{0, 0, cw, ch - 1}, taCenter);
    return;
  }
  if (!Enabled()) Canvas->Font()->SetColor(clGrayText);
  const int tw = Canvas->TextWidth(caption), th = Canvas->TextHeight(caption);
  const int spacing = caption.empty() ? 0 : glyphSpacing_;
  const int gw = Glyph->Width(), gh = Glyph->Height();
  int x = cw / 2 - gw / 2, y = ch / 2 - gh / 2;
  switch (layout_) {
    case blGlyphBottom:
      y += th / 2;
      Gssharedcommon::TDrawProvider::ApplyBitmap(Canvas, x, y, Glyph);
      y -= th;
      break;
    case blGlyphLeft:
      x -= tw / 2;
      Gssharedcommon::TDrawProvider::ApplyBitmap(Canvas, x, y, Glyph);
      x += gw + spacing;
      break;
    case blGlyphTop:
      y -= th / 2;
      Gssharedcommon::TDrawProvider::ApplyBitmap(Canvas, x, y, Glyph);
      y += gh;
      break;
    case blGlyphRight:
      x += tw / 2;
      Gssharedcommon::TDrawProvider::ApplyBitmap(Canvas, x, y, Glyph);
      x -= spacing + tw;
      break;
  }
  if (layout_ == blGlyphLeft || layout_ == blGlyphRight)
    drawCaption(TRect{x, 0, cw, ch - 1}, taLeftJustify);
  else
    drawCaption(TRect{0, y, cw - 1, y + th}, taCenter);
}

void TGsButton::Paint() {
  // The whole face is built off-screen and copied at once: the background is never erased first.
  TBitmap face;
  face.SetSize(Width(), Height());
  TCanvas* canvas = face.Canvas();
  DrawButton(canvas);
  canvas->SetFont(Font());
  // Drawing asks for the glyph's own context, which reports a change: a paint must not start another.
  const TNotifyEvent onChange = glyph_->OnChange;
  glyph_->OnChange = nullptr;
  PaintGlyphAndCaption(canvas, Enabled() ? glyph_.get() : disabledGlyph_.get());
  glyph_->OnChange = onChange;
  if (showArrow_) {
    canvas->Brush()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetColor(clBlack);
    const int x = ClientWidth() - 20, y = ClientHeight() / 2 - 2;
    canvas->Polygon({TPoint{x + 1, y}, TPoint{x + 8, y}, TPoint{x + 4, y + 4}, TPoint{x, y}});
  }
  Canvas()->Draw(0, 0, &face);
}

}  // namespace Gscollection
