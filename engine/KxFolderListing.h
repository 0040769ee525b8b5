// The folder walk's view of the file system: one folder's entries, wildcard matching of names, and a
// folder's identity.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/KxFileSearchFilter.h"

struct KxFolderId;

// The entries of a folder except "." and "..", sorted by name without regard to ASCII case (then byte by
// byte), so that every scan finds files in the same order. Links are followed; an entry that cannot be
// looked at (a dangling link) is left out. Empty when the folder cannot be opened. Types come from the listing
// itself where it gives them; only entries whose name matches detailPattern (and links) are looked at one by
// one, so only they carry their last-write time. With id, the folder's identity is stored there (device 0 and
// inode 0 when it could not be opened).
std::vector<KxFindData> KX_ListFolder(const std::string& folder, const std::string& detailPattern = "*",
                                      KxFolderId* id = nullptr);

// Matches a whole name against a pattern with '*' (any run) and '?' (one byte), without regard to ASCII
// case, so "*.trovu" finds "A.TROVU".
bool KX_WildcardMatch(const std::string& pattern, const std::string& name);

// The device and inode of an existing folder.
struct KxFolderId {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const KxFolderId&) const = default;
};
struct KxFolderIdHash {
    size_t operator()(const KxFolderId& id) const noexcept {
        return static_cast<size_t>(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};
bool KX_GetFolderId(const std::string& folder, KxFolderId& id);

// True when the link at linkPath leads to fromFolder itself or to a folder that contains it ("/", "..", an
// ancestor named by its full path): following it would walk fromFolder's surroundings, or the whole disk.
bool KX_LinkLeadsToAncestor(const std::string& linkPath, const std::string& fromFolder);
