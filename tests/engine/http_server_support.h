// A real HTTP server for the engine's download tests: cpp-httplib bound to 127.0.0.1 on a port the system
// picks, serving on its own thread, stopped and joined by the destructor. Routes are set before it starts.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    explicit LoopbackServer(const std::function<void(httplib::Server&, LoopbackServer&)>& routes);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return m_port > 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path
    std::string Url(const std::string& path) const;

    // For handlers that hold a response back: sleeps in short steps until Release() or the server stops,
    // never longer than the bound.
    void WaitForRelease(std::chrono::milliseconds bound = std::chrono::seconds(5)) const;
    void Release() { m_released = true; }
    int RequestCount() const { return m_requests; }
    // Sees every request, whatever its method, before the routes; true when it answered it. Set from the routes.
    void SetBeforeRouting(std::function<bool(const httplib::Request&, httplib::Response&)> handler) {
        m_beforeRouting = std::move(handler);
    }

private:
    httplib::Server m_server;
    std::function<bool(const httplib::Request&, httplib::Response&)> m_beforeRouting;
    std::thread m_thread;
    int m_port = -1;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_released{false};
    std::atomic<int> m_requests{0};
};

// A proxy on 127.0.0.1 that really forwards, as the proxies users set up do: it takes requests in proxy form
// ("GET http://host:port/path"), connects to the host it names and passes the answer on as it is, redirects
// included. Hosts (names, and addresses that stand for other machines) go to the loopback address its table
// says, as its own resolver or network would send them; loopback addresses are connected to as written; any
// other host gets a 502 without a connection, so that no test reaches beyond this machine. A host it cannot
// reach gets a 502 too. Every forward gives up after a few seconds. Asked for a tunnel (CONNECT), it refuses
// with 403. It records what each request asked for.
class ForwardingProxy {
public:
    // names: host as the request writes it (lower case, IPv6 in brackets) -> loopback address to connect to.
    explicit ForwardingProxy(std::map<std::string, std::string> names);
    bool ok() const { return m_server.ok(); }
    int port() const { return m_server.port(); }
    // "127.0.0.1:<port>", as a proxy setting names it.
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_server.port()); }
    int RequestCount() const { return m_server.RequestCount(); }
    struct Asked {
        std::string method;
        std::string target;  // "http://host:port/path", or "host:port" for a tunnel
        std::string host;    // the request's Host header
    };
    std::vector<Asked> Requests() const;

private:
    std::map<std::string, std::string> m_names;
    mutable std::mutex m_mutex;
    std::vector<Asked> m_asked;
    LoopbackServer m_server;
};

// A server that accepts connections (the system does, up to the backlog) and never says a word. With a backlog
// of 0 and Fill(), the next connection is not even accepted: its connect hangs.
class SilentListener {
public:
    explicit SilentListener(int backlog = 256);
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    bool ok() const { return m_port > 0; }
    std::string Url(const std::string& path) const;
    // Takes the one place in a zero backlog with a connection of our own.
    bool Fill();

private:
    int m_fd = -1;
    int m_filler = -1;
    int m_port = -1;
};

// A loopback port on which nothing listens (it was bound a moment ago and closed again).
int UnusedLoopbackPort();

// Transfers must reach the loopback server directly, whatever the machine's proxy settings say.
void ClearProxyEnvironment();
