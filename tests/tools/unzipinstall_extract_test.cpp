// unzipinstall unpacking ordinary archives: everything, by pattern, existing files, quiet mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "unzip_support.h"

namespace {

using ::testing::HasSubstr;

const std::vector<ZipItem> kPackage = {
    {"bin/", "", ZipItem::Folder},
    {"bin/tool.sh", "#!/bin/sh\necho hi\n", ZipItem::File, 0755},
    {"readme.txt", "read me\n"},
    {"pkg/app.trovu", "<root/>"},
    {"pkg/App.ICO", "icon"},
    {"lib/", "", ZipItem::Folder},
    {"lib/current", "../bin/tool.sh", ZipItem::Link},
};

class UnzipInstallExtract : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.path().empty());
        archive = scratch / "package.zip";
        target = scratch / "target";
        ASSERT_TRUE(WriteZip(archive, kPackage));
    }
    TempDir scratch;
    std::string archive;
    std::string target;
};

TEST_F(UnzipInstallExtract, UnpacksEveryEntryKeepingContentRunBitsAndInsideLinks) {
    const RunResult r = RunUnzipInstall({"-qq", "-o", "-d", target, archive}, scratch.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ListTree(target),
              (std::vector<std::string>{"bin/tool.sh", "lib/current", "pkg/App.ICO", "pkg/app.trovu", "readme.txt"}));
    EXPECT_EQ(ReadAll(target + "/readme.txt"), "read me\n");
    struct stat st {};
    ASSERT_EQ(::stat((target + "/bin/tool.sh").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR) << "an installed script stays runnable";
    // A link that stays inside the folder is an ordinary part of a package.
    EXPECT_EQ(ReadAll(target + "/lib/current"), "#!/bin/sh\necho hi\n");
    EXPECT_TRUE(r.out.empty()) << "-qq lists nothing: " << r.out;
}

TEST_F(UnzipInstallExtract, CreatesAMissingTargetFolderTree) {
    const std::string deep = target + "/a/b";
    ASSERT_EQ(RunUnzipInstall({"-qq", "-d", deep, archive}, scratch.path()).exitCode, 0);
    EXPECT_EQ(ReadAll(deep + "/readme.txt"), "read me\n");
}

TEST_F(UnzipInstallExtract, PatternsSelectEntriesAnywhereInTheTreeIgnoringCase) {
    // The engine asks for the description files and icons of a zipped package this way.
    const RunResult r = RunUnzipInstall({"-qq", "-o", "-d", target, archive, "*.trovu", "*.ico"}, scratch.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ListTree(target), (std::vector<std::string>{"pkg/App.ICO", "pkg/app.trovu"}));
}

TEST_F(UnzipInstallExtract, ExistingFilesAreReplacedOnlyWithOverwrite) {
    ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
    WriteAll(target + "/readme.txt", "old");

    RunResult r = RunUnzipInstall({"-d", target, archive, "readme.txt"}, scratch.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(target + "/readme.txt"), "old");
    EXPECT_THAT(r.err, HasSubstr("kept existing 'readme.txt'"));

    r = RunUnzipInstall({"-o", "-d", target, archive, "readme.txt"}, scratch.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(target + "/readme.txt"), "read me\n");
    EXPECT_THAT(r.out, HasSubstr("inflating: readme.txt"));
}

TEST_F(UnzipInstallExtract, UpdateSignalIsNotedAndProgramsThatDoNotRunAreNotWaitedFor) {
    const RunResult r = RunUnzipInstall(
        {"-qq", "-o", "-d", target, "-ws", "MyEditorSignal", "-wc", "no-such-program-tvx", "-wu", "trovix", archive},
        scratch.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("update signal 'MyEditorSignal' noted"));
    EXPECT_EQ(ReadAll(target + "/readme.txt"), "read me\n");
}

}  // namespace
