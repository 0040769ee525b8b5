// A program ends cleanly whichever way it ends while its application still holds forms with native controls.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

TEST(ProgramEnd, FormsHeldByTheApplicationGoBeforeTheToolkitDoes) {
  for (const char* how : {"terminate", "close", "return", "halt"}) {
    SCOPED_TRACE(how);
    const std::string command =
        "QT_QPA_PLATFORM=offscreen " + std::string(TROVIX_BUILD_DIR) + "/tests/exit_child " + how + " 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}
