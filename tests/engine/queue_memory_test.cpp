// Version files are received into memory: nothing of them is written to disk, and what arrives is read as a file
// of the same bytes would be.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"

namespace {

using ::testing::IsEmpty;

const std::string kHeldVersionFile = VersionXml("3.5");

void MemoryRoutes(httplib::Server& s, LoopbackServer& self) {
    // The first half of the version file at once, the rest when the test releases it.
    s.Get("/held.xml", [&self](const httplib::Request&, httplib::Response& res) {
        const size_t half = kHeldVersionFile.size() / 2;
        res.set_content_provider(kHeldVersionFile.size(), "text/xml",
                                 [&self, half](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0) return sink.write(kHeldVersionFile.data(), half);
                                     self.WaitForRelease();
                                     return sink.write(kHeldVersionFile.data() + half, kHeldVersionFile.size() - half);
                                 });
    });
    // "\0?xml " where "<?xml " belongs, as some servers send it.
    s.Get("/damaged.xml", [](const httplib::Request&, httplib::Response& res) {
        std::string body = VersionXml("2.0");
        body[0] = '\0';
        res.set_content(body, "text/xml");
    });
    // The damaged mark alone: too short to be mended.
    s.Get("/mark-only.xml", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(1, '\0') + "?xm", "text/xml");
    });
}

class QueueMemory : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        server = std::make_unique<LoopbackServer>(MemoryRoutes);
        ASSERT_TRUE(server->ok());
    }
    void TearDown() override {
        server->Release();
        QueueFixture::TearDown();
        server.reset();
    }
    KxUpdateEntry* Package(const std::string& label, const std::string& path) {
        return AddPackage(label + ".trovu",
                          {{"Label", label}, {"Version", "1.0"}, {"VersionFileRemote", server->Url(path)}});
    }
    std::unique_ptr<LoopbackServer> server;
};

TEST_F(QueueMemory, AVersionFileOnItsWayLeavesNoFile) {
    KxUpdateEntry* entry = Package("Editor", "/held.xml");
    ASSERT_NE(entry, nullptr);
    const auto before = EverythingUnder(TempFolder());
    ASSERT_TRUE(entry->RequestVersion());
    EXPECT_TRUE(bridge.Logged("Queued download of '" + server->Url("/held.xml") + "' into memory.", 0));
    // Half of it is in: the progress shows it, and still no file exists for it.
    ASSERT_TRUE(PumpUntil([&] { return entry->GetProgressPercent() > 0; }));
    EXPECT_EQ(EverythingUnder(TempFolder()), before);

    server->Release();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetVersionFileProgramVersion(), "3.5");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
    EXPECT_TRUE(bridge.Logged("Editor: Completed download of " + server->Url("/held.xml") + " (0k).", 0));
    EXPECT_EQ(EverythingUnder(TempFolder()), before);
}

// The header mend of version files holds for what arrives in memory too; what cannot be read names the address.
TEST_F(QueueMemory, ReceivedTextIsMendedAndReadAsAFileWouldBe) {
    ASSERT_NE(Package("Mended", "/damaged.xml"), nullptr);
    ASSERT_NE(Package("Unreadable", "/mark-only.xml"), nullptr);
    KxUpdateEntry* mended = EntryByLabel("Mended");
    KxUpdateEntry* unreadable = EntryByLabel("Unreadable");
    ASSERT_NE(mended, nullptr);
    ASSERT_NE(unreadable, nullptr);

    ASSERT_TRUE(mended->RequestVersion());
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(mended->GetVersionFileProgramVersion(), "2.0");
    EXPECT_THAT(ErrorLines(), IsEmpty());

    ASSERT_TRUE(unreadable->RequestVersion());
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(unreadable->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    ASSERT_FALSE(ErrorLines().empty());
    EXPECT_THAT(ErrorLines().front(),
                ::testing::StartsWith("ERROR: Unreadable: Could not read " + server->Url("/mark-only.xml") +
                                      ": The answer is not a version file. [TinyXml: "));
    // Told by the package in a few words, not the parser's.
    ASSERT_EQ(bridge.checks.size(), 1u);
    EXPECT_EQ(bridge.checks.front().package, "Unreadable");
    EXPECT_EQ(bridge.checks.front().path, server->Url("/mark-only.xml"));
    EXPECT_EQ(bridge.checks.front().why, "The answer is not a version file.");
}

}  // namespace
