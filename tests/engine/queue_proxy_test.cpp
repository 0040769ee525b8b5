// Transfers through a proxy: the loopback server plays the proxy and records what each request carried.
#include <gtest/gtest.h>

#include <mutex>

#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"

namespace {

struct ProxyCase {
    const char* name;
    std::string user;
    std::string password;
    std::string expectedAuthorization;  // "" when no credentials may be sent
};

class QueueProxy : public QueueFixture, public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(QueueProxy, SendsTheConfiguredCredentialsToTheProxyOnly) {
    std::mutex lock;
    std::string target, proxyAuth;
    LoopbackServer proxy([&](httplib::Server& s, LoopbackServer&) {
        // A proxy receives the whole address as the request target.
        s.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> hold(lock);
            target = req.target;
            proxyAuth = req.get_header_value("Proxy-Authorization");
            res.set_content(VersionXml("2.0"), "text/xml");
        });
    });
    ASSERT_TRUE(proxy.ok());
    const ProxyCase& c = GetParam();
    manager->SetProxySettings(true, "127.0.0.1:" + std::to_string(proxy.port()), c.user, c.password);
    const std::string url = "http://updates.example.invalid/editor/version.xml";
    KxUpdateEntry* entry = AddPackage("e.trovu", {{"Label", "Editor"}, {"Version", "1"}, {"VersionFileRemote", url}});
    ASSERT_NE(entry, nullptr);
    entry->RequestVersion();
    ASSERT_TRUE(PumpUntilIdle());

    std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(target, url);
    EXPECT_EQ(proxyAuth, c.expectedAuthorization);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
    if (!c.password.empty()) {
        for (const auto& line : bridge.log) EXPECT_EQ(line.text.find(c.password), std::string::npos) << line.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Credentials, QueueProxy,
    ::testing::Values(
        // base64 of "bob:p#w!", "bob:", and "do:main:p#w!" (a ':' in the user name stays in the user name).
        // The password holds characters no generated file name contains, so finding it in a log line is a leak.
        ProxyCase{"UserAndPassword", "bob", "p#w!", "Basic Ym9iOnAjdyE="},
        ProxyCase{"UserAlone", "bob", "", "Basic Ym9iOg=="}, ProxyCase{"NoUserSendsNothing", "", "p#w!", ""},
        ProxyCase{"ColonInUserName", "do:main", "p#w!", "Basic ZG86bWFpbjpwI3ch"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueueFixture, ProxySettingsApplyToTransfersSetUpAfterThem) {
    LoopbackServer proxy([&](httplib::Server& s, LoopbackServer&) {
        s.Get(".*",
              [](const httplib::Request&, httplib::Response& res) { res.set_content(VersionXml("2.0"), "text/xml"); });
    });
    ASSERT_TRUE(proxy.ok());
    // No such server: only the proxy can answer. (Not an address of this machine: those never go through a
    // proxy.)
    const std::string url = "http://updates.example.invalid/v.xml";
    KxUpdateEntry* entry = AddPackage("e.trovu", {{"Label", "Editor"}, {"Version", "1"}, {"VersionFileRemote", url}});
    ASSERT_NE(entry, nullptr);

    manager->SetProxySettings(true, "127.0.0.1:" + std::to_string(proxy.port()), "", "");
    entry->RequestVersion();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion);

    // Off again: the request goes to the address itself, which does not resolve.
    manager->SetProxySettings(false, "127.0.0.1:" + std::to_string(proxy.port()), "", "");
    entry->RequestVersion();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_EQ(proxy.RequestCount(), 1);
}

}  // namespace
