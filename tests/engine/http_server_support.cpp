#include "http_server_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>

LoopbackServer::LoopbackServer(const std::function<void(httplib::Server&, LoopbackServer&)>& routes) {
    // A client that stops talking must not hold a server thread for long.
    m_server.set_read_timeout(5, 0);
    m_server.set_write_timeout(5, 0);
    // The library's default ends a kept-alive connection every 5 requests, which races a client that reuses it;
    // tests that want a server closing often ask for that themselves.
    m_server.set_keep_alive_max_count(1000);
    // Counted before the answer goes out: a logger runs after it, racing the client that already has it.
    m_server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        ++m_requests;
        return m_beforeRouting && m_beforeRouting(req, res) ? httplib::Server::HandlerResponse::Handled
                                                            : httplib::Server::HandlerResponse::Unhandled;
    });
    routes(m_server, *this);
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0) return;
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() only reaches a server that has started running; one stopped earlier would never return.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    m_stopping = true;
    m_server.stop();
    if (m_thread.joinable()) m_thread.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackServer::WaitForRelease(std::chrono::milliseconds bound) const {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!m_released && !m_stopping && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

namespace {

struct ProxyTarget {
    std::string host;  // as written, lower case
    int port = 80;
    std::string path;
};

// "http://host:port/path" as a proxy reads it from its request line; false for anything else.
bool ReadProxyTarget(const std::string& target, ProxyTarget& read) {
    const std::string scheme = "http://";
    if (target.compare(0, scheme.size(), scheme) != 0) return false;
    const size_t start = scheme.size();
    const size_t slash = target.find('/', start);
    const std::string authority = target.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    read.path = slash == std::string::npos ? "/" : target.substr(slash);
    const size_t close = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    read.host = authority;
    if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
        read.host = authority.substr(0, colon);
        read.port = std::atoi(authority.c_str() + colon + 1);
    }
    for (char& c : read.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return !read.host.empty() && read.port > 0;
}

// Only addresses that stay on this machine are ever connected to by a test's proxy: loopback, and the
// unspecified address, which connects here, in either family.
bool IsLoopbackAddress(const std::string& address) {
    const auto local = [](uint32_t v4) { return (v4 >> 24) == 127 || v4 == 0; };
    in_addr v4{};
    if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) return local(ntohl(v4.s_addr));
    in6_addr v6{};
    if (::inet_pton(AF_INET6, address.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        uint32_t mapped = 0;
        std::memcpy(&mapped, v6.s6_addr + 12, sizeof mapped);
        return local(ntohl(mapped));
    }
    return IN6_IS_ADDR_LOOPBACK(&v6) || IN6_IS_ADDR_UNSPECIFIED(&v6);
}

}  // namespace

std::vector<ForwardingProxy::Asked> ForwardingProxy::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_asked;
}

ForwardingProxy::ForwardingProxy(std::map<std::string, std::string> names)
    : m_names(std::move(names)), m_server([this](httplib::Server& s, LoopbackServer& self) {
          self.SetBeforeRouting([this](const httplib::Request& req, httplib::Response& res) {
              {
                  std::lock_guard<std::mutex> lock(m_mutex);
                  m_asked.push_back({req.method, req.target, req.get_header_value("Host")});
              }
              if (req.method != "CONNECT") return false;
              res.status = 403;
              return true;
          });
          s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
              ProxyTarget target;
              if (!ReadProxyTarget(req.target, target)) {
                  res.status = 400;
                  return;
              }
              const auto named = m_names.find(target.host);
              std::string address = named != m_names.end() ? named->second : target.host;
              if (address.size() > 2 && address.front() == '[' && address.back() == ']')
                  address = address.substr(1, address.size() - 2);
              if (!IsLoopbackAddress(address)) {
                  res.status = 502;
                  return;
              }
              httplib::Client client(address, target.port);
              client.set_connection_timeout(2, 0);
              client.set_read_timeout(5, 0);
              client.set_write_timeout(5, 0);
              const httplib::Result answer = client.Get(target.path);
              if (!answer) {
                  res.status = 502;
                  return;
              }
              res.status = answer->status;
              if (answer->has_header("Location")) res.set_header("Location", answer->get_header_value("Location"));
              res.set_content(answer->body, answer->get_header_value("Content-Type").c_str());
          });
      }) {}

SilentListener::SilentListener(int backlog) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(m_fd, backlog) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        m_port = ntohs(addr.sin_port);
}

SilentListener::~SilentListener() {
    if (m_filler >= 0) ::close(m_filler);
    if (m_fd >= 0) ::close(m_fd);
}

std::string SilentListener::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

bool SilentListener::Fill() {
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(m_port));
    return m_filler >= 0 && ::connect(m_filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

int UnusedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

void ClearProxyEnvironment() {
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        ::unsetenv(name);
}
