// The window's timers sleep while nothing is under way, so each engine call that begins work wakes them itself, in
// the call and before any step of the pump: one row per such call, each on a fresh manager.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/entry_support.h"

namespace entrytest {
namespace {

using ManagerWakeUps = EngineTest;

TEST_F(ManagerWakeUps, EachCallThatBeginsWorkWakesTheWindowOnce) {
    WritePackage("one/a.trovu", {{"Label", "A"}, {"Version", "1.0"}});
    WritePackage("two/b.trovu", {{"Label", "B"}, {"Version", "1.0"}});
    const std::string installer = WriteRecorder("bin/install.sh");
    struct Row {
        const char* what;
        std::function<void(KxUpdateManager&)> before;  // not counted
        std::function<void(KxUpdateManager&)> call;
        int wakeUps;
        bool underWay;  // afterwards: the timers, once awake, stay so
    };
    const auto install = [&](KxUpdateManager& m) {
        m.StartInstallProgram(*m.GetEntry(0), {installer}, Path("bin"), "Could not start the installer", true);
    };
    const std::vector<Row> rows = {
        {"a check", {}, [](KxUpdateManager& m) { m.BeginCheckPass({}); }, 1, true},
        {"a check with its questions",
         {},
         [](KxUpdateManager& m) { m.BeginCheckPass({.requestVersions = true}); },
         1,
         true},
        {"a rescan", {}, [](KxUpdateManager& m) { m.BeginRescanPass({}); }, 1, true},
        // The rescan under way keeps the timers awake already, and the check waits for its end.
        {"a check begun during a rescan", [](KxUpdateManager& m) { m.BeginRescanPass({}); },
         [](KxUpdateManager& m) { m.BeginCheckPass({}); }, 0, true},
        {"a download queued",
         {},
         [](KxUpdateManager& m) {
             m.DownloadFile(0, kDownloadVersionFile, "http://127.0.0.1:9/v.xml", "", kFolderMemory, m.GetEntry(0), 1600,
                            "");
         },
         1,
         true},
        {"an install start handed to the starter", [](KxUpdateManager& m) { m.SetStartInstallsInBackground(true); },
         install, 1, true},
        // Started at once, it leaves nothing for the window to collect; the entry that asked says what it changed.
        {"an install started at once", {}, install, 0, false},
        // An unpacker's end is awaited: the window's tick collects it.
        {"an unpacker started at once, watched",
         {},
         [&](KxUpdateManager& m) {
             m.StartInstallProgram(*m.GetEntry(0), {installer}, Path("bin"), "Could not start the unpacker", false,
                                   true);
         },
         1,
         true},
        {"the self-update deferred", {}, [](KxUpdateManager& m) { m.SetDeferredEntry(m.GetEntry(0)); }, 1, true},
        {"an entry's progress", {}, [](KxUpdateManager& m) { m.GetEntry(1)->SetProgressPercent(40); }, 1, true},
        // Nothing to move on, but the tick reads the flags again once (versions pending may have ended).
        {"a package disabled", {}, [](KxUpdateManager& m) { m.GetEntry(1)->SetEnabled(false); }, 1, false},
        {"an entry removed",
         {},
         [](KxUpdateManager& m) {
             m.GetEntry(0)->SetMarkedForDeletion(true);
             m.DeleteMarkedEntries();
         },
         1,
         true},
        {"every entry removed", {}, [](KxUpdateManager& m) { m.ClearEntries(); }, 1, true},
        // An update that no install action takes is kept by a thread of the engine's, wherever it goes, and the
        // pump tells where it went.
        {"an update kept",
         {},
         [&](KxUpdateManager& m) {
             m.KeepUpdateFile(*m.GetEntry(0), "http://127.0.0.1:9/kept.bin",
                              Write("dl/kept.bin", std::string(4096, 'k')), false, "", "");
         },
         1,
         true},
        // A finished update whose version file names a SHA-256 waits for its digest, which a thread of the engine's
        // computes, and the pump hands the answer to the entry.
        {"an update's digest",
         {},
         [&](KxUpdateManager& m) {
             m.CheckDigest(*m.GetEntry(0), {false, "http://127.0.0.1:9/checked.bin",
                                            Write("dl/checked.bin", std::string(4096, 'c')), "run"});
         },
         1,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        manager.reset();
        manager = std::make_unique<KxUpdateManager>();
        Rescan(Path("one") + "|" + Path("two"));
        ASSERT_EQ(manager->GetEntryCount(), 2);
        // What the load changed, taken as the window's tick takes it: nothing is left under way.
        manager->TakeChangedEntries();
        manager->TakeEntriesRemoved();
        ASSERT_FALSE(manager->HasWorkUnderWay());
        if (row.before) row.before(*manager);
        bridge->wakeUps = 0;
        row.call(*manager);
        EXPECT_EQ(bridge->wakeUps, row.wakeUps);
        EXPECT_EQ(manager->HasWorkUnderWay(), row.underWay);
    }
    manager.reset();
    // The three installs were started: the calls above began real work.
    EXPECT_EQ(Calls(installer, 3).size(), 3u);
}

}  // namespace
}  // namespace entrytest
