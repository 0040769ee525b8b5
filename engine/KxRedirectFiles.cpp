// Reading redirect files and adding the folders they name to a scanner.
#include "engine/KxRedirectFiles.h"

#include <sys/stat.h>

#include <algorithm>

#include "util/Kxutils_fd.h"
#include "util/Kxutils_win.h"

namespace {

constexpr size_t kMaxRedirectFileBytes = 32000;

}  // namespace

std::string KX_ReadFileAsString(const std::string& path) {
    // Regular files only, never waiting on a pipe or device of that name, so none can stall a scan; a longer file
    // gives its first kMaxRedirectFileBytes.
    struct stat info {};
    const KxFd fd = KxOpenRegularFile(path, info);
    std::string text;
    if (!fd.ok()) return text;
    KxReadChunks(fd.get(), [&](const char* data, size_t size) {
        text.append(data, std::min(size, kMaxRedirectFileBytes - text.size()));
        return text.size() < kMaxRedirectFileBytes;
    });

    // Trailing line ends, NULs and other control bytes go; bytes of 128 and above are text.
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 32) text.pop_back();
    const size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

namespace {

constexpr const char* kRedirectPattern = "*.trovuredirect";

// The folder lines of the redirect files at these paths, in order.
std::vector<std::string> FolderLinesOf(const std::vector<std::string>& redirectFiles) {
    std::vector<std::string> lines;
    for (std::string path : redirectFiles) {
        KX_ReplaceEnvVars(path);
        std::string text = KX_ReadFileAsString(path);
        std::string line;
        while (!text.empty()) {
            // The tokenizer trims, so CR line ends and blank lines vanish here.
            KX_PopFirstToken(text, line, '\n');
            if (line.empty()) continue;
            // Redirect files are often written on Windows: "..\Tools" names the same folder as "../Tools".
            KX_ForwardToBackslashes(line);
            KX_ReplaceEnvVars(line);
            if (line.empty()) continue;  // a line of removed variables only ("%DRIVES%") names no folder
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace

std::vector<std::string> ReadRedirectFolderLines(const std::string& searchFolders) {
    KxConfigEntryManager redirectScanner;
    redirectScanner.SetSearchFolders(searchFolders);
    redirectScanner.SetSearchPattern(kRedirectPattern, false, true);
    redirectScanner.Scan(true);

    std::vector<std::string> paths;
    for (int i = 0; i < redirectScanner.GetFoundCount(); ++i)
        paths.push_back(redirectScanner.GetFoundFile(i)->GetFullPath());
    return FolderLinesOf(paths);
}

void AddRedirectFileFolders(KxConfigEntryManager& scanner) {
    for (const std::string& line : ReadRedirectFolderLines(scanner.GetSearchFolders())) scanner.AddSearchFolders(line);
}

void ScanAndAddRedirectFileFolders(KxConfigEntryManager& scanner) {
    scanner.SetSidePattern(kRedirectPattern);
    scanner.Scan(true);
    scanner.SetSidePattern("");
    for (const std::string& line : FolderLinesOf(scanner.GetSideMatches())) scanner.AddSearchFolders(line);
}
