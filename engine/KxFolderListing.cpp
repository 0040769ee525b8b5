#include "engine/KxFolderListing.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Orders names as a case-insensitive file system lists them; names equal but for case by their bytes.
bool NameLess(const KxFindData& a, const KxFindData& b) {
    const std::string& x = a.cFileName;
    const std::string& y = b.cFileName;
    const size_t common = std::min(x.size(), y.size());
    for (size_t i = 0; i < common; ++i) {
        const auto p = static_cast<unsigned char>(LowerAscii(x[i]));
        const auto q = static_cast<unsigned char>(LowerAscii(y[i]));
        if (p != q) return p < q;
    }
    if (x.size() != y.size()) return x.size() < y.size();
    return x < y;
}

}  // namespace

std::vector<KxFindData> KX_ListFolder(const std::string& folder) {
    std::vector<KxFindData> entries;
    if (folder.empty()) return entries;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return entries;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::stat((folder + "/" + name).c_str(), &info) != 0) continue;
        KxFindData found;
        found.cFileName = name;
        found.isFolder = S_ISDIR(info.st_mode);
        found.ftLastWriteTime = KxFileTime::FromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
        entries.push_back(std::move(found));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), NameLess);
    return entries;
}

bool KX_WildcardMatch(const std::string& pattern, const std::string& name) {
    // Greedy match with one backtrack point (the last '*'): linear in practice, never exponential.
    size_t p = 0, n = 0;
    size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool KX_GetFolderId(const std::string& folder, KxFolderId& id) {
    struct stat info {};
    if (folder.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    id.device = static_cast<unsigned long long>(info.st_dev);
    id.inode = static_cast<unsigned long long>(info.st_ino);
    return true;
}
