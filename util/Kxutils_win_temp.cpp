// This user's private temporary folder and the names reserved in it. Every name is created exclusively at the
// moment it is chosen, so two callers never share one and nothing someone else made is ever reused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "util/Kxutils.h"
#include "util/Kxutils_fd.h"
#include "util/Kxutils_win_mini_internal.h"

namespace {

const char* const kTag = "tvx";
const int kMaxTries = 9998;

// Creates folder (mode 0700) or accepts it when it already is a real folder of ours; repairs its mode.
bool EnsurePrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    KxFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0) return false;
    return true;
}

std::string UsableBase(const std::string& variable) {
    const std::optional<std::string> value = KX_GetEnv(variable);
    if (!value || value->empty() || (*value)[0] != '/' || !KX_FolderExists(*value)) return std::string();
    std::string base = *value;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base == "/" ? std::string() : base;
}

std::string TaggedName(const std::string& folder, const std::string& name, int number) {
    return folder + "_" + name + "_" + kTag + KX_IntToString(number);
}

// Creates path as a new empty file; the errno of the failure otherwise.
int ReserveFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

}  // namespace

namespace {

// ${XDG_CACHE_HOME:-~/.cache}/trovix-tvx: on disk, where a large update fits, unlike the runtime folder, which is
// usually a small tmpfs in memory. Below TMPDIR (or /tmp) with the user's id when there is no cache folder.
std::string SharedTempFolder() {
    std::string cache = UsableBase("XDG_CACHE_HOME");
    if (cache.empty()) {
        const std::string home = UsableBase("HOME");
        if (!home.empty() && (KX_FolderExists(home + "/.cache") || ::mkdir((home + "/.cache").c_str(), 0700) == 0))
            cache = home + "/.cache";
    }
    if (!cache.empty()) {
        const std::string folder = cache + "/trovix-" + kTag;
        if (EnsurePrivateFolder(folder)) return folder;
    }
    std::string base = UsableBase("TMPDIR");
    if (base.empty()) base = "/tmp";
    const std::string folder = base + "/trovix-" + kTag + "-" + KX_IntToString(static_cast<int>(::geteuid()));
    return EnsurePrivateFolder(folder) ? folder : std::string();
}

// The process folders' names: "<pid>@<host>-XXXXXX", the host as HostPart writes it and six letters or digits that
// mkdtemp chose ("4711@lab-pc7-q3ZxT1"). The unique part keeps apart two processes of one id on one machine (each
// container or sandbox counts its own ids), which would otherwise share a folder; the host keeps apart the copies of
// machines that share the home folder (a home on the network), whose processes this machine cannot see.
constexpr char kUniquePart[] = "-XXXXXX";
constexpr size_t kUniquePartSize = sizeof kUniquePart - 1;

// This machine's name as a part of a file name: letters, digits, '.', '-' and '_' as they are, any other byte as '%'
// and two hex digits ("lab/7" -> "lab%2F7"), so that two names never become one.
std::string HostPart() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name) != 0) name[0] = '\0';
    name[HOST_NAME_MAX] = '\0';
    static const char kHex[] = "0123456789ABCDEF";
    std::string part;
    for (const char* c = name; *c != '\0'; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '.' || byte == '-' || byte == '_') {
            part += *c;
        } else {
            part += '%';
            part += kHex[byte >> 4];
            part += kHex[byte & 15];
        }
    }
    return part;
}

// The host part of a process folder's name; false for any other name (a folder of an older Trovix, named by the
// process id alone, is none).
bool ReadProcessFolderName(const std::string& name, std::string& host) {
    const size_t at = name.find('@');
    if (at == std::string::npos || at == 0 || at > 10 || name[0] == '0' || name.find_first_not_of("0123456789") != at ||
        name.size() < at + 1 + kUniquePartSize || name[name.size() - kUniquePartSize] != '-')
        return false;
    host = name.substr(at + 1, name.size() - kUniquePartSize - at - 1);
    return true;
}

// The same checks EnsurePrivateFolder makes on an existing folder, without changing anything: a real folder (no
// link), ours, owner only.
bool StillPrivate(const std::string& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 07777) == 0700;
}

