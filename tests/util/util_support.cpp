#include "util_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

void MakeFolder(const std::string& path) { fs::create_directories(path); }

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

EnvScope::EnvScope(std::map<std::string, std::string> variables) : m_variables(std::move(variables)) {
    KX_SetEnvHook([this](const std::string& name) -> std::optional<std::string> {
        const auto it = m_variables.find(name);
        if (it == m_variables.end()) return std::nullopt;
        return it->second;
    });
}

EnvScope::~EnvScope() { KX_SetEnvHook(nullptr); }

RecordingStarter::RecordingStarter(bool result) : m_result(result) {
    KX_SetProcessStarter([this](const KX_ProcessRequest& request, int* exit_code) {
        requests.push_back(request);
        if (exit_code != nullptr) *exit_code = 0;
        return m_result;
    });
}

RecordingStarter::~RecordingStarter() { KX_SetProcessStarter(nullptr); }
