// The line list: finding, adding and removing lines, and loading and saving the file with its dirty flag.
#include "util/Simplelinefilemanager.h"

#include <algorithm>

#include "util/Kxutils_fd.h"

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
    // Regular files only, never waiting on a pipe of that name: it must not stall the start. The list holds
    // paths; a file far beyond any real list is refused rather than read into memory.
    std::string content;
    if (!KxReadRegularFile(path, kKxMaxSettingsFileBytes, content)) return false;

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
    std::string content;
    for (const std::string& line : lines) {
        content += line;
        content += '\n';
    }
    KxSaveOptions options;
    options.keepPermissions = true;
    if (!KxSaveFile(path, content, options)) return false;
    dirty = false;
    return true;
}
