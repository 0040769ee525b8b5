#include "bench/support/XSession.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartBound = std::chrono::seconds(15);

// Starts Xvfb on a display number it finds free; the number once it takes connections, or "".
std::string StartServer(int& pid) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server writes the display number to this descriptor once it takes connections.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = SpawnProcess(
        child, {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return "";
    }
    pid = child;
    std::string number;
    const auto deadline = Clock::now() + kStartBound;
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char c;
        if (::read(fds[0], &c, 1) != 1) break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty() || number.back() != '\n') return "";
    number.pop_back();
    return ":" + number;
}

// Waits, at most the start bound, until `ready` holds on a connection to the display.
bool WaitOnDisplay(const std::string& display, const std::function<bool(xcb_connection_t*, xcb_window_t)>& ready) {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display.c_str(), &screen);
    bool held = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const auto deadline = Clock::now() + kStartBound;
        while (!(held = ready(c, root)) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xcb_disconnect(c);
    return held;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A window manager that follows the desktop conventions names its check window on the root.
bool HasWindowManager(xcb_connection_t* c, xcb_window_t root) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool has = reply && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return has;
}

// A notification area owns the tray selection of screen 0.
bool HasTray(xcb_connection_t* c, xcb_window_t) {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, Atom(c, "_NET_SYSTEM_TRAY_S0")), nullptr);
    const bool has = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return has;
}

}  // namespace

XSession::XSession() {
    m_display = StartServer(m_xvfb);
    if (m_display.empty()) {
        m_why = "Xvfb is not installed or did not start";
        return;
    }
    const std::vector<std::string> onDisplay = {"DISPLAY=" + m_display, "WAYLAND_DISPLAY"};
    m_windowManager = std::make_unique<RunningChild>(std::vector<std::string>{"openbox"}, onDisplay);
    if (!m_windowManager->started() || !WaitOnDisplay(m_display, HasWindowManager)) {
        m_why = "openbox is not installed or did not start";
        return;
    }
    m_tray = std::make_unique<RunningChild>(std::vector<std::string>{"trayer", "--edge", "top"}, onDisplay);
    if (!m_tray->started() || !WaitOnDisplay(m_display, HasTray)) m_why = "trayer is not installed or did not start";
}

XSession::~XSession() {
    m_tray.reset();
    m_windowManager.reset();
    if (m_xvfb > 0) StopChild(m_xvfb, std::chrono::seconds(5));
}

std::vector<std::string> XSession::Environment() const {
    return {"DISPLAY=" + m_display, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
}
