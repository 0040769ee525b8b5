// The pop-up notice's painting: frame, header with its gradient, small glyph and caption, message area with its
// large glyph and text, the options link and the close button.

#include <cstdlib>

#include "controls/Gscollection.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"

namespace Gscollection {

using namespace Gsthemessupport;

TColor TGsAlertWindow::FillColor() const { return adaptiveColors_ ? SchemeColor(seBtnFace) : foregroundColor_; }

TRect TGsAlertWindow::HeaderRect() { return TRect{2, 2, ClientWidth() - 2, headerSize_ + 2}; }

TRect TGsAlertWindow::MessageRect() { return TRect{2, headerSize_ + 2, ClientWidth() - 2, layoutHeight_ - 2}; }

TRect TGsAlertWindow::TextRect() {
  return TRect{textMargins_->Left() + 2, headerSize_ + textMargins_->Top() + 2,
               ClientWidth() - textMargins_->Right() - 2, layoutHeight_ - textMargins_->Bottom() - 2};
}

TRect TGsAlertWindow::GetCloseButtonRect() {
  TBitmap* glyph = closeGlyph_->NormalGlyph();
  const int left = Width() - glyph->Width() - 7;
  const int top = headerSize_ / 2 - glyph->Height() / 2 + 2;
  return TRect{left, top, left + glyph->Width(), top + glyph->Height()};
}

TRect TGsAlertWindow::GetOptionsTextRect() {
  const int right = ClientWidth();
  const int bottom = layoutHeight_ - 4;
  return TRect{right - Canvas()->TextWidth(optionsText_) - 4, bottom - Canvas()->TextHeight(optionsText_), right,
               bottom};
}

void TGsAlertWindow::Paint() {
  if (ComponentState().Contains(csDesigning)) layoutHeight_ = Height();
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(Gsshareddraw::Lighten(FillColor(), -53));
  canvas->FrameRect(client);
  canvas->Brush()->SetColor(clWhite);
  canvas->FrameRect(TRect{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1});
  const TRect header = HeaderRect();
  const TRect message = MessageRect();
  DrawHeader(header);
  DrawHeaderContent(header);
  DrawMessage(message);
  DrawMessageContent(message);
  if (options_.Contains(aoOptionsLink)) {
    canvas->Font()->SetColor(clHighlight);
    Gssharedcommon::TGraphicsProvider::DrawTextRect(canvas, GetOptionsTextRect(), taLeftJustify, optionsText_,
                                                    bdLeftToRight);
  }
  if (options_.Contains(aoCloseButton)) DrawCloseButton(GetCloseButtonRect());
}

void TGsAlertWindow::DrawCloseButton(const TRect& Rect) {
  TBitmap* glyph = closeHover_ ? closeGlyph_->HoverGlyph() : closeGlyph_->NormalGlyph();
  if (!glyph->Empty()) Gsshareddraw::ApplyBitmap(Canvas(), Rect.left, Rect.top, glyph);
}

void TGsAlertWindow::DrawHeader(const TRect& Rect) {
  TCanvas* canvas = Canvas();
  const int bottom = Rect.bottom - 2;
  const TRect face{Rect.left, Rect.top, Rect.right, bottom};
  switch (backgroundStyle_) {
    case btAuto: Gsshareddraw::DrawVertGradient(canvas, face, FillColor(), clWhite); break;
    case btSolid: canvas->FillRect(face); break;
    case btCustom:
      if (ComponentState().Contains(csDesigning)) {
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(face);
      } else {
        DoCustomDrawHeader(face);
      }
      break;
  }
  const int width = ClientWidth();
  canvas->Pen()->SetColor(FillColor());
  canvas->MoveTo(2, bottom);
  canvas->LineTo(width - 2, bottom);
  canvas->Pen()->SetColor(clWhite);
  canvas->MoveTo(2, bottom + 1);
  canvas->LineTo(width - 2, bottom + 1);
}

void TGsAlertWindow::DrawHeaderContent(const TRect& Rect) {
  TCanvas* canvas = Canvas();
  canvas->SetFont(headerFont_.get());
  TBitmap* glyph = smallGlyph_->NormalGlyph();
  if (!glyph->Empty()) {
    Gsshareddraw::ApplyBitmap(canvas, 5, Rect.top + headerSize_ / 2 - glyph->Height() / 2 - 1, glyph);
  }
  Gsshareddraw::DrawTextRect(canvas, TRect{glyph->Width() + 10, 2, ClientWidth(), headerSize_ + 2}, caption_,
                             BiDiMode());
}

void TGsAlertWindow::DrawMessage(const TRect& Rect) {
  TCanvas* canvas = Canvas();
  switch (backgroundStyle_) {
    case btAuto: {
      const int span = layoutHeight_ - headerSize_;
      for (int y = Rect.top; y <= Rect.bottom; ++y) {
        // No taller than its header, the notice has no span to shade over: the fill colour takes no share.
        const double fraction = span > 0 ? static_cast<double>(std::abs(span / 2 - y)) / span * 0.5 : 0.0;
        canvas->Pen()->SetColor(Gssharedcommon::TGraphicsProvider::BlendColor(Color(), FillColor(), fraction));
        canvas->MoveTo(Rect.left, y);
        canvas->LineTo(Rect.right, y);
      }
      break;
    }
    case btSolid: canvas->FillRect(Rect); break;
    case btCustom:
      if (ComponentState().Contains(csDesigning)) {
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(Rect);
      }
      break;
  }
  DoCustomDrawMessage(Rect);
}

void TGsAlertWindow::DrawMessageContent(const TRect&) {
  TCanvas* canvas = Canvas();
  const TRect text = TextRect();
  TBitmap* glyph = largeGlyph_->NormalGlyph();
  const int span = layoutHeight_ - headerSize_;
  int x = 10, y = span / 2 - glyph->Height() / 2 + headerSize_;
  if (glyphPosition_ == gpLeftTop) {
    y = text.top;
  } else if (glyphPosition_ == gpTop) {
    x = ClientWidth() / 2 - glyph->Width() / 2;
    y = headerSize_ + 5;
  }
  if (!glyph->Empty()) Gsshareddraw::ApplyBitmap(canvas, x, y, glyph);
  if (ComponentState().Contains(csDesigning)) {
    canvas->Pen()->SetColor(clGrayText);
    canvas->Pen()->SetStyle(psDot);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(text);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetStyle(bsSolid);
  }
  canvas->SetFont(Font());
  if (options_.Contains(aoHtmlText)) {
    Gssharedcommon::ProcessHTML(canvas, text, text_, TPoint{0, 0}, Gsclasses::TIndent{0, 0}, Gssharedcommon::rtDraw,
                                Gsclasses::wkWordWrap);
  } else {
    DrawAlignedText(canvas, text, text_, alignment_, verticalAlignment_,
                    wordWrap_ ? Gsclasses::wkWordWrap : Gsclasses::wkNone, BiDiMode() != bdLeftToRight, false);
  }
}

void TGsAlertWindow::RedrawBorder() {
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  TCanvas canvas;
  canvas.SetHandle(dc);
  RECT window;
  GetWindowRect(Handle(), &window);
  const int w = window.right - window.left, h = window.bottom - window.top;
  auto line = [&](TColor Color, int X1, int Y1, int X2, int Y2) {
    canvas.Pen()->SetColor(Color);
    canvas.MoveTo(X1, Y1);
    canvas.LineTo(X2, Y2);
  };
  line(static_cast<TColor>(0xCFB4A6), 0, h - 1, 0, 0);
  line(static_cast<TColor>(0xCFB4A6), 0, 0, w - 1, 0);
  line(static_cast<TColor>(0x905645), w - 1, 0, w - 1, h - 1);
  line(static_cast<TColor>(0x905645), w - 1, h - 1, 0, h - 1);
  line(clWhite, 1, h - 3, 1, 1);
  line(clWhite, 1, 1, w - 2, 1);
  line(static_cast<TColor>(0xF4DECF), w - 2, 1, w - 2, h - 2);
  line(static_cast<TColor>(0xF4DECF), w - 2, h - 2, 1, h - 2);
  canvas.SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

}  // namespace Gscollection
