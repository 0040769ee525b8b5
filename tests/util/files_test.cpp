// Existence tests, sizes, deleting, copying and moving, folder trees, path identity and the writability probe,
// on real files in a fresh folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "tests/support/ChildProgram.h"
#include "util/Kxutils_win_mini.h"
#include "util_support.h"

namespace {

class FilesTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(FilesTest, ExistenceTestsReallyLook) {
    WriteAll(dir / "data.txt", "x");
    MakeFolder(dir / "folder");
    ASSERT_EQ(::symlink((dir / "data.txt").c_str(), (dir / "link").c_str()), 0);

    EXPECT_TRUE(KX_FileExists(dir / "data.txt"));
    EXPECT_TRUE(KX_FileExists(dir / "link"));
    EXPECT_FALSE(KX_FileExists(dir / "folder"));
    EXPECT_FALSE(KX_FileExists(dir / "missing"));
    EXPECT_FALSE(KX_FileExists(""));
    // relative and network-looking paths are looked at too, not assumed present
    EXPECT_FALSE(KX_FileExists("no-such-relative-file.txt"));
    EXPECT_FALSE(KX_FileExists("\\\\server\\share\\file"));

    EXPECT_TRUE(KX_FolderExists(dir / "folder"));
    EXPECT_TRUE(KX_FolderExists(dir / "folder/"));
    EXPECT_FALSE(KX_FolderExists(dir / "data.txt"));
    EXPECT_FALSE(KX_FolderExists(""));

    EXPECT_FALSE(KX_IsUncPath("\\\\server\\share"));
    EXPECT_FALSE(KX_ShouldSkipFileCheck("data.txt"));
}

TEST_F(FilesTest, FileSizeOfFilesOnly) {
    WriteAll(dir / "five", "12345");
    WriteAll(dir / "empty", "");
    MakeFolder(dir / "folder");
    EXPECT_EQ(KX_GetFileSize(dir / "five"), 5);
    EXPECT_EQ(KX_GetFileLength(dir / "five"), 5);
    EXPECT_EQ(KX_GetFileSize(dir / "empty"), 0);
    EXPECT_EQ(KX_GetFileSize(dir / "missing"), 0);
    EXPECT_EQ(KX_GetFileSize(dir / "folder"), 0);
}

TEST_F(FilesTest, FileSizeBeyond32BitsIsCapped) {
    const std::string big = dir / "sparse";
    WriteAll(big, "");
    ASSERT_EQ(::truncate(big.c_str(), 3LL * 1024 * 1024 * 1024), 0);  // sparse: takes no disk space
    EXPECT_EQ(KX_GetFileSize(big), INT32_MAX);
}

TEST_F(FilesTest, DeletingFunctionsReportWhetherSomethingWentAway) {
    for (auto remover : {&KX_RemoveFile, &KX_UnlinkFile, &KX_DeleteFile}) {
        WriteAll(dir / "f", "x");
        EXPECT_TRUE(remover(dir / "f"));
        EXPECT_FALSE(KX_FileExists(dir / "f"));
        EXPECT_FALSE(remover(dir / "f"));
        EXPECT_FALSE(remover(""));
    }
    MakeFolder(dir / "folder");
    EXPECT_FALSE(KX_DeleteFile(dir / "folder"));
    EXPECT_TRUE(KX_FolderExists(dir / "folder"));
}

TEST_F(FilesTest, CopyOverwritesAndKeepsThePermissionBits) {
    WriteAll(dir / "src", std::string("new\0content", 11));
    ::chmod((dir / "src").c_str(), 0750);
    WriteAll(dir / "dst", "old and longer content");
    ASSERT_TRUE(KX_CopyFile(dir / "src", dir / "dst"));
    EXPECT_EQ(ReadAll(dir / "dst"), std::string("new\0content", 11));
    EXPECT_EQ(ModeOf(dir / "dst"), 0750u);
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"dst", "src"}));  // no temporary left over
}

