// Listing one folder in a stable order, wildcard matching of names, and folder identities for the loop check.
#include "engine/KxFolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstdlib>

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

std::vector<KxFindData> KX_ListFolder(const std::string& folder, const std::string& detailPattern, KxFolderId* id) {
    std::vector<KxFindData> entries;
    if (id) *id = KxFolderId{};
    if (folder.empty()) return entries;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return entries;
    struct stat self {};
    if (::fstat(fd, &self) != 0) {
        ::close(fd);
        return entries;
    }
    if (id) {
        id->device = static_cast<unsigned long long>(self.st_dev);
        id->inode = static_cast<unsigned long long>(self.st_ino);
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return entries;
    }
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        KxFindData found;
        found.cFileName = name;
        const bool typed = item->d_type == DT_DIR || item->d_type == DT_REG;
        if (typed && !KX_WildcardMatch(detailPattern, name)) {
            found.isFolder = item->d_type == DT_DIR;
        } else {
            found.isLink = item->d_type == DT_LNK;
            // Relative to the open folder: no path to build and resolve again for every entry.
            struct stat info {};
            if (item->d_type == DT_UNKNOWN && ::fstatat(::dirfd(dir), item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                found.isLink = S_ISLNK(info.st_mode);
            if (::fstatat(::dirfd(dir), item->d_name, &info, 0) != 0) continue;
            found.isFolder = S_ISDIR(info.st_mode);
            found.ftLastWriteTime = KxFileTime::FromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
        }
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

namespace {

// The folder's full path with every link resolved; "" when it cannot be resolved.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

}  // namespace

bool KX_LinkLeadsToAncestor(const std::string& linkPath, const std::string& fromFolder) {
    const std::string target = RealPath(linkPath);
    const std::string from = RealPath(fromFolder);
    if (target.empty() || from.empty()) return false;
    if (target == "/" || target == from) return true;
    return from.size() > target.size() && from.compare(0, target.size(), target) == 0 && from[target.size()] == '/';
}
