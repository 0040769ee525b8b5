// The manager's passes: a rescan and a check worked on in steps of a set length give exactly what the whole calls
// give, and one pass gives way to another as the window needs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/engine/entry_support.h"
#include "tests/engine/pass_clock_support.h"

namespace entrytest {
namespace {

using namespace std::chrono_literals;

// Every step of 8 ms does 8 pieces of work.
class SteppingClock : public ScopedPassClock {
public:
    SteppingClock() : ScopedPassClock(1ms) {}
};

class ManagerPass : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        whole = std::make_unique<KxUpdateManager>();
        // Either manager reads a description again only when its file changed, never because it is recent:
        // reading it at another moment must not make a difference.
        for (KxUpdateManager* m : {manager.get(), whole.get()}) m->SetDescriptionSettleTime(0ns);
    }
    void TearDown() override {
        whole.reset();
        EngineTest::TearDown();
    }

    // `count` ordinary packages P0.. and, with any, the cases the rules remove: an unreadable description, an
    // available copy of an installed package, a package in an excluded folder; one in a folder that only a
    // redirect file names, and one that is not installed (hidden from the default view, so never asked).
    void WriteFixture(int count) {
        for (int i = 0; i < count; ++i) WriteOrdinary(i, "1.0");
        if (count == 0) return;
        Write("found/broken/b.trovu", "<?xml version=\"1.0\"?>\n<root><Local><Label>Broken</Local>");
        WritePackage("found/dup1/d.trovu",
                     {{"Label", "Dup"}, {"Version", "not installed"}, {"VersionFileRemote", Url("dup")}});
        WritePackage("found/dup2/d.trovu", {{"Label", "Dup"}, {"Version", "3.1"}, {"VersionFileRemote", Url("dup")}});
        WritePackage("found/excluded/x.trovu", {{"Label", "Excluded"}, {"Version", "1.0"}});
        WritePackage("found/avail/a.trovu",
                     {{"Label", "Avail"}, {"Version", "not installed"}, {"VersionFileRemote", Url("a")}});
        Write("found/elsewhere.trovuredirect", Path("redirected") + "\n");
        WritePackage("redirected/r/r.trovu",
                     {{"Label", "Redirected"}, {"Version", "0.9"}, {"VersionFileRemote", Url("r")}});
    }
    void WriteOrdinary(int i, const std::string& version) {
        const std::string n = std::to_string(i);
        WritePackage("found/p" + n + "/p.trovu",
                     {{"Label", "P" + n}, {"Version", version}, {"VersionFileRemote", Url(n)}});
    }
    static std::string Url(const std::string& name) { return "http://127.0.0.1:9/" + name + ".xml"; }

    void PrepareFolders(KxUpdateManager& m) {
        m.ResetSearchFolders();
        m.ClearKillPreventionList();
        m.AddSearchFolders(Path("found"));
        m.AddToKillPreventionList(Path("found"));
    }
    std::vector<std::string> Excluded() const { return {Path("found/excluded")}; }

    // The rescan as the calls it stands for, one after the other.
    void WholeRescan(KxUpdateManager& m) {
        PrepareFolders(m);
        m.FindAndAddRedirectFileConents();
        m.Rescan();
        m.CheckAll(true);
        for (const std::string& folder : Excluded()) m.MarkEntriesInFolderForDeletion(folder);
        m.MarkDuplicatesForDeletion();
        m.DeleteMarkedEntries();
    }
    void WholeCheck(KxUpdateManager& m) {
        m.CheckAll(false);
        m.RequestAllVersions(true);
    }

    // Steps until the pass has ended (bounded); answers how many it took.
    static int Steps(KxUpdateManager& m) {
        int steps = 1;
        while (m.ContinuePass() && steps < 100000) ++steps;
        EXPECT_EQ(m.GetPassKind(), KxPassKind::None);
        return steps;
    }

