// A transfer of an update that fails, whatever was to become of the file (run, unpacked, kept, stored in the download
// folder, stored at the path chosen in the save dialog), is told as every failure of a download is: by its package,
// where it failed (the address for the network, the folder for the disk) and why in a few words, with a notice; the
// row says "get update failed" and the log keeps its own line. Against a loopback server that answers 404 or 503, cuts
// a body short, resets the connection, and a download folder that fills up.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"
#include "util/Kxutils_fd.h"

namespace {

namespace fs = std::filesystem;

// A server that answers every request with the start of a 20,000-byte body, then resets the connection (a close with
// a zero linger sends RST), as a proxy or a crashed server does.
class ResettingServer {
public:
    ResettingServer() {
        m_socket.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (!m_socket.ok() || ::bind(m_socket.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_socket.get(), 8) != 0 ||
            ::getsockname(m_socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ResettingServer() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    void Serve() {
        while (!m_stop) {
            pollfd ready{m_socket.get(), POLLIN, 0};
            if (::poll(&ready, 1, 50) != 1) continue;
            KxFd client(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client.ok()) continue;
            std::string request;
            char buffer[1024];
            // The request's head, within a bound.
            for (int reads = 0; reads < 64 && request.find("\r\n\r\n") == std::string::npos; ++reads) {
                pollfd in{client.get(), POLLIN, 0};
                if (::poll(&in, 1, 1000) != 1) break;
                const ssize_t got = ::read(client.get(), buffer, sizeof buffer);
                if (got <= 0) break;
                request.append(buffer, static_cast<size_t>(got));
            }
            const std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: 20000\r\n\r\n" + std::string(1000, 'r');
            (void)!::write(client.get(), answer.data(), answer.size());
            const linger abort{1, 0};
            ::setsockopt(client.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
    }
    KxFd m_socket;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void FailingRoutes(httplib::Server& s, LoopbackServer&) {
    s.Get(R"(/gone/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.Get(R"(/busy/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    // The length announced, then 5,066 bytes, then the connection closed.
    s.Get(R"(/cut/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(20000, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) sink.write(std::string(5066, 'c').data(), 5066);
            return false;
        });
    });
    s.Get(R"(/big/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(400000, 'b'), "application/octet-stream");
    });
}

// What is to become of the file.
struct Way {
    const char* name;
    int method;
    const char* file;    // the update's name, which says whether it can be run or unpacked
    const char* action;  // Local.UpdateMethod
    bool chosen;         // stored at the path chosen in the save dialog
};

constexpr Way kWays[] = {
    {"run", kMethodTempAndRun, "setup.sh", "run", false},
    {"unpacked", kMethodTempAndRun, "atlas.zip", "unzip", false},
    {"kept (no install action)", kMethodTempAndRun, "setup.sh", "", false},
    {"stored in the download folder", kMethodFolderOnly, "setup.sh", "", false},
    {"stored at the path chosen", kMethodFolderOnly, "setup.sh", "", true},
};

class TransferFailure : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        server = std::make_unique<LoopbackServer>(FailingRoutes);
        ASSERT_TRUE(server->ok());
        downloads = scratch / "downloads";
        fs::create_directories(downloads);
        manager->SetDownloadFolderOptions(downloads, false, false, false);
    }
    void TearDown() override {
        QueueFixture::TearDown();
        server.reset();
    }

    // Updates the package "Atlas" from url the way asked, until the queue is idle; false when it could not start.
    bool Update(const Way& way, const std::string& url, const std::string& chosen) {
        KxUpdateEntry* entry = AddPackage(
            "atlas.trovu", {{"Label", "Atlas"}, {"Version", "1.0"}, {"UpdateFile", url}, {"UpdateMethod", way.action}});
        if (!entry) return false;
        manager->SetUpdateMethod(way.method);
        bridge.files.clear();
        bridge.log.clear();
        const bool started = way.chosen ? entry->DownloadAndStore("", chosen, false) : entry->DoUpdate(kSourceNormal);
        return started && PumpUntilIdle();
    }

    // The one word on the file: the package, the place and the reason, as a failure with a notice.
    void ExpectFailureTold(const std::string& place, const std::string& why) {
        ASSERT_EQ(bridge.files.size(), 1u);
        const FileNews& news = bridge.files.front();
        EXPECT_EQ(news.title, "Download FAILED:");
        EXPECT_EQ(news.package, "Atlas");
        EXPECT_EQ(news.path, place);
        EXPECT_EQ(news.why, why);
        EXPECT_TRUE(news.failed);
        EXPECT_TRUE(news.notice);
        EXPECT_EQ(EntryByLabel("Atlas")->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
    }

    std::unique_ptr<LoopbackServer> server;
    std::string downloads;
};

TEST_F(TransferFailure, TheNetworksFailureIsToldByPackageAddressAndReasonWhateverTheMethod) {
    ResettingServer resetting;
    struct Failure {
        const char* what;
        std::function<std::string(const std::string& file)> url;
        const char* why;
        std::string logged;  // the log's own line, as it stays
    };
    const Failure failures[] = {
        {"404", [&](const std::string& f) { return server->Url("/gone/" + f); }, "The server answered 404 Not Found.",
         "File Not Found [HTTP status code error 404]: "},
        {"503", [&](const std::string& f) { return server->Url("/busy/" + f); },
         "The server answered 503 Service Unavailable.", "Failed [HTTP status code error 503]."},
        {"a body cut short", [&](const std::string& f) { return server->Url("/cut/" + f); },
         "The download ended after 5,066 of 20,000 bytes.", "libcurl download error of "},
        {"a reset", [&](const std::string& f) { return resetting.Url("/reset/" + f); }, "The connection was reset.",
         "libcurl download error of "},
    };
    for (const Failure& failure : failures) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(failure.what) + ", " + way.name);
            const std::string url = failure.url(way.file);
            const std::string chosen = downloads + "/chosen.sh";
            WriteAll(chosen, "the user's older file");
            ASSERT_TRUE(Update(way, url, chosen));
            ExpectFailureTold(url, failure.why);
            EXPECT_TRUE(bridge.Logged(failure.logged, 1));
            // Nothing of the download is left: the chosen path keeps what it had, no partial file stays.
            EXPECT_EQ(FilesIn(downloads), std::vector<std::string>{"chosen.sh"});
            EXPECT_EQ(ReadAll(chosen), "the user's older file");
        }
    }
}

// The download folder fills up under the transfer (a file system of 64 KiB, in a mount namespace of the test's own):
// told beside the folder, stored there or at a path chosen in it. Where the test cannot mount, it is skipped.
TEST_F(TransferFailure, AFullFolderIsToldBesideTheFolder) {
    bool entered = false;
    std::thread thread([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
        entered = true;
        ASSERT_EQ(::mount("tmpfs", downloads.c_str(), "tmpfs", 0, "size=64k"), 0);
        for (const Way& way : {kWays[3], kWays[4]}) {
            SCOPED_TRACE(way.name);
            ASSERT_TRUE(Update(way, server->Url("/big/setup.sh"), downloads + "/chosen.sh"));
            ExpectFailureTold(downloads, "The folder is full.");
            EXPECT_TRUE(FilesIn(downloads).empty()) << "the partial file went with the failure";
        }
        ::umount(downloads.c_str());
    });
    thread.join();
    if (!entered) GTEST_SKIP() << "no private mount namespace here";
}

}  // namespace