TEST_F(FilesTest, FailedCopyLeavesTheTargetAsItWas) {
    WriteAll(dir / "dst", "keep me");
    MakeFolder(dir / "folder");
    EXPECT_FALSE(KX_CopyFile(dir / "missing", dir / "dst"));
    EXPECT_FALSE(KX_CopyFile(dir / "folder", dir / "dst"));
    EXPECT_FALSE(KX_CopyFile(dir / "dst", dir / "no-such-folder/dst"));
    EXPECT_EQ(ReadAll(dir / "dst"), "keep me");
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"dst", "folder"}));
}

// Names as the engine gives them: "kept.bin", else "kept_1.bin", ...; `before` runs on each name before it is tried.
KxNameChoices KeptNames(const std::string& folder, std::function<void(const std::string&)> before = {}) {
    return [folder, before](const KxNameGiver& give) {
        for (int n = 0; n < 10; ++n) {
            const std::string path = folder + (n == 0 ? "/kept.bin" : "/kept_" + std::to_string(n) + ".bin");
            if (before) before(path);
            const int error = give(path);
            if (error == 0) return path;
            if (error != EEXIST) {
                errno = error;
                return std::string();
            }
        }
        errno = EEXIST;
        return std::string();
    };
}

// Bigger than any one read, with bytes a text copy would change.
std::string UpdateBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    return bytes;
}

// A move into a folder takes a name made for it there, whole and with its mode: renamed on one file system; copied
// from another (a memory file system, where there is one) under a partial name of its own first, the source going
// only once the copy has its name. Without leave to copy, a move across file systems changes nothing.
TEST_F(FilesTest, AMoveTakesANameMadeForItWholeOnOneFileSystemOrFromAnother) {
    const FolderElsewhere elsewhere(dir.path());
    const std::string bytes = UpdateBytes(300000);
    const std::string into = dir / "kept";
    MakeFolder(into);
    std::vector<std::string> sources = {dir / "update.bin"};
    if (!elsewhere.path().empty()) sources.push_back(elsewhere.path() + "/update.bin");
    for (const std::string& from : sources) {
        SCOPED_TRACE(from);
        for (const char* name : {"kept.bin", "kept_1.bin"}) {
            WriteAll(from, bytes);
            ::chmod(from.c_str(), 0750);
            const KxMoveOutcome outcome = KX_MoveFileInto(from, into, "update.bin", KeptNames(into), true);
            EXPECT_EQ(outcome.error, 0) << std::strerror(outcome.error);
            ASSERT_EQ(outcome.path, into + "/" + name);
            EXPECT_EQ(ReadAll(outcome.path), bytes);
            EXPECT_EQ(ModeOf(outcome.path), 0750u);
            EXPECT_FALSE(KX_FileExists(from));
        }
        EXPECT_EQ(ListFolder(into), (std::vector<std::string>{"kept.bin", "kept_1.bin"})) << "no partial copy left";
        std::filesystem::remove_all(into);
        MakeFolder(into);
    }
    if (!elsewhere.path().empty()) {
        const std::string from = elsewhere.path() + "/update.bin";
        WriteAll(from, bytes);
        const KxMoveOutcome outcome = KX_MoveFileInto(from, into, "update.bin", KeptNames(into), false);
        EXPECT_EQ(outcome.error, EXDEV);
        EXPECT_EQ(outcome.path, "");
        EXPECT_EQ(ReadAll(from), bytes);
        EXPECT_TRUE(ListFolder(into).empty());
    }
    // Nothing to move: nothing made.
    const KxMoveOutcome missing = KX_MoveFileInto(dir / "missing", into, "update.bin", KeptNames(into), true);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_TRUE(ListFolder(into).empty());
}

