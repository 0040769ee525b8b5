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
// (the caller gives it the owner's run bit first). Empty for a file that is not runnable. The kind is decided by
// typeName (the address the file came from), the file started is path.
std::vector<std::string> RunCommandForUpdateFile(const std::string& path, const std::string& typeName);
// The shell that runs a script update, and that removes an update once it has run.
inline constexpr char kUpdateShell[] = "/bin/sh";
// argv started through /bin/sh, which removes file once argv has ended, then folder (the file's folder of its own; ""
// for none) when nothing else is left in it, and exits with argv's status. Nothing is spliced into the shell's text:
// argv, file and folder are passed as its arguments.
std::vector<std::string> RemovingFileAfterwards(const std::vector<std::string>& argv, const std::string& file,
                                                const std::string& folder = "");
// Adds the owner's run bit; false when the mode cannot be read or changed.
bool MakeOwnerExecutable(const std::string& path);
