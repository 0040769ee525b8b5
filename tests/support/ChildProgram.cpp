#include "tests/support/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

extern char** environ;

std::vector<std::string> EnvironmentWith(const EnvironmentChanges& changes) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!changes.count(variable.substr(0, variable.find('=')))) variables.push_back(variable);
    }
    for (const auto& [name, value] : changes)
        if (value) variables.push_back(name + "=" + *value);
    return variables;
}

namespace {

// The strings as the null-ended list that exec takes; they must outlive it.
std::vector<char*> ListOf(std::vector<std::string>& strings) {
    std::vector<char*> list;
    for (std::string& s : strings) list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

// Hands the whole of `input` to the program; false when it is gone before taking it.
bool Feed(int fd, const std::string& input) {
    // A program that has gone already refuses its input: an error, not a signal that ends the test program.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    size_t done = 0;
    while (done < input.size()) {
        const ssize_t put = ::write(fd, input.data() + done, input.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<size_t>(put);
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
    return done == input.size();
}

}  // namespace

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const EnvironmentChanges& environment, const ProgramStreams& streams)
    : StartedProgram(ProgramCommand{program, arguments, EnvironmentWith(environment)}, streams) {}

StartedProgram::StartedProgram(const ProgramCommand& command, const ProgramStreams& streams) {
    if (command.program.empty()) return;
    int input[2] = {-1, -1};
    if (::pipe2(input, O_CLOEXEC) != 0) return;
    const std::string& program = command.program;
    std::vector<std::string> variables = command.environment;
    std::vector<std::string> words{program};
    words.insert(words.end(), command.arguments.begin(), command.arguments.end());
    const std::vector<char*> envp = ListOf(variables);
    const std::vector<char*> argv = ListOf(words);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    if (!streams.output.empty())
        posix_spawn_file_actions_addopen(&actions, 1, streams.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!streams.errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, streams.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    if (spawned == 0) m_pid = pid;
    if (started() && !Feed(input[1], streams.input)) {
        ::kill(m_pid, SIGTERM);
        Wait(kThreadBound);
    }
    ::close(input[1]);
}

StartedProgram::~StartedProgram() {
    if (!started()) return;
    ::kill(m_pid, SIGTERM);
    Wait(kThreadBound);
}

int StartedProgram::Wait(std::chrono::milliseconds limit, const std::function<void()>& between) {
    if (!started()) return -1;
    const int code = WaitForChildExit(m_pid, limit, between);
    m_pid = -1;
    return code;
}

ChildResult RunChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const EnvironmentChanges& environment, int limitSeconds) {
    return RunChildProgram(ProgramCommand{program, arguments, EnvironmentWith(environment)}, limitSeconds);
}

ChildResult RunChildProgram(const ProgramCommand& command, int limitSeconds) {
    ChildResult result;
    TempDir scratch;
    StartedProgram child(command, {"", scratch / "out", scratch / "err"});
    if (!child.started()) return result;
    const int code = child.Wait(std::chrono::seconds(limitSeconds));
    if (code >= 0) result.exitCode = code;
    result.out = ReadAll(scratch / "out");
    result.err = ReadAll(scratch / "err");
    return result;
}

ForkedHolder::ForkedHolder(const std::function<char()>& setUp) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
        const char report = setUp();
        (void)!::write(ends[1], &report, 1);
        for (;;) ::pause();
    }
    ::close(ends[1]);
    m_report = ends[0];
}

ForkedHolder::~ForkedHolder() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        WaitForChildExit(m_pid);
    }
    if (m_report >= 0) ::close(m_report);
}

char ForkedHolder::Report() {
    char report = '?';
    if (m_pid <= 0) return report;
    Eventually([&] {
        pollfd p{m_report, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && ::read(m_report, &report, 1) == 1;
    });
    return report;
}