// Whether the descriptor is open on the file at path (no link followed).
bool IsFileAt(int fd, int dirFd, const char* path) {
    struct stat opened {
    }, named{};
    return ::fstat(fd, &opened) == 0 && ::fstatat(dirFd, path, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The owner file named at `owner`, locked: `locked` when the name leads to the file it is (a rename keeps the file,
// and so does a second name on a local disk), else the file the name leads to, locked now. A FUSE disk (a home mounted
// through bindfs) refuses the rename's no-replace flag, and a second name there is a file of its own, which the lock on
// the first one does not hold. Not ok() with errno EAGAIN when a start took the named file in the instant before the
// lock, and removes the folder.
KxFd LockedAtName(KxFd locked, const std::string& owner) {
    KxFd named(::open(owner.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat held {
    }, found{};
    if (!named.ok() || ::fstat(locked.get(), &held) != 0 || ::fstat(named.get(), &found) != 0) {
        errno = EAGAIN;
        return KxFd();
    }
    if (held.st_dev == found.st_dev && held.st_ino == found.st_ino) return locked;
    // Taken here, the lock is on the named file from now on; once it is, no start takes the folder, and one that took
    // it first holds the lock, or has removed the name by the time it lets go.
    if (!KxLockWhole(named.get(), F_WRLCK) || !IsFileAt(named.get(), AT_FDCWD, owner.c_str())) {
        errno = EAGAIN;
        return KxFd();
    }
    return named;
}

// Makes the owner file of a process folder and takes its lock, which this process then holds for as long as it
// lives: an open-file-description lock, which the kernel lets go of with the process however that ends, also through
// a network file system's lock service. The file is locked under a name of its own first and named only then, so a
// start never finds it unlocked while its owner lives (LockedAtName: where the name is not that file, a start may find
// the named one unlocked for an instant). Its descriptor (close-on-exec: a program this one starts does not hold the
// lock), or not ok() with errno. Where the file system has no such locks the owner goes on without one, as no start
// can take one to remove the folder either.
KxFd MakeOwnerFile(const std::string& folder) {
    std::string made = folder + "/" + kKxOwnerFileName + ".XXXXXX";
    KxFd fd(::mkostemp(made.data(), O_CLOEXEC));
    if (!fd.ok()) return fd;
    const bool locked = KxLockWhole(fd.get(), F_WRLCK);
    const std::string owner = folder + "/" + kKxOwnerFileName;
    if (const int error = KxNameWithoutReplacing(made, owner); error != 0) {
        ::unlink(made.c_str());
        errno = error;
        return KxFd();
    }
    return locked ? LockedAtName(std::move(fd), owner) : std::move(fd);
}

// This process's folder, made at its first use. A process made by fork shares the record with its parent, whose
// folder and lock it is not: it makes a folder of its own at its first use.
struct OwnFolder {
    pid_t pid = 0;       // the process the record is of
    std::string shared;  // the folder of every process of the user that it lies in
    std::string folder;  // its path, without a trailing '/'; "" before the first use
    KxFd lock;           // the owner file's descriptor, which holds its lock
};

std::mutex& OwnMutex() {
    static std::mutex lock;
    return lock;
}

OwnFolder& Own() {
    static OwnFolder own;
    return own;
}

// The record of this process: a forked child's copy of its parent's is let go of, and its copy of the parent's
// descriptor closed (while it is still open on the parent's owner file), so that the child does not keep the parent's
// folder looking owned once the parent has ended. That leaves the parent's lock held: the lock is the opening's, which
// the parent keeps.
OwnFolder& OwnOfThisProcess() {
    OwnFolder& own = Own();
    if (own.pid != ::getpid()) {
        if (own.lock.ok() && IsFileAt(own.lock.get(), AT_FDCWD, (own.folder + "/" + kKxOwnerFileName).c_str()))
            own.lock.Close();
        else
            own.lock.Release();  // its number may name another descriptor of the child's by now, left open
        own = OwnFolder{};
        own.pid = ::getpid();
    }
    return own;
}

// A new process folder in shared, its owner file locked before anything else goes in; "" on failure.
std::string MakeProcessFolder(const std::string& shared, KxFd& lock) {
    // A start that took the owner file in the instant before its lock (LockedAtName) removes the empty folder: another
    // one is made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string folder =
            shared + "/" + KX_IntToString(static_cast<int>(::getpid())) + "@" + HostPart() + kUniquePart;
        if (!::mkdtemp(folder.data())) return std::string();
        lock = MakeOwnerFile(folder);
        if (lock.ok()) return folder;
        const int error = errno;
        ::rmdir(folder.c_str());
        if (error != EAGAIN) return std::string();
    }
    return std::string();
}

// This process's folder, used before, as it is now: made again (and owned again) when it was removed meanwhile, its
// mode repaired; false when its name holds anything but a folder of this process's (a link, a file, a folder whose
// owner file is another's).
bool RepairProcessFolder(OwnFolder& own) {
    const std::string& folder = own.folder;
    const bool made = ::mkdir(folder.c_str(), 0700) == 0;
    if (!made && !EnsurePrivateFolder(folder)) return false;
    if (!made && own.lock.ok() && IsFileAt(own.lock.get(), AT_FDCWD, (folder + "/" + kKxOwnerFileName).c_str()))
        return true;
    own.lock.Close();
    own.lock = MakeOwnerFile(folder);
    return own.lock.ok();
}

}  // namespace

namespace {

// The folder found last and what it was found for; a later call with the same environment in the same process
// only looks at the two folders again instead of creating, opening and repairing them.
struct KnownTempFolder {
    pid_t pid = 0;
    std::string environment;
    std::string shared;
    std::string folder;
};

KnownTempFolder& Known() {
    static KnownTempFolder known;
    return known;
}

std::string EnvironmentKey() {
    std::string key;
    for (const char* variable : {"XDG_CACHE_HOME", "HOME", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        key += value == nullptr ? std::string("\x01") : value;
        key += '\0';
    }
    return key;
}

std::string FindTempFolder() {
    Known() = KnownTempFolder{};
    const std::string shared = SharedTempFolder();
    if (shared.empty()) return std::string();
    // One folder per process, so that what a process leaves behind (killed during a download) can be told apart
    // from what a running one still uses, and removed by a later start.
    OwnFolder& own = OwnOfThisProcess();
    if (own.folder.empty() || own.shared != shared) {
        // The first use, or another environment (only tests change it): the folder of the earlier one is let go of,
        // as this process would leave it at its end.
        own.lock.Close();
        own.shared = shared;
        own.folder = MakeProcessFolder(shared, own.lock);
        if (own.folder.empty()) return std::string();
    } else if (!RepairProcessFolder(own)) {
        return std::string();
    }
    KnownTempFolder& known = Known();
    known.pid = ::getpid();
    known.environment = EnvironmentKey();
    known.shared = shared;
    known.folder = own.folder;
    return own.folder;
}

// Removes the process folder of another process whose owner has ended: only when its owner file's lock can be taken
// (so it is not held, by a process of this machine or of any other that shares the folder through a lock service).
// Held meanwhile, so that no other start removes it at the same time, and so that an owner file that lost its name
// is noticed (another start removed the folder). Everything but the owner file goes first, the owner file last, then
// the folder: a folder without an owner file is left by every start (one being made looks so). False when it stays,
// also when `stop` was raised before the last file went: the owner file is then left, for a later start.
bool RemoveIfOwnerEnded(const std::string& folder, const std::atomic<bool>& stop) {
    const KxFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!dir.ok() || ::fstat(dir.get(), &st) != 0 || st.st_uid != ::geteuid()) return false;
    const KxFd owner(::openat(dir.get(), kKxOwnerFileName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!owner.ok() || ::fstat(owner.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        !KxLockWhole(owner.get(), F_WRLCK) || !IsFileAt(owner.get(), dir.get(), kKxOwnerFileName))
        return false;
    std::error_code ec;
    std::vector<std::filesystem::path> items;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec))
        if (item.path().filename() != kKxOwnerFileName) items.push_back(item.path());
    if (ec) return false;
    for (const std::filesystem::path& item : items) {
        if (stop.load()) return false;
        // Links inside are removed, never followed.
        std::filesystem::remove_all(item, ec);
        if (ec) return false;
    }
    return ::unlinkat(dir.get(), kKxOwnerFileName, 0) == 0 && ::rmdir(folder.c_str()) == 0;
}

// The folders of this machine's ended processes in shared, removed until `stop` is raised; the number removed.
int RemoveFoldersOfGoneProcesses(const std::string& shared, const std::atomic<bool>& stop) {
    const std::string host = HostPart();
    const std::string ownId = KX_IntToString(static_cast<int>(::getpid())) + "@";
    int removed = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(shared, ec)) {
        if (stop.load()) break;
        const std::string name = e.path().filename().string();
        std::string folderHost;
        // Another machine's are left to it; anything else (a folder of an older Trovix, named by the process id
        // alone and holding no owner file) is left, since nothing tells whether its owner has ended. One of this
        // process's id is left too: its lock keeps this process's own, but only from the moment it is taken, and the
        // folder's owner file may be being made again now, on another thread. (One of a namesake in another process
        // namespace goes at a later start.)
        if (!ReadProcessFolderName(name, folderHost) || folderHost != host || name.compare(0, ownId.size(), ownId) == 0)
            continue;
        if (RemoveIfOwnerEnded(e.path().string(), stop)) ++removed;
    }
    return removed;
}

void NoGate() {}

std::atomic<KxSweepGate> sweepGate{NoGate};

}  // namespace

std::string KX_GetTempFolderPath() {
    std::lock_guard<std::mutex> hold(OwnMutex());
    const KnownTempFolder& known = Known();
    // Anything unexpected (removed, replaced, loosened, another process or environment) takes the full way,
    // which recreates and repairs.
    if (!known.folder.empty() && known.pid == ::getpid() && known.environment == EnvironmentKey() &&
        StillPrivate(known.shared) && StillPrivate(known.folder))
        return known.folder + "/";
    const std::string folder = FindTempFolder();
    return folder.empty() ? std::string() : folder + "/";
}

int KX_RemoveTempFoldersOfGoneProcesses() {
    const std::string shared = SharedTempFolder();
    const std::atomic<bool> never{false};
    return shared.empty() ? 0 : RemoveFoldersOfGoneProcesses(shared, never);
}

KxGoneFoldersSweep::KxGoneFoldersSweep() {
    // Found here: the environment is read on this thread only.
    const std::string shared = SharedTempFolder();
    if (shared.empty()) {
        m_done = true;
        return;
    }
    m_thread = std::thread([this, shared] {
        sweepGate.load()();
        RemoveFoldersOfGoneProcesses(shared, m_stop);
        m_done = true;
    });
}

KxGoneFoldersSweep::~KxGoneFoldersSweep() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

KxSweepGate KxSetSweepGate(KxSweepGate gate) { return sweepGate.exchange(gate ? gate : NoGate); }

bool KX_RemoveOwnTempFolderIfEmpty() {
    std::lock_guard<std::mutex> hold(OwnMutex());
    // Only the folder this process made: a forked child shares the parent's record.
    OwnFolder& own = Own();
    if (own.pid != ::getpid() || own.folder.empty()) return true;
    const std::string& folder = own.folder;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec))
        if (item.path().filename() != kKxOwnerFileName) return false;
    if (ec) return ec == std::errc::no_such_file_or_directory;
    // The owner file goes last, while its lock is held: a start that looks meanwhile finds a folder without one, and
    // leaves it. rmdir removes nothing but an empty folder, and never follows a link.
    ::unlink((folder + "/" + kKxOwnerFileName).c_str());
    if (::rmdir(folder.c_str()) == 0 || errno == ENOENT) {
        own.lock.Close();
        return true;
    }
    // Something came in meanwhile: the folder stays, owned again.
    own.lock.Close();
    own.lock = MakeOwnerFile(folder);
    return false;
}

