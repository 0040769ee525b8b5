// The image-list component: its handle, adding and replacing images, and drawing them enabled or disabled.
#include "platform/vcl/ImgList.h"

namespace {
COLORREF ListColor(TColor c) {
  return c == clNone ? CLR_NONE : c == clDefault ? CLR_DEFAULT : static_cast<COLORREF>(ColorToRGB(c));
}
}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, int AWidth, int AHeight)
    : TComponent(AOwner), width_(std::max(1, AWidth)), height_(std::max(1, AHeight)) {}

TCustomImageList::~TCustomImageList() {
  if (!shareImages_) FreeList();
}

void TCustomImageList::CreateList() {
  handle_ = ImageList_Create(width_, height_, ILC_COLOR32 | (masked_ ? ILC_MASK : 0), 4, 4);
  ImageList_SetBkColor(handle_, ListColor(bkColor_));
}

void TCustomImageList::FreeList() {
  if (handle_) ImageList_Destroy(handle_);
  handle_ = nullptr;
}

HIMAGELIST TCustomImageList::Handle() {
  if (!handle_) CreateList();
  return handle_;
}

void TCustomImageList::SetHandle(HIMAGELIST Value) {
  if (Value == handle_) return;
  if (!shareImages_) FreeList();
  handle_ = Value;
  if (handle_) {
    ImageList_GetIconSize(handle_, &width_, &height_);
    const COLORREF bk = ImageList_GetBkColor(handle_);
    bkColor_ = bk == CLR_NONE ? clNone : static_cast<TColor>(bk);
  }
  Change();
}

int TCustomImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_) : 0; }

void TCustomImageList::SetWidth(int Value) {
  if (Value <= 0 || Value == width_) return;
  width_ = Value;
  if (handle_) ImageList_SetIconSize(handle_, width_, height_);
  Change();
}

void TCustomImageList::SetHeight(int Value) {
  if (Value <= 0 || Value == height_) return;
  height_ = Value;
  if (handle_) ImageList_SetIconSize(handle_, width_, height_);
  Change();
}

void TCustomImageList::SetMasked(bool Value) {
  if (Value == masked_) return;
  masked_ = Value;
  if (handle_ && !shareImages_) {
    FreeList();  // a list changes its masking only when made again
  }
  Change();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == bkColor_) return;
  bkColor_ = Value;
  if (handle_) ImageList_SetBkColor(handle_, ListColor(Value));
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (Value == drawingStyle_) return;
  drawingStyle_ = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (Value == imageType_) return;
  imageType_ = Value;
  Change();
}

void TCustomImageList::Change() {
  if (updating_ == 0 && OnChange) OnChange(this);
}

void TCustomImageList::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0) Change();
}

void TCustomImageList::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCustomImageList*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  if (src == this) return;
  if (!shareImages_) FreeList();
  width_ = src->width_;
  height_ = src->height_;
  masked_ = src->masked_;
  bkColor_ = src->bkColor_;
  blendColor_ = src->blendColor_;
  drawingStyle_ = src->drawingStyle_;
  imageType_ = src->imageType_;
  handle_ = src->handle_ ? ImageList_Duplicate(src->handle_) : nullptr;
  shareImages_ = false;
  Change();
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image) return -1;
  const int index = ImageList_Add(Handle(), Image->Handle(), Mask ? Mask->Handle() : nullptr);
  if (index < 0) throw EInvalidOperation("Failed to add image to image list");
  Change();
  return index;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image) return -1;
  const int index = ImageList_AddMasked(Handle(), Image->Handle(), static_cast<COLORREF>(ColorToRGB(MaskColor)));
  if (index < 0) throw EInvalidOperation("Failed to add image to image list");
  Change();
  return index;
}

int TCustomImageList::AddIcon(TIcon* Image) {
  if (!Image || Image->Empty()) return -1;
  const int index = ImageList_AddIcon(Handle(), Image->Handle());
  if (index < 0) throw EInvalidOperation("Failed to add image to image list");
  Change();
  return index;
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  if (!Image || !ImageList_Replace(Handle(), Index, Image->Handle(), Mask ? Mask->Handle() : nullptr)) {
    throw EInvalidOperation("Failed to replace image");
  }
  Change();
}