// Someone who may write the folder puts something at the name in the instant before the file gets there: a pipe, a
// link, a file of theirs, an empty file. The name is given in one step that replaces nothing, so that thing stays as
// it is and the update takes the next name, whole; on one file system, from another, and where the file system
// refuses renameat2's RENAME_NOREPLACE (an older network file system), by a second name and the first one removed.
TEST_F(FilesTest, ANameTakenInTheInstantIsLeftAloneAndTheUpdateTakesTheNext) {
    const FolderElsewhere elsewhere(dir.path());
    const std::string bytes = UpdateBytes(100000);
    const std::string into = dir / "kept";
    MakeFolder(into);
    WriteAll(dir / "victim", "not to be written");
    struct Swap {
        const char* name;
        std::function<void(const std::string&)> put;
    };
    const Swap swaps[] = {
        {"a pipe", [](const std::string& path) { ::mkfifo(path.c_str(), 0666); }},
        {"a link", [this](const std::string& path) { (void)!::symlink((dir / "victim").c_str(), path.c_str()); }},
        {"a file with something in it", [](const std::string& path) { WriteAll(path, "theirs"); }},
        {"another empty file", [](const std::string& path) { WriteAll(path, ""); }},
    };
    std::vector<std::string> sources = {dir / "update.bin"};
    if (!elsewhere.path().empty()) sources.push_back(elsewhere.path() + "/update.bin");
    for (const bool refused : {false, true}) {
        // The step as a file system that does not know the flag answers it.
        const KxNoReplaceStep before =
            KxSetNoReplaceStep(refused ? +[](const char*, const char*) {
                errno = EINVAL;
                return -1;
            }
                                       : nullptr);
        for (const std::string& from : sources) {
            for (const Swap& swap : swaps) {
                SCOPED_TRACE(from + ", " + swap.name + (refused ? ", RENAME_NOREPLACE refused" : ""));
                WriteAll(from, bytes);
                struct stat put {};
                const auto swapped = [&](const std::string& path) {
                    if (path != into + "/kept.bin") return;
                    swap.put(path);
                    ::lstat(path.c_str(), &put);
                };
                // A move that opened the pipe would wait for a reader for ever.
                const Watchdog watchdog(std::string("the move with ") + swap.name + " at the name");
                const KxMoveOutcome outcome = KX_MoveFileInto(from, into, "update.bin", KeptNames(into, swapped), true);
                EXPECT_EQ(outcome.error, 0) << std::strerror(outcome.error);
                EXPECT_EQ(outcome.path, into + "/kept_1.bin");
                EXPECT_EQ(ReadAll(into + "/kept_1.bin"), bytes);
                EXPECT_FALSE(KX_FileExists(from));
                struct stat now {};
                ASSERT_EQ(::lstat((into + "/kept.bin").c_str(), &now), 0);
                EXPECT_EQ(now.st_ino, put.st_ino) << "left as it was put there";
                EXPECT_EQ(now.st_size, put.st_size);
                EXPECT_EQ(ReadAll(dir / "victim"), "not to be written");
                EXPECT_EQ(ListFolder(into), (std::vector<std::string>{"kept.bin", "kept_1.bin"}))
                    << "no partial copy left, no second name";
                ::unlink((into + "/kept.bin").c_str());
                ::unlink((into + "/kept_1.bin").c_str());
            }
        }
        KxSetNoReplaceStep(before);
    }
}

// A partial file committed over a name it may replace only while that holds the file agreed to: the question is asked
// of each name once the file is on the disk, right before the name is given, so that what another program does to
// the name during the flush (which may take seconds) is seen. A name it may not replace is given as one that replaces
// nothing: what is there stays, and the file takes the next name.
int (*duringFlush)(const std::string&) = nullptr;
std::string flushedName;

int FlushThatLetsTheNameChange(int fd) {
    if (duringFlush) duringFlush(flushedName);
    duringFlush = nullptr;
    return ::fsync(fd);
}

