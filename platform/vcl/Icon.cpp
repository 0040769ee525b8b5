// TIcon: an ICO file's image as an icon handle; the file is kept to be saved back unchanged.

#include "platform/qt/IconBackend.h"
#include "platform/vcl/Graphics.h"

TIcon::TIcon() = default;

TIcon::~TIcon() {
  if (handle_) DestroyIcon(handle_);
}

int TIcon::Width() const {
  if (!handle_) return 0;
  return handle_->image.isNull() ? 32 : handle_->image.width();
}

int TIcon::Height() const {
  if (!handle_) return 0;
  return handle_->image.isNull() ? 32 : handle_->image.height();
}

void TIcon::SetWidth(int) { throw EInvalidGraphicOperation(graphicsmsg::ChangeIconSize); }
void TIcon::SetHeight(int) { throw EInvalidGraphicOperation(graphicsmsg::ChangeIconSize); }

void TIcon::SetHandle(HICON Value) {
  if (Value == handle_) return;
  if (handle_) DestroyIcon(handle_);
  handle_ = Value;
  data_.clear();
  Changed(this);
}

HICON TIcon::ReleaseHandle() {
  HICON h = handle_;
  handle_ = nullptr;
  data_.clear();
  return h;
}

void TIcon::Assign(TPersistent* Source) {
  if (!Source) {
    SetHandle(nullptr);
    return;
  }
  auto* icon = dynamic_cast<TIcon*>(Source);
  if (!icon) {
    TGraphic::Assign(Source);
    return;
  }
  if (icon == this) return;
  HICON copy = icon->handle_ ? CopyIcon(icon->handle_) : nullptr;
  std::vector<Byte> data = icon->data_;
  SetHandle(copy);
  data_ = std::move(data);
}

void TIcon::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  const Int64 n = std::min<Int64>(std::max<Int64>(0, Stream->Size() - Stream->Position()), Int64{16} << 20);
  std::vector<Byte> data(static_cast<std::size_t>(n));
  if (n > 0) Stream->ReadBuffer(data.data(), n);
  std::vector<platform_detail::gdi::IconImage> images;
  std::string error;
  if (!platform_detail::gdi::DecodeIconFile(data.data(), data.size(), images, error))
    throw EInvalidGraphic(graphicsmsg::InvalidIcon);
  const platform_detail::gdi::IconImage& best =
      images[static_cast<std::size_t>(platform_detail::gdi::BestIconImage(images, 32))];
  SetHandle(platform_detail::gdi::NewIcon(best.image, true, best.hotspot));
  data_ = std::move(data);
}

void TIcon::SaveToStream(TStream* Stream) {
  if (!Stream || !handle_) return;
  const std::vector<unsigned char> out =
      !data_.empty() ? data_ : platform_detail::gdi::EncodeIconFile(handle_->image, !handle_->icon, handle_->hotspot);
  if (!out.empty()) Stream->WriteBuffer(out.data(), static_cast<Int64>(out.size()));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!ACanvas || !handle_) return;
  // Drawn at its own size at the rectangle's top left, as icons are.
  DrawIconEx(ACanvas->Handle(), Rect.left, Rect.top, handle_, 0, 0, 0, nullptr, DI_NORMAL);
}
