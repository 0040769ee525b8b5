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
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "util/Kxutils_fd.h"
#include "util/Kxutils_win.h"

extern char** environ;

namespace {

KX_ProcessStarter& Starter() {
    static KX_ProcessStarter starter;
    return starter;
}

// Reaps the children this process started and does not wait for, on a thread of its own, as soon as each one
// ends: a start never blocks on its program, and nothing started here stays behind as a zombie. Only the ids
// handed over are waited for, so a wait for any other child of this process is never disturbed.
class Reaper {
public:
    // The reaper of this process; a forked child gets a fresh one, since the thread did not come along.
    static Reaper& Get() {
        static std::mutex lock;
        static Reaper* reaper = nullptr;
        std::lock_guard<std::mutex> hold(lock);
        if (reaper == nullptr || reaper->m_owner != ::getpid()) reaper = new Reaper;  // never freed: outlives exit
        return *reaper;
    }

    void Adopt(pid_t pid) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_handed.push_back(pid);
            if (!m_running) {
                m_running = Launch();
                if (!m_running) {
                    // No thread to be had: reap what has ended now and leave the rest to the next start.
                    ReapEnded(m_handed);
                    return;
                }
            }
        }
        const char byte = 1;
        (void)!::write(m_wake.write.get(), &byte, 1);
    }

private:
    struct Pipe {
        KxFd read;
        KxFd write;
    };

    struct Child {
        pid_t pid;
        int pidfd;  // -1 on kernels without process descriptors: looked at again every few milliseconds
    };

    Reaper() : m_owner(::getpid()) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            m_wake.read.Reset(fds[0]);
            m_wake.write.Reset(fds[1]);
        }
    }

    bool Launch() {
        if (!m_wake.read.ok()) return false;
        try {
            std::thread([this] { Run(); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    static void ReapEnded(std::vector<pid_t>& pids) {
        for (size_t i = 0; i < pids.size();) {
            if (::waitpid(pids[i], nullptr, WNOHANG) == 0) {
                ++i;
            } else {
                pids.erase(pids.begin() + static_cast<long>(i));
            }
        }
    }

    void TakeHanded(std::vector<Child>& children) {
        char drain[64];
        while (::read(m_wake.read.get(), drain, sizeof drain) > 0) {
        }
        std::vector<pid_t> handed;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            handed.swap(m_handed);
        }
        for (pid_t pid : handed) {
            const long fd = ::syscall(SYS_pidfd_open, pid, 0);
            children.push_back(Child{pid, fd >= 0 ? static_cast<int>(fd) : -1});
        }
    }

    void Run() {
        std::vector<Child> children;
        std::vector<pollfd> entries;
        for (;;) {
            entries.assign(1, pollfd{m_wake.read.get(), POLLIN, 0});
            bool polling = false;  // some child has no descriptor to wait on
            for (const Child& child : children) {
                entries.push_back(pollfd{child.pidfd, POLLIN, 0});
                polling = polling || child.pidfd < 0;
            }
            const int rc = ::poll(entries.data(), entries.size(), polling ? 5 : -1);
            // A poll that fails (no memory, too many descriptors) must not end the thread: nothing would reap the
            // children handed over later. Every child is looked at instead, after a pause that keeps this from
            // spinning while the failure lasts.
            const bool failed = rc < 0 && errno != EINTR;
            if (failed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::vector<Child> running;
            for (size_t i = 0; i < children.size(); ++i) {
                const Child& child = children[i];
                const bool ended = failed || child.pidfd < 0 || (rc > 0 && entries[i + 1].revents != 0);
                if (ended && ::waitpid(child.pid, nullptr, WNOHANG) != 0) {
                    if (child.pidfd >= 0) ::close(child.pidfd);
                } else {
                    running.push_back(child);
                }
            }
            children.swap(running);
            if (failed || (rc > 0 && entries[0].revents != 0)) TakeHanded(children);
        }
    }

    const pid_t m_owner;
    Pipe m_wake;
    std::mutex m_lock;
    std::vector<pid_t> m_handed;  // handed over, not yet taken by the thread
    bool m_running = false;
};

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

// Starting is as quick as a vfork: the program is this process's child for as long as it runs, and the reaper
// collects it when it ends. A program that cannot be run is reported by the spawn itself.
bool StartDetached(const SpawnPlan& plan) {
    pid_t pid = 0;
    if (plan.Spawn(&pid) != 0) return false;
    Reaper::Get().Adopt(pid);
    return true;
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
    const SpawnPlan plan(request);
    if (!request.wait) return StartDetached(plan);

    pid_t pid = 0;
    if (plan.Spawn(&pid) != 0) return false;
    int status = 0;
    if (!WaitWithTimeout(pid, request.timeout_ms, &status)) {
        Reaper::Get().Adopt(pid);  // left running, as asked; reaped once it ends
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
