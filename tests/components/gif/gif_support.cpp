#include "gif_support.h"

#include <gif_lib.h>

#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>
#include "platform/qt/QtApp.h"
#include "tests/support/gui/Loop.h"

namespace {
class GifEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    platform_detail::platform_qt::EnsureApplication();
    RegisterGIFImage();
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GifEnvironment);
}  // namespace

Bytes Hex(const std::string& text) {
  Bytes out;
  std::string digits;
  for (char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

Bytes StreamBytes(TMemoryStream& stream) {
  const auto* p = static_cast<const std::uint8_t*>(stream.Memory());
  return Bytes(p, p + stream.Size());
}

void SetBytes(TMemoryStream& stream, const Bytes& bytes) {
  stream.SetSize(0);
  stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  stream.SetPosition(0);
}

Indexed RandomIndexed(std::mt19937& rng, int width, int height, int colors, bool interlaced) {
  Indexed p;
  p.width = width;
  p.height = height;
  p.interlaced = interlaced;
  for (int i = 0; i < colors; ++i)
    p.colors.push_back(TGIFColor{static_cast<Byte>(rng()), static_cast<Byte>(rng()), static_cast<Byte>(rng())});
  p.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Runs of equal pixels mixed with noise, so that both long strings and table growth happen.
  std::uniform_int_distribution<int> colour(0, colors - 1), run(1, 40), mode(0, 3);
  std::size_t i = 0;
  while (i < p.pixels.size()) {
    const int n = run(rng);
    const bool flat = mode(rng) != 0;
    const int c = colour(rng);
    for (int k = 0; k < n && i < p.pixels.size(); ++k, ++i)
      p.pixels[i] = static_cast<std::uint8_t>(flat ? c : colour(rng));
  }
  return p;
}

Bytes SaveOurs(const Indexed& picture, TGIFCompression compression) {
  TGIFImage image;
  image.SetCompressionMethod(compression);
  image.ColorMap()->ImportColorMap(picture.colors.data(), static_cast<int>(picture.colors.size()));
  auto* frame = new TGIFSubImage(&image);
  frame->DoSetBounds(0, 0, picture.width, picture.height);
  frame->SetInterlaced(picture.interlaced);
  std::memcpy(frame->Data(), picture.pixels.data(), picture.pixels.size());
  image.Add(frame);
  TMemoryStream stream;
  image.SaveToStream(&stream);
  return StreamBytes(stream);
}

Loaded LoadOurs(const Bytes& file) {
  Loaded result;
  result.image = std::make_unique<TGIFImage>();
  result.image->OnGIFWarning =
      TGIFWarning([&result](TObject*, TGIFSeverity, const String& message) { result.warnings.push_back(message); });
  TMemoryStream stream;
  SetBytes(stream, file);
  result.image->LoadFromStream(&stream);
  result.image->OnGIFWarning = nullptr;
  return result;
}

void ExpectLoadError(const Bytes& file, const char* message) {
  TGIFImage image;
  TMemoryStream stream;
  SetBytes(stream, file);
  try {
    image.LoadFromStream(&stream);
    ADD_FAILURE() << "loaded";
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), message);
    EXPECT_EQ(stream.Position(), 0);
  }
}

namespace {
struct Reader {
  const Bytes* data;
  std::size_t at = 0;
};
int ReadBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), r->data->size() - r->at));
  std::memcpy(out, r->data->data() + r->at, static_cast<std::size_t>(n));
  r->at += static_cast<std::size_t>(n);
  return n;
}
int WriteBytes(GifFileType* gif, const GifByteType* in, int count) {
  static_cast<Bytes*>(gif->UserData)->insert(static_cast<Bytes*>(gif->UserData)->end(), in, in + count);
  return count;
}
}  // namespace

Indexed DecodeReference(const Bytes& file) {
  Reader reader{&file};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadBytes, &error);
  if (!gif) throw std::runtime_error("reference decoder cannot open the file");
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
    DGifCloseFile(gif, &error);
    throw std::runtime_error("reference decoder rejects the file");
  }
  const SavedImage& frame = gif->SavedImages[0];
  Indexed p;
  p.width = frame.ImageDesc.Width;
  p.height = frame.ImageDesc.Height;
  p.interlaced = frame.ImageDesc.Interlace;
  const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
  for (int i = 0; map && i < map->ColorCount; ++i)
    p.colors.push_back(TGIFColor{map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  p.pixels.assign(frame.RasterBits, frame.RasterBits + p.width * p.height);
  DGifCloseFile(gif, &error);
  return p;
}

Bytes EncodeReference(const Indexed& picture) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteBytes, &error);
  const int bits = std::max(1, BitsForColorCount(static_cast<int>(picture.colors.size())));
  ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
  for (std::size_t i = 0; i < picture.colors.size(); ++i)
    map->Colors[i] = GifColorType{picture.colors[i].Red, picture.colors[i].Green, picture.colors[i].Blue};
  EGifPutScreenDesc(gif, picture.width, picture.height, bits, 0, map);
  EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, picture.interlaced, nullptr);
  // Lines go out in file order: the interlace passes when interlaced.
  static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  const int passes = picture.interlaced ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass)
    for (int y = picture.interlaced ? kStart[pass] : 0; y < picture.height; y += picture.interlaced ? kStep[pass] : 1)
      EGifPutLine(gif, const_cast<GifPixelType*>(picture.pixels.data()) + y * picture.width, picture.width);
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

Bytes SmallAnimation() {
  TGIFImage image;
  const TGIFColor colors[4] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
  image.ColorMap()->ImportColorMap(colors, 4);
  for (int f = 0; f < 3; ++f) {
    auto* frame = new TGIFSubImage(&image);
    if (f == 0) {
      auto* loop = new TGIFAppExtNSLoop(frame);
      loop->SetLoops(2);
      frame->Extensions()->Add(loop);
    }
    auto* gce = new TGIFGraphicControlExtension(frame);
    gce->SetDelay(10);
    frame->Extensions()->Add(gce);
    frame->DoSetBounds(0, 0, 2, 2);
    for (int i = 0; i < 4; ++i) frame->Data()[i] = static_cast<Byte>((i + f) % 4);
    image.Add(frame);
  }
  TMemoryStream stream;
  image.SaveToStream(&stream);
  return StreamBytes(stream);
}
