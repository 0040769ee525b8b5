// Helpers for the unzipinstall tests: a scratch folder per test, zip archives written entry by entry (so that
// hostile names can be stored as they are), and a bounded run of the real program.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

struct ZipItem {
    enum Kind { File, Folder, Link };
    std::string path;
    std::string content;  // file content, or the target of a link
    Kind kind = File;
    int mode = 0644;
};

// Writes a zip archive holding the items in order (stored, not compressed, when asked); false when libarchive
// refuses.
bool WriteZip(const std::string& archivePath, const std::vector<ZipItem>& items, bool stored = false);

struct RunResult {
    int exitCode = -1;  // -1: did not finish in time or could not start
    std::string out;
    std::string err;
};

// Starts TROVIX_BUILD_DIR/unzipinstall with the arguments, its output going to scratch/.run.out and .run.err; its
// process id, or -1 when it did not start. A file size limit (RLIMIT_FSIZE, bytes; 0 for none) makes every write
// beyond it fail as on a full disk.
pid_t StartUnzipInstall(const std::vector<std::string>& args, const std::string& scratch, long fileSizeLimit = 0);

// Runs TROVIX_BUILD_DIR/unzipinstall with the arguments, killed after a generous bound.
RunResult RunUnzipInstall(const std::vector<std::string>& args, const std::string& scratch, long fileSizeLimit = 0);

// Starts a copy of sleep for `seconds` under a name of its own (the last step of path, where the copy goes), so that no
// other process on the machine shares it; its process id, or -1.
pid_t StartNamedSleeper(const std::string& path, const char* seconds);

// Runs a program the tests make fixtures with (python3, zip) in `folder`, its output going nowhere, bounded; its exit
// status, or -1 when it could not start or did not end (see WaitForChildExit).
int RunTool(const std::vector<std::string>& argv, const std::string& folder);

// Every regular file and link below folder, as paths relative to it, sorted.
std::vector<std::string> ListTree(const std::string& folder);
