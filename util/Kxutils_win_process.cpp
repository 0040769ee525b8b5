// Starting programs: the one starter (posix_spawn with a clean signal state) and the reaper thread that collects
// what nobody waits for, and on them the engine's primitives, which start from an argument list, never through a
// shell, with the standard streams on /dev/null (a watched start's error output on a pipe of its own), in a session
// of their own. A program that cannot be started is reported; nothing started here is left as a zombie.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
        for (pid_t pid : handed) children.push_back(Child{pid, KX_OpenPidfd(pid)});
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

// posix_spawn's attributes and file actions for one start, undone when the start is over.
class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&m_actions);
        ::posix_spawnattr_init(&m_attr);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&m_actions);
        ::posix_spawnattr_destroy(&m_attr);
        for (int fd : m_copies) ::close(fd);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // 0, or the errno of a stream that cannot be handed over.
    int Prepare(const KX_SpawnRequest& request) {
        if (request.redirect) {
            for (int target = 0; target < 3; ++target) {
                if (request.streams[target] < 0) {
                    ::posix_spawn_file_actions_addopen(&m_actions, target, "/dev/null",
                                                       target == 0 ? O_RDONLY : O_WRONLY, 0);
                    continue;
                }
                // A copy above 2, so that placing one stream cannot overwrite the source of the next.
                const int copy = ::fcntl(request.streams[target], F_DUPFD_CLOEXEC, 3);
                if (copy < 0) return errno;
                m_copies.push_back(copy);
                ::posix_spawn_file_actions_adddup2(&m_actions, copy, target);
            }
        }
        if (!request.directory.empty()) ::posix_spawn_file_actions_addchdir_np(&m_actions, request.directory.c_str());
        // Nothing this program blocks or ignores (a broken pipe, a hang-up, a child's end) carries over: what it
        // starts begins as if a shell had started it.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        ::posix_spawnattr_setsigmask(&m_attr, &none);
        ::posix_spawnattr_setsigdefault(&m_attr, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (request.newSession) flags |= POSIX_SPAWN_SETSID;
        ::posix_spawnattr_setflags(&m_attr, flags);
        return 0;
    }

    int Start(const KX_SpawnRequest& request, pid_t* pid) {
        std::string program = request.program;
        // The child changes folder before exec, so a relative program path must not depend on that.
        if (!request.directory.empty() && !program.empty() && program[0] != '/' &&
            program.find('/') != std::string::npos) {
            char cwd[PATH_MAX];
            if (::getcwd(cwd, sizeof cwd) != nullptr) program = std::string(cwd) + "/" + program;
        }
        std::vector<char*> argv;
        for (const std::string& arg : request.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        if (request.environment) {
            for (const std::string& entry : *request.environment) envp.push_back(const_cast<char*>(entry.c_str()));
            envp.push_back(nullptr);
        }
        char** env = request.environment ? envp.data() : environ;
        const bool search = program.find('/') == std::string::npos;
        return search ? ::posix_spawnp(pid, program.c_str(), &m_actions, &m_attr, argv.data(), env)
                      : ::posix_spawn(pid, program.c_str(), &m_actions, &m_attr, argv.data(), env);
    }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attr;
    std::vector<int> m_copies;
};

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// The primitives' start: never through a shell, standard streams on /dev/null, in a session of its own.
int SpawnDetachedFromUs(const KX_ProcessRequest& request, pid_t* pid) {
    KX_SpawnRequest spawn;
    spawn.program = request.argv[0];
    spawn.args = request.argv;
    spawn.directory = request.workdir;
    spawn.redirect = true;
    spawn.newSession = true;
    return KX_Spawn(spawn, pid);
}

// Waits for pid to end within timeout_ms (negative: no limit); true and its status when it did.
bool WaitWithTimeout(pid_t pid, int timeout_ms, int* status) {
    const KxFd pidfd(KX_OpenPidfd(pid));
    return KX_WaitUntilEnded(pid, pidfd.get(), timeout_ms) && KX_CollectIfEnded(pid, status) == 1;
}

// Starting is as quick as a vfork: the program is this process's child for as long as it runs, and the reaper
// collects it when it ends unless the caller waits for it.
bool RealStart(const KX_ProcessRequest& request, int* exit_code) {
    pid_t pid = 0;
    if (const int failure = SpawnDetachedFromUs(request, &pid); failure != 0) {
        errno = failure;  // the caller tells the user why
        return false;
    }
    if (!request.wait) {
        Reaper::Get().Adopt(pid);
        return true;
    }
    int status = 0;
    if (!WaitWithTimeout(pid, request.timeout_ms, &status)) {
        Reaper::Get().Adopt(pid);  // left running, as asked; reaped once it ends
        return false;
    }
    if (exit_code != nullptr) *exit_code = ExitCodeOf(status);
    return true;
}

bool Dispatch(const KX_ProcessRequest& request, int* exit_code) {
    if (request.argv.empty() || request.argv[0].empty()) {
        errno = ENOENT;
        return false;
    }
    if (Starter()) return Starter()(request, exit_code);
    return RealStart(request, exit_code);
}

}  // namespace

