#include "bench/support/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/support/VersionServer.h"

namespace {

constexpr int kAnswerMs = 10000;

bool WriteLine(int fd, const std::string& line) {
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// One line (without its line feed), waiting at most kAnswerMs; false at the end of the pipe or on time-out.
bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kAnswerMs) <= 0) return false;
        if (::read(fd, &c, 1) != 1) return false;
        if (c == '\n') return true;
        line += c;
    }
}

[[noreturn]] void Serve(const std::string& version, int questions, int answers) {
    // The bench may be stopped by a signal; the server goes when its pipe closes.
    ::signal(SIGINT, SIG_IGN);
    VersionServer server(version);
    const std::string url = server.ok() ? server.Url("") : "";
    const size_t colon = url.rfind(':');
    WriteLine(answers, colon == std::string::npos ? "-1" : url.substr(colon + 1));
    char c = 0;
    while (server.ok() && ::read(questions, &c, 1) == 1)
        if (c == '\n') WriteLine(answers, std::to_string(server.RequestCount()));
    ::_exit(0);
}

}  // namespace

ServerProcess::ServerProcess(const std::string& version) {
    int questions[2], answers[2];
    if (::pipe2(questions, O_CLOEXEC) != 0) return;
    if (::pipe2(answers, O_CLOEXEC) != 0) {
        ::close(questions[0]);
        ::close(questions[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(questions[1]);
        ::close(answers[0]);
        Serve(version, questions[0], answers[1]);
    }
    ::close(questions[0]);
    ::close(answers[1]);
    m_toServer = questions[1];
    m_fromServer = answers[0];
    std::string port;
    if (m_pid > 0 && ReadLine(m_fromServer, port)) m_port = std::atoi(port.c_str());
}

ServerProcess::~ServerProcess() {
    if (m_toServer >= 0) ::close(m_toServer);
    if (m_fromServer >= 0) ::close(m_fromServer);
    if (m_pid > 0) {
        // The server ends when its pipe closes; one that does not within the bound is killed.
        for (int i = 0; i < 500; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
            ::usleep(10000);
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::string ServerProcess::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

int ServerProcess::RequestCount() const {
    std::string answer;
    if (!ok() || !WriteLine(m_toServer, "") || !ReadLine(m_fromServer, answer)) return -1;
    return std::atoi(answer.c_str());
}
