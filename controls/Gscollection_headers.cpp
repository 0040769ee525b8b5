// The group header strip, the painted tree view, and the two near-bare controls (progress bar, container).

#include "controls/Gscollection.h"
#include "controls/GscollectionInternal.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"

namespace Gscollection {

using Gsthemessupport::SchemeColor;

// ---- Group header ----

TGsGroupHeader::TGsGroupHeader(TComponent* AOwner) : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
  glyph_->OnChange = TNotifyEvent(this, &TGsGroupHeader::DoGlyphChange);
  // Where the header paints nothing the parent shows through.
  TControlStyle style = ControlStyle();
  style >> csOpaque;
  SetControlStyle(style);
  SetBounds(Left(), Top(), 200, 22);
}

TGsGroupHeader::~TGsGroupHeader() { glyph_->OnChange = nullptr; }

void detail::ApplyGlyphTransparentColor(TBitmap* Glyph, TColor Color) {
  if (Glyph->Empty()) return;
  Glyph->SetTransparentColor(Color);
  Glyph->SetTransparent(Color != clNone);
}

void TGsGroupHeader::ApplyTransparentColor(TColor Value) { detail::ApplyGlyphTransparentColor(glyph_.get(), Value); }

void TGsGroupHeader::DoGlyphChange(TObject*) {
  Invalidate();
  ApplyTransparentColor(transparentColor_);
}

void TGsGroupHeader::SetGlyph(TBitmap* Value) {
  glyph_->Assign(Value);
  ApplyTransparentColor(transparentColor_);
  Invalidate();
}

void TGsGroupHeader::SetGlyphVisible(bool Value) {
  glyphVisible_ = Value;
  ApplyTransparentColor(transparentColor_);
  Invalidate();
}

void TGsGroupHeader::SetTransparentColor(TColor Value) {
  transparentColor_ = Value;
  ApplyTransparentColor(transparentColor_);
  Invalidate();
}

void TGsGroupHeader::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Invalidate();
}

void TGsGroupHeader::SetColorScheme(TColorScheme Value) {
  colorScheme_ = Value;
  Invalidate();
}

void TGsGroupHeader::SetFillStyle(Gsclasses::TFillPaintStyle Value) {
  fillStyle_ = Value;
  Invalidate();
}

void TGsGroupHeader::Dispatch(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  if (Message.Msg == CM_TEXTCHANGED) Invalidate();
}

void TGsGroupHeader::Paint() {
  TCanvas* canvas = Canvas();
  const int cw = ClientWidth(), ch = ClientHeight();
  const TColor band = SchemeColor(Gsthemessupport::seGroupHeader, colorScheme_);
  const TRect area = Rect(0, 0, cw, ch - 1);
  canvas->Brush()->SetColor(band);
  canvas->Pen()->SetColor(static_cast<TColor>(0xC5C5C5));
  canvas->FillRect(area);
  const TColor dark = SchemeColor(Gsthemessupport::seBtnFaceDark, colorScheme_);
  switch (fillStyle_) {
    case Gsclasses::fsSolid: canvas->FillRect(area); break;
    case Gsclasses::fsHorzGradient: Gsshareddraw::DrawHorzGradient(canvas, area, dark, Color()); break;
    case Gsclasses::fsVertGradient: Gsshareddraw::DrawVertGradient(canvas, area, dark, Color()); break;
    case Gsclasses::fsGlass: Gsshareddraw::DrawVertGlass(canvas, area, dark, Color(), Height() / 2); break;
  }
  int x = 2;
  if (!glyph_->Empty() && glyphVisible_) {
    Gsshareddraw::ApplyBitmap(canvas, 2, ch / 2 - glyph_->Height() / 2, glyph_.get());
    x = 2 + glyph_->Width() + 2;
  }
  canvas->Pen()->SetColor(static_cast<TColor>(0xC5C5C5));
  canvas->MoveTo(0, ch - 1);
  canvas->LineTo(cw, ch - 1);
  TRect text = ClientRect();
  text.right -= 5;
  text.left = x;
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsClear);
  Gsshareddraw::DrawText(canvas, text, alignment_, Caption(), true);
}

// ---- Tree view ----

TGsTreeView::TGsTreeView(TComponent* AOwner)
    : TCustomControl(AOwner), items_(std::make_unique<Gsclasses::TGsTreeNodes>(this)) {
  SetParentColor(false);
  SetColor(clWindow);
}

TGsTreeView::~TGsTreeView() = default;

int TGsTreeView::GetNodeHeight() {
  TEXTMETRICA metrics{};
  GetTextMetricsA(Canvas()->Handle(), &metrics);
  return metrics.tmHeight + 3;
}

void TGsTreeView::Paint() {
  Canvas()->Font()->Assign(Font());
  PaintItems();
}

void TGsTreeView::PaintItems() {
  const int height = GetNodeHeight();
  int y = 0;
  const int count = items_->GetCount();
  for (int i = firstRow_; i < count;) {
    Gsclasses::TGsTreeNode* node = items_->GetItem(i);
    PaintNode(node, Rect(0, y, ClientWidth(), y + height));
    y += height;
    // A collapsed node's descendants are not shown: they would share its row otherwise.
    i += (node->GetHasChildren() && !node->Expanded()) ? 1 + items_->GetChildCount(node) : 1;
  }
}

void TGsTreeView::PaintNode(Gsclasses::TGsTreeNode* Node, const TRect& R) {
  const TRect text = Rect(20, R.top + 1, ClientWidth(), R.bottom);
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsClear);
  if (textStyle_ == tsNormal) {
    Gsshareddraw::DrawText(canvas, text, taLeftJustify, Node->Text(), false);
  } else {
    Gssharedcommon::ProcessHTML(canvas, text, Node->Text(), TPoint{-1, -1}, Gsclasses::TIndent{},
                                Gssharedcommon::rtDraw, Gsclasses::wkWordWrap);
  }
  if (Node->GetHasChildren()) PaintButton(R, Node->Expanded());
}

void TGsTreeView::PaintButton(const TRect& R, bool Expanded) {
  TCanvas* canvas = Canvas();
  const int x = 4, y = R.top + (R.bottom - R.top) / 2 - 3;
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->Rectangle(x, y, 13, y + 9);
  canvas->Pen()->SetColor(clBtnText);
  canvas->MoveTo(x + 2, y + 4);
  canvas->LineTo(x + 7, y + 4);
  if (Expanded) return;
  canvas->MoveTo(x + 4, y + 2);
  canvas->LineTo(x + 4, y + 7);
}

// ---- Container ----

TGsContainer::TGsContainer(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csAcceptsControls});
}

}  // namespace Gscollection
