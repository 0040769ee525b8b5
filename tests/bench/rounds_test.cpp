// The rounds of a benchmark outlive a bad one: what failed is told and the figures keep only the rounds that ran
// through; a write to a closed pipe is a failure, not the end of the benchmark; the loopback server's process comes
// back on its port, with the files it was given; a child's end is told with its last words; the window's timers
// count each step for what the engine was doing.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/ChildRun.h"
#include "bench/support/Rounds.h"
#include "bench/support/ServerProcess.h"
#include "bench/support/WindowTimers.h"
#include "engine/KxUpdateManager.h"
#include "tests/support/Waits.h"

namespace {

struct RoundsCase {
    const char* name;
    int count, uncounted;
    std::vector<std::string> outcomes;  // per round, uncounted ones first: "" ran through, else what failed
    bool ran;
    std::vector<int> kept;  // the rounds whose samples stay
    std::string counted;
};

TEST(Rounds, AFailedRoundIsToldAndLeavesNoSample) {
    const RoundsCase cases[] = {
        {"all ran", 3, 0, {"", "", ""}, true, {0, 1, 2}, "3 rounds"},
        {"one failed",
         4,
         1,
         {"", "", "the server process ended (exit status 1)", "", ""},
         true,
         {1, 3, 4},
         "3 of 4 rounds; round 2: the server process ended (exit status 1)"},
        {"the uncounted one failed",
         2,
         1,
         {"no cache", "", ""},
         true,
         {1, 2},
         "2 of 2 rounds; uncounted round 1: no cache"},
        {"more failures than a title holds",
         5,
         0,
         {"a", "", "b", "c", "d"},
         true,
         {1},
         "1 of 5 rounds; round 1: a; round 3: b; round 4: c; 1 more failed"},
        {"none ran", 2, 1, {"", "x", "y"}, false, {}, "0 of 2 rounds; round 1: x; round 2: y"},
    };
    for (const RoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rounds rounds("bench_test", c.count, c.uncounted);
        std::vector<int> samples;
        // Each round takes its sample before it may fail, as a round that fails half way has some.
        const bool ran = rounds.Run(samples, [&c](int index, std::vector<int>& s) {
            s.push_back(index);
            return c.outcomes[static_cast<size_t>(index)];
        });
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(samples, c.kept);
        EXPECT_EQ(rounds.counted(), static_cast<int>(c.kept.size()));
        EXPECT_EQ(rounds.Counted(), c.counted);
    }
}

TEST(Rounds, AKindNamesTheRounds) {
    Rounds rounds("bench_test", 2, 0, "quit round");
    int samples = 0;
    rounds.Run(samples, [](int index, int&) { return std::string(index == 1 ? "it hung" : ""); });
    EXPECT_EQ(rounds.Counted(), "1 of 2 quit rounds; quit round 2: it hung");
    EXPECT_EQ(rounds.Label(0), "quit round 1");
}

// A benchmark's write to a pipe whose reader has ended fails with EPIPE; its children meet SIGPIPE as a shell's
// would (a shell keeps a signal ignored that it was started with).
TEST(Rounds, AWriteToAClosedPipeFailsAndChildrenKeepTheDefault) {
    const Rounds rounds("bench_test", 1);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    errno = 0;
    EXPECT_EQ(::write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[1]);

    const ChildResult child = RunChild({"sh", "-c", "kill -PIPE $$; echo alive"}, std::chrono::seconds(60));
    EXPECT_EQ(child.stdoutLines, 0);
    EXPECT_EQ(DescribeFailure(child), "was ended by signal 13: Broken pipe");
}

TEST(ChildRun, AFailureSaysHowTheChildEndedAndItsLastWords) {
    const struct {
        const char* script;
        std::string failure;
    } cases[] = {
        {"echo 'first words' >&2; echo 'last words' >&2; echo >&2; exit 3", "exited with code 3: \"last words\""},
        {"printf 'cut short' >&2; kill -KILL $$", "was ended by signal 9: Killed: \"cut short\""},
        {"exit 1", "exited with code 1"},
        {"echo 'said, but fine' >&2", "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(DescribeFailure(RunChild({"sh", "-c", c.script}, std::chrono::seconds(60))), c.failure);
    }
}

int Served(const ServerProcess& server, int n) {
    httplib::Client client(server.Url(""));
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    const auto result = client.Get("/v/" + std::to_string(n) + ".xml");
    return result ? result->status : -1;
}

// A server process that ended is told as such, and comes back on its port (where the packages point) when the next
// round begins; counting starts again there.
TEST(ServerProcess, AnEndedServerIsToldAndStartsAgainOnItsPort) {
    ServerProcess server("1.0");
    ASSERT_TRUE(server.ok());
    const std::string url = server.Url("");
    ASSERT_EQ(Served(server, 1), 200);
    ASSERT_TRUE(Eventually([&] { return server.RequestCount() == 1; }));
    EXPECT_EQ(server.Restart(), "");  // it answers: nothing to do
    EXPECT_EQ(server.RequestCount(), 1);

    const pid_t first = server.pid();
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_TRUE(Eventually([&] { return server.RequestCount() < 0; }));
    EXPECT_EQ(server.Failure(), "the loopback server's process ended (signal 9: Killed)");

    EXPECT_EQ(server.Restart(), "");
    EXPECT_EQ(server.Failure(), "");
    EXPECT_NE(server.pid(), first);
    EXPECT_EQ(server.Url(""), url);
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_EQ(Served(server, 2), 200);
    EXPECT_TRUE(Eventually([&] { return server.RequestCount() == 1; }));
}

// A fork copies only its caller's thread: with another running, the server is not started again.
TEST(ServerProcess, ItIsNotStartedAgainBesideAnotherThread) {
    ServerProcess server("1.0");
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(::kill(server.pid(), SIGKILL), 0);
    ASSERT_TRUE(Eventually([&] { return server.RequestCount() < 0; }));
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread other([&] {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait_for(lock, kThreadBound, [&] { return done; });
    });
    const std::string failure = server.Restart();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    wake.notify_one();
    other.join();
    EXPECT_EQ(failure,
              "the loopback server's process ended (signal 9: Killed); it cannot start again while this process runs "
              "other threads");
    EXPECT_EQ(server.RequestCount(), -1);
    // Alone again, the next round has it back.
    EXPECT_EQ(server.Restart(), "");
    EXPECT_EQ(Served(server, 3), 200);
}

}  // namespace

// Files given to the server are served as they are at their paths, by the server that starts again too; other paths
// of theirs are not found.
TEST(ServerProcess, ItServesTheFilesGivenAlsoOnceStartedAgain) {
    const std::string body = std::string(3 << 20, 'u') + "\n#!/bin/sh\n";
    ServerProcess server("1.0", {{"/f/update.sh", body}, {"/f/signed.xml", "<root/>"}});
    ASSERT_TRUE(server.ok());
    const auto fetch = [&](const std::string& path) {
        httplib::Client client(server.Url(""));
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        const auto result = client.Get(path);
        return result ? std::make_pair(result->status, result->body) : std::make_pair(-1, std::string());
    };
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "started again" : "first start");
        if (again) {
            ASSERT_EQ(::kill(server.pid(), SIGKILL), 0);
            ASSERT_TRUE(Eventually([&] { return server.RequestCount() < 0; }));
            ASSERT_EQ(server.Restart(), "");
        }
        const auto update = fetch("/f/update.sh");
        EXPECT_EQ(update.first, 200);
        EXPECT_TRUE(update.second == body) << update.second.size() << " bytes";
        EXPECT_EQ(fetch("/f/signed.xml"), std::make_pair(200, std::string("<root/>")));
        EXPECT_EQ(fetch("/f/other.sh").first, 404);
    }
}

