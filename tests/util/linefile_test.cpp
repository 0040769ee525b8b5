// LineFileManager: the list, its dirty flag and its file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "tests/support/Waits.h"
#include "util/Kxutils_fd.h"
#include "util/Simplelinefilemanager.h"
#include "util_support.h"

namespace {

using Lines = std::vector<std::string>;

TEST(LineFileManagerList, AddFindRemoveAndTheDirtyFlag) {
    LineFileManager list;
    EXPECT_TRUE(list.lines.empty());
    EXPECT_FALSE(list.dirty);
    EXPECT_EQ(list.FindLine("a"), -1);

    EXPECT_TRUE(list.AddLine("/p/a.trovu", true));
    EXPECT_TRUE(list.dirty);
    list.dirty = false;
    EXPECT_FALSE(list.AddLine("/p/a.trovu", true));  // present: refused, flag untouched
    EXPECT_FALSE(list.dirty);
    EXPECT_TRUE(list.AddLine("/p/a.trovu", false));
    EXPECT_TRUE(list.AddLine("/p/b.trovu"));
    EXPECT_EQ(list.lines, (Lines{"/p/a.trovu", "/p/a.trovu", "/p/b.trovu"}));
    EXPECT_EQ(list.FindLine("/p/b.trovu"), 2);
    EXPECT_EQ(list.FindLine("/P/B.trovu"), -1);  // byte-exact

    list.dirty = false;
    EXPECT_TRUE(list.RemoveLine("/p/a.trovu"));  // only the first of the two
    EXPECT_TRUE(list.dirty);
    EXPECT_EQ(list.lines, (Lines{"/p/a.trovu", "/p/b.trovu"}));
    list.dirty = false;
    EXPECT_FALSE(list.RemoveLine("/p/c.trovu"));
    EXPECT_FALSE(list.dirty);

    list.Clear();
    EXPECT_TRUE(list.lines.empty());
    EXPECT_FALSE(list.dirty);
    list.AddLine("x");
    list.Cleanup();
    EXPECT_TRUE(list.lines.empty());
    EXPECT_FALSE(list.dirty);
}

struct LoadCase {
    const char* name;
    std::string bytes;
    Lines lines;
    bool dirty;
};

class LineFileLoadTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LineFileLoadTable, ReadsNonEmptyLines) {
    TempDir dir;
    WriteAll(dir / "list.txt", GetParam().bytes);
    LineFileManager list;
    list.AddLine("replaced by the load");
    ASSERT_TRUE(list.LoadFromFile(dir / "list.txt"));
    EXPECT_EQ(list.lines, GetParam().lines);
    EXPECT_EQ(list.dirty, GetParam().dirty);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineFileLoadTable,
    ::testing::Values(
        LoadCase{"BlankLinesSkipped", "a\n\nb", {"a", "b"}, true},
        LoadCase{"WindowsLineEnds", "a\r\nb\r\n\r\n", {"a", "b"}, true},
        LoadCase{"OnlyOneCrDropped", "a\r\r\n", {"a\r"}, true}, LoadCase{"LastLineWithoutLf", "x\ny", {"x", "y"}, true},
        LoadCase{"DuplicatesKept", "d\nd\n", {"d", "d"}, true},
        LoadCase{"BytesAsTheyAre", std::string("\xE9 \" \\x\0y\n", 9), {std::string("\xE9 \" \\x\0y", 8)}, true},
        LoadCase{"Empty", "", {}, false}, LoadCase{"OnlyBlankLines", "\n\r\n\n", {}, false}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(LineFileManagerFile, FailedLoadsKeepTheList) {
    TempDir dir;
    LineFileManager list;
    list.AddLine("kept");
    EXPECT_FALSE(list.LoadFromFile(dir / "missing.txt"));
    EXPECT_FALSE(list.LoadFromFile(dir.path()));  // a folder
    EXPECT_EQ(list.lines, Lines{"kept"});
    EXPECT_TRUE(list.dirty);
}

TEST(LineFileManagerFile, OversizedFileIsRefused) {
    TempDir dir;
    const std::string path = dir / "huge.txt";
    WriteAll(path, "");
    ASSERT_EQ(::truncate(path.c_str(), 64L * 1024 * 1024), 0);  // sparse
    LineFileManager list;
    list.AddLine("kept");
    EXPECT_FALSE(list.LoadFromFile(path));
    EXPECT_EQ(list.lines, Lines{"kept"});
}

TEST(LineFileManagerFile, SavesLfTerminatedLinesAndReadsThemBack) {
    TempDir dir;
    LineFileManager list;
    list.AddLine("x");
    list.AddLine("y");
    ASSERT_TRUE(list.SaveToFile(dir / "list.txt", true));
    EXPECT_EQ(ReadAll(dir / "list.txt"), "x\ny\n");
    EXPECT_FALSE(list.dirty);
    EXPECT_EQ(ListFolder(dir.path()), Lines{"list.txt"});  // no temporary left over

    LineFileManager again;
    ASSERT_TRUE(again.LoadFromFile(dir / "list.txt"));
    EXPECT_EQ(again.lines, (Lines{"x", "y"}));
    EXPECT_TRUE(again.dirty);  // the load added lines
}

TEST(LineFileManagerFile, OnlyIfDirtySkipsACleanList) {
    TempDir dir;
    WriteAll(dir / "list.txt", "on disk\n");
    LineFileManager list;
    EXPECT_TRUE(list.SaveToFile(dir / "list.txt", true));
    EXPECT_EQ(ReadAll(dir / "list.txt"), "on disk\n");
    EXPECT_TRUE(list.SaveToFile(dir / "list.txt", false));  // forced: an empty list empties the file
    EXPECT_EQ(ReadAll(dir / "list.txt"), "");

    ASSERT_TRUE(list.LoadFromFile(dir / "list.txt"));
    EXPECT_FALSE(list.dirty);
    WriteAll(dir / "list.txt", "a\n");
    ASSERT_TRUE(list.LoadFromFile(dir / "list.txt"));
    WriteAll(dir / "list.txt", "changed meanwhile\n");
    EXPECT_TRUE(list.SaveToFile(dir / "list.txt", true));  // the load left the list dirty
    EXPECT_EQ(ReadAll(dir / "list.txt"), "a\n");
}

TEST(LineFileManagerFile, FailedSaveLosesNothing) {
    TempDir dir;
    LineFileManager list;
    list.AddLine("new");
    EXPECT_FALSE(list.SaveToFile(dir / "no-such-folder/list.txt"));
    EXPECT_TRUE(list.dirty);
    EXPECT_FALSE(list.SaveToFile(dir.path() + "/"));
    MakeFolder(dir / "taken");
    EXPECT_FALSE(list.SaveToFile(dir / "taken"));  // a folder cannot be replaced by the list
    EXPECT_TRUE(KX_FolderExists(dir / "taken"));
    EXPECT_TRUE(list.dirty);
    EXPECT_EQ(ListFolder(dir.path()), Lines{"taken"});
}

// A pipe in place of the list is refused at once, never waited on.
TEST(LineFileManagerFile, APipeIsRefusedWithoutBlocking) {
    TempDir dir;
    const std::string path = dir / "DisabledPackages.txt";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    LineFileManager list;
    list.AddLine("kept");
    {
        const Watchdog watchdog("loading a pipe named as the list", std::chrono::seconds(30));
        EXPECT_FALSE(list.LoadFromFile(path));
    }
    EXPECT_EQ(list.lines, Lines{"kept"});
}

// Saves killed between creating their temporary file and renaming it leave the temporary behind; the next save
// of the same file removes it, so killed saves never pile up. Other files' temporaries and other names stay.
TEST(LineFileManagerFile, ASaveRemovesWhatKilledSavesLeftBehind) {
    TempDir dir;
    const std::string path = dir / "DisabledPackages.txt";
    for (int i = 0; i < 5; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KxSafeSave out(path);
            out.Write("half\n", 5);
            ::kill(::getpid(), SIGKILL);  // dies in the middle of the save
            std::_Exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    // Each save cleared the temporary the one before it left; the saves' lock file of the killed ones stays.
    EXPECT_EQ(ListFolder(dir.path()).size(), 2u);
    const Lines kept = {".DisabledPackages.txt.tvxAb12C", ".Other.txt.tvxAb12Cd", "DisabledPackages.txt.backup"};
    for (const std::string& name : kept) WriteAll(dir / name, "x");

    LineFileManager list;
    list.AddLine("/opt/a.trovu");
    ASSERT_TRUE(list.SaveToFile(path));
    Lines expected = kept;
    expected.push_back("DisabledPackages.txt");
    std::sort(expected.begin(), expected.end());
    Lines now = ListFolder(dir.path());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, expected);
    EXPECT_EQ(ReadAll(path), "/opt/a.trovu\n");
}

TEST(LineFileManagerFile, SaveKeepsTheFilesPermissions) {
    TempDir dir;
    WriteAll(dir / "list.txt", "old\n");
    ::chmod((dir / "list.txt").c_str(), 0640);
    LineFileManager list;
    list.AddLine("new");
    ASSERT_TRUE(list.SaveToFile(dir / "list.txt"));
    EXPECT_EQ(ModeOf(dir / "list.txt"), 0640u);
    EXPECT_EQ(ReadAll(dir / "list.txt"), "new\n");
}

}  // namespace
