// The demo that scripts/run shows without a display, driven by tests/app/demo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/app_support.h"
#include "tests/support/ChildProgram.h"

namespace {

// "-nothingexit" ends the program at the first check that finds nothing new, here at once (no package at all):
// the demo says so and fails instead of reading the engine the quit has deleted.
TEST_F(AppTest, TheDemoFailsPlainlyWhenTheProgramQuitsBeforeItSettles) {
  std::filesystem::create_directories(dir_ / "none");
  const ChildResult r = RunChildProgram(std::string(TROVIX_BUILD_DIR) + "/tests/app_demo",
                                        {"--program", programFolder_, "--screenshot", dir_ / "demo.png", "--", "-check",
                                         "-nothingexit", "-scandir=" + (dir_ / "none")},
                                        {{"QT_QPA_PLATFORM", "offscreen"}}, 60);
  EXPECT_EQ(r.exitCode, 1) << "-1 is a crash or the time limit\n" << r.err;
  EXPECT_NE(r.err.find("did not settle"), std::string::npos) << r.err;
}

}  // namespace
