// The names an archive gives its entries, as the unzip-install program reads them whatever the locale: decoded by
// whether the archive marks them UTF-8, shown in messages with their bytes escaped, and read from a zip entry's
// local header.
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
  // The first byte says whether the name is marked UTF-8 and where a local header is looked for; the rest is the
  // name, and also the archive's bytes.
  const bool marked = (data[0] & 1) != 0;
  const std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string name;
  const bool decoded = DecodeEntryName(raw, marked, name);
  // Refused exactly when marked UTF-8 and not; otherwise UTF-8, and the bytes unchanged when they were UTF-8.
  if (decoded == (marked && !IsValidUtf8(raw))) std::abort();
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

  const ArchiveBytes bytes = [&raw](int64_t offset, size_t count, std::string& out) {
    if (offset < 0 || static_cast<uint64_t>(offset) > raw.size()) return false;
    out = raw.substr(static_cast<size_t>(offset), count);
    return out.size() == count;
  };
  // The data is found near the end of the bytes, as far before it as the first byte says.
  const bool link = (data[0] & 2) != 0;
  const int64_t dataAt = static_cast<int64_t>(raw.size()) - (data[0] >> 2);
  LocalHeaderName header;
  if (FindLocalHeader(bytes, dataAt, link, header)) {
    // A header before the data, holding the name it gives, whose name and extra field end at the data (or, for a
    // link, whose data does).
    const auto at = static_cast<size_t>(header.offset);
    const auto le16 = [&raw](size_t i) {
      return static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8;
    };
    if (header.offset < 0 || at + 30 > raw.size() || raw.compare(at, 4, "PK\3\4") != 0) std::abort();
    if (raw.compare(at + 30, header.raw.size(), header.raw) != 0 ||
        header.raw.size() != static_cast<size_t>(le16(at + 26)))
      std::abort();
    if (header.dataStart != header.offset + 30 + le16(at + 26) + le16(at + 28)) std::abort();
    if (header.markedUtf8 != ((static_cast<unsigned char>(raw[at + 7]) & 0x08) != 0)) std::abort();
    if (header.dataStart > dataAt || (!link && header.dataStart != dataAt)) std::abort();
  }
  return 0;
}
