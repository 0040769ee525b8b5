// The file-system side of the utility library: existence tests, sizes, deletion and copying, folder trees,
// path identity, the writability probe, and this user's private temporary folder with exclusively created
// names tagged "tvx". Every function reports failure by its result and never throws.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
// What became of a move.
struct KxMoveOutcome {
    std::string path;  // where the file is now; "" when it was not moved
    int error = 0;     // why not (EXDEV: it would have been copied, and was not asked to be)
};

// Makes the hidden file in which a file that is to be named `name` in folder is written until it is whole
// (".<name>.partial-XXXXXX": made exclusively, 0600 and never through a link of that name), and sets `partial` to its
// path. Its descriptor holds a write lock (open-file-description, so the kernel drops it with the last descriptor of
// this opening, with the process however that ends) which tells KX_RemoveAbandonedPartials that its writer is still
// at work; the writer keeps it open until the file has its name or is removed. Not ok (errno says why) when none
// could be made.
KxFd KX_MakeLockedPartial(const std::string& folder, const std::string& name, std::string& partial);

// A file written under a hidden partial name in the folder where it is to have its name (KX_MakeLockedPartial), owned
// whole by one holder at a time: its path, its descriptor and the lock that descriptor holds go together from holder
// to holder, and it ends in one commit (its name, KxFlushAndName) or its removal; a holder that lets it go without
// either removes it. Moving leaves the old holder with none.
class KxPartialFile {
public:
    KxPartialFile() = default;
    // Made in folder for a file to be named `name`; not ok() (errno says why) when none could be.
    KxPartialFile(const std::string& folder, const std::string& name);
    KxPartialFile(KxPartialFile&& other) noexcept;
    KxPartialFile& operator=(KxPartialFile&& other) noexcept;
    ~KxPartialFile() { Remove(); }
    KxPartialFile(const KxPartialFile&) = delete;
    KxPartialFile& operator=(const KxPartialFile&) = delete;

    bool ok() const { return m_fd.ok(); }
    // The descriptor it is written through (opened for writing).
    int fd() const { return m_fd.get(); }
    const std::string& Path() const { return m_path; }
    const std::string& Folder() const { return m_folder; }
    // Gives it `mode` (the partial file is its owner's alone), flushes it whole to the disk and gives it the first free
    // name of `names`, or replaces the one path there (`replace`); the folder is flushed after. When that fails the
    // file is removed (errno in the answer). Either way it is no longer held.
    KxNamed Commit(mode_t mode, const KxNameChoices& names, bool replace);
    // The same, each name replacing what is there only as `mayReplace` answers right before it is given.
    KxNamed Commit(mode_t mode, const KxNameChoices& names, const KxMayReplace& mayReplace);
    // Removes the file while its lock is still held (no sweep takes it from under the removal); then the lock goes.
    void Remove();

private:
    std::string m_folder;
    std::string m_path;
    KxFd m_fd;
};

// Moves source into folder under the first free name of `names`, in one step that never replaces anything
// (KxFlushAndName: never over a file, a link or a pipe put there meanwhile; the next name then). On one file system
// source is flushed to the disk and takes the name. Across file systems (with `copy`; without it the answer is EXDEV
// and nothing changed) the bytes go first into a KxPartialFile of the move's own in folder (its lock held for as long
// as the copy is under way), which is given source's mode and committed; so a kill at any moment leaves no short file
// under a visible name. Source goes once the file is in place. When the move fails, source is where it was and no
// copy is left. `name`: the file's name, which the partial copy's hidden name shows.
KxMoveOutcome KX_MoveFileInto(const std::string& source, const std::string& folder, const std::string& name,
                              const KxNameChoices& names, bool copy);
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

