// Through a proxy that really forwards, the engine cannot see which machine answered, so where an address leads
// is judged by the address itself. Another machine's redirect to any spelling of this machine, or to a name that
// leads here, is refused before it is followed, and the service here is asked nothing; this machine's own
// addresses, however written, are fetched straight from it, never through the proxy. The proxy runs here, so a
// name is looked up here and the request is pinned to the address judged: the proxy's own look-up of the name,
// which may answer differently, is never asked.
// "updates.example.invalid" is the loopback server `remote`, reached only through the proxy; `service` is a
// service of this machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netdb.h>

#include <atomic>
#include <cctype>
#include <future>
#include <map>
#include <memory>
#include <tuple>

#include "engine/KxDownloaderQueueManager.h"
#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"
#include "tests/support/Waits.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

const std::string kRemoteName = "updates.example.invalid";
// A name that this machine's resolver (the engine's look-up, replaced here) and the proxy's both map to 127.0.0.1,
// as /etc/hosts or a hostile DNS server would.
const std::string kNameHere = "service.example.test";
// A name that leads elsewhere: here it answers kElsewhere, which the proxy takes to `remote`.
const std::string kMirrorName = "mirror.example.invalid";
const std::string kElsewhere = "192.0.2.7";
// Names whose answers hold this machine and another address, in either order.
const std::string kMixedElsewhereFirst = "mixed-a.example.test";
const std::string kMixedHereFirst = "mixed-b.example.test";
// A name that has no answer here, and one whose look-up never answers; the proxy takes both to 127.0.0.1.
const std::string kNoSuchName = "gone.example.test";
const std::string kSilentName = "silent.example.test";
// A name that answers an address elsewhere here and 127.0.0.1 at the proxy, as a name that changes its answer
// between two look-ups does. The proxy does not reach kRebindElsewhere.
const std::string kRebindName = "rebind.example.test";
const std::string kRebindElsewhere = "198.51.100.20";

std::string Encoded(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) || ch == '.')
            encoded += ch;
        else
            encoded += {'%', digits[byte >> 4], digits[byte & 15]};
    }
    return encoded;
}

