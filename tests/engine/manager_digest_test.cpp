// The digest of a finished update, on the manager's digest thread: the window's thread hands the update over and goes
// on while the row says "retrieving update"; a quit meanwhile stops the digest at once and leaves no update behind;
// an answer whose entry moved on meanwhile changes nothing there; and the updater's own update waits for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/sha256.h"
#include "tests/engine/entry_support.h"

namespace entrytest {
namespace {

// Far more than any digest reads in the bound of a wait, at any speed: a digest of it computed on the window's thread
// would hold it for minutes. Sparse, so it costs no disk.
constexpr off_t kEndlessUpdateBytes = off_t{64} << 30;

class ManagerDigest : public EngineTest {
protected:
    // A package whose version file names `digest` for its update.
    KxUpdateEntry* Atlas(const std::string& digest) {
        KxUpdateEntry* entry = LoadPackage("pkg/atlas.trovu", {{"Label", "Atlas"}, {"Version", "1.0"}});
        if (entry) FeedVersionFile(entry, VersionFile({{"Program_Version", "2.0"}, {"Program_Sha256", digest}}));
        return entry;
    }

    // Hands the entry its finished update as the queue would: to be run (a loopback address, so that it may), or
    // stored at a path the user chose.
    static void Finished(KxUpdateEntry* entry, const std::string& file, bool stored) {
        entry->SetUpdateDownloadState(true, false);
        entry->SetTransferTrust(false, true);
        entry->DownloadFinished(stored ? kMethodFolderOnly : kMethodTempAndRun,
                                stored ? kDownloadStoreOnly : kDownloadUpdateFile, true,
                                "http://127.0.0.1:9/files/atlas.sh", file, stored ? "" : "run");
    }

    // The update's failure as the status bar and a notice tell it: by the address it came from, since the file is gone.
    void ExpectFailureTold(const std::string& why) const {
        ASSERT_FALSE(bridge->status.empty());
        EXPECT_EQ(bridge->status.back(),
                  "Download FAILED: Atlas: http://127.0.0.1:9/files/atlas.sh \xE2\x80\x94 " + why);
        ASSERT_FALSE(bridge->popups.empty());
        EXPECT_EQ(bridge->popups.back(),
                  std::make_pair(std::string("Download FAILED:"), "Atlas\nhttp://127.0.0.1:9/files/atlas.sh\n" + why));
    }

    // The window's pump steps until every digest handed over has been taken (bounded).
    bool DigestsTaken() {
        return Eventually([&] {
            manager->UpdateDownloadStatus();
            return manager->GetUnfinishedDigests() == 0;
        });
    }
};

// Downloaded into the private temporary folder to be run, or stored where the user chose: while the digest runs, the
// window's pump beats and the row says "retrieving update"; a quit then ends at once and removes the update, for
// nothing vouched for it.
TEST_F(ManagerDigest, TheWindowGoesOnWhileADigestRunsAndAQuitLeavesNothing) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored at a path the user chose" : "to be run from the private temporary folder");
        manager = std::make_unique<KxUpdateManager>();
        KxUpdateEntry* entry = Atlas(std::string(64, 'a'));
        ASSERT_NE(entry, nullptr);
        const std::string update = stored ? Write("saved/atlas.sh", "") : KX_GetTempFolderPath() + "atlas.sh";
        if (!stored) WriteAll(update, "");
        ASSERT_EQ(::truncate(update.c_str(), kEndlessUpdateBytes), 0);
        bridge->log.clear();
        {
            const Watchdog watchdog("the window's thread, handing an update over to its digest");
            Finished(entry, update, stored);
            for (int beat = 0; beat < 20; ++beat) {
                manager->ProcessDownloadQueue();
                manager->UpdateDownloadStatus();
            }
        }
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
        EXPECT_EQ(entry->GetStatusText(), "retrieving update");
        EXPECT_EQ(manager->GetUnfinishedDigests(), 1);
        EXPECT_TRUE(manager->HasWorkUnderWay());
        EXPECT_FALSE(bridge->Logged("SHA-256"));
        {
            const Watchdog watchdog("the manager's end while a digest runs");
            manager.reset();
        }
        EXPECT_FALSE(fs::exists(update)) << update;
        EXPECT_FALSE(bridge->Logged("Executing"));
        EXPECT_FALSE(bridge->Logged("Stored the update file"));
    }
}

