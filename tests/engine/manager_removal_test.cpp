// Which packages a rescan removes: duplicates, excluded folders, and what explicit files and kill prevention
// protect.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/entry_support.h"

namespace entrytest {
namespace {

using ManagerRemoval = EngineTest;

struct PackageFile {
    const char* path;
    const char* label;
    const char* version;
};

struct DuplicateCase {
    const char* name;
    std::vector<PackageFile> files;
    std::vector<std::pair<const char*, const char*>> links;  // link -> target folder
    std::vector<const char*> folders;                        // search folders, in order
    std::vector<const char*> killPrevention;
    std::vector<const char*> explicitFiles;
    std::vector<const char*> remaining;
};

class ManagerDuplicates : public EngineTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(ManagerDuplicates, KeepTheRightOnes) {
    const DuplicateCase& c = GetParam();
    for (const PackageFile& f : c.files) WritePackage(f.path, {{"Label", f.label}, {"Version", f.version}});
    for (const auto& [link, target] : c.links) ASSERT_EQ(::symlink(Path(target).c_str(), Path(link).c_str()), 0);
    std::string folders;
    for (const char* f : c.folders) folders += (folders.empty() ? "" : "|") + Path(f);
    manager->ResetSearchFolders();
    manager->AddSearchFolders(folders);
    for (const char* f : c.killPrevention) manager->AddToKillPreventionList(root.string() + "/" + f);
    for (const char* f : c.explicitFiles) manager->AddExplicitFile(Path(f));
    // The rescan reads the descriptions and removes the duplicates.
    manager->Rescan();

