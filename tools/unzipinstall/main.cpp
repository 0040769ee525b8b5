// unzipinstall: unpacks an update archive into a package's folder for the updater, after waiting for the
// programs that must not run while their files are replaced. See UnzipUsageText for the command line.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ArchiveExtract.h"
#include "EntryPath.h"
#include "PartFiles.h"
#include "ProcessWait.h"
#include "UnzipOptions.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;
constexpr int kExitArchive = 3;
constexpr int kWaitSeconds = 60;

bool CreateFolderTree(const std::string& folder) {
    std::string built;
    size_t pos = 0;
    while (pos <= folder.size()) {
        const size_t slash = folder.find('/', pos);
        const size_t end = slash == std::string::npos ? folder.size() : slash;
        built = folder.substr(0, end);
        if (!built.empty() && ::mkdir(built.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    struct stat st;
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CarriesProgram(const std::vector<ListedEntry>& entries, const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    for (const ListedEntry& e : entries)
        if (EntryBaseName(e.path) == base) return true;
    return false;
}

void WaitFor(const std::string& name, const char* what, const UnzipOptions& options) {
    if (!IsProgramRunning(name)) return;
    if (!options.quiet) std::fprintf(stderr, "unzipinstall: waiting for %s '%s' to end\n", what, name.c_str());
    if (!WaitUntilProgramEnded(name, kWaitSeconds))
        std::fprintf(stderr, "unzipinstall: %s '%s' still runs after %d seconds; unpacking anyway\n", what,
                     name.c_str(), kWaitSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    UnzipOptions options;
    std::string error;
    if (!ParseUnzipOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "unzipinstall: %s\n%s", error.c_str(), UnzipUsageText().c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(UnzipUsageText().c_str(), stdout);
        return kExitDone;
    }
    // Read the whole archive once before waiting for anyone: a broken download fails at once.
    // A full disk must show as a failed write, not end the program; so must a reader of our messages that went away
    // (the updater reads them through a pipe, and may quit while we unpack).
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    std::vector<ListedEntry> paths;
    if (!ListArchiveEntries(options.archive, paths, error)) {
        std::fprintf(stderr, "unzipinstall: %s\n", error.c_str());
        return kExitArchive;
    }
    if (!options.signalName.empty())
        std::fprintf(stderr, "unzipinstall: update signal '%s' noted; no signal is sent on this system\n",
                     options.signalName.c_str());
    if (!options.closeName.empty()) WaitFor(options.closeName, "program", options);
    if (!options.updaterName.empty() && CarriesProgram(paths, options.updaterName))
        WaitFor(options.updaterName, "updater", options);

    // The archive path may be relative to where we were started; make it absolute before entering DIR.
    if (options.archive[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) options.archive = std::string(cwd) + "/" + options.archive;
    }
    if (!CreateFolderTree(options.folder) || ::chdir(options.folder.c_str()) != 0) {
        std::fprintf(stderr, "unzipinstall: cannot use folder '%s': %s\n", options.folder.c_str(),
                     std::strerror(errno));
        return kExitArchive;
    }
    // What a run that was stopped midway left where the entries go would stay for good, and take space the
    // check below counts.
    std::vector<std::string> folders{""};
    for (const ListedEntry& e : paths)
        if (MatchesPatterns(e.path, options.patterns)) folders.push_back(EntryFolder(e.path));
    RemoveLeftoverPartFiles(folders, options.quiet);
    const std::string tooBig = CheckDeclaredSize(paths, options);
    if (!tooBig.empty()) {
        std::fprintf(stderr, "unzipinstall: refused '%s': %s\n", options.archive.c_str(), tooBig.c_str());
        return kExitRefused;
    }
    const ExtractReport report = ExtractArchive(options);
    if (report.archiveBroken) return kExitArchive;
    return report.refused > 0 ? kExitRefused : kExitDone;
}
