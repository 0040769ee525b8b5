// The updater program itself, run as a child on a prepared program folder inside a scratch folder: its settings,
// the packages it finds and everything it writes stay in that folder, and it draws offscreen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bench/support/Scratch.h"
#include "bench/support/ServerProcess.h"

struct UpdaterFolders {
    std::string program;   // the program file, copied into the prepared program folder
    std::string packages;  // the folder the program searches by default (its configuration folder)
};

// Copies a program file and the banner animations beside it into `folder` (made when missing); the copy's path,
// or "" with what did not work in `failure`.
std::string CopyProgram(const std::string& program, const std::string& folder, std::string& failure);

// The older build that TROVIX_BENCH_BEFORE names, copied with its banner animations into `scratch`/prog-before, so
// that a benchmark runs it beside the program round by round; "" when none is named, or when it cannot be copied
// (`failure` then says why).
std::string PrepareBefore(const ScratchFolder& scratch, std::string& failure);

// A program built beside the benchmark programs (in <build>/bench), such as the bare Qt programs the updater is
// measured against; "" when it is not there.
std::string BenchProgram(const std::string& name);

// Copies the built program and its banner animations into `scratch`/prog, points the desktop's folders
// (configuration, data, cache, state, runtime, home) into the scratch folder and selects the offscreen display for
// every child started afterwards. False when the program is not built or cannot be copied.
bool PrepareUpdater(const ScratchFolder& scratch, UpdaterFolders& folders);

// How most benchmarks begin: the scratch folder made, the bench environment set in it (PrepareBenchEnvironment)
// and the program prepared there (PrepareUpdater). Answers what did not work, or "".
std::string PrepareScratchUpdater(const ScratchFolder& scratch, UpdaterFolders& folders);

// How the benchmarks that check with the program start: a scratch folder, the version server (answering
// `version`) in a process of its own, made before anything starts a thread, the prepared program, and room for
// the open files of a check. `failure` tells what did not work.
struct UpdaterCheckSetup {
    explicit UpdaterCheckSetup(const std::string& version);
    bool ok() const { return failure.empty(); }

    ScratchFolder scratch;
    std::unique_ptr<ServerProcess> server;
    UpdaterFolders updater;
    std::string failure;
};

// Writes `count` description files, one per folder, below `folder`; `remote(i)` gives package i's version-file
// address. Answers the bytes written (the files' sizes), or -1 when a file cannot be written.
long WritePackages(const std::string& folder, int count, const std::function<std::string(int)>& remote);

// Writes `count` packages below `folder` (WritePackages) whose version files `server` answers; false when one cannot
// be written.
bool WriteServedPackages(const ServerProcess& server, const std::string& folder, int count);

// Waits until description files written just now have the age installed files have: the updater reads a
// description changed in the last 3 s again at every check (a file system's clock may not tell a second change
// in the same tick apart), which a user's long-installed packages never cost.
void LetPackagesSettle();
