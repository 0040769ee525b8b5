// The manager's passes: a rescan and a check leave the entries, states and log lines written down for small
// fixtures; steps of any length give what the pass run at once gives; each step says what it did, and one pass
// gives way to another as the window needs.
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

    // Steps until the pass has ended (bounded); answers how many it took.
    static int Steps(KxUpdateManager& m) {
        int steps = 1;
        while (m.ContinuePass() != KxPassStepResult::NoPass && steps < 100000) ++steps;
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

    // The stepped manager (`manager`) and the pass run at once (`whole`) must show the same.
    int CompareRescans() {
        bridge->log.clear();
        PrepareFolders(*whole);
        whole->Rescan({.withRedirectFolders = true, .excludedFolders = Excluded()});
        const std::vector<std::string> expected = Seen(*whole);
        PrepareFolders(*manager);
        manager->BeginRescanPass({.withRedirectFolders = true, .excludedFolders = Excluded()});
        const int steps = Steps(*manager);
        EXPECT_EQ(Seen(*manager), expected);
        return steps;
    }
    int CompareChecks() {
        bridge->log.clear();
        whole->CheckAll(false);
        whole->RequestAllVersions(true);
        const std::vector<std::string> expected = Seen(*whole);
        manager->BeginCheckPass({.requestVersions = true, .onlyVisibleAndEnabled = true});
        const int steps = Steps(*manager);
        EXPECT_EQ(Seen(*manager), expected);
        return steps;
    }

    std::unique_ptr<KxUpdateManager> whole;
};

// What a rescan and the check after it leave, written down for small fixtures. A line per entry in list order:
// its file, label, status code and text, result code, shown or hidden; then the log lines of the pass.
struct PassCase {
    const char* name;
    std::vector<std::pair<const char*, std::vector<std::pair<std::string, std::string>>>> packages;
    std::vector<std::pair<const char*, const char*>> files;  // other files, as they are ("ROOT": the test folder)
    bool withRedirectFolders;
    std::vector<const char*> excluded;     // below the test folder
    const char* goneBeforeCheck;           // a description removed between the rescan and the check, or null
    std::vector<std::string> afterRescan;  // entries, then "log LEVEL TEXT" lines
    std::vector<std::string> afterCheck;   // the same after the check
};

class ManagerPassTable : public ManagerPass, public ::testing::WithParamInterface<PassCase> {
protected:
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int i = 0; i < manager->GetEntryCount(); ++i) {
            const KxUpdateEntry* e = manager->GetEntry(i);
            lines.push_back(fs::path(e->GetFilePath()).lexically_relative(root).string() + " " + e->GetLocalLabel() +
                            " " + std::to_string(e->GetStatusCode()) + ":" + e->GetStatusText() + " result " +
                            std::to_string(e->GetResultCode()) + (e->IsVisible() ? " shown" : " hidden"));
        }
        for (const RecordingBridge::Line& line : bridge->log) {
            std::string text = line.text;
            // The test folder differs at each run.
            for (size_t at; (at = text.find(root.string())) != std::string::npos;)
                text.replace(at, root.string().size(), "ROOT");
            lines.push_back("log " + std::to_string(line.level) + " " + text);
        }
        bridge->log.clear();
        return lines;
    }
};

TEST_P(ManagerPassTable, LeavesTheWrittenEntries) {
    const PassCase& c = GetParam();
    for (const auto& [path, fields] : c.packages) WritePackage(path, fields);
    for (const auto& [path, bytes] : c.files) {
        std::string text = bytes;
        if (const size_t at = text.find("ROOT"); at != std::string::npos) text.replace(at, 4, root.string());
        Write(path, text);
    }
    std::vector<std::string> excluded;
    for (const char* folder : c.excluded) excluded.push_back(Path(folder));
    PrepareFolders(*manager);
    SteppingClock clock;
    bridge->log.clear();

    manager->BeginRescanPass({.withRedirectFolders = c.withRedirectFolders, .excludedFolders = excluded});
    Steps(*manager);
    EXPECT_EQ(Lines(), c.afterRescan);

    if (c.goneBeforeCheck) fs::remove(Path(c.goneBeforeCheck));
    manager->BeginCheckPass({.requestVersions = true, .onlyVisibleAndEnabled = true});
    Steps(*manager);
    EXPECT_EQ(Lines(), c.afterCheck);
}

