// File names ('/' separated) and simple file tests.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/SysUtils.h"

String ExtractFilePath(const String& path) {
    const std::size_t at = path.rfind('/');
    return at == String::npos ? String() : path.substr(0, at + 1);
}

String ExtractFileDir(const String& path) {
    const std::size_t at = path.rfind('/');
    if (at == String::npos) return String();
    return at == 0 ? String("/") : path.substr(0, at);
}

String ExtractFileName(const String& path) {
    const std::size_t at = path.rfind('/');
    return at == String::npos ? path : path.substr(at + 1);
}

String ExtractFileExt(const String& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == String::npos || (slash != String::npos && dot < slash)) return String();
    return path.substr(dot);
}

String ChangeFileExt(const String& path, const String& extension) {
    const String ext = ExtractFileExt(path);
    return path.substr(0, path.size() - ext.size()) + extension;
}

String IncludeTrailingPathDelimiter(const String& path) {
    return !path.empty() && path.back() == '/' ? path : path + '/';
}

String ExcludeTrailingPathDelimiter(const String& path) {
    return path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

String ExpandFileName(const String& path) {
    if (path.empty()) return path;
    String full = path;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) return path;
        full = IncludeTrailingPathDelimiter(cwd) + path;
    }
    // Fold "." and ".." without touching the file system (the file need not exist).
    std::vector<String> parts;
    std::size_t start = 1;
    while (start <= full.size()) {
        std::size_t end = full.find('/', start);
        if (end == String::npos) end = full.size();
        const String part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    String out;
    for (const auto& p : parts) out += "/" + p;
    if (out.empty() || (full.back() == '/' && full.size() > 1)) out += "/";
    return out;
}

bool FileExists(const String& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const String& path) {
    const String dir = ExcludeTrailingPathDelimiter(path);
    if (dir.empty()) return false;
    if (DirectoryExists(dir)) return true;
    const String parent = ExtractFileDir(dir);
    if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
    return ::mkdir(dir.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(dir));
}

bool DeleteFile(const String& path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const String& oldName, const String& newName) {
    return std::rename(oldName.c_str(), newName.c_str()) == 0;
}

Int64 FileAge(const String& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<Int64>(st.st_mtime);
}
