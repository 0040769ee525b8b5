// Existence tests, sizes, deletion, copying, folder trees and path identity.
#include "util/Kxutils_win_mini.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "util/Kxutils.h"
#include "util/Kxutils_fd.h"

namespace {

KX_EnvHook& EnvHook() {
    static KX_EnvHook hook;
    return hook;
}

}  // namespace

void KX_SetEnvHook(KX_EnvHook hook) { EnvHook() = std::move(hook); }

std::optional<std::string> KX_GetEnv(const std::string& name) {
    if (EnvHook()) return EnvHook()(name);
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

bool KX_IsUncPath(const std::string&) { return false; }

bool KX_ShouldSkipFileCheck(const std::string&) { return false; }

bool KX_FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool KX_FolderExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int KX_GetFileSize(const std::string& path) {
    KxFd fd(path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    // Sizes travel as signed 32-bit numbers; anything larger reads as the largest one.
    return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int>(st.st_size);
}

int KX_GetFileLength(const std::string& path) { return KX_GetFileSize(path); }

bool KX_IsVistaOrLater() { return true; }

bool KX_IsFolderWritable(const std::string& folder) {
    std::string probe = folder;
    KX_AddTrailingBackslash(probe);
    probe += "testing_configdir_writability.dat";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    KX_DeleteFile(probe);
    return true;
}

std::string KX_GetLowerShortPath(const std::string& path) {
    if (path.empty()) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string out(resolved);
    std::free(resolved);
    return out.empty() ? path : out;
}

namespace {

// An absolute path without empty, "." or ".." parts and without a slash at its end: canonical when no part is a
// link.
bool IsPlainAbsolute(const std::string& path) {
    if (path.size() < 2 || path[0] != '/' || path.back() == '/') return false;
    for (size_t start = 1; start < path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Whether the path leads to something without passing any link: one walk of the kernel's, where realpath asks for
// each of the path's leading parts in turn. False as well where the kernel cannot walk so (before Linux 5.6).
bool ReachedWithoutLinks(const std::string& path) {
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const KxFd fd(static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how)));
    return fd.ok();
#else
    (void)path;
    return false;
#endif
}

}  // namespace

std::string KX_GetCanonicalPath(const std::string& path) {
    if (path.empty()) return std::string();
    // Most paths asked for are canonical already (the rows of every package found): one walk says so.
    if (IsPlainAbsolute(path) && ReachedWithoutLinks(path)) return path;
    return KX_GetLowerShortPath(path);
}

bool KX_RemoveFile(const std::string& path) { return !path.empty() && std::remove(path.c_str()) == 0; }

bool KX_UnlinkFile(const std::string& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

bool KX_DeleteFile(const std::string& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

bool KX_CopyFile(const std::string& source, const std::string& target) {
    struct stat st {};
    const KxFd in = KxOpenRegularFile(source, st);
    if (!in.ok()) return false;
    KxSafeSave out(target);
    if (!out.ok()) return false;
    ::fchmod(out.fd(), st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID));
    return KxReadChunks(in.get(), [&](const char* data, size_t size) { return out.Write(data, size); }) && out.Commit();
}

bool KX_MoveFile(const std::string& source, const std::string& target) {
    if (source.empty() || target.empty()) {
        errno = ENOENT;
        return false;
    }
    if (std::rename(source.c_str(), target.c_str()) == 0) return true;
    if (errno != EXDEV) return false;
    struct stat st {};
    const KxFd in = KxOpenRegularFile(source, st);
    if (!in.ok()) return false;
    KxFd out(::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
    if (!out.ok()) return false;
    const auto written = [&out](const char* data, size_t size) { return KxWriteAll(out.get(), data, size); };
    ::fchmod(out.get(), st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID));
    // The copy is the only one once source goes: it must be on the disk whole before that.
    bool copied = KxReadChunks(in.get(), written) && ::fsync(out.get()) == 0;
    int error = copied ? 0 : errno;
    if (!out.Close() && copied) {
        copied = false;
        error = errno;
    }
    if (!copied) {
        // Half a file under the name would pass for the whole one.
        if (const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC); fd >= 0) ::close(fd);
        errno = error;
        return false;
    }
    // A source that cannot be removed leaves two copies, which loses nothing.
    ::unlink(source.c_str());
    return true;
}

bool KX_CreateFolderTree(const std::string& path, mode_t mode) {
    std::string built = !path.empty() && path[0] == '/' ? "/" : "";
    std::string rest = path;
    std::string token;
    while (!rest.empty()) {
        KX_PopFirstToken(rest, token, '/');
        if (token.empty()) continue;
        built += token;
        built += '/';
        // A folder made by someone else meanwhile is as good as one made here.
        if (!KX_FolderExists(built) && ::mkdir(built.c_str(), mode) != 0 && !KX_FolderExists(built)) {
            return false;
        }
    }
    return true;
}

std::string KX_ResolveRelativeFolder(const std::string& base, const std::string& relative, bool allowParent,
                                     bool create) {
    std::string folder = KX_ResolveRelativePath(base, relative, allowParent);
    if (create && !folder.empty() && !KX_CreateFolderTree(folder)) return std::string();
    return folder;
}
