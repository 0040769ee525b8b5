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

// The name made is still the empty regular file behind its descriptor: nobody put anything else in its place.
bool StillReserved(const KxReservedName& name) {
    struct stat made {
    }, now{};
    return ::fstat(name.fd.get(), &made) == 0 && ::lstat(name.path.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
           now.st_dev == made.st_dev && now.st_ino == made.st_ino && now.st_size == 0;
}

// Renames `from` over the reserved name while that is still what was made; the outcome, with `from` where it was
// when it failed. The name made for nothing goes again, unless something else holds it now.
KxMoveOutcome RenameOverReserved(const std::string& from, const KxReservedName& name) {
    KxMoveOutcome outcome;
    if (!StillReserved(name)) {
        outcome.error = EEXIST;
        outcome.taken = name.path;
        return outcome;
    }
    if (std::rename(from.c_str(), name.path.c_str()) == 0) {
        outcome.path = name.path;
        return outcome;
    }
    outcome.error = errno;
    if (StillReserved(name) && ::unlink(name.path.c_str()) == 0 && name.unused) name.unused();
    return outcome;
}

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

// An open-file-description lock over the whole file, without waiting: the kernel drops it with the last descriptor
// of its opening, so with the process that took it, however that ends.
bool LockWhole(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The copy across file systems: whole and on the disk under a name of its own before the name is made for it.
KxMoveOutcome CopyOverReserved(const std::string& source, const std::string& folder, const std::string& name,
                               const KxNameReserver& reserve) {
    struct stat st {};
    const KxFd in = KxOpenRegularFile(source, st);
    if (!in.ok()) return Failed(errno);
    std::string partial;
    KxFd out = KX_MakeLockedPartial(folder, name, partial);
    if (!out.ok()) return Failed(errno);
    const auto written = [&out](const char* data, size_t size) { return KxWriteAll(out.get(), data, size); };
    const bool copied = KxReadChunks(in.get(), written) &&
                        ::fchmod(out.get(), st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) == 0 &&
                        ::fsync(out.get()) == 0;
    KxMoveOutcome outcome = Failed(copied ? 0 : errno);
    if (copied) {
        const KxReservedName reserved = reserve();
        outcome = reserved.path.empty() ? Failed(errno) : RenameOverReserved(partial, reserved);
    }
    // Still locked: no sweep takes the partial file from under the rename or the removal.
    if (outcome.path.empty()) {
        ::unlink(partial.c_str());
        return outcome;
    }
    // The lock goes with the descriptor, once the partial name is no more. A close that fails after all says
    // the copy may not be whole: it goes, and source stays.
    if (!out.Close()) {
        const int error = errno;
        ::unlink(outcome.path.c_str());
        return Failed(error);
    }
    // The copy is the only one once source goes: its name must be on the disk too.
    if (const KxFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir.ok()) ::fsync(dir.get());
    return outcome;
}

}  // namespace

// A sweep that came between the making and the lock may take the file away, so the name is made anew then. Where
// the file system has no such locks the writer goes on without one, as no sweep can take one either.
KxFd KX_MakeLockedPartial(const std::string& folder, const std::string& name, std::string& partial) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        partial = PartialPattern(folder, name);
        KxFd out(::mkostemp(partial.data(), O_CLOEXEC));
        if (!out.ok()) return out;
        if (!LockWhole(out.get(), F_WRLCK)) {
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

KxMoveOutcome KX_MoveFileInto(const std::string& source, const std::string& folder, const std::string& name,
                              const KxNameReserver& reserve, bool copy) {
    struct stat from {
    }, into{};
    if (source.empty() || folder.empty()) return Failed(ENOENT);
    if (::stat(source.c_str(), &from) != 0 || ::stat(folder.c_str(), &into) != 0) return Failed(errno);
    // Two mounts of one file system share a device and still refuse a rename between them: EXDEV then copies.
    if (from.st_dev == into.st_dev) {
        const KxReservedName reserved = reserve();
        if (reserved.path.empty()) return Failed(errno);
        const KxMoveOutcome outcome = RenameOverReserved(source, reserved);
        if (outcome.error != EXDEV) return outcome;
    }
    if (!copy) return Failed(EXDEV);
    KxMoveOutcome outcome = CopyOverReserved(source, folder, name, reserve);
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
        if (!LockWhole(fd.get(), F_RDLCK)) continue;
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
