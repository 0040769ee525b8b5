// The rules that keep every archive entry inside the target folder, checked before libarchive sees the entry
// (libarchive's own secure-extraction flags stay on as a second line).
#pragma once

#include <string>

// Where an entry's path leads: into the folder, to the folder itself ("./", ".", "././": nothing but "." and empty
// steps; "a/..", "a/../", "a/b/../..": ".." steps that climb back over every step before them, never above), or
// outside it (a path that is empty, absolute, carries a drive ("C:...") or has any other ".." step: "a/../..").
enum class EntryPlace { Inside, Folder, Outside };

// The entry's path made relative and clean ('\' taken as '/', "." and empty steps dropped) when it leads inside,
// and where it leads.
EntryPlace PlaceEntryPath(const std::string& raw, std::string& clean);

// The entry's path made clean; false unless it leads inside the folder.
bool CleanEntryPath(const std::string& raw, std::string& clean);

// Why a path (clean, relative to the current folder) cannot be created as it is written: one of its steps is
// longer than nameMax bytes, or the whole of it longer than the system takes in one call (PATH_MAX with the ending
// zero). "" when it fits.
std::string PathTooLongReason(const std::string& path, long nameMax);

// True when a symbolic link stored at entryPath (already clean) with this target resolves inside the folder.
bool LinkStaysInside(const std::string& entryPath, const std::string& target);

// Where a link leads once it is followed step by step through the links on disk, as the system would follow it.
// TooManyLinks: the chain holds more links than the system follows in one path (a loop never ends), so it leads
// nowhere.
enum class LinkEnd { Inside, Outside, TooManyLinks };
inline constexpr int kMaxLinksFollowed = 40;

// Where the symbolic link at linkPath (clean, relative to the current folder, whose real path is folderReal)
// pointing at target leads. A step that does not exist (yet) is taken as a plain folder, so a link is judged
// whether or not its target exists; a link to an absolute path stays inside only when that path is in the folder.
LinkEnd FollowLink(const std::string& folderReal, const std::string& linkPath, const std::string& target);

// The last step of a clean path: "a/b/c" gives "c".
std::string EntryBaseName(const std::string& clean);

// The folder of a clean path: "a/b/c" gives "a/b", "c" gives "".
std::string EntryFolder(const std::string& clean);
