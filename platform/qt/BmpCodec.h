#pragma once
// BMP files: reading any common variant (core, info and v4/v5 headers; 1, 4, 8, 16, 24 and 32 bits;
// uncompressed or bit fields; bottom-up or top-down) into a bitmap object, and writing one back.

#include <string>
#include <vector>

#include "platform/qt/GdiBackend.h"

namespace platform_detail::gdi {

// A new bitmap object from the bytes of a BMP file (the 14-byte file header included), or, when
// `hasFileHeader` is false, from a packed DIB (info header, colour table, pixels). Null with a reason when
// the data is not a valid bitmap; sizes and offsets are checked against the data.
HBITMAP DecodeBmpToBitmap(const unsigned char* data, std::size_t size, std::string& error, bool hasFileHeader = true);

// The bytes of a BMP file holding the bitmap at its own depth and colour table.
std::vector<unsigned char> EncodeBmp(BitmapObj* bitmap);

}  // namespace platform_detail::gdi
