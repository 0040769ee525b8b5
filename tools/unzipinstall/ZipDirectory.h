// A zip archive's central directory: which entries the archive has, their names, and where the local header of each
// begins. It is what zip readers list ("unzip -l", Python's zipfile), so it is what a name is taken from; the local
// header at the offset it gives must carry the same name. A header is never looked for by its signature: a whole
// header can hide in another one's extra field and end where that one's data begins.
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
    uint64_t compressedSize = 0;
    uint64_t size = 0;
};

// The records of the archive's directory in the order of their local headers, which libarchive follows too. The
// directory is found as zip readers find it: at the last end record within reach of the file's end (its ZIP64 form
// when a locator stands before it); when the directory does not begin where that record says, what stands before
// the archive (a self-extracting stub) shifts every offset by its length. False with why not when the directory
// cannot be read, or places a local header outside the archive, where there is none, or where another entry's is.
bool ReadZipDirectory(const ArchiveBytes& read, int64_t fileSize, std::vector<ZipRecord>& records, std::string& error);
