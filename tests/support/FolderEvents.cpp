#include "tests/support/FolderEvents.h"

#include <sys/inotify.h>
#include <unistd.h>

FolderEvents::FolderEvents(const std::string& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0) m_ok = ::inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_CREATE | IN_MOVED_TO) >= 0;
}

FolderEvents::~FolderEvents() {
    if (m_fd >= 0) ::close(m_fd);
}

std::map<std::pair<std::uint32_t, std::string>, int> FolderEvents::Take() {
    std::map<std::pair<std::uint32_t, std::string>, int> seen;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0) break;  // EAGAIN: nothing more queued
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            const std::string name = e->len > 0 ? e->name : "";
            for (std::uint32_t kind : {IN_OPEN, IN_CREATE, IN_MOVED_TO})
                if (e->mask & kind) ++seen[{kind, name}];
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return seen;
}
