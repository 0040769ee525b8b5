// What may be done with a downloaded update file, by its name: runnable files are started, zip archives are
// unpacked by unzipinstall, anything else is only opened or stored.
#pragma once

#include <string>
#include <vector>

// An update file's kind is read from its name: the file its address names (KX_AddressFileName: ".../setup.sh?token=1"
// is "setup.sh"), once it has arrived the name it came under (KX_ArrivedFileName), or, for a file already on the disk
// (the package's own archive), its own name as it stands, where a '?' or '#' is part of the name. "" names no file (an
// address ending in '/'): neither runnable nor an archive.

// The lower-cased text after the name's last '.' ("Setup.SH" -> "sh"); "" when it has none.
std::string UpdateFileExtension(const std::string& name);
// "sh", "run", "bin", "appimage" or no extension at all (which, once arrived, runs only as a program:
// KindOfArrivedUpdate).
bool IsRunnableUpdateFile(const std::string& name);
// "zip" or "trovuzip".
bool IsZipUpdateFile(const std::string& name);

// What an update is once it has arrived. Before the download only the first address's name is known, and it chooses
// whether a download begins at all; what arrived is judged by the name it came under (KX_ArrivedFileName), the type
// the server gave and its first bytes.
enum class UpdateFileKind {
    Program,      // a .sh, or runnable by its name (.run, .bin, .appimage, none) with a program's first bytes
    Archive,      // IsZipUpdateFile
    WebPage,      // the server sent a web page (an error, a login or an expired link's page), whatever it was asked for
    NotAProgram,  // runnable by its name but for a .sh, and not a program by its first bytes: a text, a page
    Other,        // anything else (notes.txt, x.tar.gz): nothing here runs or unpacks it
};
// True for a Content-Type of a web page: text/html or application/xhtml+xml, parameters and case aside
// ("Text/HTML; charset=utf-8").
bool IsWebPageType(const std::string& contentType);
// How many of a file's first bytes StartsAsProgram reads.
inline constexpr size_t kProgramHeadBytes = 4;
// True for the first bytes of a program: an ELF file's ("\x7f" "ELF") or a script's "#!".
bool StartsAsProgram(const std::string& head);
// The kind of an update that arrived under `name`, typed `contentType` ("" when the server gave none), whose first
// bytes are `head`. A page by its type, or by a name ending in .html, .htm or .xhtml, is a page whatever else it is.
UpdateFileKind KindOfArrivedUpdate(const std::string& name, const std::string& contentType, const std::string& head);

// The argument list that starts a runnable file: shell scripts through /bin/sh, everything else directly
// (the caller gives it the owner's run bit first). Empty for a file that is not runnable. The kind is decided by
// `name` (that of the address the file came from), the file started is path.
std::vector<std::string> RunCommandForUpdateFile(const std::string& path, const std::string& name);
// The shell that runs a script update, and that removes an update once it has run.
inline constexpr char kUpdateShell[] = "/bin/sh";
// argv started through /bin/sh, which removes file once argv has ended, then folder (the file's folder of its own; ""
// for none) when nothing else is left in it, and exits with argv's status. Nothing is spliced into the shell's text:
// argv, file and folder are passed as its arguments.
std::vector<std::string> RemovingFileAfterwards(const std::vector<std::string>& argv, const std::string& file,
                                                const std::string& folder = "");
// Adds the owner's run bit; false when the mode cannot be read or changed.
bool MakeOwnerExecutable(const std::string& path);
