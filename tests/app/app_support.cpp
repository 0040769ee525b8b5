#include <gtest/gtest.h>

#include "tests/app/app_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/KxUpdateManager.h"
#include "grid/Gsgrid.h"
#include "tests/support/Waits.h"
#include "tests/support/gui/Pixels.h"

AppTest::AppTest() : dialogs_([](TModalDialogRequest& r) { r.Result = r.Buttons.empty() ? IDOK : r.Buttons[0]; }) {
  // An earlier test may have started in a folder that is gone by now.
  if (::chdir("/") != 0) ADD_FAILURE();
  Pump();
  programFolder_ = dir_ / "prog/";
  configFolder_ = dir_.path() + "/cfg/Brelmont/Trovix/";
  commonFolder_ = dir_.path() + "/share/Brelmont/Trovix/";
  settings_ = configFolder_ + "Trovix.ini";
  std::filesystem::create_directories(programFolder_);
  std::filesystem::create_directories(configFolder_);
  std::filesystem::create_directories(commonFolder_);
  ::setenv("XDG_CONFIG_HOME", (dir_ / "cfg").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (dir_ / "share").c_str(), 1);
  // An update that nothing takes is kept in the home's download folder: the test's, never that of whoever runs it.
  if (const char* home = std::getenv("HOME")) savedHome_ = home;
  ::setenv("HOME", (dir_ / "home").c_str(), 1);
}

AppTest::~AppTest() {
  Shutdown();
  if (savedHome_)
    ::setenv("HOME", savedHome_->c_str(), 1);
  else
    ::unsetenv("HOME");
}

bool AppTest::Boot(const std::vector<std::string>& arguments) {
  const bool started = TrovixBoot(programFolder_, arguments);
  // In the program the pump's first beats take the steps of the start's rescan and of a check that waited for it;
  // with the still clock each of those passes ends in one step.
  for (int beat = 0;
       beat < 4 && ::MainForm && ::MainForm->Manager && ::MainForm->Manager->GetPassKind() != KxPassKind::None; ++beat)
    ::MainForm->ContinuePasses();
  return started;
}

void AppTest::Shutdown() {
  if (::MainForm && !::MainForm->Quitting) ::MainForm->CloseImmediately();
  // Closing the main window ends the loop; the window itself goes with the application, here at once.
  delete ::MainForm;
  delete ::OptionsForm;
  ::OptionsForm = nullptr;
  Pump();
}

bool AppTest::Closed() const { return ::MainForm == nullptr || ::MainForm->CloseAllowed; }

void AppTest::QuitAndWait(bool force) {
  ::MainForm->Quit(force);
  WaitUntil([this] { return Closed(); });
  Shutdown();
}

void AppTest::Package(const std::string& path, const std::string& label, const std::string& version) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteFile(path, "<?xml version=\"1.0\"?>\n<root>\n  <Local>\n    <Version>" + version + "</Version>\n    <Label>" +
                      label + "</Label>\n  </Local>\n</root>\n");
}

std::multiset<std::string> AppTest::Labels() const {
  std::multiset<std::string> labels;
  for (int i = 0; ::MainForm && ::MainForm->Manager && i < ::MainForm->Manager->GetEntryCount(); ++i)
    labels.insert(::MainForm->Manager->GetEntry(i)->GetLocalLabel());
  return labels;
}

int AppTest::RunSelfAsChild(const char* filter, const char* kind) {
  return StartTestCopy(filter, {{"TROVIX_APP_CHILD", kind}})->Wait();
}

ChildResult AppTest::RunSelfAsChild(const char* filter, const EnvironmentChanges& environment) {
  return RunTestCopy(filter, environment,
                     static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(kProgramBound).count()));
}

void AppTest::WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

std::string AppTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool AppTest::Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

int AppTest::Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

int InkedPixels(TGsGrid* grid, int col, int row, const std::function<bool(int r, int g, int b)>& pick) {
  const TRect cell = grid->CellRect(col, row);
  int count = 0;
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x) {
      const COLORREF c = PixelAt(grid->Handle(), x, y);
      if (pick(GetRValue(c), GetGValue(c), GetBValue(c))) ++count;
    }
  return count;
}

bool PaintedRed(int r, int g, int b) { return r > 150 && g < 90 && b < 90; }
bool PaintedPurple(int r, int g, int b) { return r > 80 && b > 80 && g < 60 && std::abs(r - b) < 60; }
bool PaintedDark(int r, int g, int b) { return r < 60 && g < 60 && b < 60; }
