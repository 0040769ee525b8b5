// The header and footer parts of a column and its rectangle on a slide.
#include "grid/columns/Gscolumn.h"

// ---- TColumnPart ---------------------------------------------------------------------------------------------

TColumnPart::TColumnPart(TGsCustomColumn* AColumn) : column_(AColumn), glyph_(std::make_unique<TBitmap>()) {
  glyph_->OnChange = TNotifyEvent(this, &TColumnPart::DoGlyphChanged);
}

TColumnPart::~TColumnPart() { glyph_->OnChange = nullptr; }

void TColumnPart::Assign(TPersistent* Source) {
  if (auto* part = dynamic_cast<TColumnPart*>(Source)) {
    caption_ = part->caption_;
    color_ = part->color_;
    displayMode_ = part->displayMode_;
    glyph_->Assign(part->glyph_.get());
    return;
  }
  TPersistent::Assign(Source);
}

void TColumnPart::Refresh(TGridArea Area) {
  if (column_ != nullptr) column_->Refresh(Area);
}

void TColumnPart::SetCaption(const String& Value) {
  caption_ = Value;
  if (column_ != nullptr) column_->Notify(cnCaptionChange);
  Refresh(gaNone);
}

void TColumnPart::SetColor(TColor Value) {
  color_ = Value;
  Refresh(gaNone);
}

void TColumnPart::SetDisplayMode(TDisplayMode Value) {
  displayMode_ = Value;
  DoChange();
}

void TColumnPart::SetDrawingOptions(TDrawingOptions Value) {
  drawingOptions_ = Value;
  DoChange();
}

void TColumnPart::SetGlyph(TBitmap* Value) {
  glyph_->Assign(Value);
  DoChange();
}

void TColumnPart::DoChange() {
  if (OnChange) OnChange(this);
}

void TColumnPart::DoGlyphChanged(TObject* /*Sender*/) {
  // The bottom-left pixel names the colour that shows the header through the glyph.
  if (!glyph_->Empty()) {
    TNotifyEvent handler = glyph_->OnChange;
    glyph_->OnChange = nullptr;
    glyph_->SetTransparentColor(glyph_->Canvas()->Pixels(0, glyph_->Height() - 1));
    glyph_->SetTransparent(true);
    glyph_->OnChange = handler;
  }
  DoChange();
}

// ---- TColumnHeader -------------------------------------------------------------------------------------------

TColumnHeader::TColumnHeader(TGsCustomColumn* AColumn) : TColumnPart(AColumn) { color_ = clBtnFace; }

void TColumnHeader::Assign(TPersistent* Source) {
  if (auto* header = dynamic_cast<TColumnHeader*>(Source)) {
    alignment_ = header->alignment_;
    caption_ = header->caption_;
    color_ = header->color_;
    displayMode_ = header->displayMode_;
    glyph_->Assign(header->glyph_.get());
    hint_ = header->hint_;
    multiLine_ = header->multiLine_;
    orientation_ = header->orientation_;
    return;
  }
  TColumnPart::Assign(Source);
}

void TColumnHeader::SetOrientation(THeaderOrientation Value) {
  orientation_ = Value;
  Refresh(gaHeader);
}

void TColumnHeader::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Refresh(gaHeader);
}

void TColumnHeader::SetMultiLine(bool Value) {
  multiLine_ = Value;
  Refresh(gaHeader);
}

void TColumnHeader::SetHideArrow(bool Value) {
  hideArrow_ = Value;
  Refresh(gaHeader);
}

// ---- TColumnFooter -------------------------------------------------------------------------------------------

TColumnFooter::TColumnFooter(TGsCustomColumn* AColumn) : TColumnPart(AColumn) { color_ = clWindow; }

void TColumnFooter::Assign(TPersistent* Source) {
  if (auto* footer = dynamic_cast<TColumnFooter*>(Source)) {
    alignment_ = footer->alignment_;
    drawingOptions_ = footer->drawingOptions_;
    formulaKind_ = footer->formulaKind_;
    formatMask_ = footer->formatMask_;
    textBefore_ = footer->textBefore_;
    textAfter_ = footer->textAfter_;
    return;
  }
  TColumnPart::Assign(Source);
}

void TColumnFooter::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Refresh(gaFooter);
}

void TColumnFooter::SetFormulaKind(TFormulaKind Value) {
  formulaKind_ = Value;
  DoChange();
}

void TColumnFooter::SetFormulaValue(double Value) {
  formulaValue_ = Value;
  DoChange();
}

void TColumnFooter::SetFormatMask(const String& Value) {
  formatMask_ = Value;
  DoChange();
}

void TColumnFooter::SetTextAfter(const String& Value) {
  textAfter_ = Value;
  DoChange();
}

void TColumnFooter::SetTextBefore(const String& Value) {
  textBefore_ = Value;
  DoChange();
}

void TColumnFooter::SetFormatMaskKind(TFormatMaskKind Value) {
  formatMaskKind_ = Value;
  DoChange();
}

// ---- TGsSlideBounds ------------------------------------------------------------------------------------------

void TGsSlideBounds::Assign(TPersistent* Source) {
  if (auto* bounds = dynamic_cast<TGsSlideBounds*>(Source)) {
    SetHeight(bounds->height_);
    SetLeft(bounds->left_);
    SetTop(bounds->top_);
    SetWidth(bounds->width_);
    return;
  }
  TPersistent::Assign(Source);
}

void TGsSlideBounds::Changed() {
  if (column_ != nullptr) column_->NotifyColumnChange(ccSlideChanged, -1);
}

void TGsSlideBounds::SetLeft(int Value) {
  left_ = Value;
  Changed();
}

void TGsSlideBounds::SetTop(int Value) {
  top_ = Value;
  Changed();
}

void TGsSlideBounds::SetWidth(int Value) {
  if (Value == width_) return;
  width_ = Value;
  Changed();
}

void TGsSlideBounds::SetHeight(int Value) {
  if (Value == height_) return;
  height_ = Value;
  Changed();
}
