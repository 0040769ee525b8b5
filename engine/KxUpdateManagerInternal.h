// The manager's background starter of install programs: one thread that starts them in the order given and
// keeps each outcome until the GUI thread takes it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/KxUpdateManager.h"

class KxUpdateManager::InstallStarter {
public:
    struct Start {
        uint64_t entryId = 0;
        std::vector<std::string> argv;
        std::string workdir;
        std::string failure;  // logged when the program cannot be started
        bool started = false;
    };

    // The thread starts here; std::system_error when there is none to be had.
    InstallStarter();
    // Starts whatever is still waiting, then ends the thread; the outcomes can still be taken.
    void Stop();
    ~InstallStarter() { Stop(); }
    InstallStarter(const InstallStarter&) = delete;
    InstallStarter& operator=(const InstallStarter&) = delete;

    void Add(Start start);
    // The starts that are over, in the order they were added.
    std::vector<Start> TakeOver();
    // Added and not yet taken back.
    int Unfinished() const;

private:
    void Run();

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Start> m_waiting;
    std::vector<Start> m_over;
    int m_unfinished = 0;
    bool m_stop = false;
    std::thread m_thread;  // last: it starts once everything it uses is there
};
