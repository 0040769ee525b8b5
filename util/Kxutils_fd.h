// Files read and written safely: an owned descriptor, the one reader of files that someone else may have put in
// place (regular files only, opened without waiting, with a size limit), and the one safe save (a temporary file
// beside the target, flushed, an optional backup of the old file, one rename, the folder flushed).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Owns one descriptor; closes it on destruction.
class KxFd {
public:
    KxFd() : m_fd(-1) {}
    explicit KxFd(int fd) : m_fd(fd) {}
    ~KxFd();
    KxFd(const KxFd&) = delete;
    KxFd& operator=(const KxFd&) = delete;
    KxFd(KxFd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    // Closes the present descriptor and owns other's instead.
    KxFd& operator=(KxFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    bool ok() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    // Closes now; false when close reports an error.
    bool Close();
    // Closes the present descriptor and owns fd instead.
    void Reset(int fd);
    // Gives up ownership: the descriptor, which the caller now closes.
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Settings files and lists of lines are small; a file far bigger is none of them.
constexpr int64_t kKxMaxSettingsFileBytes = 16 * 1024 * 1024;

// Opens a regular file for reading and fills st. A pipe, device, socket or folder of that name (also at the end of
// a link) is refused, and never waited on or opened for a device: errno EISDIR for a folder, EINVAL for the rest.
// Not ok() when the file cannot be opened or is refused, with errno telling why.
KxFd KxOpenRegularFile(const std::string& path, struct stat& st);
// Hands the rest of the file to sink chunk by chunk; false on a read error or when sink answers false.
bool KxReadChunks(int fd, const std::function<bool(const char* data, size_t size)>& sink);
// Writes all of data to fd, again after an interrupted or short write; false with errno telling why.
bool KxWriteAll(int fd, const char* data, size_t size);
// Reads the whole of a file into `bytes`, opened as KxOpenRegularFile opens it, and refused (errno EFBIG) when it
// holds more than `maxBytes`, also when it grows past them while it is read. Every file the program reads that a
// user, a package or another program may have put in place comes through here. False, with errno telling why
// (ENOENT: there is none), when it cannot be read so.
bool KxReadRegularFile(const std::string& path, int64_t maxBytes, std::string& bytes);

// The step that gives a file a name without replacing anything there: renameat2 with RENAME_NOREPLACE (0, else -1 and
// errno). Tests stand in one that a file system refuses as an older one does (EINVAL), or one that holds.
using KxNoReplaceStep = int (*)(const char* from, const char* to);
// Installs the step (nullptr: renameat2 again); answers the one it replaces.
KxNoReplaceStep KxSetNoReplaceStep(KxNoReplaceStep step);
// The step that gives a file a name over what is there: rename (0, else -1 and errno). Tests stand in one that finds
// something else at the name first, as another program may put it there in the instant before.
using KxReplaceStep = int (*)(const char* from, const char* to);
// Installs the step (nullptr: rename again); answers the one it replaces.
KxReplaceStep KxSetReplaceStep(KxReplaceStep step);
// Gives the file at `from` the name `to` in one step that never replaces what is there (a file, a link, a pipe: the
// answer is EEXIST), so that a kill at any moment leaves the file whole under one of its names: renameat2 with
// RENAME_NOREPLACE, else, where the file system refuses the flag (EINVAL, ENOSYS, EOPNOTSUPP), a second name (link)
// and the first one removed. 0, or the errno.
int KxNameWithoutReplacing(const std::string& from, const std::string& to);
// The names a file may take, in the order they are tried: `give` is tried on each (0, or an errno) until it answers
// other than EEXIST (the name is taken); the path given, or "" with errno (EEXIST when every name was taken).
using KxNameGiver = std::function<int(const std::string& path)>;
using KxNameChoices = std::function<std::string(const KxNameGiver& give)>;
// Only that path.
KxNameChoices KxOnlyName(const std::string& path);
// What became of a commit.
struct KxNamed {
    std::string path;      // the name the file has now; "" when it has none
    int error = 0;         // why not
    bool flushed = false;  // the bytes reached the disk, and only the name failed
};
// The step that flushes a file or a folder to the disk: fsync (0, else -1 and errno). Every flush of the program's own
// commits goes through it. Tests stand in a slow one (a disk that takes seconds), or one that counts.
using KxFlushStep = int (*)(int fd);
// Installs the step (nullptr: fsync again); answers the one it replaces.
KxFlushStep KxSetFlushStep(KxFlushStep step);
// Flushes fd through the step.
int KxFlush(int fd);

// Names given together share their folder's flush: while one of these lives on a thread, the commits of that thread
// (KxFlushAndName, and so every KxSafeSave, KxPartialFile::Commit and KX_MoveFileInto) flush the file and give its
// name, and leave the flush of its folder to this, which flushes each folder once, at FlushFolders or at its end. A
// name is on the disk only once its folder's flush is over, so whoever tells of it waits for that. One made while
// another lives on the same thread joins it: the outermost flushes.
class KxFolderFlushes {
public:
    KxFolderFlushes();
    ~KxFolderFlushes();
    KxFolderFlushes(const KxFolderFlushes&) = delete;
    KxFolderFlushes& operator=(const KxFolderFlushes&) = delete;
    // Flushes each folder named since the last call once (the outermost only; a joined one does nothing).
    void FlushFolders();
    // The group the commits of this thread leave their folders' flushes to; nullptr for none.
    static KxFolderFlushes* Current();
    // A commit's name was given in folder: flushed now without a group, else at the group's flush.
    static void FolderNamed(const std::string& folder);

private:
    KxFolderFlushes* m_outer;
    std::vector<std::string> m_folders;  // in the order first named, each once
};

// The program's one commit of a file written under a name of its own (`from`, open as `fd`): its bytes flushed to the
// disk, then its name given, then the folder flushed, so that neither a kill nor a power cut leaves a cut file under
// the name. `replace`: the name replaces what is there (a save of the program's own file); otherwise the file takes
// the first of `names` that is free, never replacing anything (KxNameWithoutReplacing). When it fails the file stays
// under `from`.
KxNamed KxFlushAndName(int fd, const std::string& from, const KxNameChoices& names, bool replace);
// Whether the name `path` may replace what is there, asked of each name right before it is given, once the file is on
// the disk (a flush may take seconds): a path the user agreed to replace is replaced only while it still holds the
// file agreed to. A name it answers false for is given as one that replaces nothing; one it answered true for that
// holds a folder by the time it is given (made in the instant between) counts as taken, as it would have been: the next
// name.
using KxMayReplace = std::function<bool(const std::string& path)>;
KxNamed KxFlushAndName(int fd, const std::string& from, const KxNameChoices& names, const KxMayReplace& mayReplace);

// How long a save waits for another process's save of the same folder before it goes on without the lock.
constexpr int kKxSaveLockWaitMs = 3000;

// The name of the saves' lock file in a folder.
constexpr const char* kKxLockFileName = ".tvxlock";

// What became of a folder's save lock. Held: taken. Kept: another process, or another thread of this one, kept it
// past the wait. Link, SecondName, NotAFile, OthersFile, OpenToOthers: the lock file's name holds what is no lock
// of this program's (a link, never followed; a second name of a file, a hard link; no regular file; a file of
// another user; one that others may open, which this program never makes), so it is neither used nor changed, and
// nobody is waited for. Failed: the folder or its lock file cannot be opened or made (Error() says why).
// NotWanted: the save is of a file of the user's own choosing, in whose folder no lock file is made.
enum class KxLockState { Held, Kept, Link, SecondName, NotAFile, OthersFile, OpenToOthers, Failed, NotWanted };

// An advisory lock (flock) for the saves in the folder of a file, held for the object's lifetime. Every save of the
// program's own files takes it, so a read-modify-write of a file never loses another writer's change and a save may
// take temporary files of its own naming that it finds in the folder for leftovers of killed saves. The lock is a
// file of the save's own in the folder (".tvxlock", made owner only, removed with the last lock), not the folder
// itself, which anyone who may read it could hold for ever. Other processes and other threads of this one wait for
// it, at most kKxSaveLockWaitMs: then the lock is not taken (Locked() false) and the save goes on without it. A
// lock file that cannot be used (State()) is not waited for: the save goes on without it at once. A thread that
// holds the folder already shares its own lock (counted, freed with the last of them), since a second flock of the
// folder would wait for the first: a save nested in another of the same folder simply goes on.
class KxFolderLock {
public:
    // take false: only the folder is opened (for a save that flushes it), and no lock file is made (NotWanted).
    explicit KxFolderLock(const std::string& fileName, bool take = true);
    ~KxFolderLock();
    KxFolderLock(const KxFolderLock&) = delete;
    KxFolderLock& operator=(const KxFolderLock&) = delete;
    // The folder's descriptor, or -1 when the folder cannot be opened (then nothing is locked).
    int Folder() const { return m_folder.get(); }
    bool Locked() const { return m_state == KxLockState::Held; }
    KxLockState State() const { return m_state; }
    // The errno of a Failed lock; 0 otherwise.
    int Error() const { return m_error; }
    // Whether fileName lies in the folder this lock is for (whatever the folder is called).
    bool Covers(const std::string& fileName) const;

private:
    KxFd m_folder;
    // Which folder this process counts the lock for; unset when the folder could not be opened, no lock was wanted
    // or another thread of this process kept it past the wait.
    bool m_counted = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    KxLockState m_state = KxLockState::Failed;
    int m_error = 0;
};

// Marks saves of the program as under way while it lives (they may nest; every KxSafeSave holds one, the quit one
// over all its saves): a signal that would end the program waits for the last of them to end, so that a second
// signal at the end of a session does not cut the settings short. Each save is bounded, so the wait is too.
class KxSavesUnderway {
public:
    KxSavesUnderway();
    ~KxSavesUnderway();
    KxSavesUnderway(const KxSavesUnderway&) = delete;
    KxSavesUnderway& operator=(const KxSavesUnderway&) = delete;
    static bool Any();
};

struct KxSaveOptions {
    // The new contents are written to target + this suffix ("" = a hidden name of the save's own beside the
    // target, ".<name>.tvx" and six letters, whose leftovers from killed saves the next save removes). Whatever an
    // interrupted save left at a fixed name is replaced; a name that stays taken (a folder, a file of another user
    // in a folder where only owners may remove files) is passed by for a name of the save's own, as is the fixed
    // name by a save without the folder's lock, since another save may be writing it. No link there is followed.
    std::string temporarySuffix;
    // The file being replaced is kept as target + ".bak" (saved the same safe way). The backup's name is the
    // save's own beside the target: a link there is replaced, never followed, and when its holder may not be
    // replaced (a file of another user in a folder where only owners may remove files, a folder) no backup is kept
    // and the save goes on (BackupError()). Only a regular file is kept: a pipe or a device in the target's place
    // is replaced without being read, and an older backup then stays. A regular file larger than
    // kKxMaxSettingsFileBytes is kept as it is under a name no later save touches (KxTooLargeName: not read, and
    // backupText does not see it); one that cannot be read fails the save, so that nothing is lost.
    bool keepBackup = false;
    // What the backup keeps of the old file's contents; unset: all of them.
    std::function<std::string(const std::string& old)> backupText;
    // The saved file keeps the read, write and run bits of the regular file it replaces; without this, a file is
    // new as usersFile says.
    bool keepPermissions = false;
    // The target is a file of the user's own choosing (an export), not one of the program's files: no save lock is
    // taken and no lock file is made in its folder (the temporary file has a name of its own), and a new file gets
    // the mode the umask gives, as any program's new file does. Without this a new file is private to its owner
    // (0600), as settings may hold secrets.
    bool usersFile = false;
};

// Saves a file so that no failure or kill leaves it half written: the contents go to a temporary file in the same
// folder (so the final rename never crosses file systems), are flushed to the disk, and replace the target in one
// rename; the folder is flushed after it. A pipe or device in the target's place, or a link to one, is replaced,
// never written to. A link to a regular file (a settings file kept in a dotfiles folder) stays: the file it finally
// leads to is replaced, with the temporary file and the backup beside that file. A link that leads nowhere or in a
// loop is refused (Error() ENOENT, ELOOP). An uncommitted save removes its temporary file.
class KxSafeSave {
public:
    // Takes the folder's lock itself (unless options.usersFile).
    explicit KxSafeSave(const std::string& target, KxSaveOptions options = {});
    // Under the folder's lock that the caller holds.
    KxSafeSave(const KxFolderLock& lock, const std::string& target, KxSaveOptions options = {});
    ~KxSafeSave();
    KxSafeSave(const KxSafeSave&) = delete;
    KxSafeSave& operator=(const KxSafeSave&) = delete;

    // The temporary file was made.
    bool ok() const { return m_fd.ok(); }
    // Why not: the errno of the failure that stopped the save (0 while none did).
    int Error() const { return m_error; }
    // The file the save replaces: the target, or the file a link at the target leads to.
    const std::string& Target() const { return m_target; }
    // The save runs under the folder's lock; false when it does not (LockState() says why).
    bool Locked() const { return m_lockState == KxLockState::Held; }
    KxLockState LockState() const { return m_lockState; }
    // The errno of a Failed lock.
    int LockError() const { return m_lockError; }
    // After a commit: why the backup's name could not be given the old file (the errno of that rename; 0 when the
    // backup was kept or none was asked for). The save went on without it.
    int BackupError() const { return m_backupError; }
    int fd() const { return m_fd.get(); }
    // Where the new contents go until the commit ("" when it could not be made).
    const std::string& TemporaryPath() const { return m_tempPath; }
    // Writes all bytes; false on any error.
    bool Write(const char* data, size_t size);
    bool Write(const std::string& data) { return Write(data.data(), data.size()); }
    // Flushes the file to the disk, keeps the backup and renames the file over the target; false (target untouched)
    // on any error.
    bool Commit();

private:
    // The backup: its name is the save's own, so a link there is replaced, not followed.
    struct OwnName {};
    KxSafeSave(const KxFolderLock& lock, const std::string& target, KxSaveOptions options, OwnName);
    bool Resolve();
    void Open();
    bool KeepBackup();
    bool KeepWhole();

    KxSavesUnderway m_underway;
    std::string m_target;
    KxSaveOptions m_options;
    std::unique_ptr<KxFolderLock> m_ownLock;
    const KxFolderLock* m_lock;
    KxLockState m_lockState = KxLockState::Failed;
    int m_lockError = 0;
    std::string m_tempPath;
    KxFd m_fd;
    int m_error = 0;
    int m_backupError = 0;
    // The commit failed at its rename (the temporary file was whole).
    bool m_renameFailed = false;
    bool m_committed = false;
};

// Where a save that keeps a backup puts a file at target that is too large to read: the first free name of
// target + ".toolarge", ".toolarge.2", ".toolarge.3", ... beside the file a link at target leads to, which no later
// save replaces; "" when there is none.
std::string KxTooLargeName(const std::string& target);

// Removes what saves of `target` that a kill or a power cut stopped left beside it: the file at the fixed temporary
// name (target + options.temporarySuffix) and those under the save's own temporary names, of the target and, for a
// save that keeps one, of its backup; regular files of this user only. A link at target leads to the folder of the file
// it names, as a save's does. Only under the folder's save lock, where no save of it runs: false when the lock was not
// taken, and nothing is removed then. A start calls it for the files it will save, which no save touches before its
// quit.
bool KxRemoveLeftoversOfSaves(const std::string& target, const KxSaveOptions& options = {});

// The whole save in one call: KxSafeSave, Write and Commit.
bool KxSaveFile(const std::string& target, const std::string& contents, const KxSaveOptions& options = {});
