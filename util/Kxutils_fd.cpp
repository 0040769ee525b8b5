// The descriptor helpers: the owned descriptor, the reader of regular files, the folder lock and the safe save.
#include "util/Kxutils_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>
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

bool KxWriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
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

// Makes a new file of the name prefix + six letters or digits (the pattern IsTempOf knows), with the mode the umask
// leaves of `mode`; never takes a name that is there, nor follows a link at it. The descriptor, or -1 with errno.
int MakeTemporary(const std::string& prefix, mode_t mode, std::string& path) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> counter{0};
    for (int tries = 0; tries < 100; ++tries) {
        unsigned char random[6] = {};
        if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
            // No entropy yet (early in a boot): names that differ are enough, since a taken one is tried again.
            unsigned long long mixed =
                static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (counter++ * 0x9E3779B97F4A7C15ull);
            for (unsigned char& r : random) {
                r = static_cast<unsigned char>(mixed);
                mixed = (mixed >> 8) | (mixed << 56);
            }
        }
        std::string name = prefix;
        for (const unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            path = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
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

// Whether a file found at the lock's name can be this program's lock: a regular file of this user with one name,
// which nobody else may open. Held when it can.
KxLockState LockFaultOf(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return KxLockState::Link;
    if (!S_ISREG(st.st_mode)) return KxLockState::NotAFile;
    if (st.st_uid != ::geteuid()) return KxLockState::OthersFile;
    if (st.st_nlink > 1) return KxLockState::SecondName;
    if ((st.st_mode & 077) != 0) return KxLockState::OpenToOthers;
    return KxLockState::Held;
}

// Opens the folder's lock file, made owner-only when it is new. What is found at its name is opened without
// following a link and used only when it can be a lock of ours (LockFaultOf); it is never changed, since it may be
// another file of the user's (a second name of a script) or another user's. -1 otherwise, with `state` and
// `error` saying why.
int OpenLockFile(int folder, KxLockState& state, int& error) {
    for (int tries = 0; tries < 100; ++tries) {
        KxFd fd(
            ::openat(folder, kKxLockFileName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        struct stat st {};
        if (fd.ok()) {
            // Made here, so it is ours to make owner-only whatever the umask left of that.
            if (::fstat(fd.get(), &st) == 0 && (st.st_mode & 0777) != 0600) ::fchmod(fd.get(), 0600);
            return fd.Release();
        }
        if (errno == EEXIST) {
            // Opened as it is found: a pipe is not waited on, nor a terminal taken.
            fd.Reset(::openat(folder, kKxLockFileName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            if (!fd.ok() && errno == ELOOP) {
                state = KxLockState::Link;
                return -1;
            }
        }
        if (!fd.ok() && errno == ENOENT) continue;  // its last holder removed it meanwhile: made anew
        if (!fd.ok() || ::fstat(fd.get(), &st) != 0) {
            state = KxLockState::Failed;
            error = errno;
            return -1;
        }
        if (st.st_nlink == 0) continue;  // removed by its last holder since it was opened: made anew
        state = LockFaultOf(st);
        if (state == KxLockState::Held) return fd.Release();
        return -1;
    }
    state = KxLockState::Failed;
    error = EAGAIN;
    return -1;
}

// Whether the lock file's name still leads to the file locked as fd: the last holder removes it, so a process that
// waited on a removed file locked nobody's lock and must try again.
bool StillNamed(int folder, int fd) {
    struct stat named {};
    struct stat held {};
    return ::fstatat(folder, kKxLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// Takes the lock file of the folder for this process by the deadline; the locked descriptor, or -1 with `state`
// (and `error`) saying why.
int LockFolder(int folder, std::chrono::steady_clock::time_point deadline, KxLockState& state, int& error) {
    for (;;) {
        KxFd fd(OpenLockFile(folder, state, error));
        if (!fd.ok()) return -1;
        int rc;
        while ((rc = ::flock(fd.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EWOULDBLOCK &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (rc != 0) {
            state = errno == EWOULDBLOCK ? KxLockState::Kept : KxLockState::Failed;
            error = state == KxLockState::Failed ? errno : 0;
            return -1;
        }
        if (StillNamed(folder, fd.get())) {
            state = KxLockState::Held;
            return fd.Release();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            state = KxLockState::Kept;
            return -1;
        }
    }
}

// The folders this process holds locked, one entry per folder (known by device and inode, however its path was
// spelled) for all the locks of it that are alive. The flock is taken on a descriptor of the entry's own, so it
// lasts exactly as long as the entry, whichever of the locks ends first.
class HeldFolders {
public:
    struct Taken {
        bool counted;  // false: another thread of this process kept the folder past the deadline
        KxLockState state;
        int error;
    };

    // The folder (opened as `folder`) locked for the calling thread, or why not.
    Taken Take(int folder, dev_t device, ino_t inode) {
        const Key key{device, inode};
        std::unique_lock<std::mutex> hold(m_mutex);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kKxSaveLockWaitMs);
        for (auto it = m_held.find(key); it != m_held.end(); it = m_held.find(key)) {
            if (it->second.holder == std::this_thread::get_id()) {
                ++it->second.count;
                return Taken{true, it->second.state, it->second.error};
            }
            if (m_freed.wait_until(hold, deadline) == std::cv_status::timeout && m_held.count(key) != 0)
                return Taken{false, KxLockState::Kept, 0};
        }
        Held& held = m_held[key];
        held.holder = std::this_thread::get_id();
        held.folder.Reset(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const int openError = errno;
        // Other threads of this process wait on the entry meanwhile; only another process can hold the flock, and
        // waiting for it must not stop this process's saves in other folders. A folder whose lock another process
        // kept past the wait once is only tried until it is free again: a quit's several saves wait once, not once
        // each.
        const auto lockDeadline = m_kept.count(key) ? std::chrono::steady_clock::now() : deadline;
        hold.unlock();
        KxLockState state = KxLockState::Failed;
        int error = openError;
        KxFd lock(held.folder.ok() ? LockFolder(held.folder.get(), lockDeadline, state, error) : -1);
        hold.lock();
        held.lock.Reset(lock.Release());
        held.state = state;
        held.error = error;
        if (state == KxLockState::Kept) {
            m_kept.insert(key);
        } else {
            m_kept.erase(key);
        }
        return Taken{true, held.state, held.error};
    }

    void Give(dev_t device, ino_t inode) {
        std::lock_guard<std::mutex> hold(m_mutex);
        const auto it = m_held.find(Key{device, inode});
        if (it == m_held.end() || --it->second.count > 0) return;
        // Removed while still held, so that no save of another process can take the file in between; one that
        // waits on it meanwhile sees it gone and makes a new one.
        Held& held = it->second;
        if (held.lock.ok() && StillNamed(held.folder.get(), held.lock.get()))
            ::unlinkat(held.folder.get(), kKxLockFileName, 0);
        m_held.erase(it);
        m_freed.notify_all();
    }

private:
    using Key = std::pair<dev_t, ino_t>;
    struct Held {
        std::thread::id holder;
        int count = 1;
        KxFd folder;
        KxFd lock;
        KxLockState state = KxLockState::Failed;
        int error = 0;
    };
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::map<Key, Held> m_held;
    std::set<Key> m_kept;
};

HeldFolders& Held() {
    static HeldFolders held;
    return held;
}

bool SameFolder(const std::string& fileName, dev_t device, ino_t inode) {
    struct stat st {};
    return ::stat(FolderOf(fileName).c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

// Where a link at path finally leads: path itself when it is no link, or when the link leads to no regular file (a
// pipe, a device, a folder), which the save replaces with the link as it replaces them. False, with errno, for a
// link that leads nowhere (ENOENT) or in a loop or through too many links (ELOOP): a save through it would make a
// file where the link's owner never meant one.
bool FinalTarget(const std::string& path, std::string& final) {
    final = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(final.c_str(), &st) != 0) {
            if (errno == ENOENT && links == 0) return true;  // a new file
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!S_ISREG(st.st_mode)) final = path;
            return true;
        }
        if (links >= 40) {
            errno = ELOOP;
            return false;
        }
        std::string to(PATH_MAX, '\0');
        const ssize_t got = ::readlink(final.c_str(), to.data(), to.size());
        if (got < 0) return false;
        if (static_cast<size_t>(got) >= to.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        to.resize(static_cast<size_t>(got));
        final = to.empty() || to[0] == '/' ? to : FolderOf(final) + "/" + to;
    }
}

std::atomic<int> savesUnderway{0};

}  // namespace

KxSavesUnderway::KxSavesUnderway() { ++savesUnderway; }

KxSavesUnderway::~KxSavesUnderway() { --savesUnderway; }

bool KxSavesUnderway::Any() { return savesUnderway.load() > 0; }

KxFolderLock::KxFolderLock(const std::string& fileName, bool take)
    : m_folder(::open(FolderOf(fileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    struct stat st {};
    if (!m_folder.ok() || ::fstat(m_folder.get(), &st) != 0) {
        m_error = errno;
        return;
    }
    m_device = st.st_dev;
    m_inode = st.st_ino;
    if (!take) {
        m_state = KxLockState::NotWanted;
        return;
    }
    const HeldFolders::Taken taken = Held().Take(m_folder.get(), m_device, m_inode);
    m_counted = taken.counted;
    m_state = taken.state;
    m_error = taken.error;
}

KxFolderLock::~KxFolderLock() {
    if (m_counted) Held().Give(m_device, m_inode);
}

bool KxFolderLock::Covers(const std::string& fileName) const {
    return m_folder.ok() && SameFolder(fileName, m_device, m_inode);
}

KxSafeSave::KxSafeSave(const std::string& target, KxSaveOptions options)
    : m_target(target), m_options(std::move(options)), m_lock(nullptr) {
    if (!Resolve()) return;
    m_ownLock = std::make_unique<KxFolderLock>(m_target, !m_options.usersFile);
    m_lock = m_ownLock.get();
    Open();
}

KxSafeSave::KxSafeSave(const KxFolderLock& lock, const std::string& target, KxSaveOptions options)
    : m_target(target), m_options(std::move(options)), m_lock(&lock) {
    if (!Resolve()) return;
    // A link may lead out of the folder the caller locked: the folder the file really lies in is locked then.
    if (!lock.Covers(m_target)) {
        m_ownLock = std::make_unique<KxFolderLock>(m_target, !m_options.usersFile);
        m_lock = m_ownLock.get();
    }
    Open();
}

KxSafeSave::KxSafeSave(const KxFolderLock& lock, const std::string& target, KxSaveOptions options, OwnName)
    : m_target(target), m_options(std::move(options)), m_lock(&lock) {
    Open();
}

bool KxSafeSave::Resolve() {
    std::string final;
    if (m_target.empty() || m_target.back() == '/') {
        m_error = EINVAL;
        return false;
    }
    if (!FinalTarget(m_target, final)) {
        m_error = errno;
        return false;
    }
    m_target = final;
    return true;
}

void KxSafeSave::Open() {
    m_lockState = m_lock->State();
    m_lockError = m_lock->Error();
    const bool locked = m_lock->Locked();
    // Under the folder's lock no other save of this target runs: what killed saves left under the save's own names
    // (also those of saves that went on without the lock) goes.
    if (locked) RemoveStaleTemporaries(m_lock->Folder(), NameOf(m_target));
    // The user's own files get the mode any new file of theirs gets; the program's are private to their owner.
    const mode_t mode = m_options.usersFile ? 0666 : 0600;
    int fd = -1;
    std::string temp;
    if (!m_options.temporarySuffix.empty() && locked) {
        // Whatever an interrupted save left at the fixed name goes first (never followed if it is a link); the new
        // file is made there afresh.
        temp = m_target + m_options.temporarySuffix;
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    }
    // A name that stays taken (a folder; another user's file where only owners may remove files) stops no save.
    if (fd < 0) fd = MakeTemporary(FolderOf(m_target) + "/" + TempPrefix(NameOf(m_target)), mode, temp);
    if (fd < 0) {
        m_error = errno;
        return;
    }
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
    if (KxWriteAll(m_fd.get(), data, size)) return true;
    m_error = errno;
    return false;
}

bool KxSafeSave::KeepBackup() {
    std::string old;
    if (!KxReadRegularFile(m_target, kKxMaxSettingsFileBytes, old)) {
        // Too large to read, so kept as it is: the file no longer blocks every save, and what it held is not lost.
        if (errno == EFBIG) return KeepWhole();
        // Nothing there to keep (no file), or a pipe or device, which holds no contents of ours: the older backup
        // stays. Anything else (unreadable) would be lost by the rename.
        m_error = errno;
        return errno == ENOENT || errno == EINVAL;
    }
    KxSaveOptions backup;
    backup.temporarySuffix = m_options.temporarySuffix;
    KxSafeSave save(*m_lock, m_target + ".bak", backup, OwnName{});
    if (save.Write(m_options.backupText ? m_options.backupText(old) : old) && save.Commit()) return true;
    // The backup's name is held by what may not be replaced (another user's file where only owners may remove
    // files, a folder): the settings are saved all the same, without a backup, rather than never again.
    if (save.m_renameFailed) {
        m_backupError = save.Error();
        return true;
    }
    m_error = save.Error();
    return false;
}

bool KxRemoveLeftoversOfSaves(const std::string& target, const KxSaveOptions& options) {
    std::string final;
    if (target.empty() || target.back() == '/' || !FinalTarget(target, final)) return false;
    const KxFolderLock lock(final);
    if (!lock.Locked()) return false;
    std::vector<std::string> names{NameOf(final)};
    if (options.keepBackup) names.push_back(names.front() + ".bak");
    for (const std::string& name : names) {
        RemoveStaleTemporaries(lock.Folder(), name);
        if (options.temporarySuffix.empty()) continue;
        const std::string fixed = name + options.temporarySuffix;
        struct stat st {};
        if (::fstatat(lock.Folder(), fixed.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(lock.Folder(), fixed.c_str(), 0);
    }
    return true;
}

namespace {

// The n-th name (from 1) that a file too large to read may be kept under beside target.
std::string TooLargeCandidate(const std::string& target, int n) {
    return target + ".toolarge" + (n > 1 ? "." + std::to_string(n) : std::string());
}

constexpr int kTooLargeNames = 1000;

}  // namespace

std::string KxTooLargeName(const std::string& target) {
    std::string final;
    if (!FinalTarget(target, final)) return "";
    for (int n = 1; n <= kTooLargeNames; ++n) {
        const std::string name = TooLargeCandidate(final, n);
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return "";
}

// The old file gets a second name of its own, never one that is taken (a link there is not followed, and an
// earlier file kept so stays), so the target stays in place until the new file replaces it, and no later save's
// backup rotates it away.
bool KxSafeSave::KeepWhole() {
    for (int n = 1; n <= kTooLargeNames; ++n) {
        const std::string name = TooLargeCandidate(m_target, n);
        if (::link(m_target.c_str(), name.c_str()) == 0) return true;
        if (errno == EEXIST) continue;
        // A file system without second names: the file moves to the name itself, and the target is missing only
        // until the new file's rename, a moment later.
        if ((errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) &&
            ::renameat2(AT_FDCWD, m_target.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST) continue;
        break;
    }
    m_error = errno;
    return false;
}

bool KxSafeSave::Commit() {
    if (!m_fd.ok() || m_lock == nullptr) return false;
    m_committed = !m_options.keepBackup || KeepBackup();
    if (m_committed) {
        const KxNamed named = KxFlushAndName(m_fd.get(), m_tempPath, KxOnlyName(m_target), true);
        m_committed = !named.path.empty();
        m_error = named.error;
        m_renameFailed = !m_committed && named.flushed;
    }
    // Flushed whole before it was named: the close has nothing left to report.
    m_fd.Close();
    // The folder is free for the next save at once, even while this object lives on.
    m_ownLock.reset();
    m_lock = nullptr;
    return m_committed;
}

namespace {

int RenameNoReplace(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

std::atomic<KxNoReplaceStep> noReplaceStep{RenameNoReplace};

std::atomic<KxReplaceStep> replaceStep{std::rename};

}  // namespace

KxNoReplaceStep KxSetNoReplaceStep(KxNoReplaceStep step) {
    return noReplaceStep.exchange(step ? step : RenameNoReplace);
}

KxReplaceStep KxSetReplaceStep(KxReplaceStep step) { return replaceStep.exchange(step ? step : std::rename); }

int KxNameWithoutReplacing(const std::string& from, const std::string& to) {
    if (noReplaceStep.load()(from.c_str(), to.c_str()) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // A network file system that cannot promise the flag: a second name is made only where none is, and a link there
    // is not followed.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    // Should the first name stay, it is only a second name of the same whole file.
    ::unlink(from.c_str());
    return 0;
}

KxNameChoices KxOnlyName(const std::string& path) {
    return [path](const KxNameGiver& give) {
        const int error = give(path);
        if (error == 0) return path;
        errno = error;
        return std::string();
    };
}

namespace {

std::atomic<KxFlushStep> flushStep{::fsync};

thread_local KxFolderFlushes* currentFlushes = nullptr;

void FlushFolderNow(const std::string& folder) {
    if (const KxFd open(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); open.ok()) KxFlush(open.get());
}

}  // namespace

KxFlushStep KxSetFlushStep(KxFlushStep step) { return flushStep.exchange(step ? step : ::fsync); }

int KxFlush(int fd) { return flushStep.load()(fd); }

KxFolderFlushes::KxFolderFlushes() : m_outer(currentFlushes) {
    if (!m_outer) currentFlushes = this;
}

KxFolderFlushes::~KxFolderFlushes() {
    if (m_outer) return;
    FlushFolders();
    currentFlushes = nullptr;
}

void KxFolderFlushes::FlushFolders() {
    if (m_outer) return;
    std::vector<std::string> folders;
    folders.swap(m_folders);
    for (const std::string& folder : folders) FlushFolderNow(folder);
}

KxFolderFlushes* KxFolderFlushes::Current() { return currentFlushes; }

void KxFolderFlushes::FolderNamed(const std::string& folder) {
    KxFolderFlushes* group = currentFlushes;
    if (!group) {
        FlushFolderNow(folder);
        return;
    }
    // A batch names its files in a few folders: the list stays short.
    if (std::find(group->m_folders.begin(), group->m_folders.end(), folder) == group->m_folders.end())
        group->m_folders.push_back(folder);
}

namespace {

// Flushes fd, then gives the file the first name of `names` that `give` gives it.
KxNamed FlushAndGive(int fd, const KxNameChoices& names, const KxNameGiver& give) {
    KxNamed named;
    if (KxFlush(fd) != 0) {
        named.error = errno;
        return named;
    }
    named.flushed = true;
    named.path = names(give);
    if (named.path.empty()) {
        named.error = errno;
        return named;
    }
    // The name reaches the disk only with its folder: now, or with the names given together with it.
    KxFolderFlushes::FolderNamed(FolderOf(named.path));
    return named;
}

int Replace(const std::string& from, const std::string& to) {
    return replaceStep.load()(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

KxNamed KxFlushAndName(int fd, const std::string& from, const KxNameChoices& names, bool replace) {
    return FlushAndGive(fd, names, [&](const std::string& to) {
        return replace ? Replace(from, to) : KxNameWithoutReplacing(from, to);
    });
}

KxNamed KxFlushAndName(int fd, const std::string& from, const KxNameChoices& names, const KxMayReplace& mayReplace) {
    return FlushAndGive(fd, names, [&](const std::string& to) {
        // Asked here, right before the rename that acts on the answer.
        if (!mayReplace || !mayReplace(to)) return KxNameWithoutReplacing(from, to);
        const int error = Replace(from, to);
        // A folder made at the name in the instant since (a rename never puts a file in a folder's place) holds it as
        // anything else there would: the next name, rather than no name at all.
        return error == EISDIR ? EEXIST : error;
    });
}

bool KxSaveFile(const std::string& target, const std::string& contents, const KxSaveOptions& options) {
    KxSafeSave save(target, options);
    return save.Write(contents) && save.Commit();
}
