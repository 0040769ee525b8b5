// The program's own folder.
#include "util/Kxutils_win.h"

#include <unistd.h>

#include <climits>

namespace {

std::string& ExeFolderOverride() {
    static std::string folder;
    return folder;
}

// The program folder without a trailing separator ("/" for a program in the root).
std::string ProgramFolder() {
    std::string folder = ExeFolderOverride();
    if (folder.empty()) {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return std::string();
        folder.assign(buffer, static_cast<size_t>(n));
        const size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.empty() ? "/" : folder;
}

}  // namespace

void KX_SetExeFolderOverride(const std::string& folder) { ExeFolderOverride() = folder; }

std::string KX_GetExeFolderPath(const std::string& name) {
    std::string folder = ProgramFolder();
    if (!name.empty()) {
        KX_AddTrailingBackslash(folder);
        folder += name;
    }
    KX_AddTrailingBackslash(folder);
    return folder;
}

bool KX_SetCurrentDirectoryToExeFolder(const std::string& name) {
    return ::chdir(KX_GetExeFolderPath(name).c_str()) == 0;
}
