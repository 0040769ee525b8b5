// The settings file and its side file: every key, the signature, the safe save and the side file's life.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/vcl/ExtCtrls.h"
#include "tests/app/app_support.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/FolderEvents.h"

namespace {

TEST_F(AppTest, TheSettingsFileIsReadOnceAndReplacedOnce) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  QuitAndWait();  // a file with every key, and a side file
  FolderEvents events(configFolder_);
  ASSERT_TRUE(events.ok());

  ASSERT_TRUE(Boot({"-nocheck"}));
  const std::string name = std::filesystem::path(settings_).filename().string();
  EXPECT_EQ((events.Take()[{IN_OPEN, name}]), 1) << "every key read from one reading of the file";

  QuitAndWait();
  // Leaving the side file and the other files aside: one temporary for the new file, one for the backup, and
  // one rename onto the settings file, however many keys there are.
  std::map<std::string, int> created;
  int replaced = 0;
  for (const auto& [event, count] : events.Take()) {
    if (event.second.find(name) == std::string::npos || event.second.find("updatefiles") != std::string::npos) continue;
    if (event.first == IN_CREATE) created[event.second] += count;
    if (event.first == IN_MOVED_TO && event.second == name) replaced += count;
  }
  const std::map<std::string, int> expected = {{name + ".bak.tmp", 1}, {name + ".tmp", 1}};
  EXPECT_EQ(created, expected);
  EXPECT_EQ(replaced, 1);
  ASSERT_TRUE(Boot({"-nocheck"}));  // and the file it wrote reads back
  EXPECT_EQ(W()->SettingsFilePath, settings_);
}

TEST_F(AppTest, EveryKeyRoundTripsInTableOrder) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->RadioGroupHowToHandleUpgrades->SetItemIndex(3);
  O()->EditCustomApp_Downloader->SetText("dl --url");
  O()->EditCustomApp_Browser->SetText("browser $$1");
  O()->CheckBoxUseProxy->SetChecked(true);
  O()->EditProxyUrlAndPort->SetText("proxy.lan:3128");
  O()->EditProxyUsername->SetText("me");
  O()->EditProxyPassword->SetText("s3cret");
  O()->CheckBoxCheckOnStartup->SetChecked(false);
  O()->CheckBoxStartMinimized->SetChecked(false);
  O()->CheckBoxPopupOnChanges->SetChecked(false);
  O()->CheckBoxPopUpAlert->SetChecked(false);
  O()->CheckBoxCloseToTray->SetChecked(true);
  W()->ItemShowAdvancedControls->SetChecked(true);
  W()->ItemHideDisabled->SetChecked(true);
  W()->ItemHideUpToDate->SetChecked(true);
  W()->Manager->SetLastAvailableUpdatesHash("abc123");
  W()->SetSortColumn("GsTextColumn_Label", 1);
  O()->EditAuxDownloadLocation->SetText("/data/downloads");
  O()->CheckBoxAddDownloadFileDate->SetChecked(false);
  O()->CheckBoxAddDownloadFileVersion->SetChecked(false);
  O()->CheckBoxDownloadAllUpdateFilesToAuxDir->SetChecked(true);
  W()->PanelMainLower->SetHeight(140);
  QuitAndWait();

  const std::string text = ReadFile(settings_);
  const std::vector<std::string> order = {"File Identification=loVantir",
                                          "MainLeft=",
                                          "MainTop=",
                                          "MainWidth=",
                                          "MainHeight=",
                                          "PanelMainLowerHeight=140",
                                          "RadioGroupHowToHandleUpgrades=3",
                                          "EditCustomApp_Downloader=dl --url",
                                          "EditCustomApp_Browser=browser $$1",
                                          "CheckBoxUseProxy=1",
                                          "EditProxyUrlAndPort=proxy.lan:3128",
                                          "EditProxyUsername=me",
                                          "EditProxyPassword=s3cret",
                                          "CheckBoxCheckOnStartup=0",
                                          "CheckBoxStartMinimized=0",
                                          "CheckBoxPopupOnChanges=0",
                                          "CheckBoxPopUpAlert=0",
                                          "CheckBoxCloseToTray=1",
                                          "ItemShowAdvancedControls=1",
                                          "ItemHideDisabled=1",
                                          "ItemHideUpToDate=1",
                                          "LastAvailabileUpdatesHashString=abc123",
                                          "SortColumnName=GsTextColumn_Label",
                                          "SortColumnDirection=1",
                                          "EditAuxDownloadLocation=/data/downloads",
                                          "CheckBoxAddDownloadFileDate=0",
                                          "CheckBoxAddDownloadFileVersion=0",
                                          "CheckBoxDownloadAllUpdateFilesToAuxDir=1"};
  std::size_t at = 0;
  for (const std::string& key : order) {
    const std::size_t found = text.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " missing or out of order in\n" << text;
    at = found + key.size();
  }
  // The proxy password is in this file: it is readable by its owner only.
  EXPECT_EQ(Mode(settings_), 0600);

  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(O()->RadioGroupHowToHandleUpgrades->ItemIndex(), 3);
  EXPECT_EQ(O()->EditCustomApp_Browser->Text(), "browser $$1");
  EXPECT_EQ(O()->EditProxyPassword->Text(), "s3cret");
  EXPECT_TRUE(O()->CheckBoxCloseToTray->Checked());
  EXPECT_FALSE(O()->CheckBoxPopUpAlert->Checked());
  EXPECT_TRUE(W()->ItemHideUpToDate->Checked());
  EXPECT_EQ(W()->Manager->GetLastAvailableUpdatesHash(), "abc123");
  EXPECT_EQ(W()->PanelMainLower->Height(), 140);
  EXPECT_TRUE(O()->CheckBoxDownloadAllUpdateFilesToAuxDir->Checked());
  std::string name;
  int kind = 0;
  W()->GetSortColumn(name, kind);
  EXPECT_EQ(name, "GsTextColumn_Label");
  EXPECT_EQ(kind, 1);
  // The loaded options reached the engine.
  EXPECT_EQ(W()->Manager->GetUpdateMethod(), 3);
  EXPECT_EQ(W()->Manager->GetCustomBrowser(), "browser $$1");
}

