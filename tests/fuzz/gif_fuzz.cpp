// Any bytes as a GIF file: load, render the first frame, save. Every input must end as an image or a
// GIFException, within the unit's size caps.
#include <cstddef>
#include <cstdint>

#include "components/gif/GIFImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<Int64>(size));
  stream.SetPosition(0);
  TGIFImage image;
  try {
    image.LoadFromStream(&stream);
  } catch (const GIFException&) {
    return 0;
  }
  if (image.Empty()) return 0;
  try {
    image.Images()->GetImage(0)->GetBitmap();
  } catch (const GIFException&) {
  }
  TMemoryStream out;
  try {
    image.SaveToStream(&out);
  } catch (const GIFException&) {
  }
  return 0;
}
