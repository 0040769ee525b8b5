// The program as a terminal user meets it before any window: its usage text, its version, its refusal to start
// without a display; and the program installed under a prefix, started from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Kxutils_dpi.h"
#include "components/ButtonsNew.h"
#include "tests/app/app_support.h"
#include "tests/support/ChildProgram.h"

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(TROVIX_BUILD_DIR) + "/trovix";

// A child whose settings and sockets stay in the test's folder, on the display the test gives it.
std::map<std::string, std::optional<std::string>> Environment(const std::string& folder, const char* platform,
                                                              const char* display = nullptr) {
  auto some = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
  return {{"QT_QPA_PLATFORM", some(platform)}, {"DISPLAY", some(display)},
          {"WAYLAND_DISPLAY", std::nullopt},   {"XDG_CONFIG_HOME", folder + "/cfg"},
          {"XDG_DATA_HOME", folder + "/data"}, {"XDG_CACHE_HOME", folder + "/cache"}};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FrontDoor, HelpListsEverySwitchOnItsOwnLineWithoutAWindowOrADisplay) {
  const std::vector<std::string> switches{"-show",        "-shownew",     "-check",         "-nocheck",
                                          "-closexits",   "-closetotray", "-nothingexit",   "-dontoffertrovixpage",
                                          "-silenterror", "-scandir=",    "-nodefaultdirs", "-scandefaultdirs",
                                          "-noselfdir",   "-gotonewtab",  "-exit",          "-rtitle=",
                                          "--help",       "--version"};
  // The help comes wherever it stands, also after switches that would open the window or close it at once.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"-nocheck", "--help"}, {"-exit", "-h"}}) {
    TempDir dir;
    const ChildResult run = RunChildProgram(kProgram, arguments, Environment(dir.path(), nullptr));
    SCOPED_TRACE(arguments.front());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(run.out.rfind("Usage: trovix ", 0), 0u) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    for (const std::string& name : switches) {
      int described = 0;
      for (const std::string& line : lines)
        if (std::regex_search(line, std::regex("^  (-h, )?" + name + "( |[A-Z])"))) ++described;
      EXPECT_EQ(described, 1) << name;
    }
    int socketLines = 0;
    for (const std::string& line : lines)
      if (line.find("socket") != std::string::npos) ++socketLines;
    EXPECT_EQ(socketLines, 1);
    // Nothing was started: no settings folder was made.
    EXPECT_FALSE(fs::exists(dir / "cfg"));
  }
}

TEST(FrontDoor, VersionIsOneLine) {
  TempDir dir;
  const ChildResult run = RunChildProgram(kProgram, {"--version"}, Environment(dir.path(), nullptr));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(std::regex_match(run.out, std::regex("trovix [0-9]+\\.[0-9]+(\\.[0-9]+)*\n"))) << run.out;
  EXPECT_EQ(run.err, "");
}

TEST(FrontDoor, WithoutADisplayItSaysSoAndExitsTwoAtOnce) {
  // An empty variable is no display either.
  for (const char* platform : {static_cast<const char*>(nullptr), ""}) {
    TempDir dir;
    const ChildResult run = RunChildProgram(kProgram, {"-nocheck"}, Environment(dir.path(), platform, ""), 30);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir / "cfg"));
  }
}

TEST(FrontDoor, APlatformTheCallerChoseIsHonoured) {
  TempDir dir;
  auto environment = Environment(dir.path(), "offscreen");
  environment["TROVIX_BENCH_FIRST_PAINT"] = "1";
  const ChildResult run = RunChildProgram(kProgram, {"-nocheck"}, environment);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "first paint\n");
}

// Installed under a prefix: the program in bin/, its helper in libexec/trovix/, its data in share/trovix/, a menu
// entry and its icon where desktops look for them.
class Installed : public AppTest {
 protected:
  Installed() : prefix_(dir_ / "prefix") {
    const ChildResult run =
        RunChildProgram(TROVIX_CMAKE, {"--install", TROVIX_BUILD_DIR, "--prefix", prefix_}, {}, 120);
    installed_ = run.exitCode == 0;
    EXPECT_TRUE(installed_) << run.out << run.err;
  }
  const std::string prefix_;
  bool installed_ = false;
};

TEST_F(Installed, TheLayoutIsCompleteAndTheMenuEntryValid) {
  ASSERT_TRUE(installed_);
  for (const char* file : {"bin/trovix", "libexec/trovix/unzipinstall", "share/trovix/Trovix.html",
                           "share/trovix/Animations/AniChecking1.gif", "share/trovix/Animations/InstallIcon.ico",
                           "share/applications/trovix.desktop", "share/icons/hicolor/scalable/apps/trovix.svg"})
    EXPECT_TRUE(fs::is_regular_file(prefix_ + "/" + file)) << file;
  // Only what the program needs at run time: no demo packages, and the helper not among the user's commands.
  EXPECT_FALSE(fs::exists(prefix_ + "/share/trovix/demo"));
  EXPECT_FALSE(fs::exists(prefix_ + "/bin/unzipinstall"));
  const ChildResult check =
      RunChildProgram("/usr/bin/desktop-file-validate", {prefix_ + "/share/applications/trovix.desktop"});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(check.out + check.err, "");
}

TEST_F(Installed, TheProgramFindsItsDataAndHelperUnderThePrefix) {
  ASSERT_TRUE(installed_);
  programFolder_ = prefix_ + "/bin/";
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(W()->DataFolder, prefix_ + "/share/trovix/");
  EXPECT_EQ(W()->UnzipProgramPath, prefix_ + "/libexec/trovix/unzipinstall");
  EXPECT_EQ(W()->DefaultIconPath, prefix_ + "/share/trovix/Animations/InstallIcon.ico");
  // The example package lies in the data folder, which no search looks in: it is never listed by itself.
  EXPECT_TRUE(fs::is_regular_file(prefix_ + "/share/trovix/examples/hello.trovu"));
  EXPECT_EQ(Labels().count("Hello"), 0u);
  // The banner's button carries its picture, read from there.
  W()->UpdateBanner();
  EXPECT_EQ(W()->ButtonBanner->GetGlyph()->Width(), KX_ScaleByDpi(48));
}

TEST_F(Installed, TheInstalledProgramStartsHeadlessToItsFirstPaint) {
  ASSERT_TRUE(installed_);
  auto environment = Environment(dir_.path(), "offscreen");
  environment["TROVIX_BENCH_FIRST_PAINT"] = "1";
  const ChildResult run = RunChildProgram(prefix_ + "/bin/trovix", {"-nocheck"}, environment);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "first paint\n");
}

TEST_F(AppTest, AProgramFolderWithItsDataBesideItKeepsIt) {
  // A portable copy inside some bin/ folder whose prefix also has an installed copy: its own files win.
  fs::create_directories(dir_ / "share/trovix/Animations");
  programFolder_ = dir_ / "bin/";
  fs::create_directories(programFolder_ + "Animations");
  WriteFile(programFolder_ + "unzipinstall", "");
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(W()->DataFolder, programFolder_);
  EXPECT_EQ(W()->UnzipProgramPath, programFolder_ + "unzipinstall");
}

}  // namespace