namespace {

constexpr char kDownloadFolderPrefix[] = "dl-";
constexpr size_t kDownloadFolderName = sizeof kDownloadFolderPrefix - 1 + 6;  // mkdtemp's XXXXXX

}  // namespace

namespace {

// A download folder in temp (with its trailing '/').
std::string MakeDownloadFolderIn(const std::string& temp) {
    if (temp.empty()) return std::string();
    std::string pattern = temp + kDownloadFolderPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return std::string();
    return pattern;
}

}  // namespace

std::string KX_MakeDownloadFolder() { return MakeDownloadFolderIn(KX_GetTempFolderPath()); }

KxReadyDownloadFolders::~KxReadyDownloadFolders() {
    // rmdir removes nothing but an empty folder.
    for (const std::string& folder : m_folders) ::rmdir(folder.c_str());
}

KxReadyDownloadFolders& KxReadyDownloadFolders::operator=(KxReadyDownloadFolders&& other) noexcept {
    if (this != &other) {
        for (const std::string& folder : m_folders) ::rmdir(folder.c_str());
        m_folders = std::move(other.m_folders);
        other.m_folders.clear();
    }
    return *this;
}

void KxReadyDownloadFolders::Make(const std::string& temp, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        std::string folder = MakeDownloadFolderIn(temp);
        if (folder.empty()) return;
        m_folders.push_back(std::move(folder));
    }
}

