// Naming the part files after their writer, and removing those whose writer is gone.
#include "PartFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "EntryName.h"

namespace {

constexpr char kPrefix[] = ".unzipinstall-";
constexpr char kSuffix[] = ".part";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kSuffixLength = sizeof kSuffix - 1;

// When the process of a stat file ("/proc/<pid>/stat") started, in clock ticks after boot (its 22nd field). With
// the process id it names one process for as long as the system runs; an id alone is given to other processes
// later.
bool ReadStartTime(const std::string& statPath, unsigned long long& start) {
    std::ifstream in(statPath);
    std::string stat;
    if (!in || !std::getline(in, stat)) return false;
    // The second field is the program's name in parentheses, which may hold blanks and parentheses itself.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int number = 3; number <= 22; ++number)
        if (!(fields >> field)) return false;
    if (field.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    start = std::strtoull(field.c_str(), nullptr, 10);
    return errno == 0;
}

// 0 when the process table cannot be read: then no writer can be told gone, and nothing is removed.
unsigned long long OwnStartTime() {
    static const unsigned long long start = [] {
        unsigned long long value = 0;
        return ReadStartTime("/proc/self/stat", value) ? value : 0;
    }();
    return start;
}

// Whether the process that named a part file may still be writing it: its id names a process that started at the
// same time. Whatever cannot be told (a stat file that is there but cannot be read) counts as running.
bool WriterMayRun(long pid, unsigned long long start) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno != ENOENT;
    unsigned long long running = 0;
    return !ReadStartTime(path, running) || running == start;
}

bool Digits(const std::string& s) {
    return !s.empty() && s.size() <= 20 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The writer a name gives when PartFileName made it: ".unzipinstall-" and three numbers joined by '-', then ".part".
bool ParsePartFileName(const std::string& name, long& pid, unsigned long long& start) {
    if (name.size() <= kPrefixLength + kSuffixLength || name.compare(0, kPrefixLength, kPrefix) != 0 ||
        name.compare(name.size() - kSuffixLength, kSuffixLength, kSuffix) != 0)
        return false;
    const std::string middle = name.substr(kPrefixLength, name.size() - kPrefixLength - kSuffixLength);
    const size_t first = middle.find('-');
    const size_t second = first == std::string::npos ? first : middle.find('-', first + 1);
    if (second == std::string::npos || !Digits(middle.substr(0, first)) ||
        !Digits(middle.substr(first + 1, second - first - 1)) || !Digits(middle.substr(second + 1)))
        return false;
    errno = 0;
    const unsigned long long id = std::strtoull(middle.c_str(), nullptr, 10);
    start = std::strtoull(middle.c_str() + first + 1, nullptr, 10);
    if (errno != 0 || id == 0 || id > 0x7FFFFFFF) return false;
    pid = static_cast<long>(id);
    return true;
}

// The folder, opened step by step from the current one without following a link; -1 when it is not there.
int OpenFolderNoLinks(const std::string& folder) {
    int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t at = 0;
    while (fd >= 0 && at < folder.size()) {
        size_t slash = folder.find('/', at);
        if (slash == std::string::npos) slash = folder.size();
        const std::string step = folder.substr(at, slash - at);
        const int next = ::openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
        at = slash + 1;
    }
    return fd;
}

}  // namespace

std::string PartFileName(const std::string& clean) {
    static unsigned long serial = 0;
    const size_t slash = clean.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : clean.substr(0, slash + 1);
    return folder + kPrefix + std::to_string(::getpid()) + "-" + std::to_string(OwnStartTime()) + "-" +
           std::to_string(++serial) + kSuffix;
}

int RemoveLeftoverPartFiles(const std::vector<std::string>& folders, bool quiet) {
    if (OwnStartTime() == 0) return 0;
    int removed = 0;
    for (const std::string& folder : std::set<std::string>(folders.begin(), folders.end())) {
        const int fd = OpenFolderNoLinks(folder);
        if (fd < 0) continue;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            continue;
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        for (const std::string& name : names) {
            long pid = 0;
            unsigned long long start = 0;
            struct stat st {};
            if (!ParsePartFileName(name, pid, start) || ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || WriterMayRun(pid, start))
                continue;
            if (::unlinkat(fd, name.c_str(), 0) != 0) continue;
            ++removed;
            if (!quiet)
                std::fprintf(stderr, "unzipinstall: removed '%s%s%s', left by a run that was stopped\n",
                             ShownName(folder).c_str(), folder.empty() ? "" : "/", name.c_str());
        }
        ::closedir(dir);
    }
    return removed;
}
