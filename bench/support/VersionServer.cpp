#include "bench/support/VersionServer.h"

#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bench/support/Packages.h"

namespace {

// More than the 100 connections a parallel client keeps open.
constexpr size_t kServerThreads = 128;

}  // namespace

struct VersionServer::State {
    httplib::Server server;
    std::thread thread;
    std::string body;
    ServedFiles files;
    int port = -1;
    int listenFd = -1;
    std::atomic<int> requests{0};
};

VersionServer::VersionServer(const std::string& version, int port, const ServedFiles& files)
    : m_state(std::make_unique<State>()) {
    // The library writes its answers without MSG_NOSIGNAL: a client that hangs up before its answer (a check that
    // gave up on a slow one, a program that quit) would end the serving process with SIGPIPE. The write fails
    // instead, and only that connection ends.
    ::signal(SIGPIPE, SIG_IGN);
    State& s = *m_state;
    s.body = VersionFileXml(version);
    // A client that stops talking must not hold a server thread for long.
    s.server.set_read_timeout(5, 0);
    s.server.set_write_timeout(5, 0);
    // The library serves each connection on one pool thread, kept-alive ones included: with its default of
    // eight threads, a client holding 100 connections open would wait seconds for idle ones to time out.
    s.server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    s.server.set_logger([&s](const httplib::Request&, const httplib::Response&) { ++s.requests; });
    s.server.Get(R"(/v/(\d{1,7})\.xml)",
                 [&s](const httplib::Request&, httplib::Response& res) { res.set_content(s.body, "text/xml"); });
    s.server.Get(R"(/u/(\d{1,7})/setup\.sh)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("#!/bin/sh\nexit 0\n", "application/x-sh");
    });
    s.files = files;
    s.server.Get(R"(/f/[^/]+)", [&s](const httplib::Request& req, httplib::Response& res) {
        const auto file = s.files.find(req.path);
        if (file == s.files.end()) return void(res.status = 404);
        res.set_content(file->second, "application/octet-stream");
    });
    s.server.set_socket_options([&s](int fd) {
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        s.listenFd = fd;
    });
    s.port = port > 0 ? (s.server.bind_to_port("127.0.0.1", port) ? port : -1) : s.server.bind_to_any_port("127.0.0.1");
    if (s.port <= 0) return;
    // The library listens with a backlog of 5: a burst of connections would then wait for SYN retransmits
    // (a second each) and measure the kernel, not the client. A real web server accepts far more.
    if (s.listenFd >= 0) ::listen(s.listenFd, SOMAXCONN);
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    // stop() only reaches a server that has started running; one stopped earlier would never return.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!s.server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

VersionServer::~VersionServer() {
    m_state->server.stop();
    if (m_state->thread.joinable()) m_state->thread.join();
}

bool VersionServer::ok() const { return m_state->port > 0 && m_state->server.is_running(); }

std::string VersionServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_state->port) + path;
}

int VersionServer::RequestCount() const { return m_state->requests; }