void KxReadyDownloadFolders::Add(KxReadyDownloadFolders&& other) {
    m_folders.insert(m_folders.end(), other.m_folders.begin(), other.m_folders.end());
    other.m_folders.clear();
}

std::string KxReadyDownloadFolders::Take() {
    while (!m_folders.empty()) {
        std::string folder = std::move(m_folders.back());
        m_folders.pop_back();
        if (!KX_DownloadFolderOf(folder + "/x").empty()) return folder;
        ::rmdir(folder.c_str());
    }
    return std::string();
}

bool KX_IsInOwnTempFolder(const std::string& path) {
    // By name, as KX_DownloadFolderOf reads it: asked for every finished update on the window's thread, about paths
    // this process made in its own folder.
    std::lock_guard<std::mutex> hold(OwnMutex());
    const std::string& temp = Own().folder;
    return !temp.empty() && path.size() > temp.size() + 1 && path.compare(0, temp.size(), temp) == 0 &&
           path[temp.size()] == '/';
}

std::string KX_DownloadFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    const std::string folder = path.substr(0, slash);
    const size_t nameStart = folder.rfind('/') + 1;
    // Read by name only, with no look at the disk: this is asked for every update that is run or removed, and the
    // folders it names were made by this process, in its own folder, where nobody else makes anything.
    std::string temp;
    {
        std::lock_guard<std::mutex> hold(OwnMutex());
        temp = Own().folder;
    }
    if (temp.empty() || nameStart != temp.size() + 1 || folder.compare(0, temp.size(), temp) != 0 ||
        folder[temp.size()] != '/' || folder.size() - nameStart != kDownloadFolderName ||
        folder.compare(nameStart, sizeof kDownloadFolderPrefix - 1, kDownloadFolderPrefix) != 0)
        return std::string();
    return folder;
}

