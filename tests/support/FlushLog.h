// The disk as a test sees it: every flush of the program's commits (the flush step of util/Kxutils_fd.h) while a log
// lives, in order, each with what it flushed. A log may hold the flushes as a slow disk does, each until the test
// lets it go, and note at each flush what the program showed then.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "util/Kxutils_fd.h"

class FlushLog {
public:
    struct Flush {
        std::string path;  // what was flushed, by the name it had then
        bool folder = false;
        std::string noted;  // what `note` answered then; "" for a flush on another thread
        // A file's name then, the random letters of a save's temporary name (".tvx" and six) left out, so that a
        // test can name what it expects.
        std::string Name() const;
    };

    // `note` is asked at each flush made on the thread that makes the log (the window's, in the program's tests).
    explicit FlushLog(std::function<std::string()> note = {});
    ~FlushLog();
    FlushLog(const FlushLog&) = delete;
    FlushLog& operator=(const FlushLog&) = delete;

    std::vector<Flush> Flushes() const;
    // The paths of the flushes of folders (folder true) or of files, in order.
    std::vector<std::string> Paths(bool folder) const;

    // From now on each flush waits until LetGo, as on a disk that never ends a flush by itself; one that waits longer
    // than `bound` goes on without it, and every later one at once (HeldTooLong).
    void Hold(std::chrono::milliseconds bound);
    // Waits at most `limit` for a flush to wait for the test, one that LetOneGo has not let go; true when one does.
    bool WaitForHeldFlush(std::chrono::milliseconds limit);
    // The flush that waits goes on; the next one waits again.
    void LetOneGo();
    // The flush that waits, and every later one, go on.
    void LetGo();
    // A flush went on at the bound, without the test's word.
    bool HeldTooLong() const;

private:
    static int Step(int fd);
    int Take(int fd);

    KxFlushStep m_previous;
    std::function<std::string()> m_note;
    std::thread::id m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Flush> m_flushes;
    bool m_holding = false;
    std::chrono::milliseconds m_bound{0};
    bool m_waiting = false;
    // The flushes taken, and how many of them LetOneGo let go (a waiting flush goes on once its number is let go).
    int m_taken = 0;
    int m_letGo = 0;
    bool m_heldTooLong = false;
};
