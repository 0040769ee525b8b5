// Existence tests, sizes, deletion, copying, folder trees and path identity.
#include "util/Kxutils_win_mini.h"

#include <dirent.h>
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
#include "util/Kxutils_win_mini_internal.h"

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

namespace {

KxMoveOutcome Failed(int error) {
    KxMoveOutcome outcome;
    outcome.error = error;
    return outcome;
}

constexpr char kPartialMark[] = ".partial-";
constexpr size_t kPartialSuffix = 6;  // mkostemp's XXXXXX

// The hidden name of a copy under way: the file's own name, cut where a character starts so that the whole stays
// within what a folder takes.
std::string PartialPattern(const std::string& folder, const std::string& name) {
    constexpr size_t kMaxNamePart = 200;
    size_t length = std::min(name.size(), kMaxNamePart);
    while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    return folder + "/." + name.substr(0, length) + kPartialMark + std::string(kPartialSuffix, 'X');
}

// Whether a name is one that PartialPattern makes: ".<name>.partial-" and six letters or digits.
bool IsPartialName(std::string_view name) {
    const size_t mark = sizeof kPartialMark - 1;
    if (name.size() < 1 + mark + kPartialSuffix || name[0] != '.') return false;
    const std::string_view tail = name.substr(name.size() - kPartialSuffix);
    const auto letterOrDigit = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    return name.substr(name.size() - kPartialSuffix - mark, mark) == kPartialMark &&
           std::all_of(tail.begin(), tail.end(), letterOrDigit);
}

// The copy across file systems: whole, with source's mode, in a partial file of its own that is then committed.
KxMoveOutcome CopyInto(const std::string& source, const std::string& folder, const std::string& name,
                       const KxNameChoices& names) {
    struct stat st {};
    const KxFd in = KxOpenRegularFile(source, st);
    if (!in.ok()) return Failed(errno);
    KxPartialFile out(folder, name);
    if (!out.ok()) return Failed(errno);
    const auto written = [&out](const char* data, size_t size) { return KxWriteAll(out.fd(), data, size); };
    if (!KxReadChunks(in.get(), written)) return Failed(errno);
    const KxNamed named = out.Commit(st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID), names, false);
    KxMoveOutcome outcome = Failed(named.error);
    outcome.path = named.path;
    return outcome;
}

}  // namespace

bool KxLockWhole(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// A sweep that came between the making and the lock may take the file away, so the name is made anew then. Where
// the file system has no such locks the writer goes on without one, as no sweep can take one either.
KxFd KX_MakeLockedPartial(const std::string& folder, const std::string& name, std::string& partial) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        partial = PartialPattern(folder, name);
        KxFd out(::mkostemp(partial.data(), O_CLOEXEC));
        if (!out.ok()) return out;
        if (!KxLockWhole(out.get(), F_WRLCK)) {
            if (errno != EAGAIN && errno != EACCES) return out;
            continue;  // a sweep holds it, and removes it
        }
        // A sweep may have taken the file between its making and the lock: the name is then no longer this file.
        struct stat made {
        }, named{};
        if (::fstat(out.get(), &made) == 0 && ::lstat(partial.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
            made.st_ino == named.st_ino)
            return out;
    }
    errno = EAGAIN;
    return KxFd();
}

KxPartialFile::KxPartialFile(const std::string& folder, const std::string& name) : m_folder(folder) {
    m_fd.Reset(KX_MakeLockedPartial(folder, name, m_path).Release());
    if (!m_fd.ok()) m_path.clear();
}

KxPartialFile::KxPartialFile(KxPartialFile&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_path(std::move(other.m_path)), m_fd(std::move(other.m_fd)) {
    other.m_path.clear();
}

KxPartialFile& KxPartialFile::operator=(KxPartialFile&& other) noexcept {
    if (this != &other) {
        Remove();
        m_folder = std::move(other.m_folder);
        m_path = std::move(other.m_path);
        m_fd.Reset(other.m_fd.Release());
        other.m_path.clear();
    }
    return *this;
}

KxNamed KxPartialFile::Commit(mode_t mode, const KxNameChoices& names, bool replace) {
    return Commit(mode, names, KxMayReplace([replace](const std::string&) { return replace; }));
}

KxNamed KxPartialFile::Commit(mode_t mode, const KxNameChoices& names, const KxMayReplace& mayReplace) {
    KxNamed named;
    if (!m_fd.ok()) {
        named.error = EBADF;
        return named;
    }
    if (::fchmod(m_fd.get(), mode) != 0)
        named.error = errno;
    else
        named = KxFlushAndName(m_fd.get(), m_path, names, mayReplace);
    if (named.path.empty()) {
        const int error = named.error;
        Remove();
        named.error = error;
        errno = error;
        return named;
    }
    // Named: the lock goes with the descriptor, the partial name being no more.
    m_path.clear();
    m_fd.Close();
    return named;
}

void KxPartialFile::Remove() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
    m_path.clear();
    m_fd.Close();
}

KxMoveOutcome KX_MoveFileInto(const std::string& source, const std::string& folder, const std::string& name,
                              const KxNameChoices& names, bool copy) {
    struct stat into {};
    if (source.empty() || folder.empty()) return Failed(ENOENT);
    if (::stat(folder.c_str(), &into) != 0) return Failed(errno);
    struct stat from {};
    const KxFd in = KxOpenRegularFile(source, from);
    if (!in.ok()) return Failed(errno);
    // Two mounts of one file system share a device and still refuse a rename between them: EXDEV then copies.
    if (from.st_dev == into.st_dev) {
        const KxNamed named = KxFlushAndName(in.get(), source, names, false);
        if (named.error != EXDEV) {
            KxMoveOutcome outcome = Failed(named.error);
            outcome.path = named.path;
            return outcome;
        }
    }
    if (!copy) return Failed(EXDEV);
    KxMoveOutcome outcome = CopyInto(source, folder, name, names);
    // A source that cannot be removed leaves two copies, which loses nothing.
    if (!outcome.path.empty()) ::unlink(source.c_str());
    return outcome;
}

int KX_RemoveAbandonedPartials(const std::string& folder) {
    const int dirFd = folder.empty() ? -1 : ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* item = ::readdir(dir)) {
        if (!IsPartialName(item->d_name)) continue;
        // Not through a link, never waiting on a pipe of that name; only a file of this user's.
        const KxFd fd(::openat(dirFd, item->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {
        }, named{};
        if (!fd.ok() || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid())
            continue;
        // A copy under way holds its write lock: this read lock is then refused. Held, it keeps a copy that starts
        // now from taking the file as its own until it is gone.
        if (!KxLockWhole(fd.get(), F_RDLCK)) continue;
        if (::fstatat(dirFd, item->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino && ::unlinkat(dirFd, item->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

mode_t KX_CurrentUmask() {
    FILE* status = std::fopen("/proc/self/status", "re");
    mode_t mask = 022;
    if (status == nullptr) return mask;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value & 0777);
            break;
        }
    }
    std::fclose(status);
    return mask;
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
