// Reading and unpacking the archive with libarchive.
#pragma once

#include <string>
#include <vector>

#include "UnzipOptions.h"

struct ExtractReport {
    bool archiveBroken = false;  // could not be opened or read to its end
    int written = 0;
    int refused = 0;             // escape attempts, unsupported entries, files that could not be written
    int kept = 0;                // existing files left alone (no -o)
};

// The clean paths of every entry, read without unpacking; false with a message when the archive is unusable.
bool ListArchiveEntries(const std::string& archive, std::vector<std::string>& paths, std::string& error);

// True when the path matches one of the patterns, or when there are none.
bool MatchesPatterns(const std::string& path, const std::vector<std::string>& patterns);

// Unpacks the entries that match the patterns into the current folder (the caller has entered the target
// folder). Messages go to stderr; the listing to stdout unless quiet.
ExtractReport ExtractArchive(const UnzipOptions& options);
