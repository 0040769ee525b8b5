// Resizing an image list's pictures, and the button glyphs and colour boxes of a control tree, to the screen's
// resolution.
#include "components/HighDpiFixes.h"

#include <memory>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"

namespace {

constexpr int DesignedSize = 16;

int Dpi() { return Screen->PixelsPerInch(); }
int ScaledSize() { return MulDiv(DesignedSize, Dpi(), 96); }
bool AboveOneHalf() { return Dpi() * 100 / 96 > 150; }

// A bitmap of the given size, cleared with the canvas's default brush.
std::unique_ptr<TBitmap> Cleared(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  bitmap->Canvas()->FillRect(TRect{0, 0, width, height});
  return bitmap;
}

}  // namespace

void ResizeImageListImagesforHighDPI(TCustomImageList* ImageList) {
  if (Dpi() == 96) return;
  TImageList copy(nullptr);
  copy.Assign(ImageList);
  const int size = ScaledSize();
  ImageList->SetWidth(size);
  ImageList->SetHeight(size);
  for (int i = 0; i < copy.Count(); ++i) {
    auto image = Cleared(size, size), mask = Cleared(size, size);
    auto smallImage = Cleared(DesignedSize, DesignedSize), smallMask = Cleared(DesignedSize, DesignedSize);
    ImageList_DrawEx(copy.Handle(), i, smallImage->Canvas()->Handle(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
    ImageList_DrawEx(copy.Handle(), i, smallMask->Canvas()->Handle(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_MASK);
    if (AboveOneHalf()) {
      image->Canvas()->StretchDraw(TRect{0, 0, size, size}, smallImage.get());
      mask->Canvas()->StretchDraw(TRect{0, 0, size, size}, smallMask.get());
    } else {
      const int offset = (size - DesignedSize) / 2;
      image->Canvas()->Draw(offset, offset, smallImage.get());
      mask->Canvas()->Draw(offset, offset, smallMask.get());
    }
    ImageList->Add(image.get(), mask.get());
  }
}

void ResizeControlsforHighDPI(TWinControl* WinControl) {
  if (Dpi() == 96 || !AboveOneHalf()) return;
  const int size = ScaledSize();
  for (int i = 0; i < WinControl->ControlCount(); ++i) {
    TControl* child = WinControl->Controls(i);
    TBitmap* glyph = nullptr;
    int glyphs = 1;
    if (auto* bitBtn = dynamic_cast<TBitBtn*>(child)) {
      glyph = bitBtn->Glyph();
      glyphs = bitBtn->NumGlyphs();
    } else if (auto* speed = dynamic_cast<TSpeedButton*>(child)) {
      glyph = speed->Glyph();
      glyphs = speed->NumGlyphs();
    }
    if (glyph && !glyph->Empty()) {
      auto stretched = Cleared(glyphs * size, size);
      stretched->Canvas()->StretchDraw(TRect{0, 0, glyphs * size, size}, glyph);
      if (auto* bitBtn = dynamic_cast<TBitBtn*>(child))
        bitBtn->SetGlyph(stretched.get());
      else
        static_cast<TSpeedButton*>(child)->SetGlyph(stretched.get());
    }
    if (auto* colorBox = dynamic_cast<TColorBox*>(child)) {
      colorBox->SetHeight(MulDiv(colorBox->Height(), Dpi(), 96));
      colorBox->SetItemHeight(MulDiv(colorBox->ItemHeight(), Dpi(), 96));
    }
    if (auto* windowed = dynamic_cast<TWinControl*>(child)) ResizeControlsforHighDPI(windowed);
  }
}
