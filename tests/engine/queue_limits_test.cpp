// Servers that stall, trickle or answer with a redirect to nowhere: every transfer ends in bounded time with
// a message that says why, and a stalled server cannot hold the slots other servers need. The limits are set to
// a few seconds here; the program's own are 30 s to connect, 100 bytes a second over any 60 s, and 120 s in all
// for a version file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "engine/KxDownloaderQueueManager.h"
#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"

namespace {

using ::testing::StartsWith;

class QueueLimits : public QueueFixture {
protected:
    KxUpdateEntry* Checking(const std::string& label, const std::string& url) {
        KxUpdateEntry* entry =
            AddPackage(label + ".trovu", {{"Label", label}, {"Version", "1"}, {"VersionFileRemote", url}});
        if (entry) entry->RequestVersion();
        return entry;
    }
    // The check failed, told by the package in the user's words (`why`, as far as it is given), which the log's
    // line repeats, libcurl's beside them (`detail`, as far as it is given).
    void ExpectFailedWith(KxUpdateEntry* entry, const std::string& url, const std::string& why,
                          const std::string& detail = "") {
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
        ASSERT_FALSE(ErrorLines().empty());
        EXPECT_THAT(ErrorLines().front(), StartsWith("ERROR: Editor: Could not download " + url + ": " + why +
                                                     (detail.empty() ? "" : " " + detail)));
        ASSERT_EQ(bridge.checks.size(), 1u);
        EXPECT_THAT(bridge.checks.front().why, StartsWith(why));
        EXPECT_EQ(bridge.checks.front().path, url);
        EXPECT_FALSE(manager->GetVersionsPending());
    }
};

TEST_F(QueueLimits, TheProgramsOwnLimits) {
    const KxTransferLimits& limits = manager->GetDownloadQueue()->GetTransferLimits();
    EXPECT_EQ(limits.connectTimeoutSeconds, 30);
    EXPECT_EQ(limits.lowSpeedBytesPerSecond, 100);
    EXPECT_EQ(limits.lowSpeedSeconds, 60);
    EXPECT_EQ(limits.versionFileSeconds, 120);
}

// A server that sends exactly one byte a second, for as long as the test lets it.
void OneBytePerSecond(httplib::Server& s, LoopbackServer& self) {
    s.Get(".*", [&self](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&self](size_t, httplib::DataSink& sink) {
            self.WaitForRelease(std::chrono::seconds(1));
            return sink.write("#", 1);
        });
    });
}

