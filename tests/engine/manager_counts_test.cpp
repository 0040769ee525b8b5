// The manager's counts of its entries' states follow every change: after rescans and checks, answers, updates,
// aborts, the enabled flag, the view filter and removals they equal a count made by walking the entries.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/engine/entry_support.h"
#include "tests/engine/pass_clock_support.h"

namespace entrytest {
namespace {

using namespace std::chrono_literals;

// The entries counted one by one, as the window once counted them at each beat.
KxEntryCounts Recount(const KxUpdateManager& m) {
    KxEntryCounts counts;
    for (int i = 0; i < m.GetEntryCount(); ++i) {
        const KxUpdateEntry* e = m.GetEntry(i);
        if (!e->IsVisibleAndEnabled()) continue;
        ++counts.shown;
        counts.busy += e->IsBusy();
        counts.failed += e->IsFailed();
        counts.needUpdate += e->NeedsUpdate();
        counts.versionFileBusy += e->IsBusyWithVersionFile();
        counts.updateBusy += e->IsBusyWithUpdate();
        counts.undetermined += e->IsVersionUndetermined();
        counts.notInstalled += e->IsNotInstalled();
    }
    return counts;
}

std::string Describe(const KxEntryCounts& c) {
    return "shown " + std::to_string(c.shown) + ", busy " + std::to_string(c.busy) + ", failed " +
           std::to_string(c.failed) + ", need update " + std::to_string(c.needUpdate) + ", version file busy " +
           std::to_string(c.versionFileBusy) + ", update busy " + std::to_string(c.updateBusy) + ", undetermined " +
           std::to_string(c.undetermined) + ", not installed " + std::to_string(c.notInstalled);
}

class ManagerCounts : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* label : {"A", "B", "C", "E"})
            WritePackage(std::string("apps/") + label + "/p.trovu", {{"Label", label},
                                                                     {"Version", "1.0"},
                                                                     {"VersionFileRemote", "http://127.0.0.1:9/v.xml"},
                                                                     {"UpdateFile", "http://127.0.0.1:9/setup.sh"}});
        WritePackage("apps/D/p.trovu",
                     {{"Label", "D"}, {"Version", "not installed"}, {"VersionFileRemote", "http://127.0.0.1:9/v.xml"}});
        manager->AddSearchFolders(Path("apps"));
    }

    // The kept counts equal a recount; answers them, for a look at the figures themselves.
    KxEntryCounts Counts(const std::string& after) {
        const KxEntryCounts kept = manager->GetEntryCounts();
        EXPECT_EQ(Describe(kept), Describe(Recount(*manager))) << "after " << after;
        return kept;
    }
    KxUpdateEntry* Entry(const char* label) const {
        KxUpdateEntry* entry = manager->FindEntryByLabel(label);
        EXPECT_NE(entry, nullptr) << label;
        return entry;
    }
};

TEST_F(ManagerCounts, FollowEveryChange) {
    manager->Rescan();
    // Four installed packages shown, not yet asked; the one not installed is hidden by the default view.
    EXPECT_EQ(Describe(Counts("the rescan")), Describe({.shown = 4, .undetermined = 4}));

    Entry("E")->SetEnabled(false);
    EXPECT_EQ(Counts("E disabled").shown, 3);
    manager->SetInstalledFilter(false, false);
    manager->UpdateVisibility();
    EXPECT_EQ(Describe(Counts("the view shows all")), Describe({.shown = 4, .undetermined = 4, .notInstalled = 1}));

    manager->CheckAll(false);
    manager->RequestAllVersions(true);
    EXPECT_EQ(Describe(Counts("the questions")),
              Describe({.shown = 4, .busy = 4, .versionFileBusy = 4, .undetermined = 4, .notInstalled = 1}));

    // A newer version for A, a failed transfer for B.
    manager->RemoveFromDownloadQueue(Entry("A"));
    FeedVersionFile(Entry("A"), VersionFile({{"Program_Version", "2.0"}}));
    manager->RemoveFromDownloadQueue(Entry("B"));
    FeedVersionFile(Entry("B"), "", false);
    EXPECT_EQ(Describe(Counts("the answers")), Describe({.shown = 4,
                                                         .busy = 2,
                                                         .failed = 1,
                                                         .needUpdate = 1,
                                                         .versionFileBusy = 2,
                                                         .undetermined = 3,
                                                         .notInstalled = 1}));

    Entry("A")->DoUpdate(kSourceNormal);
    const KxEntryCounts updating = Counts("the update of A");
    EXPECT_EQ(updating.updateBusy, 1);
    EXPECT_EQ(updating.busy, 3);

    manager->AbortAll(false);
    const KxEntryCounts aborted = Counts("the abort");
    EXPECT_EQ(aborted.busy, 0);
    EXPECT_EQ(aborted.failed, 4);  // every shown one was busy or had failed

    Entry("E")->SetEnabled(true);
    Counts("E enabled");
    Entry("C")->SetMarkedForDeletion(true);
    manager->DeleteMarkedEntries();
    EXPECT_EQ(Counts("C removed").shown, 4);

    // A description that went is dropped by the next check; a rescan replaces every entry.
    fs::remove(Path("apps/B/p.trovu"));
    manager->CheckAll(true);
    EXPECT_EQ(Counts("B dropped").shown, 3);
    manager->Rescan();
    EXPECT_EQ(Describe(Counts("the second rescan")), Describe({.shown = 4, .undetermined = 4, .notInstalled = 1}));
    manager->ClearEntries();
    EXPECT_EQ(Describe(Counts("the entries cleared")), Describe({}));
}

// Stepped passes change the entries a few at a time: the counts hold after every step, also while a rescan has
// read only some of its entries and a check has asked only some.
TEST_F(ManagerCounts, HoldAfterEveryStepOfAPass) {
    for (int i = 0; i < 30; ++i)
        WritePackage("apps/more" + std::to_string(i) + "/p.trovu",
                     {{"Label", "M" + std::to_string(i)}, {"Version", "1.0"}, {"VersionFileRemote", "n/a"}});
    ScopedPassClock clock(1ms);
    manager->BeginRescanPass({});
    manager->BeginCheckPass({.requestVersions = true, .onlyVisibleAndEnabled = true});
    int steps = 0;
    while (manager->ContinuePass() != KxPassStepResult::NoPass && steps < 1000)
        Counts("step " + std::to_string(++steps));
    EXPECT_GT(steps, 4);
    EXPECT_EQ(manager->GetPassKind(), KxPassKind::None);
    EXPECT_EQ(Counts("the passes").shown, 34);
}

}  // namespace
}  // namespace entrytest
