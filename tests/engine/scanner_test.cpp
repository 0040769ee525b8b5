// Package discovery: the folder scanner, its filter, and redirect files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/KxConfigManager.h"
#include "engine/KxFileSearchFilter.h"
#include "engine/KxFolderListing.h"
#include "engine/KxRedirectFiles.h"
#include "tests/support/TempDir.h"
#include "util/Kxutils_win.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempTree : public ::testing::Test {
protected:
    // Writes root/relative (creating its folders) and returns its full path.
    std::string Write(const std::string& relative, const std::string& bytes = "<x/>") {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string Folder(const std::string& relative) {
        fs::create_directories(root / relative);
        return (root / relative).string();
    }
    std::string Path(const std::string& relative = "") const {
        return relative.empty() ? root.string() : (root / relative).string();
    }

    TempDir temp;
    const fs::path root{temp.path()};
};

// Key and path (relative to the test folder) of every record, in the order found.
std::vector<std::pair<std::string, std::string>> Found(const KxConfigEntryManager& scanner, const std::string& base) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < scanner.GetFoundCount(); ++i) {
        const ConfigEntry* record = scanner.GetFoundFile(i);
        std::string path = record->GetFullPath();
        if (path.rfind(base + "/", 0) == 0) path = path.substr(base.size() + 1);
        out.emplace_back(record->GetKey(), path);
    }
    return out;
}

// The scanner with its tuning members reachable, and hooks that a test can steer.
class TunableScanner : public KxConfigEntryManager {
public:
    using KxConfigEntryManager::exclusionList;
    using KxConfigEntryManager::filter;
    using KxConfigEntryManager::restrictTo;
    using KxConfigEntryManager::timeLimit;

    int cancelAfter = -1;    // cancel once this many files were found
    std::string doNotEnter;  // a folder name that ShouldDescendInto refuses
    std::vector<std::string> entered;

protected:
    void OnFileFound(const std::string&) override {
        if (cancelAfter >= 0 && GetFoundCount() + 1 >= cancelAfter) cancelled = true;
    }
    void OnEnterFolder(const std::string& folder) override { entered.push_back(folder); }
    bool ShouldDescendInto(const std::string& folder) override {
        return doNotEnter.empty() || !folder.ends_with("/" + doNotEnter);
    }
};

using Scanner = TempTree;

TEST_F(Scanner, WalksTheTreeSkippingRetiredFolders) {
    Write("a.trovu");
    Write("B.TROVU");  // the pattern ignores case
    Write("notes.txt");
    Write("x.trovuredirect");
    Write("x.trovu.bak");
    Write("Tools/editor.trovu");
    Write("My.Tools/editor.trovu");  // the key ends at the first '.' after the root
    Write("a/b/c/deep.trovu");
    for (const char* skipped : {"Junk", "JUNK", "junk", "Old", "OLD", "old", "Disabled"})
        Write(std::string(skipped) + "/hidden.trovu");
    Write("JunK/k.trovu");  // only the exact spellings are skipped
    Write("disabled/d.trovu");
    Write("OldStuff/o.trovu");
    Write("pkg.trovu/inner.trovu");  // a folder named like a description file is entered, not recorded

    KxConfigEntryManager scanner;
    scanner.SetSearchPattern("*.trovu", false, true);
    scanner.SetSearchFolders(Path());
    scanner.Scan(true);

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "a.trovu"},
        {"B", "B.TROVU"},
        {"a/b/c/deep", "a/b/c/deep.trovu"},
        {"disabled/d", "disabled/d.trovu"},
        {"JunK/k", "JunK/k.trovu"},
        {"My", "My.Tools/editor.trovu"},
        {"OldStuff/o", "OldStuff/o.trovu"},
        {"pkg", "pkg.trovu/inner.trovu"},
        {"Tools/editor", "Tools/editor.trovu"},
    };
    EXPECT_EQ(Found(scanner, Path()), expected);
    for (int i = 0; i < scanner.GetFoundCount(); ++i) EXPECT_FALSE(scanner.GetFoundFile(i)->IsDuplicate()) << i;

    // Not recursive: only the folder itself.
    scanner.SetSearchPattern("*.trovu", false, false);
    scanner.Scan(true);
    EXPECT_EQ(scanner.GetFoundCount(), 2);
}

