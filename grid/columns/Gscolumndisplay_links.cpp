// The markup and hyperlink displays and plays: text drawn by the suite's markup renderer or as a link, and the
// hand cursor and clicks over links.
#include "controls/Gsclasses.h"
#include "controls/Gssharedcommon.h"
#include "grid/columns/Gscolumndisplay.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr Gsclasses::TIndent kHtmlIndent{2, 1};

Gssharedcommon::THtmlInfo Render(TVirtualColElement* Element, const String& Text, const TPoint& Point,
                                 Gssharedcommon::TRenderingType Type) {
  return Gssharedcommon::ProcessHTML(Element->Canvas, Element->ClientRect, Text, Point, kHtmlIndent, Type,
                                     Element->Column->WrapKind());
}

}  // namespace

// ---- HTML ----------------------------------------------------------------------------------------------------

void THtmlColumnDisplay::Paint() {
  if (Canvas == nullptr) return;
  auto* column = static_cast<TGsHtmlColumn*>(Column);
  Render(this, column->TagBefore() + AsString + column->TagAfter(), TPoint{0, 0}, Gssharedcommon::rtDraw);
}

void THtmlColumnDisplay::GetTextSize(TSize& Size) {
  Size = TSize{0, 0};
  if (Canvas == nullptr) return;
  auto* column = static_cast<TGsHtmlColumn*>(Column);
  const auto info =
      Render(this, column->TagBefore() + AsString + column->TagAfter(), TPoint{0, 0}, Gssharedcommon::rtMeasure);
  Size = TSize{info.ExtentRight, info.ExtentBottom};
}

String THtmlColumnPlay::LinkAt(int X, int Y) {
  if (Canvas == nullptr) return String();
  return Render(this, AsString, TPoint{X, Y}, Gssharedcommon::rtMouse).LinkTarget;
}

void THtmlColumnPlay::MouseMove(TShiftState /*Shift*/, int X, int Y) {
  Screen->SetCursor(LinkAt(X, Y).empty() ? Column->Cursor() : crHandPoint);
}

void THtmlColumnPlay::MouseLeave() { Screen->SetCursor(Column->Cursor()); }

void THtmlColumnPlay::MouseUp(TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y) {
  const String link = LinkAt(X, Y);
  auto* column = static_cast<TGsHtmlColumn*>(Column);
  if (!link.empty() && column->OnClick) column->OnClick(this, link);
}

// ---- Hyperlink -----------------------------------------------------------------------------------------------

void THyperlinkColumnDisplay::Paint() {
  if (Canvas == nullptr) return;
  auto* column = static_cast<TGsHyperlinkColumn*>(Column);
  if (column->HyperlinkHasBeenVisited(AsString)) {
    Canvas->Font()->SetColor(column->VisitedLinkColor());
  } else if (column->HyperlinkHasBeenInvalidated(AsString)) {
    Canvas->Font()->SetColor(column->InvalidatedLinkColor());
  }
  TTextColumnDisplay::Paint();
}

void THyperlinkColumnDisplay::GetTextSize(TSize& Size) {
  Size = TSize{0, 0};
  if (AsString.empty() || Canvas == nullptr || !Canvas->HandleAllocated()) return;
  const SIZE extent = Canvas->TextExtent(AsString);
  Size = TSize{extent.cx, extent.cy};
}

bool THyperlinkColumnPlay::MouseIsOverHyperlink(int X, int Y) {
  if (AsString.empty() || Canvas == nullptr) return false;
  // Measured here rather than by the display, whose text is the cell it drew last, not necessarily this one.
  const int width = Canvas->TextWidth(AsString);
  return X >= 0 && X < width && Y >= 0 && Y < ClientRect.bottom - ClientRect.top;
}

void THyperlinkColumnPlay::MouseMove(TShiftState /*Shift*/, int X, int Y) {
  Screen->SetCursor(MouseIsOverHyperlink(X, Y) ? crHandPoint : Column->Cursor());
}

void THyperlinkColumnPlay::MouseLeave() { Screen->SetCursor(crDefault); }

void THyperlinkColumnPlay::MouseUp(TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y) {
  auto* column = static_cast<TGsHyperlinkColumn*>(Column);
  if (MouseIsOverHyperlink(X, Y) && column->OnClick) column->OnClick(this, Col(), Row(), AsString);
}
