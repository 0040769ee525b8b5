// Through a proxy that really forwards, the engine cannot see which machine answered, so where an address leads
// is judged by the address itself: this machine's own addresses, however written, are fetched straight from it,
// never through the proxy. `service` is a service of this machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <tuple>

#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"

namespace {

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
        });
        proxy = std::make_unique<ForwardingProxy>(std::map<std::string, std::string>{
            // As a proxy that drops the trailing dot would.
            {"127.0.0.1.", "127.0.0.1"},
            {"0x7f.1.", "127.0.0.1"},
        });
        ASSERT_TRUE(service->ok() && proxy->ok());
    }
    void TearDown() override {
        QueueFixture::TearDown();
        proxy.reset();
        service.reset();
    }
    std::string Service(const std::string& host, const std::string& path) const {
        return "http://" + host + ":" + std::to_string(service->port()) + path;
    }

    std::string marker;
    std::unique_ptr<LoopbackServer> service;
    std::unique_ptr<ForwardingProxy> proxy;
};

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

INSTANTIATE_TEST_SUITE_P(
    Proxies, OddSpellings,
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
