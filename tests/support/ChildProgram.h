// Runs a program of the build as a child process with its output caught, for tests of what a user sees in a
// terminal: the exit status, standard output and standard error.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct ChildResult {
    int exitCode = -1;  // -1: killed by a signal, or stopped at the time limit
    std::string out;
    std::string err;
};

// `environment` changes this process's environment for the child: a value sets the variable, nullopt removes
// it. A child still running after `limitSeconds` is killed.
ChildResult RunChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::map<std::string, std::optional<std::string>>& environment = {},
                            int limitSeconds = 60);
