// The private temporary folder and the names reserved in it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "tests/support/ChildProgram.h"
#include "tests/support/Waits.h"
#include "util_support.h"

namespace {

// Whether someone holds the lock of the owner file in folder, as a start finds out: it cannot take it.
bool OwnerLockHeld(const std::string& folder) {
    const int fd = ::open((folder + "/" + kKxOwnerFileName).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_SETLK, &lock) != 0;
    ::close(fd);  // and lets go of one taken here
    return held;
}

// A process folder that another copy of the program owns, as that copy makes it: an owner file and a download in a
// folder of its own. The copy is a child that holds the owner file's lock until the object ends it (killed); 'l' once
// it holds it.
std::unique_ptr<ForkedHolder> OwnedByAnotherCopy(const std::string& folder) {
    MakeFolder(folder + "/dl-Ab12Cd");
    WriteAll(folder + "/" + kKxOwnerFileName, "");
    WriteAll(folder + "/dl-Ab12Cd/setup.sh", "the other copy's download");
    return std::make_unique<ForkedHolder>([folder] {
        const int fd = ::open((folder + "/" + kKxOwnerFileName).c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        return fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'l' : 'x';
    });
}

class TempTest : public ::testing::Test {
protected:
    TempDir cache;
    EnvScope env{{{"XDG_CACHE_HOME", cache.path()}, {"HOME", cache.path()}}};
    std::string Shared() const { return cache / "trovix-tvx"; }
    // This process's folder, as its first use in this test made it, with a trailing '/'.
    const std::string& Tmp() {
        if (tmp_.empty()) tmp_ = KX_GetTempFolderPath();
        return tmp_;
    }
    // What this machine's process folders carry between "<pid>@" and the unique part, as one made elsewhere shows
    // it; this test's own folder is not made by it.
    std::string ThisHost() {
        const TempDir elsewhere;
        env.Set("XDG_CACHE_HOME", elsewhere.path());
        const std::string folder = KX_GetTempFolderPath();
        env.Set("XDG_CACHE_HOME", cache.path());
        const std::string name = std::filesystem::path(folder).parent_path().filename().string();
        const size_t at = name.find('@');
        return at == std::string::npos || name.size() < at + 8 ? std::string("?")
                                                               : name.substr(at + 1, name.size() - at - 8);
    }

private:
    std::string tmp_;
};

// Whether path is a process folder of this process in shared, with a trailing '/': "<pid>@<host>-" and six letters or
// digits, the host as the machine is named when its name needs no escaping.
::testing::AssertionResult IsProcessFolderIn(const std::string& path, const std::string& shared) {
    const std::string prefix = shared + "/" + std::to_string(::getpid()) + "@";
    if (path.rfind(prefix, 0) != 0 || path.size() < prefix.size() + 8 || path.back() != '/')
        return ::testing::AssertionFailure() << path << " is no folder of this process in " << shared;
    const std::string name = path.substr(prefix.size(), path.size() - prefix.size() - 1);
    const std::string unique = name.substr(name.size() - 6);
    if (name[name.size() - 7] != '-' ||
        unique.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
        return ::testing::AssertionFailure() << path << " has no unique part";
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string plain(host);
    if (plain.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_") ==
            std::string::npos &&
        name.substr(0, name.size() - 7) != plain)
        return ::testing::AssertionFailure() << path << " does not name the machine " << plain;
    return ::testing::AssertionSuccess();
}

TEST_F(TempTest, PrivateFolderIsCreatedOwnerOnlyOnePerProcess) {
    const std::string tmp = KX_GetTempFolderPath();
    EXPECT_TRUE(IsProcessFolderIn(tmp, Shared()));
    EXPECT_EQ(ModeOf(Shared()), 0700u);
    EXPECT_EQ(ModeOf(tmp), 0700u);
    EXPECT_TRUE(OwnerLockHeld(tmp)) << "held by this process while it lives";
    ::chmod(Shared().c_str(), 0755);  // loosened by someone: tightened again on use
    ::chmod(tmp.c_str(), 0755);
    EXPECT_EQ(KX_GetTempFolderPath(), tmp);
    EXPECT_EQ(ModeOf(Shared()), 0700u);
    EXPECT_EQ(ModeOf(tmp), 0700u);
}

// The folder found once is kept, but whatever happens to it meanwhile is noticed at the next use: removed, it is
// made again; loosened, it is tightened; replaced by a link or a file, nothing is created through it.
TEST_F(TempTest, WhatHappensToTheFolderAfterItsFirstUseIsNoticed) {
    TempDir elsewhere;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool usable;
    };
    const Case cases[] = {
        {"removed", [&] { std::filesystem::remove_all(Tmp()); }, true},
        {"shared folder removed", [&] { std::filesystem::remove_all(Shared()); }, true},
        {"loosened", [&] { ::chmod(Tmp().c_str(), 0777); }, true},
        {"shared folder loosened", [&] { ::chmod(Shared().c_str(), 0755); }, true},
        {"replaced by a link",
         [&] {
             std::filesystem::remove_all(Tmp());
             ASSERT_EQ(::symlink(elsewhere.path().c_str(), std::string(Tmp(), 0, Tmp().size() - 1).c_str()), 0);
         },
         false},
        {"replaced by a file",
         [&] {
             std::filesystem::remove_all(Tmp());
             WriteAll(std::string(Tmp(), 0, Tmp().size() - 1), "not a folder");
         },
         false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Shared());
        ASSERT_EQ(KX_GetTempFolderPath(), Tmp()) << c.what;
        ASSERT_FALSE(KX_CreateTempFile().empty()) << c.what;
        c.change();
        const std::string file = KX_CreateTempFile();
        if (c.usable) {
            EXPECT_EQ(file.rfind(Tmp(), 0), 0u) << c.what;
            EXPECT_TRUE(KX_FileExists(file)) << c.what;
            EXPECT_EQ(ModeOf(Tmp()), 0700u) << c.what;
            EXPECT_EQ(ModeOf(Shared()), 0700u) << c.what;
            EXPECT_TRUE(OwnerLockHeld(Tmp())) << c.what;
        } else {
            EXPECT_EQ(file, "") << c.what;
            EXPECT_EQ(KX_GetUniqueTempFileName("a"), "") << c.what;
            EXPECT_TRUE(ListFolder(elsewhere.path()).empty()) << c.what;
        }
    }
}

TEST_F(TempTest, TheCacheFolderComesFromXdgCacheHomeElseHome) {
    TempDir home;
    env.Set("HOME", home.path());
    std::set<std::string> answers;
    for (const char* unusable : {"", "relative/cache", "/no/such/folder"}) {
        env.Set("XDG_CACHE_HOME", unusable);
        const std::string tmp = KX_GetTempFolderPath();
        EXPECT_TRUE(IsProcessFolderIn(tmp, home / ".cache/trovix-tvx")) << unusable;
        answers.insert(tmp);
    }
    EXPECT_EQ(answers.size(), 1u) << "one folder, kept";
    EXPECT_EQ(ModeOf(home / ".cache"), 0700u) << "made when missing, as the user's own";
}

TEST_F(TempTest, LinkInPlaceOfThePrivateFolderIsRefused) {
    TempDir elsewhere;
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), Shared().c_str()), 0);
    env.Set("TMPDIR", elsewhere.path());
    // the cache folder's name is taken by a link, so the per-user folder below TMPDIR is used instead
    const std::string shared = elsewhere / ("trovix-tvx-" + std::to_string(::geteuid()));
    EXPECT_TRUE(IsProcessFolderIn(KX_GetTempFolderPath(), shared));
    EXPECT_EQ(ModeOf(shared), 0700u);
}

