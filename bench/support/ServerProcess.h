// The loopback version server in a process of its own, so that what it costs to answer is not counted in the
// process being measured, and every client (the updater, curl) meets the same server. The constructor forks:
// make it before this process starts any thread.
#pragma once

#include <sys/types.h>
#include <string>

#include "bench/support/VersionServer.h"

class ServerProcess {
public:
    // Serves /v/<n>.xml naming `version`, and the files given, as VersionServer does.
    explicit ServerProcess(const std::string& version, ServedFiles files = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool ok() const { return m_port > 0 && m_pid > 0; }
    // The server's process; -1 once it has ended and was reaped.
    pid_t pid() const { return m_pid; }
    // "http://127.0.0.1:<port>" + path
    std::string Url(const std::string& path) const;
    // The requests answered so far, counted from the server's last start; -1 when the server cannot be asked, and
    // from then on until it is started again (Failure() says why).
    int RequestCount() const;
    // Why the server could not be asked: "the loopback server's process ended (exit status 1)"; "" while it answers.
    const std::string& Failure() const { return m_failure; }
    // Starts the server again on its port (where the packages expect it) when its process has ended or stopped
    // answering; a benchmark calls it as each round begins. Forks as the constructor does, so it refuses while this
    // process runs other threads. "" when the server answers, or why it cannot be had.
    std::string Restart();

private:
    // The port the server took, or -1.
    int Start(int port);
    void End();

    std::string m_version;
    ServedFiles m_files;
    mutable pid_t m_pid = -1;  // -1 once it has ended and was reaped
    int m_toServer = -1;       // a line per question; closing it ends the server
    int m_fromServer = -1;     // the port first, then one line per answer
    int m_port = -1;           // the port of the first start, kept by every later one
    mutable std::string m_failure;
};
