// Programs the tests start as child processes: one started in the background and ended with its object (or waited
// for), and one run to its end with its output caught, for tests of what a user sees in a terminal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Waits.h"

// Changes to this process's environment for a child: a value sets the variable, nullopt removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// A started program's standard streams.
struct ProgramStreams {
    // What the program reads on its standard input; after it, the end of the input.
    std::string input;
    // Files that take its standard output and its standard error ("/dev/null" for nowhere); "" leaves it the test
    // program's own.
    std::string output;
    std::string errors;
};

// A program, its arguments and the whole of its environment ("NAME=value" each).
struct ProgramCommand {
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

// This process's environment with the changes made.
std::vector<std::string> EnvironmentWith(const EnvironmentChanges& changes);

// A program started in the background with the environment changes and the standard streams given. Unless waited
// for, it is ended with the object: SIGTERM, then waited for at most kThreadBound and killed at the bound.
class StartedProgram {
public:
    StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const EnvironmentChanges& environment = {}, const ProgramStreams& streams = {});
    explicit StartedProgram(const ProgramCommand& command, const ProgramStreams& streams = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Waits for it to end as WaitForChildExit does (killed at the bound) and answers its exit status: -1 when a
    // signal ended it or it never started, -2 when it was still running at the bound.
    int Wait(std::chrono::milliseconds limit = kProgramBound, const std::function<void()>& between = {});

private:
    pid_t m_pid = -1;
};

struct ChildResult {
    int exitCode = -1;  // -1: killed by a signal, or stopped at the time limit
    std::string out;
    std::string err;
};

// Runs the program to its end with its output caught; one still running after `limitSeconds` is killed.
ChildResult RunChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const EnvironmentChanges& environment = {}, int limitSeconds = 60);
ChildResult RunChildProgram(const ProgramCommand& command, int limitSeconds = 60);

// A forked copy of the test program that runs `setUp` (taking a lock, as another user or process would), reports
// the byte it answers and then waits, holding what it took, until the object ends it (SIGKILL).
class ForkedHolder {
public:
    explicit ForkedHolder(const std::function<char()>& setUp);
    ~ForkedHolder();
    ForkedHolder(const ForkedHolder&) = delete;
    ForkedHolder& operator=(const ForkedHolder&) = delete;
    // What the child reported once set up; '?' when it did not within kThreadBound.
    char Report();

private:
    pid_t m_pid = -1;
    int m_report = -1;
};