TEST_F(TempTest, FallsBackToTmpdirWithoutACacheFolder) {
    TempDir tmpdir;
    env.Set("XDG_CACHE_HOME", "relative/not/usable");
    env.Set("HOME", "");
    env.Set("TMPDIR", tmpdir.path() + "/");
    EXPECT_TRUE(IsProcessFolderIn(KX_GetTempFolderPath(), tmpdir / ("trovix-tvx-" + std::to_string(::geteuid()))));
}

// Another process of this id on this machine (a container or sandbox counts its own ids) has a folder of its own,
// which this process neither uses nor removes while its owner lives; nor a folder of this id that an older Trovix
// made (named by the id alone), whose owner nothing here can tell ended.
TEST_F(TempTest, ANamesakesFolderIsNeitherSharedNorRemoved) {
    const std::string pid = std::to_string(::getpid());
    const std::string namesake = Shared() + "/" + pid + "@" + ThisHost() + "-Nm5ake";
    const auto owner = OwnedByAnotherCopy(namesake);
    ASSERT_EQ(owner->Report(), 'l');
    const std::string older = Shared() + "/" + pid;
    MakeFolder(older + "/unpacked");
    WriteAll(older + "/update.part", "half of someone's download");
    ASSERT_EQ(::symlink(cache.path().c_str(), (older + "/link").c_str()), 0);

    EXPECT_TRUE(IsProcessFolderIn(Tmp(), Shared()));
    const std::string mine = KX_CreateTempFile();
    EXPECT_EQ(mine.rfind(Tmp(), 0), 0u) << mine;
    EXPECT_EQ(KX_RemoveTempFoldersOfGoneProcesses(), 0);
    EXPECT_EQ(ReadAll(namesake + "/dl-Ab12Cd/setup.sh"), "the other copy's download");
    EXPECT_EQ(ListFolder(older), (std::vector<std::string>{"link", "unpacked", "update.part"}));
    EXPECT_TRUE(KX_FileExists(mine));
}

