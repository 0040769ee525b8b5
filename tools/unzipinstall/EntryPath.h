// The rules that keep every archive entry inside the target folder, checked before libarchive sees the entry
// (libarchive's own secure-extraction flags stay on as a second line).
#pragma once

#include <string>

// The entry's path made relative and clean ('\' taken as '/', "." and empty steps dropped). False for a path
// that is empty, absolute, carries a drive ("C:...") or has a ".." step.
bool CleanEntryPath(const std::string& raw, std::string& clean);

// True when a symbolic link stored at entryPath (already clean) with this target resolves inside the folder.
bool LinkStaysInside(const std::string& entryPath, const std::string& target);

// The last step of a clean path: "a/b/c" gives "c".
std::string EntryBaseName(const std::string& clean);