bool KX_RemoveDownload(const std::string& path) {
    const bool removed = KX_DeleteFile(path);
    const int error = errno;
    // rmdir removes nothing but an empty folder.
    if (const std::string folder = KX_DownloadFolderOf(path); !folder.empty()) ::rmdir(folder.c_str());
    errno = error;
    return removed;
}

std::string KX_CreateSystemTempFile() {
    const std::string folder = KX_GetTempFolderPath();
    if (folder.empty()) return std::string();
    const std::string pattern = folder + "XXXXXX.tmp";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemps(buffer.data(), 4, O_CLOEXEC);
    if (fd < 0) return std::string();
    ::close(fd);
    return std::string(buffer.data());
}

std::string KX_CreateTempFile() { return KX_CreateSystemTempFile(); }

std::string KX_GetUniqueTempFileNameC(const std::string& nameOrPath) {
    const std::string folder = KX_GetTempFolderPath();
    if (folder.empty()) return std::string();
    const std::string name = KX_GetFileNamePart(nameOrPath);
    std::string candidate = folder + name;
    for (int i = 1; i <= kMaxTries; ++i) {
        const int error = ReserveFile(candidate);
        if (error == 0) return candidate;
        // Only a taken name is worth another number; any other failure would repeat for every number.
        if (error != EEXIST && error != EISDIR) return std::string();
        candidate = TaggedName(folder, name, i);
    }
    return std::string();
}

std::string KX_GetUniqueTempFileName(const std::string& nameOrPath) { return KX_GetUniqueTempFileNameC(nameOrPath); }

std::string KX_CreateUniqueTempFolderC(const std::string& nameOrPath) {
    const std::string folder = KX_GetTempFolderPath();
    if (folder.empty()) return std::string();
    std::string name = KX_GetFileNamePart(nameOrPath);
    KX_DotsToUnderscores(name);
    for (int i = 0; i < kMaxTries; ++i) {
        const std::string candidate = TaggedName(folder, name, i);
        if (::mkdir(candidate.c_str(), 0700) == 0) return candidate;
        if (errno != EEXIST) return std::string();
    }
    return std::string();
}

std::string KX_CreateUniqueTempFolder(const std::string& nameOrPath) { return KX_CreateUniqueTempFolderC(nameOrPath); }