namespace {

// The window's timers tell their steps apart by what the engine was doing: a step counts for the phase it began in
// and for the one it ended in, and a phase that never held has no step. The one long step (it sleeps) is the tick
// during which the phase moves from 0 to 2; every other step of an idle manager is far shorter.
TEST(WindowTimers, AStepCountsForThePhasesItBeganAndEndedIn) {
    KxUpdateManager manager;
    constexpr auto kLongStep = std::chrono::milliseconds(60);
    constexpr double kLongSeconds = 0.06;
    int phase = 0, ticks = 0;
    const TimerRun run = RunWindowTimers(
        manager,
        [&] {
            if (++ticks == 3) {
                std::this_thread::sleep_for(kLongStep);
                phase = 2;
            }
            return ticks == 6;
        },
        std::chrono::seconds(30), [&] { return phase; });
    ASSERT_TRUE(run.done);
    EXPECT_GE(run.longestTick, kLongSeconds);
    EXPECT_GE(run.LongestIn(0).seconds, kLongSeconds);
    EXPECT_GE(run.LongestIn(2).seconds, kLongSeconds);
    EXPECT_EQ(run.LongestIn(1).seconds, 0.0);
    EXPECT_EQ(run.LongestIn(3).seconds, 0.0);
    // The long step slept: its CPU time is a fraction of it.
    EXPECT_LT(run.LongestIn(2).cpuSeconds, run.LongestIn(2).seconds / 2);

    // Without a phase, no step is counted for any.
    const TimerRun plain = RunWindowTimers(
        manager, [&] { return true; }, std::chrono::seconds(30));
    EXPECT_TRUE(plain.done);
    EXPECT_TRUE(plain.longestInPhase.empty());
}

}  // namespace
