// What may run: an update runs or is unpacked only when it came over authenticated connections (https, or a
// loopback address), or matches a SHA-256 from a version file that did. The loopback server also plays a proxy,
// so that "http://updates.example.invalid/..." is plain http from somewhere else, as far as the engine can tell.
// And re-installs: an update file of a name already taken still runs, and goes once it has run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/KxDownloadNames.h"
#include "engine/sha256.h"
#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kRemote = "http://updates.example.invalid";

// Bounded wait for something a started process does.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class Trust : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        marker = scratch / "marker.txt";
        script = "#!/bin/sh\necho installed >> '" + marker + "'\n";
        server = std::make_unique<LoopbackServer>([this](httplib::Server& s, LoopbackServer&) {
            // Direct requests and proxied ones ("http://host/path" as the target) alike, by the last name.
            s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
                const std::string name = req.target.substr(req.target.rfind('/') + 1);
                if (name == "update.sh") return res.set_content(script, "text/plain");
                if (name == "signed.xml")
                    return res.set_content(
                        VersionXml("2.0", "<Program_Sha256>" + Sha256OfText(script) + "</Program_Sha256>\n"), "text/xml");
                if (name == "plain.xml") return res.set_content(VersionXml("2.0"), "text/xml");
                if (name == "away.sh") return res.set_redirect(kRemote + "/update.sh");
                res.status = 404;
            });
        });
        ASSERT_TRUE(server->ok());
    }
    void TearDown() override {
        QueueFixture::TearDown();
        server.reset();
    }
    // Everything through the loopback server as a proxy; loopback addresses reach it directly as well.
    void UseProxy() { manager->SetProxySettings(true, "127.0.0.1:" + std::to_string(server->port()), "", ""); }
    void Write(const std::string& label, const std::string& versionFile, const std::string& updateFile) {
        WriteAll(scratch / ("packages/" + label + ".trovu"),
                 DescriptionXml({{"Label", label}, {"Version", "1.0"}, {"VersionFileRemote", versionFile},
                                 {"UpdateFile", updateFile}, {"UpdateMethod", "run"}}));
    }
    // Rescans, checks every package and answers whether all of them need an update.
    bool CheckAllNeedUpdates() {
        Rescan();
        manager->RequestAllVersions(false);
        if (!PumpUntilIdle()) return false;
        for (int i = 0; i < manager->GetEntryCount(); ++i)
            if (!manager->GetEntry(i)->NeedsUpdate()) return false;
        return manager->GetEntryCount() > 0;
    }
    KxUpdateEntry* Checked(const std::string& label, const std::string& versionFile, const std::string& updateFile) {
        Write(label, versionFile, updateFile);
        return CheckAllNeedUpdates() ? EntryByLabel(label) : nullptr;
    }
    int Runs() const {
        const std::string text = ReadAll(marker);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    std::unique_ptr<LoopbackServer> server;
    std::string marker;
    std::string script;
};

struct TrustCase {
    const char* name;
    const char* versionFile;  // "@LOCAL@" for the loopback server, else the remote host
    const char* updateFile;
    bool runs;
};

class TrustCases : public Trust, public ::testing::WithParamInterface<TrustCase> {};

TEST_P(TrustCases, RunsOnlyWhatCameOverAnAuthenticatedPath) {
    const TrustCase& c = GetParam();
    UseProxy();
    const auto address = [&](const std::string& text) {
        const std::string local = "@LOCAL@";
        return text.rfind(local, 0) == 0 ? server->Url(text.substr(local.size())) : kRemote + text;
    };
    KxUpdateEntry* entry = Checked("Editor", address(c.versionFile), address(c.updateFile));
    ASSERT_NE(entry, nullptr);
    entry->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    if (c.runs) {
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
        ASSERT_TRUE(Eventually([&] { return Runs() == 1; }));
    } else {
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
        EXPECT_EQ(entry->GetStatusText(), "update failed");
        const std::string updateFile = c.updateFile;
        const std::string kept = TempFolder() + updateFile.substr(updateFile.rfind('/') + 1);
        EXPECT_THAT(ErrorLines(), ::testing::Contains(HasSubstr("is not installed: it came over plain http, and no "
                                                                "SHA-256 for it came over https. The file is kept at " +
                                                                kept + ".")));
        EXPECT_EQ(ReadAll(kept), script) << "stored, not run";
        EXPECT_FALSE(PathExists(marker));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TrustCases,
    ::testing::Values(
        TrustCase{"LoopbackUpdateNoDigest", "@LOCAL@/plain.xml", "@LOCAL@/update.sh", true},
        TrustCase{"PlainHttpUpdateNoDigest", "@LOCAL@/plain.xml", "/update.sh", false},
        TrustCase{"PlainHttpUpdateDigestFromLoopback", "@LOCAL@/signed.xml", "/update.sh", true},
        TrustCase{"PlainHttpUpdateDigestOverPlainHttp", "/signed.xml", "/update.sh", false},
        TrustCase{"LoopbackUpdateVersionFileOverPlainHttp", "/plain.xml", "@LOCAL@/update.sh", true},
        // Every hop counts: a loopback address that sends the request on to plain http is plain http.
        TrustCase{"LoopbackRedirectToPlainHttp", "@LOCAL@/plain.xml", "@LOCAL@/away.sh", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransportAuthentication, HttpsAndLoopbackOnly) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/a", true},          {"HTTPS://Example.com:8443/a", true},
        {"http://127.0.0.1/a", true},             {"http://127.1.2.3:8080/a", true},
        {"http://[::1]:99/a", true},              {"http://u:p@127.0.0.1/a", true},
        {"http://example.com/a", false},          {"http://localhost/a", false},
        {"http://127.0.0.1.evil.example/a", false}, {"http://128.0.0.1/a", false},
        {"http://127.0.0.256/a", false},          {"http://[::2]/a", false},
        {"ftp://127.0.0.1/a", false},             {"http://example.com/127.0.0.1", false},
        {"https://", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(KX_IsAuthenticatedTransport(url), ok) << url;
}

// An update file whose name is taken in the private folder (an earlier install, another package's "setup.sh")
// still runs, and each is removed once it has run.
TEST_F(Trust, AnUpdateOfANameAlreadyTakenRunsAndGoesOnceItHasRun) {
    WriteAll(TempFolder() + "update.sh", "left from an earlier install");
    Write("Editor", server->Url("/plain.xml"), server->Url("/files/update.sh"));
    Write("Viewer", server->Url("/plain.xml"), server->Url("/other/update.sh"));
    ASSERT_TRUE(CheckAllNeedUpdates());
    KxUpdateEntry* editor = EntryByLabel("Editor");
    KxUpdateEntry* viewer = EntryByLabel("Viewer");
    manager->UpdateAll(false, kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(editor->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_EQ(viewer->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_TRUE(bridge.Logged(": Executing " + TempFolder() + "update_1.sh."));
    EXPECT_TRUE(bridge.Logged(": Executing " + TempFolder() + "update_2.sh."));
    ASSERT_TRUE(Eventually([&] { return Runs() == 2; }));
    ASSERT_TRUE(Eventually([&] { return FilesIn(TempFolder()).size() == 1; }));
    EXPECT_THAT(FilesIn(TempFolder()), ::testing::ElementsAre("update.sh")) << "only the stranger stays";

    // Again, the same name: the same outcome.
    editor->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(editor->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    ASSERT_TRUE(Eventually([&] { return Runs() == 3; }));
}

}  // namespace
