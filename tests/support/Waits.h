// Waiting in tests for what another thread or another program does. Every wait has a bound and says when it
// reached it, so a fault fails the test there instead of hanging it. The bounds allow for a machine busy with
// parallel builds, where starting a program can take many seconds; they cost nothing when the awaited thing is
// quick, since each wait ends as soon as its condition holds.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// For a thread of the test program to do its part.
constexpr std::chrono::milliseconds kThreadBound{10000};
// For another program of the build to start, do its part and end.
constexpr std::chrono::milliseconds kProgramBound{120000};

// Asks `done` again and again, a millisecond apart, until it holds or `limit` has passed; answers done() then.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = kThreadBound);

// Waits until the file at `path` is there and not empty, as a started program leaves its trace (a program that
// has made the file may not have written it yet), at most `limit`; answers whether it is.
bool WaitForFile(const std::string& path, std::chrono::milliseconds limit = kProgramBound);

// Waits for the child process `pid` to end, at most `limit`, running `between` (when given) between looks, such as
// a GUI test's message pump. A child still running at the bound is killed. Answers its exit status; -1 when a
// signal ended it, -2 when it was killed at the bound.
int WaitForChildExit(pid_t pid, std::chrono::milliseconds limit = kProgramBound,
                     const std::function<void()>& between = {});

// Whether the process `pid` is stopped now (SIGSTOP), as a test stops another process at a given point to kill it
// there; false once it has ended.
bool ProcessStopped(pid_t pid);

// Ends the test program with a message on its standard error when the scope it lives in has not ended within
// `limit`. Only for the waits that cannot have a bound of their own: a wait without time-out that is itself
// what a test checks.
class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::milliseconds limit = kThreadBound);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
