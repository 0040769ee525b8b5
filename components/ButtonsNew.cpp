// The glyph machinery: slot lists, the process's cache of them, and the state images of one strip.
#include "components/ButtonsNew.h"

#include <algorithm>

namespace {

TGlyphCache* theCache = nullptr;

// "Destination where the mask is clear, brush where it is set", done pixel by pixel.
void PaintWhere(TCanvas* canvas, const std::vector<TPoint>& set, TPoint shift, TColor colour) {
  const TColor rgb = TColor(ColorToRGB(colour));
  for (const TPoint& p : set) canvas->SetPixels(p.x + shift.x, p.y + shift.y, rgb);
}

int Luminance(TColor c) {
  const auto rgb = static_cast<COLORREF>(ColorToRGB(c));
  return (GetRValue(rgb) * 30 + GetGValue(rgb) * 59 + GetBValue(rgb) * 11) / 100;
}

}  // namespace

TGlyphCache* GlyphCache() { return theCache; }

// ---- TGlyphList -----------------------------------------------------------------------------------------------

int TGlyphList::AllocateIndex() {
  auto free = std::find(used_.begin(), used_.end(), false);
  if (free == used_.end()) {
    // No free slot: an empty image is appended and the set grows with it.
    TBitmap blank;
    blank.SetSize(Width(), Height());
    TImageList::Add(&blank, nullptr);
    used_.push_back(false);
    free = used_.end() - 1;
  }
  *free = true;
  return int(free - used_.begin());
}

int TGlyphList::AddMasked(TBitmap* Image, TColor MaskColor) {
  const int index = AllocateIndex();
  ReplaceMasked(index, Image, MaskColor);
  ++count_;
  return index;
}

void TGlyphList::Delete(int Index) {
  if (Index < 0 || Index >= int(used_.size()) || !used_[std::size_t(Index)]) return;
  used_[std::size_t(Index)] = false;
  --count_;
}

// ---- TGlyphCache ----------------------------------------------------------------------------------------------

TGlyphList* TGlyphCache::GetList(int AWidth, int AHeight) {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return it->get();
  lists_.push_back(std::make_unique<TGlyphList>(AWidth, AHeight));
  return lists_.back().get();
}

void TGlyphCache::ReturnList(TGlyphList* List) {
  if (!List || List->Count() != 0) return;
  lists_.erase(std::remove_if(lists_.begin(), lists_.end(), [List](const auto& l) { return l.get() == List; }),
               lists_.end());
}

// ---- TButtonGlyph ---------------------------------------------------------------------------------------------

TButtonGlyph::TButtonGlyph() : strip_(std::make_unique<TBitmap>()) {
  strip_->OnChange = TNotifyEvent(this, &TButtonGlyph::GlyphChanged);
  if (!theCache) theCache = new TGlyphCache;
}

TButtonGlyph::~TButtonGlyph() {
  strip_->OnChange = nullptr;
  Invalidate();
  if (theCache && theCache->Empty()) {
    delete theCache;
    theCache = nullptr;
  }
}

void TButtonGlyph::Invalidate() {
  for (int& index : indexes_) {
    if (index != -1 && glyphList_) glyphList_->Delete(index);
    index = -1;
  }
  if (glyphList_ && theCache) theCache->ReturnList(glyphList_);
  glyphList_ = nullptr;
}

void TButtonGlyph::GlyphChanged(TObject*) {
  transparentColor_ = strip_->TransparentColor();
  Invalidate();
  if (OnChange) OnChange(nullptr);
}

void TButtonGlyph::SetGlyph(TBitmap* Value) {
  Invalidate();
  strip_->Assign(Value);
  if (Value && Value->Height() > 0) {
    transparentColor_ = Value->TransparentColor();
    if (Value->Width() % Value->Height() == 0) {
      int glyphs = Value->Width() / Value->Height();
      if (glyphs >= 5) glyphs = 1;
      SetNumGlyphs(glyphs);
    }
  }
}

void TButtonGlyph::SetNumGlyphs(TNumGlyphs Value) {
  if (Value == 0 || Value == numGlyphs_) return;
  Invalidate();
  numGlyphs_ = Value;
  GlyphChanged(strip_.get());
}

