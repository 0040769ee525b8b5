// Starting programs from an argument list: never through a shell, standard streams on /dev/null, in a session
// of their own. A program that cannot be started is reported; nothing started here is left as a zombie.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include "util/Kxutils_fd_internal.h"
#include "util/Kxutils_win.h"

extern char** environ;

namespace {

KX_ProcessStarter& Starter() {
    static KX_ProcessStarter starter;
    return starter;
}

// Children that outlived a wait; reaped as soon as a later call finds them ended.
std::vector<pid_t>& Unreaped() {
    static std::vector<pid_t> pids;
    return pids;
}

void ReapFinished() {
    std::vector<pid_t>& pids = Unreaped();
    for (size_t i = 0; i < pids.size();) {
        const pid_t rc = ::waitpid(pids[i], nullptr, WNOHANG);
        if (rc == 0) {
            ++i;
        } else {
            pids.erase(pids.begin() + static_cast<long>(i));
        }
    }
}

// Everything posix_spawn needs, prepared before any fork so the forked side only calls posix_spawn.
class SpawnPlan {
public:
    explicit SpawnPlan(const KX_ProcessRequest& request) : m_argv(request.argv) {
        std::string& program = m_argv[0];
        // The child changes folder before exec, so a relative program path must not depend on that.
        if (!request.workdir.empty() && program[0] != '/' && program.find('/') != std::string::npos) {
            char cwd[PATH_MAX];
            if (::getcwd(cwd, sizeof cwd) != nullptr) program = std::string(cwd) + "/" + program;
        }
        m_search = program.find('/') == std::string::npos;
        for (std::string& arg : m_argv) m_pointers.push_back(arg.data());
        m_pointers.push_back(nullptr);

        ::posix_spawn_file_actions_init(&m_actions);
        ::posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&m_actions, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&m_actions, 2, "/dev/null", O_WRONLY, 0);
        if (!request.workdir.empty()) ::posix_spawn_file_actions_addchdir_np(&m_actions, request.workdir.c_str());

        ::posix_spawnattr_init(&m_attr);
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigmask(&m_attr, &none);
        // Signals this program ignores (a broken pipe, for one) must not stay ignored in what it starts.
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2}) {
            sigaddset(&defaults, sig);
        }
        ::posix_spawnattr_setsigdefault(&m_attr, &defaults);
        ::posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnPlan() {
        ::posix_spawn_file_actions_destroy(&m_actions);
        ::posix_spawnattr_destroy(&m_attr);
    }
    SpawnPlan(const SpawnPlan&) = delete;
    SpawnPlan& operator=(const SpawnPlan&) = delete;

    // 0 and the child's id, or the error; glibc reports a failed exec (missing program, no run permission,
    // missing folder) here rather than in the child.
    int Spawn(pid_t* pid) const {
        return m_search ? ::posix_spawnp(pid, m_pointers[0], &m_actions, &m_attr, m_pointers.data(), environ)
                        : ::posix_spawn(pid, m_pointers[0], &m_actions, &m_attr, m_pointers.data(), environ);
    }

private:
    std::vector<std::string> m_argv;
    std::vector<char*> m_pointers;
    bool m_search = false;
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attr;
};

int WaitStatus(pid_t pid, int* status, int options) {
    for (;;) {
        const pid_t rc = ::waitpid(pid, status, options);
        if (rc >= 0 || errno != EINTR) return rc;
    }
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// The program is started by a short-lived intermediate child, which this process reaps at once; the program
// itself is then adopted by init, which reaps it whenever it ends.
bool StartDetached(const SpawnPlan& plan) {
    const pid_t intermediate = ::fork();
    if (intermediate < 0) return false;
    if (intermediate == 0) {
        pid_t pid = 0;
        const int rc = plan.Spawn(&pid);
        ::_exit(rc == 0 ? 0 : (rc > 0 && rc < 256 ? rc : 255));
    }
    int status = 0;
    if (WaitStatus(intermediate, &status, 0) != intermediate) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits for pid to end within timeout_ms (negative: no limit); true and its status when it did.
bool WaitWithTimeout(pid_t pid, int timeout_ms, int* status) {
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        KxFd pidfd(static_cast<int>(fd));
        pollfd entry{pidfd.get(), POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            int wait_ms = timeout_ms;
            if (timeout_ms >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                wait_ms = left.count() > 0 ? static_cast<int>(left.count()) : 0;
            }
            const int rc = ::poll(&entry, 1, wait_ms);
            if (rc > 0) break;
            if (rc == 0) return false;
            if (errno != EINTR) break;  // fall through to a plain check below
        }
        return WaitStatus(pid, status, WNOHANG) == pid;
    }
    // Kernels without process descriptors: look again every few milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (WaitStatus(pid, status, WNOHANG) == pid) return true;
        if (timeout_ms >= 0 && std::chrono::steady_clock::now() >= deadline) return false;
        const timespec step{0, 5 * 1000 * 1000};
        ::nanosleep(&step, nullptr);
    }
}

bool RealStart(const KX_ProcessRequest& request, int* exit_code) {
    ReapFinished();
    const SpawnPlan plan(request);
    if (!request.wait) return StartDetached(plan);

    pid_t pid = 0;
    if (plan.Spawn(&pid) != 0) return false;
    int status = 0;
    if (!WaitWithTimeout(pid, request.timeout_ms, &status)) {
        Unreaped().push_back(pid);  // left running, as asked; reaped once it ends
        return false;
    }
    if (exit_code != nullptr) *exit_code = ExitCodeOf(status);
    return true;
}

bool Dispatch(const KX_ProcessRequest& request, int* exit_code) {
    if (request.argv.empty() || request.argv[0].empty()) return false;
    if (Starter()) return Starter()(request, exit_code);
    return RealStart(request, exit_code);
}

}  // namespace

void KX_SetProcessStarter(KX_ProcessStarter starter) { Starter() = std::move(starter); }

bool KX_StartProcess(const std::vector<std::string>& argv, const std::string& workdir) {
    KX_ProcessRequest request;
    request.argv = argv;
    request.workdir = workdir;
    return Dispatch(request, nullptr);
}

bool KX_RunProcessAndWait(const std::vector<std::string>& argv, const std::string& workdir, int timeout_ms,
                          int* exit_code) {
    KX_ProcessRequest request;
    request.argv = argv;
    request.workdir = workdir;
    request.wait = true;
    request.timeout_ms = timeout_ms;
    return Dispatch(request, exit_code);
}
