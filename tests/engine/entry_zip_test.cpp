// Zipped packages: unpacked once by unzipinstall into a folder of their own, which goes with the entry.
#include <gtest/gtest.h>

#include "tests/engine/entry_support.h"
#include "util/Simplelinefilemanager.h"

namespace entrytest {
namespace {

class EntryZip : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!fs::exists(UnzipInstallProgram())) GTEST_SKIP() << "unzipinstall is not built";
        helper = WriteRecorder("bin/unzipinstall", "exec '" + UnzipInstallProgram() + "' \"$@\"");
        manager->SetUnzipHelperPath(helper);
        manager->SetUnzipHelperArgs("-qq -o");
        manager->SetInstalledFilter(false, true);
    }

    // An archive holding a description, an icon and a file the package view does not need.
    std::string MakePackage(const std::string& archiveName, bool withDescription = true) {
        std::vector<std::string> files{Write("src/tool.ico", "icon"), Write("src/notes.txt", "notes")};
        if (withDescription)
            files.push_back(WritePackage(
                "src/tool.trovu",
                {{"Label", "Tool"}, {"Version", "1.0"}, {"UpdateMethod", "unzip"}, {"InstallDirectory", "app"}}));
        const std::string archive = Path("packages/" + archiveName);
        EXPECT_TRUE(Zip(archive, files));
        fs::remove_all(root / "src");
        return archive;
    }

    std::string helper;
};

TEST_F(EntryZip, IsUnpackedOnceAndCountsAsNotInstalled) {
    const std::string archive = MakePackage("Tool.TrovuZip");
    manager->AddExplicitFile(archive);
    Rescan(archive);
    ASSERT_EQ(manager->GetEntryCount(), 1);
    KxUpdateEntry* entry = manager->GetEntry(0);

    const fs::path unpacked = entry->GetFilePath();
    EXPECT_EQ(unpacked.filename(), "tool.trovu");
    EXPECT_EQ(entry->GetLocalLabel(), "Tool");
    EXPECT_TRUE(entry->IsUnpackedPackage());
    EXPECT_TRUE(entry->IsNotInstalled());
    EXPECT_EQ(entry->GetLocalInstallFile(), archive);
    EXPECT_NE(manager->FindExplicitFile(unpacked.string()), -1);  // named explicitly through its archive
    // Only what the package view needs is taken out.
    EXPECT_TRUE(fs::exists(unpacked.parent_path() / "tool.ico"));
    EXPECT_FALSE(fs::exists(unpacked.parent_path() / "notes.txt"));
    EXPECT_EQ(bridge->status.front(), "Parsing local update file " + archive + "..");
    EXPECT_EQ(bridge->status.back(), "Finished parsing local update file " + archive + ".");

    const auto calls = Calls(helper);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"-qq", "-o", "-d", unpacked.parent_path().string(), archive,
                                                  "*.trovu", "*.ico"}));

    EXPECT_TRUE(entry->Check());
    EXPECT_EQ(entry->GetFilePath(), unpacked.string());
    EXPECT_EQ(Calls(helper, 2, std::chrono::milliseconds(0)).size(), 1u);  // never unpacked again

    // The unpacked copy goes with its entry.
    manager->ClearEntries();
    EXPECT_FALSE(fs::exists(unpacked.parent_path()));
}

TEST_F(EntryZip, PackagesThatCannotBeUnpackedAreDropped) {
    const std::string empty = MakePackage("empty.zip", false);
    Rescan(empty);
    EXPECT_EQ(manager->GetEntryCount(), 0);
    EXPECT_EQ(bridge->status.back(), "Error: Failed to parse local update file " + empty + ".");

    const std::string archive = MakePackage("tool.zip");
    manager->SetUnzipHelperPath(Path("bin/no-such-program"));
    Rescan(archive);
    EXPECT_EQ(manager->GetEntryCount(), 0);
    manager->SetUnzipHelperPath("");
    Rescan(archive);
    EXPECT_EQ(manager->GetEntryCount(), 0);
}

TEST_F(EntryZip, DisablingStoresTheArchiveSoItSurvivesARescan) {
    const std::string archive = MakePackage("tool.zip");
    manager->SetDisabledListFile(Path("DisabledPackages.txt"));
    Rescan(archive);
    ASSERT_EQ(manager->GetEntryCount(), 1);
    manager->GetEntry(0)->SetEnabled(false);
    EXPECT_EQ(manager->GetDisabledList().lines, std::vector<std::string>{archive});

    Rescan(archive);  // unpacked anew, into another folder
    ASSERT_EQ(manager->GetEntryCount(), 1);
    EXPECT_FALSE(manager->GetEntry(0)->IsEnabled());
    manager->GetEntry(0)->SetEnabled(true);
    EXPECT_TRUE(manager->GetDisabledList().lines.empty());
}

TEST_F(EntryZip, InstallsItsOwnArchiveUnlessAskedForTheWeb) {
    const std::string archive = MakePackage("tool.zip");
    Rescan(archive);
    ASSERT_EQ(manager->GetEntryCount(), 1);
    KxUpdateEntry* entry = manager->GetEntry(0);
    entry->SetLocalUpdateFile("http://127.0.0.1:9/tool.zip");

    entry->UpdateNow(kSourceWeb);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 1);

    entry->UpdateNow(kSourceNormal);  // aborts the download, then takes the archive at hand
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_TRUE(bridge->Logged("is the package's own archive; not verified."));
    const auto calls = Calls(helper, 2);
    ASSERT_EQ(calls.size(), 2u);
    // Beside the archive: the folder it was unpacked into for reading goes at the next rescan.
    const std::string target = (fs::path(archive).parent_path() / "app").string();
    EXPECT_TRUE(WaitForFile(target + "/notes.txt"));
    EXPECT_EQ(entry->GetInstallTargetDirectory(), target);
    EXPECT_FALSE(fs::exists(fs::path(entry->GetFilePath()).parent_path() / "app"));
}

// The package's own archive is a file on the disk, known by its name as it stands: a '?' or '#' in it is part of the
// name, not a query, and the archive is unpacked as any other.
TEST_F(EntryZip, AnArchiveWhoseNameHoldsAQueryMarkIsUnpackedAsAnArchive) {
    const std::string archive = MakePackage("tool?v=2#1.zip");
    Rescan(archive);
    ASSERT_EQ(manager->GetEntryCount(), 1);
    KxUpdateEntry* entry = manager->GetEntry(0);
    entry->SetLocalUpdateFile("http://127.0.0.1:9/tool.zip");

    entry->UpdateNow(kSourceLocalPackage);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_FALSE(bridge->Logged("is not a zip archive"));
    const auto calls = Calls(helper, 2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(WaitForFile((fs::path(archive).parent_path() / "app/notes.txt").string()));
}

}  // namespace
}  // namespace entrytest