// A process killed during a download leaves its folder; the next start removes it, and only what belongs to
// processes that are gone.
TEST_F(TempTest, AKilledProcessesLeftoversAreRemovedAtTheNextStart) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string partial = KX_CreateTempFile();
        WriteAll(partial, "the first half of an update");
        const char done = partial.empty() ? '0' : '1';
        (void)!::write(ready[1], &done, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char done = 0;
    EXPECT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_EQ(done, '1');
    std::string leftovers;
    for (const std::string& name : ListFolder(Shared()))
        if (name.rfind(std::to_string(child) + "@", 0) == 0) leftovers = Shared() + "/" + name;
    ASSERT_FALSE(leftovers.empty()) << ::testing::PrintToString(ListFolder(Shared()));
    ASSERT_EQ(ListFolder(leftovers).size(), 2u) << "the partial download and the owner file";

    const std::string mine = KX_CreateTempFile();
    const std::string parent = Shared() + "/" + std::to_string(::getppid());  // alive: the test's runner
    ASSERT_TRUE(KX_CreateFolderTree(parent));
    ASSERT_TRUE(KX_CreateFolderTree(Shared() + "/notes"));
    EXPECT_EQ(KX_RemoveTempFoldersOfGoneProcesses(), 1);
    EXPECT_FALSE(KX_FolderExists(leftovers));
    EXPECT_TRUE(KX_FileExists(mine));
    EXPECT_TRUE(KX_FolderExists(parent));
    EXPECT_TRUE(KX_FolderExists(Shared() + "/notes")) << "not a process's folder";
    EXPECT_EQ(KX_RemoveTempFoldersOfGoneProcesses(), 0);
}

// A copy of the process made by fork (no program started: those get no descriptor of the lock) that uses a folder makes
// one of its own, and does not keep its parent's folder owned once the parent has ended: a copy that outlives its
// killed parent leaves the parent's folder to the next start.
TEST_F(TempTest, AForkedCopyDoesNotKeepItsKilledParentsFolderOwned) {
    int gate[2];  // the copy ends when the test closes its end
    ASSERT_EQ(::pipe2(gate, O_CLOEXEC), 0);
    auto parent = std::make_unique<ForkedHolder>([&] {
        ::close(gate[1]);
        if (KX_CreateTempFile().empty()) return 'x';
        int ready[2];
        if (::pipe(ready) != 0) return 'x';
        if (::fork() == 0) {
            const char made = KX_CreateTempFile().empty() ? 'x' : 'l';
            (void)!::write(ready[1], &made, 1);
            char end = 0;
            (void)!::read(gate[0], &end, 1);
            ::_exit(0);
        }
        char made = 'x';
        return ::read(ready[0], &made, 1) == 1 ? made : 'x';
    });
    ::close(gate[0]);
    const char report = parent->Report();
    const auto folders = [&] { return ListFolder(Shared()).size(); };
    parent.reset();  // killed; its copy goes on
    EXPECT_EQ(report, 'l');
    EXPECT_EQ(folders(), 2u) << ::testing::PrintToString(ListFolder(Shared()));
    EXPECT_EQ(KX_RemoveTempFoldersOfGoneProcesses(), 1) << "the parent's, though its copy lives";
    EXPECT_EQ(folders(), 1u) << "the copy's own";
    ::close(gate[1]);
    EXPECT_TRUE(Eventually([&] { return KX_RemoveTempFoldersOfGoneProcesses() == 1; })) << "the copy's, once it ended";
    EXPECT_EQ(folders(), 0u);
}

