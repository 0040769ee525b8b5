// The desktop's secret store. Where there is none (no session bus, a bus without a secret service, a bus that
// never answers) the store says so promptly, the last within its bound, and every operation is refused instead
// of waiting; on a private bus with a real secret service a secret is kept, found and forgotten. Each case runs
// in a program of its own, as a process has one session bus.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "shell_support.h"

namespace {

// A program of the system started with its standard streams on /dev/null (stdin from `input` when given) and
// ended with the object.
class Daemon {
 public:
  Daemon(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
         const std::string& input = {}) {
    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(pipeFds[0], 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(pipeFds[0]);
    if (!input.empty() && ::write(pipeFds[1], input.data(), input.size()) < 0) ADD_FAILURE() << "no input";
    ::close(pipeFds[1]);
  }
  ~Daemon() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

constexpr const char* kBusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kKeyringDaemon = "/usr/bin/gnome-keyring-daemon";

class SecretStoreTest : public PrivateRuntimeTest {
 protected:
  // Runs the helper's round of questions and compares its report, line by line.
  void ExpectReport(const std::vector<std::string>& lines, const std::string& what) {
    Child child({"secret-store"});
    ASSERT_TRUE(child.started());
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& line : lines) EXPECT_EQ(child.ReadLine(), line) << what;
    EXPECT_EQ(WaitForSingleObject(child.process(), 10000), WAIT_OBJECT_0) << what;
    // Bounded: a bus is given a couple of seconds once, then not asked again.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9)) << what;
  }
  void ExpectNoStore(const std::string& what) {
    ExpectReport({"available 0", "available 0", "lookup 0 -", "store 0", "lookup 0 -", "remove 0", "lookup 0 -"},
                 what);
  }

  // A private bus that starts no services of its own; its address, once it is up, or "".
  std::string StartPrivateBus() {
    const std::string socket = runtime().path() + "/test-bus";
    const std::string config = runtime().path() + "/bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << socket
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    bus_ = std::make_unique<Daemon>(
        std::vector<std::string>{kBusDaemon, "--config-file=" + config, "--nofork", "--nopidfile"},
        std::vector<std::pair<std::string, std::string>>{});
    // The bus is up once its socket is there.
    for (int i = 0; i < 1000; ++i) {
      if (::access(socket.c_str(), F_OK) == 0) return "unix:path=" + socket;
      ::usleep(10000);
    }
    return {};
  }

  std::unique_ptr<Daemon> bus_;
};

TEST_F(SecretStoreTest, NoSessionBusMeansNoStore) {
  EnvScope env;
  env.Unset("DBUS_SESSION_BUS_ADDRESS");
  ExpectNoStore("no bus");
}

TEST_F(SecretStoreTest, ABusThatNeverAnswersMeansNoStoreAfterABoundedWait) {
  // A socket that takes connections into its backlog and never says a word.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = runtime().path() + "/silent";
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 8), 0);
  EnvScope env;
  env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path);
  ExpectNoStore("silent bus");
  ::close(fd);
}

TEST_F(SecretStoreTest, ABusWithoutASecretServiceMeansNoStore) {
  if (::access(kBusDaemon, X_OK) != 0) GTEST_SKIP() << "no dbus-daemon";
  const std::string address = StartPrivateBus();
  ASSERT_FALSE(address.empty());
  EnvScope env;
  env.Set("DBUS_SESSION_BUS_ADDRESS", address);
  ExpectNoStore("bus without a secret service");
}

TEST_F(SecretStoreTest, ARealSecretServiceKeepsFindsAndForgetsASecret) {
  if (::access(kBusDaemon, X_OK) != 0 || ::access(kKeyringDaemon, X_OK) != 0) GTEST_SKIP() << "no secret service";
  const std::string address = StartPrivateBus();
  ASSERT_FALSE(address.empty());
  // A keyring of its own in a home of its own, created and unlocked with a password on its input, so nothing
  // asks a person.
  const std::string home = runtime().path() + "/home";
  std::filesystem::create_directories(home);
  Daemon keyring({kKeyringDaemon, "--foreground", "--unlock", "--components=secrets"},
                 {{"DBUS_SESSION_BUS_ADDRESS", address}, {"HOME", home}, {"XDG_DATA_HOME", home + "/data"},
                  {"XDG_CONFIG_HOME", home + "/config"}},
                 "unlock-password");
  ASSERT_TRUE(keyring.started());
  EnvScope env;
  env.Set("DBUS_SESSION_BUS_ADDRESS", address);
  // The service is ready once it owns its name on the bus.
  bool ready = false;
  for (int i = 0; i < 100 && !ready; ++i) {
    Child probe({"secret-available"});
    ready = probe.ReadLine() == "available 1";
    if (!ready) ::usleep(50000);
  }
  ASSERT_TRUE(ready);
  ExpectReport({"available 1", "available 1", "lookup 1 -", "store 1", "lookup 1 not really secret", "remove 1",
                "lookup 1 -"},
               "a real secret service");
}

}  // namespace