// The entry moves on (aborted) before the answer is taken: the answer neither runs the update nor changes the row,
// and the update goes as an aborted transfer's file does; unless a new download was written in its place meanwhile.
TEST_F(ManagerDigest, AnAnswerWhoseEntryMovedOnChangesNothingThere) {
    for (const bool rewritten : {false, true}) {
        SCOPED_TRACE(rewritten ? "written anew meanwhile" : "as it was checked");
        const std::string marker = Path("ran.txt");
        const std::string script = "echo ran > '" + marker + "'\n";
        KxUpdateEntry* entry = Atlas(Sha256OfText(script));
        ASSERT_NE(entry, nullptr);
        const std::string update = Write("saved/atlas.sh", script);
        Finished(entry, update, false);
        entry->Abort();
        // Another size and other times: a download that came after.
        if (rewritten) WriteAll(update, script + "# the next download\n");
        ASSERT_TRUE(DigestsTaken());
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusAborted);
        EXPECT_FALSE(bridge->Logged("Executing"));
        EXPECT_FALSE(bridge->Logged("verified"));
        EXPECT_EQ(fs::exists(update), rewritten);
        EXPECT_FALSE(fs::exists(marker));
    }
}

// The update's bytes change on the disk after it was handed to its digest and before the answer is taken (its first
// four bytes overwritten, as another program might): the answer is for bytes that are no longer there, so the update
// is refused as one whose digest does not match, the reason said in the log, the status bar and a notice; whether it
// was to be run or stored.
TEST_F(ManagerDigest, AnUpdateThatChangedWhileItsDigestRanIsRefused) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored at a path the user chose" : "to be run");
        const std::string marker = Path("ran.txt");
        const std::string script = "echo ran > '" + marker + "'\n" + std::string(100000, '#') + "\n";
        const std::string digest = Sha256OfText(script);
        KxUpdateEntry* entry = Atlas(digest);
        ASSERT_NE(entry, nullptr);
        const std::string update = Write(stored ? "saved/atlas.sh" : "dl/atlas.sh", script);
        bridge->log.clear();
        bridge->popups.clear();
        Finished(entry, update, stored);
        {
            const int fd = ::open(update.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(::pwrite(fd, "rm -", 4, 0), 4);
            ::close(fd);
            // An older time than the transfer left: the change shows however coarse the file system's clock is.
            const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, update.c_str(), times, 0), 0);
        }
        ASSERT_TRUE(DigestsTaken());

        EXPECT_EQ(entry->GetStatusCode(),
                  stored ? KxUpdateEntry::StatusGetUpdateFailed : KxUpdateEntry::StatusUpdateFailed);
        EXPECT_FALSE(fs::exists(update));
        EXPECT_FALSE(fs::exists(marker));
        EXPECT_FALSE(bridge->Logged("verified"));
        EXPECT_FALSE(bridge->Logged("Stored the update file"));
        EXPECT_TRUE(
            bridge->Logged("Atlas: http://127.0.0.1:9/files/atlas.sh"
                           " changed while its SHA-256 was computed, so it is not the file the version "
                           "file's " +
                               digest + " vouches for",
                           1));
        // Where the user looks: the address it came from, since the file is gone.
        ExpectFailureTold("SHA-256 did not match: the file changed while it was checked; it was removed.");
    }
}