// A start removes a folder only once its owner is known to have ended: when its owner file's lock can be taken. A copy
// that this machine cannot see (in a sandbox with ids of its own: its id is none here) keeps its folder for as long as
// it holds the lock, and loses it at the first start after its end. Kept whatever their lock: another machine's
// (sharing the home folder), one still being made (no owner file yet), one of this process's id, an older Trovix's
// (named by an id alone, here one that no process has).
TEST_F(TempTest, AStartRemovesAFolderOnlyOnceItsOwnerIsKnownToHaveEnded) {
    const std::string host = ThisHost();
    const std::string mine = KX_CreateTempFile();
    // Above any id this machine hands out (pid_max is at most 2^22).
    const std::string sandboxed = Shared() + "/999999999@" + host + "-Sb0x01";
    auto owner = OwnedByAnotherCopy(sandboxed);
    ASSERT_EQ(owner->Report(), 'l');
    const struct {
        const char* what;
        std::string folder;
        bool ownerFile;
    } kept[] = {
        {"another machine's", Shared() + "/" + std::to_string(::getpid()) + "@other.example-Ab12Cd", true},
        {"another machine's, named alike but for an escaped byte", Shared() + "/999999998@" + host + "%2F-Ab12Cd",
         true},
        {"one being made", Shared() + "/999999997@" + host + "-Mk0001", false},
        {"one of this process's id, as its own looks while its owner file is made again",
         Shared() + "/" + std::to_string(::getpid()) + "@" + host + "-Mk0002", true},
        {"an older Trovix's", Shared() + "/999999996", false},
    };
    for (const auto& k : kept) {
        MakeFolder(k.folder + "/dl-Ab12Cd");
        WriteAll(k.folder + "/dl-Ab12Cd/setup.sh", k.what);
        if (k.ownerFile) WriteAll(k.folder + "/" + kKxOwnerFileName, "");
    }
    EXPECT_EQ(KX_RemoveTempFoldersOfGoneProcesses(), 0);
    EXPECT_EQ(ReadAll(sandboxed + "/dl-Ab12Cd/setup.sh"), "the other copy's download");

    owner.reset();  // killed: the kernel lets go of its lock
    EXPECT_EQ(KX_RemoveTempFoldersOfGoneProcesses(), 1);
    EXPECT_FALSE(std::filesystem::exists(sandboxed));
    for (const auto& k : kept) EXPECT_EQ(ReadAll(k.folder + "/dl-Ab12Cd/setup.sh"), k.what);
    EXPECT_TRUE(KX_FileExists(mine));
    EXPECT_TRUE(OwnerLockHeld(Tmp()));
}

