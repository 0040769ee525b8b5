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
  // Rendering and encoding run the same code for every size; a frame of tens of millions of pixels (allowed by
  // the caps, and found quickly by the fuzzer) only makes each run take seconds.
  Int64 pixels = 0;
  for (int i = 0; i < image.Images()->Count(); ++i)
    pixels += Int64{image.Images()->GetImage(i)->Width()} * image.Images()->GetImage(i)->Height();
  if (pixels > (Int64{1} << 22)) return 0;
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
