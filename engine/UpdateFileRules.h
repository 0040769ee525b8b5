// What may be done with a downloaded update file, by its name: runnable files are started, zip archives are
// unpacked by unzipinstall, anything else is only opened or stored.
#pragma once

#include <string>
#include <vector>

// The lower-cased extension of the last name in a path or address ("" when the name has no '.', "/" when the
// address ends in a separator and so names no file); a query or fragment counts as part of it, so
// ".../setup.sh?x=1" is neither runnable nor an archive.
std::string UpdateFileExtension(const std::string& pathOrAddress);
// "sh", "run", "bin", "appimage" or no extension at all.
bool IsRunnableUpdateFile(const std::string& pathOrAddress);
// "zip" or "trovuzip".
bool IsZipUpdateFile(const std::string& pathOrAddress);
// The argument list that starts a runnable file: shell scripts through /bin/sh, everything else directly
// (the caller gives it the owner's run bit first). Empty for a file that is not runnable.
std::vector<std::string> RunCommandForUpdateFile(const std::string& path);
// Adds the owner's run bit; false when the mode cannot be read or changed.
bool MakeOwnerExecutable(const std::string& path);
