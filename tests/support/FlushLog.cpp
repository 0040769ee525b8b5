#include "tests/support/FlushLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>

namespace {

std::atomic<FlushLog*> current{nullptr};

std::string PathOf(int fd) {
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t got = ::readlink(link.c_str(), path, sizeof path - 1);
    return got > 0 ? std::string(path, static_cast<std::size_t>(got)) : std::string();
}

}  // namespace

FlushLog::FlushLog(std::function<std::string()> note)
    : m_previous(KxSetFlushStep(&FlushLog::Step)), m_note(std::move(note)), m_thread(std::this_thread::get_id()) {
    current = this;
}

FlushLog::~FlushLog() {
    LetGo();
    KxSetFlushStep(m_previous);
    current = nullptr;
}

int FlushLog::Step(int fd) {
    FlushLog* log = current;
    return log ? log->Take(fd) : ::fsync(fd);
}

int FlushLog::Take(int fd) {
    Flush flush;
    flush.path = PathOf(fd);
    struct stat st {};
    flush.folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (m_note && std::this_thread::get_id() == m_thread) flush.noted = m_note();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_flushes.push_back(flush);
    const int number = ++m_taken;
    if (m_holding) {
        m_waiting = true;
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, m_bound, [this, number] { return !m_holding || m_letGo >= number; })) {
            m_heldTooLong = true;
            m_holding = false;
        }
        m_waiting = false;
    }
    lock.unlock();
    return ::fsync(fd);
}

std::vector<FlushLog::Flush> FlushLog::Flushes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flushes;
}

std::string FlushLog::Flush::Name() const {
    std::string name = path.substr(path.rfind('/') + 1);
    const std::size_t letters = name.rfind(".tvx");
    if (letters != std::string::npos && name.size() == letters + 4 + 6) name.resize(letters + 4);
    return name;
}

std::vector<std::string> FlushLog::Paths(bool folder) const {
    std::vector<std::string> paths;
    for (const Flush& flush : Flushes())
        if (flush.folder == folder) paths.push_back(flush.path);
    return paths;
}

void FlushLog::Hold(std::chrono::milliseconds bound) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = true;
    m_bound = bound;
    m_letGo = m_taken;
}

bool FlushLog::WaitForHeldFlush(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] { return m_waiting && m_letGo < m_taken; });
}

void FlushLog::LetOneGo() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_letGo < m_taken) ++m_letGo;
    m_changed.notify_all();
}

void FlushLog::LetGo() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holding = false;
    m_changed.notify_all();
}

bool FlushLog::HeldTooLong() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_heldTooLong;
}