int TButtonGlyph::CreateButtonGlyph(TButtonState State) {
  if (State == bsDown && numGlyphs_ < 3) State = bsUp;
  if (indexes_[State] != -1) return indexes_[State];
  if (strip_->Width() == 0 && strip_->Height() == 0) return -1;
  const int width = strip_->Width() / numGlyphs_, height = strip_->Height();
  if (width <= 0 || height <= 0) return -1;
  if (!theCache) theCache = new TGlyphCache;
  if (!glyphList_) glyphList_ = theCache->GetList(width, height);
  // Reading the strip through its canvas is no change of the glyph.
  struct Quiet {
    TBitmap& strip;
    TNotifyEvent saved;
    ~Quiet() { strip.OnChange = saved; }
  } quiet{*strip_, strip_->OnChange};
  strip_->OnChange = nullptr;
  TBitmap work;
  work.SetSize(width, height);
  work.SetPalette(strip_->Palette());
  const TRect whole{0, 0, width, height};
  const int source = int(State) < numGlyphs_ ? int(State) : 0;
  int index = -1;
  if (State != bsDisabled) {
    work.Canvas()->CopyRect(whole, strip_->Canvas(), TRect{source * width, 0, (source + 1) * width, height});
    const TColor mask = strip_->TransparentMode() == tmFixed ? transparentColor_ : work.Canvas()->Pixels(0, height - 1);
    index = glyphList_->AddMasked(&work, mask);
  } else {
    std::vector<TPoint> set;
    if (numGlyphs_ == 1) {
      // The engraved silhouette of the glyph's dark pixels.
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const TColor c = strip_->Canvas()->Pixels(x, y);
          if (c != TColor(ColorToRGB(transparentColor_)) && Luminance(c) < 128) set.push_back(TPoint{x, y});
        }
      work.Canvas()->Brush()->SetColor(clBtnFace);
      work.Canvas()->FillRect(whole);
      PaintWhere(work.Canvas(), set, TPoint{1, 1}, clBtnHighlight);
      PaintWhere(work.Canvas(), set, TPoint{0, 0}, clBtnShadow);
    } else {
      // The strip's own disabled image, recoloured to the system's 3-D colours.
      work.Canvas()->CopyRect(whole, strip_->Canvas(), TRect{width, 0, 2 * width, height});
      std::vector<TPoint> white, grey, clear;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const TColor c = work.Canvas()->Pixels(x, y);
          if (c == TColor(0xFFFFFF))
            white.push_back(TPoint{x, y});
          else if (c == TColor(0x808080))
            grey.push_back(TPoint{x, y});
          else if (c == TColor(ColorToRGB(transparentColor_)))
            clear.push_back(TPoint{x, y});
        }
      PaintWhere(work.Canvas(), white, TPoint{0, 0}, clBtnHighlight);
      PaintWhere(work.Canvas(), grey, TPoint{0, 0}, clBtnShadow);
      PaintWhere(work.Canvas(), clear, TPoint{0, 0}, clBtnFace);
    }
    index = glyphList_->AddMasked(&work, work.Canvas()->Pixels(0, height - 1));
  }
  strip_->Dormant();
  indexes_[State] = index;
  return index;
}

void TButtonGlyph::DrawButtonGlyph(TCanvas* Canvas, TPoint At, TButtonState State, bool Transparent) {
  if (strip_->Width() == 0 || strip_->Height() == 0) return;
  const int index = CreateButtonGlyph(State);
  if (index < 0) return;
  if (Transparent || State == bsExclusive)
    ImageList_DrawEx(glyphList_->Handle(), index, Canvas->Handle(), At.x, At.y, 0, 0, CLR_NONE, CLR_NONE,
                     ILD_TRANSPARENT);
  else
    ImageList_DrawEx(glyphList_->Handle(), index, Canvas->Handle(), At.x, At.y, 0, 0, COLORREF(ColorToRGB(clBtnFace)),
                     CLR_NONE, ILD_NORMAL);
}

void TButtonGlyph::DrawButtonText(TCanvas* Canvas, const String& Caption, TRect Bounds, TButtonState State,
                                  UINT BiDiFlags) {
  Canvas->Brush()->SetStyle(bsClear);
  const UINT flags = DT_CENTER | DT_VCENTER | BiDiFlags;
  if (State == bsDisabled) {
    TRect shifted = Bounds;
    OffsetRect(&shifted, 1, 1);
    Canvas->Font()->SetColor(clBtnHighlight);
    DrawTextA(Canvas->Handle(), Caption.c_str(), -1, &shifted, flags);
    Canvas->Font()->SetColor(clBtnShadow);
  }
  DrawTextA(Canvas->Handle(), Caption.c_str(), -1, &Bounds, flags);
}

TRect TButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, TPoint Offset, const String& Caption,
                         TButtonLayout Layout, int Margin, int Spacing, TButtonState State, bool Transparent,
                         UINT BiDiFlags) {
  const bool hasStrip = strip_->Width() > 0 && strip_->Height() > 0;
  const TPoint glyphSize = hasStrip ? TPoint{strip_->Width() / numGlyphs_, strip_->Height()} : TPoint{0, 0};
  TPoint glyphAt;
  const TRect text =
      CalcButtonLayout(Canvas, glyphSize, Client, Offset, Caption, Layout, Margin, Spacing, BiDiFlags, glyphAt);
  DrawButtonGlyph(Canvas, glyphAt, State, Transparent);
  if (!Caption.empty()) DrawButtonText(Canvas, Caption, text, State, BiDiFlags);
  return text;
}
