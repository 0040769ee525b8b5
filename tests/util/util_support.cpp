#include "util_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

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

bool WaitForFile(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (::access(path.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