TEST_F(FilesTest, ACommitReplacesANameOnlyWhileItHoldsTheFileAgreedTo) {
    const std::string into = dir / "chosen";
    MakeFolder(into);
    const std::string name = into + "/kept.bin";
    const struct {
        const char* what;
        int (*meanwhile)(const std::string&);  // during the partial file's flush
        const char* named;
        const char* atTheName;  // what is at kept.bin then
    } cases[] = {
        {"left alone", nullptr, "kept.bin", "the update"},
        {"written to", [](const std::string& path) { return static_cast<int>(::truncate(path.c_str(), 2)); },
         "kept_1.bin", "ag"},
        {"replaced",
         [](const std::string& path) {
             WriteAll(path + ".new", "agreed");
             return std::rename((path + ".new").c_str(), path.c_str());
         },
         "kept_1.bin", "agreed"},
        {"removed", [](const std::string& path) { return ::unlink(path.c_str()); }, "kept.bin", "the update"},
    };
    const KxFlushStep before = KxSetFlushStep(FlushThatLetsTheNameChange);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(name, "agreed");
        struct stat agreed {};
        ASSERT_EQ(::lstat(name.c_str(), &agreed), 0);
        KxPartialFile partial(into, "kept.bin");
        ASSERT_TRUE(partial.ok());
        ASSERT_TRUE(KxWriteAll(partial.fd(), "the update", 10));
        duringFlush = c.meanwhile;
        flushedName = name;
        std::vector<std::string> asked;
        const KxNamed named = partial.Commit(0644, KeptNames(into), [&](const std::string& path) {
            asked.push_back(path);
            struct stat now {};
            return path == name && ::lstat(name.c_str(), &now) == 0 && now.st_ino == agreed.st_ino &&
                   now.st_size == agreed.st_size;
        });
        EXPECT_EQ(named.error, 0) << std::strerror(named.error);
        EXPECT_EQ(named.path, into + "/" + c.named);
        EXPECT_EQ(ReadAll(named.path), "the update");
        EXPECT_EQ(ReadAll(name), c.atTheName);
        EXPECT_EQ(asked.front(), name);
        EXPECT_EQ(ListFolder(into).size(), std::string(c.named) == "kept.bin" ? 1u : 2u) << "nothing partial left";
        for (const std::string& left : ListFolder(into)) ::unlink((into + "/" + left).c_str());
    }
    KxSetFlushStep(before);
}

// A copy to another file system cut short (a crash, a kill, a logout) leaves no short file under the update's
// name: only the partial copy, under a name that says so and that only its owner may read. The child that copies
// is held once it has written part of the file (a file size limit whose signal it waits in), then killed.
TEST_F(FilesTest, ACopyKilledPartWayLeavesNoShortFileUnderTheName) {
    const FolderElsewhere elsewhere(dir.path());
    if (elsewhere.path().empty()) GTEST_SKIP() << "no second file system (/dev/shm) here";
    const std::string bytes = UpdateBytes(4 << 20);
    const std::string from = dir / "update.bin";
    WriteAll(from, bytes);
    const rlim_t part = 1 << 20;
    {
        const ForkedHolder copier([&] {
            const rlimit limit{part, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, [](int) {
                for (;;) ::pause();
            });
            KX_MoveFileInto(from, elsewhere.path(), "update.bin", KeptNames(elsewhere.path()), true);
            return 'd';
        });
        ASSERT_TRUE(Eventually([&] {
            const std::vector<std::string> names = ListFolder(elsewhere.path());
            return names.size() == 1 && names[0].rfind(".update.bin.partial-", 0) == 0 &&
                   ReadAll(elsewhere.path() + "/" + names[0]).size() == part;
        })) << ::testing::PrintToString(ListFolder(elsewhere.path()));
    }  // killed here
    const std::vector<std::string> names = ListFolder(elsewhere.path());
    ASSERT_EQ(names.size(), 1u) << ::testing::PrintToString(names);
    EXPECT_EQ(names[0].rfind(".update.bin.partial-", 0), 0u) << names[0];
    EXPECT_EQ(ModeOf(elsewhere.path() + "/" + names[0]), 0600u);
    EXPECT_EQ(ReadAll(from), bytes) << "the update is whole where it was";
}

