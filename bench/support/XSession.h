// A desktop of the benchmark's own, as a user's session would have it: an X server on a virtual screen (Xvfb), a
// window manager (openbox) and a notification area (trayer). Programs started with `Environment()` show their
// windows and tray icons there; nothing reaches the display of whoever runs the benchmark. Ended with the object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/support/ChildRun.h"

class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False when the session could not be had (a program missing, a server that did not start); `why()` says why.
    bool ok() const { return m_why.empty(); }
    const std::string& why() const { return m_why; }
    // The changes to a child's environment (for RunningChild) that put it on this desktop through Qt's X11
    // platform, with no session bus, so that its tray icon goes to this desktop's notification area.
    std::vector<std::string> Environment() const;

private:
    int m_xvfb = -1;
    std::string m_display;  // ":N"
    std::unique_ptr<RunningChild> m_windowManager, m_tray;
    std::string m_why;
};