void TCustomImageList::ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor) {
  if (!NewImage || Index < 0 || Index >= Count()) throw EInvalidOperation("Failed to replace image");
  HIMAGELIST tmp = ImageList_Create(width_, height_, ILC_COLOR32 | ILC_MASK, 1, 1);
  ImageList_AddMasked(tmp, NewImage->Handle(), static_cast<COLORREF>(ColorToRGB(MaskColor)));
  HICON icon = ImageList_GetIcon(tmp, 0, 0);
  ImageList_Destroy(tmp);
  const int done = icon ? ImageList_ReplaceIcon(Handle(), Index, icon) : -1;
  if (icon) DestroyIcon(icon);
  if (done < 0) throw EInvalidOperation("Failed to replace image");
  Change();
}

void TCustomImageList::ReplaceIcon(int Index, TIcon* Image) {
  if (!Image || ImageList_ReplaceIcon(Handle(), Index, Image->Handle()) < 0) {
    throw EInvalidOperation("Failed to replace image");
  }
  Change();
}

void TCustomImageList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation("Image list index out of bounds");
  ImageList_Remove(Handle(), Index);
  Change();
}

void TCustomImageList::Clear() {
  if (handle_) ImageList_Remove(handle_, -1);
  Change();
}

void TCustomImageList::DoDraw(int Index, TCanvas* Canvas, int X, int Y, UINT Style, bool Enabled) {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  HDC dc = Canvas->Handle();
  if (Enabled) {
    ImageList_DrawEx(handle_, Index, dc, X, Y, 0, 0, ListColor(bkColor_), ListColor(blendColor_), Style);
    return;
  }
  // Disabled: a monochrome silhouette of the image's non-white pixels, engraved — highlight one pixel right
  // and down, shadow on top — through "brush where the mask is set, destination elsewhere".
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP maskBmp = CreateBitmap(width_, height_, 1, 1, nullptr);
  HGDIOBJ oldMask = SelectObject(mono, maskBmp);
  {
    // Draw the image on white in colour first, then reduce to black and white against the white.
    HDC colour = CreateCompatibleDC(nullptr);
    HBITMAP colourBmp = CreateBitmap(width_, height_, 1, 32, nullptr);
    HGDIOBJ oldColour = SelectObject(colour, colourBmp);
    RECT all{0, 0, width_, height_};
    FillRect(colour, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_DrawEx(handle_, Index, colour, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    ::SetBkColor(colour, RGB(255, 255, 255));
    BitBlt(mono, 0, 0, width_, height_, colour, 0, 0, SRCCOPY);
    SelectObject(colour, oldColour);
    DeleteObject(colourBmp);
    DeleteDC(colour);
  }
  const COLORREF oldText = ::SetTextColor(dc, RGB(255, 255, 255));
  const COLORREF oldBk = ::SetBkColor(dc, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  BitBlt(dc, X + 1, Y + 1, width_, height_, mono, 0, 0, 0x00E20746);
  SelectObject(dc, GetSysColorBrush(COLOR_BTNSHADOW));
  BitBlt(dc, X, Y, width_, height_, mono, 0, 0, 0x00E20746);
  SelectObject(dc, oldBrush);
  SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBk);
  SelectObject(mono, oldMask);
  DeleteObject(maskBmp);
  DeleteDC(mono);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, drawingStyle_, imageType_, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  static const UINT styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  UINT style = styles[ADrawingStyle];
  if (AImageType == itMask) style |= ILD_MASK;
  DoDraw(Index, Canvas, X, Y, style, Enabled);
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count()) return;
  Image->SetSize(width_, height_);
  Draw(Image->Canvas(), 0, 0, Index);
}

void TCustomImageList::GetIcon(int Index, TIcon* Image) {
  if (!Image || Index < 0 || Index >= Count()) return;
  Image->SetHandle(ImageList_GetIcon(handle_, Index, ILD_NORMAL));
}