// A saved place the window could not be seen in (numbers at the ends of the integer range, a width of 20 digits,
// a size of nothing) gives a window inside the screen's work area; an ordinary place is kept as it was.
TEST_F(AppTest, TheRestoredWindowPlaceFitsTheWorkArea) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  const TRect work = Screen->WorkAreaRect();
  ASSERT_GT(work.right - work.left, W()->Constraints()->MinWidth() + 30);
  ASSERT_GT(work.bottom - work.top, W()->Constraints()->MinHeight() + 30);
  struct Case {
    std::string left, top, width, height;
    bool kept;  // the place as saved
  } cases[] = {
      {std::to_string(work.left + 10), std::to_string(work.top + 20),
       std::to_string(W()->Constraints()->MinWidth() + 20), std::to_string(W()->Constraints()->MinHeight() + 10), true},
      {"2147483647", "2147483647", "2147483647", "2147483647", false},
      {"-2147483648", "-2147483648", "-2147483648", "-2147483648", false},
      {"0", "0", "12345678901234567890", "99999999999999999999", false},
      {"-2147483648", "2147483647", "0", "0", false},
      {std::to_string(work.right - 5), std::to_string(work.top), "400", "300", false},
  };
  const std::string path = dir_.file("place.ini");
  for (const Case& c : cases) {
    const std::string what = c.left + "," + c.top + " " + c.width + "x" + c.height;
    WriteFile(path, "[Information]\nFile Identification=loVantir\n[Windows]\nMainLeft=" + c.left +
                        "\nMainTop=" + c.top + "\nMainWidth=" + c.width + "\nMainHeight=" + c.height + "\n");
    ASSERT_TRUE(W()->LoadSettings(path)) << what;
    EXPECT_GE(W()->Left(), work.left) << what;
    EXPECT_GE(W()->Top(), work.top) << what;
    EXPECT_GT(W()->Width(), 0) << what;
    EXPECT_GT(W()->Height(), 0) << what;
    EXPECT_LE(W()->Left() + W()->Width(), work.right) << what;
    EXPECT_LE(W()->Top() + W()->Height(), work.bottom) << what;
    if (c.kept) {
      EXPECT_EQ(std::to_string(W()->Left()) + "," + std::to_string(W()->Top()) + " " + std::to_string(W()->Width()) +
                    "x" + std::to_string(W()->Height()),
                what);
    }
  }
}

