// The GIF unit's helpers: its error, stream access, text sub-blocks, row arithmetic, the web palette and the
// scan-line access classes over the layer's bitmaps.
#include "components/gif/GIFImage.h"

#include <cstring>
#include <new>

#include "components/gif/GIFImageInternal.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/win/Ipc.h"
#include "platform/win/Winuser.h"

TGIFDrawOptions GIFImageDefaultDrawOptions =
    TGIFDrawOptions{goAsync, goTransparent, goAnimate, goLoop, goClearOnLoop, goDither, goAutoDither};
TColorReduction GIFImageDefaultColorReduction = rmNetscape;
int GIFImageDefaultColorReductionBits = 8;
TDitherMode GIFImageDefaultDitherMode = dmNearest;
TGIFCompression GIFImageDefaultCompression = gcLZW;
TThreadPriority GIFImageDefaultThreadPriority = tpNormal;
int GIFImageDefaultAnimationSpeed = 100;
bool GIFImageRenderOnLoad = false;
bool GIFImageOptimizeOnStream = false;
bool DoAutoDither = false;
bool PaletteDevice = false;
Word CF_GIF = 0;

void GIFError(const String& Message) { throw GIFException(Message); }

std::uintptr_t CheckGDIResult(std::uintptr_t Value) {
  if (Value != 0) return Value;
  DWORD error = GetLastError();
  char text[256] = {};
  String message;
  if (error != 0 && FormatMessageA(0x1000 /* from the system */, nullptr, error, 0, text, sizeof(text), nullptr) > 0)
    message = text;
  if (message.empty()) message = gifmsg::OutOfResources;
  throw EOutOfResources(message);
}

Cardinal RowBytes(Cardinal Bits, Cardinal BitsPerPixel, Cardinal Alignment) {
  return ((Bits * BitsPerPixel + Alignment - 1) & ~(Alignment - 1)) / 8;
}

int BitsForColorCount(int Colors) {
  if (Colors <= 0) return 0;
  int bits = 1;
  while ((1 << bits) < Colors) ++bits;
  return bits;
}

void StreamWriteByte(TStream* Stream, Byte Value) { Stream->Write(&Value, 1); }

Byte StreamReadByte(TStream* Stream) {
  Byte value = 0;
  Stream->Read(&value, 1);
  return value;
}

void StreamReadExact(TStream* Stream, void* Buffer, Int64 Size) {
  if (Stream->Read(Buffer, Size) != Size) GIFError(gifmsg::PrematureEnd);
}

void WriteTextSubBlocks(TStream* Stream, TStrings* Lines) {
  for (int i = 0; i < Lines->Count(); ++i) {
    const String line = Lines->Strings(i);
    std::size_t at = 0;
    while (at < line.size()) {
      const Byte size = static_cast<Byte>(std::min<std::size_t>(255, line.size() - at));
      StreamWriteByte(Stream, size);
      Stream->WriteBuffer(line.data() + at, size);
      at += size;
    }
  }
  StreamWriteByte(Stream, 0);
}

void ReadTextSubBlocks(TStream* Stream, TStrings* Lines) {
  Lines->Clear();
  for (;;) {
    Byte size = 0;
    if (Stream->Read(&size, 1) != 1 || size == 0) break;
    String line(size, '\0');
    StreamReadExact(Stream, line.data(), size);
    Lines->Add(line);
  }
}

using gif_detail::PaletteBuffer;

HPALETTE WebPalette() {
  PaletteBuffer buffer(216);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        buffer.Entry(r * 36 + g * 6 + b) =
            PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0};
  return buffer.Create();
}

void SetBitmapPixelFormat(TBitmap* Bitmap, TPixelFormat PixelFormat) { Bitmap->SetPixelFormat(PixelFormat); }
TPixelFormat GetBitmapPixelFormat(TBitmap* Bitmap) { return Bitmap->PixelFormat(); }

namespace {
int BitCountOf(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf24bit: return 24;
    default: GIFError(gifmsg::UnsupportedPixelFormat);
  }
}

void InitializeBitmapInfoHeader(HBITMAP bitmap, BITMAPINFOHEADER& info, TPixelFormat format) {
  DIBSECTION section{};
  const int bytes = GetObject(bitmap, sizeof(section), &section);
  if (bytes == 0) GIFError(gifmsg::InvalidBitmap);
  if (bytes < static_cast<int>(sizeof(DIBSECTION)) - 12 || section.dsBmih.biSize < 40) {
    info = BITMAPINFOHEADER{};
    info.biWidth = section.dsBm.bmWidth;
    info.biHeight = section.dsBm.bmHeight;
  } else {
    info = section.dsBmih;
  }
  info.biSize = 40;
  info.biBitCount = static_cast<WORD>(BitCountOf(format));
  info.biPlanes = 1;
  info.biCompression = BI_RGB;
  info.biSizeImage = RowBytes(static_cast<Cardinal>(info.biWidth), info.biBitCount, 32) *
                     static_cast<Cardinal>(std::abs(info.biHeight));
}
}  // namespace

void InternalGetDIBSizes(HBITMAP Bitmap, int& InfoHeaderSize, int& ImageSize, TPixelFormat PixelFormat) {
  BITMAPINFOHEADER info{};
  InitializeBitmapInfoHeader(Bitmap, info, PixelFormat);
  InfoHeaderSize = info.biBitCount <= 8 ? 40 + 4 * (1 << info.biBitCount) : 40;
  ImageSize = static_cast<int>(info.biSizeImage);
}

