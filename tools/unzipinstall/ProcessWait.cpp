// Looking for a program by name in /proc and waiting, bounded, until it has ended.
#include "ProcessWait.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

constexpr size_t kCommLength = 15;  // the kernel keeps this many bytes of a program's name
constexpr auto kPollStep = std::chrono::milliseconds(100);

bool IsNumber(const char* text) {
    if (!*text) return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The state letter of /proc/PID/stat comes after the closing ')' of the name.
bool IsZombie(const std::string& procDir) {
    const std::string stat = ReadFirstLine(procDir + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return true;  // gone while we looked
    const char state = stat[close + 2];
    return state == 'Z' || state == 'X';
}

std::string ExecutableBaseName(const std::string& procDir) {
    char buffer[4096];
    const ssize_t n = ::readlink((procDir + "/exe").c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    std::string exe(buffer, static_cast<size_t>(n));
    const std::string deleted = " (deleted)";  // the program file was replaced while it runs
    if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

std::string LastStep(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool IsProgramRunning(const std::string& givenName) {
    const std::string name = LastStep(givenName);
    if (name.empty()) return false;
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    const std::string self = std::to_string(::getpid());
    bool found = false;
    while (!found) {
        const dirent* d = ::readdir(proc);
        if (!d) break;
        if (!IsNumber(d->d_name) || self == d->d_name) continue;
        const std::string dir = std::string("/proc/") + d->d_name;
        const std::string comm = ReadFirstLine(dir + "/comm");
        const bool named = (!comm.empty() && comm == name.substr(0, kCommLength)) || ExecutableBaseName(dir) == name;
        found = named && !IsZombie(dir);
    }
    ::closedir(proc);
    return found;
}

bool WaitUntilProgramEnded(const std::string& name, int maxSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    while (IsProgramRunning(name)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}
