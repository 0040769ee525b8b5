// The line list: finding, adding and removing lines, and loading and saving the file with its dirty flag.
#include "util/Simplelinefilemanager.h"

#include <sys/stat.h>

#include <algorithm>

#include "util/Kxutils_fd.h"

namespace {

// The list holds paths; a file far beyond any real list is refused rather than read into memory.
const long kMaxFileBytes = 16L * 1024 * 1024;

}  // namespace

LineFileManager::~LineFileManager() { Cleanup(); }

int LineFileManager::FindLine(const std::string& line) const {
    const auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

bool LineFileManager::AddLine(const std::string& line, bool unique) {
    if (unique && FindLine(line) >= 0) return false;
    lines.push_back(line);
    dirty = true;
    return true;
}

bool LineFileManager::RemoveLine(const std::string& line) {
    const auto it = std::find(lines.begin(), lines.end(), line);
    if (it == lines.end()) return false;
    lines.erase(it);
    dirty = true;
    return true;
}

void LineFileManager::Clear() {
    lines.clear();
    dirty = false;
}

void LineFileManager::Cleanup() { Clear(); }

bool LineFileManager::LoadFromFile(const std::string& path) {
    // Regular files only, never waiting on a pipe of that name: it must not stall the start.
    struct stat st {};
    const KxFd in = KxOpenRegularFile(path, st);
    if (!in.ok() || st.st_size > kMaxFileBytes) return false;
    std::string content;
    const bool read = KxReadChunks(in.get(), [&](const char* data, size_t size) {
        content.append(data, size);
        return content.size() <= static_cast<size_t>(kMaxFileBytes);
    });
    if (!read) return false;

    Clear();
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        // A list edited on Windows ends its lines with CR LF; the CR is not part of the path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) AddLine(line, false);
        start = end + 1;
    }
    return true;
}

bool LineFileManager::SaveToFile(const std::string& path, bool onlyIfDirty) {
    if (onlyIfDirty && !dirty) return true;
    KxTempFile out(path);
    if (!out.ok()) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(out.fd(), st.st_mode & 0777);
    std::string content;
    for (const std::string& line : lines) {
        content += line;
        content += '\n';
    }
    if (!out.Write(content.data(), content.size()) || !out.Commit()) return false;
    dirty = false;
    return true;
}