bool InternalGetDIB(HBITMAP Bitmap, HPALETTE Palette, void* BitmapInfo, void* Bits, TPixelFormat PixelFormat) {
  auto* info = static_cast<BITMAPINFO*>(BitmapInfo);
  InitializeBitmapInfoHeader(Bitmap, info->bmiHeader, PixelFormat);
  HDC dc = CreateCompatibleDC(nullptr);
  HPALETTE old = nullptr;
  if (Palette) {
    old = SelectPalette(dc, Palette, FALSE);
    RealizePalette(dc);
  }
  const int rows =
      GetDIBits(dc, Bitmap, 0, static_cast<UINT>(std::abs(info->bmiHeader.biHeight)), Bits, info, DIB_RGB_COLORS);
  if (old) SelectPalette(dc, old, FALSE);
  DeleteDC(dc);
  return rows != 0;
}

// ---- Scan-line access ---------------------------------------------------------------------------------------
TDIBReader::TDIBReader(TBitmap* Bitmap, TPixelFormat PixelFormat) : TDIB(Bitmap, PixelFormat) {
  SetBitmapPixelFormat(Bitmap, PixelFormat);
}

void* TDIBReader::ScanLine(int Row) { return bitmap_->ScanLine(Row); }

TDIBWriter::TDIBWriter(TBitmap* Bitmap, HPALETTE Palette, int Width, int Height, TPixelFormat PixelFormat)
    : TDIB(Bitmap, PixelFormat), palette_(Palette), width_(Width), height_(Height) {
  if (PixelFormat != pf8bit && PixelFormat != pf24bit) GIFError(gifmsg::UnsupportedPixelFormat);
  if (Width == 0 || Height == 0) GIFError(gifmsg::InvalidDimensions);
}

TDIBWriter::~TDIBWriter() {
  try {
    UpdateBitmap();
  } catch (...) {
    // A destructor cannot report; the bitmap keeps its old image.
  }
  FreeDIB();
}

void TDIBWriter::FreeDIB() {
  info_.clear();
  bits_.clear();
  made_ = false;
}

void TDIBWriter::CreateDIB() {
  FreeDIB();
  const bool eight = pixelFormat_ == pf8bit;
  const int bitCount = eight ? 8 : 24;
  info_.assign(eight ? 40 + 256 * 4 : 40, 0);
  BITMAPINFOHEADER header{};
  header.biSize = 40;
  header.biWidth = width_;
  header.biHeight = height_;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bitCount);
  header.biCompression = BI_RGB;
  header.biSizeImage = 0;
  if (eight) {
    WORD count = 0;
    if (palette_) GetObject(palette_, sizeof(count), &count);
    header.biClrUsed = 256;
    header.biClrImportant = count;
    std::vector<PALETTEENTRY> entries(count);
    if (count > 0) GetPaletteEntries(palette_, 0, count, entries.data());
    auto* table = reinterpret_cast<RGBQUAD*>(info_.data() + 40);
    for (int i = 0; i < count && i < 256; ++i)
      table[i] = RGBQUAD{entries[static_cast<std::size_t>(i)].peBlue, entries[static_cast<std::size_t>(i)].peGreen,
                         entries[static_cast<std::size_t>(i)].peRed, 0};
  }
  std::memcpy(info_.data(), &header, sizeof(header));
  rowBytes_ = RowBytes(static_cast<Cardinal>(width_), static_cast<Cardinal>(bitCount), 32);
  try {
    bits_.assign(static_cast<std::size_t>(rowBytes_) * static_cast<std::size_t>(std::abs(height_)), 0);
  } catch (const std::bad_alloc&) {
    FreeDIB();
    throw EOutOfMemory(gifmsg::DIBAlloc);
  }
  made_ = true;
}

void* TDIBWriter::ScanLine(int Row) {
  if (!made_) CreateDIB();
  if (bits_.empty()) GIFError(gifmsg::NoDIB);
  if (Row < 0 || Row >= height_) throw EInvalidGraphicOperation(graphicsmsg::ScanLine);
  GdiFlush();
  const std::size_t row = height_ < 1 ? static_cast<std::size_t>(Row) : static_cast<std::size_t>(height_ - Row - 1);
  return bits_.data() + row * rowBytes_;
}

void TDIBWriter::UpdateBitmap() {
  if (!made_ || bits_.empty()) return;
  TMemoryStream stream;
  BITMAPFILEHEADER file{};
  file.bfSize = static_cast<DWORD>(14 + info_.size() + bits_.size());
  file.bfOffBits = static_cast<DWORD>(14 + info_.size());
  stream.WriteBuffer(&file, sizeof(file));
  stream.WriteBuffer(info_.data(), static_cast<Int64>(info_.size()));
  stream.WriteBuffer(bits_.data(), static_cast<Int64>(bits_.size()));
  stream.SetPosition(0);
  bitmap_->LoadFromStream(&stream);
}

// ---- Registration -------------------------------------------------------------------------------------------
void RegisterGIFImage() {
  TPicture::RegisterFileFormat("gif", "GIF Image", TGraphicClass::Of<TGIFImage>());
  CF_GIF = static_cast<Word>(RegisterClipboardFormatA("GIF Image"));
  TPicture::RegisterClipboardFormat(CF_GIF, TGraphicClass::Of<TGIFImage>());
  HDC dc = GetDC(nullptr);
  PaletteDevice = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) <= 8;
  DoAutoDither = PaletteDevice;
  ReleaseDC(nullptr, dc);
}

void UnregisterGIFImage() { TPicture::UnregisterGraphicClass(TGraphicClass::Of<TGIFImage>()); }