class ProxyRedirect : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        marker = scratch / "marker.txt";
        service = std::make_unique<LoopbackServer>([this](httplib::Server& s, LoopbackServer&) {
            s.Get("/plain.xml", [](const httplib::Request&, httplib::Response& res) {
                res.set_content(VersionXml("2.0"), "text/xml");
            });
            s.Get("/update.sh", [this](const httplib::Request&, httplib::Response& res) {
                res.set_content("#!/bin/sh\necho installed >> '" + marker + "'\n", "text/plain");
            });
            s.Get("/admin", [](const httplib::Request&, httplib::Response& res) {
                res.set_content(VersionXml("9.0"), "text/xml");
            });
        });
        remote = std::make_unique<LoopbackServer>([this](httplib::Server& s, LoopbackServer&) {
            s.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
                res.set_redirect(req.get_param_value("to"));
            });
            s.Get("/plain.xml", [](const httplib::Request&, httplib::Response& res) {
                res.set_content(VersionXml("2.0"), "text/xml");
            });
            // A chain of redirects through the mirror's name: /hop/3 -> /hop/2 -> /hop/1 -> /hop/0 -> plain.xml.
            s.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
                const int left = std::stoi(req.matches[1].str());
                res.set_redirect("http://" + kMirrorName + ":" + std::to_string(remote->port()) +
                                 (left > 0 ? "/hop/" + std::to_string(left - 1) : "/plain.xml"));
            });
        });
        std::map<std::string, std::string> names{
            {kRemoteName, "127.0.0.1"},
            {kMirrorName, "127.0.0.1"},
            {kElsewhere, "127.0.0.1"},
            // As a proxy that drops the trailing dot would, and as a service listening on every address of this
            // machine is reached at [::].
            {"127.0.0.1.", "127.0.0.1"},
            {"0x7f.1.", "127.0.0.1"},
            {"[::]", "127.0.0.1"},
        };
        for (const std::string& name :
             {kNameHere, kMixedElsewhereFirst, kMixedHereFirst, kNoSuchName, kSilentName, kRebindName})
            names[name] = "127.0.0.1";
        proxy = std::make_unique<ForwardingProxy>(names);
        ASSERT_TRUE(service->ok() && remote->ok() && proxy->ok());
        // The silent name's look-up answers once the test is over (or after a bound), long after its deadline.
        manager->GetDownloadQueue()->SetAddressLookup(
            [testOver = testOver.get_future().share()](const std::string& host) -> std::vector<std::string> {
                if (host == kNameHere) return {"127.0.0.1"};
                if (host == kRemoteName || host == kMirrorName) return {kElsewhere};
                if (host == kMixedElsewhereFirst) return {kElsewhere, "127.0.0.1"};
                if (host == kMixedHereFirst) return {"::1", kElsewhere};
                if (host == kRebindName) return {kRebindElsewhere};
                if (host == kSilentName) testOver.wait_for(kThreadBound);
                return {};
            });
    }
    void TearDown() override {
        testOver.set_value();
        QueueFixture::TearDown();
        proxy.reset();
        remote.reset();
        service.reset();
    }
    std::string Remote(const std::string& path) const {
        return "http://" + kRemoteName + ":" + std::to_string(remote->port()) + path;
    }
    std::string Service(const std::string& host, const std::string& path) const {
        return "http://" + host + ":" + std::to_string(service->port()) + path;
    }
    // Asks the proxy for target as the engine would have; the status it answers.
    int AskProxy(const std::string& target) const {
        httplib::Client client("127.0.0.1", proxy->port());
        client.set_url_encode(false);
        client.set_read_timeout(10, 0);
        const httplib::Result answer = client.Get(target);
        return answer ? answer->status : -1;
    }

    // A check through the proxy whose version file redirects to target; its entry once the queue is idle.
    KxUpdateEntry* CheckRedirectedTo(const std::string& target) {
        manager->SetProxySettings(true, proxy->Address(), "", "");
        KxUpdateEntry* entry = AddPackage(
            "e.trovu",
            {{"Label", "Editor"}, {"Version", "1"}, {"VersionFileRemote", Remote("/redirect?to=" + Encoded(target))}});
        if (!entry) return nullptr;
        entry->RequestVersion();
        return PumpUntilIdle() ? entry : nullptr;
    }
    // What the proxy was asked for, as "METHOD target Host".
    std::vector<std::string> AskedOfProxy() const {
        std::vector<std::string> asked;
        for (const ForwardingProxy::Asked& request : proxy->Requests())
            asked.push_back(request.method + " " + request.target + " " + request.host);
        return asked;
    }

    std::promise<void> testOver;
    std::string marker;
    std::unique_ptr<LoopbackServer> service;
    std::unique_ptr<LoopbackServer> remote;
    std::unique_ptr<ForwardingProxy> proxy;
};

struct RedirectCase {
    const char* name;
    const char* host;        // where the remote version file's redirect sends the check, at the service's port
    const char* refusal;     // what the error line says was refused
    const char* lookedUpAs;  // the answer of this machine the line names beside a name ("" for none)
};

constexpr const char* kToThisMachine = "A redirect from another machine to this machine (";
constexpr const char* kNotLookedUp = "A redirect from another machine to a name that could not be looked up here (";

