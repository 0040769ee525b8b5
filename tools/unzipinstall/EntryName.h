// How the bytes of an entry's name become the name written on disk. What decides is what the archive says about
// them (a zip header marks UTF-8 names with bit 11 of its flags), never the locale: the updater starts us with
// whatever environment it has.
//   marked UTF-8                       -> as written ("Café/Menü.txt"); not UTF-8 after all -> refused
//   not marked, and valid UTF-8        -> as written
//   not marked, and not valid UTF-8    -> read as code page 437, as zip tools of old wrote them (0x82 gives "é")
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& bytes);

// Each byte as code page 437 reads it, in UTF-8; bytes below 0x80 stay as they are.
std::string Cp437ToUtf8(const std::string& bytes);

// The name (UTF-8) that the raw bytes of an entry's name, or of a link's target, stand for under the rules above;
// false when they are marked UTF-8 and are not.
bool DecodeEntryName(const std::string& raw, bool markedUtf8, std::string& name);

// A name as a message shows it: UTF-8 as it is, control characters and bytes that are not UTF-8 as \xNN, so that
// a name never reads as empty, never breaks a line and always tells its bytes ("Caf\xe9").
std::string ShownName(const std::string& bytes);

// The name of a zip entry as its local header writes it.
struct LocalHeaderName {
    std::string raw;
    bool markedUtf8 = false;
    int64_t offset = 0;     // where the header begins
    int64_t dataStart = 0;  // where the entry's data begins: after the header, its name and its extra field
};

// Reads bytes of the archive: `size` of them at `offset` into `out`; false when they are not all there.
using ArchiveBytes = std::function<bool(int64_t offset, size_t size, std::string& out)>;

// The local header of the entry whose data a reader found at `dataAt`: the nearest header before it whose name and
// extra field end there. A link's target is its data, which a reader may have read already (libarchive has, once or,
// for a compressed target, twice its compressed size), so for a link one whose data ends there counts too. False
// when there is none.
bool FindLocalHeader(const ArchiveBytes& read, int64_t dataAt, bool link, LocalHeaderName& header);