// The partial copy of a copier that is gone (killed part way) is removed by the next sweep of its folder; the partial
// copy of a copier still at work is left alone, told apart by the lock the copier holds while it writes, which the
// kernel drops with it. Nothing else goes: no link, folder or file of another user's of that look, no other name.
// Each copier is a child held once it has written part of the file (a file size limit whose signal it waits in).
TEST_F(FilesTest, APartialCopyWhoseCopierIsGoneGoesAtTheNextSweepALiveOneStays) {
    const FolderElsewhere elsewhere(dir.path());
    if (elsewhere.path().empty()) GTEST_SKIP() << "no second file system (/dev/shm) here";
    const std::string into = elsewhere.path();
    const std::string from = dir / "update.bin";
    WriteAll(from, UpdateBytes(1 << 20));
    const rlim_t part = 256 << 10;
    // The partial copies of update.bin in the folder.
    const auto partials = [&] {
        std::vector<std::string> names;
        for (const std::string& name : ListFolder(into))
            if (name.rfind(".update.bin.partial-", 0) == 0) names.push_back(name);
        return names;
    };
    // A copier held part way; the name of its partial copy, once it has written that part, in `name`.
    const auto copier = [&](std::string& name) {
        const std::vector<std::string> before = partials();
        auto held = std::make_unique<ForkedHolder>([&] {
            const rlimit limit{part, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, [](int) {
                for (;;) ::pause();
            });
            KX_MoveFileInto(from, into, "update.bin", KeptNames(into), true);
            return 'd';
        });
        EXPECT_TRUE(Eventually([&] {
            for (const std::string& made : partials())
                if (std::find(before.begin(), before.end(), made) == before.end() &&
                    ReadAll(into + "/" + made).size() == part)
                    name = made;
            return !name.empty();
        })) << ::testing::PrintToString(ListFolder(into));
        return held;
    };
    // Of the look of a partial copy: a link, a folder, another user's file; and a name one letter short.
    WriteAll(dir / "victim", "not to be removed");
    ASSERT_EQ(::symlink((dir / "victim").c_str(), (into + "/.other.bin.partial-LiNk00").c_str()), 0);
    MakeFolder(into + "/.other.bin.partial-Folder");
    WriteAll(into + "/.other.bin.partial-Nobody", "another user's");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((into + "/.other.bin.partial-Nobody").c_str(), 65534, 65534), 0);
    }
    WriteAll(into + "/.notes.txt.partial-Draft", "the user's");
    const std::vector<std::string> others = ListFolder(into);
    EXPECT_EQ(KX_RemoveAbandonedPartials(into), ::geteuid() == 0 ? 0 : 1);
    const std::vector<std::string> users = ListFolder(into);

    std::string goneName, liveName;
    auto gone = copier(goneName);
    ASSERT_FALSE(goneName.empty());
    gone.reset();  // killed
    auto live = copier(liveName);
    ASSERT_FALSE(liveName.empty());
    EXPECT_EQ(KX_RemoveAbandonedPartials(into), 1);
    EXPECT_EQ(partials(), std::vector<std::string>{liveName});

    live.reset();  // killed in its turn
    EXPECT_EQ(KX_RemoveAbandonedPartials(into), 1);
    EXPECT_EQ(ListFolder(into), users);
    if (::geteuid() == 0) {
        EXPECT_EQ(users, others);
    }
    EXPECT_EQ(ReadAll(dir / "victim"), "not to be removed");
    EXPECT_EQ(ReadAll(from).size(), size_t{1} << 20) << "the update is whole where it was";
}

TEST_F(FilesTest, FolderTreeCreatesEveryMissingLevel) {
    MakeFolder(dir / "a");
    EXPECT_TRUE(KX_CreateFolderTree(dir / "a/b/c"));
    EXPECT_TRUE(KX_FolderExists(dir / "a/b"));
    EXPECT_TRUE(KX_FolderExists(dir / "a/b/c"));
    EXPECT_TRUE(KX_CreateFolderTree(dir / "a/b/c/"));  // already there
    EXPECT_TRUE(KX_CreateFolderTree(dir.path() + "//x///y"));
    EXPECT_TRUE(KX_FolderExists(dir / "x/y"));
    EXPECT_TRUE(KX_CreateFolderTree(""));
}

TEST_F(FilesTest, FolderTreeFailsBelowAFile) {
    WriteAll(dir / "file", "x");
    EXPECT_FALSE(KX_CreateFolderTree(dir / "file/sub"));
    EXPECT_FALSE(KX_FolderExists(dir / "file/sub"));
}

TEST_F(FilesTest, ResolveRelativeFolderCreatesOnlyWhenAsked) {
    MakeFolder(dir / "base/pkg");
    const std::string made = KX_ResolveRelativeFolder(dir / "base/pkg", "../Tools/bin", true, true);
    EXPECT_EQ(made, dir / "base/Tools/bin/");
    EXPECT_TRUE(KX_FolderExists(made));

    const std::string notMade = KX_ResolveRelativeFolder(dir / "base", "later", false, false);
    EXPECT_EQ(notMade, dir / "base/later/");
    EXPECT_FALSE(KX_FolderExists(notMade));

    EXPECT_EQ(KX_ResolveRelativeFolder(dir / "base", "../out", false, true), "");
    EXPECT_FALSE(KX_FolderExists(dir / "out"));

    WriteAll(dir / "file", "x");
    EXPECT_EQ(KX_ResolveRelativeFolder(dir.path(), "file/sub", false, true), "");
}

