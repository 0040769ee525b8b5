// A virtual X server of the test's own (Xvfb), for what only a real window system shows: the properties the
// program's windows carry. The server picks a free display itself and is ended with the object.
#pragma once

#include <sys/types.h>

#include <string>

class XServer {
public:
    // Whether this machine has Xvfb.
    static bool Available();

    // Starts the server and waits (at most 15 s) until it takes connections.
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N" once the server is up, or "" when it did not start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};
