#pragma once
// Private helpers of the GIF unit's source files.

#include <cstring>
#include <vector>

#include "components/gif/GIFImage.h"

namespace gif_detail {

// A logical palette of up to 256 entries being filled before the palette handle is made.
class PaletteBuffer {
 public:
  explicit PaletteBuffer(int count) : bytes_(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256, 0) {
    Header()->palVersion = 0x300;
    Header()->palNumEntries = static_cast<WORD>(count);
  }
  LOGPALETTE* Header() { return reinterpret_cast<LOGPALETTE*>(bytes_.data()); }
  PALETTEENTRY& Entry(int index) { return Header()->palPalEntry[index]; }
  void SetCount(int count) { Header()->palNumEntries = static_cast<WORD>(count); }
  HPALETTE Create() { return CheckGDIResult(CreatePalette(Header())); }

 private:
  std::vector<Byte> bytes_;
};

inline TColor ColorOf(const TGIFColor& c) { return c.Red | (c.Green << 8) | (c.Blue << 16); }
inline TGIFColor GIFColorOf(TColor color) {
  const auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
  return TGIFColor{static_cast<Byte>(rgb), static_cast<Byte>(rgb >> 8), static_cast<Byte>(rgb >> 16)};
}

// Rows of a frame in file order: plain top to bottom, or the four interlace passes.
class RowOrder {
 public:
  RowOrder(int height, bool interlaced) : height_(height), interlaced_(interlaced) { SkipEmptyPasses(); }
  bool Done() const { return row_ >= height_; }
  int Row() const { return row_; }
  void Next() {
    if (!interlaced_) {
      ++row_;
      return;
    }
    row_ += kStep[pass_];
    if (row_ >= height_ && pass_ < 3) {
      ++pass_;
      row_ = kStart[pass_];
      SkipEmptyPasses();
    }
  }

 private:
  void SkipEmptyPasses() {
    while (interlaced_ && row_ >= height_ && pass_ < 3) row_ = kStart[++pass_];
  }
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  int height_;
  bool interlaced_;
  int row_ = 0;
  int pass_ = 0;
};

// A vector of bytes whose allocation failure is the unit's error.
inline void AllocateBytes(std::vector<Byte>& bytes, Int64 size, Byte fill) {
  try {
    bytes.assign(static_cast<std::size_t>(size), fill);
  } catch (const std::bad_alloc&) {
    GIFError(gifmsg::InvalidDimensions);
  }
}

}  // namespace gif_detail
