// %VARIABLE% expansion and the special-folder table, mapped onto the XDG folders of a Linux desktop. The table is
// the program's only one: the platform's shell folders ask it too.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "util/Kxutils_fd.h"
#include "util/Kxutils_win.h"

namespace {

// Special-folder ids (the numbers the settings and callers use).
enum : int {
    kDesktop = 0,
    kPersonal = 5,
    kFavorites = 6,
    kStartMenu = 11,
    kDesktopDirectory = 16,
    kDrives = 17,
    kAppData = 26,
    kLocalAppData = 28,
    kCommonAppData = 35,
    kSystem = 37,
    kProgramFiles = 38,
    kMyPictures = 39,
    kProfile = 40,
    kProgramFilesX86 = 42,
};

struct SpecialToken {
    const char* token;
    int folder;
    int fallback;
};

// Replaced in this order; tokens match byte-exactly, hence both spellings of documents and pictures.
const SpecialToken kSpecialTokens[] = {
    {"%SystemDirectory%", kSystem, -1},
    {"%MyDocuments%", kPersonal, -1},
    {"%MyPictures%", kMyPictures, -1},
    {"%ProgramFiles%", kProgramFiles, -1},
    {"%ProgramFilesX86%", kProgramFilesX86, -1},
    {"%StartMenu%", kStartMenu, -1},
    {"%Favorites%", kFavorites, -1},
    {"%MYDOCUMENTS%", kPersonal, -1},
    {"%MYPICTURES%", kMyPictures, -1},
    {"%APPDATA%", kAppData, kPersonal},
    {"%PROFILE%", kProfile, kPersonal},
    {"%COMMONAPPDATA%", kCommonAppData, kPersonal},
    {"%Drives%", kDrives, -1},
};

const size_t kMaxExpanded = 4095;
// The desktop's folder list holds a few lines.
const int64_t kMaxUserDirsFileBytes = 1024 * 1024;
const int kMaxSpecialReplacements = 26;

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string Home() {
    const std::optional<std::string> home = KX_GetEnv("HOME");
    if (home && !home->empty()) return WithoutTrailingSlash(*home);
    // The reentrant form: the keeper of updates asks from a thread of its own.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* pw = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &pw) == 0 && pw != nullptr &&
        pw->pw_dir != nullptr)
        return WithoutTrailingSlash(pw->pw_dir);
    return std::string();
}

// An XDG base folder variable counts only when it holds an absolute path.
std::string XdgFolder(const char* variable, const char* defaultBelowHome) {
    const std::optional<std::string> value = KX_GetEnv(variable);
    if (value && !value->empty() && (*value)[0] == '/') return WithoutTrailingSlash(*value);
    const std::string home = Home();
    return home.empty() ? std::string() : home + defaultBelowHome;
}

// A folder named in the user-dirs file ("XDG_DOCUMENTS_DIR="$HOME/Documents""); empty when not named there.
std::string XdgUserDir(const char* key) {
    const std::string config = XdgFolder("XDG_CONFIG_HOME", "/.config");
    std::string text;
    if (config.empty() || !KxReadRegularFile(config + "/user-dirs.dirs", kMaxUserDirsFileBytes, text)) return "";
    return KX_UserDirFromText(text, key, Home());
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The folder that one line's value (what follows "KEY=") names, or "" when it names none. The file is sourced by
// shells: what a shell would read differently from this (an expansion, a word going on after the quote) is no
// folder of ours.
std::string UserDirValue(std::string_view value, const std::string& home) {
    if (value.empty() || value[0] != '"') return "";
    size_t at = 1;
    // Only "$HOME" as written, at the start, is the home folder: "\$HOME" is a dollar and a name.
    const bool fromHome = value.substr(at, 5) == "$HOME";
    if (fromHome) at += 5;
    std::string rest;
    bool closed = false;
    while (at < value.size() && !closed) {
        const char c = value[at++];
        if (c == '"') {
            closed = true;
        } else if (c == '\\') {
            if (at == value.size()) return "";
            rest += value[at++];
        } else if (c == '$' || c == '`') {
            return "";
        } else {
            rest += c;
        }
    }
    if (!closed || rest.find('\0') != std::string::npos) return "";
    // Blanks after the quote, then perhaps a comment; anything else would go on with the word.
    if (at < value.size() && !IsBlank(value[at])) return "";
    while (at < value.size() && IsBlank(value[at])) ++at;
    if (at < value.size() && value[at] != '#') return "";
    if (fromHome) {
        if (home.empty() || (!rest.empty() && rest[0] != '/')) return "";
        return WithoutTrailingSlash(home == "/" && !rest.empty() ? rest : home + rest);
    }
    return !rest.empty() && rest[0] == '/' ? WithoutTrailingSlash(rest) : "";
}

// A folder of the user-dirs file, else the usual one below home when it exists, else home itself.
std::string UserFolderOrHome(const char* key, const char* usualBelowHome) {
    std::string folder = XdgUserDir(key);
    if (!folder.empty()) return folder;
    const std::string home = Home();
    if (home.empty()) return std::string();
    return KX_FolderExists(home + usualBelowHome) ? home + usualBelowHome : home;
}

// A folder of the user-dirs file, else the usual one below home, whether or not it exists yet.
std::string UserFolder(const char* key, const char* usualBelowHome) {
    std::string folder = XdgUserDir(key);
    if (!folder.empty()) return folder;
    const std::string home = Home();
    return home.empty() ? std::string() : home + usualBelowHome;
}

std::string FirstCommonDataFolder() {
    const std::optional<std::string> dirs = KX_GetEnv("XDG_DATA_DIRS");
    if (dirs) {
        const std::string first = dirs->substr(0, dirs->find(':'));
        if (!first.empty() && first[0] == '/') return WithoutTrailingSlash(first);
    }
    return "/usr/local/share";
}

std::string SpecialFolder(int folderId) {
    switch (folderId) {
        case kDesktop:
        case kDesktopDirectory: return UserFolderOrHome("XDG_DESKTOP_DIR", "/Desktop");
        case kPersonal: return UserFolderOrHome("XDG_DOCUMENTS_DIR", "/Documents");
        case kMyPictures: return UserFolder("XDG_PICTURES_DIR", "/Pictures");
        case kProgramFiles:
        case kProgramFilesX86: return "/opt";
        case kStartMenu: {
            const std::string data = XdgFolder("XDG_DATA_HOME", "/.local/share");
            return data.empty() ? std::string() : data + "/applications";
        }
        case kAppData: return XdgFolder("XDG_CONFIG_HOME", "/.config");
        case kLocalAppData: return XdgFolder("XDG_DATA_HOME", "/.local/share");
        case kProfile: return Home();
        case kCommonAppData: return FirstCommonDataFolder();
        default: return std::string();  // system folder, favourites, drives: no such folder here
    }
}

// What the system's own expansion does: every %NAME% that is a set variable becomes its value; the rest stays.
bool ExpandEnvironment(const std::string& text, std::string& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('%', i);
        const size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
        if (close == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        out.append(text, i, open - i);
        const std::string name = text.substr(open + 1, close - open - 1);
        const std::optional<std::string> value = name.empty() ? std::nullopt : KX_GetEnv(name);
        if (value) {
            out += *value;
        } else {
            out.append(text, open, close - open + 1);
        }
        i = close + 1;
        if (out.size() > kMaxExpanded) return false;
    }
    return out.size() <= kMaxExpanded;
}

}  // namespace

