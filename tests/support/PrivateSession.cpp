#include "tests/support/PrivateSession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/Waits.h"

namespace {

const char* const kBusDaemon = "/usr/bin/dbus-daemon";
const char* const kKeyringDaemon = "/usr/bin/gnome-keyring-daemon";

}  // namespace

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv,
                                     const std::vector<std::pair<std::string, std::string>>& env,
                                     const std::string& input) {
    int fds[2] = {-1, -1};
    if (argv.empty() || ::pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(fds[0], 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[0]);
    if (pid_ > 0 && !input.empty()) {
        // A program that has gone already refuses its input; starting it has failed then.
        struct sigaction ignore {}, previous {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &previous);
        if (::write(fds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
            ::kill(pid_, SIGTERM);
            WaitForChildExit(pid_, kThreadBound);
            pid_ = -1;
        }
        ::sigaction(SIGPIPE, &previous, nullptr);
    }
    ::close(fds[1]);
}

BackgroundProgram::~BackgroundProgram() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // A program that does not end at SIGTERM is killed at the bound rather than hanging the test.
    WaitForChildExit(pid_, kThreadBound);
}

bool PrivateSession::HasBus() { return ::access(kBusDaemon, X_OK) == 0; }

bool PrivateSession::HasSecretService() { return HasBus() && ::access(kKeyringDaemon, X_OK) == 0; }

PrivateSession::PrivateSession(const std::string& folder) : folder_(folder) {
    if (!HasBus()) return;
    const std::string socket = folder_ + "/session-bus";
    const std::string config = folder_ + "/session-bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << socket
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    bus_ = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{kBusDaemon, "--config-file=" + config, "--nofork", "--nopidfile"},
        std::vector<std::pair<std::string, std::string>>{});
    if (!bus_->started()) return;
    // The bus is up once its socket is there.
    for (int i = 0; i < 1000; ++i) {
        struct stat st {};
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            address_ = "unix:path=" + socket;
            return;
        }
        ::usleep(10000);
    }
}

PrivateSession::~PrivateSession() {
    secrets_.reset();
    bus_.reset();
}

bool PrivateSession::StartSecretService() {
    if (address_.empty() || !HasSecretService()) return false;
    const std::string home = folder_ + "/secret-home";
    const std::string run = folder_ + "/secret-run";
    ::mkdir(home.c_str(), 0700);
    ::mkdir(run.c_str(), 0700);
    secrets_ = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{kKeyringDaemon, "--foreground", "--unlock", "--components=secrets"},
        std::vector<std::pair<std::string, std::string>>{{"DBUS_SESSION_BUS_ADDRESS", address_},
                                                         {"HOME", home},
                                                         {"XDG_DATA_HOME", home + "/data"},
                                                         {"XDG_CONFIG_HOME", home + "/config"},
                                                         {"XDG_RUNTIME_DIR", run}},
        "keyring-password");
    return secrets_->started();
}
