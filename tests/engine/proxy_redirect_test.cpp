// Through a proxy that really forwards, the engine cannot see which machine answered, so where an address leads
// is judged by the address itself. Another machine's redirect to any spelling of this machine, or to a name that
// leads here, is refused before it is followed, and the service here is asked nothing; this machine's own
// addresses, however written, are fetched straight from it, never through the proxy.
// "updates.example.invalid" is the loopback server `remote`, reached only through the proxy; `service` is a
// service of this machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <tuple>

#include "engine/KxDownloaderQueueManager.h"
#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

const std::string kRemoteName = "updates.example.invalid";
// A name that this machine's resolver (the engine's look-up, replaced here) and the proxy's both map to 127.0.0.1,
// as /etc/hosts or a hostile DNS server would.
const std::string kNameHere = "service.example.test";
// A name that leads elsewhere: the proxy takes it to `remote`.
const std::string kMirrorName = "mirror.example.invalid";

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

// Bounded wait for something a started process does.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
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
        proxy = std::make_unique<ForwardingProxy>(std::map<std::string, std::string>{
            {kRemoteName, "127.0.0.1"},
            {kMirrorName, "127.0.0.1"},
            {kNameHere, "127.0.0.1"},
            // As a proxy that drops the trailing dot would, and as a service listening on every address of this
            // machine is reached at [::].
            {"127.0.0.1.", "127.0.0.1"},
            {"0x7f.1.", "127.0.0.1"},
            {"[::]", "127.0.0.1"},
        });
        ASSERT_TRUE(service->ok() && remote->ok() && proxy->ok());
        manager->GetDownloadQueue()->SetAddressLookup([](const std::string& host) -> std::vector<std::string> {
            if (host == kNameHere) return {"127.0.0.1"};
            if (host == kRemoteName || host == kMirrorName) return {"192.0.2.7"};
            return {};
        });
    }
    void TearDown() override {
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

    std::string marker;
    std::unique_ptr<LoopbackServer> service;
    std::unique_ptr<LoopbackServer> remote;
    std::unique_ptr<ForwardingProxy> proxy;
};

struct RedirectCase {
    const char* name;
    const char* host;  // where the remote version file's redirect sends the check, at the service's port
};

class RedirectsToThisMachine : public ProxyRedirect, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectsToThisMachine, AreRefusedAndTheServiceIsAskedNothing) {
    const std::string target = Service(GetParam().host, "/admin?secret=1");
    manager->SetProxySettings(true, proxy->Address(), "", "");
    KxUpdateEntry* entry = AddPackage(
        "e.trovu",
        {{"Label", "Editor"}, {"Version", "1"}, {"VersionFileRemote", Remote("/redirect?to=" + Encoded(target))}});
    ASSERT_NE(entry, nullptr);
    entry->RequestVersion();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_EQ(service->RequestCount(), 0);
    EXPECT_THAT(ErrorLines(),
                Contains(HasSubstr("a redirect from another machine to this machine (" + target + ") was refused.")));
    // The proxy would have reached the service there: asked for the same address, it does.
    EXPECT_EQ(AskProxy(target), 200);
    EXPECT_EQ(service->RequestCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Spellings, RedirectsToThisMachine,
                         ::testing::Values(RedirectCase{"MappedLoopback", "[::ffff:127.0.0.1]"},
                                           RedirectCase{"Unspecified", "0.0.0.0"},
                                           RedirectCase{"UnspecifiedV6", "[::]"},
                                           RedirectCase{"TrailingDot", "127.0.0.1."},
                                           RedirectCase{"NameThatLeadsHere", kNameHere.c_str()}),
                         [](const auto& info) { return std::string(info.param.name); });

// A name that leads elsewhere is looked up as well, and followed: the check goes on through the proxy.
TEST_F(ProxyRedirect, ARedirectToANameThatLeadsElsewhereIsFollowed) {
    const std::string target = "http://" + kMirrorName + ":" + std::to_string(remote->port()) + "/plain.xml";
    manager->SetProxySettings(true, proxy->Address(), "", "");
    KxUpdateEntry* entry = AddPackage(
        "e.trovu",
        {{"Label", "Editor"}, {"Version", "1"}, {"VersionFileRemote", Remote("/redirect?to=" + Encoded(target))}});
    ASSERT_NE(entry, nullptr);
    entry->RequestVersion();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
    EXPECT_EQ(entry->GetVersionFileProgramVersion(), "2.0");
    EXPECT_THAT(ErrorLines(), ::testing::IsEmpty());
    EXPECT_EQ(proxy->RequestCount(), 2) << "the redirect, then the mirror";
}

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
    EXPECT_THAT(ErrorLines(), Contains("ERROR: libcurl download error of " + Remote("/hop/10") + ": " +
                                       curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS)));
}

// A resolver that does not answer holds a redirect no longer than a connection may take, and then lets it go on:
// a proxy that asks the same resolver fares no better.
TEST_F(ProxyRedirect, ALookUpThatDoesNotAnswerInTimeLetsTheRedirectGoOn) {
    manager->GetDownloadQueue()->SetTransferLimits({1, 100, 60, 120});
    manager->GetDownloadQueue()->SetAddressLookup([](const std::string&) -> std::vector<std::string> {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        return {"127.0.0.1"};
    });
    manager->SetProxySettings(true, proxy->Address(), "", "");
    KxUpdateEntry* entry =
        AddPackage("e.trovu", {{"Label", "Editor"}, {"Version", "1"}, {"VersionFileRemote", Remote("/hop/0")}});
    ASSERT_NE(entry, nullptr);
    entry->RequestVersion();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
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