    std::vector<std::string> remaining;
    for (int i = 0; i < manager->GetEntryCount(); ++i)
        remaining.push_back(fs::path(manager->GetEntry(i)->GetFilePath()).lexically_relative(root).string());
    std::sort(remaining.begin(), remaining.end());
    EXPECT_EQ(remaining, std::vector<std::string>(c.remaining.begin(), c.remaining.end()));
}

const PackageFile kReal{"real/a.trovu", "A", "1.0"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerDuplicates,
    ::testing::Values(
        // One file reached twice (through a link): the earlier record goes...
        DuplicateCase{"SameFileEarlierGoes", {kReal}, {{"link", "real"}}, {"real", "link"}, {}, {}, {"link/a.trovu"}},
        // ...unless only it is protected,
        DuplicateCase{"SameFileProtectedEarlierStays",
                      {kReal},
                      {{"link", "real"}},
                      {"real", "link"},
                      {"real/"},
                      {},
                      {"real/a.trovu"}},
        DuplicateCase{"SameFileExplicitEarlierStays",
                      {kReal},
                      {{"link", "real"}},
                      {"real", "link"},
                      {},
                      {"real/a.trovu"},
                      {"real/a.trovu"}},
        // ...and when both are, the earlier goes again.
        DuplicateCase{"SameFileBothProtected",
                      {kReal},
                      {{"link", "real"}},
                      {"real", "link"},
                      {"real", "link"},
                      {},
                      {"link/a.trovu"}},
        // The same package installed and available: the available copy goes, wherever it stands.
        DuplicateCase{"AvailableCopyGoes",
                      {{"one/a.trovu", "A", "1.0"}, {"two/a.trovu", "A", "not installed"}},
                      {},
                      {"one", "two"},
                      {},
                      {},
                      {"one/a.trovu"}},
        DuplicateCase{"AvailableCopyFirstGoes",
                      {{"one/a.trovu", "A", "not installed"}, {"two/a.trovu", "A", "1.0"}},
                      {},
                      {"one", "two"},
                      {},
                      {},
                      {"two/a.trovu"}},
        // A kill-prevented folder protects the files directly in it, listed with or without its separator.
        DuplicateCase{"AvailableCopyKillPrevented",
                      {{"one/a.trovu", "A", "1.0"}, {"two/a.trovu", "A", "not installed"}},
                      {},
                      {"one", "two"},
                      {"two"},
                      {},
                      {"one/a.trovu", "two/a.trovu"}},
        DuplicateCase{"KillPreventionNotBelowTheFolder",
                      {{"one/a.trovu", "A", "1.0"}, {"two/sub/a.trovu", "A", "not installed"}},
                      {},
                      {"one", "two"},
                      {"two/"},
                      {},
                      {"one/a.trovu"}},
        DuplicateCase{"AvailableCopyExplicit",
                      {{"one/a.trovu", "A", "1.0"}, {"two/a.trovu", "A", "not installed"}},
                      {},
                      {"one", "two"},
                      {},
                      {"two/a.trovu"},
                      {"one/a.trovu", "two/a.trovu"}},
        DuplicateCase{"TwoInstalledBothStay",
                      {{"one/a.trovu", "A", "1.0"}, {"two/a.trovu", "A", "2.0"}},
                      {},
                      {"one", "two"},
                      {},
                      {},
                      {"one/a.trovu", "two/a.trovu"}},
        DuplicateCase{"DifferentLabelsBothStay",
                      {{"one/a.trovu", "A", "1.0"}, {"two/a.trovu", "B", "not installed"}},
                      {},
                      {"one", "two"},
                      {},
                      {},
                      {"one/a.trovu", "two/a.trovu"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerRemoval, KillPreventionFolders) {
    struct KillCase {
        const char* folder;
        const char* path;
        bool kept;
    };
    const KillCase cases[] = {
        {"/Apps/", "/apps/x.trovu", true},   {"/Apps/", "/apps/sub/x.trovu", false},
        {"/apps", "/APPS/x.trovu", true},    {"/apps", "/appsx.trovu", false},
        {"/apps//", "/apps/x.trovu", true},  {"\\apps\\", "/apps/x.trovu", true},
        {"/apps/", "/other/x.trovu", false}, {"", "/x.trovu", false},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " / " + c.path);
        manager->ClearKillPreventionList();
        manager->AddToKillPreventionList(c.folder);
        EXPECT_EQ(manager->IsStringInKillPreventionList(c.path), c.kept);
    }
}

TEST_F(ManagerRemoval, ExcludedFoldersSpareWhatIsProtected) {
    WritePackage("keep/a.trovu", {{"Label", "A"}, {"Version", "1"}});
    WritePackage("OldStuff/b.trovu", {{"Label", "B"}, {"Version", "1"}});
    WritePackage("OldStuff/c.trovu", {{"Label", "C"}, {"Version", "1"}});
    WritePackage("OldStuff/prot/d.trovu", {{"Label", "D"}, {"Version", "1"}});
    manager->AddExplicitFile(Path("OldStuff/c.trovu"));
    manager->AddToKillPreventionList(Path("OldStuff/prot"));
    Rescan(root.string());
    ASSERT_EQ(manager->GetEntryCount(), 4);

    manager->MarkEntriesInFolderForDeletion("");  // an empty exclusion excludes nothing
    manager->MarkEntriesInFolderForDeletion("/oldstuff/");
    manager->DeleteMarkedEntries();
    std::vector<std::string> labels;
    for (int i = 0; i < manager->GetEntryCount(); ++i) labels.push_back(manager->GetEntry(i)->GetLocalLabel());
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"A", "C", "D"}));
}

TEST_F(ManagerRemoval, EntriesThatNoLongerLoadAreDroppedByTheCheck) {
    const std::string gone = WritePackage("one/a.trovu", {{"Label", "A"}, {"Version", "1"}});
    WritePackage("two/b.trovu", {{"Label", "B"}, {"Version", "1"}});
    Rescan(root.string());
    ASSERT_EQ(manager->GetEntryCount(), 2);
    fs::remove(gone);
    manager->CheckAll(false);
    ASSERT_EQ(manager->GetEntryCount(), 1);
    EXPECT_EQ(manager->GetEntry(0)->GetLocalLabel(), "B");
    EXPECT_TRUE(bridge->Logged("ERROR: Config File '" + gone + "' could not be loaded by TinyXml lib - ", 1));
}

// The window rebuilds its rows when the engine says entries were removed. A rescan that finds one package in place
// of another leaves as many entries as before, and must say so all the same; what removes nothing says nothing.
TEST_F(ManagerRemoval, EachRemovalIsSaidOnceEvenWhenAsManyEntriesComeInstead) {
    const std::string a = WritePackage("one/a.trovu", {{"Label", "A"}, {"Version", "1"}});
    WritePackage("two/b.trovu", {{"Label", "B"}, {"Version", "1"}});
    const std::string folders = Path("one") + "|" + Path("two");
    Rescan(folders);
    ASSERT_EQ(manager->GetEntryCount(), 2);
    EXPECT_FALSE(manager->TakeEntriesRemoved()) << "nothing was listed before the first rescan";

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> labels;  // the list afterwards
        bool removed;
    };
    const std::vector<Step> steps = {
        {"a check that drops nothing", [&] { manager->CheckAll(false); }, {"A", "B"}, false},
        {"nothing marked", [&] { manager->DeleteMarkedEntries(); }, {"A", "B"}, false},
        {"a rescan of the same packages", [&] { Rescan(folders); }, {"A", "B"}, true},
        {"a rescan that finds C in place of A",
         [&] {
             fs::remove(a);
             WritePackage("one/c.trovu", {{"Label", "C"}, {"Version", "1"}});
             Rescan(folders);
         },
         {"C", "B"},
         true},
        {"a check that drops a description that no longer loads",
         [&] {
             fs::remove(Path("one/c.trovu"));
             manager->CheckAll(false);
         },
         {"B"},
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        std::vector<std::string> labels;
        for (int i = 0; i < manager->GetEntryCount(); ++i) labels.push_back(manager->GetEntry(i)->GetLocalLabel());
        EXPECT_EQ(labels, step.labels);
        EXPECT_EQ(manager->TakeEntriesRemoved(), step.removed);
        EXPECT_FALSE(manager->TakeEntriesRemoved()) << "taken once";
    }
}

}  // namespace
}  // namespace entrytest
