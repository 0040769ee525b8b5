// The names an archive gives its entries, as the unzip-install program reads them whatever the locale: decoded by
// whether the archive marks them UTF-8, and shown in messages with their bytes escaped.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/unzipinstall/EntryName.h"

namespace {

size_t CodePoints(const std::string& utf8) {
  size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says whether the name is marked UTF-8; the rest is the name.
  const bool marked = (data[0] & 1) != 0;
  const std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string name;
  const std::string fault = DecodeEntryName(raw, marked, name);
  const bool decoded = fault.empty();
  // Refused exactly when it holds a NUL or is marked UTF-8 and is not; otherwise UTF-8 without a NUL, and the bytes
  // unchanged when they were UTF-8.
  const bool holdsNul = raw.find('\0') != std::string::npos;
  if (decoded == (holdsNul || (marked && !IsValidUtf8(raw)))) std::abort();
  if (decoded && name.find('\0') != std::string::npos) std::abort();
  if (decoded && !IsValidUtf8(name)) std::abort();
  if (decoded && IsValidUtf8(raw) && name != raw) std::abort();
  // Code page 437 gives one character for each byte.
  if (decoded && !IsValidUtf8(raw) && (name != Cp437ToUtf8(raw) || CodePoints(name) != raw.size())) std::abort();

  // A message shows any name as UTF-8 without a control character (C0, DEL, C1), every byte kept or escaped.
  const std::string shown = ShownName(raw);
  if (!IsValidUtf8(shown) || shown.size() < raw.size()) std::abort();
  for (size_t at = 0; at < shown.size(); ++at) {
    const auto c = static_cast<unsigned char>(shown[at]);
    if (c < 0x20 || c == 0x7F) std::abort();
    if (c == 0xC2 && at + 1 < shown.size() && static_cast<unsigned char>(shown[at + 1]) < 0xA0) std::abort();
  }
  return 0;
}