TEST_F(AppTest, ASignatureDifferingInCaseIsRefusedButTheSideFileIsStillRead) {
  WriteFile(settings_, "[Information]\nFile Identification=LOVANTIR\n[Settings]\nCheckBoxCloseToTray=1\n");
  WriteFile(settings_ + "updatefiles", "/opt/extra\r\n-/opt/extra/old\r\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_FALSE(O()->CheckBoxCloseToTray->Checked());
  bool told = false;
  for (const auto& r : dialogs_.seen())
    told = told || r.Text == "Error: " + settings_ +
                                 " is not a trovix configuration file. Please delete it if this "
                                 "problem persists.";
  EXPECT_TRUE(told);
  EXPECT_EQ(O()->RichEditUpdaterFiles->Lines()->Count(), 2);
  EXPECT_EQ(O()->RichEditUpdaterFiles->Lines()->Strings(1), "-/opt/extra/old");
  QuitAndWait();
  // The refused file became the backup; the user's list survived the quit.
  EXPECT_NE(ReadFile(settings_ + ".bak").find("LOVANTIR"), std::string::npos);
  EXPECT_EQ(ReadFile(settings_ + "updatefiles"), "/opt/extra\n-/opt/extra/old\n");
}

TEST_F(AppTest, TheSideFileSurvivesAMissingSettingsFile) {
  WriteFile(settings_ + "updatefiles", "/srv/pkgs\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_EQ(O()->RichEditUpdaterFiles->Lines()->Count(), 1);
  QuitAndWait();
  EXPECT_EQ(ReadFile(settings_ + "updatefiles"), "/srv/pkgs\n");
  EXPECT_TRUE(Exists(settings_));
  EXPECT_FALSE(Exists(settings_ + ".bak"));  // a first save has nothing to keep
}

TEST_F(AppTest, TheSecondQuitKeepsThePreviousFileAsBackup) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->EditProxyUsername->SetText("first");
  QuitAndWait();
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->EditProxyUsername->SetText("second");
  QuitAndWait();
  EXPECT_NE(ReadFile(settings_ + ".bak").find("EditProxyUsername=first"), std::string::npos);
  EXPECT_NE(ReadFile(settings_).find("EditProxyUsername=second"), std::string::npos);
  EXPECT_FALSE(Exists(settings_ + ".tmp"));
}

TEST_F(AppTest, ASecondWriteInOneQuitDoesNothing) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  W()->Quitting = true;
  ASSERT_TRUE(W()->SaveSettings(""));
  const std::string first = ReadFile(settings_);
  O()->EditProxyUsername->SetText("changed");
  EXPECT_TRUE(W()->SaveSettings(""));
  EXPECT_EQ(ReadFile(settings_), first);
}

// A save whose writing fails (as on a full disk: the file size limit here) says so and leaves the old file whole.
TEST_F(AppTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  W()->SaveSettings("");
  const std::string old = ReadFile(settings_);
  O()->EditProxyUsername->SetText("lost");
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const struct rlimit small = {16, limit.rlim_max};
  void (*previous)(int) = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = W()->SaveSettings("");
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, previous);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile(settings_), old);
  bool told = false;
  for (const auto& r : dialogs_.seen())
    told = told || r.Text == "Error saving configuration file '" + settings_ + "': " + std::strerror(EFBIG) + ".";
  EXPECT_TRUE(told);
}