// This process's private temporary folder, ending with '/'; empty on failure. It is a subfolder of its own in the
// user's folder ${XDG_CACHE_HOME:-~/.cache}/trovix-tvx (else $TMPDIR/trovix-tvx-<uid>), named by the process id, the
// machine's name and a unique part ("4711@lab-pc7-q3ZxT1"), so that no other process ever shares it, also one of the
// same id in a container or on another machine that shares the home folder. Both are created on first use with mode
// 0700 and must be real folders of ours. The process holds the lock of an owner file in it for as long as it lives.
std::string KX_GetTempFolderPath();
// The name of that owner file: it goes with its folder, and is no download.
constexpr const char* kKxOwnerFileName = ".tvxowner";
// Removes the temporary folders of this machine whose owner has ended (killed during a download, say): only those
// whose owner file's lock can be taken. Another machine's, and a folder of an older Trovix (named by the process id
// alone), are left, since nothing here tells whether their owner lives; so is every folder named by this process's id,
// which may be this process's own, being made. The number removed.
int KX_RemoveTempFoldersOfGoneProcesses();
// KX_RemoveTempFoldersOfGoneProcesses on a thread of its own, made with the object, so that a start's window does not
// wait for a hundred killed copies' folders. The thread touches only those folders; the user's folder they lie in is
// found (and made) by the object, on the calling thread. The object's end stops the removal between two files (a
// folder cut short keeps its owner file, and a later start removes the rest) and waits for the thread.
class KxGoneFoldersSweep {
public:
    KxGoneFoldersSweep();
    ~KxGoneFoldersSweep();
    KxGoneFoldersSweep(const KxGoneFoldersSweep&) = delete;
    KxGoneFoldersSweep& operator=(const KxGoneFoldersSweep&) = delete;
    // Whether the removal is over.
    bool Done() const { return m_done.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};
// What a sweep's thread does before it removes anything: nothing, unless a test holds the sweep there (for instance
// until the window is up) by standing in a step that waits. Installs the step (nullptr: none); answers the one it
// replaces.
using KxSweepGate = void (*)();
KxSweepGate KxSetSweepGate(KxSweepGate gate);
// At an orderly quit: removes this process's temporary folder when nothing is left in it but its owner file. A folder
// that still holds something (an installer that is still running) stays until a start after this process has gone.
// True when no folder of this process is left.
bool KX_RemoveOwnTempFolderIfEmpty();
// A folder of its own for one download in this process's temporary folder ("dl-" and six letters or digits, 0700): the
// download keeps the update's own name in it ("<folder>/setup.sh"), however many updates of that name wait there at
// once. Its path without a trailing '/', or "" (errno says why).
std::string KX_MakeDownloadFolder();
// Empty download folders, as KX_MakeDownloadFolder makes them, made ahead of the downloads that take them on a thread
// that is not the window's (a batch's transfers start while its unpackers keep the disk busy, and a folder made then
// took the window's thread 40 ms). Those never taken are removed with the object.
class KxReadyDownloadFolders {
public:
    KxReadyDownloadFolders() = default;
    ~KxReadyDownloadFolders();
    KxReadyDownloadFolders(KxReadyDownloadFolders&& other) noexcept : m_folders(std::move(other.m_folders)) {
        other.m_folders.clear();
    }
    KxReadyDownloadFolders& operator=(KxReadyDownloadFolders&& other) noexcept;
    // Makes `count` more in `temp`, this process's temporary folder as KX_GetTempFolderPath gave it on the thread that
    // reads the environment; stops at the first that cannot be made.
    void Make(const std::string& temp, size_t count);
    // Takes over other's.
    void Add(KxReadyDownloadFolders&& other);
    // One of them, given up by this object (the caller's to fill or remove); "" when there is none. One that is not in
    // this process's temporary folder any more (only tests change its environment) is removed instead.
    std::string Take();
    size_t Count() const { return m_folders.size(); }

private:
    std::vector<std::string> m_folders;
};
// Whether path lies in this process's private temporary folder, read by its name only (no look at the disk).
bool KX_IsInOwnTempFolder(const std::string& path);
// The folder of its own that KX_MakeDownloadFolder made for the download at path; "" when path lies in none.
std::string KX_DownloadFolderOf(const std::string& path);
// Removes the file at path (not a folder), and then the folder of its own it had in the temporary folder (only when
// that holds nothing else: what an installer left beside it stays until a start after this process has gone); true
// when the file was removed. For a file that is gone already (moved elsewhere), its folder alone goes.
bool KX_RemoveDownload(const std::string& path);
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
