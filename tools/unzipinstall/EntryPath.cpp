#include "EntryPath.h"

#include <vector>

namespace {

std::vector<std::string> SplitSteps(const std::string& path) {
    std::vector<std::string> steps;
    std::string step;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            steps.push_back(step);
            step.clear();
        } else {
            step += c;
        }
    }
    steps.push_back(step);
    return steps;
}

bool HasDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

bool CleanEntryPath(const std::string& raw, std::string& clean) {
    clean.clear();
    if (raw.empty() || raw[0] == '/' || raw[0] == '\\' || HasDrive(raw)) return false;
    for (const std::string& step : SplitSteps(raw)) {
        if (step.empty() || step == ".") continue;
        if (step == "..") return false;
        if (!clean.empty()) clean += '/';
        clean += step;
    }
    return !clean.empty();
}

bool LinkStaysInside(const std::string& entryPath, const std::string& target) {
    if (target.empty() || target[0] == '/' || target[0] == '\\' || HasDrive(target)) return false;
    // Walk from the link's own folder; the depth may never go below the target folder itself.
    std::vector<std::string> steps = SplitSteps(entryPath);
    steps.pop_back();
    int depth = static_cast<int>(steps.size());
    for (const std::string& step : SplitSteps(target)) {
        if (step.empty() || step == ".") continue;
        depth += step == ".." ? -1 : 1;
        if (depth < 0) return false;
    }
    return true;
}

std::string EntryBaseName(const std::string& clean) {
    const size_t slash = clean.rfind('/');
    return slash == std::string::npos ? clean : clean.substr(slash + 1);
}
