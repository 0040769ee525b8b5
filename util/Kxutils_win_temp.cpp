// This user's private temporary folder and the names reserved in it. Every name is created exclusively at the
// moment it is chosen, so two callers never share one and nothing someone else made is ever reused.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "util/Kxutils.h"
#include "util/Kxutils_fd.h"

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

bool IsProcessFolderName(const std::string& name) {
    return !name.empty() && name.size() <= 9 && name.find_first_not_of("0123456789") == std::string::npos &&
           name[0] != '0';
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

std::mutex& PreparedLock() {
    static std::mutex lock;
    return lock;
}

// The process folder last prepared, so that a folder of ours is emptied only once, before its first use.
std::string& PreparedFolder() {
    static std::string folder;
    return folder;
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

// The same checks EnsurePrivateFolder makes on an existing folder, without changing anything: a real folder (no
// link), ours, owner only.
bool StillPrivate(const std::string& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 07777) == 0700;
}

std::string FindTempFolder() {
    Known() = KnownTempFolder{};
    const std::string shared = SharedTempFolder();
    if (shared.empty()) return std::string();
    // One folder per process, so that what a process leaves behind (killed during a download) can be told
    // apart from what a running one still uses, and removed by the next start.
    const std::string folder = shared + "/" + KX_IntToString(static_cast<int>(::getpid()));
    if (PreparedFolder() != folder) {
        // Not yet used by this process: anything there is a dead namesake's (a link goes, never followed).
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        if (!EnsurePrivateFolder(folder)) return std::string();
        PreparedFolder() = folder;
    } else if (!EnsurePrivateFolder(folder)) {
        return std::string();
    }
    KnownTempFolder& known = Known();
    known.pid = ::getpid();
    known.environment = EnvironmentKey();
    known.shared = shared;
    known.folder = folder;
    return folder;
}

}  // namespace

std::string KX_GetTempFolderPath() {
    std::lock_guard<std::mutex> hold(PreparedLock());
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
    if (shared.empty()) return 0;
    int removed = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(shared, ec)) {
        const std::string name = e.path().filename().string();
        if (!IsProcessFolderName(name) || !e.is_directory(ec) || e.is_symlink(ec)) continue;
        if (!ProcessIsGone(static_cast<pid_t>(std::stol(name)))) continue;
        // Links inside are removed, never followed.
        std::error_code removeError;
        if (std::filesystem::remove_all(e.path(), removeError) != static_cast<std::uintmax_t>(-1) && !removeError)
            ++removed;
    }
    return removed;
}

bool KX_RemoveOwnTempFolderIfEmpty() {
    std::lock_guard<std::mutex> hold(PreparedLock());
    // Only the folder this process prepared and named by its own id: a forked child shares the parent's record.
    const std::string& folder = PreparedFolder();
    if (folder.empty() || std::filesystem::path(folder).filename() != KX_IntToString(static_cast<int>(::getpid())))
        return true;
    // rmdir removes nothing but an empty folder, and never follows a link.
    return ::rmdir(folder.c_str()) == 0 || errno == ENOENT;
}

namespace {

constexpr char kDownloadFolderPrefix[] = "dl-";
constexpr size_t kDownloadFolderName = sizeof kDownloadFolderPrefix - 1 + 6;  // mkdtemp's XXXXXX

}  // namespace

std::string KX_MakeDownloadFolder() {
    const std::string folder = KX_GetTempFolderPath();
    if (folder.empty()) return std::string();
    std::string pattern = folder + kDownloadFolderPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return std::string();
    return pattern;
}

bool KX_IsInOwnTempFolder(const std::string& path) {
    // By name, as KX_DownloadFolderOf reads it: asked for every finished update on the window's thread, about paths
    // this process made in its own folder.
    std::lock_guard<std::mutex> hold(PreparedLock());
    const std::string& temp = PreparedFolder();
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
        std::lock_guard<std::mutex> hold(PreparedLock());
        temp = PreparedFolder();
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
