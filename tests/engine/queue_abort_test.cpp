// A running download and its entry: progress while it runs, abort in the middle, and an entry that left the
// list before its download ended.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/KxDownloaderQueueManager.h"
#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"

namespace {

using ::testing::IsEmpty;

// Announces 1000 bytes and sends the first 500 at once; the rest comes when the test releases it.
void HalfwayRoutes(httplib::Server& s, LoopbackServer& self) {
    s.Get(R"(/half/.*)", [&self](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "x/y", [&self](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(std::string(500, 'a').data(), 500);
            self.WaitForRelease();
            return sink.write(std::string(500, 'b').data(), 500);
        });
    });
    s.Get("/whole.sh",
          [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(1000, 'w'), "x/y"); });
}

class QueueRunning : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        server = std::make_unique<LoopbackServer>(HalfwayRoutes);
        ASSERT_TRUE(server->ok());
    }
    void TearDown() override {
        server->Release();
        QueueFixture::TearDown();
        server.reset();
    }
    KxUpdateEntry* Package(const std::string& label) {
        return AddPackage(label + ".trovu",
                          {{"Label", label}, {"Version", "1"}, {"UpdateFile", server->Url("/half/" + label + ".sh")}});
    }
    bool CompletedLineFor(const std::string& label) const { return bridge.Logged(label + ": Completed download"); }
    // The download for target is under way: its hidden partial file is there beside target.
    static bool Writing(const std::string& target) {
        const std::string folder = target.substr(0, target.rfind('/'));
        const std::string partial = "." + target.substr(folder.size() + 1) + ".partial-";
        for (const std::string& name : FilesIn(folder))
            if (name.rfind(partial, 0) == 0) return true;
        return false;
    }
    std::unique_ptr<LoopbackServer> server;
};

TEST_F(QueueRunning, ProgressFollowsTheAnnouncedLength) {
    KxUpdateEntry* entry = Package("Editor");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->DownloadAndStore("", scratch / "editor.sh", false));
    ASSERT_TRUE(PumpUntil([&] { return entry->GetProgressPercent() == 50; }));
    server->Release();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetProgressPercent(), 100);
    EXPECT_EQ(ReadAll(scratch / "editor.sh"), std::string(500, 'a') + std::string(500, 'b'));
}

TEST_F(QueueRunning, AbortStopsEveryDownloadOfTheEntryAtOnceAndRemovesWhatTheyWrote) {
    KxUpdateEntry* editor = Package("Editor");
    KxUpdateEntry* viewer = Package("Viewer");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(viewer, nullptr);
    editor = EntryByLabel("Editor");  // the second rescan made fresh entries
    const std::string first = scratch / "editor-1.sh";
    const std::string second = scratch / "editor-2.sh";
    ASSERT_TRUE(editor->DownloadAndStore("", first, false));
    ASSERT_TRUE(editor->DownloadAndStore("", second, false));
    ASSERT_TRUE(viewer->DownloadAndStore(server->Url("/whole.sh"), scratch / "viewer.sh", false));
    ASSERT_TRUE(PumpUntil([&] { return Writing(first) && Writing(second) && editor->GetProgressPercent() == 50; }));

    editor->Abort();
    // The viewer's transfer may be over by now, its file being named by the keeper.
    EXPECT_EQ(manager->GetActiveDownloadCount(), viewer->IsBusy() && manager->GetUnfinishedKeeps() == 0 ? 1 : 0);
    EXPECT_FALSE(Writing(first));
    EXPECT_FALSE(Writing(second));
    EXPECT_FALSE(PathExists(first));
    EXPECT_FALSE(PathExists(second));
    server->Release();
    ASSERT_TRUE(PumpUntilIdle());

    EXPECT_EQ(editor->GetStatusCode(), KxUpdateEntry::StatusAborted);
    EXPECT_FALSE(CompletedLineFor("Editor")) << "an aborted entry is not told";
    EXPECT_FALSE(PathExists(first));
    EXPECT_EQ(viewer->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile) << "other entries go on";
    EXPECT_EQ(ReadAll(scratch / "viewer.sh"), std::string(1000, 'w'));
}

TEST_F(QueueRunning, TheSameDownloadStartedAgainAfterAnAbortIsNotDisturbed) {
    KxUpdateEntry* entry = Package("Editor");
    ASSERT_NE(entry, nullptr);
    const std::string target = scratch / "editor.sh";
    ASSERT_TRUE(entry->DownloadAndStore("", target, false));
    ASSERT_TRUE(PumpUntil([&] { return entry->GetProgressPercent() == 50; }));
    entry->Abort();
    ASSERT_TRUE(entry->DownloadAndStore(server->Url("/whole.sh"), target, false));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_EQ(ReadAll(target), std::string(1000, 'w'));
}