// The update is removed by another program (or its folder is: a start of another copy that took this one's private
// folder for a dead process's) before its digest's answer is taken: nothing was checked, and nothing changed its
// bytes. It fails as one removed, in the log, the status bar and a notice, never as a file that changed while it was
// checked; whether it was to be run or stored, removed before it was handed over or after.
TEST_F(ManagerDigest, AnUpdateRemovedBeforeItsDigestIsTakenIsToldAsRemoved) {
    const struct {
        const char* what;
        bool stored, afterHandOver, folder;
    } cases[] = {
        {"to be run, removed before it was handed over", false, false, false},
        {"to be run, removed after", false, true, false},
        {"to be run, its private folder removed", false, true, true},
        {"stored, removed before it was handed over", true, false, false},
        {"stored, its folder removed after", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string marker = Path("ran.txt");
        const std::string script = "echo ran > '" + marker + "'\n";
        KxUpdateEntry* entry = Atlas(Sha256OfText(script));
        ASSERT_NE(entry, nullptr);
        const std::string folder = c.stored ? Path("saved") : KX_MakeDownloadFolder();
        ASSERT_FALSE(folder.empty());
        fs::create_directories(folder);
        const std::string update = folder + "/atlas.sh";
        WriteAll(update, script);
        const auto remove = [&] { c.folder ? fs::remove_all(folder) : fs::remove(update); };
        bridge->log.clear();
        bridge->popups.clear();
        if (!c.afterHandOver) remove();
        Finished(entry, update, c.stored);
        if (c.afterHandOver) remove();
        ASSERT_TRUE(DigestsTaken());

        EXPECT_EQ(entry->GetStatusCode(),
                  c.stored ? KxUpdateEntry::StatusGetUpdateFailed : KxUpdateEntry::StatusUpdateFailed);
        EXPECT_FALSE(fs::exists(marker));
        EXPECT_EQ(fs::exists(folder), c.stored && !c.folder) << "its folder of its own goes with it: " << folder;
        EXPECT_TRUE(
            bridge->Logged("Atlas: http://127.0.0.1:9/files/atlas.sh was removed by another program before its"
                           " SHA-256 could be checked",
                           1));
        EXPECT_FALSE(bridge->Logged("changed")) << "no file changed";
        EXPECT_FALSE(bridge->Logged("could not be removed"));
        ExpectFailureTold("The downloaded file was removed by another program before it could be checked.");
        fs::remove_all(Path("saved"));
    }
}

// The updater replaces itself last, once every other update is in: one whose digest is still to come holds it back.
TEST_F(ManagerDigest, TheUpdaterWaitsForTheDigestsOfTheOtherUpdates) {
    WritePackage("self/trovix.trovu", {{"Label", kSelfUpdateLabel},
                                       {"Version", "1.0"},
                                       {"UpdateFile", "http://127.0.0.1:9/trovix.zip"},
                                       {"UpdateMethod", "unzip"}});
    WritePackage("pkg/atlas.trovu", {{"Label", "Atlas"}, {"Version", "1.0"}});
    Rescan(Path("pkg") + "|" + Path("self"));
    ASSERT_EQ(manager->GetEntryCount(), 2);
    KxUpdateEntry* atlas = manager->FindEntryByLabel("Atlas");
    KxUpdateEntry* self = manager->FindEntryByLabel(kSelfUpdateLabel);
    FeedVersionFile(atlas, VersionFile({{"Program_Version", "2.0"}, {"Program_Sha256", Sha256OfText("exit 0\n")}}));
    FeedVersionFile(self, VersionFile({{"Program_Version", "2.0"}}));
    ASSERT_TRUE(self->NeedsUpdate());

    Finished(atlas, Write("dl/atlas.sh", "exit 0\n"), false);
    manager->SetDeferredEntry(self);
    EXPECT_FALSE(manager->StartDeferredSelfUpdate());
    EXPECT_EQ(self->GetStatusCode(), KxUpdateEntry::StatusGotVersion) << "held back";
    ASSERT_TRUE(DigestsTaken());
    EXPECT_EQ(atlas->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    manager->SetDeferredEntry(self);
    EXPECT_TRUE(manager->StartDeferredSelfUpdate());
    EXPECT_EQ(self->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
}

}  // namespace
}  // namespace entrytest
