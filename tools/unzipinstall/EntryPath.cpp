// Cleaning an entry's path and checking that it, and any link it makes, stays inside the target folder.
#include "EntryPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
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

EntryPlace PlaceEntryPath(const std::string& raw, std::string& clean) {
    clean.clear();
    if (raw.empty() || raw[0] == '/' || raw[0] == '\\' || HasDrive(raw)) return EntryPlace::Outside;
    // A ".." never goes into a name on disk: one that climbs back over every step before it ("a/..", "a/b/../..")
    // comes back to the folder itself, any other is taken as a way out ("a/../..", and "a/../b" alike).
    int depth = 0;
    bool climbs = false;
    for (const std::string& step : SplitSteps(raw)) {
        if (step.empty() || step == ".") continue;
        if (step == "..") {
            climbs = true;
            if (--depth < 0) break;
            continue;
        }
        ++depth;
        if (!clean.empty()) clean += '/';
        clean += step;
    }
    if (climbs) {
        clean.clear();
        return depth == 0 ? EntryPlace::Folder : EntryPlace::Outside;
    }
    return clean.empty() ? EntryPlace::Folder : EntryPlace::Inside;
}

bool CleanEntryPath(const std::string& raw, std::string& clean) {
    return PlaceEntryPath(raw, clean) == EntryPlace::Inside;
}

std::string PathTooLongReason(const std::string& path, long nameMax) {
    for (const std::string& step : SplitSteps(path))
        if (static_cast<long>(step.size()) > nameMax)
            return "a name in its path is too long: " + std::to_string(step.size()) + " bytes, more than the " +
                   std::to_string(nameMax) + " a name may have here";
    if (path.size() >= PATH_MAX)
        return "its path is too long: " + std::to_string(path.size()) + " bytes as it is written, more than the " +
               std::to_string(PATH_MAX - 1) + " a path may have";
    return "";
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

namespace {

// Where a link's target starts: the link's own folder for a relative target, the folder itself for an absolute one
// inside it. False for an absolute target elsewhere.
bool TargetStart(const std::string& folderReal, const std::string& target, std::vector<std::string>& at,
                 std::string& rest) {
    if (target.empty() || target[0] != '/') {
        rest = target;
        return !HasDrive(target) && (target.empty() || target[0] != '\\');
    }
    if (target == folderReal) {
        at.clear();
        rest.clear();
        return true;
    }
    const std::string inside = folderReal + "/";
    if (target.compare(0, inside.size(), inside) != 0) return false;
    at.clear();
    rest = target.substr(inside.size());
    return true;
}

std::string Joined(const std::vector<std::string>& steps) {
    std::string path;
    for (const std::string& step : steps) path += (path.empty() ? "" : "/") + step;
    return path;
}

}  // namespace

LinkEnd FollowLink(const std::string& folderReal, const std::string& linkPath, const std::string& target) {
    // `at` holds the steps taken so far, none of them a link (each link met is replaced by its own target), so the
    // system reads every path below without following a link itself.
    std::vector<std::string> at = SplitSteps(linkPath);
    at.pop_back();
    std::string rest;
    if (!TargetStart(folderReal, target, at, rest)) return LinkEnd::Outside;
    std::vector<std::string> pending;  // the steps still to take, the next one last
    for (const std::string& step : SplitSteps(rest)) pending.insert(pending.begin(), step);
    int hops = 0;
    while (!pending.empty()) {
        const std::string step = pending.back();
        pending.pop_back();
        if (step.empty() || step == ".") continue;
        if (step == "..") {
            if (at.empty()) return LinkEnd::Outside;
            at.pop_back();
            continue;
        }
        at.push_back(step);
        const std::string path = Joined(at);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        if (++hops > kMaxLinksFollowed) return LinkEnd::TooManyLinks;
        std::string next(static_cast<size_t>(st.st_size) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), &next[0], next.size());
        if (n < 0 || static_cast<size_t>(n) >= next.size()) return LinkEnd::Outside;
        next.resize(static_cast<size_t>(n));
        at.pop_back();
        if (!TargetStart(folderReal, next, at, rest)) return LinkEnd::Outside;
        const std::vector<std::string> steps = SplitSteps(rest);
        pending.insert(pending.end(), steps.rbegin(), steps.rend());
    }
    return LinkEnd::Inside;
}

std::string EntryBaseName(const std::string& clean) {
    const size_t slash = clean.rfind('/');
    return slash == std::string::npos ? clean : clean.substr(slash + 1);
}

std::string EntryFolder(const std::string& clean) {
    const size_t slash = clean.rfind('/');
    return slash == std::string::npos ? "" : clean.substr(0, slash);
}
