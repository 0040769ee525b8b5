// The private temporary folder and the names reserved in it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "tests/support/Waits.h"
#include "util_support.h"

namespace {

class TempTest : public ::testing::Test {
protected:
    TempDir cache;
    EnvScope env{{{"XDG_CACHE_HOME", cache.path()}, {"HOME", cache.path()}}};
    std::string Shared() const { return cache / "trovix-tvx"; }
    std::string Tmp() const { return Shared() + "/" + std::to_string(::getpid()) + "/"; }
};

TEST_F(TempTest, PrivateFolderIsCreatedOwnerOnlyOnePerProcess) {
    EXPECT_EQ(KX_GetTempFolderPath(), Tmp());
    EXPECT_EQ(ModeOf(Shared()), 0700u);
    EXPECT_EQ(ModeOf(Tmp()), 0700u);
    ::chmod(Shared().c_str(), 0755);  // loosened by someone: tightened again on use
    ::chmod(Tmp().c_str(), 0755);
    EXPECT_EQ(KX_GetTempFolderPath(), Tmp());
    EXPECT_EQ(ModeOf(Shared()), 0700u);
    EXPECT_EQ(ModeOf(Tmp()), 0700u);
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
        } else {
            EXPECT_EQ(file, "") << c.what;
            EXPECT_EQ(KX_GetUniqueTempFileName("a"), "") << c.what;
            EXPECT_TRUE(ListFolder(elsewhere.path()).empty()) << c.what;
        }
    }
}

TEST_F(TempTest, TheCacheFolderComesFromXdgCacheHomeElseHome) {
    TempDir home;
    const std::string pid = std::to_string(::getpid());
    env.Set("HOME", home.path());
    for (const char* unusable : {"", "relative/cache", "/no/such/folder"}) {
        env.Set("XDG_CACHE_HOME", unusable);
        EXPECT_EQ(KX_GetTempFolderPath(), home / (".cache/trovix-tvx/" + pid + "/")) << unusable;
    }
    EXPECT_EQ(ModeOf(home / ".cache"), 0700u) << "made when missing, as the user's own";
}

TEST_F(TempTest, LinkInPlaceOfThePrivateFolderIsRefused) {
    TempDir elsewhere;
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), Shared().c_str()), 0);
    env.Set("TMPDIR", elsewhere.path());
    // the cache folder's name is taken by a link, so the per-user folder below TMPDIR is used instead
    const std::string shared = elsewhere / ("trovix-tvx-" + std::to_string(::geteuid()));
    EXPECT_EQ(KX_GetTempFolderPath(), shared + "/" + std::to_string(::getpid()) + "/");
    EXPECT_EQ(ModeOf(shared), 0700u);
}

TEST_F(TempTest, FallsBackToTmpdirWithoutACacheFolder) {
    TempDir tmpdir;
    env.Set("XDG_CACHE_HOME", "relative/not/usable");
    env.Set("HOME", "");
    env.Set("TMPDIR", tmpdir.path() + "/");
    EXPECT_EQ(KX_GetTempFolderPath(),
              tmpdir / ("trovix-tvx-" + std::to_string(::geteuid()) + "/" + std::to_string(::getpid()) + "/"));
}

// What a dead process of our id left in "our" folder is not ours: it goes before the first use.
TEST_F(TempTest, ADeadNamesakesFilesGoBeforeTheFirstUse) {
    ASSERT_TRUE(KX_CreateFolderTree(Tmp() + "unpacked"));
    WriteAll(Tmp() + "update.part", "half of someone's download");
    ASSERT_EQ(::symlink(cache.path().c_str(), (Tmp() + "link").c_str()), 0);
    EXPECT_EQ(KX_GetTempFolderPath(), Tmp());
    EXPECT_TRUE(ListFolder(Tmp()).empty());
    EXPECT_TRUE(KX_FolderExists(cache.path())) << "a link inside is removed, never followed";
    // Once in use, the folder keeps what this process puts there.
    const std::string mine = KX_CreateTempFile();
    EXPECT_EQ(KX_GetTempFolderPath(), Tmp());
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
    const std::string leftovers = Shared() + "/" + std::to_string(child);
    ASSERT_EQ(ListFolder(leftovers).size(), 1u);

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

    ASSERT_TRUE(KX_FolderExists(Tmp()));
    EXPECT_TRUE(KX_RemoveOwnTempFolderIfEmpty());
    EXPECT_FALSE(KX_FolderExists(Tmp()));
    EXPECT_TRUE(KX_FolderExists(Shared())) << "the folder every process of the user shares stays";
    EXPECT_TRUE(KX_RemoveOwnTempFolderIfEmpty()) << "nothing left is no failure";
    EXPECT_EQ(KX_GetTempFolderPath(), Tmp());
    EXPECT_TRUE(KX_FolderExists(Tmp()));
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
