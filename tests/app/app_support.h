// The program's tests: a prepared program folder and configuration folder, and the start-up run in this
// process on them (the same start-up the program runs, without its message loop).
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "app/TrovixStart.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "platform/testing/SecretStore.h"
#include "tests/engine/pass_clock_support.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCopies.h"
#include "tests/support/gui/DialogAnswerer.h"
#include "tests/support/gui/Loop.h"

class TGsGrid;

// The pixels of a painted grid cell that `pick` (red, green, blue) picks out.
int InkedPixels(TGsGrid* grid, int col, int row, const std::function<bool(int r, int g, int b)>& pick);
// The status colours as the painted text shows them (anti-aliased, so by ranges).
bool PaintedRed(int r, int g, int b);
bool PaintedPurple(int r, int g, int b);
bool PaintedDark(int r, int g, int b);

class AppTest : public ::testing::Test {
 protected:
  AppTest();
  ~AppTest() override;

  // Runs the start-up on the program folder and the passes it begins; false when "-exit" ended it.
  bool Boot(const std::vector<std::string>& arguments = {});
  // Ends the running window without saving anything and frees both forms.
  void Shutdown();
  // The main window has closed (or is gone).
  bool Closed() const;
  // The main window's quit, waiting until the window has closed; then both forms are freed.
  void QuitAndWait(bool force = true);

  TMainForm* W() const { return ::MainForm; }
  TOptionsForm* O() const { return ::OptionsForm; }

  // A package description file with a label and an installed version, made with its folders.
  void Package(const std::string& path, const std::string& label, const std::string& version = "1.0");
  // The labels of the manager's entries.
  std::multiset<std::string> Labels() const;

  // Runs one test of this program in a fresh copy of it (TestCopies.h; for what a process can do only once, such as
  // ending its message loop); `kind` reaches the copy as TROVIX_APP_CHILD. Answers the copy's exit status: -1 when a
  // signal ended it, -2 when it was still running after kProgramBound and was killed.
  static int RunSelfAsChild(const char* filter, const char* kind = "1");
  // The same with the copy's environment changed by `environment` (TROVIX_APP_CHILD among them), its output caught.
  static ChildResult RunSelfAsChild(const char* filter, const EnvironmentChanges& environment);
  static void WriteFile(const std::string& path, const std::string& contents);
  static std::string ReadFile(const std::string& path);
  static bool Exists(const std::string& path);
  static int Mode(const std::string& path);

  TempDir dir_;
  std::optional<std::string> savedHome_;
  std::string programFolder_;  // trailing '/'
  std::string configFolder_;   // trailing '/'
  std::string commonFolder_;   // trailing '/'
  std::string settings_;       // the settings file
  DialogAnswerer dialogs_;
  // The desktop's own secret store, for the tests that give it a private secret service.
  TSecretStore& desktopStore_ = DesktopSecretStore();
  // No test reads or writes the keyring of whoever runs it: the desktop has no store unless a test gives one.
  platform_testing::SecretStoreOverride noStore_{nullptr};
  // The engine's passes (a rescan, a check) and the filling of the rows end in the step that begins them, as a
  // test of what they do expects; a test of the steps themselves sets a clock of its own.
  ScopedPassClock stillPassClock_;
};
