// The KEY=VALUE reader, the configuration folder and the one-time copy of the settings file into it.
#include <cstdint>
#include <cstring>

#include "util/Kxutils_fd.h"
#include "util/Kxutils_win.h"

namespace {

// The program's own folders (settings, the list of extra files, a password that has no secret store) are the user's
// alone: nobody else may read them or hold anything in them.
const mode_t kOwnFolderMode = 0700;

const size_t kLineBuffer = 2023;  // longer lines are read as several
// ConfigDir.ini and the desktop's folder list hold a few lines.
const int64_t kMaxKeyValueFileBytes = 1024 * 1024;

// Folder the settings live in when nothing else applies: "$XDG_CONFIG_HOME/<sub path>/".
std::string UserConfigFolder(const std::string& subPath) {
    std::string folder = "%APPDATA%";
    KX_LaunchFileReplaceEnvVars(folder);
    KX_AddTrailingBackslash(folder);
    folder += subPath;
    KX_AddTrailingBackslash(folder);
    return folder;
}

// CONFIGDIR's value made into a folder: variables expanded, "." and "./x" taken from the program folder.
std::string ConfiguredFolder(const std::string& value, const std::string& programFolder) {
    std::string folder = KX_ExpandEnvStringsAndVars(value);
    if (folder == ".") {
        folder = programFolder;
    } else if (folder.size() >= 2 && folder.compare(0, 2, "./") == 0) {
        folder = programFolder + "/" + folder.substr(2);
    }
    KX_ReplaceAll(folder, "%EXEDIR%", programFolder, false);
    KX_ReplaceAll(folder, "%APPDIR%", programFolder, false);
    return folder;
}

// A bare variable such as %APPDATA% names a shared folder, so this program gets its own folder below it.
bool NeedsSubPath(const std::string& value, const std::string& folder, const std::string& programName) {
    return !value.empty() && value.back() == '%' && value.find("%EXEDIR%") == std::string::npos &&
           value.find("%APPDIR%") == std::string::npos && !programName.empty() &&
           folder.find(programName) == std::string::npos;
}

}  // namespace

bool KX_GetValueFromKeyValueFile(const std::string& file, const std::string& key, std::string& value) {
    value.clear();
    // Regular files only, never waiting on a pipe of that name, and of a size a key file can have: this is read
    // at start-up.
    std::string text;
    if (!KxReadRegularFile(file, kMaxKeyValueFileBytes, text)) return false;
    size_t at = 0;
    while (at < text.size()) {
        // The pieces a line reader with a buffer of kLineBuffer bytes hands out: up to and with the line feed, at
        // most kLineBuffer - 1 bytes, and seen only up to a NUL.
        size_t end = at;
        while (end < text.size() && end - at < kLineBuffer - 1)
            if (text[end++] == '\n') break;
        std::string piece = text.substr(at, end - at);
        at = end;
        piece.resize(std::strlen(piece.c_str()));
        size_t length = piece.size();
        while (length > 0 && static_cast<unsigned char>(piece[length - 1]) <= 32) --length;
        if (length < 3 || (piece[0] == '/' && piece[1] == '/')) continue;
        std::string rest = piece.substr(0, length);
        std::string lineKey;
        KX_PopFirstToken(rest, lineKey, '=');
        if (lineKey == key) {
            value = rest;
            return true;
        }
    }
    return false;
}

bool KX_GetConfigDirectory(const std::string& programFolderIn, std::string& configFolder, bool create,
                           const std::string& programName, const std::string& subPathIn, bool& portable) {
    std::string programFolder = programFolderIn.empty() ? KX_GetExeFolderPath() : programFolderIn;
    KX_AddTrailingBackslash(programFolder);
    std::string subPath = subPathIn;  // callers pass it Windows-style ("Brelmont\Trovix")
    KX_ForwardToBackslashes(subPath);

    portable = false;
    std::string settings = programFolder + "ConfigDir.ini";
    if (!KX_FileExists(settings)) settings = programFolder + "ConfigDir_Default.ini";
    std::string value;
    if (KX_GetValueFromKeyValueFile(settings, "PORTABLE", value) && value != "false" && value != "FALSE") {
        portable = true;
    }

    const std::string defaultFolder = !portable && KX_IsVistaOrLater() ? UserConfigFolder(subPath) : programFolder;
    std::string folder = defaultFolder;
    if (KX_GetValueFromKeyValueFile(settings, "CONFIGDIR", value)) {
        KX_ForwardToBackslashes(value);  // the file may have been written on Windows
        const std::string configured = ConfiguredFolder(value, programFolder);
        if (!configured.empty()) {
            folder = configured;
            KX_AddTrailingBackslash(folder);
            if (NeedsSubPath(value, folder, programName)) folder += subPath + "/";
        }
    }

    if (!KX_FolderExists(folder) && create) {
        // A quote cannot be part of a folder name where these files are usually written, so a quoted value
        // names no folder; it must not turn into a folder called '"' here either.
        if (folder.find('"') == std::string::npos) KX_CreateFolderTree(folder, kOwnFolderMode);
        if (!KX_FolderExists(folder)) folder = defaultFolder;
    }
    KX_AddTrailingBackslash(folder);
    configFolder = folder;
    if (KX_IsFolderWritable(folder)) return true;

    configFolder = UserConfigFolder(subPath);
    return KX_IsFolderWritable(configFolder);
}

bool KX_CopySettingsFileToConfigDirectory(const std::string& sourceFolderIn, const std::string& fileName,
                                          const std::string& targetFolderIn, bool create) {
    std::string sourceFolder = sourceFolderIn.empty() ? KX_GetExeFolderPath() : sourceFolderIn;
    KX_AddTrailingBackslash(sourceFolder);
    const std::string source = sourceFolder + fileName;
    if (!KX_FileExists(source)) return true;

    std::string targetFolder = targetFolderIn;
    KX_AddTrailingBackslash(targetFolder);
    if (targetFolder == sourceFolder) return true;
    if (!KX_FolderExists(targetFolder)) {
        if (create) KX_CreateFolderTree(targetFolder, kOwnFolderMode);
        if (!KX_FolderExists(targetFolder)) return false;
    }
    const std::string target = targetFolder + fileName;
    // Settings already in place are the user's: never overwritten.
    return KX_FileExists(target) || KX_CopyFile(source, target);
}

bool KX_DeleteVirtualStoreCopy(const std::string&) { return false; }
