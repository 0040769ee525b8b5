// The picture class: a whole GIF file in memory, loaded, saved, copied and drawn.
#include <algorithm>

#include "components/gif/GIFImage.h"
#include "components/gif/GIFImageInternal.h"

TGIFImage::TGIFImage()
    : images_(std::make_unique<TGIFImageList>(this)),
      header_(std::make_unique<TGIFHeader>(this)),
      drawOptions_(GIFImageDefaultDrawOptions),
      reductionMethod_(GIFImageDefaultColorReduction),
      reductionBits_(GIFImageDefaultColorReductionBits),
      ditherStyle_(GIFImageDefaultDitherMode),
      compressionMethod_(GIFImageDefaultCompression),
      painterPriority_(GIFImageDefaultThreadPriority),
      animationSpeed_(GIFImageDefaultAnimationSpeed) {
  NewImage();
}

TGIFImage::~TGIFImage() {
  PaintStop();
  {
    // A painter that still runs never touches the image after this.
    TList* painters = painters_->LockList();
    for (int i = 0; i < painters->Count(); ++i) static_cast<TGIFPainter*>(painters->Items(i))->ForgetImage();
    painters_->UnlockList();
  }
  Clear();
  if (palette_) DeleteObject(palette_);
  palette_ = nullptr;
}

void TGIFImage::Warning(TObject* Sender, TGIFSeverity Severity, const String& Message) {
  if (OnGIFWarning) OnGIFWarning(Sender, Severity, Message);
}

void TGIFImage::ReservePixels(Int64 Count) {
  if (Count > GIFMaxFramePixels || pixelTotal_ + Count > GIFMaxImagePixels) GIFError(gifmsg::InvalidDimensions);
  pixelTotal_ += Count;
}

void TGIFImage::Clear() {
  PaintStop();
  FreeBitmap();
  images_->Clear();
  header_->ColorMap()->Clear();
  header_->SetWidth(0);
  header_->SetHeight(0);
  header_->Prepare();
  SetPalette(nullptr);
}

int TGIFImage::Add(TPersistent* Source) {
  TGIFSubImage* frame = nullptr;
  if (auto* sub = dynamic_cast<TGIFSubImage*>(Source)) {
    frame = sub;
  } else if (dynamic_cast<TGraphic*>(Source)) {
    auto made = std::make_unique<TGIFSubImage>(this);
    made->Assign(Source);
    frame = made.release();
  } else {
    GIFError(gifmsg::UnsupportedClass);
  }
  const int index = images_->Add(frame);
  FreeBitmap();
  Changed(this);
  return index;
}

void TGIFImage::Pack() {
  FreeBitmap();
  SetPalette(nullptr);
  for (int i = 0; i < images_->Count(); ++i) {
    images_->GetImage(i)->FreeBitmap();
    images_->GetImage(i)->SetPalette(nullptr);
  }
  if (header_->ColorMap()->Count() == 0 && images_->Count() == 1) {
    TGIFSubImage* frame = images_->GetImage(0);
    header_->ColorMap()->Assign(frame->ColorMap());
    frame->ColorMap()->Clear();
  }
}

void TGIFImage::FixHeaderWidthHeight() {
  for (int i = 0; i < images_->Count(); ++i) {
    TGIFSubImage* frame = images_->GetImage(i);
    if (frame->Left() + frame->Width() > header_->Width()) header_->SetWidth(frame->Left() + frame->Width());
    if (frame->Top() + frame->Height() > header_->Height()) header_->SetHeight(frame->Top() + frame->Height());
  }
}

TGIFVersion TGIFImage::GetVersion() const {
  TGIFVersion version = gvUnknown;
  for (int i = 0; i < images_->Count() && version != gv89a; ++i)
    version = std::max(version, images_->GetImage(i)->GetVersion());
  return version;
}

int TGIFImage::GetColorResolution() const {
  int value = header_->GetColorResolution();
  for (int i = 0; i < images_->Count(); ++i) value = std::max(value, images_->GetImage(i)->ColorResolution());
  return value;
}

