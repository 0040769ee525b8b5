// A program ends cleanly whichever way it ends while its application still holds forms with native controls.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ChildProgram.h"

TEST(ProgramEnd, FormsHeldByTheApplicationGoBeforeTheToolkitDoes) {
  for (const char* how : {"terminate", "close", "return", "halt"}) {
    SCOPED_TRACE(how);
    // A program whose loop never ends is killed at the helper's bound and fails here.
    const ChildResult r =
        RunChildProgram(std::string(TROVIX_BUILD_DIR) + "/tests/exit_child", {how}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
}
