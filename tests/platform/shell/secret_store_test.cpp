// The desktop's secret store where there is none: no session bus, a bus without a secret service, and a bus
// that never answers. Each time the store says so promptly (the last within its bound), and every operation is
// refused instead of waiting. Each case runs in a program of its own, as a process has one session bus.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include "shell_support.h"

namespace {

class SecretStoreTest : public PrivateRuntimeTest {
 protected:
  // The helper's report: both availability answers and the three operations, all refused.
  void ExpectNoStore(const std::string& what) {
    Child child({"secret-store"});
    ASSERT_TRUE(child.started());
    const auto start = std::chrono::steady_clock::now();
    for (const char* line : {"available 0", "available 0", "lookup 0", "store 0", "remove 0"})
      EXPECT_EQ(child.ReadLine(), line) << what;
    EXPECT_EQ(WaitForSingleObject(child.process(), 10000), WAIT_OBJECT_0) << what;
    // Bounded: the bus is given a couple of seconds once, then not asked again.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9)) << what;
  }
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
  const std::string daemon = "/usr/bin/dbus-daemon";
  if (::access(daemon.c_str(), X_OK) != 0) GTEST_SKIP() << "no dbus-daemon";
  // A private bus that starts no services of its own.
  const std::string bus = runtime().path() + "/test-bus";
  const std::string config = runtime().path() + "/bus.conf";
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><type>session</type><listen>unix:path=" << bus << "</listen>"
                           "<auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string option = "--config-file=" + config;
    ::execl(daemon.c_str(), daemon.c_str(), option.c_str(), "--nofork", "--nopidfile", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  // The bus is up once its socket is there.
  bool up = false;
  for (int i = 0; i < 1000 && !up; ++i) {
    up = ::access(bus.c_str(), F_OK) == 0;
    if (!up) ::usleep(10000);
  }
  EXPECT_TRUE(up);
  if (up) {
    EnvScope env;
    env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus);
    ExpectNoStore("bus without a secret service");
  }
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace
