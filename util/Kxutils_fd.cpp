// The descriptor helpers: the owned descriptor, the reader of regular files, the folder lock and the safe save.
#include "util/Kxutils_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

KxFd::~KxFd() { Close(); }

bool KxFd::Close() {
    if (m_fd < 0) return true;
    const int rc = ::close(m_fd);
    m_fd = -1;
    return rc == 0;
}

void KxFd::Reset(int fd) {
    Close();
    m_fd = fd;
}

namespace {

int RefusalOf(const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : EINVAL; }

}  // namespace

KxFd KxOpenRegularFile(const std::string& path, struct stat& st) {
    // Looked at before it is opened: opening a device may do something of its own (a tape rewinds, a line hangs
    // up), and a pipe is no file to read.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = RefusalOf(st);
        return KxFd();
    }
    KxFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.ok()) return fd;
    // Looked at again as opened, since the name may have been given to something else in between.
    if (::fstat(fd.get(), &st) != 0) {
        const int error = errno;
        fd.Close();
        errno = error;
    } else if (!S_ISREG(st.st_mode)) {
        fd.Close();
        errno = RefusalOf(st);
    }
    return fd;
}

bool KxReadChunks(int fd, const std::function<bool(const char* data, size_t size)>& sink) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!sink(buffer, static_cast<size_t>(got))) return false;
    }
}

bool KxReadRegularFile(const std::string& path, int64_t maxBytes, std::string& bytes) {
    bytes.clear();
    struct stat st {};
    const KxFd fd = KxOpenRegularFile(path, st);
    if (!fd.ok()) return false;
    if (st.st_size > maxBytes) {
        errno = EFBIG;
        return false;
    }
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    bool tooLarge = false;
    const bool read = KxReadChunks(fd.get(), [&](const char* data, size_t size) {
        // A file that grows while it is read is held to the same limit.
        tooLarge = static_cast<int64_t>(bytes.size() + size) > maxBytes;
        if (!tooLarge) bytes.append(data, size);
        return !tooLarge;
    });
    if (tooLarge) errno = EFBIG;
    if (!read) bytes.clear();
    return read;
}

namespace {

std::string FolderOf(const std::string& target) {
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : target.substr(0, slash);
}

std::string NameOf(const std::string& target) {
    const size_t slash = target.rfind('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

// ".<name>.tvx" + six letters or digits: what mkstemp makes of TempPrefix(name) + "XXXXXX".
std::string TempPrefix(const std::string& name) { return "." + name + ".tvx"; }

bool IsTempOf(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// Under the folder's lock no other save of this target runs, so its temporaries still there are stale. Only
// regular files of ours go.
void RemoveStaleTemporaries(int folder, const std::string& name) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    const std::string prefix = TempPrefix(name);
    while (const dirent* e = ::readdir(dir)) {
        if (!IsTempOf(e->d_name, prefix)) continue;
        struct stat st {};
        if (::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(folder, e->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace

KxFolderLock::KxFolderLock(const std::string& fileName)
    : m_folder(::open(FolderOf(fileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!m_folder.ok()) return;
    int rc = 0;
    while ((rc = ::flock(m_folder.get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    m_locked = rc == 0;
}

KxSafeSave::KxSafeSave(const std::string& target, KxSaveOptions options)
    : m_target(target), m_options(std::move(options)), m_lock(nullptr) {
    if (target.empty() || target.back() == '/') return;
    m_ownLock = std::make_unique<KxFolderLock>(target);
    m_lock = m_ownLock.get();
    Open();
}

KxSafeSave::KxSafeSave(const KxFolderLock& lock, const std::string& target, KxSaveOptions options)
    : m_target(target), m_options(std::move(options)), m_lock(&lock) {
    if (target.empty() || target.back() == '/') return;
    Open();
}

void KxSafeSave::Open() {
    int fd = -1;
    std::string temp;
    if (!m_options.temporarySuffix.empty()) {
        // Whatever an interrupted save left at the fixed name goes first (never followed if it is a link); the new
        // file is made there afresh.
        temp = m_target + m_options.temporarySuffix;
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } else {
        if (m_lock->Locked()) RemoveStaleTemporaries(m_lock->Folder(), NameOf(m_target));
        temp = FolderOf(m_target) + "/" + TempPrefix(NameOf(m_target)) + "XXXXXX";
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
    }
    if (fd < 0) return;
    m_tempPath = temp;
    m_fd.Reset(fd);
    struct stat old {};
    if (m_options.keepPermissions && ::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 0777);
}

KxSafeSave::~KxSafeSave() {
    if (m_committed || m_tempPath.empty()) return;
    m_fd.Close();
    ::unlink(m_tempPath.c_str());
}

bool KxSafeSave::Write(const char* data, size_t size) {
    if (!m_fd.ok()) return false;
    while (size > 0) {
        const ssize_t put = ::write(m_fd.get(), data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool KxSafeSave::KeepBackup() {
    std::string old;
    if (!KxReadRegularFile(m_target, kKxMaxSettingsFileBytes, old)) {
        // Nothing there to keep (no file, a dangling link or a loop of links), or a pipe or device, which holds no
        // contents of ours: the older backup stays. Anything else (unreadable, too large) would be lost by the
        // rename.
        return errno == ENOENT || errno == ELOOP || errno == EINVAL;
    }
    KxSaveOptions backup;
    backup.temporarySuffix = m_options.temporarySuffix;
    KxSafeSave save(*m_lock, m_target + ".bak", backup);
    return save.Write(m_options.backupText ? m_options.backupText(old) : old) && save.Commit();
}

bool KxSafeSave::Commit() {
    if (!m_fd.ok() || m_lock == nullptr) return false;
    const bool flushed = ::fsync(m_fd.get()) == 0;
    m_committed = m_fd.Close() && flushed && (!m_options.keepBackup || KeepBackup()) &&
                  std::rename(m_tempPath.c_str(), m_target.c_str()) == 0;
    // The rename reaches the disk only with the folder.
    if (m_committed && m_lock->Folder() >= 0) ::fsync(m_lock->Folder());
    // The folder is free for the next save at once, even while this object lives on.
    m_ownLock.reset();
    m_lock = nullptr;
    return m_committed;
}

bool KxSaveFile(const std::string& target, const std::string& contents, const KxSaveOptions& options) {
    KxSafeSave save(target, options);
    return save.Write(contents) && save.Commit();
}
