// Little-endian field access for the image file codecs (the formats are little-endian, as is every
// machine this runs on).
#pragma once

#include <cstring>
#include <vector>

namespace platform_detail::gdi {

template <class T>
T Read(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

}  // namespace platform_detail::gdi
