#include "bench/support/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "bench/support/ChildRun.h"
#include "bench/support/VersionServer.h"

namespace {

constexpr int kAnswerMs = 10000;

// False when the server's end is closed (EPIPE: SIGPIPE is ignored in a benchmark's rounds and in the server).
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

[[noreturn]] void Serve(const std::string& version, const ServedFiles& files, int port, int questions, int answers) {
    // The bench may be stopped by a signal; the server goes when its pipe closes.
    ::signal(SIGINT, SIG_IGN);
    VersionServer server(version, port, files);
    const std::string url = server.ok() ? server.Url("") : "";
    const size_t colon = url.rfind(':');
    WriteLine(answers, colon == std::string::npos ? "-1" : url.substr(colon + 1));
    char c = 0;
    while (server.ok() && ::read(questions, &c, 1) == 1)
        if (c == '\n') WriteLine(answers, std::to_string(server.RequestCount()));
    // A server that stopped by itself is told apart from one whose benchmark ended.
    ::_exit(server.ok() ? 0 : 1);
}

// Exit status 1: the library's listener stopped by itself (Serve).
std::string Ended(int status) {
    const bool stopped = WIFEXITED(status) && WEXITSTATUS(status) == 1;
    return "the loopback server's process ended (" + DescribeEnd(status) +
           (stopped ? ": it stopped taking connections)" : ")");
}

// The threads of this process: a fork copies only the one that calls it.
long ThreadCount() {
    std::error_code ec;
    long threads = 0;
    for (std::filesystem::directory_iterator task("/proc/self/task", ec), end; !ec && task != end; task.increment(ec))
        ++threads;
    return threads;
}

}  // namespace

ServerProcess::ServerProcess(const std::string& version, ServedFiles files)
    : m_version(version), m_files(std::move(files)) {
    m_port = Start(0);
}

ServerProcess::~ServerProcess() { End(); }

int ServerProcess::Start(int port) {
    int questions[2], answers[2];
    if (::pipe2(questions, O_CLOEXEC) != 0) return -1;
    if (::pipe2(answers, O_CLOEXEC) != 0) {
        ::close(questions[0]);
        ::close(questions[1]);
        return -1;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(questions[1]);
        ::close(answers[0]);
        Serve(m_version, m_files, port, questions[0], answers[1]);
    }
    ::close(questions[0]);
    ::close(answers[1]);
    m_toServer = questions[1];
    m_fromServer = answers[0];
    std::string answer;
    return m_pid > 0 && ReadLine(m_fromServer, answer) ? std::atoi(answer.c_str()) : -1;
}

void ServerProcess::End() {
    if (m_toServer >= 0) ::close(m_toServer);
    if (m_fromServer >= 0) ::close(m_fromServer);
    m_toServer = m_fromServer = -1;
    // The server ends when its pipe closes; one that does not within the bound is killed.
    if (m_pid > 0) StopChild(m_pid, std::chrono::seconds(5));
    m_pid = -1;
}

std::string ServerProcess::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

int ServerProcess::RequestCount() const {
    if (!ok() || !m_failure.empty()) return -1;
    std::string answer;
    const bool written = WriteLine(m_toServer, "");
    if (written && ReadLine(m_fromServer, answer)) return std::atoi(answer.c_str());
    // A server that closed its end of the pipes is ending: the kernel closes them before the process is gone.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 100 && (ended = ::waitpid(m_pid, &status, WNOHANG)) == 0; ++i) ::usleep(10000);
    if (ended == m_pid) {
        m_failure = Ended(status);
        m_pid = -1;
    } else {
        m_failure =
            written ? "the loopback server's process did not answer within " + std::to_string(kAnswerMs / 1000) + " s"
                    : "the loopback server's process could not be asked";
    }
    return -1;
}

std::string ServerProcess::Restart() {
    int status = 0;
    if (m_failure.empty() && m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_failure = Ended(status);
        m_pid = -1;
    }
    if (m_port <= 0) return "the loopback server never started";
    if (ok() && m_failure.empty()) return "";
    if (ThreadCount() != 1) return m_failure + "; it cannot start again while this process runs other threads";
    End();
    if (Start(m_port) != m_port) {
        End();
        return m_failure + "; it did not start again on port " + std::to_string(m_port);
    }
    std::fprintf(stderr, "%s: %s; it runs again on port %d\n", program_invocation_short_name, m_failure.c_str(),
                 m_port);
    m_failure.clear();
    return "";
}
