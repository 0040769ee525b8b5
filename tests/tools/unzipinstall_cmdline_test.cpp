// unzipinstall's command line, its help and its answers to missing or broken archives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "unzip_support.h"

namespace {

using ::testing::HasSubstr;

TEST(UnzipInstallCommandLine, HelpNamesEveryOption) {
    TempDir scratch;
    const RunResult r = RunUnzipInstall({"--help"}, scratch.path());
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"-d DIR", "-o ", "-qq", "-ws NAME", "-wc NAME", "-wu NAME", "PATTERNS"})
        EXPECT_THAT(r.out, HasSubstr(option));
}

struct BadLine {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class UnzipInstallBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(UnzipInstallBadLine, IsRefusedWithUsageAndExitTwo) {
    TempDir scratch;
    const RunResult r = RunUnzipInstall(GetParam().args, scratch.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr(GetParam().message));
    EXPECT_THAT(r.err, HasSubstr("Usage: unzipinstall"));
}

INSTANTIATE_TEST_SUITE_P(Lines, UnzipInstallBadLine,
                         ::testing::Values(BadLine{"NoArguments", {}, "no target folder given"},
                                           BadLine{"NoFolder", {"-qq", "a.zip"}, "no target folder given"},
                                           BadLine{"NoArchive", {"-d", "out"}, "no archive given"},
                                           BadLine{"FolderWithoutValue", {"a.zip", "-d"}, "no target folder given"},
                                           BadLine{
                                               "WaitWithoutValue", {"-d", "out", "-wc"}, "option -wc needs a value"},
                                           BadLine{"UnknownOption", {"-x", "-d", "out", "a.zip"}, "unknown option -x"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadArchive {
    const char* name;
    const char* message;
};

class UnzipInstallBadArchive : public ::testing::TestWithParam<BadArchive> {};

TEST_P(UnzipInstallBadArchive, ExitsThreeWithAClearMessageAndWritesNothing) {
    TempDir scratch;
    const std::string archive = scratch / "update.zip";
    const std::string name = GetParam().name;
    if (name == "Garbage") {
        WriteAll(archive, std::string(4096, '\x5a'));
    } else if (name == "Truncated" || name == "Empty") {
        ASSERT_TRUE(WriteZip(archive, {{"a.txt", std::string(20000, 'a')}, {"b.txt", "b"}}));
        const std::string whole = ReadAll(archive);
        WriteAll(archive, name == "Empty" ? std::string() : whole.substr(0, whole.size() / 2));
    } else if (name == "Pipe") {
        // Its directory comes last, so a pipe could not be unpacked as it streams in; it is not waited on either.
        ASSERT_EQ(::mkfifo(archive.c_str(), 0600), 0);
    }
    const RunResult r = RunUnzipInstall({"-qq", "-o", "-d", scratch / "target", archive}, scratch.path());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_THAT(r.err, HasSubstr(GetParam().message));
    EXPECT_TRUE(ListTree(scratch / "target").empty());
}

INSTANTIATE_TEST_SUITE_P(Archives, UnzipInstallBadArchive,
                         ::testing::Values(BadArchive{"Missing", "No such file or directory"},
                                           BadArchive{"Garbage", "cannot open archive"}, BadArchive{"Empty", "archive"},
                                           BadArchive{"Truncated", "archive"},
                                           BadArchive{"Pipe", "it is not a regular file"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
