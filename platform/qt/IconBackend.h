#pragma once
// Icons and cursors behind HICON/HCURSOR, and the ICO/CUR file format. Private to platform/: the window
// layer turns a cursor's image and hot spot into the pointer shape.

#include <QImage>
#include <QPoint>

#include <string>
#include <vector>

#include "platform/qt/DibCodec.h"
#include "platform/win/Gdi.h"

struct HICON__ {
  QImage image;      // ARGB32, transparent where the icon's mask is set
  bool icon = true;  // false for a cursor
  QPoint hotspot;
  int stockId = 0;      // a system icon or cursor asked for by number; its image may be empty
  bool shared = false;  // system handles are never destroyed
};

namespace platform_detail::gdi {

HICON NewIcon(const QImage& image, bool icon, QPoint hotspot, int stockId = 0);
bool IsLiveIcon(HICON icon);
// Frees a shared handle (which DestroyIcon keeps), when its maker ends with the process.
void FreeSharedIcon(HICON icon);

struct IconImage {
  QImage image;  // ARGB32
  QPoint hotspot;
  int bpp = 32;
};

// Reads every image of an ICO or CUR file. False with a reason for data that is not a valid file.
bool DecodeIconFile(const unsigned char* data, std::size_t size, std::vector<IconImage>& out, std::string& error);
// The image closest to `want` pixels square, preferring more colours; -1 for none.
int BestIconImage(const std::vector<IconImage>& images, int want);
// An ICO file (or CUR with the hot spot) holding `image` as one 32-bit image.
std::vector<unsigned char> EncodeIconFile(const QImage& image, bool cursor, QPoint hotspot);
// A 32-bit image from a DIB with its AND mask as stored in ICO files and icon resources (or a PNG image), of at
// most `maxPixels` pixels. False with a reason for data that is not valid or an image that cannot be allocated.
bool DecodeIconDib(const unsigned char* data, std::size_t size, QImage& out, int& bpp, std::string& error,
                   std::size_t maxPixels = kMaxDecodedPixels);

}  // namespace platform_detail::gdi