// A FUSE disk (a home mounted through bindfs) refuses the rename's no-replace flag (EINVAL), and a second name made
// there by link is a file of its own, which a lock on the first name's file does not hold. Played on a local disk by a
// step that swaps the first name's file for a copy before it refuses. With it, `startAtTheName` (if set) plays a start
// that takes the owner file in the instant between its naming and its lock: it holds that file's lock from then on.
struct FuseLikeNaming {
    static inline std::unique_ptr<ForkedHolder> startAtTheName;
    static inline bool startWanted = false;
    static int Step(const char* from, const char* /*to*/) {
        const std::string copy = std::string(from) + ".copy";
        WriteAll(copy, ReadAll(from));
        ::rename(copy.c_str(), from);
        if (startWanted) {
            startWanted = false;
            const std::string named = from;
            startAtTheName = std::make_unique<ForkedHolder>([named] {
                const int fd = ::open(named.c_str(), O_RDWR | O_CLOEXEC);
                struct flock lock {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                return fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'l' : 'x';
            });
            if (startAtTheName->Report() != 'l') return -1;
        }
        errno = EINVAL;
        return -1;
    }
    KxNoReplaceStep before = KxSetNoReplaceStep(Step);
    ~FuseLikeNaming() {
        KxSetNoReplaceStep(before);
        startAtTheName.reset();
    }
};

// On such a disk the lock is still on the file that the name .tvxowner leads to: a second copy's start (another
// process) keeps the live folder and the download in it. A start that took the owner file before its lock costs the
// copy that folder, never its lock: it makes another one, which it owns.
TEST_F(TempTest, TheOwnerLockHoldsWhereARenameCannotRefuseToReplace) {
    for (const bool startInTheInstant : {false, true}) {
        SCOPED_TRACE(startInTheInstant ? "a start in the instant before the lock" : "no start meanwhile");
        const TempDir cacheOfItsOwn;
        env.Set("XDG_CACHE_HOME", cacheOfItsOwn.path());
        std::string tmp;
        {
            FuseLikeNaming fuse;
            FuseLikeNaming::startWanted = startInTheInstant;
            tmp = KX_GetTempFolderPath();
            ASSERT_FALSE(tmp.empty());
            if (startInTheInstant) {
                ASSERT_TRUE(FuseLikeNaming::startAtTheName);
                EXPECT_EQ(ListFolder(cacheOfItsOwn / "trovix-tvx").size(), 2u)
                    << "the folder the start took, left to it, and the one made instead";
            }
        }
        EXPECT_EQ(ListFolder(tmp), std::vector<std::string>{kKxOwnerFileName}) << "no first name left";
        const std::string download = KX_MakeDownloadFolder() + "/setup.sh";
        WriteAll(download, "a live copy's download");
        ForkedHolder secondCopy([] { return static_cast<char>('0' + KX_RemoveTempFoldersOfGoneProcesses()); });
        EXPECT_EQ(secondCopy.Report(), startInTheInstant ? '1' : '0') << "only the folder the ended start left";
        EXPECT_EQ(ReadAll(download), "a live copy's download");
        EXPECT_TRUE(OwnerLockHeld(tmp));
    }
}

// A machine's name may hold any byte but '\0' (sethostname takes them as they come): in a folder's name it is made safe
// ('/' and '@' among others escaped), and a folder named so is another machine's to every other. Played by a child
// that renames its machine in a namespace of its own.
TEST_F(TempTest, AMachineNameOfAnyBytesIsMadeSafeInTheFolderName) {
    constexpr int kNoNamespace = 3;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUTS) != 0) {
            // Not allowed to alone: in a user namespace of its own, as the same user.
            const auto write = [](const char* file, const std::string& text) {
                const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
                const bool written =
                    fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
                if (fd >= 0) ::close(fd);
                return written;
            };
            if (::unshare(CLONE_NEWUSER | CLONE_NEWUTS) != 0 || !write("/proc/self/setgroups", "deny") ||
                !write("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
                !write("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
                ::_exit(kNoNamespace);
        }
        static const char kName[] = "lab/7@x %\xC3\xBC";
        if (::sethostname(kName, sizeof kName - 1) != 0) ::_exit(kNoNamespace);
        ::_exit(KX_GetTempFolderPath().empty() ? 1 : 0);
    }
    const int status = WaitForChildExit(child);
    if (status == kNoNamespace) GTEST_SKIP() << "no namespace of its own to rename the machine in here";
    ASSERT_EQ(status, 0);
    std::vector<std::string> made;
    for (const std::string& name : ListFolder(Shared()))
        if (name.rfind(std::to_string(child) + "@", 0) == 0) made.push_back(name);
    ASSERT_EQ(made.size(), 1u) << ::testing::PrintToString(ListFolder(Shared()));
    EXPECT_EQ(made[0].substr(0, made[0].size() - 6), std::to_string(child) + "@lab%2F7%40x%20%25%C3%BC-");
    EXPECT_EQ(KX_RemoveTempFoldersOfGoneProcesses(), 0) << "another machine's, ended or not";
    EXPECT_TRUE(KX_FolderExists(Shared() + "/" + made[0]));
}

// An orderly quit takes its folder along only when nothing is left in it, never the folder of another process,
// and the process can still use a folder afterwards.
TEST_F(TempTest, AQuitRemovesItsOwnFolderOnlyWhenEmpty) {
    const std::string installer = KX_CreateTempFile();
    EXPECT_FALSE(KX_RemoveOwnTempFolderIfEmpty());
    EXPECT_TRUE(KX_FileExists(installer)) << "an installer that may still run stays";

    // A child made by fork shares the record of the folder but is another process: the folder is not its own.
    const std::string mine = Tmp();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::unlink(installer.c_str());
        ::_exit(KX_RemoveOwnTempFolderIfEmpty() && KX_FolderExists(mine) ? 0 : 1);
    }
    EXPECT_EQ(WaitForChildExit(child), 0);
    EXPECT_TRUE(OwnerLockHeld(Tmp())) << "the child's end did not let go of the parent's lock";

    // Its owner file is nothing left in it: it goes with the folder.
    ASSERT_EQ(ListFolder(Tmp()), std::vector<std::string>{kKxOwnerFileName});
    EXPECT_TRUE(KX_RemoveOwnTempFolderIfEmpty());
    EXPECT_FALSE(KX_FolderExists(Tmp()));
    EXPECT_TRUE(KX_FolderExists(Shared())) << "the folder every process of the user shares stays";
    EXPECT_TRUE(KX_RemoveOwnTempFolderIfEmpty()) << "nothing left is no failure";
    EXPECT_EQ(KX_GetTempFolderPath(), Tmp());
    EXPECT_TRUE(KX_FolderExists(Tmp()));
    EXPECT_TRUE(OwnerLockHeld(Tmp())) << "owned again";
}

