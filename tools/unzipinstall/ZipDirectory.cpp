// Reading a zip archive's central directory and the local header each of its records places.
#include "ZipDirectory.h"

#include <algorithm>
#include <iterator>

#include "EntryName.h"

namespace {

constexpr int64_t kEndSize = 22;         // end of central directory record, without its comment
constexpr int64_t kMaxComment = 0xFFFF;  // the comment that may follow it
constexpr int64_t kLocatorSize = 20;     // ZIP64 end of central directory locator
constexpr int64_t kEnd64Size = 56;       // ZIP64 end of central directory record, without extensible data
constexpr size_t kRecordSize = 46;       // central directory record, without its name, extra field and comment
constexpr int64_t kLocalSize = 30;       // local header, without its name and extra field
constexpr uint32_t kUtf8Flag = 1u << 11;
constexpr uint32_t kDescriptorFlag = 1u << 3;  // the sizes follow the data, in a data descriptor
constexpr uint64_t kUse64 = 0xFFFFFFFF;        // a size or offset that the record's ZIP64 extra field gives instead
constexpr uint16_t kZip64Field = 0x0001;

uint64_t Le(const std::string& bytes, size_t at, size_t width) {
    uint64_t v = 0;
    for (size_t i = width; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

std::string Quoted(const std::string& name) { return "'" + ShownName(name) + "'"; }

// Where the directory is, as its end records say.
struct DirectoryEnd {
    uint64_t size = 0;      // of the directory
    uint64_t offset = 0;    // where it begins, not counting what stands before the archive
    int64_t endsAt = 0;     // where it ends in the file: at the (ZIP64) end record that follows it
    int64_t recordEnd = 0;  // where the end record ends, and its comment begins
    bool zip64 = false;
    uint64_t end64Offset = 0;  // where the ZIP64 locator says that the ZIP64 end record is
};

bool OneDisk(uint64_t disk, uint64_t directoryDisk, uint64_t entriesHere, uint64_t entries, std::string& error) {
    if (disk == 0 && directoryDisk == 0 && entriesHere == entries) return true;
    error = "it spans several disks";
    return false;
}

bool FindDirectoryEnd(const ArchiveBytes& read, int64_t fileSize, DirectoryEnd& end, std::string& error) {
    // The last end record, with room for its fixed part; a comment follows it, which the record's signature is
    // taken not to appear in, as every zip reader takes it.
    const int64_t from = std::max<int64_t>(0, fileSize - kEndSize - kMaxComment);
    std::string tail;
    const size_t found = fileSize < kEndSize || !read(from, static_cast<size_t>(fileSize - from), tail)
                             ? std::string::npos
                             : tail.rfind("PK\5\6", tail.size() - kEndSize);
    if (found == std::string::npos) {
        error = "it is not a zip archive (it has no end of central directory record)";
        return false;
    }
    if (!OneDisk(Le(tail, found + 4, 2), Le(tail, found + 6, 2), Le(tail, found + 8, 2), Le(tail, found + 10, 2),
                 error))
        return false;
    end.size = Le(tail, found + 12, 4);
    end.offset = Le(tail, found + 16, 4);
    end.endsAt = from + static_cast<int64_t>(found);
    end.recordEnd = end.endsAt + kEndSize;

    // A ZIP64 locator right before it points to the ZIP64 end record, which stands right before the locator.
    std::string locator, end64;
    if (end.endsAt < kLocatorSize || !read(end.endsAt - kLocatorSize, kLocatorSize, locator) ||
        locator.compare(0, 4, "PK\6\7") != 0)
        return true;
    if (Le(locator, 4, 4) != 0 || Le(locator, 16, 4) > 1) {
        error = "it spans several disks";
        return false;
    }
    const int64_t end64At = end.endsAt - kLocatorSize - kEnd64Size;
    if (end64At < 0 || !read(end64At, kEnd64Size, end64) || end64.compare(0, 4, "PK\6\6") != 0) {
        error = "its ZIP64 end of central directory record is not before its locator";
        return false;
    }
    if (!OneDisk(Le(end64, 16, 4), Le(end64, 20, 4), Le(end64, 24, 8), Le(end64, 32, 8), error)) return false;
    end.size = Le(end64, 40, 8);
    end.offset = Le(end64, 48, 8);
    end.endsAt = end64At;
    end.zip64 = true;
    end.end64Offset = Le(locator, 8, 8);
    return true;
}

// The ZIP64 field of an extra field, or false when it has none.
bool FindZip64Field(const std::string& extra, std::string& field) {
    for (size_t at = 0; at + 4 <= extra.size();) {
        const size_t length = static_cast<size_t>(Le(extra, at + 2, 2));
        if (at + 4 + length > extra.size()) break;
        if (Le(extra, at, 2) == kZip64Field) {
            field = extra.substr(at + 4, length);
            return true;
        }
        at += 4 + length;
    }
    return false;
}

// The sizes and the offset that a record gives in its ZIP64 extra field: each that its own field leaves at
// 0xFFFFFFFF, in this order.
bool ReadZip64Fields(const std::string& extra, uint64_t& size, uint64_t& compressedSize, uint64_t& offset) {
    std::string field;
    if (!FindZip64Field(extra, field)) return size != kUse64 && compressedSize != kUse64 && offset != kUse64;
    size_t at = 0;
    for (uint64_t* value : {&size, &compressedSize, &offset}) {
        if (*value != kUse64) continue;
        if (at + 8 > field.size()) return false;
        *value = Le(field, at, 8);
        at += 8;
    }
    return true;
}

// The local header the record places at `offset` (not counting what stands before the archive), which with its name,
// extra field, data and data descriptor must lie before the directory.
bool ReadLocalHeader(const ArchiveBytes& read, uint64_t offset, int64_t shift, int64_t directoryAt, ZipRecord& record,
                     std::string& error) {
    if (offset > static_cast<uint64_t>(directoryAt - shift) ||
        static_cast<int64_t>(offset) + shift + kLocalSize > directoryAt) {
        error = "its directory places " + Quoted(record.name) + " at byte " + std::to_string(offset) +
                ", beyond its entries";
        return false;
    }
    record.headerAt = static_cast<int64_t>(offset) + shift;
    std::string header;
    if (!read(record.headerAt, kLocalSize, header) || header.compare(0, 4, "PK\3\4") != 0) {
        error = "there is no local header at byte " + std::to_string(record.headerAt) +
                ", where its directory places " + Quoted(record.name);
        return false;
    }
    const size_t nameLength = static_cast<size_t>(Le(header, 26, 2));
    const size_t extraLength = static_cast<size_t>(Le(header, 28, 2));
    record.dataAt = record.headerAt + kLocalSize + static_cast<int64_t>(nameLength + extraLength);
    std::string nameAndExtra;
    if (record.dataAt > directoryAt || !read(record.headerAt + kLocalSize, nameLength + extraLength, nameAndExtra)) {
        error = "the local header of " + Quoted(record.name) + " runs into its central directory";
        return false;
    }
    record.localName = nameAndExtra.substr(0, nameLength);
    const std::string extra = nameAndExtra.substr(nameLength);

    const uint64_t flags = Le(header, 6, 2);
    record.method = static_cast<uint16_t>(Le(header, 8, 2));
    record.localCompressedSize = Le(header, 18, 4);
    record.localSize = Le(header, 22, 4);
    uint64_t noOffset = 0;
    ReadZip64Fields(extra, record.localSize, record.localCompressedSize, noOffset);
    // A size of zero is one the header leaves to the directory: libarchive reads by the directory's then.
    if (record.localCompressedSize == 0) record.localCompressedSize = record.compressedSize;
    if (record.localSize == 0) record.localSize = record.size;

    // Its data, and the data descriptor after it when the header leaves its sizes there: that descriptor's signature
    // may be left out, and its sizes take 8 bytes each when the header has a ZIP64 field.
    const auto runsIntoDirectory = [&] {
        error = "the data of " + Quoted(record.name) + " runs into its central directory";
        return false;
    };
    if (record.compressedSize > static_cast<uint64_t>(directoryAt - record.dataAt)) return runsIntoDirectory();
    record.endsAt = record.dataAt + static_cast<int64_t>(record.compressedSize);
    if ((flags & kDescriptorFlag) != 0) {
        std::string signature, zip64;
        const bool withSignature = record.endsAt + 4 <= directoryAt && read(record.endsAt, 4, signature) &&
                                   signature.compare(0, 4, "PK\7\x08") == 0;
        record.endsAt += (withSignature ? 4 : 0) + 4 + (FindZip64Field(extra, zip64) ? 16 : 8);
        if (record.endsAt > directoryAt) return runsIntoDirectory();
    }
    return true;
}

}  // namespace

bool ReadZipDirectory(const ArchiveBytes& read, int64_t fileSize, std::vector<ZipRecord>& records, int64_t& archiveEnd,
                      std::string& error) {
    records.clear();
    DirectoryEnd end;
    if (!FindDirectoryEnd(read, fileSize, end, error)) return false;
    archiveEnd = end.recordEnd;
    // The directory ends where its end record begins. Where it begins then, against where the record says, is the
    // length of what stands before the archive: a stub that was put before it without moving its offsets.
    if (end.size > static_cast<uint64_t>(end.endsAt) || end.offset > static_cast<uint64_t>(end.endsAt) - end.size) {
        error = "its central directory does not fit before its end record";
        return false;
    }
    const int64_t directoryAt = end.endsAt - static_cast<int64_t>(end.size);
    const int64_t shift = directoryAt - static_cast<int64_t>(end.offset);
    // The locator's offset counts as the directory's do, and must lead to the record read here: libarchive reads the
    // record where the locator says.
    if (end.zip64 && end.end64Offset != static_cast<uint64_t>(end.endsAt - shift)) {
        error = "its ZIP64 locator points elsewhere than its ZIP64 end of central directory record";
        return false;
    }
    std::string directory;
    if (!read(directoryAt, static_cast<size_t>(end.size), directory)) {
        error = "its central directory cannot be read";
        return false;
    }
    // Every record up to the end of the directory, as libarchive and Python's zipfile read them; the count the end
    // record gives is not needed.
    for (size_t at = 0; at < directory.size();) {
        const auto damaged = [&] {
            error =
                "its central directory is damaged at byte " + std::to_string(directoryAt + static_cast<int64_t>(at));
            return false;
        };
        if (directory.size() - at < kRecordSize || directory.compare(at, 4, "PK\1\2") != 0) return damaged();
        const size_t nameLength = static_cast<size_t>(Le(directory, at + 28, 2));
        const size_t extraLength = static_cast<size_t>(Le(directory, at + 30, 2));
        const size_t commentLength = static_cast<size_t>(Le(directory, at + 32, 2));
        if (directory.size() - at - kRecordSize < nameLength + extraLength + commentLength) return damaged();
        ZipRecord record;
        record.name = directory.substr(at + kRecordSize, nameLength);
        record.markedUtf8 = (Le(directory, at + 8, 2) & kUtf8Flag) != 0;
        record.crc = static_cast<uint32_t>(Le(directory, at + 16, 4));
        record.compressedSize = Le(directory, at + 20, 4);
        record.size = Le(directory, at + 24, 4);
        uint64_t offset = Le(directory, at + 42, 4);
        if (!ReadZip64Fields(directory.substr(at + kRecordSize + nameLength, extraLength), record.size,
                             record.compressedSize, offset)) {
            error = "its central directory lacks the ZIP64 sizes of " + Quoted(record.name);
            return false;
        }
        if (!ReadLocalHeader(read, offset, shift, directoryAt, record, error)) return false;
        records.push_back(std::move(record));
        at += kRecordSize + nameLength + extraLength + commentLength;
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const ZipRecord& a, const ZipRecord& b) { return a.headerAt < b.headerAt; });
    // Two names for one header: at most one of them can be its name, and libarchive reads it once.
    const auto shared = std::adjacent_find(records.begin(), records.end(), [](const ZipRecord& a, const ZipRecord& b) {
        return a.headerAt == b.headerAt;
    });
    if (shared != records.end()) {
        error = Quoted(shared->name) + " and " + Quoted(std::next(shared)->name) + " share the local header at byte " +
                std::to_string(shared->headerAt);
        return false;
    }
    // Every entry ends before the next one's header: data that also holds the entries after it would be unpacked
    // once for each of them.
    const auto overlap = std::adjacent_find(
        records.begin(), records.end(), [](const ZipRecord& a, const ZipRecord& b) { return a.endsAt > b.headerAt; });
    if (overlap != records.end()) {
        error = "the data of " + Quoted(overlap->name) + " overlaps " + Quoted(std::next(overlap)->name) +
                ", whose local header is at byte " + std::to_string(std::next(overlap)->headerAt);
        return false;
    }
    return true;
}
