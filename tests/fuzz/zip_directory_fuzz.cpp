// A zip archive's central directory and the local headers it places, as the unzip-install program reads them before
// it takes a name: the input is the whole archive.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/unzipinstall/EntryName.h"
#include "tools/unzipinstall/ZipDirectory.h"

namespace {

uint64_t Le(const std::string& bytes, size_t at, size_t width) {
  uint64_t v = 0;
  for (size_t i = width; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string archive(reinterpret_cast<const char*>(data), size);
  const ArchiveBytes read = [&archive](int64_t offset, size_t count, std::string& out) {
    if (offset < 0 || static_cast<uint64_t>(offset) > archive.size()) return false;
    if (archive.size() - static_cast<size_t>(offset) < count) return false;
    out = archive.substr(static_cast<size_t>(offset), count);
    return true;
  };
  std::vector<ZipRecord> records;
  int64_t archiveEnd = 0;
  std::string error;
  if (!ReadZipDirectory(read, static_cast<int64_t>(archive.size()), records, archiveEnd, error)) {
    // Said in a message as it stands: never empty, never a control character, always UTF-8.
    if (error.empty() || !IsValidUtf8(error) || ShownName(error) != error) std::abort();
    return 0;
  }
  // libarchive is handed the archive up to the end of an end record, which the comment after it never holds.
  if (archiveEnd < 22 || static_cast<uint64_t>(archiveEnd) > archive.size() ||
      archive.size() - static_cast<size_t>(archiveEnd) > 0xFFFF ||
      archive.compare(static_cast<size_t>(archiveEnd) - 22, 4, "PK\5\6") != 0)
    std::abort();
  // One record for each local header, in their order, each a header with the name it gives and its data after its
  // name and extra field, all of it (and its data descriptor) before the next header and the end record; every record
  // took at least its fixed part of the directory.
  if (records.size() > archive.size() / 46) std::abort();
  for (size_t i = 0; i < records.size(); ++i) {
    const ZipRecord& r = records[i];
    if (i > 0 && records[i - 1].headerAt >= r.headerAt) std::abort();
    if (r.headerAt < 0 || r.dataAt > static_cast<int64_t>(archive.size()) || r.dataAt < r.headerAt + 30) std::abort();
    const auto at = static_cast<size_t>(r.headerAt);
    if (archive.compare(at, 4, "PK\3\4") != 0) std::abort();
    const size_t nameLength = static_cast<size_t>(Le(archive, at + 26, 2));
    if (r.dataAt != r.headerAt + 30 + static_cast<int64_t>(nameLength + Le(archive, at + 28, 2))) std::abort();
    if (r.localName != archive.substr(at + 30, nameLength)) std::abort();
    if (r.endsAt < r.dataAt || static_cast<uint64_t>(r.endsAt - r.dataAt) < r.compressedSize) std::abort();
    if (r.endsAt > (i + 1 < records.size() ? records[i + 1].headerAt : archiveEnd - 22)) std::abort();
    // The sizes libarchive goes by: the header's, or where it gives none the directory's.
    const uint64_t localCompressed = Le(archive, at + 18, 4), localSize = Le(archive, at + 22, 4);
    if (localCompressed != 0xFFFFFFFF &&
        r.localCompressedSize != (localCompressed ? localCompressed : r.compressedSize))
      std::abort();
    if (localSize != 0xFFFFFFFF && r.localSize != (localSize ? localSize : r.size)) std::abort();
  }
  return 0;
}
