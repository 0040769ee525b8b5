// A connection to a running program's control socket, as another program of the user's opens one: requests written,
// answer lines read as they come.
#pragma once

#include <string>
#include <vector>

class ControlConnection {
public:
    ControlConnection() = default;
    ControlConnection(const ControlConnection&) = delete;
    ControlConnection& operator=(const ControlConnection&) = delete;
    ~ControlConnection();
    bool connected() const { return m_fd >= 0; }
    int fd() const { return m_fd; }  // for a poll over several connections
    bool Connect(const std::string& path);
    // A request line is short: one write, retried only when the socket is full.
    bool Write(const std::string& line);
    // Waits up to `ms` for data; appends every complete line read. False when the connection ended.
    bool ReadLines(int ms, std::vector<std::string>& lines);

private:
    int m_fd = -1;
    std::string m_pending;
};
