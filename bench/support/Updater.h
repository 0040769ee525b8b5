// The updater program itself, run as a child on a prepared program folder inside a scratch folder: its settings,
// the packages it finds and everything it writes stay in that folder, and it draws offscreen.
#pragma once

#include <functional>
#include <string>

#include "bench/support/Scratch.h"

struct UpdaterFolders {
    std::string program;   // the program file, copied into the prepared program folder
    std::string packages;  // the folder the program searches by default (its configuration folder)
};

// Copies the built program and its banner animations into `scratch`/prog, points the desktop's folders
// (configuration, data, cache, state, runtime, home) into the scratch folder and selects the offscreen display for
// every child started afterwards. False when the program is not built or cannot be copied.
bool PrepareUpdater(const ScratchFolder& scratch, UpdaterFolders& folders);

// Writes `count` description files, one per folder, below `folder`; `remote(i)` gives package i's version-file
// address. Answers the bytes written (the files' sizes), or -1 when a file cannot be written.
long WritePackages(const std::string& folder, int count, const std::function<std::string(int)>& remote);