// One byte a second keeps a transfer "moving" by the low-speed rule at 1 byte a second; a version file still
// ends when its time in all is up, an update when it moves fewer than its 100 bytes a second.
TEST_F(QueueLimits, ATricklingVersionFileEndsWhenItsTimeIsUp) {
    LoopbackServer server(OneBytePerSecond);
    ASSERT_TRUE(server.ok());
    manager->GetDownloadQueue()->SetTransferLimits({30, 1, 60, 2});
    KxUpdateEntry* entry = Checking("Editor", server.Url("/v.xml"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(PumpUntilIdle());
    server.Release();
    ExpectFailedWith(entry, server.Url("/v.xml"), "The server took too long to answer.",
                     "[libcurl: Operation timed out after ");
}

TEST_F(QueueLimits, ATricklingUpdateFailsAsTooSlow) {
    LoopbackServer server(OneBytePerSecond);
    ASSERT_TRUE(server.ok());
    manager->GetDownloadQueue()->SetTransferLimits({30, 100, 2, 120});
    KxUpdateEntry* entry =
        AddPackage("e.trovu", {{"Label", "Editor"}, {"Version", "1"}, {"UpdateFile", server.Url("/update.sh")}});
    ASSERT_NE(entry, nullptr);
    entry->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    server.Release();
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
    ASSERT_FALSE(ErrorLines().empty());
    EXPECT_THAT(ErrorLines().front(),
                ::testing::MatchesRegex("ERROR: Editor: Could not download " + server.Url("/update.sh") +
                                        ": The download was too slow: [0-9] bytes in the last 2 s\\. \\[fewer than "
                                        "100 bytes a second\\]"));
}

// An update served in bursts, with nothing in between: each burst is faster than the floor, and the next one
// comes before a whole window has passed, so a clock that starts again at every fast moment would never end the
// transfer; the bytes of every window count instead. One that keeps above the floor finishes.
struct BurstCase {
    const char* name;
    int burstBytes;
    int everyMs;
    int bursts;
    bool tooSlow;
};

class QueueBursts : public QueueFixture, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(QueueBursts, TheFloorHoldsOverEveryWindow) {
    const BurstCase& c = GetParam();
    LoopbackServer server([&c](httplib::Server& s, LoopbackServer& self) {
        s.Get("/update.sh", [&c, &self](const httplib::Request&, httplib::Response& res) {
            auto sent = std::make_shared<int>(0);
            res.set_chunked_content_provider("text/plain", [&c, &self, sent](size_t, httplib::DataSink& sink) {
                if (*sent > 0) self.WaitForRelease(std::chrono::milliseconds(c.everyMs));
                if ((*sent)++ == c.bursts) {
                    sink.done();
                    return true;
                }
                const std::string burst(static_cast<size_t>(c.burstBytes), '#');
                return sink.write(burst.data(), burst.size());
            });
        });
    });
    ASSERT_TRUE(server.ok());
    // 100 bytes a second over any 3 s: at least 300 bytes in every 3 s.
    manager->GetDownloadQueue()->SetTransferLimits({30, 100, 3, 120});
    KxUpdateEntry* entry =
        AddPackage("e.trovu", {{"Label", "Editor"}, {"Version", "1"}, {"UpdateFile", server.Url("/update.sh")}});
    ASSERT_NE(entry, nullptr);
    entry->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    server.Release();
    if (c.tooSlow) {
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
        ASSERT_FALSE(ErrorLines().empty());
        EXPECT_THAT(ErrorLines().front(),
                    ::testing::MatchesRegex("ERROR: Editor: Could not download " + server.Url("/update.sh") +
                                            ": The download was too slow: [0-9,]+ bytes in the last 3 s\\. "
                                            "\\[fewer than 100 bytes a second\\]"));
    } else {
        // Stored, as a package without an update method has it.
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
        EXPECT_THAT(ErrorLines(), ::testing::IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, QueueBursts,
                         ::testing::Values(
                             // 120 bytes at once (faster than 100 a second), every 2 s: at most 240 in any 3 s.
                             BurstCase{"BurstsBelowTheFloorFail", 120, 2000, 6, true},
                             // 300 bytes every second: 900 in any 3 s, and still the floor's 300 should the
                             // bursts come up to two seconds late on a busy machine.
                             BurstCase{"SteadilyAboveTheFloorFinishes", 300, 1000, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window's rule at given moments: (floor 100 bytes a second, window 60 s) the first second at which the
// transfer fails, as bytes come in second by second.
TEST(RateFloor, TheFirstWindowBelowTheFloorEndsTheTransfer) {
    struct Case {
        const char* name;
        std::function<int64_t(int)> receivedBy;  // the bytes received in all by second t
        int failsAt;                             // -1: never, within 400 s
    };
    const Case cases[] = {
        // 2,000 bytes every 50 s: the window that ends at 60 s holds two bursts, 4,000 bytes.
        {"BurstsEvery50s", [](int t) { return int64_t{2000} * (t / 50 + 1); }, 60},
        {"ExactlyTheFloor", [](int t) { return int64_t{100} * t; }, -1},
        // The same, its bytes handed over up to 120 ms late, some seconds later than others: a window may hold
        // a few bytes fewer than 6,000.
        {"ExactlyTheFloorWithJitter", [](int t) { return int64_t{100} * t - (t % 7) * 2; }, -1},
        {"JustBelowTheFloor", [](int t) { return int64_t{99} * t; }, 60},
        // A burst big enough for a whole window, every 59 s: every window holds one.
        {"BigBurstsEvery59s", [](int t) { return int64_t{6000} * (t / 59 + 1); }, -1},
        // Fast for 100 s, then nothing: the window that ends at 155 s holds only the last 5 s of data.
        {"StallsAfterAGoodStart", [](int t) { return int64_t{1000} * std::min(t, 100); }, 155},
    };
    using Clock = KxRateFloor::Clock;
    const Clock::time_point start{};
    for (const Case& c : cases) {
        KxRateFloor floor;
        floor.Start(start, 0, 100, std::chrono::seconds(60));
        int failedAt = -1;
        for (int t = 1; t <= 400 && failedAt < 0; ++t)
            if (!floor.Note(start + std::chrono::seconds(t), c.receivedBy(t))) failedAt = t;
        EXPECT_EQ(failedAt, c.failsAt) << c.name;
    }
}

TEST_F(QueueLimits, AServerThatNeverAcceptsFailsAtTheConnectTimeOut) {
    SilentListener server(0);
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(server.Fill());
    manager->GetDownloadQueue()->SetTransferLimits({1, 1, 60, 120});
    KxUpdateEntry* entry = Checking("Editor", server.Url("/v.xml"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(PumpUntilIdle());
    // libcurl words it in more than one way, depending on where the attempt was when time ran out.
    ExpectFailedWith(entry, server.Url("/v.xml"), "The server took too long to answer.");
    EXPECT_THAT(ErrorLines().front(), ::testing::ContainsRegex("[Tt]imeout"));
}

TEST_F(QueueLimits, AServerThatAcceptsAndSaysNothingFailsAsTooSlow) {
    SilentListener server;
    ASSERT_TRUE(server.ok());
    manager->GetDownloadQueue()->SetTransferLimits({30, 1, 1, 120});
    KxUpdateEntry* entry = Checking("Editor", server.Url("/v.xml"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(PumpUntilIdle());
    ExpectFailedWith(entry, server.Url("/v.xml"), "The download was too slow: ");
}

TEST_F(QueueLimits, ATricklingServerFailsAsTooSlow) {
    // A byte every 50 ms: 20 bytes a second, below the 1000 asked for here.
    LoopbackServer server([](httplib::Server& s, LoopbackServer& self) {
        s.Get("/v.xml", [&self](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "text/xml", [&self](size_t, size_t, httplib::DataSink& sink) {
                self.WaitForRelease(std::chrono::milliseconds(50));
                return sink.write(" ", 1);
            });
        });
    });
    ASSERT_TRUE(server.ok());
    manager->GetDownloadQueue()->SetTransferLimits({30, 1000, 1, 120});
    KxUpdateEntry* entry = Checking("Editor", server.Url("/v.xml"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(PumpUntilIdle());
    server.Release();
    ExpectFailedWith(entry, server.Url("/v.xml"), "The download was too slow: ");
}

TEST_F(QueueLimits, ARedirectWithoutLocationIsNoVersionFile) {
    LoopbackServer server([](httplib::Server& s, LoopbackServer&) {
        s.Get("/v.xml", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_content(VersionXml("2.0"), "text/xml");
        });
    });
    ASSERT_TRUE(server.ok());
    KxUpdateEntry* entry = Checking("Editor", server.Url("/v.xml"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_THAT(ErrorLines().front(), "ERROR: Editor: Could not download " + server.Url("/v.xml") +
                                          ": The server answered 302 Found. [HTTP status code error 302]");
}

// A hundred checks against a server that never answers do not keep the one against a good server from
// running; and no more transfers are in libcurl at once than the queue lets in.
TEST_F(QueueLimits, AStalledServerCannotStarveTheOthers) {
    SilentListener stalled;
    ASSERT_TRUE(stalled.ok());
    LoopbackServer good([](httplib::Server& s, LoopbackServer&) {
        s.Get("/v.xml",
              [](const httplib::Request&, httplib::Response& res) { res.set_content(VersionXml("2.0"), "text/xml"); });
    });
    ASSERT_TRUE(good.ok());
    for (int i = 0; i < 100; ++i)
        WriteAll(scratch / ("packages/s" + std::to_string(i) + ".trovu"),
                 DescriptionXml({{"Label", "S" + std::to_string(i)},
                                 {"Version", "1"},
                                 {"VersionFileRemote", stalled.Url("/v" + std::to_string(i) + ".xml")}}));
    KxUpdateEntry* entry =
        AddPackage("good.trovu", {{"Label", "Good"}, {"Version", "1"}, {"VersionFileRemote", good.Url("/v.xml")}});
    ASSERT_NE(entry, nullptr);
    manager->RequestAllVersions(false);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 101);
    EXPECT_EQ(manager->GetDownloadQueue()->GetRunningCount(), 33) << "32 for the stalled server, 1 for the good";
    ASSERT_TRUE(PumpUntil([&] { return entry->GetStatusCode() == KxUpdateEntry::StatusGotVersion; }));
    EXPECT_EQ(manager->GetActiveDownloadCount(), 100);
    EXPECT_EQ(manager->GetDownloadQueue()->GetRunningCount(), 32);
    manager->AbortAll(false);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
    EXPECT_EQ(manager->GetDownloadQueue()->GetRunningCount(), 0);
}

// Many servers, each stalled: never more than 100 transfers in libcurl, the rest wait without a handle.
TEST_F(QueueLimits, AtMostAHundredTransfersRunAtOnce) {
    std::vector<std::unique_ptr<SilentListener>> servers;
    for (int s = 0; s < 8; ++s) {
        servers.push_back(std::make_unique<SilentListener>());
        ASSERT_TRUE(servers.back()->ok());
        for (int i = 0; i < 20; ++i)
            WriteAll(scratch / ("packages/p" + std::to_string(s) + "_" + std::to_string(i) + ".trovu"),
                     DescriptionXml({{"Label", "P" + std::to_string(s) + "_" + std::to_string(i)},
                                     {"Version", "1"},
                                     {"VersionFileRemote", servers.back()->Url("/v.xml")}}));
    }
    Rescan();
    manager->RequestAllVersions(false);
    for (int step = 0; step < 20; ++step) manager->ProcessDownloadQueue(), manager->UpdateDownloadStatus();
    EXPECT_EQ(manager->GetActiveDownloadCount(), 160);
    EXPECT_EQ(manager->GetDownloadQueue()->GetRunningCount(), 100);
}

// A collection hands over what fits in its budget, and never less than one result: with no budget at all, one
// result a collection; the others stay queued (and counted) until their turn.
TEST_F(QueueLimits, ACollectionHandsOverWhatFitsInItsBudget) {
    LoopbackServer server([](httplib::Server& s, LoopbackServer&) {
        s.Get(R"(/v\d\.xml)",
              [](const httplib::Request&, httplib::Response& res) { res.set_content(VersionXml("2.0"), "text/xml"); });
    });
    ASSERT_TRUE(server.ok());
    for (int i = 0; i < 3; ++i)
        WriteAll(scratch / ("packages/p" + std::to_string(i) + ".trovu"),
                 DescriptionXml({{"Label", "P" + std::to_string(i)},
                                 {"Version", "1"},
                                 {"VersionFileRemote", server.Url("/v" + std::to_string(i) + ".xml")}}));
    Rescan();
    KxDownloaderQueueManager& queue = *manager->GetDownloadQueue();
    queue.SetHandOverBudget(std::chrono::microseconds(0));
    manager->RequestAllVersions(false);
    // Only the pump: every transfer ends in libcurl, none is handed over yet.
    for (int step = 0; step < 1000 && queue.GetRunningCount() > 0; ++step) manager->ProcessDownloadQueue();
    ASSERT_EQ(queue.GetRunningCount(), 0);
    const auto answered = [&] {
        int n = 0;
        for (int i = 0; i < manager->GetEntryCount(); ++i)
            n += manager->GetEntry(i)->GetStatusCode() == KxUpdateEntry::StatusGotVersion;
        return n;
    };
    EXPECT_EQ(answered(), 0);
    for (int collected = 1; collected <= 3; ++collected) {
        manager->UpdateDownloadStatus();
        EXPECT_EQ(answered(), collected);
        EXPECT_EQ(manager->GetActiveDownloadCount(), 3 - collected);
    }
    EXPECT_TRUE(ErrorLines().empty());
}

// Transfers that wait for a slot go into libcurl in the order they were asked for, each server's as soon as it
// has room, whatever else waits; an aborted transfer, running or waiting, is gone from that order.
TEST_F(QueueLimits, WaitingTransfersGoInInTheOrderTheyWereAskedFor) {
    std::map<char, std::unique_ptr<SilentListener>> servers;
    for (const char server : {'a', 'b', 'c', 'd'}) {
        servers[server] = std::make_unique<SilentListener>();
        ASSERT_TRUE(servers[server]->ok());
        for (int i = 0; i < 40; ++i) {
            const std::string name = server + std::to_string(100 + i);
            WriteAll(scratch / ("packages/" + name + ".trovu"),
                     DescriptionXml({{"Label", name},
                                     {"Version", "1"},
                                     {"VersionFileRemote", servers[server]->Url("/" + name + ".xml")}}));
        }
    }
    Rescan();
    ASSERT_EQ(manager->GetEntryCount(), 160);
    KxDownloaderQueueManager& queue = *manager->GetDownloadQueue();
    // The labels whose transfer is in libcurl now.
    const auto running = [&] {
        std::set<std::string> labels;
        for (int i = 0; i < manager->GetEntryCount(); ++i)
            if (queue.GetRunningCountOf(*manager->GetEntry(i)) > 0)
                labels.insert(manager->GetEntry(i)->GetLocalLabel());
        return labels;
    };
    const auto labels = [](char server, int from, int to, std::set<std::string> into = {}) {
        for (int i = from; i <= to; ++i) into.insert(server + std::to_string(100 + i));
        return into;
    };
    const auto step = [&] { manager->ProcessDownloadQueue(), manager->UpdateDownloadStatus(); };

    manager->RequestAllVersions(false);
    step();
    // 32 a server; the last one asked gets what is left of the hundred.
    std::set<std::string> expected = labels('a', 0, 31, labels('b', 0, 31, labels('c', 0, 31, labels('d', 0, 3))));
    EXPECT_EQ(running(), expected);

    // Two running transfers end and one waiting goes: the oldest waiting of a server with room takes each slot.
    EntryByLabel("a105")->Abort();
    EntryByLabel("c110")->Abort();
    EntryByLabel("b135")->Abort();
    step();
    expected.erase("a105");
    expected.erase("c110");
    expected.insert({"a132", "c132"});
    EXPECT_EQ(running(), expected);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 157);

    EntryByLabel("b100")->Abort();
    EntryByLabel("a101")->Abort();
    EntryByLabel("d100")->Abort();
    step();
    expected.erase("b100");
    expected.erase("a101");
    expected.erase("d100");
    expected.insert({"a133", "b132", "d104"});
    EXPECT_EQ(running(), expected);
    EXPECT_EQ(queue.GetRunningCount(), 100);
    manager->AbortAll(false);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
    EXPECT_EQ(queue.GetRunningCount(), 0);
}

}  // namespace
