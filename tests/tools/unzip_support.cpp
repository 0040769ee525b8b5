#include "unzip_support.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/Waits.h"

extern char** environ;

namespace fs = std::filesystem;

bool WriteZip(const std::string& archivePath, const std::vector<ZipItem>& items, bool stored) {
    archive* a = archive_write_new();
    bool ok = archive_write_set_format_zip(a) == ARCHIVE_OK &&
              (!stored || archive_write_set_options(a, "zip:compression=store") == ARCHIVE_OK) &&
              archive_write_open_filename(a, archivePath.c_str()) == ARCHIVE_OK;
    for (const ZipItem& item : items) {
        if (!ok) break;
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, item.path.c_str());
        if (item.kind == ZipItem::Folder) {
            archive_entry_set_filetype(e, AE_IFDIR);
            archive_entry_set_perm(e, 0755);
        } else if (item.kind == ZipItem::Link) {
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_perm(e, 0777);
            archive_entry_set_symlink(e, item.content.c_str());
        } else {
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, item.mode);
            archive_entry_set_size(e, static_cast<la_int64_t>(item.content.size()));
        }
        ok = archive_write_header(a, e) == ARCHIVE_OK;
        if (ok && item.kind == ZipItem::File && !item.content.empty())
            ok = archive_write_data(a, item.content.data(), item.content.size()) ==
                 static_cast<la_ssize_t>(item.content.size());
        archive_entry_free(e);
    }
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

namespace {

std::string OutPath(const std::string& scratch) { return scratch + "/.run.out"; }
std::string ErrPath(const std::string& scratch) { return scratch + "/.run.err"; }

}  // namespace

pid_t StartUnzipInstall(const std::vector<std::string>& args, const std::string& scratch, long fileSizeLimit) {
    const std::string program = std::string(TROVIX_BUILD_DIR) + "/unzipinstall";
    const std::string outPath = OutPath(scratch);
    const std::string errPath = ErrPath(scratch);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // The child inherits the limit; ours is put back at once (this process writes nothing meanwhile).
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    if (fileSizeLimit > 0) {
        rlimit limited = saved;
        limited.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    if (fileSizeLimit > 0) ::setrlimit(RLIMIT_FSIZE, &saved);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

RunResult RunUnzipInstall(const std::vector<std::string>& args, const std::string& scratch, long fileSizeLimit) {
    RunResult result;
    const pid_t pid = StartUnzipInstall(args, scratch, fileSizeLimit);
    if (pid < 0) return result;

    // The program waits at most 60 s for other programs; nothing in these tests should come near that.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = ReadAll(OutPath(scratch));
    result.err = ReadAll(ErrPath(scratch));
    fs::remove(OutPath(scratch));
    fs::remove(ErrPath(scratch));
    return result;
}

pid_t StartNamedSleeper(const std::string& path, const char* seconds) {
    fs::copy_file("/bin/sleep", path);
    fs::permissions(path, fs::perms::owner_all);
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(seconds), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

int RunTool(const std::vector<std::string>& argv, const std::string& folder) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    const int status = WaitForChildExit(pid);
    return status < 0 ? -1 : status;
}

std::vector<std::string> ListTree(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_directory(ec) || it->is_symlink(ec))
            found.push_back(it->path().lexically_relative(folder).string());
    }
    std::sort(found.begin(), found.end());
    return found;
}