void KX_SetProcessStarter(KX_ProcessStarter starter) { Starter() = std::move(starter); }

int KX_Spawn(const KX_SpawnRequest& request, pid_t* pid) {
    if (request.args.empty() || request.program.empty()) return ENOENT;
    SpawnSetup setup;
    const int failure = setup.Prepare(request);
    return failure != 0 ? failure : setup.Start(request, pid);
}

void KX_ReapWhenEnded(pid_t pid) { Reaper::Get().Adopt(pid); }

int KX_OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    return fd >= 0 ? static_cast<int>(fd) : -1;
#else
    (void)pid;
    return -1;
#endif
}

bool KX_WaitUntilEnded(pid_t pid, int pidfd, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // Asked without collecting: the status stays for the child's owner.
        siginfo_t info{};
        const int rc = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if ((rc == 0 && info.si_pid == pid) || (rc < 0 && errno == ECHILD)) return true;
        int wait_ms = -1;
        if (timeout_ms >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            wait_ms = static_cast<int>(std::min<long long>(left.count(), INT_MAX));
        }
        // An end, an interruption or the deadline: each is looked at above.
        pollfd entry{pidfd, POLLIN, 0};
        if (pidfd < 0 || (::poll(&entry, 1, wait_ms) < 0 && errno != EINTR)) {
            // Kernels without process descriptors (or a poll that fails): look again every few milliseconds.
            const int step_ms = wait_ms < 0 ? 5 : std::min(wait_ms, 5);
            const timespec step{0, static_cast<long>(step_ms) * 1000 * 1000};
            ::nanosleep(&step, nullptr);
        }
    }
}

int KX_CollectIfEnded(pid_t pid, int* status) {
    int got = 0;
    pid_t rc;
    while ((rc = ::waitpid(pid, &got, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (rc == 0) return 0;
    if (rc < 0) return -1;
    if (status != nullptr) *status = got;
    return 1;
}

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

bool KX_StartWatchedProcess(const std::vector<std::string>& argv, const std::string& workdir,
                            std::unique_ptr<KxWatchedProcess>& watch) {
    watch.reset();
    if (argv.empty() || argv[0].empty() || Starter()) {
        KX_ProcessRequest request;
        request.argv = argv;
        request.workdir = workdir;
        return Dispatch(request, nullptr);
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    KxFd readEnd(fds[0]);
    KxFd writeEnd(fds[1]);
    // Only our end waits for nobody: the program's writes wait for room, so that nothing it says is lost.
    if (::fcntl(readEnd.get(), F_SETFL, O_NONBLOCK) != 0) return false;
    KX_SpawnRequest spawn;
    spawn.program = argv[0];
    spawn.args = argv;
    spawn.directory = workdir;
    spawn.redirect = true;
    spawn.streams[2] = writeEnd.get();
    spawn.newSession = true;
    pid_t pid = 0;
    if (const int failure = KX_Spawn(spawn, &pid); failure != 0) {
        errno = failure;
        return false;
    }
    watch = std::make_unique<KxWatchedProcess>(pid, readEnd.Release());
    return true;
}

KxWatchedProcess::~KxWatchedProcess() {
    if (!m_ended) KX_ReapWhenEnded(m_pid);
}

void KxWatchedProcess::Drain() {
    // Bounded, so that a program that writes without end cannot hold the caller here.
    char chunk[4096];
    for (int reads = 0; m_pipe.ok() && reads < 64; ++reads) {
        const ssize_t n = ::read(m_pipe.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // nothing more for now, or every writer has gone
        m_tail.append(chunk, static_cast<size_t>(n));
        if (m_tail.size() > kKxWatchedErrorBytes) {
            m_tail.erase(0, m_tail.size() - kKxWatchedErrorBytes);
            m_cut = true;
        }
    }
}

bool KxWatchedProcess::Poll() {
    if (m_ended) return true;
    Drain();
    int status = 0;
    const int collected = KX_CollectIfEnded(m_pid, &status);
    if (collected == 0) return false;
    m_ended = true;
    m_status = collected == 1 ? status : -1;
    // What it wrote just before it ended is in the pipe by now.
    Drain();
    m_pipe.Close();
    return true;
}
