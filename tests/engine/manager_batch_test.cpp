// The manager's batch operations and what the window polls: pending flags, the deferred self-update, the
// list and fingerprint of available updates, the view filter and the disabled list.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "tests/engine/entry_support.h"
#include "util/Simplelinefilemanager.h"

namespace entrytest {
namespace {

using ManagerBatch = EngineTest;

std::string Unanswered(const std::string& name) { return "http://127.0.0.1:9/" + name; }

TEST_F(ManagerBatch, StartsWithLibcurlAndOnlyInstalledPackagesShown) {
    ASSERT_FALSE(bridge->log.empty());
    EXPECT_EQ(bridge->log[0].text, std::string("Initialized Libcurl version ") + curl_version());
    EXPECT_EQ(bridge->log[0].level, 0);
    // With nothing loaded the first reads recompute both flags.
    EXPECT_FALSE(manager->GetVersionsPending());
    EXPECT_FALSE(manager->GetUpdatesPending());

    WritePackage("one/a.trovu", {{"Label", "A"}, {"Version", "1.0"}});
    WritePackage("two/b.trovu", {{"Label", "B"}, {"Version", "not installed"}});
    Rescan(Path("one") + "|" + Path("two"));
    ASSERT_EQ(manager->GetEntryCount(), 2);
    EXPECT_TRUE(manager->GetEntry(0)->IsVisible());
    EXPECT_FALSE(manager->GetEntry(1)->IsVisible());

    manager->SetInstalledFilter(true, false);
    manager->UpdateVisibility();
    EXPECT_FALSE(manager->GetEntry(0)->IsVisible());
    EXPECT_TRUE(manager->GetEntry(1)->IsVisible());

    manager->SetInstalledFilter(false, false);
    manager->SetExplicitFileMode(true, Path("one"));
    manager->UpdateVisibility();
    EXPECT_TRUE(manager->GetEntry(0)->IsVisible());
    EXPECT_FALSE(manager->GetEntry(1)->IsVisible());
}

TEST_F(ManagerBatch, VersionsPendingWaitsOnlyForWhatWasAsked) {
    WritePackage("one/a.trovu", {{"Label", "A"}, {"Version", "1.0"}, {"VersionFileRemote", Unanswered("a.xml")}});
    WritePackage("two/b.trovu", {{"Label", "B"}, {"Version", "1.0"}});  // nothing to ask
    Rescan(Path("one") + "|" + Path("two"));
    ASSERT_EQ(manager->GetEntryCount(), 2);
    KxUpdateEntry* a = manager->GetEntry(0);
    KxUpdateEntry* b = manager->GetEntry(1);

    manager->RequestAllVersions(true);
    EXPECT_EQ(a->GetStatusCode(), KxUpdateEntry::StatusRetrievingVersion);
    EXPECT_EQ(b->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
    EXPECT_TRUE(manager->GetVersionsPending());

    FeedVersionFile(a, VersionFile({{"Program_Version", "1.0"}}));
    EXPECT_EQ(a->GetResultCode(), KxUpdateEntry::ResultUpToDate);
    EXPECT_FALSE(manager->GetVersionsPending());  // B, with no address, does not hold it up
    EXPECT_TRUE(manager->GetUpdatesPending());    // B may still need one

    b->SetEnabled(false);
    EXPECT_FALSE(manager->GetUpdatesPending());

    // Visibility alone does not make the manager look again.
    b->SetEnabled(true);
    EXPECT_TRUE(manager->GetUpdatesPending());
    b->SetVisible(false);
    EXPECT_TRUE(manager->GetUpdatesPending());
    manager->MarkDerivedFlagsDirty();
    EXPECT_FALSE(manager->GetUpdatesPending());
}

// A version file that names no version settles its entry (result 3) like any other answer: it must not hold
// back the new-update notices of every package.
TEST_F(ManagerBatch, AVersionFileWithoutAVersionEndsTheWait) {
    WritePackage("one/a.trovu", {{"Label", "A"}, {"Version", "1.0"}, {"VersionFileRemote", Unanswered("a.xml")}});
    Rescan(Path("one"));
    ASSERT_EQ(manager->GetEntryCount(), 1);
    KxUpdateEntry* a = manager->GetEntry(0);
    manager->RequestAllVersions(true);
    EXPECT_TRUE(manager->GetVersionsPending());
    FeedVersionFile(a, VersionFile({{"Program_Name", "A"}}));
    EXPECT_EQ(a->GetResultCode(), KxUpdateEntry::ResultNoRemoteVersion);
    EXPECT_EQ(a->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
    EXPECT_FALSE(manager->GetVersionsPending());
}

class ManagerSelfUpdate : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // "n/a" as version-file address: the package needs an update as soon as it is loaded.
        WritePackage("one/self.trovu", {{"Label", "Trovix Program"},
                                        {"Version", "1.0"},
                                        {"VersionFileRemote", "n/a"},
                                        {"UpdateFile", Unanswered("trovix.sh")}});
        WritePackage("two/other.trovu", {{"Label", "Other"},
                                         {"Version", "1.0"},
                                         {"VersionFileRemote", "n/a"},
                                         {"UpdateFile", Unanswered("other.sh")}});
        Rescan(Path("one") + "|" + Path("two"));
        ASSERT_EQ(manager->GetEntryCount(), 2);
        self = manager->GetEntry(0);
        other = manager->GetEntry(1);
    }
    KxUpdateEntry* self = nullptr;
    KxUpdateEntry* other = nullptr;
};

TEST_F(ManagerSelfUpdate, StartsOnceTheQueueIsEmpty) {
    EXPECT_TRUE(manager->UpdateAll(true, kSourceNormal));
    EXPECT_EQ(other->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
    EXPECT_EQ(self->GetStatusCode(), KxUpdateEntry::StatusNeedsCheck);
    EXPECT_TRUE(manager->HasDeferredEntry());

    EXPECT_FALSE(manager->StartDeferredSelfUpdate());  // the queue is still busy: the self-update waits
    EXPECT_EQ(self->GetStatusCode(), KxUpdateEntry::StatusNeedsCheck);
    EXPECT_TRUE(manager->HasDeferredEntry());

    other->Abort();
    manager->ProcessDownloadQueue();
    EXPECT_EQ(self->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
    EXPECT_FALSE(manager->HasDeferredEntry());
}

TEST_F(ManagerSelfUpdate, AbortAllOrARescanCancelsIt) {
    manager->UpdateAll(true, kSourceNormal);
    manager->AbortAll(true);
    manager->ProcessDownloadQueue();
    EXPECT_EQ(self->GetStatusCode(), KxUpdateEntry::StatusNeedsCheck);

    manager->SetDeferredEntry(self);
    Rescan(Path("one") + "|" + Path("two"));  // fresh entries; the remembered one is gone
    EXPECT_FALSE(manager->StartDeferredSelfUpdate());
    for (int i = 0; i < manager->GetEntryCount(); ++i)
        EXPECT_EQ(manager->GetEntry(i)->GetStatusCode(), KxUpdateEntry::StatusNeedsCheck);
}

TEST_F(ManagerSelfUpdate, NotInstalledSelfEntryIsDropped) {
    manager->SetInstalledFilter(false, true);
    WritePackage("one/self.trovu",
                 {{"Label", "Trovix Program"}, {"Version", "not installed"}, {"UpdateFile", Unanswered("trovix.sh")}});
    Rescan(Path("one"));
    ASSERT_EQ(manager->GetEntryCount(), 1);
    EXPECT_TRUE(manager->UpdateAll(true, kSourceNormal));
    EXPECT_FALSE(manager->HasDeferredEntry());
    EXPECT_EQ(manager->GetEntry(0)->GetStatusCode(), KxUpdateEntry::StatusNeedsCheck);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
}

class ManagerAvailable : public EngineTest {
protected:
    // Loads the packages, one per search folder in this order, and gives each its remote version.
    void Load(const std::vector<std::pair<std::string, std::string>>& labelAndRemote) {
        std::string folders;
        for (const auto& [label, remote] : labelAndRemote) {
            WritePackage(label + "/p.trovu", {{"Label", label}, {"Version", "1.0"}});
            folders += (folders.empty() ? "" : "|") + Path(label);
        }
        Rescan(folders);
        ASSERT_EQ(manager->GetEntryCount(), static_cast<int>(labelAndRemote.size()));
        for (size_t i = 0; i < labelAndRemote.size(); ++i)
            FeedVersionFile(manager->GetEntry(static_cast<int>(i)),
                            VersionFile({{"Program_Version", labelAndRemote[i].second}}));
    }
};

TEST_F(ManagerAvailable, ListsShownPackagesThatNeedAnUpdate) {
    EXPECT_EQ(manager->GetUpdatesAvailableText(), "");
    Load({{"Editor", "2.1"}, {"Same", "1.0"}, {"Hidden", "3.0"}, {"Viewer", "5.0.3"}});
    manager->GetEntry(2)->SetVisible(false);
    EXPECT_EQ(manager->GetUpdatesAvailableText(), "Editor - version 2.1\r\nViewer - version 5.0.3");
}

TEST_F(ManagerAvailable, FingerprintOfTheSetOfUpdates) {
    EXPECT_EQ(manager->CalcAvailableUpdatesHash(), "823d7de2198ed3f25dadf65fa85088af5329278f");  // "trovixhash"
    EXPECT_TRUE(manager->DidAvailableUpdatesChange());
    EXPECT_FALSE(manager->DidAvailableUpdatesChange());

    Load({{"Editor", "2.1"}, {"Same", "1.0"}, {"Viewer", "5.0.3"}});
    manager->GetEntry(2)->SetEnabled(false);  // neither shown state nor enabled flag counts
    // SHA-1 of "trovixhash|Editor:2.1|Viewer:5.0.3".
    EXPECT_EQ(manager->CalcAvailableUpdatesHash(), "c91b98397bbe09f778268eb577e4f4d3eab1f468");
    EXPECT_TRUE(manager->DidAvailableUpdatesChange());
    EXPECT_FALSE(manager->DidAvailableUpdatesChange());
    EXPECT_EQ(manager->GetLastAvailableUpdatesHash(), "c91b98397bbe09f778268eb577e4f4d3eab1f468");

    manager->SetLastAvailableUpdatesHash("");
    EXPECT_TRUE(manager->DidAvailableUpdatesChange());

    FeedVersionFile(manager->GetEntry(2), VersionFile({{"Program_Version", "5.0.4"}}));
    EXPECT_TRUE(manager->DidAvailableUpdatesChange());
}

TEST_F(ManagerAvailable, FingerprintFollowsListOrder) {
    Load({{"Viewer", "5.0.3"}, {"Editor", "2.1"}});
    // SHA-1 of "trovixhash|Viewer:5.0.3|Editor:2.1".
    EXPECT_EQ(manager->CalcAvailableUpdatesHash(), "91a4d692342a5ef10854e2e1f92bfcee740c84ca");
}

// The window refreshes the rows of the entries that changed and no others: each comes once, in the order of its
// first change, with its place in the list, which follows the list when entries are removed.
TEST_F(ManagerBatch, ChangedEntriesAreTakenOnceWithTheirPlaceInTheList) {
    for (const char* name : {"a", "b", "c", "d"})
        WritePackage(std::string("one/") + name + ".trovu", {{"Label", name}, {"Version", "1.0"}});
    Rescan(Path("one"));
    ASSERT_EQ(manager->GetEntryCount(), 4);
    manager->TakeChangedEntries();  // what the load changed
    KxUpdateEntry* b = manager->GetEntry(1);
    KxUpdateEntry* c = manager->GetEntry(2);
    KxUpdateEntry* d = manager->GetEntry(3);
    using Changed = std::vector<std::pair<int, KxUpdateEntry*>>;
    EXPECT_EQ(manager->TakeChangedEntries(), Changed{});

    d->SetProgressPercent(10);
    b->SetProgressPercent(20);
    d->SetProgressPercent(30);
    c->SetChanged(true);
    c->SetChanged(false);  // taken by someone else before the window asked
    EXPECT_EQ(manager->TakeChangedEntries(), (Changed{{3, d}, {1, b}}));
    EXPECT_FALSE(d->IsChanged());
    EXPECT_EQ(manager->TakeChangedEntries(), Changed{});

    d->SetProgressPercent(40);
    manager->GetEntry(0)->SetMarkedForDeletion(true);
    c->SetMarkedForDeletion(true);
    manager->DeleteMarkedEntries();
    ASSERT_EQ(manager->GetEntryCount(), 2);
    EXPECT_EQ(manager->TakeChangedEntries(), (Changed{{1, d}}));
    // A removed entry that changed is not handed out.
    b->SetProgressPercent(50);
    b->SetMarkedForDeletion(true);
    manager->DeleteMarkedEntries();
    EXPECT_EQ(manager->TakeChangedEntries(), Changed{});
}

TEST_F(ManagerBatch, DisabledListRoundTrip) {
    const std::string a = WritePackage("one/a.trovu", {{"Label", "A"}, {"Version", "1.0"}});
    WritePackage("two/b.trovu", {{"Label", "B"}, {"Version", "1.0"}});
    const std::string listFile = Path("cfg/DisabledPackages.txt");
    fs::create_directories(root / "cfg");

    EXPECT_FALSE(manager->LoadDisabledList());  // no file set
    EXPECT_FALSE(manager->SaveDisabledList());
    manager->SetDisabledListFile(listFile);
    EXPECT_FALSE(manager->LoadDisabledList());  // not there yet

    Rescan(Path("one") + "|" + Path("two"));
    ASSERT_EQ(manager->GetEntryCount(), 2);
    manager->GetEntry(0)->SetEnabled(false);
    manager->GetEntry(0)->SetEnabled(false);
    EXPECT_TRUE(manager->SaveDisabledList());
    EXPECT_EQ(ReadAll(listFile), a + "\n");

    manager = std::make_unique<KxUpdateManager>();
    manager->SetDisabledListFile(listFile);
    EXPECT_TRUE(manager->LoadDisabledList());
    Rescan(Path("one") + "|" + Path("two"));
    ASSERT_EQ(manager->GetEntryCount(), 2);
    EXPECT_FALSE(manager->GetEntry(0)->IsEnabled());
    EXPECT_TRUE(manager->GetEntry(1)->IsEnabled());

    // Disabled packages are not asked for their version.
    manager->RequestAllVersions(true);
    EXPECT_EQ(manager->GetEntry(0)->GetStatusCode(), KxUpdateEntry::StatusNeedsCheck);
    EXPECT_EQ(manager->GetEntry(1)->GetStatusCode(), KxUpdateEntry::StatusGotVersion);

    manager->SetAllEnabled(true, true, true);
    EXPECT_TRUE(manager->GetEntry(0)->IsEnabled());
    EXPECT_TRUE(manager->SaveDisabledList());
    EXPECT_EQ(ReadAll(listFile), "");

    manager->GetEntry(1)->SetVisible(false);
    manager->SetAllEnabled(false, true, false);  // only the shown ones
    EXPECT_FALSE(manager->GetEntry(0)->IsEnabled());
    EXPECT_TRUE(manager->GetEntry(1)->IsEnabled());
}

}  // namespace
}  // namespace entrytest
