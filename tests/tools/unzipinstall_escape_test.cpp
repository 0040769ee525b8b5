// unzipinstall never writes outside the target folder, whatever the archive's entries try.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "unzip_support.h"

namespace {

using ::testing::HasSubstr;

struct EscapeCase {
    const char* name;
    std::vector<ZipItem> items;  // "@OUT@" in a path or link target stands for the outside folder
};

std::string Expand(std::string text, const std::string& outside) {
    const std::string token = "@OUT@";
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token))
        text.replace(at, token.size(), outside);
    return text;
}

class UnzipInstallEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(UnzipInstallEscape, NothingLandsOutsideAndTheRestIsStillUnpacked) {
    TempDir scratch;
    const std::string outside = scratch / "outside";
    const std::string target = scratch / "target";
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);

    std::vector<ZipItem> items;
    for (ZipItem item : GetParam().items) {
        item.path = Expand(item.path, outside);
        item.content = Expand(item.content, outside);
        items.push_back(item);
    }
    items.push_back({"good.txt", "fine"});
    ASSERT_TRUE(WriteZip(scratch / "evil.zip", items));

    const RunResult r = RunUnzipInstall({"-qq", "-o", "-d", target, scratch / "evil.zip"}, scratch.path());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("refused"));
    EXPECT_TRUE(ListTree(outside).empty()) << "written outside: " << ::testing::PrintToString(ListTree(outside));
    EXPECT_EQ(ReadAll(target + "/good.txt"), "fine");
    // Nothing beside the two folders appeared in the scratch folder either.
    EXPECT_EQ(ListTree(scratch.path()).size(), ListTree(target).size() + ListTree(outside).size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Entries, UnzipInstallEscape,
                         ::testing::Values(EscapeCase{"DotDot", {{"../outside/evil.txt", "x"}}},
                                           EscapeCase{"DotDotInTheMiddle", {{"sub/../../outside/evil.txt", "x"}}},
                                           EscapeCase{"AbsoluteName", {{"@OUT@/evil.txt", "x"}}},
                                           EscapeCase{"BackslashDotDot", {{"..\\outside\\evil.txt", "x"}}},
                                           EscapeCase{"RelativeLinkOutThenFileThroughIt",
                                                      {{"link", "../outside", ZipItem::Link}, {"link/evil.txt", "x"}}},
                                           EscapeCase{"AbsoluteLinkOutThenFileThroughIt",
                                                      {{"link", "@OUT@", ZipItem::Link}, {"link/evil.txt", "x"}}},
                                           EscapeCase{
                                               "LinkToAFileOutsideThenOverwriteIt",
                                               {{"victim", "../outside/victim.txt", ZipItem::Link}, {"victim", "x"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnzipInstallEscapeFolder, ALinkAlreadyInTheTargetIsNotWrittenThrough) {
    TempDir scratch;
    const std::string outside = scratch / "outside";
    const std::string target = scratch / "target";
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (target + "/plugins").c_str()), 0);
    ASSERT_TRUE(WriteZip(scratch / "p.zip", {{"plugins/evil.txt", "x"}}));

    const RunResult r = RunUnzipInstall({"-qq", "-o", "-d", target, scratch / "p.zip"}, scratch.path());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(ListTree(outside).empty());
}

}  // namespace
