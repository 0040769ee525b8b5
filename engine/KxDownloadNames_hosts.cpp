// Hosts as the trust rule and the no-proxy list read them: one canonical form, this machine's addresses, and
// the look-up of a name.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/KxDownloadNames.h"

namespace {

using UrlHandle = std::unique_ptr<CURLU, void (*)(CURLU*)>;

UrlHandle ParsedUrl(const std::string& url) {
    UrlHandle parsed(curl_url(), curl_url_cleanup);
    if (parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) parsed.reset();
    return parsed;
}

std::string Part(CURLU* url, CURLUPart part, unsigned int flags) {
    char* text = nullptr;
    const CURLUcode result = curl_url_get(url, part, &text, flags);
    // Freed whatever the answer: asked for punycode without a UTF-8 locale, libcurl fails after it has made one.
    std::string value = result == CURLUE_OK && text ? text : "";
    curl_free(text);
    return value;
}

int DigitValue(char c, int base) {
    const auto u = static_cast<unsigned char>(c);
    int value = 99;
    if (std::isdigit(u))
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// An IPv4 address as the transfer library (and inet_aton) reads one: one to four parts split by '.', each
// decimal, octal after a leading 0, or hexadecimal after 0x; the last part fills the bytes the others left
// ("127.1" is 127.0.0.1, "2130706433" too). Every part starts with a digit: no signs, no spaces.
bool ReadIpv4(const std::string& text, uint32_t& address) {
    uint64_t parts[4] = {};
    int count = 0;
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        if (count == 4 || i >= n || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        int base = 10;
        if (text[i] == '0') {
            base = 8;
            if (i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                base = 16;
                i += 2;
                // "0x" alone is no number to the library: it reads the 0 and stops at the x.
                if (i >= n || DigitValue(text[i], 16) < 0) return false;
            }
        }
        uint64_t value = 0;
        for (; i < n && text[i] != '.'; ++i) {
            const int digit = DigitValue(text[i], base);
            if (digit < 0) return false;
            value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
            if (value > 0xffffffffu) return false;
        }
        parts[count++] = value;
        if (i == n) break;
        ++i;  // the '.'
    }
    // Each part but the last is one byte; the last fills what is left.
    uint32_t result = 0;
    for (int p = 0; p < count - 1; ++p) {
        if (parts[p] > 0xff) return false;
        result |= static_cast<uint32_t>(parts[p]) << (24 - 8 * p);
    }
    const int lastBits = 32 - 8 * (count - 1);
    if (lastBits < 32 && parts[count - 1] >> lastBits) return false;
    address = result | static_cast<uint32_t>(parts[count - 1]);
    return true;
}

std::string DottedQuad(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xff) + "." +
           std::to_string((address >> 8) & 0xff) + "." + std::to_string(address & 0xff);
}

uint32_t MappedIpv4(const in6_addr& address) {
    return static_cast<uint32_t>(address.s6_addr[12]) << 24 | static_cast<uint32_t>(address.s6_addr[13]) << 16 |
           static_cast<uint32_t>(address.s6_addr[14]) << 8 | address.s6_addr[15];
}

// The addresses of this machine's own interfaces as last read. A connection to any of them stays on this
// machine and reaches every service that listens on all interfaces. Read on the window's thread, judged on the
// look-up threads as well.
struct InterfaceAddresses {
    std::vector<uint32_t> v4;                 // sorted
    std::vector<std::array<uint8_t, 16>> v6;  // sorted
};
std::mutex g_interfacesMutex;
InterfaceAddresses g_interfaces;

bool IsInterfaceIpv4(uint32_t address) {
    std::lock_guard<std::mutex> lock(g_interfacesMutex);
    return std::binary_search(g_interfaces.v4.begin(), g_interfaces.v4.end(), address);
}

bool IsInterfaceIpv6(const in6_addr& address) {
    std::array<uint8_t, 16> bytes{};
    std::memcpy(bytes.data(), address.s6_addr, bytes.size());
    std::lock_guard<std::mutex> lock(g_interfacesMutex);
    return std::binary_search(g_interfaces.v6.begin(), g_interfaces.v6.end(), bytes);
}

// 127.0.0.0/8 is the loopback net; a connection to 0.0.0.0/8 reaches this machine as well.
bool IsThisMachineIpv4(uint32_t address) {
    return (address >> 24) == 127 || (address >> 24) == 0 || IsInterfaceIpv4(address);
}

bool IsThisMachineIpv6(const in6_addr& address) {
    if (IN6_IS_ADDR_LOOPBACK(&address) || IN6_IS_ADDR_UNSPECIFIED(&address)) return true;
    if (IN6_IS_ADDR_V4MAPPED(&address)) return IsThisMachineIpv4(MappedIpv4(address));
    return IsInterfaceIpv6(address);
}

bool IsStrictIpv4(const std::string& text, uint32_t& address) {
    in_addr v4{};
    if (::inet_pton(AF_INET, text.c_str(), &v4) != 1) return false;
    address = ntohl(v4.s_addr);
    return true;
}

// The address inside "[...]", zone and all cut off; false when it is none.
bool ReadBracketedIpv6(const std::string& host, in6_addr& address) {
    if (host.size() < 2 || host.front() != '[' || host.back() != ']') return false;
    std::string inner = host.substr(1, host.size() - 2);
    inner = inner.substr(0, inner.find('%'));
    return ::inet_pton(AF_INET6, inner.c_str(), &address) == 1;
}

bool IsLocalhostName(const std::string& name) {
    static const std::string kLocalhost = "localhost";
    if (name == kLocalhost) return true;
    return name.size() > kLocalhost.size() + 1 &&
           name.compare(name.size() - kLocalhost.size() - 1, std::string::npos, "." + kLocalhost) == 0;
}

}  // namespace