std::string KX_GetUserDownloadFolder() { return UserFolder("XDG_DOWNLOAD_DIR", "/Downloads"); }

std::string KX_UserDirFromText(const std::string& text, const std::string& key, const std::string& home) {
    std::string folder;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
        // Each assignment replaces the one before, as when a shell reads the file.
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
            folder = UserDirValue(line.substr(key.size() + 1), home);
    }
    return folder;
}

std::string KX_GetSpecialFolderPath(int folderId, const std::string& suffix) {
    const std::string folder = SpecialFolder(folderId);
    return folder.empty() ? std::string() : folder + suffix;
}

bool KX_ReplaceEnvVarToken(std::string& text, const std::string& token) {
    if (token.size() < 3 || token.size() > 2023 || text.find(token) == std::string::npos) return false;
    const std::optional<std::string> value = KX_GetEnv(token.substr(1, token.size() - 2));
    KX_ReplaceAll(text, token, value.value_or(std::string()), false);
    return true;
}

bool KX_ReplaceSpecialFolderToken(std::string& text, const std::string& token, int folderId, int fallbackId) {
    if (token.empty() || text.find(token) == std::string::npos) return false;
    std::string folder = KX_GetSpecialFolderPath(folderId, std::string());
    if (folder.empty() && fallbackId != -1) folder = KX_GetSpecialFolderPath(fallbackId, std::string());
    KX_ReplaceAll(text, token, folder, false);
    return true;
}

bool KX_LaunchFileReplace_Specials(std::string& text) {
    if (text.empty() || text.find('%') == std::string::npos) return false;
    int replaced = 0;
    while (replaced < kMaxSpecialReplacements) {
        const size_t open = text.find('%');
        const size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
        if (close == std::string::npos) break;
        const std::string token = text.substr(open, close - open + 1);
        std::string replacement;
        if (token == "%APPDIR%") {
            replacement = KX_GetExeFolderPath();
            if (replacement.size() > 1) replacement.pop_back();
        } else if (token == "%APPDRIVE%") {
            replacement = "/";
        }
        // The scan ends at the first token it cannot resolve.
        if (replacement.empty()) break;
        text.replace(open, token.size(), replacement);
        ++replaced;
    }
    return replaced > 0;
}

void KX_LaunchFileReplaceEnvVars(std::string& text) {
    if (text.find('%') == std::string::npos) return;
    KX_ReplaceEnvVarToken(text, "%SystemRoot%");
    KX_ReplaceEnvVarToken(text, "%WinDir%");
    for (const SpecialToken& row : kSpecialTokens) {
        KX_ReplaceSpecialFolderToken(text, row.token, row.folder, row.fallback);
    }
    KX_LaunchFileReplace_Specials(text);
}

void KX_ReplaceEnvVars(std::string& text) { KX_LaunchFileReplaceEnvVars(text); }

std::string KX_ExpandEnvStringsAndVars(const std::string& text) {
    if (text.find('%') == std::string::npos) return text;
    std::string expanded;
    // Too long once expanded: go on with the text as it was rather than a cut one.
    if (!ExpandEnvironment(text, expanded)) expanded = text;
    KX_LaunchFileReplaceEnvVars(expanded);
    return expanded;
}
