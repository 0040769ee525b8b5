// The desktop's secret store. Where there is none (no session bus, a bus without a secret service, a bus that
// never answers) the store says so promptly, the last within its bound, and every operation is refused instead
// of waiting; on a private bus with a real secret service a secret is kept, found and forgotten. Each case runs
// in a program of its own, as a process has one session bus. The store's library is opened only once a bus is
// there to ask, and a missing library means no store, said once on the standard error.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "shell_support.h"
#include "tests/support/PrivateSession.h"

namespace {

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
  static std::vector<std::string> NoStoreLines() {
    return {"available 0", "available 0", "lookup 0 -", "store 0", "lookup 0 -", "remove 0", "lookup 0 -"};
  }
  void ExpectNoStore(const std::string& what) { ExpectReport(NoStoreLines(), what); }
  // The helper's last line says whether the store's library was opened.
  static std::vector<std::string> NoStoreLinesThenLibrary(bool mapped) {
    std::vector<std::string> lines = NoStoreLines();
    lines.push_back(mapped ? "library mapped 1" : "library mapped 0");
    return lines;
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
  if (!PrivateSession::HasBus()) GTEST_SKIP() << "no bus daemon";
  PrivateSession session(runtime().path());
  ASSERT_FALSE(session.address().empty());
  EnvScope env;
  env.Set("DBUS_SESSION_BUS_ADDRESS", session.address());
  ExpectNoStore("bus without a secret service");
}

TEST_F(SecretStoreTest, ARealSecretServiceKeepsFindsAndForgetsASecret) {
  if (!PrivateSession::HasSecretService()) GTEST_SKIP() << "no secret service";
  PrivateSession session(runtime().path());
  ASSERT_FALSE(session.address().empty());
  ASSERT_TRUE(session.StartSecretService());
  EnvScope env;
  env.Set("DBUS_SESSION_BUS_ADDRESS", session.address());
  // The service is ready once it owns its name on the bus.
  bool ready = false;
  for (int i = 0; i < 100 && !ready; ++i) {
    Child probe({"secret-available"});
    ready = probe.ReadLine() == "available 1";
    if (!ready) ::usleep(50000);
  }
  ASSERT_TRUE(ready);
  ExpectReport(
      {"available 1", "available 1", "lookup 1 -", "store 1", "lookup 1 not really secret", "remove 1", "lookup 1 -"},
      "a real secret service");
}

TEST_F(SecretStoreTest, TheLibraryIsOpenedOnlyWhenThereIsABusToAsk) {
  {
    EnvScope env;
    env.Unset("DBUS_SESSION_BUS_ADDRESS");
    ExpectReport(NoStoreLinesThenLibrary(false), "no bus");
  }
  if (!PrivateSession::HasBus()) GTEST_SKIP() << "no bus daemon";
  PrivateSession session(runtime().path());
  ASSERT_FALSE(session.address().empty());
  EnvScope env;
  env.Set("DBUS_SESSION_BUS_ADDRESS", session.address());
  ExpectReport(NoStoreLinesThenLibrary(true), "bus without a secret service");
}

TEST_F(SecretStoreTest, AMissingLibraryMeansNoStoreAndSaysSoOnce) {
  // A bus address is enough to need the library; without the library the bus is never tried.
  EnvScope env;
  env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime().path() + "/no-bus-here");
  const std::string missing = "libtrovix-absent-secret.so.0";
  Child child({"secret-store", missing});
  ASSERT_TRUE(child.started());
  for (const std::string& line : NoStoreLinesThenLibrary(false)) EXPECT_EQ(child.ReadLine(), line);
  const std::string said = child.ReadErrorLine();
  EXPECT_NE(said.find("secret store cannot be used"), std::string::npos) << said;
  EXPECT_NE(said.find(missing), std::string::npos) << said;
  EXPECT_EQ(WaitForSingleObject(child.process(), 10000), WAIT_OBJECT_0);
  EXPECT_EQ(child.ReadErrorLine(), "");
}

}  // namespace
