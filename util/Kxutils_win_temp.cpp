// This user's private temporary folder and the names reserved in it. Every name is created exclusively at the
// moment it is chosen, so two callers never share one and nothing someone else made is ever reused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "util/Kxutils.h"
#include "util/Kxutils_fd_internal.h"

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

std::string KX_GetTempFolderPath() {
    const std::string runtime = UsableBase("XDG_RUNTIME_DIR");
    if (!runtime.empty()) {
        const std::string folder = runtime + "/trovix-" + kTag;
        if (EnsurePrivateFolder(folder)) return folder + "/";
    }
    std::string base = UsableBase("TMPDIR");
    if (base.empty()) base = "/tmp";
    const std::string folder = base + "/trovix-" + kTag + "-" + KX_IntToString(static_cast<int>(::geteuid()));
    return EnsurePrivateFolder(folder) ? folder + "/" : std::string();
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

std::string KX_CreateUniqueTempFolder(const std::string& nameOrPath) {
    return KX_CreateUniqueTempFolderC(nameOrPath);
}