    // Everything a caller can see of the entries, in list order, and the log lines since the last look.
    std::vector<std::string> Seen(const KxUpdateManager& m) {
        std::vector<std::string> seen;
        for (int i = 0; i < m.GetEntryCount(); ++i) {
            const KxUpdateEntry* e = m.GetEntry(i);
            seen.push_back(fs::path(e->GetFilePath()).lexically_relative(root).string() + " key=" + e->GetFileKey() +
                           " label=" + e->GetLocalLabel() + " version=" + e->GetLocalVersion() +
                           " status=" + std::to_string(e->GetStatusCode()) + ":" + e->GetStatusText() + " result=" +
                           std::to_string(e->GetResultCode()) + " visible=" + std::to_string(e->IsVisible()) +
                           " installed=" + std::to_string(e->IsInstalled()) + " marked=" +
                           std::to_string(e->IsMarkedForDeletion()) + " index=" + std::to_string(e->GetListIndex()));
        }
        for (const RecordingBridge::Line& line : bridge->log)
            seen.push_back("log " + std::to_string(line.level) + " " + line.text);
        bridge->log.clear();
        return seen;
    }

    // The stepped manager (`manager`) and the whole calls (`whole`) do the same, and must show the same.
    int CompareRescans() {
        bridge->log.clear();
        WholeRescan(*whole);
        const std::vector<std::string> expected = Seen(*whole);
        PrepareFolders(*manager);
        manager->BeginRescanPass(true, Excluded());
        const int steps = Steps(*manager);
        EXPECT_EQ(Seen(*manager), expected);
        return steps;
    }
    int CompareChecks() {
        bridge->log.clear();
        WholeCheck(*whole);
        const std::vector<std::string> expected = Seen(*whole);
        manager->BeginCheckPass(false, true, true);
        const int steps = Steps(*manager);
        EXPECT_EQ(Seen(*manager), expected);
        return steps;
    }

    std::unique_ptr<KxUpdateManager> whole;
};

TEST_F(ManagerPass, StepsGiveWhatTheWholeCallsGive) {
    struct Case {
        int packages;
        bool severalSteps;  // the pass cannot have been done in one step
    };
    // None; one; about what one step takes; several steps' worth.
    const Case cases[] = {{0, false}, {1, true}, {8, true}, {40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packages);
        fs::remove_all(Path("found"));
        fs::remove_all(Path("redirected"));
        WriteFixture(c.packages);
        SteppingClock clock;

        const int rescanSteps = CompareRescans();
        if (c.severalSteps) {
            EXPECT_GT(rescanSteps, 1);
        }
        if (c.packages > 0) {
            ASSERT_GT(whole->GetEntryCount(), c.packages);  // the redirected package came
        }
        CompareChecks();

        // Between passes a description changes, one goes and one comes: the check reads the change and drops
        // the package that went, the rescan finds the new one.
        if (c.packages > 0) {
            WriteOrdinary(0, "1.0.1");
            fs::remove(Path("found/p" + std::to_string(c.packages - 1) + "/p.trovu"));
        }
        WritePackage("found/new/n.trovu", {{"Label", "New"}, {"Version", "1.0"}, {"VersionFileRemote", Url("new")}});
        // The questions of the first check are still open; once aborted, every package is checked again.
        for (KxUpdateManager* m : {manager.get(), whole.get()}) m->AbortAll(false);
        CompareChecks();
        CompareRescans();
        CompareChecks();
    }
}