// What an interrupted save left at the temporary file's name is replaced; a folder there is passed by for a name of
// the save's own. Neither stops the save.
TEST_F(AppTest, AStaleTemporaryFileIsReplacedAndATakenNameStopsNoSave) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  WriteFile(settings_ + ".tmp", "[Settings]\nEditProxyUsername=stale\nJunk=1\n");
  ASSERT_TRUE(W()->SaveSettings(""));
  const std::string text = ReadFile(settings_);
  EXPECT_EQ(text.find("Junk"), std::string::npos);
  EXPECT_EQ(text.find("stale"), std::string::npos);

  std::filesystem::create_directories(settings_ + ".tmp/inside");
  O()->EditProxyUsername->SetText("saved past a folder");
  EXPECT_TRUE(W()->SaveSettings(""));
  EXPECT_NE(ReadFile(settings_).find("EditProxyUsername=saved past a folder"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(settings_ + ".tmp/inside"));
  EXPECT_TRUE(dialogs_.seen().empty()) << dialogs_.seen().front().Text;
}

// A settings file kept as a link (a dotfiles folder): it is read through the link, and the quit saves the file the
// link leads to, with the backup beside that file; the links stay. A link that leads nowhere is said, and stays.
TEST_F(AppTest, ASettingsFileKeptAsALinkStaysALink) {
  const std::string linked =
      "[Information]\nFile Identification=loVantir\n[Settings]\nEditProxyUsername=from the dotfiles\n";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // (at, to), below the test's folder
    bool saved;
  } cases[] = {
      {"a link to a file in another folder",
       {{"cfg/Brelmont/Trovix/Trovix.ini", "../../../dotfiles/Trovix.ini"}},
       true},
      {"a chain of two links",
       {{"cfg/Brelmont/Trovix/Trovix.ini", "../../../chain/middle.ini"},
        {"chain/middle.ini", "../dotfiles/Trovix.ini"}},
       true},
      {"a dangling link", {{"cfg/Brelmont/Trovix/Trovix.ini", "../../../dotfiles/gone.ini"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / "dotfiles");
    std::filesystem::remove_all(dir_ / "chain");
    std::filesystem::remove_all(configFolder_);
    std::filesystem::create_directories(configFolder_);
    std::filesystem::create_directories(dir_ / "dotfiles");
    std::filesystem::create_directories(dir_ / "chain");
    WriteFile(dir_ / "dotfiles/Trovix.ini", linked);
    for (const auto& [at, to] : c.links) ASSERT_EQ(::symlink(to.c_str(), (dir_ / at).c_str()), 0);
    const std::size_t boxesBefore = dialogs_.seen().size();

    ASSERT_TRUE(Boot({"-nocheck"}));
    if (c.saved) {
      EXPECT_EQ(O()->EditProxyUsername->Text(), "from the dotfiles");
    }
    O()->EditProxyUsername->SetText("saved at the quit");
    QuitAndWait();

    for (const auto& [at, to] : c.links) {
      EXPECT_EQ(std::filesystem::read_symlink(dir_ / at).string(), to) << at << " stays a link";
    }
    std::vector<std::string> boxes;
    for (std::size_t i = boxesBefore; i < dialogs_.seen().size(); ++i) boxes.push_back(dialogs_.seen()[i].Text);
    if (c.saved) {
      EXPECT_NE(ReadFile(dir_ / "dotfiles/Trovix.ini").find("EditProxyUsername=saved at the quit"), std::string::npos);
      EXPECT_EQ(ReadFile(dir_ / "dotfiles/Trovix.ini.bak"), linked);
      EXPECT_TRUE(boxes.empty()) << boxes.front();
    } else {
      EXPECT_FALSE(Exists(dir_ / "dotfiles/gone.ini"));
      EXPECT_NE(
          std::find(boxes.begin(), boxes.end(),
                    "Error: could not save configuration file '" + settings_ + "': it is a link that leads nowhere."),
          boxes.end());
    }
    std::vector<std::string> dotfiles, config;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "dotfiles"))
      dotfiles.push_back(e.path().filename());
    for (const auto& e : std::filesystem::directory_iterator(configFolder_)) config.push_back(e.path().filename());
    std::sort(dotfiles.begin(), dotfiles.end());
    std::sort(config.begin(), config.end());
    const std::vector<std::string> savedDotfiles = {"Trovix.ini", "Trovix.ini.bak"};
    const std::vector<std::string> savedConfig = {"DisabledPackages.txt", "Trovix.ini", "Trovix.iniupdatefiles"};
    // (A settings file that was not saved takes its side file with it, as any failed save does.)
    const std::vector<std::string> refusedConfig = {"DisabledPackages.txt", "Trovix.ini"};
    EXPECT_EQ(dotfiles, c.saved ? savedDotfiles : std::vector<std::string>{"Trovix.ini"});
    // The side files stay beside the name the program was given; no temporary file stays anywhere.
    EXPECT_EQ(config, c.saved ? savedConfig : refusedConfig);
  }
}

