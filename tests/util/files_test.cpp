// Existence tests, sizes, deleting, copying and moving, folder trees, path identity and the writability probe,
// on real files in a fresh folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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

// A move into a name the caller made: renamed on one file system; copied whole from another (a memory file system
// where there is one), the source going only once the copy is there; never written through a link at the target.
TEST_F(FilesTest, MoveRenamesOrCopiesWholeAndNeverThroughALink) {
    struct stat here {
    }, shm{};
    char pattern[] = "/dev/shm/trovix-move-XXXXXX";
    const bool elsewhere = ::stat(dir.path().c_str(), &here) == 0 && ::stat("/dev/shm", &shm) == 0 &&
                           here.st_dev != shm.st_dev && ::mkdtemp(pattern);
    const std::string other = elsewhere ? std::string(pattern) : dir / "same";
    if (!elsewhere) MakeFolder(other);
    // Bigger than any one read, with bytes a text copy would change.
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7 % 256);

    for (const std::string& from : {dir / "update.bin", other + "/update.bin"}) {
        SCOPED_TRACE(from);
        WriteAll(from, bytes);
        ::chmod(from.c_str(), 0640);
        WriteAll(dir / "kept.bin", "");  // the name the caller made
        ASSERT_TRUE(KX_MoveFile(from, dir / "kept.bin"));
        EXPECT_EQ(ReadAll(dir / "kept.bin"), bytes);
        EXPECT_EQ(ModeOf(dir / "kept.bin"), 0640u);
        EXPECT_FALSE(KX_FileExists(from));
    }

    // Put in the made name's place by someone else: a link. Across file systems nothing is written through it.
    WriteAll(other + "/update.bin", bytes);
    WriteAll(dir / "victim", "not to be written");
    ::unlink((dir / "kept.bin").c_str());
    ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "kept.bin").c_str()), 0);
    if (elsewhere) {
        EXPECT_FALSE(KX_MoveFile(other + "/update.bin", dir / "kept.bin"));
        EXPECT_EQ(ReadAll(other + "/update.bin"), bytes);
    } else {
        // A rename replaces the link itself.
        EXPECT_TRUE(KX_MoveFile(other + "/update.bin", dir / "kept.bin"));
    }
    EXPECT_EQ(ReadAll(dir / "victim"), "not to be written");

    // Nothing to move: false, and the made name stays as it was.
    WriteAll(dir / "made", "");
    EXPECT_FALSE(KX_MoveFile(dir / "missing", dir / "made"));
    EXPECT_TRUE(KX_FileExists(dir / "made"));
    std::error_code ec;
    if (elsewhere) std::filesystem::remove_all(other, ec);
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

TEST(Platform, ModernSystemDefaultsApply) { EXPECT_TRUE(KX_IsVistaOrLater()); }

}  // namespace