int TGIFImage::GetBitsPerPixel() const {
  int value = header_->GetBitsPerPixel();
  for (int i = 0; i < images_->Count(); ++i) value = std::max(value, images_->GetImage(i)->BitsPerPixel());
  return value;
}

bool TGIFImage::GetIsTransparent() const {
  for (int i = 0; i < images_->Count(); ++i) {
    TGIFSubImage* frame = images_->GetImage(i);
    if (frame->GraphicControlExtension() && frame->GraphicControlExtension()->Transparent()) return true;
  }
  return false;
}

bool TGIFImage::GetDoDither() const {
  return drawOptions_.Contains(goDither) && (!drawOptions_.Contains(goAutoDither) || DoAutoDither);
}

void TGIFImage::SetWidth(int Value) {
  for (int i = 0; i < images_->Count(); ++i) {
    TGIFSubImage* frame = images_->GetImage(i);
    if (frame->Left() + frame->Width() > Value) GIFError(gifmsg::WidthTooSmall);
  }
  if (Value == Width()) return;
  header_->SetWidth(Value);
  FreeBitmap();
  Changed(this);
}

void TGIFImage::SetHeight(int Value) {
  for (int i = 0; i < images_->Count(); ++i) {
    TGIFSubImage* frame = images_->GetImage(i);
    if (frame->Top() + frame->Height() > Value) GIFError(gifmsg::HeightTooSmall);
  }
  if (Value == Height()) return;
  header_->SetHeight(Value);
  FreeBitmap();
  Changed(this);
}

void TGIFImage::SetDrawOptions(TGIFDrawOptions Value) {
  if (Value == drawOptions_) return;
  StopDraw();
  drawOptions_ = Value;
  Pack();
  Changed(this);
}

void TGIFImage::SetAnimate(bool Value) {
  TGIFDrawOptions options = drawOptions_;
  if (Value)
    options << goAnimate;
  else
    options >> goAnimate;
  SetDrawOptions(options);
}

void TGIFImage::SetForceFrame(int Value) {
  forceFrame_ = Value;
  Changed(this);
}

void TGIFImage::SetReductionBits(int Value) {
  if (Value < 3 || Value > 8) GIFError(gifmsg::InvalidBitsPerPixel);
  reductionBits_ = Value;
}

// ---- Streams ------------------------------------------------------------------------------------------------
void TGIFImage::LoadFromStream(TStream* Stream) {
  Progress(this, psStarting, 0, false, TRect{}, gifmsg::Loading);
  bool ok = false;
  try {
    Clear();
    const Int64 start = Stream->Position();
    try {
      header_->LoadFromStream(Stream);
      images_->LoadFromStream(Stream, this);
      FixHeaderWidthHeight();
      TGIFTrailer trailer(this);
      trailer.LoadFromStream(Stream);
    } catch (...) {
      Stream->SetPosition(start);
      throw;
    }
    ok = true;
  } catch (...) {
    Progress(this, psEnding, 0, true, TRect{}, gifmsg::Loading);
    throw;
  }
  Progress(this, psEnding, ok ? 100 : 0, true, TRect{}, gifmsg::Loading);
}

void TGIFImage::SaveToStream(TStream* Stream) {
  Progress(this, psStarting, 0, false, TRect{}, gifmsg::Saving);
  try {
    header_->SaveToStream(Stream);
    images_->SaveToStream(Stream);
    TGIFTrailer trailer(this);
    trailer.SaveToStream(Stream);
  } catch (...) {
    Progress(this, psEnding, 0, true, TRect{}, gifmsg::Saving);
    throw;
  }
  Progress(this, psEnding, 100, true, TRect{}, gifmsg::Saving);
}

