// Updates stored into a folder of the user's by an updater that is killed part way (SIGKILL: no handler, no
// clean-up of its own), during the transfer or once the digests have begun: nothing it leaves has a name that
// looks like a finished download, and the next run stores the right file alone, whole, with nothing partial beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/KxDownloaderQueueManager.h"
#include "engine/sha256.h"
#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"
#include "tests/support/TestCopies.h"
#include "tests/support/Waits.h"
#include "util/Kxutils_fd.h"
#include "util/Kxutils_win_mini.h"

namespace {

using ::testing::ElementsAre;

// What the copy is told: the folder it stores into, the server, how far it goes, and the file it makes once it is
// there (the digests handed over and not yet answered).
constexpr const char* kFolderVariable = "TROVIX_STORE_FOLDER";
constexpr const char* kServerVariable = "TROVIX_STORE_SERVER";
constexpr const char* kStageVariable = "TROVIX_STORE_STAGE";
constexpr const char* kMarkerVariable = "TROVIX_STORE_MARKER";
constexpr const char* kCopyTest = "StoreKilled.ACopyStoresUntilItIsKilled";

// Two updates told apart by their bytes: the good one's version file names its SHA-256, the bad one's a wrong one.
const std::string kGood(400000, 'g');
const std::string kBad(400000, 'b');

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class StoreKilled : public QueueFixture {
protected:
    // Both packages, checked against the server, to be stored into folder by the method "download to the folder
    // below but do not run".
    bool CheckedPackages(const std::string& serverUrl, const std::string& folder) {
        for (const std::string name : {"good", "bad"})
            WriteAll(scratch / ("packages/" + name + ".trovu"),
                     DescriptionXml({{"Label", name},
                                     {"Version", "1.0"},
                                     {"VersionFileRemote", serverUrl + "/" + name + ".xml"},
                                     {"UpdateFile", serverUrl + "/" + name + ".bin"}}));
        manager->SetDownloadFolderOptions(folder, false, false, false);
        manager->SetUpdateMethod(kMethodFolderOnly);
        Rescan();
        manager->RequestAllVersions(false);
        if (!PumpUntilIdle() || manager->GetEntryCount() != 2) return false;
        for (int i = 0; i < manager->GetEntryCount(); ++i)
            if (!manager->GetEntry(i)->NeedsUpdate()) return false;
        return true;
    }
};

// The server: version files, and the updates, whose second half waits while `stall` holds until the test lets it go.
struct StoreServer {
    StoreServer() {
        server = std::make_unique<LoopbackServer>([this](httplib::Server& s, LoopbackServer& self) {
            s.Get(R"(/(good|bad)\.xml)", [](const httplib::Request& req, httplib::Response& res) {
                const std::string digest = Sha256OfText(req.matches[1] == "good" ? kGood : kGood + "published wrong");
                res.set_content(VersionXml("2.0", "<Program_Sha256>" + digest + "</Program_Sha256>\n"), "text/xml");
            });
            s.Get(R"(/(good|bad)\.bin)", [this, &self](const httplib::Request& req, httplib::Response& res) {
                const std::string bytes = req.matches[1] == "good" ? kGood : kBad;
                res.set_content_provider(bytes.size(), "application/octet-stream",
                                         [this, &self, bytes](size_t offset, size_t, httplib::DataSink& sink) {
                                             const size_t half = bytes.size() / 2;
                                             if (offset >= half && stall) self.WaitForRelease(kProgramBound);
                                             const size_t size = offset < half ? half : bytes.size() - half;
                                             return sink.write(bytes.data() + offset, size);
                                         });
            });
        });
    }
    std::unique_ptr<LoopbackServer> server;
    std::atomic<bool> stall{false};
};

// Files of the folder that have a name a user would take for a file (not hidden).
std::vector<std::string> VisibleFiles(const std::string& folder) {
    std::vector<std::string> visible;
    for (const std::string& name : FilesIn(folder))
        if (name.empty() || name[0] != '.') visible.push_back(name);
    return visible;
}

// The files of the folder that have bytes in them; with `partial`, only hidden partial files.
int FilesWithBytes(const std::string& folder, bool partial) {
    int count = 0;
    for (const std::string& name : FilesIn(folder))
        if ((!partial || (name[0] == '.' && name.find(".partial-") != std::string::npos)) &&
            !ReadAll(folder + "/" + name).empty())
            ++count;
    return count;
}

// Held in the step that gives the checked update its name (the keeper's), where the copy says so and waits to be
// killed.
int HoldAtTheName(const char*, const char*) {
    WriteAll(Env(kMarkerVariable), "naming");
    for (;;) ::pause();
}

// What the copy does: checks both packages, stores both, and goes as far as it was told before it waits to be killed.
// "transfer": the updates' second halves never come. "digest": the transfers end and both updates are handed to the
// digest thread, whose answers are then never taken, as if it were killed in the middle of them. "naming": the good
// update, whole and checked, is held as it is given its name.
TEST_F(StoreKilled, ACopyStoresUntilItIsKilled) {
    if (!IsTestCopy()) GTEST_SKIP() << "run only as the copy that the tests below start and kill";
    const std::string folder = Env(kFolderVariable);
    const std::string stage = Env(kStageVariable);
    ASSERT_TRUE(CheckedPackages(Env(kServerVariable), folder));
    if (stage == "naming") KxSetNoReplaceStep(HoldAtTheName);
    ASSERT_TRUE(manager->UpdateAll(false, kSourceNormal));
    if (stage == "digest") {
        // The transfers run to their end, then are handed over without a step that would take a digest's answer.
        ASSERT_TRUE(Eventually(
            [&] {
                manager->ProcessDownloadQueue();
                return manager->GetDownloadQueue()->GetRunningCount() == 0;
            },
            kProgramBound));
        ASSERT_TRUE(Eventually(
            [&] {
                manager->GetDownloadQueue()->UpdateChangedStatus();
                return manager->GetActiveDownloadCount() == 0;
            },
            kProgramBound));
        ASSERT_EQ(manager->GetUnfinishedDigests(), 2);
        WriteAll(Env(kMarkerVariable), "digests handed over");
    }
    // Until the kill: the transfers go on as far as the server lets them; the digests' answers are never taken.
    if (stage == "transfer" || stage == "naming") PumpUntil([] { return false; });
    Eventually([] { return false; }, kProgramBound);
    ADD_FAILURE() << "the copy was not killed";
}

TEST_F(StoreKilled, NothingLooksFinishedAndTheNextRunStoresOnlyTheRightFile) {
    if (IsTestCopy()) GTEST_SKIP();
    for (const std::string stage : {"transfer", "digest", "naming"}) {
        SCOPED_TRACE("killed during the " + stage);
        StoreServer served;
        ASSERT_TRUE(served.server->ok());
        served.stall = stage == "transfer";
        const std::string folder = scratch / ("stored-" + stage);
        std::filesystem::create_directories(folder);
        const std::string marker = scratch / ("handed-over-" + stage);
        auto copy = StartTestCopy(kCopyTest, {{kFolderVariable, folder},
                                              {kServerVariable, served.server->Url("")},
                                              {kStageVariable, stage},
                                              {kMarkerVariable, marker}});
        ASSERT_TRUE(copy && copy->started());
        // The kill lands where it was meant to: both updates written into, both digests under way, or the good
        // update held as it is named.
        if (stage == "transfer")
            ASSERT_TRUE(Eventually([&] { return FilesWithBytes(folder, false) == 2; }, kProgramBound));
        else
            ASSERT_TRUE(WaitForFile(marker));
        ASSERT_EQ(::kill(copy->pid(), SIGKILL), 0);
        EXPECT_EQ(copy->Wait(), -1) << "ended by the kill";

        // Only hidden partial files: nothing a user would take for a finished download, not even an empty one.
        EXPECT_THAT(VisibleFiles(folder), ::testing::IsEmpty());
        // Held at the name, the bad update may be refused and gone already.
        const int left = FilesWithBytes(folder, true);
        if (stage == "naming")
            EXPECT_GE(left, 1);
        else
            EXPECT_EQ(left, 2);

        // The next run: the partial files of the killed one go, the bad update is refused, the good one has its name.
        served.stall = false;
        served.server->Release();
        ASSERT_TRUE(CheckedPackages(served.server->Url(""), folder));
        ASSERT_TRUE(manager->UpdateAll(false, kSourceNormal));
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_THAT(FilesIn(folder), ElementsAre("good.bin"));
        EXPECT_TRUE(ReadAll(folder + "/good.bin") == kGood) << "the good update, whole";
        EXPECT_EQ(EntryByLabel("good")->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
        EXPECT_EQ(EntryByLabel("bad")->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
        EXPECT_TRUE(bridge.Logged(": Removed " + std::to_string(left) +
                                  (left == 1 ? " partial file" : " partial files") + " left in " + folder +
                                  " by downloads or keeps cut short."));
    }
}

// While this run still writes or checks an update, its partial file is locked: a sweep of the folder (another
// download's, a keep's) leaves it alone, during the transfer and until the digest's answer is taken.
TEST_F(StoreKilled, ASweepLeavesThePartialFileOfAnUpdateUnderWay) {
    if (IsTestCopy()) GTEST_SKIP();
    StoreServer served;
    ASSERT_TRUE(served.server->ok());
    served.stall = true;
    const std::string folder = scratch / "stored";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(CheckedPackages(served.server->Url(""), folder));
    ASSERT_TRUE(EntryByLabel("good")->UpdateNow(kSourceNormal));
    ASSERT_TRUE(PumpUntil([&] { return EntryByLabel("good")->GetProgressPercent() == 50; }));
    EXPECT_EQ(KX_RemoveAbandonedPartials(folder), 0) << "during the transfer";
    ASSERT_EQ(FilesIn(folder).size(), 1u);

    // The transfer ends and is handed to the digest, whose answer is not taken yet.
    served.stall = false;
    served.server->Release();
    ASSERT_TRUE(Eventually([&] {
        manager->ProcessDownloadQueue();
        manager->GetDownloadQueue()->UpdateChangedStatus();
        return manager->GetActiveDownloadCount() == 0;
    }));
    ASSERT_EQ(manager->GetUnfinishedDigests(), 1);
    EXPECT_EQ(KX_RemoveAbandonedPartials(folder), 0) << "during the digest";
    ASSERT_EQ(FilesIn(folder).size(), 1u);
    EXPECT_EQ(FilesIn(folder)[0].rfind(".good.bin.partial-", 0), 0u) << FilesIn(folder)[0];

    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(EntryByLabel("good")->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_THAT(FilesIn(folder), ElementsAre("good.bin"));
    EXPECT_TRUE(ReadAll(folder + "/good.bin") == kGood) << "the good update, whole";
}

}  // namespace
