// Redirect files ("*.trovuredirect"): plain text files in a search folder, each non-empty line naming one
// more folder (or several, '|'-separated) to search. Redirection reaches one level: folders added here are
// searched by the next scan, but redirect files inside them are not read by the same call.
#pragma once

#include <string>
#include <vector>

#include "engine/KxConfigManager.h"

// The file's text: at most its first 32000 bytes, trailing control bytes dropped, cut at the first NUL.
// "" when it cannot be read or is not a regular file.
std::string KX_ReadFileAsString(const std::string& path);

// The folder lines of every redirect file found (recursively) in the '|'-separated folder list, in scan
// order: trimmed, '\' turned into '/', %VARIABLES% expanded; blank lines skipped.
std::vector<std::string> ReadRedirectFolderLines(const std::string& searchFolders);

// Reads the redirect files in the scanner's current search folders and adds each of their lines to the
// scanner's search folders.
void AddRedirectFileFolders(KxConfigEntryManager& scanner);

// The same for a scanner set up with its own pattern, in one walk: the scan finds its own files and the
// redirect files together, then adds the redirect files' folders. ScanAddedFolders then walks only those, so
// that each folder is opened once for both searches (the redirect files are the same as
// AddRedirectFileFolders finds).
void ScanAndAddRedirectFileFolders(KxConfigEntryManager& scanner);