TEST_F(Scanner, KeysDuplicatesAndFilesNamedDirectly) {
    Write("one/x.trovu");
    Write("two/x.trovu");
    Write("two/sub/y.trovu");
    const std::string archive = Write("pkg.trovuzip");

    KxConfigEntryManager scanner;
    scanner.SetSearchPattern("*.trovu", false, true);
    // A folder and its parent reach the same file under two keys; a file named in the list is its own root.
    scanner.SetSearchFolders(Path("one") + "|" + Path("two") + "|" + Path("two/sub") + "|" + archive + "|" +
                             Path("missing"));
    scanner.Scan(true);

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"x", "one/x.trovu"},     {"x", "two/x.trovu"}, {"sub/y", "two/sub/y.trovu"},
        {"y", "two/sub/y.trovu"}, {"", "pkg.trovuzip"},
    };
    ASSERT_EQ(Found(scanner, Path()), expected);
    EXPECT_FALSE(scanner.GetFoundFile(0)->IsDuplicate());
    EXPECT_TRUE(scanner.GetFoundFile(1)->IsDuplicate());
    EXPECT_FALSE(scanner.GetFoundFile(2)->IsDuplicate());
    EXPECT_TRUE(scanner.HasDuplicateKey(scanner.GetFoundFile(0)));
    EXPECT_FALSE(scanner.HasDuplicateKey(scanner.GetFoundFile(4)));
    EXPECT_EQ(scanner.GetFoundFile(5), nullptr);
    EXPECT_EQ(scanner.GetFoundFile(-1), nullptr);

    // Without clear the next scan adds to the list; with clear it starts again.
    scanner.Scan(false);
    EXPECT_EQ(scanner.GetFoundCount(), 10);
    EXPECT_TRUE(scanner.GetFoundFile(9)->IsDuplicate());
    scanner.Scan(true);
    EXPECT_EQ(scanner.GetFoundCount(), 5);

    // Nothing to search finds nothing.
    scanner.ClearSearchFolders();
    scanner.Scan(true);
    EXPECT_EQ(scanner.GetFoundCount(), 0);
}

TEST_F(Scanner, RecordsLastWriteTimeFromTheListing) {
    const std::string file = Write("t.trovu");
    const timespec times[2] = {{1577836800, 0}, {1577836800, 500}};  // 2020-01-01 00:00:00 UTC, +500 ns
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    KxConfigEntryManager scanner;
    scanner.SetSearchPattern("*.trovu", false, true);
    scanner.SetSearchFolders(Path() + "|" + file);
    scanner.Scan(true);
    ASSERT_EQ(scanner.GetFoundCount(), 2);
    EXPECT_EQ(scanner.GetFoundFile(0)->GetLastWriteTime().Ticks(), 132223104000000005ull);
    EXPECT_FALSE(scanner.GetFoundFile(1)->GetLastWriteTime().IsSet());  // named directly: no listing
}

TEST_F(Scanner, ExclusionsRestrictionFilterAndHooks) {
    Write("keep/a.trovu");
    Write("keep/Backup-Old.trovu");
    Write("backup-folder/b.trovu");
    Write("skipme/c.trovu");
    Write("skipme/deeper/d.trovu");

    TunableScanner scanner;
    scanner.SetSearchPattern("*.trovu", false, true);
    scanner.SetSearchFolders(Path());

    scanner.exclusionList = "skipme|";
    scanner.Scan(true);
    EXPECT_EQ(scanner.GetFoundCount(), 3);  // neither skipme nor anything below it

    // The filter sees found files, not the folders walked on the way.
    scanner.exclusionList.clear();
    scanner.filter.excludeList = {"backup"};
    scanner.Scan(true);
    std::vector<std::pair<std::string, std::string>> expected = {{"backup-folder/b", "backup-folder/b.trovu"},
                                                                 {"keep/a", "keep/a.trovu"},
                                                                 {"skipme/c", "skipme/c.trovu"},
                                                                 {"skipme/deeper/d", "skipme/deeper/d.trovu"}};
    EXPECT_EQ(Found(scanner, Path()), expected);
    scanner.filter.excludeList.clear();

    scanner.restrictTo = "/keep/";  // compared with the lower-cased path
    scanner.Scan(true);
    EXPECT_EQ(scanner.GetFoundCount(), 2);
    scanner.restrictTo.clear();

    scanner.doNotEnter = "deeper";
    scanner.entered.clear();
    scanner.Scan(true);
    EXPECT_EQ(scanner.GetFoundCount(), 4);
    EXPECT_EQ(scanner.entered.size(), 4u);  // the root and its three folders
    scanner.doNotEnter.clear();

    // Cancelling stops the walk at once; the next scan starts afresh.
    scanner.cancelAfter = 2;
    scanner.Scan(true);
    EXPECT_EQ(scanner.GetFoundCount(), 2);
    scanner.cancelAfter = -1;
    scanner.Scan(true);
    EXPECT_EQ(scanner.GetFoundCount(), 5);
}

