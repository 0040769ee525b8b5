// The splitter's face: border lines, a white line, a gradient and a row of grips in the scheme's colours.

#include "controls/Gscollection.h"
#include "controls/Gsshareddraw.h"

namespace Gscollection {

using namespace Gsthemessupport;

namespace {

struct TGripColors {
  TColor Shadow, Highlight, Centre;
};

// The 2010 schemes take the grips of the scheme they are built on.
TGripColors GripColors(TColorScheme Scheme) {
  constexpr TGripColors grey{0x7C7C7C, 0xFBF9F9, 0xCCCCCC};
  constexpr TGripColors blue{0xCF9365, 0xFBF9F9, 0xFFD1AD};
  switch (Scheme) {
    case csBlue:
    case csBlue2010: return blue;
    default: return grey;  // csBlack, csSilver and their 2010 forms
  }
}

}  // namespace

void DrawGrips(TCanvas* Canvas, const TRect& Rect, int Count, TOrientation Orientation, TColorScheme Scheme) {
  if (Scheme == csDefault) Scheme = Gsthemessupport::ColorScheme;
  const TGripColors colors = GripColors(Scheme);
  const int length = 4 * Count - 1;
  int x, y;
  if (Orientation == Gsclasses::orHorizontal) {
    x = Rect.left + (Rect.right - Rect.left) / 2 - length / 2;
    y = Rect.top + (Rect.bottom - Rect.top) / 2 - 1;
  } else {
    x = Rect.left + (Rect.right - Rect.left) / 2 - 1;
    y = Rect.top + (Rect.bottom - Rect.top) / 2 - length / 2;
  }
  Canvas->Brush()->SetStyle(bsSolid);
  for (int i = 0; i < Count; ++i) {
    Canvas->Brush()->SetColor(colors.Shadow);
    Canvas->FrameRect(TRect{x, y, x + 2, y + 2});
    Canvas->Brush()->SetColor(colors.Highlight);
    Canvas->FrameRect(TRect{x + 1, y + 1, x + 3, y + 3});
    Canvas->SetPixels(x + 1, y + 1, colors.Centre);
    if (Orientation == Gsclasses::orHorizontal)
      x += 4;
    else
      y += 4;
  }
}

TGsSplitter::TGsSplitter(TComponent* AOwner) : TSplitter(AOwner) {
  adaptiveColors_ = true;
  SetWidth(9);
  SchemeNotification(this);
}

TGsSplitter::~TGsSplitter() { RemoveSchemeNotification(this); }

void TGsSplitter::SetAdaptiveColors(bool Value) {
  adaptiveColors_ = Value;
  Invalidate();
}

void TGsSplitter::SetColorScheme(TColorScheme Value) {
  colorScheme_ = Value;
  Invalidate();
}

void TGsSplitter::Paint() {
  TCanvas* canvas = Canvas();
  const int w = ClientWidth(), h = ClientHeight();
  const TColorScheme s = colorScheme_;
  const TColor start = adaptiveColors_ ? SchemeColor(seSplitterGradientStart, s) : TColor(0xFFFFFF);
  const TColor end = adaptiveColors_ ? SchemeColor(seSplitterGradientEnd, s) : Color();
  const TColor border = SchemeColor(seBorder, s);
  auto line = [canvas](TColor color, int x1, int y1, int x2, int y2) {
    canvas->Pen()->SetColor(color);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  if (Align() == alLeft || Align() == alRight) {
    line(TColor(0xFFFFFF), 1, 0, 1, h);
    line(border, 0, 0, 0, h);
    line(border, w - 1, 0, w - 1, h);
    Gsshareddraw::DrawHorzGradient(canvas, TRect{2, 0, w - 1, h}, start, end);
    DrawGrips(canvas, ClientRect(), 5, Gsclasses::orVertical, s);
  } else {
    line(TColor(0xFFFFFF), 0, 1, w, 1);
    line(border, 0, 0, w, 0);
    line(border, 0, h - 1, w, h - 1);
    Gsshareddraw::DrawVertGradient(canvas, TRect{0, 2, w, h - 1}, start, end);
    DrawGrips(canvas, ClientRect(), 5, Gsclasses::orHorizontal, s);
  }
}

void TGsSplitter::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TSplitter::Dispatch(Message);
}

}  // namespace Gscollection