// Deleting an entry (a rescan replaces them all, duplicate removal deletes marked ones) aborts its transfers
// and removes what they wrote: nothing else could ever abort them, and a quit waits for the queue to empty.
TEST_F(QueueRunning, DeletingAnEntryAbortsItsDownloadsAndTheFreshEntryNeverHearsOfThem) {
    KxUpdateEntry* old = Package("Editor");
    ASSERT_NE(old, nullptr);
    const uint64_t oldId = old->GetId();
    const std::string target = scratch / "editor.sh";
    ASSERT_TRUE(old->DownloadAndStore("", target, false));
    ASSERT_TRUE(old->DownloadAndStore("", scratch / "editor-2.sh", false));
    ASSERT_TRUE(PumpUntil([&] { return Writing(target) && old->GetProgressPercent() == 50; }));

    Rescan();
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
    EXPECT_FALSE(Writing(target)) << "a half-written file is not left behind";
    EXPECT_FALSE(PathExists(target));
    KxUpdateEntry* fresh = EntryByLabel("Editor");
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->GetId(), oldId);
    const int status = fresh->GetStatusCode();
    server->Release();
    for (int i = 0; i < 5; ++i) manager->ProcessDownloadQueue(), manager->UpdateDownloadStatus();

    EXPECT_EQ(fresh->GetStatusCode(), status);
    EXPECT_EQ(fresh->GetProgressPercent(), 0);
    EXPECT_FALSE(CompletedLineFor("Editor"));
    EXPECT_FALSE(PathExists(target));
}

TEST_F(QueueRunning, EntriesDeletedAsMarkedTakeTheirDownloadsAlongAndAbortAllEndsTheRest) {
    KxUpdateEntry* editor = Package("Editor");
    KxUpdateEntry* viewer = Package("Viewer");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(viewer, nullptr);
    editor = EntryByLabel("Editor");
    ASSERT_TRUE(editor->DownloadAndStore("", scratch / "editor.sh", false));
    ASSERT_TRUE(viewer->DownloadAndStore("", scratch / "viewer.sh", false));
    ASSERT_TRUE(viewer->DownloadAndStore("", scratch / "viewer-2.sh", false));
    ASSERT_EQ(manager->GetActiveDownloadCount(), 3);

    editor->SetMarkedForDeletion(true);
    manager->DeleteMarkedEntries();
    EXPECT_EQ(manager->GetActiveDownloadCount(), 2);
    manager->AbortAll(false);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
    EXPECT_EQ(viewer->GetStatusCode(), KxUpdateEntry::StatusAborted);
}

// A transfer libcurl has finished waits for the next collection; an abort before then ends it there and then,
// and the collection hands over only the others.
TEST_F(QueueRunning, AnAbortBetweenFinishAndCollectionIsHonoured) {
    KxUpdateEntry* editor = Package("Editor");
    KxUpdateEntry* viewer = Package("Viewer");
    ASSERT_NE(viewer, nullptr);
    editor = EntryByLabel("Editor");
    ASSERT_TRUE(editor->DownloadAndStore(server->Url("/whole.sh"), scratch / "editor.sh", false));
    ASSERT_TRUE(viewer->DownloadAndStore(server->Url("/whole.sh"), scratch / "viewer.sh", false));
    // Pump steps only, no collection: nothing is handed over.
    for (int step = 0; step < 2000 && manager->GetDownloadQueue()->GetRunningCount() > 0; ++step)
        manager->ProcessDownloadQueue();
    ASSERT_EQ(manager->GetDownloadQueue()->GetRunningCount(), 0);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 2);
    viewer->Abort();
    EXPECT_EQ(manager->GetActiveDownloadCount(), 1);
    manager->UpdateDownloadStatus();
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
    // The editor's file is named by the keeper, told of at a later step.
    ASSERT_TRUE(PumpUntil([&] { return manager->GetUnfinishedKeeps() == 0; }));
    EXPECT_EQ(editor->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_EQ(viewer->GetStatusCode(), KxUpdateEntry::StatusAborted);
    EXPECT_FALSE(CompletedLineFor("Viewer"));
    EXPECT_FALSE(PathExists(scratch / "viewer.sh"));
}

TEST_F(QueueFixture, AnEmptyQueueOnlyAsksForTheDeferredSelfUpdate) {
    EXPECT_FALSE(manager->ProcessDownloadQueue());
    EXPECT_FALSE(manager->UpdateDownloadStatus());
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
}

}  // namespace
