#include "tests/support/PrivateSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/Waits.h"

namespace {

const char* const kBusDaemon = "/usr/bin/dbus-daemon";
const char* const kKeyringDaemon = "/usr/bin/gnome-keyring-daemon";

// Daemons talk on their standard streams; the test's output stays the test's.
ProgramStreams Quiet(const std::string& input = {}) { return {input, "/dev/null", "/dev/null"}; }

}  // namespace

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
    bus_ = std::make_unique<StartedProgram>(
        kBusDaemon, std::vector<std::string>{"--config-file=" + config, "--nofork", "--nopidfile"},
        EnvironmentChanges{}, Quiet());
    if (!bus_->started()) return;
    // The bus is up once its socket is there.
    const bool up = Eventually(
        [&] {
            struct stat st {};
            return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
        },
        kProgramBound);
    if (up) address_ = "unix:path=" + socket;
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
    secrets_ = std::make_unique<StartedProgram>(
        kKeyringDaemon, std::vector<std::string>{"--foreground", "--unlock", "--components=secrets"},
        EnvironmentChanges{{"DBUS_SESSION_BUS_ADDRESS", address_},
                           {"HOME", home},
                           {"XDG_DATA_HOME", home + "/data"},
                           {"XDG_CONFIG_HOME", home + "/config"},
                           {"XDG_RUNTIME_DIR", run}},
        Quiet("keyring-password"));
    return secrets_->started();
}
