// Paths and file names as plain strings: name parts, splitting, normalising, relative paths, list membership,
// display shortening and message plurals. Nothing declared here touches the file system; this header also
// brings in the text helpers and the file-system layer the path code builds on.
//
// '/' is the separator. Text written on Windows may still carry '\'; the functions that say so accept both.
#pragma once

#include <string>

#include "util/Kxutils_mini.h"
#include "util/Kxutils_win_mini.h"

// The text after the last '/' or '\' (a separator in the last byte does not count): "/dir/" gives "dir/".
std::string KX_GetFileNamePart(const std::string& path);
// KX_GetFileNamePart cut before its first '.': "file.tar.gz" gives "file".
std::string KX_GetFileBaseNamePart(const std::string& path);
// The text before that separator; empty when it is the first byte; the whole path when there is none.
std::string KX_GetFolderPart(const std::string& path);
// The separator as a one-byte text: "/".
std::string KX_GetPathSeparator();

// Splits at the last '/' into folder and name, then the name at its last '.' into name and extension.
void KX_SplitPath(const std::string& path, std::string& folder, std::string& name, std::string& extension);
// The text after the last '.', trimmed and lower-cased (the whole path when it has no '.').
std::string KX_GetLowerCaseExtension(const std::string& path);
// Turns Windows separators into ours: every '\' becomes '/'.
void KX_ForwardToBackslashes(std::string& text);
// Every '\' becomes '/', then one trailing '/' is removed.
void KX_NormalizeFolderPath(std::string& text);
// Every '.' becomes '_'.
void KX_DotsToUnderscores(std::string& text);
// Removes every space, ',', '.', '/' and '\'.
void KX_RemovePathPunctuation(std::string& text);
// A copy with control bytes 0..13 and "*./:;<=>?[\]^| replaced by '_' (and spaces too when alsoSpaces).
std::string KX_MakeSafeFileName(std::string text, bool alsoSpaces);
// Appends "/" unless text is empty or already ends with '/' or '\'.
void KX_AddTrailingBackslash(std::string& text);

// False for "/x", "//server", "\\server" and Windows drive paths "C:", "C:\x"; true otherwise ("C:x" too).
bool KX_IsRelativePath(const std::string& path);
// base + relative with leading "../" steps resolved; always ends with '/' for a non-empty relative path.
// Empty text when relative is absolute, base is empty, or allowParent is false and any ".." component occurs.
std::string KX_ResolveRelativePath(std::string base, std::string relative, bool allowParent);
// The file's name relative to base without extension; mode 1 appends '/', mode 2 starts at base's last folder.
std::string KX_GetRelativeNameWithoutExtension(const std::string& path, const std::string& base, int mode);
// True when path equals one entry of the '|'-separated list (both normalised; byte-exact, case kept).
bool KX_IsPathInList(std::string list, std::string path);
// The path, or a shorter display form with ".." in the middle when it exceeds max by more than 5 bytes.
std::string KX_ShortenPathForDisplay(const std::string& path, int max);
// first when count == reference, else second ("package" / "packages").
std::string KX_SingularOrPlural(int count, int reference, const std::string& first, const std::string& second);
