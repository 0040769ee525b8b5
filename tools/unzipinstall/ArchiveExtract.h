// Reading and unpacking the archive with libarchive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UnzipOptions.h"

struct ExtractReport {
    bool archiveBroken = false;  // could not be opened or read to its end
    int written = 0;
    int refused = 0;  // escape attempts, unsupported entries, files that could not be written
    int kept = 0;     // existing files left alone (no -o)
};

struct ListedEntry {
    std::string path;      // clean
    int64_t declared = 0;  // the size the archive gives for its data (0 when it gives none)
};

// The clean paths of every entry, read without unpacking; false with a message when the archive is unusable.
bool ListArchiveEntries(const std::string& archive, std::vector<ListedEntry>& entries, std::string& error);

// Empty when entries matching the patterns fit: together no more than maxBytes and than the free space of
// the current folder, which is the target folder options.folder (named so in the answer); otherwise why not.
std::string CheckDeclaredSize(const std::vector<ListedEntry>& entries, const UnzipOptions& options);

// True when the path matches one of the patterns, or when there are none.
bool MatchesPatterns(const std::string& path, const std::vector<std::string>& patterns);

// Unpacks the entries that match the patterns into the current folder (the caller has entered the target
// folder). Messages go to stderr; the listing to stdout unless quiet.
ExtractReport ExtractArchive(const UnzipOptions& options);
