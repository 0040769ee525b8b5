// The loopback version server in a process of its own, so that what it costs to answer is not counted in the
// process being measured, and every client (the updater, curl) meets the same server. The constructor forks:
// make it before this process starts any thread.
#pragma once

#include <sys/types.h>
#include <string>

class ServerProcess {
public:
    // Serves /v/<n>.xml naming `version`, as VersionServer does.
    explicit ServerProcess(const std::string& version);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool ok() const { return m_port > 0; }
    // "http://127.0.0.1:<port>" + path
    std::string Url(const std::string& path) const;
    // The requests answered so far; -1 when the server cannot be asked.
    int RequestCount() const;

private:
    pid_t m_pid = -1;
    int m_toServer = -1;    // a line per question; closing it ends the server
    int m_fromServer = -1;  // the port first, then one line per answer
    int m_port = -1;
};
