// PNG pictures: size, loading from and saving to streams, and drawing blended by alpha.
#include "platform/vcl/PngImage.h"

#include <QBuffer>
#include <QImage>

#include "platform/qt/GdiBackend.h"
#include "platform/qt/IconBackend.h"

struct TPngImage::Image {
  QImage pixels;  // ARGB32
};

TPngImage::TPngImage() : image_(std::make_unique<Image>()) {}
TPngImage::~TPngImage() = default;

bool TPngImage::Empty() const { return image_->pixels.isNull() || image_->pixels.width() == 0; }
int TPngImage::Width() const { return image_->pixels.width(); }
int TPngImage::Height() const { return image_->pixels.height(); }

namespace {
QImage Resized(const QImage& src, int w, int h) {
  QImage out(std::max(0, w), std::max(0, h), QImage::Format_ARGB32);
  out.fill(0);
  for (int y = 0; y < std::min(h, src.height()); ++y)
    for (int x = 0; x < std::min(w, src.width()); ++x) out.setPixel(x, y, src.pixel(x, y));
  return out;
}
}  // namespace

void TPngImage::SetWidth(int Value) {
  if (Value == Width()) return;
  image_->pixels = Resized(image_->pixels, Value, Height());
  Changed(this);
}

void TPngImage::SetHeight(int Value) {
  if (Value == Height()) return;
  image_->pixels = Resized(image_->pixels, Width(), Value);
  Changed(this);
}

void TPngImage::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  const Int64 n = std::min<Int64>(std::max<Int64>(0, Stream->Size() - Stream->Position()), Int64{256} << 20);
  QByteArray data(static_cast<qsizetype>(n), 0);
  if (n > 0) Stream->ReadBuffer(data.data(), n);
  QImage img;
  if (!img.loadFromData(data, "PNG")) throw EInvalidGraphic("PNG image is not valid");
  image_->pixels = img.convertToFormat(QImage::Format_ARGB32);
  Changed(this);
}

void TPngImage::SaveToStream(TStream* Stream) {
  if (!Stream || Empty()) return;
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image_->pixels.save(&buffer, "PNG");
  Stream->WriteBuffer(data.constData(), data.size());
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!ACanvas || Empty()) return;
  HICON icon = platform_detail::gdi::NewIcon(image_->pixels, true, {});
  DrawIconEx(ACanvas->Handle(), Rect.left, Rect.top, icon, Rect.right - Rect.left, Rect.bottom - Rect.top, 0, nullptr,
             DI_NORMAL);
  DestroyIcon(icon);
}

void TPngImage::Assign(TPersistent* Source) {
  if (auto* png = dynamic_cast<TPngImage*>(Source)) {
    if (png == this) return;
    image_->pixels = png->image_->pixels.copy();
    Changed(this);
    return;
  }
  if (auto* bmp = dynamic_cast<TBitmap*>(Source)) {
    platform_detail::gdi::BitmapObj* b = platform_detail::gdi::AsBitmap(bmp->Handle());
    QImage img = b ? b->pixels().copy(0, 0, b->width, b->height) : QImage();
    if (b && b->bpp != 32) {
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, img.pixel(x, y) | 0xFF000000u);
    }
    image_->pixels = img;
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TPngImage::AssignTo(TPersistent* Dest) {
  auto* bmp = dynamic_cast<TBitmap*>(Dest);
  if (!bmp) {
    TGraphic::AssignTo(Dest);
    return;
  }
  HBITMAP h = CreateBitmap(Width(), Height(), 1, 32, nullptr);
  if (platform_detail::gdi::BitmapObj* b = platform_detail::gdi::AsBitmap(h)) {
    if (!Empty()) b->pixels() = image_->pixels.copy();
  }
  bmp->SetHandle(h);
  bmp->SetPixelFormat(pf32bit);
}
