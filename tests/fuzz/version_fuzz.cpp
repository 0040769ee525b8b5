// Version comparison: two texts from the input (split at the first LF); the result is one of the known codes and
// the comparison is consistent when the sides are swapped.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/VersionCompare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t split = text.find('\n');
  const std::string remote = text.substr(0, split);
  const std::string local = split == std::string::npos ? std::string("1.0") : text.substr(split + 1);
  if (remote.empty() || local.empty()) return 0;
  const int forward = CompareVersionTexts(remote, local);
  const int backward = CompareVersionTexts(local, remote);
  if (forward != 0 && forward != 1 && forward != 2 && forward != 4) std::abort();
  // Newer on one side is older on the other; equal and error are symmetric.
  const bool consistent = (forward == 2 && backward == 2) || (forward == 4 && backward == 4) ||
                          (forward == 0 && backward == 1) || (forward == 1 && backward == 0);
  if (!consistent) std::abort();
  return 0;
}