std::string KX_UrlHost(const std::string& url) {
    const UrlHandle parsed = ParsedUrl(url);
    if (!parsed) return "";
    // A name in another script reaches the library's no-proxy list and resolver as punycode, and fullwidth
    // digits as plain ones ("１２７．０．０．１" is 127.0.0.1): judged as the library will use it. Without a UTF-8
    // locale the library cannot convert it either, and the transfer fails.
    std::string host = Part(parsed.get(), CURLUPART_HOST, CURLU_PUNYCODE);
    if (host.empty()) host = Part(parsed.get(), CURLUPART_HOST, 0);
    // libcurl decodes the host it reads ("a%7f.localhost" is "a\x7f.localhost") and would use that name; one it
    // refuses once written out is no host at all, neither judged nor handed on.
    const UrlHandle again = host.empty() ? UrlHandle(nullptr, curl_url_cleanup) : ParsedUrl("http://" + host + "/");
    return again && Part(again.get(), CURLUPART_HOST, 0) == host ? host : "";
}

std::string KX_CanonicalHost(const std::string& host) {
    std::string canonical = host;
    for (char& c : canonical) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "localhost." and "127.0.0.1." name what "localhost" and "127.0.0.1" name.
    while (!canonical.empty() && canonical.back() == '.') canonical.pop_back();
    in6_addr v6{};
    if (ReadBracketedIpv6(canonical, v6)) {
        if (IN6_IS_ADDR_V4MAPPED(&v6)) return DottedQuad(MappedIpv4(v6));
        char text[INET6_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET6, &v6, text, sizeof text);
        return "[" + std::string(text) + "]";
    }
    uint32_t v4 = 0;
    return ReadIpv4(canonical, v4) ? DottedQuad(v4) : canonical;
}

bool KX_IsThisMachineHost(const std::string& canonicalHost) {
    in6_addr v6{};
    if (ReadBracketedIpv6(canonicalHost, v6)) return IsThisMachineIpv6(v6);
    uint32_t v4 = 0;
    if (IsStrictIpv4(canonicalHost, v4)) return IsThisMachineIpv4(v4);
    return IsLocalhostName(canonicalHost);
}

bool KX_IsThisMachineAddress(const std::string& ip) {
    uint32_t v4 = 0;
    if (IsStrictIpv4(ip, v4)) return IsThisMachineIpv4(v4);
    in6_addr v6{};
    return ::inet_pton(AF_INET6, ip.c_str(), &v6) == 1 && IsThisMachineIpv6(v6);
}

bool KxUrlHost::IsThisMachine() const { return KX_IsThisMachineHost(canonical); }

bool KxUrlHost::BypassesProxy() const {
    if (!IsThisMachine()) return false;
    // The library compares names without regard to case.
    std::string lower = host;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == canonical;
}

bool KxUrlHost::IsName() const {
    in6_addr v6{};
    uint32_t v4 = 0;
    return !canonical.empty() && !ReadBracketedIpv6(canonical, v6) && !IsStrictIpv4(canonical, v4);
}

