// Path texts: name parts, splitting, normalising, relative paths, list membership and display shortening.
#include <gtest/gtest.h>

#include <climits>

#include "util/Kxutils.h"

namespace {

struct NamePartsCase {
    const char* path;
    const char* name;
    const char* base;
    const char* folder;
};

class NamePartsTable : public ::testing::TestWithParam<NamePartsCase> {};

TEST_P(NamePartsTable, SplitAtTheLastSeparatorBeforeTheEnd) {
    const NamePartsCase& c = GetParam();
    EXPECT_EQ(KX_GetFileNamePart(c.path), c.name);
    EXPECT_EQ(KX_GetFileBaseNamePart(c.path), c.base);
    EXPECT_EQ(KX_GetFolderPart(c.path), c.folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, NamePartsTable,
                         ::testing::Values(NamePartsCase{"/dir/file.tar.gz", "file.tar.gz", "file", "/dir"},
                                           NamePartsCase{"/dir/sub/", "sub/", "sub/", "/dir"},
                                           NamePartsCase{"name", "name", "name", "name"}, NamePartsCase{"", "", "", ""},
                                           NamePartsCase{"/file", "file", "file", ""},
                                           NamePartsCase{"/", "/", "/", "/"},
                                           // text written on Windows still splits at '\'
                                           NamePartsCase{"C:\\dir\\", "dir\\", "dir\\", "C:"},
                                           NamePartsCase{"C:\\file", "file", "file", "C:"},
                                           NamePartsCase{"C:\\", "C:\\", "C:\\", "C:\\"},
                                           NamePartsCase{".profile", ".profile", "", ".profile"}));

TEST(PathSeparator, IsTheSlash) { EXPECT_EQ(KX_GetPathSeparator(), "/"); }

struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
};

class SplitPathTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathTable, GivesFolderNameAndExtension) {
    const SplitCase& c = GetParam();
    std::string folder = "x", name = "x", extension = "x";
    KX_SplitPath(c.path, folder, name, extension);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(extension, c.extension);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitPathTable,
                         ::testing::Values(SplitCase{"/dir/archive.tar.gz", "/dir", "archive.tar", "gz"},
                                           SplitCase{".profile", "", "profile", ""},
                                           SplitCase{"/home/u/Readme", "/home/u", "Readme", ""},
                                           SplitCase{"setup.sh", "", "setup", "sh"},
                                           // only '/' separates folders here
                                           SplitCase{"C:\\dir\\file.txt", "", "C:\\dir\\file", "txt"},
                                           SplitCase{"", "", "", ""}));

TEST(LowerCaseExtension, TakesTheTextAfterTheLastDotWhereverItIs) {
    EXPECT_EQ(KX_GetLowerCaseExtension("/a/Setup.EXE"), "exe");
    EXPECT_EQ(KX_GetLowerCaseExtension("/dir.old/Readme"), "old/readme");
    EXPECT_EQ(KX_GetLowerCaseExtension(" NoDot "), "nodot");
    EXPECT_EQ(KX_GetLowerCaseExtension("name."), "");
}

TEST(SeparatorEdits, TurnWindowsSeparatorsIntoOursAndDropOneTrailing) {
    std::string text = "C:\\a/b\\";
    KX_ForwardToBackslashes(text);
    EXPECT_EQ(text, "C:/a/b/");

    std::string folder = "\\srv\\share\\\\";
    KX_NormalizeFolderPath(folder);
    EXPECT_EQ(folder, "/srv/share/");  // only one trailing separator goes

    std::string root = "/";
    KX_NormalizeFolderPath(root);
    EXPECT_EQ(root, "");
}

TEST(TextEdits, DotsPunctuationAndTrailingSeparator) {
    std::string dotted = "pkg.v1.zip";
    KX_DotsToUnderscores(dotted);
    EXPECT_EQ(dotted, "pkg_v1_zip");

    std::string punctuated = " a,b.c/d\\e ";
    KX_RemovePathPunctuation(punctuated);
    EXPECT_EQ(punctuated, "abcde");

    for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"", ""}, {"/a", "/a/"}, {"/a/", "/a/"}, {"C:\\a\\", "C:\\a\\"}}) {
        std::string text = in;
        KX_AddTrailingBackslash(text);
        EXPECT_EQ(text, out) << "for '" << in << "'";
    }
}