TEST_F(Scanner, FolderModeRecordsMatchingFolders) {
    Write("pkg.trovu/inner.trovu");
    Write("file.trovu");
    Folder("other/nested.trovu");

    KxConfigEntryManager scanner;
    scanner.SetSearchPattern("*.trovu", true, true);
    scanner.SetSearchFolders(Path());
    scanner.Scan(true);
    // The folder's own matches come before those of its sub-folders.
    const std::vector<std::pair<std::string, std::string>> expected = {{"pkg", "pkg.trovu"},
                                                                       {"other/nested", "other/nested.trovu"}};
    EXPECT_EQ(Found(scanner, Path()), expected);
}

TEST_F(Scanner, LinksAreFollowedButLoopsEnd) {
    Write("pkgs/a.trovu");
    Write("elsewhere/e.trovu");
    fs::create_directory_symlink(root / "pkgs", root / "pkgs" / "loop");  // a folder that contains itself
    fs::create_directory_symlink(root / "elsewhere", root / "pkgs" / "link");
    fs::create_symlink(root / "nowhere.trovu", root / "pkgs" / "dangling.trovu");

    KxConfigEntryManager scanner;
    scanner.SetSearchPattern("*.trovu", false, true);
    scanner.SetSearchFolders(Path("pkgs"));
    scanner.Scan(true);
    const std::vector<std::pair<std::string, std::string>> expected = {{"a", "pkgs/a.trovu"},
                                                                       {"link/e", "pkgs/link/e.trovu"}};
    EXPECT_EQ(Found(scanner, Path()), expected);
}

// Links that lead up the tree or round in a circle: every folder is walked once from a search folder, and a
// link to a folder that contains the one being walked ("/", an ancestor, "..") is not followed at all.
struct LinkWalkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link (under the test folder) -> target
    std::vector<std::pair<std::string, std::string>> expected;
};

class ScannerLinks : public TempTree, public ::testing::WithParamInterface<LinkWalkCase> {};

TEST_P(ScannerLinks, WalkEachFolderOnceAndNeverUpTheTree) {
    Write("pkgs/a.trovu");
    Write("pkgs/x/fx.trovu");
    Write("pkgs/y/fy.trovu");
    Write("above.trovu");  // beside the search folder: only a walk up the tree finds it
    Write("elsewhere/e.trovu");
    for (const auto& [link, target] : GetParam().links) {
        const std::string to = !target.empty() && (target[0] == '/' || target[0] == '.') ? target : Path(target);
        ASSERT_EQ(::symlink(to.c_str(), Path(link).c_str()), 0) << link;
    }

    KxConfigEntryManager scanner;
    scanner.SetSearchPattern("*.trovu", false, true);
    scanner.SetSearchFolders(Path("pkgs"));
    scanner.Scan(true);
    EXPECT_EQ(Found(scanner, Path()), GetParam().expected);
}

const std::vector<std::pair<std::string, std::string>> kPlainTree = {
    {"a", "pkgs/a.trovu"}, {"x/fx", "pkgs/x/fx.trovu"}, {"y/fy", "pkgs/y/fy.trovu"}};