// Each download has a folder of its own in the process's folder, private to its owner, so that it keeps the update's
// own name there; it goes with its file (or once its file has moved away), but only while it holds nothing else, and no
// folder elsewhere is ever taken for one.
TEST_F(TempTest, ADownloadsFolderOfItsOwnGoesWithItsFile) {
    const std::string first = KX_MakeDownloadFolder(), second = KX_MakeDownloadFolder(),
                      moved = KX_MakeDownloadFolder();
    EXPECT_EQ(std::set<std::string>({first, second, moved}).size(), 3u);
    for (const std::string& folder : {first, second, moved}) {
        EXPECT_EQ(folder.rfind(Tmp() + "dl-", 0), 0u) << folder;
        EXPECT_EQ(ModeOf(folder), 0700u);
        WriteAll(folder + "/setup.sh", "an update");
        EXPECT_EQ(KX_DownloadFolderOf(folder + "/setup.sh"), folder);
    }
    const std::string lookalike = cache / "elsewhere/dl-abcdef";
    ASSERT_TRUE(KX_CreateFolderTree(lookalike));
    ASSERT_TRUE(KX_CreateFolderTree(Tmp() + "dl-ab"));
    ASSERT_TRUE(KX_CreateFolderTree(first + "/sub"));
    for (const std::string& path : {Tmp() + "setup.sh", lookalike + "/setup.sh", Tmp() + "dl-ab/setup.sh",
                                    first + "/sub/setup.sh", std::string("setup.sh"), std::string()})
        EXPECT_EQ(KX_DownloadFolderOf(path), "") << path;
    // The private folder's files, by name: a folder whose name only begins like it (another process's id that starts
    // with this one's) is not it, nor is the folder itself.
    const std::string own = Tmp().substr(0, Tmp().size() - 1);
    for (const std::string& path : {first + "/setup.sh", Tmp() + "setup.sh", first + "/sub/setup.sh"})
        EXPECT_TRUE(KX_IsInOwnTempFolder(path)) << path;
    for (const std::string& path : {own, Tmp(), own + "7/setup.sh", lookalike + "/setup.sh", std::string("setup.sh")})
        EXPECT_FALSE(KX_IsInOwnTempFolder(path)) << path;
    ::rmdir((first + "/sub").c_str());

    EXPECT_TRUE(KX_RemoveDownload(first + "/setup.sh"));
    EXPECT_FALSE(KX_FolderExists(first));
    // What an installer left beside its file stays, and so does the folder that holds it.
    WriteAll(second + "/left.txt", "the installer's");
    EXPECT_TRUE(KX_RemoveDownload(second + "/setup.sh"));
    EXPECT_EQ(ListFolder(second), std::vector<std::string>{"left.txt"});
    // A file moved away: its folder alone goes.
    ASSERT_EQ(std::rename((moved + "/setup.sh").c_str(), (cache / "kept.sh").c_str()), 0);
    EXPECT_FALSE(KX_RemoveDownload(moved + "/setup.sh"));
    EXPECT_FALSE(KX_FolderExists(moved));
    // A folder of that look anywhere else is never removed.
    WriteAll(lookalike + "/setup.sh", "someone's");
    EXPECT_TRUE(KX_RemoveDownload(lookalike + "/setup.sh"));
    EXPECT_TRUE(KX_FolderExists(lookalike));
}

