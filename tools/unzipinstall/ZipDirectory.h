// A zip archive's central directory: which entries the archive has, their names, and where the local header of each
// begins. It is what zip readers list ("unzip -l", Python's zipfile), so it is what a name is taken from; the local
// header at the offset it gives must carry the same name. A header is never looked for by its signature: a whole
// header can hide in another one's extra field and end where that one's data begins. Nor may one entry's data reach
// into the next entry: a few kilobytes of entries that each quote the next one's header and share one compressed
// kernel unpack to gigabytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads bytes of the archive: `size` of them at `offset` into `out`; false when they are not all there.
using ArchiveBytes = std::function<bool(int64_t offset, size_t size, std::string& out)>;

struct ZipRecord {
    std::string name;         // the bytes of its name as the directory gives them
    std::string localName;    // ... and as its local header gives them
    bool markedUtf8 = false;  // the directory's flag (bit 11) that its name, and a link's target, are UTF-8
    int64_t headerAt = 0;     // where its local header begins in the file
    int64_t dataAt = 0;       // where its data begins: after that header, its name and its extra field
    int64_t endsAt = 0;       // where it ends: after its data and the data descriptor that may follow it
    uint16_t method = 0;      // 0: stored as it is
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    // The sizes its local header gives, which are those libarchive reads the entry by; where it gives zero (a
    // streaming writer leaves them to a data descriptor after the data, flag bit 3) it takes the directory's.
    uint64_t localCompressedSize = 0;
    uint64_t localSize = 0;
};

// The records of the archive's directory in the order of their local headers, which libarchive follows too. The
// directory is found as zip readers find it: at the last end record within reach of the file's end (its ZIP64 form
// when a locator stands before it); when the directory does not begin where that record says, what stands before
// the archive (a self-extracting stub) shifts every offset by its length. archiveEnd: where that end record ends, so
// the comment after it, up to 65,535 bytes, is not part of what the entries are read from. False with why not when
// the directory cannot be read, places a local header outside the archive, where there is none or where another
// entry's is, or when an entry's data (or its data descriptor) runs into the next entry or into the directory.
bool ReadZipDirectory(const ArchiveBytes& read, int64_t fileSize, std::vector<ZipRecord>& records, int64_t& archiveEnd,
                      std::string& error);