TEST(MakeSafeFileName, ReplacesReservedBytesAndOptionallySpaces) {
    EXPECT_EQ(KX_MakeSafeFileName("a b:c.txt", true), "a_b_c_txt");
    EXPECT_EQ(KX_MakeSafeFileName("a b:c.txt", false), "a b_c_txt");
    EXPECT_EQ(KX_MakeSafeFileName("?x", false), "_x");
    EXPECT_EQ(KX_MakeSafeFileName("\"*./:;<=>?[\\]^|", false), std::string(15, '_'));
    // control bytes up to 13 go; 14..31 and bytes above 127 stay
    const std::string mixed = std::string("a\x01\x0d\x0e\x1f", 5) + "\xE9";
    EXPECT_EQ(KX_MakeSafeFileName(mixed, false), std::string("a__\x0e\x1f", 5) + "\xE9");
    EXPECT_EQ(KX_MakeSafeFileName(std::string(1, '\0'), false), "_");
}

struct RelativeCase {
    const char* path;
    bool relative;
};

class IsRelativePathTable : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(IsRelativePathTable, OnlyRootedAndDrivePathsAreAbsolute) {
    EXPECT_EQ(KX_IsRelativePath(GetParam().path), GetParam().relative) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Cases, IsRelativePathTable,
                         ::testing::Values(RelativeCase{"", true}, RelativeCase{"a", true}, RelativeCase{"/", false},
                                           RelativeCase{"/a/b", false}, RelativeCase{"//server/x", false},
                                           RelativeCase{"x/y", true}, RelativeCase{"../x", true},
                                           // Windows-authored values: refused where absolute paths are
                                           RelativeCase{"C:", false}, RelativeCase{"C:\\x", false},
                                           RelativeCase{"C:/x", false}, RelativeCase{"\\\\server\\x", false},
                                           RelativeCase{"C:x", true}, RelativeCase{"x\\y", true}));

struct ResolveCase {
    const char* base;
    const char* relative;
    bool allowParent;
    const char* result;
};

class ResolveRelativePathTable : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveRelativePathTable, CombinesBaseAndRelativePath) {
    const ResolveCase& c = GetParam();
    EXPECT_EQ(KX_ResolveRelativePath(c.base, c.relative, c.allowParent), c.result) << c.base << " + " << c.relative;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveRelativePathTable,
    ::testing::Values(ResolveCase{"/a/b", "../c", true, "/a/c/"}, ResolveCase{"/a/b/", "../../c", true, "/c/"},
                      ResolveCase{"/a", "../../../x", true, "/x/"}, ResolveCase{"/a", "", false, "/a/"},
                      ResolveCase{"/a", "sub/dir", false, "/a/sub/dir/"}, ResolveCase{"/a", "/x", true, ""},
                      ResolveCase{"/a", "C:\\x", true, ""}, ResolveCase{"/a", "../x", false, ""},
                      // any parent step is refused without permission, not only a leading one
                      ResolveCase{"/a", "sub/../../etc", false, ""}, ResolveCase{"/a", "x/..", false, ""},
                      ResolveCase{"/a", "..", false, ""},
                      // with permission, only the leading steps are resolved
                      ResolveCase{"/a/b", "../x/../y", true, "/a/x/../y/"},
                      // names that merely contain dots are no parent steps
                      ResolveCase{"/a", "..x/y..", false, "/a/..x/y../"},
                      // Windows-authored values
                      ResolveCase{"/a/b", "..\\Tools", true, "/a/Tools/"}, ResolveCase{"/a", "..\\x", false, ""},
                      ResolveCase{"", "x", true, ""}));

struct RelativeNameCase {
    const char* path;
    const char* base;
    int mode;
    const char* result;
};

class RelativeNameTable : public ::testing::TestWithParam<RelativeNameCase> {};

