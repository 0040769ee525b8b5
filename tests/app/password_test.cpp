// The proxy password: kept in the desktop's secret store when one answers, else in the settings file that only
// its owner may read; a password found in the file moves to the store and leaves the file and its backup.
#include <gtest/gtest.h>

#include <map>

#include "platform/testing/SecretStore.h"
#include "tests/app/app_support.h"
#include "tests/support/PrivateSession.h"

namespace {

// A secret store in this process, which the test can take away and give back.
class MemoryStore : public TSecretStore {
 public:
  bool available = true;
  std::map<std::string, std::string> secrets;

  bool Available() override { return available; }
  bool Store(const std::string& key, const std::string&, const std::string& secret) override {
    if (!available) return false;
    secrets[key] = secret;
    return true;
  }
  bool Lookup(const std::string& key, std::string& secret, bool& found) override {
    if (!available) return false;
    const auto it = secrets.find(key);
    found = it != secrets.end();
    if (found) secret = it->second;
    return true;
  }
  bool Remove(const std::string& key) override {
    if (!available) return false;
    secrets.erase(key);
    return true;
  }
  // The one secret kept, or "(none)".
  std::string Only() const { return secrets.size() == 1 ? secrets.begin()->second : "(none)"; }
};

class Password : public AppTest {
 protected:
  void WriteSettings(const std::string& settingsLines) {
    WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\n" + settingsLines);
  }
  std::string Typed() const { return O()->EditProxyPassword->Text(); }
  bool FileNamesPassword(const std::string& path) const {
    return ReadFile(path).find("EditProxyPassword") != std::string::npos;
  }
  // A run of the program in which the user types a password, and the quit that keeps it.
  void TypeAndQuit(const std::string& password) {
    WriteSettings("CheckBoxCloseToTray=0\n");
    ASSERT_TRUE(Boot({"-nocheck"}));
    O()->EditProxyPassword->SetText(password);
    QuitAndWait();
  }

  MemoryStore store_;
};

TEST_F(Password, WithoutAStoreItRoundTripsThroughTheOwnerOnlyFile) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->EditProxyPassword->SetText("s3cret");
  QuitAndWait();
  EXPECT_NE(ReadFile(settings_).find("EditProxyPassword=s3cret"), std::string::npos);
  EXPECT_EQ(Mode(settings_), 0600);

  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(Typed(), "s3cret");
  QuitAndWait();
  // The backup holds it too, and is just as private.
  EXPECT_NE(ReadFile(settings_ + ".bak").find("EditProxyPassword=s3cret"), std::string::npos);
  EXPECT_EQ(Mode(settings_ + ".bak"), 0600);
}

TEST_F(Password, APlainPasswordMovesToTheStoreAndLeavesTheFileAndItsBackup) {
  platform_testing::SecretStoreOverride desktop(&store_);
  WriteSettings("EditProxyUsername=me\nEditProxyPassword=plain pass\nCheckBoxCloseToTray=0\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(Typed(), "plain pass");
  EXPECT_EQ(store_.Only(), "plain pass");
  QuitAndWait();
  for (const std::string& file : {settings_, settings_ + ".bak"}) {
    EXPECT_EQ(ReadFile(file).find("plain pass"), std::string::npos) << file;
    EXPECT_FALSE(FileNamesPassword(file)) << file;
  }
  // The rest of the old file is in the backup.
  EXPECT_NE(ReadFile(settings_ + ".bak").find("EditProxyUsername=me"), std::string::npos);

  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(Typed(), "plain pass");
  O()->EditProxyPassword->SetText("changed");
  QuitAndWait();
  EXPECT_EQ(store_.Only(), "changed");
  EXPECT_FALSE(FileNamesPassword(settings_));
}

TEST_F(Password, AStoreThatIsGoneAtTheSaveLeavesItToTheFileUntilItIsBack) {
  platform_testing::SecretStoreOverride desktop(&store_);
  WriteSettings("CheckBoxCloseToTray=0\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->EditProxyPassword->SetText("typed");
  store_.available = false;
  QuitAndWait();
  EXPECT_NE(ReadFile(settings_).find("EditProxyPassword=typed"), std::string::npos);
  EXPECT_EQ(Mode(settings_), 0600);

  store_.available = true;
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(Typed(), "typed");
  EXPECT_EQ(store_.Only(), "typed");
  QuitAndWait();
  EXPECT_FALSE(FileNamesPassword(settings_));
  EXPECT_FALSE(FileNamesPassword(settings_ + ".bak"));
}

TEST_F(Password, APasswordTheStoreCouldNotGiveStaysInTheStore) {
  platform_testing::SecretStoreOverride desktop(&store_);
  ASSERT_NO_FATAL_FAILURE(TypeAndQuit("kept"));
  ASSERT_EQ(store_.Only(), "kept");

  // The store does not answer this time: the password is unknown, and a quit must neither clear it in the
  // store nor write an empty one into the file.
  store_.available = false;
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(Typed(), "");
  store_.available = true;
  QuitAndWait();
  EXPECT_EQ(store_.Only(), "kept");
  EXPECT_FALSE(FileNamesPassword(settings_));
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(Typed(), "kept");
}

TEST_F(Password, AnEmptyPasswordInTheFileOrTypedClearsTheStore) {
  platform_testing::SecretStoreOverride desktop(&store_);
  ASSERT_NO_FATAL_FAILURE(TypeAndQuit("old"));
  ASSERT_EQ(store_.Only(), "old");
  // Written while the store was away, an empty password is the newest word.
  WriteSettings("EditProxyPassword=\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(Typed(), "");
  EXPECT_TRUE(store_.secrets.empty());
  O()->EditProxyPassword->SetText("again");
  QuitAndWait();
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->EditProxyPassword->SetText("");
  QuitAndWait();
  EXPECT_TRUE(store_.secrets.empty());
  EXPECT_FALSE(FileNamesPassword(settings_));
}

TEST_F(Password, APlainPasswordMovesIntoARealSecretService) {
  if (!PrivateSession::HasSecretService()) GTEST_SKIP() << "no secret service";
  // The program reaches one session bus in its life: the test runs in a fresh copy of this program on the bus.
  if (!std::getenv("TROVIX_APP_CHILD")) {
    PrivateSession session(dir_.path());
    ASSERT_FALSE(session.address().empty());
    ASSERT_TRUE(session.StartSecretService());
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string previous = saved ? saved : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", session.address().c_str(), 1);
    EXPECT_EQ(RunSelfAsChild("Password.APlainPasswordMovesIntoARealSecretService"), 0);
    if (saved)
      ::setenv("DBUS_SESSION_BUS_ADDRESS", previous.c_str(), 1);
    else
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return;
  }
  platform_testing::SecretStoreOverride desktop(&desktopStore_);
  // The service is ready once it owns its name on the bus.
  ASSERT_TRUE(WaitUntil([this] { return desktopStore_.Available(); }, 10000));
  WriteSettings("EditProxyUsername=me\nEditProxyPassword=plain pass\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(Typed(), "plain pass");
  QuitAndWait();
  EXPECT_FALSE(FileNamesPassword(settings_));
  EXPECT_FALSE(FileNamesPassword(settings_ + ".bak"));
  // From the store alone.
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(Typed(), "plain pass");
  O()->EditProxyPassword->SetText("");
  QuitAndWait();
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(Typed(), "");
  EXPECT_FALSE(FileNamesPassword(settings_));
}

}  // namespace
