// The demo server: a real process serving a temporary folder, asked over loopback HTTP.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/Waits.h"

namespace {

class DemoServer : public ::testing::Test {
protected:
    DemoServer() {
        std::filesystem::create_directories(dir_ / "served/sub");
        std::ofstream(dir_ / "served/sub/version.xml") << "<root/>";
        std::ofstream(dir_ / "secret.txt") << "not for you";
        std::filesystem::create_symlink(dir_ / "secret.txt", dir_ / "served/link.txt");
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const std::string program = std::string(TROVIX_BUILD_DIR) + "/demoserver";
            const std::string folder = dir_ / "served";
            ::execl(program.c_str(), program.c_str(), folder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The server says its port once it listens; one that never does leaves the port 0.
        pollfd ready{out[0], POLLIN, 0};
        FILE* first = ::fdopen(out[0], "r");
        if (::poll(&ready, 1, static_cast<int>(kProgramBound.count())) != 1 || !first ||
            std::fscanf(first, "port %d", &port_) != 1)
            port_ = 0;
        if (first) std::fclose(first);
    }
    ~DemoServer() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    int Status(const char* method, const std::string& path) {
        httplib::Client client("127.0.0.1", port_);
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        httplib::Request request;
        request.method = method;
        request.path = path;
        auto result = client.send(request);
        if (result && std::string(method) == "GET") body_ = result->body;
        return result ? result->status : -1;
    }
    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string body_;
};

TEST_F(DemoServer, ServesItsFolderAndNothingElse) {
    ASSERT_GT(port_, 0) << "the server never said its port";
    EXPECT_EQ(Status("GET", "/sub/version.xml"), 200);
    EXPECT_EQ(body_, "<root/>");
    EXPECT_EQ(Status("HEAD", "/sub/version.xml"), 200);
    struct Case {
        const char* method;
        const char* path;
    };
    for (const Case& c :
         {Case{"GET", "/../secret.txt"}, Case{"GET", "/sub/../../secret.txt"}, Case{"GET", "/%2e%2e/secret.txt"},
          Case{"GET", "/link.txt"}, Case{"GET", "/sub"}, Case{"GET", "/missing.xml"}, Case{"POST", "/sub/version.xml"},
          Case{"PUT", "/sub/version.xml"}}) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        EXPECT_GE(Status(c.method, c.path), 400);
        EXPECT_EQ(body_.find("not for you"), std::string::npos);
    }
}

TEST_F(DemoServer, StopsOnSigterm) {
    ASSERT_GT(port_, 0) << "the server never said its port";
    ::kill(pid_, SIGTERM);
    EXPECT_EQ(WaitForChildExit(pid_), 0) << "the server did not end with status 0 at SIGTERM";
    pid_ = -1;
}

}  // namespace
