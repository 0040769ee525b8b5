// BMP files, packed DIBs (the clipboard's and resources' form) and ICO/CUR files: any bytes give an image or a
// clear failure, within the decoded-pixel bounds.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/BmpCodec.h"
#include "platform/qt/IconBackend.h"
#include "platform/win/Gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  for (const bool fileHeader : {true, false}) {
    if (HBITMAP b = platform_detail::gdi::DecodeBmpToBitmap(data, size, error, fileHeader)) DeleteObject(b);
  }
  std::vector<platform_detail::gdi::IconImage> images;
  if (platform_detail::gdi::DecodeIconFile(data, size, images, error))
    (void)platform_detail::gdi::BestIconImage(images, 32);
  return 0;
}
