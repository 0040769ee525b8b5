// Relative paths, folder-list membership and the shortened display form.
#include <algorithm>
#include <cstdint>

#include "util/Kxutils.h"
#include "util/Kxutils_path_internal.h"

bool KX_IsRelativePath(const std::string& path) {
    const size_t n = path.size();
    if (n == 0) return true;
    if (path[0] == '/') return false;
    if (n == 1) return true;
    if (path[0] == '\\' && path[1] == '\\') return false;  // a network path written on Windows
    if (path[1] != ':') return true;
    // A Windows drive path names nothing here, but must still be refused where absolute paths are.
    return !(n == 2 || path[2] == '\\' || path[2] == '/');
}

namespace {

bool HasParentStep(const std::string& relative) {
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (relative.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// Removes the last folder of base (which ends with '/'); above the top "/" is left.
void DropLastFolder(std::string& base) {
    std::string token;
    while (!base.empty()) {
        KX_PopLastToken(base, token, '/');
        if (!token.empty()) break;
    }
    base += '/';
}

}  // namespace

std::string KX_ResolveRelativePath(std::string base, std::string relative, bool allowParent) {
    KX_ForwardToBackslashes(base);
    KX_ForwardToBackslashes(relative);
    if (!KX_IsRelativePath(relative) || base.empty()) return std::string();
    // A ".." anywhere would climb out of base, not only a leading one.
    if (!allowParent && HasParentStep(relative)) return std::string();
    if (!relative.empty() && relative.back() != '/') relative += '/';
    if (base.back() != '/') base += '/';
    while (relative.size() > 2 && relative.compare(0, 3, "../") == 0) {
        relative.erase(0, 3);
        DropLastFolder(base);
    }
    return base + relative;
}

std::string KX_GetRelativeNameWithoutExtension(const std::string& path, const std::string& base, int mode) {
    const size_t n = path.size();
    size_t start = 0;
    size_t end = n;
    if (!base.empty()) {
        // The path is taken to begin with base; only its length matters.
        start = n < base.size() ? 0 : base.size();
        const size_t dot = path.find('.', start);
        end = dot == std::string::npos ? n : dot;
        if (mode == 2 && start > 0) {
            if (start < n && KxIsSeparator(path[start])) --start;
            while (start > 0 && !KxIsSeparator(path[start - 1])) --start;
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            if (KxIsSeparator(path[i])) {
                start = i + 1;
                end = n;
            } else if (path[i] == '.' && end == n) {
                end = i;
            }
        }
    }
    if (start < n && KxIsSeparator(path[start])) ++start;
    std::string name = end > start ? path.substr(start, end - start) : std::string();
    if (mode == 1) name += '/';
    return name;
}

bool KX_IsPathInList(std::string list, std::string path) {
    if (list.empty()) return false;
    KX_NormalizeFolderPath(path);
    std::string entry;
    while (KX_PopFirstToken(list, entry, '|')) {
        KX_NormalizeFolderPath(entry);
        if (entry == path) return true;
    }
    return false;
}

std::string KX_ShortenPathForDisplay(const std::string& path, int max) {
    // 64-bit arithmetic: any int maximum, however odd, cannot overflow here.
    const int64_t n = static_cast<int64_t>(path.size());
    const int64_t over = n - max;
    if (over <= 5 || n < 5) return path;
    const int64_t half = max / 2;
    const int64_t centre = (n - half) / 2;
    const int64_t h = over / 2;
    const int64_t head = std::max<int64_t>(centre - h, 2);
    const int64_t tail = std::max<int64_t>(centre + h, 0);
    const bool cutAtSeparator = tail < n && KxIsSeparator(path[static_cast<size_t>(tail)]);
    std::string out = path.substr(0, static_cast<size_t>(std::min(head, n)));
    out += "..";
    if (!cutAtSeparator) out += "/..";
    if (tail < n) out += path.substr(static_cast<size_t>(tail));
    return out;
}
