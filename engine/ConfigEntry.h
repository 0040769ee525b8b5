// One file found by the folder scanner: its key, its full path and its last-write time.
#pragma once

#include <cstdint>
#include <string>

#include "engine/KxFileSearchFilter.h"

class ConfigEntry {
public:
    // The key is the path relative to root without its extension: with the root /apps, the file
    // /apps/Tools/editor.trovu has the key Tools/editor. A file that is its own root has the empty key.
    ConfigEntry(const std::string& fullPath, const std::string& root, int keyMode);
    virtual ~ConfigEntry() = default;

    std::string GetKey() const { return key; }
    // The key itself, for as long as the record lives.
    const std::string& KeyText() const { return key; }
    std::string GetFullPath() const { return fullPath; }
    void SetFullPath(const std::string& path) { fullPath = path; }

    bool IsDuplicate() const { return duplicate; }
    void SetDuplicate(bool value) { duplicate = value; }

    KxFileTime GetLastWriteTime() const { return lastWriteTime; }
    void SetLastWriteTime(uint32_t low, uint32_t high) { lastWriteTime = {low, high}; }

private:
    std::string key;
    std::string fullPath;
    bool duplicate = false;
    KxFileTime lastWriteTime;
};
