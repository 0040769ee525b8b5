#include "tests/support/ChildProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/Files.h"
#include "tests/support/TempDir.h"
#include "tests/support/Waits.h"

extern char** environ;

ChildResult RunChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::map<std::string, std::optional<std::string>>& environment, int limitSeconds) {
    ChildResult result;
    TempDir scratch;
    const std::string outPath = scratch / "out";
    const std::string errPath = scratch / "err";

    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (!environment.count(variable.substr(0, variable.find('=')))) variables.push_back(variable);
    }
    for (const auto& [name, value] : environment)
        if (value) variables.push_back(name + "=" + *value);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;

    const int code = WaitForChildExit(pid, std::chrono::seconds(limitSeconds));
    if (code >= 0) result.exitCode = code;
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}