KxUrlHost KX_ReadUrlHost(const std::string& url) {
    KxUrlHost read;
    read.host = KX_UrlHost(url);
    read.canonical = KX_CanonicalHost(read.host);
    return read;
}

std::string KX_RedirectTarget(const std::string& current, const std::string& location) {
    const UrlHandle parsed = ParsedUrl(current);
    if (!parsed ||
        curl_url_set(parsed.get(), CURLUPART_URL, location.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK)
        return "";
    return Part(parsed.get(), CURLUPART_URL, 0);
}

std::string KX_UrlForTransfer(const std::string& url) {
    const KxUrlHost read = KX_ReadUrlHost(url);
    if (!read.IsThisMachine() || read.BypassesProxy()) return url;
    const UrlHandle parsed = ParsedUrl(url);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_HOST, read.canonical.c_str(), 0) != CURLUE_OK) return url;
    const std::string rewritten = Part(parsed.get(), CURLUPART_URL, 0);
    return rewritten.empty() ? url : rewritten;
}

std::string KX_NoProxyList(const std::string& environmentList, const std::vector<std::string>& interfaceAddresses) {
    // A lone "*" sends nothing through a proxy; the library reads it only as the whole list.
    if (environmentList == "*") return environmentList;
    std::string own = "127.0.0.0/8,0.0.0.0/8,::1,::,localhost";
    for (const std::string& address : interfaceAddresses) own += "," + address;
    return environmentList.empty() ? own : own + "," + environmentList;
}

KxProxyAddress KX_ReadProxy(const std::string& proxy) {
    // Read as an http address whatever its scheme ("socks5h://", or none): the scheme only chooses the default
    // port.
    const size_t schemeEnd = proxy.find("://");
    const std::string address = "http://" + (schemeEnd == std::string::npos ? proxy : proxy.substr(schemeEnd + 3));
    std::string scheme = schemeEnd == std::string::npos ? "" : proxy.substr(0, schemeEnd);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    KxProxyAddress read;
    const KxUrlHost host = KX_ReadUrlHost(address);
    read.host = host.host;
    read.canonical = host.canonical;
    const UrlHandle parsed = ParsedUrl(address);
    const std::string port = parsed ? Part(parsed.get(), CURLUPART_PORT, 0) : "";
    read.port = port.empty() ? (scheme == "https" ? 443 : 1080) : std::strtol(port.c_str(), nullptr, 10);
    return read;
}

std::string KX_ProxyHost(const std::string& proxy) { return KX_ReadProxy(proxy).canonical; }

void KX_ReadInterfaceAddresses() {
    InterfaceAddresses read;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            if (!entry->ifa_addr) continue;
            if (entry->ifa_addr->sa_family == AF_INET) {
                const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
                // Loopback and the unspecified net count as this machine already.
                if ((address >> 24) != 127 && (address >> 24) != 0) read.v4.push_back(address);
            } else if (entry->ifa_addr->sa_family == AF_INET6) {
                const in6_addr& address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
                if (IN6_IS_ADDR_LOOPBACK(&address) || IN6_IS_ADDR_UNSPECIFIED(&address)) continue;
                std::array<uint8_t, 16> bytes{};
                std::memcpy(bytes.data(), address.s6_addr, bytes.size());
                read.v6.push_back(bytes);
            }
        }
        ::freeifaddrs(list);
    }
    std::sort(read.v4.begin(), read.v4.end());
    read.v4.erase(std::unique(read.v4.begin(), read.v4.end()), read.v4.end());
    std::sort(read.v6.begin(), read.v6.end());
    read.v6.erase(std::unique(read.v6.begin(), read.v6.end()), read.v6.end());
    std::lock_guard<std::mutex> lock(g_interfacesMutex);
    g_interfaces = std::move(read);
}

std::vector<std::string> KX_InterfaceAddresses() {
    std::lock_guard<std::mutex> lock(g_interfacesMutex);
    std::vector<std::string> addresses;
    for (const uint32_t address : g_interfaces.v4) addresses.push_back(DottedQuad(address));
    for (const auto& bytes : g_interfaces.v6) {
        in6_addr address{};
        std::memcpy(address.s6_addr, bytes.data(), bytes.size());
        char text[INET6_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET6, &address, text, sizeof text)) addresses.emplace_back(text);
    }
    return addresses;
}

std::vector<std::string> KX_LookUpAddresses(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<std::string> addresses;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return addresses;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        char text[NI_MAXHOST] = {};
        if (::getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0 && *text)
            addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    return addresses;
}