// ---- Copying ------------------------------------------------------------------------------------------------
void TGIFImage::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    Clear();
    return;
  }
  if (auto* other = dynamic_cast<TGIFImage*>(Source)) {
    Clear();
    OnProgress = other->OnProgress;
    OnGIFWarning = other->OnGIFWarning;
    try {
      Progress(this, psStarting, 0, false, TRect{}, gifmsg::Copying);
      header_->Assign(other->header_.get());
      painterPriority_ = other->painterPriority_;
      paintBackground_ = other->paintBackground_;
      drawOptions_ = other->drawOptions_;
      reductionMethod_ = other->reductionMethod_;
      ditherStyle_ = other->ditherStyle_;
      forceFrame_ = other->forceFrame_;
      OnPaintBegin = other->OnPaintBegin;
      OnFramePaint = other->OnFramePaint;
      OnFramePainted = other->OnFramePainted;
      OnAnimationLoop = other->OnAnimationLoop;
      OnPaintEnd = other->OnPaintEnd;
      const int count = other->images_->Count();
      for (int i = 0; i < count; ++i) {
        auto frame = std::make_unique<TGIFSubImage>(this);
        frame->Assign(other->images_->GetImage(i));
        Add(frame.release());
        Progress(this, psRunning, static_cast<Byte>((i + 1) * 100 / count), false, TRect{}, gifmsg::Copying);
      }
      FixHeaderWidthHeight();
      Progress(this, psEnding, 100, false, TRect{}, gifmsg::Copying);
    } catch (...) {
      Progress(this, psEnding, 0, false, TRect{}, gifmsg::Copying);
      OnProgress = nullptr;
      OnGIFWarning = nullptr;
      throw;
    }
    OnProgress = nullptr;
    OnGIFWarning = nullptr;
    return;
  }
  Clear();
  auto frame = std::make_unique<TGIFSubImage>(this);
  try {
    frame->Assign(Source);
  } catch (const EConvertError&) {
    frame.reset();
    TGraphic::Assign(Source);
    return;
  }
  Add(frame.release());
}

void TGIFImage::AssignTo(TPersistent* Dest) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    bitmap->Assign(GetBitmap());
    return;
  }
  TGraphic::AssignTo(Dest);
}

// ---- Palette and rendering ----------------------------------------------------------------------------------
HPALETTE TGIFImage::GetPalette() {
  if (paletteBusy_) GIFError(gifmsg::NoColorTable);
  if (bitmap_ && bitmap_->Palette()) return bitmap_->Palette();
  if (palette_) return palette_;
  if (DoDither()) return palette_ = WebPalette();
  if (header_->ColorMap()->Count() > 0) return palette_ = header_->ColorMap()->ExportPalette();
  if (Empty()) return nullptr;
  paletteBusy_ = true;
  try {
    HPALETTE result = images_->GetImage(0)->GetPalette();
    paletteBusy_ = false;
    return result;
  } catch (...) {
    paletteBusy_ = false;
    throw;
  }
}

void TGIFImage::SetPalette(HPALETTE Value) {
  if (Value == palette_) return;
  if (palette_) DeleteObject(palette_);
  if (bitmap_ && Value != bitmap_->Palette()) {
    bitmap_.reset();
    SetPaletteModified(true);
    Changed(this);
  }
  palette_ = Value;
}

TBitmap* TGIFImage::GetBitmap() {
  if (Empty()) return nullptr;
  if (bitmap_) return bitmap_.get();
  bitmap_ = std::make_unique<TBitmap>();
  bitmap_->OnChange = TNotifyEvent([this](TObject*) { Changed(this); });
  TGIFSubImage* first = images_->GetImage(0);
  if (first->Width() == Width() && first->Height() == Height()) {
    if (TBitmap* rendering = first->GetBitmap()) bitmap_->Assign(rendering);
  } else {
    bitmap_->SetPalette(CopyPalette(GetPalette()));
    bitmap_->SetSize(Width(), Height());
    first->Draw(bitmap_->Canvas(), Rect(0, 0, Width(), Height()), false, false);
  }
  return bitmap_.get();
}

void TGIFImage::NewBitmap() {
  if (bitmap_) return;
  bitmap_ = std::make_unique<TBitmap>();
  bitmap_->SetPalette(CopyPalette(GetPalette()));
  bitmap_->SetSize(Width(), Height());
}

void TGIFImage::FreeBitmap() {
  StopDraw();
  bitmap_.reset();
}
