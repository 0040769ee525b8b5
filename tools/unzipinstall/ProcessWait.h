// Waiting for other programs to end before files are replaced under them.
#pragma once

#include <string>

// True when a live process (not a zombie, not this one) has that program name: its /proc comm or the base
// name of its executable. A name given with folders counts by its last step.
bool IsProgramRunning(const std::string& name);

// Polls until no process of that name runs, for at most maxSeconds. True when none runs any more.
bool WaitUntilProgramEnded(const std::string& name, int maxSeconds);