using Fields = std::vector<std::pair<std::string, std::string>>;
Fields Installed(const std::string& label, const std::string& remote = "http://127.0.0.1:9/v.xml") {
    return {{"Label", label}, {"Version", "1.0"}, {"VersionFileRemote", remote}};
}
Fields Available(const std::string& label) {
    return {{"Label", label}, {"Version", "not installed"}, {"VersionFileRemote", "http://127.0.0.1:9/v.xml"}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerPassTable,
    ::testing::Values(
        // Each package is read once by the rescan (quietly: nothing is known of it before), then checked again
        // and asked for its version by the check.
        PassCase{
            "Ordinary",
            {{"found/b/p.trovu", Installed("B")}, {"found/a/p.trovu", Installed("A")}},
            {},
            false,
            {},
            nullptr,
            {"found/a/p.trovu A 1:needs check result 3 shown", "found/b/p.trovu B 1:needs check result 3 shown"},
            {"found/a/p.trovu A 8:retrieving version result 3 shown",
             "found/b/p.trovu B 8:retrieving version result 3 shown", "log 0 A: needs check", "log 0 B: needs check",
             "log 0 A: retrieving version", "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory.",
             "log 0 B: retrieving version", "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory."}},
        // A package that is not installed is kept, hidden from the default view, and never asked.
        PassCase{
            "AvailableIsHidden",
            {{"found/a/p.trovu", Available("A")}, {"found/b/p.trovu", Installed("B")}},
            {},
            false,
            {},
            nullptr,
            {"found/a/p.trovu A 1:needs check result 3 hidden", "found/b/p.trovu B 1:needs check result 3 shown"},
            {"found/a/p.trovu A 1:needs check result 3 hidden", "found/b/p.trovu B 8:retrieving version result 3 shown",
             "log 0 A: needs check", "log 0 B: needs check", "log 0 B: retrieving version",
             "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory."}},
        // An unreadable description goes with the rescan, and one removed afterwards with the check.
        PassCase{"UnloadableGoes",
                 {{"found/a/p.trovu", Installed("A")}, {"found/c/p.trovu", Installed("C")}},
                 {{"found/b/p.trovu", "<?xml version=\"1.0\"?>\n<root><Local><Label>B</Local>"}},
                 false,
                 {},
                 "found/a/p.trovu",
                 {"found/a/p.trovu A 1:needs check result 3 shown", "found/c/p.trovu C 1:needs check result 3 shown",
                  "log 1 ERROR: Config File 'ROOT/found/b/p.trovu' could not be loaded by TinyXml lib - Error reading "
                  "end tag."},
                 {"found/c/p.trovu C 8:retrieving version result 3 shown", "log 0 A: needs check",
                  "log 1 ERROR: Config File 'ROOT/found/a/p.trovu' could not be loaded by TinyXml lib - Failed to open "
                  "file",
                  "log 0 C: needs check", "log 0 C: retrieving version",
                  "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory."}},
        // The available copy of an installed package is a duplicate, wherever it stands in the list; two
        // installed packages of one label are not.
        PassCase{
            "AvailableCopyOfAnInstalledPackageGoes",
            {{"found/a/p.trovu", Available("Dup")},
             {"found/b/p.trovu", Installed("Dup")},
             {"found/c/p.trovu", Installed("Twin")},
             {"found/d/p.trovu", Installed("Twin")},
             {"found/e/p.trovu", Installed("Late")},
             {"found/f/p.trovu", Available("Late")}},
            {},
            false,
            {},
            nullptr,
            {"found/b/p.trovu Dup 1:needs check result 3 shown", "found/c/p.trovu Twin 1:needs check result 3 shown",
             "found/d/p.trovu Twin 1:needs check result 3 shown", "found/e/p.trovu Late 1:needs check result 3 shown"},
            {"found/b/p.trovu Dup 8:retrieving version result 3 shown",
             "found/c/p.trovu Twin 8:retrieving version result 3 shown",
             "found/d/p.trovu Twin 8:retrieving version result 3 shown",
             "found/e/p.trovu Late 8:retrieving version result 3 shown", "log 0 Dup: needs check",
             "log 0 Twin: needs check", "log 0 Twin: needs check", "log 0 Late: needs check",
             "log 0 Dup: retrieving version", "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory.",
             "log 0 Twin: retrieving version", "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory.",
             "log 0 Twin: retrieving version", "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory.",
             "log 0 Late: retrieving version", "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory."}},
        // An excluded folder takes its packages along, but not one that a protected folder holds directly.
        PassCase{"ExcludedFolderGoesUnlessProtected",
                 {{"found/p.trovu", Installed("Top")},
                  {"found/x/p.trovu", Installed("X")},
                  {"found/y/p.trovu", Installed("Y")}},
                 {},
                 false,
                 {"found"},
                 nullptr,
                 {"found/p.trovu Top 1:needs check result 3 shown"},
                 {"found/p.trovu Top 8:retrieving version result 3 shown", "log 0 Top: needs check",
                  "log 0 Top: retrieving version", "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory."}},
        // A folder that a redirect file names is searched only when the redirect files are asked for.
        PassCase{"RedirectedFolderOnlyWithRedirects",
                 {{"found/a/p.trovu", Installed("A")}, {"elsewhere/r/p.trovu", Installed("R")}},
                 {{"found/more.trovuredirect", "ROOT/elsewhere\n"}},
                 false,
                 {},
                 nullptr,
                 {"found/a/p.trovu A 1:needs check result 3 shown"},
                 {"found/a/p.trovu A 8:retrieving version result 3 shown", "log 0 A: needs check",
                  "log 0 A: retrieving version", "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory."}},
        PassCase{
            "RedirectedFolderIsSearched",
            {{"found/a/p.trovu", Installed("A")}, {"elsewhere/r/p.trovu", Installed("R")}},
            {{"found/more.trovuredirect", "ROOT/elsewhere\n"}},
            true,
            {},
            nullptr,
            {"found/a/p.trovu A 1:needs check result 3 shown", "elsewhere/r/p.trovu R 1:needs check result 3 shown"},
            {"found/a/p.trovu A 8:retrieving version result 3 shown",
             "elsewhere/r/p.trovu R 8:retrieving version result 3 shown", "log 0 A: needs check",
             "log 0 R: needs check", "log 0 A: retrieving version",
             "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory.", "log 0 R: retrieving version",
             "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory."}},
        // A description that names no version file has nothing to ask: the check sends no question, takes its
        // version as got at once, and its row says why.
        PassCase{"NoVersionFile",
                 {{"found/a/p.trovu", {{"Label", "A"}, {"Version", "1.0"}}}, {"found/b/p.trovu", Installed("B")}},
                 {},
                 false,
                 {},
                 nullptr,
                 {"found/a/p.trovu A 1:needs check result 3 shown", "found/b/p.trovu B 1:needs check result 3 shown"},
                 {"found/a/p.trovu A 11:no version file result 3 shown",
                  "found/b/p.trovu B 8:retrieving version result 3 shown", "log 0 A: needs check",
                  "log 0 B: needs check", "log 0 A: retrieving version", "log 0 A: no version file",
                  "log 0 B: retrieving version", "log 0 Queued download of 'http://127.0.0.1:9/v.xml' into memory."}}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST_F(ManagerPass, StepsOfAnyLengthGiveWhatThePassRunAtOnceGives) {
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

// Each step says what it did: a rescan goes on (a check begun meanwhile waits), ends, and only then does the
// check that waited take its first step, after which it goes on and ends.
TEST_F(ManagerPass, EachStepSaysWhatItDid) {
    for (int i = 0; i < 40; ++i) WriteOrdinary(i, "1.0");
    PrepareFolders(*manager);
    SteppingClock clock;
    // Steps while the pass of that kind is under way (bounded): every step but the last says `going`, the last
    // `ended`.
    const auto expectSteps = [this](KxPassKind kind, KxPassStepResult going, KxPassStepResult ended) {
        std::vector<KxPassStepResult> results;
        for (int i = 0; i < 1000 && manager->GetPassKind() == kind; ++i) results.push_back(manager->ContinuePass());
        ASSERT_GE(results.size(), 2u);
        EXPECT_EQ(results.back(), ended);
        results.pop_back();
        for (const KxPassStepResult r : results) EXPECT_EQ(r, going);
    };
    EXPECT_EQ(manager->ContinuePass(), KxPassStepResult::NoPass);

    manager->BeginRescanPass({});
    EXPECT_EQ(manager->ContinuePass(), KxPassStepResult::Rescanning);
    manager->BeginCheckPass({.requestVersions = true, .onlyVisibleAndEnabled = true});
    expectSteps(KxPassKind::Rescan, KxPassStepResult::CheckWaiting, KxPassStepResult::RescanEnded);

    // The rescan's end is a step of its own: every package is read, none asked yet.
    EXPECT_EQ(manager->GetPassKind(), KxPassKind::Check);
    ASSERT_EQ(manager->GetEntryCount(), 40);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
    expectSteps(KxPassKind::Check, KxPassStepResult::Checking, KxPassStepResult::CheckEnded);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 40);
    EXPECT_EQ(manager->ContinuePass(), KxPassStepResult::NoPass);

    // A rescan with no check waiting ends as it went on.
    manager->BeginRescanPass({});
    expectSteps(KxPassKind::Rescan, KxPassStepResult::Rescanning, KxPassStepResult::RescanEnded);
    EXPECT_EQ(manager->ContinuePass(), KxPassStepResult::NoPass);
}

TEST_F(ManagerPass, ARescanEndsACheckAndACheckWaitsForARescan) {
    for (int i = 0; i < 40; ++i) WriteOrdinary(i, "1.0");
    PrepareFolders(*manager);
    manager->Rescan();
    SteppingClock clock;

    // A rescan begun during a check: the check goes no further, its questions go with the entries replaced.
    manager->BeginCheckPass({.requestVersions = true, .onlyVisibleAndEnabled = true});
    while (manager->GetActiveDownloadCount() == 0) ASSERT_EQ(manager->ContinuePass(), KxPassStepResult::Checking);
    PrepareFolders(*manager);
    manager->BeginRescanPass({});
    EXPECT_EQ(manager->GetPassKind(), KxPassKind::Rescan);

    // While the rescan reads, only what it has read can be seen, whatever the view filter says meanwhile.
    while (manager->GetReadEntryCount() == 0 || manager->GetReadEntryCount() == manager->GetEntryCount())
        ASSERT_EQ(manager->ContinuePass(), KxPassStepResult::Rescanning);
    manager->SetInstalledFilter(false, false);
    manager->UpdateVisibility();
    const int read = manager->GetReadEntryCount();
    for (int i = 0; i < manager->GetEntryCount(); ++i) EXPECT_EQ(manager->GetEntry(i)->IsVisible(), i < read) << i;

    // A check begun during the rescan waits for its end, then asks every package: the questions of the check
    // that ended went with their entries.
    manager->BeginCheckPass({.requestVersions = true, .onlyVisibleAndEnabled = true});
    EXPECT_EQ(manager->GetPassKind(), KxPassKind::Rescan);
    while (manager->GetPassKind() == KxPassKind::Rescan) ASSERT_NE(manager->ContinuePass(), KxPassStepResult::NoPass);
    EXPECT_EQ(manager->GetPassKind(), KxPassKind::Check);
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
    ScopedPassClock still;
    manager->BeginCheckPass({.requestVersions = true, .onlyVisibleAndEnabled = true});
    EXPECT_EQ(manager->ContinuePass(), KxPassStepResult::Checking);
    EXPECT_EQ(manager->ContinuePass(), KxPassStepResult::Checking);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 1000);
    // Each version file is refused at once here: as the queue takes them, the check asks on.
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (manager->ContinuePass() == KxPassStepResult::Checking && std::chrono::steady_clock::now() < until) {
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
    SteppingClock clock;
    const auto asking = [this] {
        int n = 0;
        for (int i = 0; i < manager->GetEntryCount(); ++i)
            n += manager->GetEntry(i)->GetStatusCode() == KxUpdateEntry::StatusRetrievingVersion ? 1 : 0;
        return n;
    };

    manager->BeginCheckPass({.requestVersions = true, .onlyVisibleAndEnabled = true});
    while (manager->GetActiveDownloadCount() == 0) ASSERT_EQ(manager->ContinuePass(), KxPassStepResult::Checking);
    manager->AbortAll(false);
    Steps(*manager);
    EXPECT_EQ(asking(), 0);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);

    WriteOrdinary(40, "1.0");
    PrepareFolders(*manager);
    manager->BeginRescanPass({});
    manager->BeginCheckPass({.requestVersions = true, .onlyVisibleAndEnabled = true});
    manager->AbortAll(false);
    Steps(*manager);
    ASSERT_EQ(manager->GetEntryCount(), 41);
    EXPECT_NE(manager->FindEntryByLabel("P40"), nullptr);
    EXPECT_EQ(asking(), 0);
}

}  // namespace
}  // namespace entrytest