TEST_F(TempTest, SystemTempFilesAreNewEmptyAndDistinct) {
    std::set<std::string> names;
    for (int i = 0; i < 5; ++i) {
        const std::string path = i % 2 ? KX_CreateTempFile() : KX_CreateSystemTempFile();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.rfind(Tmp(), 0), 0u) << path;
        EXPECT_TRUE(KX_FileExists(path));
        EXPECT_EQ(KX_GetFileSize(path), 0);
        EXPECT_EQ(ModeOf(path), 0600u);
        names.insert(path);
    }
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(TempTest, UniqueNamesAreReservedAndNeverReusedWhileTaken) {
    const std::string first = KX_GetUniqueTempFileNameC("/x/setup.sh");
    EXPECT_EQ(first, Tmp() + "setup.sh");
    EXPECT_TRUE(KX_FileExists(first));  // reserved at once

    WriteAll(first, "another caller's download");
    const std::string second = KX_GetUniqueTempFileName("/other/setup.sh");
    EXPECT_EQ(second, Tmp() + "_setup.sh_tvx1");
    EXPECT_EQ(KX_GetUniqueTempFileName("setup.sh"), Tmp() + "_setup.sh_tvx2");
    EXPECT_EQ(ReadAll(first), "another caller's download");  // the taken name was left alone
}

TEST_F(TempTest, UniqueNameIsNotFooledByALinkPlanted) {
    TempDir elsewhere;
    KX_GetTempFolderPath();
    ASSERT_EQ(::symlink((elsewhere / "target").c_str(), (Tmp() + "pkg.zip").c_str()), 0);
    EXPECT_EQ(KX_GetUniqueTempFileName("pkg.zip"), Tmp() + "_pkg.zip_tvx1");
    EXPECT_FALSE(KX_FileExists(elsewhere / "target"));
}

TEST_F(TempTest, UniqueNamesForOddNames) {
    EXPECT_EQ(KX_GetUniqueTempFileName(""), Tmp() + "__tvx1");  // the bare folder is no file name
    // a name that would need a folder that does not exist gives up at once
    EXPECT_EQ(KX_GetUniqueTempFileName("http://host/dir/"), "");
    EXPECT_EQ(KX_GetUniqueTempFileName(std::string(300, 'n')), "");
}

TEST_F(TempTest, UniqueFoldersCountFromZero) {
    const std::string first = KX_CreateUniqueTempFolderC("/downloads/pkg.zip");
    EXPECT_EQ(first, Tmp() + "_pkg_zip_tvx0");
    EXPECT_TRUE(KX_FolderExists(first));
    EXPECT_EQ(ModeOf(first), 0700u);
    WriteAll(Tmp() + "_pkg_zip_tvx1", "a file takes the name too");
    EXPECT_EQ(KX_CreateUniqueTempFolder("pkg.zip"), Tmp() + "_pkg_zip_tvx2");
    EXPECT_EQ(KX_CreateUniqueTempFolder("a/b/"), "");
}

TEST_F(TempTest, NoTemporaryFolderNoNames) {
    TempDir blocked;
    WriteAll(blocked / ("trovix-tvx-" + std::to_string(::geteuid())), "a file where the folder should be");
    env.Set("XDG_CACHE_HOME", "");
    env.Set("HOME", "");
    env.Set("TMPDIR", blocked.path());
    EXPECT_EQ(KX_GetTempFolderPath(), "");
    EXPECT_EQ(KX_CreateTempFile(), "");
    EXPECT_EQ(KX_GetUniqueTempFileName("a"), "");
    EXPECT_EQ(KX_CreateUniqueTempFolder("a"), "");
}

}  // namespace
