// The file-system side of the utility library: existence tests, sizes, deletion and copying, folder trees,
// path identity, the writability probe, and this user's private temporary folder with exclusively created
// names tagged "tvx". Every function reports failure by its result and never throws.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "util/Kxutils_fd.h"

// Environment lookup used by every function that reads a variable (temporary folder, %VARIABLES%, special
// folders). Tests install their own; an empty hook restores getenv.
using KX_EnvHook = std::function<std::optional<std::string>(const std::string& name)>;
void KX_SetEnvHook(KX_EnvHook hook);
// The variable's value through the hook; nullopt when unset.
std::optional<std::string> KX_GetEnv(const std::string& name);

// There are no network share paths here: always false.
bool KX_IsUncPath(const std::string& path);
// Every existence test really looks: always false.
bool KX_ShouldSkipFileCheck(const std::string& path);
// True when path names an existing entry that is not a folder.
bool KX_FileExists(const std::string& path);
// True when path names an existing folder.
bool KX_FolderExists(const std::string& path);
// Size of a regular file in bytes, capped at INT32_MAX; 0 when it cannot be read.
int KX_GetFileSize(const std::string& path);
// The same as KX_GetFileSize.
int KX_GetFileLength(const std::string& path);
// The per-user configuration defaults of the modern systems apply: always true.
bool KX_IsVistaOrLater();
// True when the probe file "testing_configdir_writability.dat" can be created in folder (it is removed again).
bool KX_IsFolderWritable(const std::string& folder);
// The file's identity: its realpath (case kept); the path unchanged when it cannot be resolved.
std::string KX_GetLowerShortPath(const std::string& path);
// Empty for empty text, otherwise KX_GetLowerShortPath.
std::string KX_GetCanonicalPath(const std::string& path);

// Deletes with the C library's remove; true when deleted.
bool KX_RemoveFile(const std::string& path);
// Deletes with unlink; true when deleted.
bool KX_UnlinkFile(const std::string& path);
// Deletes a file (not a folder); true when deleted.
bool KX_DeleteFile(const std::string& path);
// Copies source over target (overwriting) through a temporary file beside target; true when done.
bool KX_CopyFile(const std::string& source, const std::string& target);
// A name made for a file that is yet to come: created empty and exclusively, with its descriptor kept open, by
// which the name is known later to be still the file that was made.
struct KxReservedName {
    std::string path;  // "" when none could be made (errno says why)
    KxFd fd;
    // Called when the name was made for nothing and removed again, so that whoever numbers the names hands it out
    // again ("setup_1.sh" again, not "setup_2.sh").
    std::function<void()> unused;
};
// Makes a name in the folder a move goes to, as the caller names its files ("setup.sh", else "setup_1.sh").
using KxNameReserver = std::function<KxReservedName()>;

// What became of a move.
struct KxMoveOutcome {
    std::string path;   // where the file is now; "" when it was not moved
    int error = 0;      // why not (EXDEV: it would have been copied, and was not asked to be)
    std::string taken;  // the name made for it, when something else took that name's place before the file got there
};

// Makes the hidden file in which a file that is to be named `name` in folder is written until it is whole
// (".<name>.partial-XXXXXX": made exclusively, 0600 and never through a link of that name), and sets `partial` to its
// path. Its descriptor holds a write lock (open-file-description, so the kernel drops it with the last descriptor of
// this opening, with the process however that ends) which tells KX_RemoveAbandonedPartials that its writer is still
// at work; the writer keeps it open until the file has its name or is removed. Not ok (errno says why) when none
// could be made.
KxFd KX_MakeLockedPartial(const std::string& folder, const std::string& name, std::string& partial);
// Moves source into folder under a name that `reserve` makes there, never over anything else, and never through a
// link, a pipe or anything else put in the name's place meanwhile: the name receives the file only while it is still
// the empty regular file that was made (the same device and inode as the reservation's descriptor); otherwise the
// name is left alone (`taken`). On one file system the name is made and source renamed over it. Across file systems
// (with `copy`; without it the answer is EXDEV and nothing changed) the bytes go first into a file of the move's
// own in folder that shows it is partial (KX_MakeLockedPartial, its lock held for as long as the copy is under way),
// which is flushed and given
// source's mode; only then is the name made and the copy renamed over it, so that a kill at any moment leaves no
// short file under the name. Source goes once the file is in place. When the move fails, source is where it was
// and no copy is left. A name made that the file could not take is removed again and `unused` told.
KxMoveOutcome KX_MoveFileInto(const std::string& source, const std::string& folder, const std::string& name,
                              const KxNameReserver& reserve, bool copy);
// Removes the partial files in folder that nobody is writing any more (a copy or download killed part way: a crash, a
// kill, a logout): files of this user named as KX_MakeLockedPartial names them whose lock nobody holds, since the
// kernel drops the lock with the copy's process. One under way, and anything not a regular file of this user's, is left
// alone. Answers how many were removed.
int KX_RemoveAbandonedPartials(const std::string& folder);
// The process's file mode creation mask as the kernel reports it, read without changing it (umask() would change it
// for a moment, while other threads may be creating files); 022 where the kernel does not say.
mode_t KX_CurrentUmask();
// Creates every missing folder of path, outermost first, with the given mode (less the umask); false when one cannot
// be created.
bool KX_CreateFolderTree(const std::string& path, mode_t mode = 0777);
// KX_ResolveRelativePath, then with create the folder tree is made; empty text when that fails.
std::string KX_ResolveRelativeFolder(const std::string& base, const std::string& relative, bool allowParent,
                                     bool create);

// This process's private temporary folder, ending with '/'; empty on failure. It is a subfolder named by the
// process id in the user's folder ${XDG_CACHE_HOME:-~/.cache}/trovix-tvx (else $TMPDIR/trovix-tvx-<uid>); both
// are created on first use with mode 0700 and must be real folders of ours. What a dead process of the same id
// left there is removed before the first use.
std::string KX_GetTempFolderPath();
// Removes the temporary folders of processes that are gone (killed during a download, say); the number removed.
int KX_RemoveTempFoldersOfGoneProcesses();
// At an orderly quit: removes this process's temporary folder when nothing is left in it. A folder that still
// holds something (an installer that is still running) stays until a start after this process has gone. True
// when no folder of this process is left.
bool KX_RemoveOwnTempFolderIfEmpty();
// A new, empty file with a unique name in the temporary folder; empty text on failure.
std::string KX_CreateSystemTempFile();
// The same as KX_CreateSystemTempFile.
std::string KX_CreateTempFile();
// Reserves (creates empty and exclusively) a file in the temporary folder named after nameOrPath's file name,
// else "_<name>_tvx<n>"; returns its path, or empty text when none could be reserved.
std::string KX_GetUniqueTempFileNameC(const std::string& nameOrPath);
// The same as KX_GetUniqueTempFileNameC.
std::string KX_GetUniqueTempFileName(const std::string& nameOrPath);
// Creates the folder "_<name with '.' as '_'>_tvx<n>" in the temporary folder; its path without trailing '/',
// or empty text on failure.
std::string KX_CreateUniqueTempFolderC(const std::string& nameOrPath);
// The same as KX_CreateUniqueTempFolderC.
std::string KX_CreateUniqueTempFolder(const std::string& nameOrPath);