TEST_F(FilesTest, CanonicalPathIsTheRealPathWithCaseKept) {
    MakeFolder(dir / "Real/Sub");
    WriteAll(dir / "Real/Sub/File.trovu", "x");
    ASSERT_EQ(::symlink((dir / "Real").c_str(), (dir / "Alias").c_str()), 0);
    const std::string real = KX_GetCanonicalPath(dir / "Real/Sub/File.trovu");
    EXPECT_EQ(KX_GetCanonicalPath(dir / "Alias/Sub/../Sub/File.trovu"), real);
    EXPECT_NE(real.find("Real/Sub/File.trovu"), std::string::npos);
    EXPECT_EQ(KX_GetCanonicalPath(""), "");
    // a path that does not exist comes back as given
    EXPECT_EQ(KX_GetLowerShortPath(dir / "Missing/FILE"), dir / "Missing/FILE");
}

// A path is taken as it is only when it is canonical already; every other spelling of the same file (a link on
// the way or at the end, an empty, "." or ".." part, a slash at the end) comes back as the real path.
TEST_F(FilesTest, CanonicalPathTakesOnlyCanonicalSpellingsAsTheyAre) {
    MakeFolder(dir / "Real/Sub");
    MakeFolder(dir / "Real/Other");
    WriteAll(dir / "Real/Sub/File.trovu", "x");
    ASSERT_EQ(::symlink((dir / "Real").c_str(), (dir / "Alias").c_str()), 0);
    ASSERT_EQ(::symlink("File.trovu", (dir / "Real/Sub/Link.trovu").c_str()), 0);
    const std::string base = KX_GetLowerShortPath(dir.path());  // the temporary folder may lie behind a link
    const std::string file = base + "/Real/Sub/File.trovu";
    const struct {
        std::string asked;
        std::string canonical;
    } cases[] = {
        {file, file},
        {base + "/Alias/Sub/File.trovu", file},
        {base + "/Real/Sub/Link.trovu", file},
        {base + "//Real/Sub/File.trovu", file},
        {base + "/Real/./Sub/File.trovu", file},
        {base + "/Real/Other/../Sub/File.trovu", file},
        {base + "/Real/Sub/", base + "/Real/Sub"},
        {base + "/Real/Sub/Missing.trovu", base + "/Real/Sub/Missing.trovu"},
    };
    for (const auto& c : cases) EXPECT_EQ(KX_GetCanonicalPath(c.asked), c.canonical) << c.asked;
}

TEST_F(FilesTest, WritabilityProbeLeavesNothingBehind) {
    EXPECT_TRUE(KX_IsFolderWritable(dir.path()));
    EXPECT_TRUE(KX_IsFolderWritable(dir.path() + "/"));
    EXPECT_TRUE(ListFolder(dir.path()).empty());
    EXPECT_FALSE(KX_IsFolderWritable(dir / "missing"));
}

TEST_F(FilesTest, WritabilityProbeDoesNotFollowALinkPlacedAtItsName) {
    WriteAll(dir / "victim", "precious");
    ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "testing_configdir_writability.dat").c_str()), 0);
    EXPECT_FALSE(KX_IsFolderWritable(dir.path()));
    EXPECT_EQ(ReadAll(dir / "victim"), "precious");
}

// The mask as umask() would answer it, read while it stays as it is; masks a default of 022 would not show.
TEST(Platform, TheUmaskIsReadWithoutChangingIt) {
    const mode_t before = ::umask(022);
    for (const mode_t mask : {mode_t{027}, mode_t{077}, mode_t{002}, mode_t{0}, mode_t{0777}}) {
        ::umask(mask);
        EXPECT_EQ(KX_CurrentUmask(), mask) << std::oct << mask;
        EXPECT_EQ(KX_CurrentUmask(), mask) << "unchanged by the read";
    }
    ::umask(before);
}

TEST(Platform, ModernSystemDefaultsApply) { EXPECT_TRUE(KX_IsVistaOrLater()); }

}  // namespace
