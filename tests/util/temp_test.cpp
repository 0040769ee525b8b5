// The private temporary folder and the names reserved in it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "util_support.h"

namespace {

class TempTest : public ::testing::Test {
protected:
    TempDir runtime;
    EnvScope env{{{"XDG_RUNTIME_DIR", runtime.path()}, {"HOME", runtime.path()}}};
    std::string Tmp() const { return runtime / "trovix-tvx/"; }
};

TEST_F(TempTest, PrivateFolderIsCreatedOwnerOnly) {
    EXPECT_EQ(KX_GetTempFolderPath(), Tmp());
    EXPECT_EQ(ModeOf(runtime / "trovix-tvx"), 0700u);
    ::chmod((runtime / "trovix-tvx").c_str(), 0755);  // loosened by someone: tightened again on use
    EXPECT_EQ(KX_GetTempFolderPath(), Tmp());
    EXPECT_EQ(ModeOf(runtime / "trovix-tvx"), 0700u);
}

TEST_F(TempTest, LinkInPlaceOfThePrivateFolderIsRefused) {
    TempDir elsewhere;
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), (runtime / "trovix-tvx").c_str()), 0);
    env.Set("TMPDIR", elsewhere.path());
    // the runtime folder's name is taken by a link, so the per-user folder below TMPDIR is used instead
    const std::string folder = KX_GetTempFolderPath();
    EXPECT_EQ(folder, elsewhere / ("trovix-tvx-" + std::to_string(::geteuid()) + "/"));
    EXPECT_EQ(ModeOf(elsewhere / ("trovix-tvx-" + std::to_string(::geteuid()))), 0700u);
}

TEST_F(TempTest, FallsBackToTmpdirWithoutARuntimeFolder) {
    TempDir tmpdir;
    env.Set("XDG_RUNTIME_DIR", "relative/not/usable");
    env.Set("TMPDIR", tmpdir.path() + "/");
    EXPECT_EQ(KX_GetTempFolderPath(), tmpdir / ("trovix-tvx-" + std::to_string(::geteuid()) + "/"));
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
    env.Set("XDG_RUNTIME_DIR", "");
    env.Set("TMPDIR", blocked.path());
    EXPECT_EQ(KX_GetTempFolderPath(), "");
    EXPECT_EQ(KX_CreateTempFile(), "");
    EXPECT_EQ(KX_GetUniqueTempFileName("a"), "");
    EXPECT_EQ(KX_CreateUniqueTempFolder("a"), "");
}

}  // namespace