// A settings file over the size limit (64 MiB, sparse) is refused at the start with the reason and the name it will
// be kept under, once; the next quit saves the settings in use in its place and keeps the big file under that name
// (an earlier file kept so stays), which the quits after it rotate no backup over: after three quits it is still
// there, whole.
TEST_F(AppTest, AnOversizedSettingsFileIsKeptWholeUnderANameNoQuitReplaces) {
  const std::string text = "[Information]\nFile Identification=loVantir\n[Settings]\nEditProxyUsername=never read\n";
  WriteFile(settings_, text);
  constexpr off_t kBig = 64 * 1024 * 1024;
  ASSERT_EQ(::truncate(settings_.c_str(), kBig), 0);
  struct stat big {};
  ASSERT_EQ(::stat(settings_.c_str(), &big), 0);
  WriteFile(settings_ + ".toolarge", "kept at an earlier quit");
  const std::string kept = settings_ + ".toolarge.2";
  ASSERT_TRUE(Boot({"-nocheck"}));
  std::vector<std::string> boxes;
  for (const auto& r : dialogs_.seen()) boxes.push_back(r.Text);
  EXPECT_EQ(boxes, std::vector<std::string>{"Error loading configuration file '" + settings_ +
                                            "': it is larger than 16 MiB, far more than settings take, so it was not "
                                            "read. The next quit saves the settings in use in its place and keeps it "
                                            "as '" +
                                            kept + "'."});
  EXPECT_EQ(O()->EditProxyUsername->Text(), "");
  O()->EditProxyUsername->SetText("first quit");
  QuitAndWait();
  EXPECT_NE(ReadFile(settings_).find("EditProxyUsername=first quit"), std::string::npos);
  EXPECT_FALSE(Exists(settings_ + ".bak"));

  for (const char* quit : {"second quit", "third quit"}) {
    SCOPED_TRACE(quit);
    ASSERT_TRUE(Boot({"-nocheck"}));
    O()->EditProxyUsername->SetText(quit);
    QuitAndWait();
    EXPECT_NE(ReadFile(settings_).find(std::string("EditProxyUsername=") + quit), std::string::npos);
  }
  EXPECT_NE(ReadFile(settings_ + ".bak").find("EditProxyUsername=second quit"), std::string::npos);
  struct stat after {};
  ASSERT_EQ(::stat(kept.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, big.st_ino);
  EXPECT_EQ(after.st_size, kBig);
  std::string head(text.size(), '\0');
  std::ifstream(kept, std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
  EXPECT_EQ(head, text);
  EXPECT_EQ(ReadFile(settings_ + ".toolarge"), "kept at an earlier quit");
  EXPECT_EQ(dialogs_.seen().size(), 1u) << "only the start with the oversized file said something";
}

// The program's start, loop and quit in this copy of the test program, on the folders below `folder` that the
// test which started it prepared. Every message box is answered and written to standard error. Once the loop runs,
// the program sends itself SIGTERM, which travels the way one from outside does. Answers 0 when the loop has ended.
int RunProgramOn(const std::string& folder) {
  ::setenv("XDG_CONFIG_HOME", (folder + "/cfg").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (folder + "/share").c_str(), 1);
  DialogAnswerer boxes([](TModalDialogRequest& r) {
    std::fprintf(stderr, "box: %s\n", r.Text.c_str());
    r.Result = IDOK;
  });
  if (!TrovixBoot(folder + "/prog/", {"-nocheck"})) return 2;
  TTimer* term = new TTimer(nullptr);
  term->SetInterval(10);
  term->SetOnTimer(TNotifyEvent([term](TObject*) {
    term->SetEnabled(false);
    ::kill(::getpid(), SIGTERM);
  }));
  Application->Run();
  delete term;
  return 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A pipe, or a link to /dev/zero, in the place of a file the program reads: the start goes on (a refused settings
// file said once, its defaults used), SIGTERM ends the program within the test kit's bound, the save replaces the
// settings files with regular ones, and the backup keeps the last good settings.
TEST_F(AppTest, APipeOrADeviceInPlaceOfAFileTheProgramReadsStallsNothing) {
  if (const char* folder = std::getenv("TROVIX_APP_CHILD")) {
    const int code = RunProgramOn(folder);
    std::fflush(nullptr);
    std::_Exit(code);
  }
  const std::string earlier = "[Information]\nFile Identification=loVantir\n[Settings]\nEditProxyUsername=earlier\n";
  const std::string good = "[Information]\nFile Identification=loVantir\n[Settings]\nEditProxyUsername=kept\n";
  struct Case {
    const char* file;  // below the run's folder
    bool reported;     // one message box names it
  } cases[] = {
      {"cfg/Brelmont/Trovix/Trovix.ini", true},
      {"cfg/Brelmont/Trovix/Trovix.iniupdatefiles", true},
      {"cfg/Brelmont/Trovix/DisabledPackages.txt", false},
      {"prog/ConfigDir.ini", false},
      {"prog/packages.trovuredirect", false},
  };
  for (const Case& c : cases) {
    for (const bool pipe : {true, false}) {
      const std::string what = std::string(c.file) + (pipe ? " as a pipe" : " as a link to /dev/zero");
      TempDir run;
      const std::string config = run / "cfg/Brelmont/Trovix/";
      std::filesystem::create_directories(config);
      std::filesystem::create_directories(run / "prog");
      std::filesystem::create_directories(run / "share");
      WriteFile(config + "Trovix.ini", good);
      WriteFile(config + "Trovix.ini.bak", earlier);
      WriteFile(config + "Trovix.iniupdatefiles", "/srv/extra\n");
      const std::string hostile = run / c.file;
      std::filesystem::remove(hostile);
      if (pipe) {
        ASSERT_EQ(::mkfifo(hostile.c_str(), 0600), 0) << what;
      } else {
        ASSERT_EQ(::symlink("/dev/zero", hostile.c_str()), 0) << what;
      }

      const ChildResult r = RunSelfAsChild("AppTest.APipeOrADeviceInPlaceOfAFileTheProgramReadsStallsNothing",
                                           {{"TROVIX_APP_CHILD", run.path()}});
      EXPECT_EQ(r.exitCode, 0) << what << "\n" << r.err;
      std::vector<std::string> boxes;
      std::istringstream err(r.err);
      for (std::string line; std::getline(err, line);)
        if (line.rfind("box: ", 0) == 0) boxes.push_back(line.substr(5));
      std::vector<std::string> expected;
      if (c.reported)
        expected.push_back("Error loading configuration file '" + hostile +
                           "': it is not a regular file (a pipe, a device or a socket).");
      EXPECT_EQ(boxes, expected) << what;

      const bool settingsRefused = c.file == std::string("cfg/Brelmont/Trovix/Trovix.ini");
      const bool listRefused = c.file == std::string("cfg/Brelmont/Trovix/Trovix.iniupdatefiles");
      for (const char* saved : {"Trovix.ini", "Trovix.ini.bak", "Trovix.iniupdatefiles", "DisabledPackages.txt"})
        ASSERT_TRUE(IsRegularFile(config + saved)) << what << ": " << saved;
      const std::string settings = ReadFile(config + "Trovix.ini");
      EXPECT_NE(settings.find("File Identification=loVantir"), std::string::npos) << what;
      EXPECT_EQ(settings.find("EditProxyUsername=kept") != std::string::npos, !settingsRefused) << what;
      // The backup is the file the save replaced, or, when that was no file, the one kept before it.
      EXPECT_EQ(ReadFile(config + "Trovix.ini.bak"), settingsRefused ? earlier : good) << what;
      EXPECT_EQ(ReadFile(config + "Trovix.iniupdatefiles"), listRefused ? "" : "/srv/extra\n") << what;
    }
  }
}

}  // namespace
