// What the file system saw happen in a folder (inotify), for tests of what a save makes and replaces there: the
// files opened, created and renamed into place, by name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class FolderEvents {
public:
    explicit FolderEvents(const std::string& folder);
    ~FolderEvents();
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;
    bool ok() const { return m_ok; }

    // The events since the last call (IN_OPEN, IN_CREATE, IN_MOVED_TO): how often each (event, name) happened.
    std::map<std::pair<std::uint32_t, std::string>, int> Take();

private:
    int m_fd;
    bool m_ok = false;
};