TEST_F(ManagerPass, ARescanEndsACheckAndACheckWaitsForARescan) {
    for (int i = 0; i < 40; ++i) WriteOrdinary(i, "1.0");
    PrepareFolders(*manager);
    manager->Rescan();
    manager->CheckAll(true);
    SteppingClock clock;

    // A rescan begun during a check: the check goes no further, its questions go with the entries replaced.
    manager->BeginCheckPass(false, true, true);
    while (manager->GetActiveDownloadCount() == 0) ASSERT_TRUE(manager->ContinuePass());
    PrepareFolders(*manager);
    manager->BeginRescanPass(false, {});
    EXPECT_EQ(manager->GetPassKind(), KxPassKind::Rescan);

    // While the rescan reads, only what it has read can be seen, whatever the view filter says meanwhile.
    while (manager->GetReadEntryCount() == 0 || manager->GetReadEntryCount() == manager->GetEntryCount())
        ASSERT_TRUE(manager->ContinuePass());
    manager->SetInstalledFilter(false, false);
    manager->UpdateVisibility();
    const int read = manager->GetReadEntryCount();
    for (int i = 0; i < manager->GetEntryCount(); ++i) EXPECT_EQ(manager->GetEntry(i)->IsVisible(), i < read) << i;

    // A check begun during the rescan waits for its end, then asks every package: the questions of the check
    // that ended went with their entries.
    manager->BeginCheckPass(false, true, true);
    EXPECT_TRUE(manager->IsCheckWaiting());
    EXPECT_EQ(manager->GetPassKind(), KxPassKind::Rescan);
    while (manager->GetPassKind() == KxPassKind::Rescan) ASSERT_TRUE(manager->ContinuePass());
    EXPECT_EQ(manager->GetPassKind(), KxPassKind::Check);
    EXPECT_FALSE(manager->IsCheckWaiting());
    Steps(*manager);
    ASSERT_EQ(manager->GetEntryCount(), 40);
    for (int i = 0; i < manager->GetEntryCount(); ++i)
        EXPECT_EQ(manager->GetEntry(i)->GetStatusCode(), KxUpdateEntry::StatusRetrievingVersion) << i;
    EXPECT_EQ(manager->GetActiveDownloadCount(), 40);
}

// A check in steps asks only so far ahead of the transfers: the rest of its questions wait until the queue has
// taken some, and the whole check asks them all at once.
TEST_F(ManagerPass, ACheckInStepsAsksOnlySoFarAheadOfTheTransfers) {
    for (int i = 0; i < 1050; ++i) WriteOrdinary(i, "1.0");
    PrepareFolders(*manager);
    manager->Rescan();
    manager->CheckAll(true);
    ScopedPassClock still;
    manager->BeginCheckPass(false, true, true);
    EXPECT_TRUE(manager->ContinuePass());
    EXPECT_TRUE(manager->ContinuePass());
    EXPECT_EQ(manager->GetActiveDownloadCount(), 1000);
    // Each version file is refused at once here: as the queue takes them, the check asks on.
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (manager->ContinuePass() && std::chrono::steady_clock::now() < until) {
        manager->ProcessDownloadQueue();
        manager->UpdateDownloadStatus();
    }
    EXPECT_EQ(manager->GetPassKind(), KxPassKind::None);
    for (int i = 0; i < manager->GetEntryCount(); ++i)
        EXPECT_NE(manager->GetEntry(i)->GetStatusCode(), KxUpdateEntry::StatusNeedsCheck) << i;

    whole->AddSearchFolders(Path("found"));
    whole->Rescan();
    whole->CheckAll(false);
    whole->RequestAllVersions(true);
    EXPECT_EQ(whole->GetActiveDownloadCount(), 1050);
}

// An abort stops every question: also those a check under way has not asked yet, and those of a check waiting
// for a rescan. The descriptions are still read.
TEST_F(ManagerPass, AnAbortEndsTheQuestionsOfACheck) {
    for (int i = 0; i < 40; ++i) WriteOrdinary(i, "1.0");
    PrepareFolders(*manager);
    manager->Rescan();
    manager->CheckAll(true);
    SteppingClock clock;
    const auto asking = [this] {
        int n = 0;
        for (int i = 0; i < manager->GetEntryCount(); ++i)
            n += manager->GetEntry(i)->GetStatusCode() == KxUpdateEntry::StatusRetrievingVersion ? 1 : 0;
        return n;
    };

    manager->BeginCheckPass(false, true, true);
    while (manager->GetActiveDownloadCount() == 0) ASSERT_TRUE(manager->ContinuePass());
    manager->AbortAll(false);
    Steps(*manager);
    EXPECT_EQ(asking(), 0);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);

    WriteOrdinary(40, "1.0");
    PrepareFolders(*manager);
    manager->BeginRescanPass(false, {});
    manager->BeginCheckPass(false, true, true);
    manager->AbortAll(false);
    Steps(*manager);
    ASSERT_EQ(manager->GetEntryCount(), 41);
    EXPECT_NE(manager->FindEntryByLabel("P40"), nullptr);
    EXPECT_EQ(asking(), 0);
}

}  // namespace
}  // namespace entrytest
