// The command line of unzipinstall:
//   unzipinstall [-qq] [-o] [-ws NAME] [-wc NAME] [-wu NAME] [-maxbytes N] -d DIR ARCHIVE [PATTERNS...]
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What an archive may unpack to, all entries together, unless -maxbytes says otherwise.
inline constexpr int64_t kDefaultMaxBytes = int64_t{8} << 30;

struct UnzipOptions {
    bool help = false;
    bool quiet = false;      // -qq: no listing, no notices; errors are still printed
    bool overwrite = false;  // -o: replace existing files; without it they are kept
    std::string folder;      // -d
    std::string archive;
    std::vector<std::string> patterns;    // entries to extract; none means all
    std::string signalName;               // -ws
    std::string closeName;                // -wc
    std::string updaterName;              // -wu
    int64_t maxBytes = kDefaultMaxBytes;  // -maxbytes
};

// Fills options from argv; false with a message in error when the line is not usable.
bool ParseUnzipOptions(int argc, const char* const* argv, UnzipOptions& options, std::string& error);

// What --help prints.
std::string UnzipUsageText();
