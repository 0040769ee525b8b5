#include "tests/support/Waits.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool ProcessStopped(pid_t pid) {
    // /proc/PID/stat: "PID (NAME) STATE ...", where the name may hold anything but ends at the last ')'.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const std::size_t end = line.rfind(") ");
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T';
}

bool WaitForFile(const std::string& path, std::chrono::milliseconds limit) {
    return Eventually(
        [&] {
            struct stat st {};
            return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
        },
        limit);
}

int WaitForChildExit(pid_t pid, std::chrono::milliseconds limit, const std::function<void()>& between) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (true) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (got < 0) return -1;  // not our child, or reaped by somebody else
        if (std::chrono::steady_clock::now() > until) break;
        if (between) between();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -2;
}

struct Watchdog::State {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread watcher;
};

Watchdog::Watchdog(std::string what, std::chrono::milliseconds limit) : m_state(std::make_unique<State>()) {
    m_state->watcher = std::thread([state = m_state.get(), what = std::move(what), limit] {
        std::unique_lock<std::mutex> hold(state->lock);
        if (state->ended.wait_for(hold, limit, [state] { return state->done; })) return;
        std::fprintf(stderr, "%s did not end within %lld ms\n", what.c_str(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(1);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        m_state->done = true;
    }
    m_state->ended.notify_all();
    m_state->watcher.join();
}