TEST_P(RelativeNameTable, NamesTheFileRelativeToTheBase) {
    const RelativeNameCase& c = GetParam();
    EXPECT_EQ(KX_GetRelativeNameWithoutExtension(c.path, c.base, c.mode), c.result)
        << c.path << " in " << c.base << " mode " << c.mode;
}

INSTANTIATE_TEST_SUITE_P(Cases, RelativeNameTable,
                         ::testing::Values(RelativeNameCase{"/a/b/c/x.trovu", "/a/b", 0, "c/x"},
                                           RelativeNameCase{"/a/b/c/x.trovu", "/a/b", 1, "c/x/"},
                                           RelativeNameCase{"/a/b/c/x.trovu", "/a/b", 2, "b/c/x"},
                                           RelativeNameCase{"/a/b/c/x.trovu", "/a/b/", 0, "c/x"},
                                           RelativeNameCase{"/a/b/c/x.trovu", "", 0, "x"},
                                           RelativeNameCase{"/a/b.d/x.trovu", "", 0, "x"},
                                           RelativeNameCase{"/a/b", "/a/b", 0, ""},
                                           RelativeNameCase{"/a", "/a/b/c", 0, "a"}, RelativeNameCase{"", "", 1, "/"}));

struct ListCase {
    const char* list;
    const char* path;
    bool found;
};

class PathInListTable : public ::testing::TestWithParam<ListCase> {};

TEST_P(PathInListTable, MatchesWholeNormalisedEntries) {
    EXPECT_EQ(KX_IsPathInList(GetParam().list, GetParam().path), GetParam().found)
        << GetParam().list << " / " << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Cases, PathInListTable,
                         ::testing::Values(ListCase{"/srv/a/ | /d/b/", "/srv/a", true},
                                           ListCase{"/srv/a/ | /d/b/", "/d/b/", true},
                                           ListCase{"\\srv\\a\\|/x", "/srv/a", true},
                                           ListCase{"/srv/ab", "/srv/a", false},
                                           // paths are case-sensitive here
                                           ListCase{"/Srv/A", "/srv/a", false}, ListCase{"", "/srv/a", false},
                                           ListCase{"", "", false}, ListCase{"/a||/b", "", true}));

TEST(ShortenPathForDisplay, KeepsHeadAndTailAroundDots) {
    std::string path(100, 'a');
    path[70] = 'T';  // no separator where the tail starts
    const std::string shortened = KX_ShortenPathForDisplay(path, 40);
    EXPECT_EQ(shortened, std::string(10, 'a') + "../.." + path.substr(70));

    path[70] = '/';  // the tail starts at a separator: no extra "/.."
    EXPECT_EQ(KX_ShortenPathForDisplay(path, 40), std::string(10, 'a') + ".." + path.substr(70));
}

TEST(ShortenPathForDisplay, LeavesNearlyFittingAndTinyPathsAlone) {
    const std::string path(45, 'p');
    EXPECT_EQ(KX_ShortenPathForDisplay(path, 40), path);  // over by exactly 5
    EXPECT_NE(KX_ShortenPathForDisplay(path + "p", 40), path + "p");
    EXPECT_EQ(KX_ShortenPathForDisplay("abcd", -100), "abcd");
}

TEST(ShortenPathForDisplay, OddMaximaNeverReadOutsideThePath) {
    const std::string path = "/home/user/some/rather/long/folder/name/file.trovu";
    for (int max : {0, 1, 2, -1, -50, INT_MIN}) {
        const std::string shortened = KX_ShortenPathForDisplay(path, max);
        EXPECT_EQ(shortened.substr(0, 4), "/h..") << max;
    }
    EXPECT_EQ(KX_ShortenPathForDisplay(path, INT_MAX), path);
}

TEST(SingularOrPlural, ChoosesByReference) {
    EXPECT_EQ(KX_SingularOrPlural(1, 1, "package", "packages"), "package");
    EXPECT_EQ(KX_SingularOrPlural(0, 1, "package", "packages"), "packages");
    EXPECT_EQ(KX_SingularOrPlural(2, 1, "package", "packages"), "packages");
}

}  // namespace
