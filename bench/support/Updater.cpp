#include "bench/support/Updater.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "bench/support/FileLimit.h"
#include "bench/support/Packages.h"

namespace fs = std::filesystem;

namespace {

// The benchmark programs lie in <build>/bench, the program in <build>.
fs::path BuildFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path().parent_path();
}

}  // namespace

std::string CopyProgram(const std::string& program, const std::string& folder, std::string& failure) {
    const fs::path from(program);
    const fs::path to(folder);
    std::error_code ec;
    fs::create_directories(to, ec);
    // A copy, not a link: the program finds its folder through its own path, and scans that folder.
    fs::copy_file(from, to / "trovix", ec);
    if (ec) {
        failure = "cannot copy " + program + ": " + ec.message();
        return "";
    }
    if (fs::is_directory(from.parent_path() / "Animations"))
        fs::copy(from.parent_path() / "Animations", to / "Animations", fs::copy_options::recursive, ec);
    return (to / "trovix").string();
}

std::string PrepareBefore(const ScratchFolder& scratch, std::string& failure) {
    const char* named = std::getenv("TROVIX_BENCH_BEFORE");
    if (!named || !*named) return "";
    return CopyProgram(named, scratch / "prog-before", failure);
}

std::string BenchProgram(const std::string& name) {
    const fs::path build = BuildFolder();
    std::error_code ec;
    const fs::path program = build / "bench" / name;
    return !build.empty() && fs::exists(program, ec) ? program.string() : "";
}

bool PrepareUpdater(const ScratchFolder& scratch, UpdaterFolders& folders) {
    const fs::path build = BuildFolder();
    if (build.empty() || !fs::exists(build / "trovix")) return false;
    std::string failure;
    folders.program = CopyProgram((build / "trovix").string(), scratch / "prog", failure);
    if (folders.program.empty()) return false;
    std::error_code ec;

    const std::pair<const char*, const char*> desktop[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_DIRS", "share"},
        {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},   {"XDG_STATE_HOME", "state"}};
    for (const auto& [name, sub] : desktop) {
        fs::create_directories(scratch / sub, ec);
        ::setenv(name, (scratch / sub).c_str(), 1);
    }
    // A runtime folder of the program's own, as a desktop session gives it (owner only).
    fs::create_directories(scratch / "runtime", ec);
    fs::permissions(scratch / "runtime", fs::perms::owner_all, ec);
    ::setenv("XDG_RUNTIME_DIR", (scratch / "runtime").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    folders.packages = scratch / "config/Brelmont/Trovix";
    fs::create_directories(folders.packages, ec);
    return !ec;
}

std::string PrepareScratchUpdater(const ScratchFolder& scratch, UpdaterFolders& folders) {
    if (!scratch.ok()) return "cannot create a scratch folder";
    PrepareBenchEnvironment(scratch);
    if (!PrepareUpdater(scratch, folders)) return "the updater is not built (build/trovix)";
    return "";
}

UpdaterCheckSetup::UpdaterCheckSetup(const std::string& version) {
    // Preparing the program only copies files and sets the environment, so the server still comes before any
    // thread.
    failure = PrepareScratchUpdater(scratch, updater);
    if (!failure.empty()) return;
    server = std::make_unique<ServerProcess>(version);
    if (!server->ok()) {
        failure = "the loopback server did not start";
        return;
    }
    // The program keeps at most 100 transfers open, curl as many; the rest is room.
    RaiseOpenFileLimit(4096);
}

long WritePackages(const std::string& folder, int count, const std::function<std::string(int)>& remote) {
    long bytes = 0;
    std::error_code ec;
    for (int i = 0; i < count; ++i) {
        const std::string name = "package" + std::to_string(i);
        const fs::path dir = fs::path(folder) / name;
        fs::create_directories(dir, ec);
        const fs::path file = dir / (name + ".trovu");
        if (ec || !WritePackageDescription(file.string(), {"Package " + std::to_string(i), "1.0", remote(i)}))
            return -1;
        bytes += static_cast<long>(fs::file_size(file, ec));
        if (ec) return -1;
    }
    return bytes;
}

bool WriteServedPackages(const ServerProcess& server, const std::string& folder, int count) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return WritePackages(folder, count, [&server](int i) { return server.Url("/v/" + std::to_string(i) + ".xml"); }) >=
           0;
}

void LetPackagesSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(3500)); }