INSTANTIATE_TEST_SUITE_P(
    Scanner, ScannerLinks,
    ::testing::Values(LinkWalkCase{"to_the_disk_root", {{"pkgs/x/disk", "/"}}, kPlainTree},
                      LinkWalkCase{"to_an_ancestor", {{"pkgs/x/up", ""}}, kPlainTree},  // "" stands for the test folder
                      LinkWalkCase{"to_the_parent_by_dots", {{"pkgs/x/dots", ".."}}, kPlainTree},
                      LinkWalkCase{"to_the_search_folder", {{"pkgs/y/back", "pkgs"}}, kPlainTree},
                      // x leads to y and y back to x: y's files are found once, through the first way there.
                      LinkWalkCase{
                          "loop_of_links",
                          {{"pkgs/x/to-y", "pkgs/y"}, {"pkgs/y/to-x", "pkgs/x"}},
                          {{"a", "pkgs/a.trovu"}, {"x/fx", "pkgs/x/fx.trovu"}, {"x/to-y/fy", "pkgs/x/to-y/fy.trovu"}}},
                      LinkWalkCase{"two_links_to_one_folder",
                                   {{"pkgs/l1", "elsewhere"}, {"pkgs/l2", "elsewhere"}},
                                   {{"a", "pkgs/a.trovu"},
                                    {"l1/e", "pkgs/l1/e.trovu"},
                                    {"x/fx", "pkgs/x/fx.trovu"},
                                    {"y/fy", "pkgs/y/fy.trovu"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FolderListCase {
    const char* name;
    std::vector<std::string> additions;  // one AddSearchFolders call each
    std::string expected;
};

class SearchFolderList : public ::testing::TestWithParam<FolderListCase> {};

TEST_P(SearchFolderList, AddsEachFolderOnceNormalised) {
    KxConfigEntryManager scanner;
    for (const auto& folders : GetParam().additions) scanner.AddSearchFolders(folders);
    EXPECT_EQ(scanner.GetSearchFolders(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scanner, SearchFolderList,
    ::testing::Values(FolderListCase{"empty", {"", " | |"}, ""},
                      FolderListCase{"trailing_separator_and_blanks", {"  /x/a/ ", "/x/a", " /x/b/|/x/a"}, "/x/a|/x/b"},
                      FolderListCase{"windows_separators", {"\\x\\a\\", "/x/a"}, "/x/a"},
                      FolderListCase{"case_is_kept_apart", {"/x/A", "/x/a"}, "/x/A|/x/a"},
                      FolderListCase{"quoted_bar_does_not_split", {"\"/x/a|b\"|/y"}, "\"/x/a|b\"|/y"},
                      FolderListCase{"order_of_first_mention", {"/c|/a", "/b|/c"}, "/c|/a|/b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScannerFolderList, SetSearchFoldersReplacesAndNormalisesAgain) {
    KxConfigEntryManager scanner;
    scanner.AddSearchFolders("/a|/b");
    scanner.SetSearchFolders("/b/|/c|/b");
    EXPECT_EQ(scanner.GetSearchFolders(), "/b|/c");
    scanner.ClearSearchFolders();
    EXPECT_EQ(scanner.GetSearchFolders(), "");
}

TEST(FolderListing, WildcardMatchesWholeNameIgnoringCase) {
    const std::string manyA(60, 'a');
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.trovu", "a.trovu", true},
        {"*.trovu", "A.TROVU", true},
        {"*.trovu", ".trovu", true},
        {"*.trovu", "a.trovuredirect", false},
        {"*.trovu", "a.trovu.bak", false},
        {"*.trovu", "atrovu", false},
        {"*.trovuredirect", "R.TrovuRedirect", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*", "", true},
        {"", "x", false},
        {"*a*b", "xaYb", true},
        {"*a*b", "xaYbc", false},
        {"*a*a*a*a*a*b", manyA.c_str(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(KX_WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileSearchFilter, PassesByNameAndTime) {
    const KxFileTime t100 = KxFileTime::FromTicks(100), t200 = KxFileTime::FromTicks(200),
                     t300 = KxFileTime::FromTicks(300), big = KxFileTime::FromTicks(0x100000000ull);
    const auto found = [](const char* name, KxFileTime time) {
        KxFindData data;
        data.cFileName = name;
        data.ftLastWriteTime = time;
        return data;
    };

    KxFileSearchFilter filter;
    EXPECT_TRUE(filter.PassesFilter(found("anything", {})));

    filter.excludeList = {"backup"};
    EXPECT_FALSE(filter.PassesFilter(found("Backup-Old.trovu", {})));  // the name is lower-cased first
    EXPECT_TRUE(filter.PassesFilter(found("editor.trovu", {})));

    filter.includeList = {"edit", "view"};
    EXPECT_TRUE(filter.PassesFilter(found("Viewer.trovu", {})));
    EXPECT_FALSE(filter.PassesFilter(found("player.trovu", {})));

    filter.includeList.clear();
    filter.excludeList.clear();
    filter.useTimeWindow = true;
    filter.notBefore = t200;
    EXPECT_FALSE(filter.PassesFilter(found("x", t100)));
    EXPECT_TRUE(filter.PassesFilter(found("x", t200)));
    filter.notAfter = t200;
    EXPECT_FALSE(filter.PassesFilter(found("x", t300)));
    filter.notBefore = {};
    EXPECT_TRUE(filter.PassesFilter(found("x", t100)));  // an unset bound does not limit
    EXPECT_FALSE(filter.PassesFilter(found("x", big)));  // the high half counts

    filter.excludeList = {"x"};
    filter.Clear();  // the window goes, the lists stay
    EXPECT_FALSE(filter.useTimeWindow);
    EXPECT_FALSE(filter.notAfter.IsSet());
    EXPECT_FALSE(filter.PassesFilter(found("x", t300)));
}

TEST(FileSearchFilter, UnixTimesConvert) {
    EXPECT_EQ(KxFileTime::FromUnix(0, 0).Ticks(), 116444736000000000ull);
    EXPECT_EQ(KxFileTime::FromUnix(-11644473600, 0).Ticks(), 0u);
    EXPECT_FALSE(KxFileTime::FromUnix(-11644473601, 0).IsSet());
    EXPECT_EQ(KxFileTime::FromUnix(INT64_MAX, 0).Ticks(), UINT64_MAX);
    EXPECT_EQ(KxCompareFileTime(KxFileTime::FromUnix(1, 0), KxFileTime::FromUnix(0, 999999999)), 1);
}

// Answers environment lookups from a table for the life of the object.
struct EnvTable {
    explicit EnvTable(std::vector<std::pair<std::string, std::string>> values) {
        KX_SetEnvHook([values](const std::string& name) -> std::optional<std::string> {
            for (const auto& [key, value] : values)
                if (key == name) return value;
            return std::nullopt;
        });
    }
    ~EnvTable() { KX_SetEnvHook({}); }
};

// ---- Reading redirect files ----

using ReadFile = TempTree;

TEST_F(ReadFile, TakesTheFirst32000BytesWithoutTrailingControlBytes) {
    EXPECT_EQ(KX_ReadFileAsString(Write("plain", "/a\r\n/b\r\n\r\n")), "/a\r\n/b");
    EXPECT_EQ(KX_ReadFileAsString(Write("nul", std::string("/a\n\0/b\n", 7))), "/a\n");
    EXPECT_EQ(KX_ReadFileAsString(Write("tabs", "/a \t\x01\x1f")), "/a ");
    EXPECT_EQ(KX_ReadFileAsString(Write("high", "/caf\xc3\xa9")), "/caf\xc3\xa9");  // not control bytes
    EXPECT_EQ(KX_ReadFileAsString(Write("controls", "\r\n\t")), "");
    EXPECT_EQ(KX_ReadFileAsString(Write("empty", "")), "");

    std::string big(40000, 'x');
    for (size_t i = 99; i < big.size(); i += 100) big[i] = '\n';
    const std::string text = KX_ReadFileAsString(Write("big", big));
    EXPECT_EQ(text.size(), 31999u);  // 32000 bytes, the last a line end
    EXPECT_EQ(text, big.substr(0, 31999));
}

TEST_F(ReadFile, WhatCannotBeReadGivesEmptyText) {
    EXPECT_EQ(KX_ReadFileAsString(Path("missing")), "");
    EXPECT_EQ(KX_ReadFileAsString(Path()), "");  // a folder
    const std::string fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(KX_ReadFileAsString(fifo), "");  // and returns at once
}

using Redirect = TempTree;

TEST_F(Redirect, LinesAreTrimmedSeparatedAndExpanded) {
    const std::string config = Folder("config");
    const EnvTable env({{"XDG_CONFIG_HOME", config}, {"HOME", Path()}});
    Write("more.trovuredirect",
          "  /first/one\r\n"
          "\r\n"
          "   \r\n"
          "%APPDATA%\\Tools | D:\\More\r\n"
          "  %Drives%  \r\n"  // expands to nothing: no line
          "\t..\\Shared\\Packages  \r\n"
          "\"/quoted\n/joined\"\n"
          "/last/without/line/end");
    const std::vector<std::string> expected = {"/first/one", config + "/Tools | D:/More", "../Shared/Packages",
                                               "\"/quoted\n/joined\"", "/last/without/line/end"};
    EXPECT_EQ(ReadRedirectFolderLines(Path()), expected);
}

TEST_F(Redirect, AddsFoldersOneLevelDeep) {
    const std::string second = Folder("second");
    const std::string third = Folder("third");
    const std::string single = Write("elsewhere/single.trovu");
    Write("first/sub/a.trovuredirect", second + "\n" + Path("first") + "/\n" + single + "\n");
    Write("first/Junk/ignored.trovuredirect", "/never/read\n");
    Write("second/b.trovuredirect", third + "\n");  // reached only through a redirect: not read
    Write("second/pkg.trovu");
    Write("third/pkg.trovu");
    ASSERT_EQ(::mkfifo(Path("first/stuck.trovuredirect").c_str(), 0600), 0);  // must not stall the scan

    KxConfigEntryManager scanner;
    scanner.SetSearchPattern("*.trovu", false, true);
    scanner.AddSearchFolders(Path("first"));
    AddRedirectFileFolders(scanner);
    EXPECT_EQ(scanner.GetSearchFolders(), Path("first") + "|" + second + "|" + single);

    // The added folders and files are searched by the next scan; a named file is its own record.
    scanner.Scan(true);
    const std::vector<std::pair<std::string, std::string>> expected = {{"pkg", "second/pkg.trovu"},
                                                                       {"", "elsewhere/single.trovu"}};
    EXPECT_EQ(Found(scanner, Path()), expected);
}

TEST_F(Redirect, OneWalkServesTheRedirectFilesAndTheDescriptions) {
    const std::string second = Folder("second");
    const std::string single = Write("elsewhere/single.trovu");
    Write("first/a.trovu");
    Write("first/sub/b.trovu");
    Write("first/sub/r.trovuredirect", second + "\n" + single + "\n");
    Write("first/Junk/ignored.trovuredirect", Path("elsewhere") + "\n");
    Write("second/a.trovu");                                    // the same key under another root: a duplicate
    Write("second/b.trovuredirect", Path("elsewhere") + "\n");  // reached only through a redirect: not read

    KxConfigEntryManager twoWalks;
    twoWalks.SetSearchPattern("*.trovu", false, true);
    twoWalks.AddSearchFolders(Path("first"));
    AddRedirectFileFolders(twoWalks);
    twoWalks.Scan(true);

    TunableScanner oneWalk;
    oneWalk.SetSearchPattern("*.trovu", false, true);
    oneWalk.AddSearchFolders(Path("first"));
    ScanAndAddRedirectFileFolders(oneWalk);
    oneWalk.ScanAddedFolders();

    EXPECT_EQ(oneWalk.GetSearchFolders(), twoWalks.GetSearchFolders());
    ASSERT_EQ(Found(oneWalk, Path()), Found(twoWalks, Path()));
    for (int i = 0; i < oneWalk.GetFoundCount(); ++i)
        EXPECT_EQ(oneWalk.GetFoundFile(i)->IsDuplicate(), twoWalks.GetFoundFile(i)->IsDuplicate()) << i;
    EXPECT_EQ(Found(oneWalk, Path())[2].second, "second/a.trovu");
    EXPECT_TRUE(oneWalk.GetFoundFile(2)->IsDuplicate());
    // Each folder was opened once: first and its sub-folder by the first walk, second by the second.
    const std::vector<std::string> entered = {Path("first"), Path("first/sub"), second};
    EXPECT_EQ(oneWalk.entered, entered);

    // Nothing was added since: nothing more is walked. A whole scan walks everything again.
    oneWalk.ScanAddedFolders();
    EXPECT_EQ(oneWalk.entered.size(), entered.size());
    oneWalk.Scan(true);
    EXPECT_EQ(oneWalk.entered.size(), 2 * entered.size());
    EXPECT_EQ(Found(oneWalk, Path()), Found(twoWalks, Path()));
}

TEST_F(Redirect, OnlyTheFirst32000BytesCount) {
    std::string text = Path("early") + "\n";
    text += std::string(32000 - text.size() - 1, ' ') + "\n";
    text += Path("late") + "\n";
    Write("long.trovuredirect", text);

    KxConfigEntryManager scanner;
    scanner.AddSearchFolders(Path());
    AddRedirectFileFolders(scanner);
    EXPECT_EQ(scanner.GetSearchFolders(), Path() + "|" + Path("early"));
}

}  // namespace
