// A rescan replaces every entry, and the downloads under way go with them: each is told in the log by its package and
// listed for the window (TakeDroppedDownloads), and nothing of it is left in the folders. A transfer, a digest and a
// naming to be run are downloads under way; a version check is not, and a keep of an update that is the user's goes on
// and is told as any keep is. Against a loopback server that holds an update's body back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sha256.h"
#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"

namespace {

using ::testing::IsEmpty;

const std::string kScript = "#!/bin/sh\nexit 0\n";

class RescanDrop : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        server = std::make_unique<LoopbackServer>([this](httplib::Server& s, LoopbackServer& self) {
            // A hundred bytes of 1,500 (a version file's size too), then nothing until the server stops (or its
            // bound).
            s.Get(R"(/slow/.*)", [this, &self](const httplib::Request&, httplib::Response& res) {
                res.set_content_provider(1500, "application/octet-stream",
                                         [this, &self](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset == 0) {
                                                 sink.write(std::string(100, 's').data(), 100);
                                                 ++slowAsked;
                                                 return true;
                                             }
                                             self.WaitForRelease();
                                             return false;
                                         });
            });
            s.Get(R"(/file/.*)", [](const httplib::Request&, httplib::Response& res) {
                res.set_content(kScript, "application/octet-stream");
            });
            s.Get("/signed.xml", [](const httplib::Request&, httplib::Response& res) {
                res.set_content(VersionXml("2.0", "<Program_Sha256>" + Sha256OfText(kScript) + "</Program_Sha256>\n"),
                                "text/xml");
            });
        });
        ASSERT_TRUE(server->ok());
        downloads = scratch / "downloads";
        std::filesystem::create_directories(downloads);
        manager->SetDownloadFolderOptions(downloads, false, false, false);
    }
    void TearDown() override {
        QueueFixture::TearDown();
        server.reset();
    }

    std::unique_ptr<LoopbackServer> server;
    std::string downloads;
    std::atomic<int> slowAsked{0};
};

TEST_F(RescanDrop, EachDownloadUnderWayIsToldAndLeavesNothing) {
    struct Case {
        const char* name;
        int method;
        const char* action;  // Local.UpdateMethod
        const char* update;  // the update's path on the server; "" for a version check of /slow/v.xml
        bool signedVersion;  // the version file names the update's SHA-256: a digest follows its transfer
        std::function<bool()> underWay;
        bool dropped;
        const char* left;  // what the rescan leaves in the download folder once all is over ("" for nothing)
    };
    const Case cases[] = {
        {"a transfer into the private temporary folder", kMethodTempAndRun, "run", "/slow/setup.sh", false,
         [this] { return slowAsked > 0; }, true, ""},
        {"a transfer stored in the download folder", kMethodFolderOnly, "", "/slow/setup.sh", false,
         [this] { return slowAsked > 0; }, true, ""},
        {"a digest", kMethodTempAndRun, "run", "/file/setup.sh", true,
         [this] { return manager->GetUnfinishedDigests() > 0; }, true, ""},
        {"a naming in the download folder, to be run", kMethodFolderAndRun, "run", "/file/setup.sh", false,
         [this] { return manager->GetUnfinishedKeeps() > 0; }, true, ""},
        {"a version check", kMethodTempAndRun, "run", "", false, [this] { return slowAsked > 0; }, false, ""},
        {"a keep of an update that is the user's", kMethodTempAndRun, "", "/file/setup.sh", false,
         [this] { return manager->GetUnfinishedKeeps() > 0; }, false, "setup.sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slowAsked = 0;
        const bool check = !*c.update;
        const std::string url = server->Url(check ? "/slow/v.xml" : c.update);
        KxUpdateEntry* entry =
            AddPackage("atlas.trovu", {{"Label", "Atlas"},
                                       {"Version", "1.0"},
                                       {"VersionFileRemote", check ? url : server->Url("/signed.xml")},
                                       {"UpdateFile", check ? server->Url("/file/setup.sh") : url},
                                       {"UpdateMethod", c.action}});
        ASSERT_NE(entry, nullptr);
        if (c.signedVersion) {
            ASSERT_TRUE(entry->RequestVersion());
            ASSERT_TRUE(PumpUntilIdle());
            ASSERT_FALSE(entry->GetValue("VersionFile.Program_Sha256").empty());
        }
        manager->SetUpdateMethod(c.method);
        bridge.log.clear();
        if (check)
            ASSERT_TRUE(entry->RequestVersion());
        else
            ASSERT_TRUE(entry->DoUpdate(kSourceNormal));
        ASSERT_TRUE(PumpUntil(c.underWay));

        Rescan();
        const std::vector<std::string> dropped = manager->TakeDroppedDownloads();
        EXPECT_EQ(dropped, c.dropped ? std::vector<std::string>{"Atlas"} : std::vector<std::string>{});
        EXPECT_EQ(bridge.Logged("Atlas: The rescan stopped the download of " + url + ".", 0), c.dropped);
        EXPECT_THAT(manager->TakeDroppedDownloads(), IsEmpty()) << "taken once";
        // The package is listed anew, and needs checking again.
        ASSERT_NE(EntryByLabel("Atlas"), nullptr);
        EXPECT_EQ(EntryByLabel("Atlas")->GetStatusCode(), KxUpdateEntry::StatusNeedsCheck);

        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_THAT(EverythingUnder(TempFolder()), IsEmpty());
        EXPECT_EQ(FilesIn(downloads), *c.left ? std::vector<std::string>{c.left} : std::vector<std::string>{});
        EXPECT_THAT(FilesUnder(scratch / "home"), IsEmpty());
        EXPECT_FALSE(bridge.Logged("Atlas: Executing")) << "nothing of it ran";
        for (const std::string& name : FilesIn(downloads)) std::filesystem::remove(downloads + "/" + name);
    }
}

}  // namespace