class RedirectsToThisMachine : public ProxyRedirect, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectsToThisMachine, AreRefusedAndTheServiceIsAskedNothing) {
    const std::string target = Service(GetParam().host, "/admin?secret=1");
    // A look-up that has not answered within a connection's time-out is not waited for any longer.
    manager->GetDownloadQueue()->SetTransferLimits({1, 100, 60, 120});
    KxUpdateEntry* entry = CheckRedirectedTo(target);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_EQ(service->RequestCount(), 0);
    // Named as the server sent it, and for a name where it led here.
    const std::string address = GetParam().lookedUpAs;
    EXPECT_THAT(ErrorLines(),
                Contains(HasSubstr(GetParam().refusal + target +
                                   (address.empty() ? "" : ", looked up here as " + address) + ") was refused.")));
    EXPECT_EQ(proxy->RequestCount(), 1) << "the remote redirect only";
    // The proxy would have reached the service there: asked for the same address, it does.
    EXPECT_EQ(AskProxy(target), 200);
    EXPECT_EQ(service->RequestCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, RedirectsToThisMachine,
    ::testing::Values(RedirectCase{"MappedLoopback", "[::ffff:127.0.0.1]", kToThisMachine, ""},
                      RedirectCase{"Unspecified", "0.0.0.0", kToThisMachine, ""},
                      RedirectCase{"UnspecifiedV6", "[::]", kToThisMachine, ""},
                      RedirectCase{"TrailingDot", "127.0.0.1.", kToThisMachine, ""},
                      RedirectCase{"NameThatLeadsHere", kNameHere.c_str(), kToThisMachine, "127.0.0.1"},
                      // Any one answer of this machine is enough, whichever comes first.
                      RedirectCase{"NameThatLeadsElsewhereAndHere", kMixedElsewhereFirst.c_str(), kToThisMachine,
                                   "127.0.0.1"},
                      RedirectCase{"NameThatLeadsHereAndElsewhere", kMixedHereFirst.c_str(), kToThisMachine, "::1"},
                      // The proxy here would look these up itself and may get this machine.
                      RedirectCase{"NoSuchName", kNoSuchName.c_str(), kNotLookedUp, ""},
                      RedirectCase{"NameThatNeverAnswers", kSilentName.c_str(), kNotLookedUp, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A name that answers elsewhere here goes to the proxy as the address judged here, the name kept in the Host
// header: the proxy's own look-up, which answers this machine, is never asked.
TEST_F(ProxyRedirect, ANameIsPinnedToTheAddressJudgedHere) {
    const std::string port = std::to_string(service->port());
    const std::string target = Service(kRebindName, "/admin?secret=1");
    KxUpdateEntry* entry = CheckRedirectedTo(target);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_EQ(service->RequestCount(), 0);
    EXPECT_THAT(AskedOfProxy(), ::testing::ElementsAre(HasSubstr("GET " + Remote("/redirect?to=")),
                                                       "GET http://" + kRebindElsewhere + ":" + port +
                                                           "/admin?secret=1 " + kRebindName + ":" + port));
    EXPECT_EQ(AskProxy(target), 200) << "the proxy's own look-up leads here";
}

// Over https the proxy is asked for a tunnel to the address judged here (and libcurl checks the name against
// the server's certificate inside it); this proxy refuses tunnels, which ends the check.
TEST_F(ProxyRedirect, AnHttpsNameIsTunnelledToTheAddressJudgedHere) {
    const std::string port = std::to_string(service->port());
    KxUpdateEntry* entry = CheckRedirectedTo("https://" + kRebindName + ":" + port + "/admin");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_EQ(service->RequestCount(), 0);
    const std::vector<std::string> asked = AskedOfProxy();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].substr(0, asked[1].find(' ', 8)), "CONNECT " + kRebindElsewhere + ":" + port);
}

// A name that leads elsewhere is looked up as well, and followed: the check goes on through the proxy, at the
// address judged here, for the site the name says.
TEST_F(ProxyRedirect, ARedirectToANameThatLeadsElsewhereIsFollowed) {
    const std::string port = std::to_string(remote->port());
    KxUpdateEntry* entry = CheckRedirectedTo("http://" + kMirrorName + ":" + port + "/plain.xml");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
    EXPECT_EQ(entry->GetVersionFileProgramVersion(), "2.0");
    EXPECT_THAT(ErrorLines(), ::testing::IsEmpty());
    EXPECT_THAT(AskedOfProxy(), ::testing::ElementsAre(HasSubstr("GET " + Remote("/redirect?to=")),
                                                       "GET http://" + kElsewhere + ":" + port + "/plain.xml " +
                                                           kMirrorName + ":" + port));
}

// A proxy named by a name whose answer changes from one look-up to the next, another machine's and this one's in
// turn, and libcurl's own look-up of it answers this machine, where the proxy runs. Each redirect judges the proxy
// by the answers its name gives here and has libcurl reach it at the address judged. Judged to be on another
// machine, the name goes to that machine as it is: here an address the system refuses to connect to at once (a
// multicast one), so nothing leaves this machine and the check fails there. Judged here, the name is pinned to the
// address judged here. Either way the proxy here never looks the name up itself, and the service is asked nothing.
struct RebindingProxyCase {
    const char* name;
    const char* variable;  // the environment's proxy variable; "" for the program's own proxy
    bool elsewhereFirst;   // the name's first answer here is another machine's
};

class RebindingProxy : public ProxyRedirect, public ::testing::WithParamInterface<RebindingProxyCase> {};

TEST_P(RebindingProxy, IsReachedAtTheAddressItWasJudgedBy) {
    const std::string proxyName = "proxy.rebind.example.test";
    const std::string proxyElsewhere = "233.252.0.1";
    const std::string proxySetting = proxyName + ":" + std::to_string(proxy->port());
    const RebindingProxyCase& c = GetParam();
    // Shared with look-up threads that may outlive the test's scope by a moment.
    const auto proxyAsked = std::make_shared<std::atomic<int>>(0);
    manager->GetDownloadQueue()->SetAddressLookup(
        [proxyAsked, proxyName, proxyElsewhere, elsewhereFirst = c.elsewhereFirst](const std::string& host) {
            if (host == proxyName) {
                const bool elsewhere = (proxyAsked->fetch_add(1) % 2 == 0) == elsewhereFirst;
                return std::vector<std::string>{elsewhere ? proxyElsewhere : "127.0.0.1"};
            }
            if (host == kRebindName) return std::vector<std::string>{kRebindElsewhere};
            return std::vector<std::string>{};
        });
    manager->GetDownloadQueue()->SetLibraryAnswers({proxySetting + ":127.0.0.1"});
    if (*c.variable)
        ::setenv(c.variable, ("http://" + proxySetting).c_str(), 1);
    else
        manager->SetProxySettings(true, proxySetting, "", "");
    const std::string port = std::to_string(service->port());
    const std::string target = Service(kRebindName, "/admin?secret=1");
    KxUpdateEntry* entry = AddPackage(
        "e.trovu",
        {{"Label", "Editor"}, {"Version", "1"}, {"VersionFileRemote", Remote("/redirect?to=" + Encoded(target))}});
    ASSERT_NE(entry, nullptr);
    entry->RequestVersion();
    const bool idle = PumpUntilIdle();
    if (*c.variable) ::unsetenv(c.variable);
    ASSERT_TRUE(idle);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_EQ(service->RequestCount(), 0);
    EXPECT_EQ(proxyAsked->load(), 1);
    if (c.elsewhereFirst) {
        // Only the first request reached the proxy here; the redirect went to the address judged elsewhere.
        EXPECT_THAT(AskedOfProxy(), ::testing::ElementsAre(HasSubstr("GET " + Remote("/redirect?to="))));
        EXPECT_THAT(ErrorLines(), Contains(HasSubstr(curl_easy_strerror(CURLE_COULDNT_CONNECT))));
    } else {
        EXPECT_THAT(AskedOfProxy(), ::testing::ElementsAre(HasSubstr("GET " + Remote("/redirect?to=")),
                                                           "GET http://" + kRebindElsewhere + ":" + port +
                                                               "/admin?secret=1 " + kRebindName + ":" + port));
    }
    EXPECT_EQ(AskProxy(target), 200) << "the proxy's own look-up leads here";
}

INSTANTIATE_TEST_SUITE_P(Answers, RebindingProxy,
                         ::testing::Values(RebindingProxyCase{"OwnElsewhereFirst", "", true},
                                           RebindingProxyCase{"OwnHereFirst", "", false},
                                           RebindingProxyCase{"EnvironmentElsewhereFirst", "http_proxy", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each redirect that waits for a look-up counts, as libcurl counts the ones it follows itself: ten are followed,
// the eleventh ends the check.
TEST_F(ProxyRedirect, RedirectsThatWaitForALookUpCountTowardsTheLimit) {
    manager->SetProxySettings(true, proxy->Address(), "", "");
    const std::pair<int, bool> chains[] = {{10, true}, {11, false}};
    for (const auto& [redirects, followed] : chains) {
        const std::string label = "Editor" + std::to_string(redirects);
        KxUpdateEntry* entry =
            AddPackage(label + ".trovu", {{"Label", label},
                                          {"Version", "1"},
                                          {"VersionFileRemote", Remote("/hop/" + std::to_string(redirects - 1))}});
        ASSERT_NE(entry, nullptr);
        entry->RequestVersion();
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(entry->GetStatusCode(),
                  followed ? KxUpdateEntry::StatusGotVersion : KxUpdateEntry::StatusGetVersionFailed)
            << redirects;
    }
    EXPECT_THAT(ErrorLines(),
                Contains(::testing::StartsWith("ERROR: Editor11: Could not download " + Remote("/hop/10") +
                                               ": There were too many redirects. [libcurl: ")));
}

// The addresses of this machine's own network interfaces (a LAN address, an fd00:: one) are this machine: a
// service listening on every interface answers there. Another machine's redirect to one is refused, and this
// machine's own check of one goes straight to it, never through the proxy.
TEST_F(ProxyRedirect, TheAddressesOfThisMachinesInterfacesAreThisMachine) {
    std::vector<std::string> hosts;
    ifaddrs* list = nullptr;
    ASSERT_EQ(::getifaddrs(&list), 0);
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || (entry->ifa_addr->sa_family != AF_INET && entry->ifa_addr->sa_family != AF_INET6))
            continue;
        const bool v6 = entry->ifa_addr->sa_family == AF_INET6;
        char text[NI_MAXHOST] = {};
        const socklen_t size = v6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        if (::getnameinfo(entry->ifa_addr, size, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
        std::string address = text;
        address = address.substr(0, address.find('%'));  // a link-local address's zone
        if (address == "127.0.0.1" || address == "::1") continue;
        hosts.push_back(v6 ? "[" + address + "]" : address);
    }
    ::freeifaddrs(list);
    if (hosts.empty()) GTEST_SKIP() << "this machine has no network interface but loopback";

    std::map<std::string, std::string> names{{kRemoteName, "127.0.0.1"}};
    // As a service listening on all interfaces would answer at each of them.
    for (const std::string& host : hosts) names[host] = "127.0.0.1";
    proxy = std::make_unique<ForwardingProxy>(names);
    ASSERT_TRUE(proxy->ok());
    for (const std::string& host : hosts) {
        SCOPED_TRACE(host);
        const std::string target = Service(host, "/admin?secret=1");
        KxUpdateEntry* entry = CheckRedirectedTo(target);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
        EXPECT_EQ(service->RequestCount(), 0);
        EXPECT_THAT(ErrorLines(), Contains(HasSubstr(kToThisMachine + target + ") was refused.")));

        // Asked by this machine's own package, the address is fetched directly: nothing listens there at a port
        // where nothing listens, and the proxy is not asked.
        const int before = proxy->RequestCount();
        const std::string own = "http://" + host + ":" + std::to_string(UnusedLoopbackPort()) + "/v.xml";
        KxUpdateEntry* direct = AddPackage("d.trovu", {{"Label", "Own"}, {"Version", "1"}, {"VersionFileRemote", own}});
        ASSERT_NE(direct, nullptr);
        direct->RequestVersion();
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(direct->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
        EXPECT_EQ(proxy->RequestCount(), before);
        EXPECT_THAT(ErrorLines(), ::testing::Not(Contains(HasSubstr("would go through a proxy"))));
        bridge.log.clear();
    }
}

// This machine's address written oddly ("127.0.0.1.", an IPv4-mapped or a hexadecimal form) is this machine:
// with the program's own proxy or one from the environment, its version file and update come straight from the
// service here, and the proxy is asked nothing.
class OddSpellings : public ProxyRedirect,
                     public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(OddSpellings, OfThisMachineAreFetchedDirectlyNeverThroughTheProxy) {
    const std::string host = std::get<0>(GetParam());
    const std::string variable = std::get<1>(GetParam());  // "" for the program's own proxy
    if (variable.empty())
        manager->SetProxySettings(true, proxy->Address(), "", "");
    else
        ::setenv(variable.c_str(), ("http://" + proxy->Address()).c_str(), 1);  // QueueFixture clears it again
    KxUpdateEntry* entry = AddPackage("e.trovu", {{"Label", "Editor"},
                                                  {"Version", "1"},
                                                  {"VersionFileRemote", Service(host, "/plain.xml")},
                                                  {"UpdateFile", Service(host, "/update.sh")},
                                                  {"UpdateMethod", "run"}});
    ASSERT_NE(entry, nullptr);
    entry->RequestVersion();
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_TRUE(entry->NeedsUpdate()) << entry->GetStatusText();
    entry->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    if (!variable.empty()) ::unsetenv(variable.c_str());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_TRUE(Eventually([&] { return ReadAll(marker) == "installed\n"; }));
    EXPECT_EQ(proxy->RequestCount(), 0);
    EXPECT_EQ(service->RequestCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Proxies, OddSpellings,
                         ::testing::Combine(::testing::Values("127.0.0.1.", "[::ffff:127.0.0.1]", "0x7f.1."),
                                            ::testing::Values("", "http_proxy", "ALL_PROXY")),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param)) + "_" +
                                                (*std::get<1>(info.param) ? std::get<1>(info.param) : "own");
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
