// The quit: its order and files, close-to-tray, the control messages, the session end and a modal window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "components/NoticePopUp.h"
#include "components/NotifyTrayIcon.h"
#include "components/OneInstance.h"
#include "platform/rtl/SysUtils.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/NotificationArea.h"
#include "platform/testing/SessionManager.h"
#include "platform/win/Messages.h"
#include "platform/win/Winuser.h"
#include "tests/app/app_support.h"
#include "tests/engine/http_server_support.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/FlushLog.h"
#include "tests/support/Waits.h"
#include "tests/support/gui/XDesktop.h"
#include "util/Kxutils_fd.h"
#include "util/Kxutils_win_mini.h"

namespace {

TEST_F(AppTest, QuitWritesTheFilesAndDeletesTheEngineOnce) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  // "&Exit" again while the quit runs (its wait pumps messages) does nothing.
  W()->OnHide = TNotifyEvent([this](TObject*) {
    if (W()) W()->ItemExitClick(nullptr);
  });
  W()->ItemExitClick(nullptr);
  WaitUntil([this] { return Closed(); });
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(Exists(settings_));
  EXPECT_TRUE(Exists(settings_ + "updatefiles"));
  EXPECT_TRUE(Exists(configFolder_ + "DisabledPackages.txt"));
  EXPECT_EQ(O()->Manager, nullptr);
}

// Updates are downloaded into a folder of the process's own (named by its id, its machine and a unique part); an
// orderly quit leaves none behind, unless something is still in it (an installer the program started and that may
// still run), which a later start removes once this process is gone.
TEST_F(AppTest, AnOrderlyQuitLeavesNoEmptyDownloadFolder) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  ASSERT_NE(cache, nullptr) << "the tests run with a cache folder of their own (ctest sets XDG_CACHE_HOME)";
  const std::string ours = std::string(cache) + "/trovix-tvx/" + std::to_string(::getpid()) + "@";
  std::string folder;
  for (const bool installerLeft : {false, true}) {
    SCOPED_TRACE(installerLeft ? "an installer left in the folder" : "an empty folder");
    ASSERT_TRUE(Boot({"-nocheck"}));
    // The folder as the first download makes it (again under its name after the quit before).
    const std::string made = KX_GetTempFolderPath();
    ASSERT_EQ(made.rfind(ours, 0), 0u) << made;
    if (folder.empty()) folder = made.substr(0, made.size() - 1);
    ASSERT_EQ(made, folder + "/");
    if (installerLeft) WriteFile(folder + "/setup.sh", "#!/bin/sh\n");
    QuitAndWait();
    EXPECT_EQ(Exists(folder), installerLeft);
  }
  std::filesystem::remove_all(folder);
}

// An update that no action takes (its description names none) is downloaded into the folder above, which goes with
// the quit or the next start: the user finds it whole, after the quit, in the desktop's download folder (made for
// it), where the log and the status bar say; a second one of the same name does not replace the first.
TEST_F(AppTest, AnUpdateThatNoActionTakesOutlivesTheQuit) {
  ClearProxyEnvironment();
  // Each answer its own bytes, of several reads' length: a file replaced by the second, or cut short, shows.
  const auto answer = [](int n) {
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31 + n * 17) % 251);
    return bytes;
  };
  std::atomic<int> served{0};
  LoopbackServer server([&](httplib::Server& s, LoopbackServer&) {
    s.Get("/files/atlas.zip",
          [&](const httplib::Request&, httplib::Response& r) { r.set_content(answer(++served), "application/zip"); });
  });
  ASSERT_TRUE(server.ok());
  WriteFile(programFolder_ + "atlas.trovu",
            "<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Label>Atlas</Label>\n"
            "<Version>not installed</Version>\n<UpdateFile>" +
                server.Url("/files/atlas.zip") + "</UpdateFile>\n</Local>\n</root>\n");
  ASSERT_TRUE(Boot({"-nocheck", "-gotonewtab"}));
  ASSERT_EQ(W()->GsGridUpdates->GetRowCount(), 1);
  const std::string downloads = dir_ / "home/Downloads";
  ASSERT_FALSE(Exists(downloads));
  std::string log;
  for (const char* name : {"atlas.zip", "atlas_1.zip"}) {
    SCOPED_TRACE(name);
    const int before = served;
    // "Install this package from the web" on its row; the pump's beats fetch it.
    W()->ItemForceUpdateNowClick(nullptr);
    KxUpdateEntry* entry = W()->Manager->GetEntry(0);
    ASSERT_TRUE(WaitUntil([&] { return served > before && entry->IsIdle(); }, 20000));
    EXPECT_EQ(entry->GetStatusText(), "got update file");
    const std::string kept = downloads + "/" + name;
    // The file may be kept a little after the download ended; where it went stays in the status bar once the
    // banner has seen the batch end, and that nothing verified it (the bar may leave folders out of the path's middle
    // and shorten the rest of the reason).
    const std::string said = "/Downloads/" + std::string(name) + " \xE2\x80\x94 Not verified (no SHA-256 given)";
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::string line = W()->StatusBar->SimpleText();
          return line.rfind("Download Complete: Atlas: ", 0) == 0 && line.find(said) != std::string::npos &&
                 W()->BannerMode != bmCancel;
        },
        20000))
        << W()->StatusBar->SimpleText();
    log = O()->RichEditHistoryLog->Text();
    EXPECT_NE(log.find("Atlas: Kept the update file as " + kept +
                       "; it was not verified (the version file names no SHA-256); it came over plain http from this "
                       "machine."),
              std::string::npos)
        << log;
  }
  QuitAndWait();
  EXPECT_EQ(ReadFile(downloads + "/atlas.zip"), answer(1));
  EXPECT_EQ(ReadFile(downloads + "/atlas_1.zip"), answer(2));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(downloads), {}), 2);
}

// How many of the program's windows are on the screen now: the main window, the options, the notices.
int WindowsShown() {
  int shown = 0;
  for (int i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    if (form->HandleAllocated() && IsWindowVisible(form->Handle())) ++shown;
  }
  return shown;
}

bool IconShown() { return ::MainForm && ::MainForm->NotifyTrayIcon->IconVisible(); }

// What the program shows now: "0" when nothing, else how many windows, and " + icon" while its icon is in the tray.
std::string ShownNow() { return std::to_string(WindowsShown()) + (IconShown() ? " + icon" : ""); }

// The name a flushed file had then, the random letters of a temporary name left out; "folder <path>" for a folder.
std::vector<std::string> FlushedNames(const FlushLog& log) {
  std::vector<std::string> names;
  for (const FlushLog::Flush& flush : log.Flushes())
    names.push_back(flush.folder ? "folder " + flush.path + "/" : flush.Name());
  return names;
}

// A notice of the main window, as a finished download shows one.
void ShowANotice() {
  ::MainForm->NoticePopUpNewUpdate->Title = "Download Complete:";
  ::MainForm->NoticePopUpNewUpdate->Text = "Atlas";
  ::MainForm->NoticePopUpNewUpdate->ShowPopUp();
  Pump();
}

TMenuItem* TrayItem(const char* name) {
  TMenuItem* items = ::MainForm->PopupMenuTray->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Name() == name) return items->Items(i);
  return nullptr;
}

// However the quit begins, the window, its notice and the tray's icon are gone before the first save: at every flush
// of the quit none of them is on the screen. The saves share their folder's flush: each file (the settings, the list
// of extra update files, each with its backup, and the disabled list) is flushed before it takes its name, and the
// configuration folder once, after the last name: 6 flushes where there were 10, so that a disk that takes 3 s a
// flush keeps the quit 18 s instead of 30 s, out of sight. A signal ends the message loop as well: that way runs in a
// copy of this program.
TEST_F(AppTest, EveryWayOfQuittingHidesTheWindowsBeforeTheSavesThatShareOneFolderFlush) {
  struct Way {
    const char* name;
    bool closeToTray, inTray;
    std::function<void()> begin;
  };
  const auto send = [](UINT message, WPARAM wParam, LPARAM lParam) {
    return [=] { SendMessageA(::MainForm->Handle(), message, wParam, lParam); };
  };
  const Way ways[] = {
      {"File > Exit", false, false, [] { ::MainForm->ItemExit->Click(); }},
      {"the tray's exit", true, true, [] { TrayItem("TrayItemExit")->Click(); }},
      {"the close button", false, false, send(WM_CLOSE, 0, 0)},
      {"WM_CLOSE 98/99", true, false, send(WM_CLOSE, 98, 99)},
      {"WM_USER 98/99", true, false, send(WM_USER, 98, 99)},
      {"the end of the session", true, false, send(WM_QUERYENDSESSION, 0, 0)},
      {"a signal", true, false, [] { ::kill(::getpid(), SIGTERM); }},
  };
  const char* child = std::getenv("TROVIX_APP_CHILD");
  for (const Way& way : ways) {
    const bool signal = std::string(way.name) == "a signal";
    if (child && way.name != std::string(child)) continue;
    SCOPED_TRACE(way.name);
    if (!child && signal) {
      EXPECT_EQ(
          RunSelfAsChild("AppTest.EveryWayOfQuittingHidesTheWindowsBeforeTheSavesThatShareOneFolderFlush", way.name),
          0);
      continue;
    }
    platform_testing::NotificationAreaOverride tray(true);
    // Files of an earlier quit, which the saves keep as backups.
    WriteFile(settings_, std::string("[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=") +
                             (way.closeToTray ? "1" : "0") + "\n");
    WriteFile(settings_ + "updatefiles", "/srv/extra\n");
    WriteFile(configFolder_ + "DisabledPackages.txt", "/opt/atlas/atlas.trovu\n");
    ASSERT_TRUE(Boot({"-nocheck"}));
    if (way.inTray) {
      SendMessageA(::MainForm->Handle(), WM_CLOSE, 0, 0);
      Pump();
    }
    ShowANotice();
    ASSERT_GE(WindowsShown(), way.inTray ? 1 : 2) << "the window and its notice";
    ASSERT_EQ(IconShown(), way.inTray);

    std::vector<std::string> files, folders;
    {
      FlushLog log(ShownNow);
      way.begin();
      ASSERT_TRUE(WaitUntil([this] { return Closed(); }));
      for (const FlushLog::Flush& flush : log.Flushes()) EXPECT_EQ(flush.noted, "0") << flush.path;
      const std::vector<std::string> expected = {"Trovix.ini.bak.tmp",
                                                 "Trovix.ini.tmp",
                                                 "Trovix.iniupdatefiles.bak.tmp",
                                                 "Trovix.iniupdatefiles.tmp",
                                                 ".DisabledPackages.txt.tvx",
                                                 "folder " + configFolder_};
      EXPECT_EQ(FlushedNames(log), expected);
    }
    Shutdown();
    EXPECT_NE(ReadFile(settings_).find("File Identification=loVantir"), std::string::npos);
    EXPECT_EQ(ReadFile(settings_ + "updatefiles.bak"), "/srv/extra\n");
    EXPECT_EQ(ReadFile(configFolder_ + "DisabledPackages.txt"), "/opt/atlas/atlas.trovu\n");
  }
}

// A save that fails at the quit is told once the saves are on the disk, after the folder's flush, with every window
// of the program gone: in a box on a normal quit, on standard error at the end of the session, where nobody would
// answer a box. The settings file that could not be replaced keeps what it held.
TEST_F(AppTest, AFailedSaveAtTheQuitIsToldOnceTheSavesAreOnTheDisk) {
  const struct {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool box;
  } ways[] = {{"a normal quit", WM_CLOSE, 98, 99, true}, {"the end of the session", WM_QUERYENDSESSION, 0, 0, false}};
  const std::string told = "Error saving configuration file '" + settings_ + "': " + std::strerror(EFBIG) + ".";
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nEditProxyUsername=kept\n");
    std::filesystem::remove(settings_ + "updatefiles");
    ASSERT_TRUE(Boot({"-nocheck"}));
    std::string errors;
    std::vector<std::string> boxes;
    {
      FlushLog log(ShownNow);
      std::size_t foldersFlushedAtTheBox = 0;
      std::string shownAtTheBox;
      DialogAnswerer answerer([&](TModalDialogRequest& r) {
        foldersFlushedAtTheBox = log.Paths(true).size();
        shownAtTheBox = ShownNow();
        r.Result = IDOK;
      });
      // Every file larger than 16 bytes fails to be written (the old settings, kept as the backup, are), as on a
      // full disk; the other saves (the empty list, the disabled list) go on.
      struct rlimit limit {};
      ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
      const struct rlimit small = {16, limit.rlim_max};
      void (*previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
      // The standard error goes into a pipe meanwhile, which no file size limits.
      int pipe[2];
      ASSERT_EQ(::pipe2(pipe, O_CLOEXEC | O_NONBLOCK), 0);
      const int savedErrors = ::dup(STDERR_FILENO);
      ::dup2(pipe[1], STDERR_FILENO);
      SendMessageA(W()->Handle(), way.message, way.wParam, way.lParam);
      const bool closed = WaitUntil([this] { return Closed(); });
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::signal(SIGXFSZ, previous);
      ::dup2(savedErrors, STDERR_FILENO);
      ::close(savedErrors);
      ::close(pipe[1]);
      char buffer[4096];
      for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) errors.append(buffer, std::size_t(got));
      ::close(pipe[0]);
      std::fputs(errors.c_str(), stderr);
      ASSERT_TRUE(closed);
      for (const TModalDialogRequest& r : answerer.seen()) boxes.push_back(r.Text);
      if (way.box) {
        EXPECT_EQ(foldersFlushedAtTheBox, 1u) << "the box came before the configuration folder's flush";
        EXPECT_EQ(shownAtTheBox, "0");
      }
    }
    Shutdown();
    EXPECT_EQ(boxes, way.box ? std::vector<std::string>{told} : std::vector<std::string>{});
    EXPECT_EQ(errors.find("trovix: " + told + "\n") != std::string::npos, !way.box) << errors;
    EXPECT_NE(ReadFile(settings_).find("EditProxyUsername=kept"), std::string::npos);
  }
}

// While it lives, the modes of files and folders bind this thread as they bind any user: root's override of them
// (CAP_DAC_OVERRIDE) is off in the thread's effective set, and comes back at the end. A folder made read-only is then
// read-only to the saves of this thread, also when the tests run as root. Capabilities are the thread's own: the
// program's other threads keep theirs.
class ModesBindThisThread {
 public:
  ModesBindThisThread() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    changed_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~ModesBindThisThread() {
    if (changed_) ::syscall(SYS_capset, &header_, saved_);
  }
  ModesBindThisThread(const ModesBindThisThread&) = delete;
  ModesBindThisThread& operator=(const ModesBindThisThread&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool changed_ = false;
};

// A save that fails at the quit names the file the user knows, the settings file, its list of extra update files or
// the list of disabled packages, and why where it can: never a temporary file that the save could not make. Each
// failure is a box of its own; the saves that could go on did.
TEST_F(AppTest, AFailedSaveAtTheQuitNamesTheFileItSaves) {
  const std::string disabled = configFolder_ + "DisabledPackages.txt";
  const struct {
    const char* what;
    std::function<void()> spoil;  // once the program runs: what makes the saves fail
    std::vector<std::string> told;
  } cases[] = {
      {"the settings folder read-only",
       [this] { ASSERT_EQ(::chmod(configFolder_.c_str(), 0500), 0); },
       // The settings file's temporary file cannot be made there, nor the list's: the side file is not saved without
       // the settings it goes with.
       {"Error: could not save configuration file '" + settings_ + "': " + std::strerror(EACCES) + ".",
        "Error saving the list of disabled packages '" + disabled + "'."}},
      {"a folder at the side file's name and at the list's",
       [&] {
         for (const std::string& name : {settings_ + "updatefiles", disabled})
           ASSERT_TRUE(std::filesystem::create_directories(name + "/inside")) << name;
       },
       {"Error saving the list of extra update files '" + settings_ + "updatefiles'.",
        "Error saving the list of disabled packages '" + disabled + "'."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nEditProxyUsername=kept\n");
    ASSERT_TRUE(Boot({"-nocheck"}));
    c.spoil();
    std::vector<std::string> boxes;
    {
      DialogAnswerer answerer([](TModalDialogRequest& r) { r.Result = IDOK; });
      const ModesBindThisThread asAnyUser;
      SendMessageA(W()->Handle(), WM_CLOSE, 98, 99);
      ASSERT_TRUE(WaitUntil([this] { return Closed(); }));
      for (const TModalDialogRequest& r : answerer.seen()) boxes.push_back(r.Text);
    }
    Shutdown();
    ::chmod(configFolder_.c_str(), 0700);
    std::filesystem::remove_all(settings_ + "updatefiles");
    std::filesystem::remove_all(disabled);
    EXPECT_EQ(boxes, c.told);
    EXPECT_NE(ReadFile(settings_).find("EditProxyUsername=kept"), std::string::npos);
  }
}

// The tests of what the screen shows: each case runs in a copy of this program on an X server of its own (the case
// as TROVIX_APP_CHILD), where the server tells what is on the screen; skipped without one.
class QuitOnAScreen : public AppTest {
 protected:
  void RunOnOwnDisplay(const char* test, const char* kind = "own display") {
    VirtualDisplay display;
    if (!display.started()) GTEST_SKIP() << display.why();
    EnvironmentChanges environment = display.Environment();
    environment["TROVIX_APP_CHILD"] = kind;
    const ChildResult child = RunSelfAsChild(test, environment);
    EXPECT_EQ(child.exitCode, 0) << kind << ":\n" << child.out << child.err;
  }
};

// What the screen shows while the quit's first flush waits for the disk (here until the test has looked): nothing of
// the program. Closed with the window manager's close (the title bar's button), the window and its notice are gone;
// quit with the tray's exit while the window is in the tray, the icon.
TEST_F(QuitOnAScreen, NothingOfTheProgramStaysWhileTheQuitWaitsForTheDisk) {
  const char* const ways[] = {"the window manager's close", "the tray's exit"};
  const char* child = std::getenv("TROVIX_APP_CHILD");
  if (!child) {
    for (const char* way : ways)
      RunOnOwnDisplay("QuitOnAScreen.NothingOfTheProgramStaysWhileTheQuitWaitsForTheDisk", way);
    return;
  }
  const bool fromTray = std::string(child) == ways[1];
  XDesktop desktop(std::getenv("DISPLAY"));
  ASSERT_TRUE(desktop.connected());
  ASSERT_TRUE(desktop.OwnTray());
  {
    WriteFile(settings_, std::string("[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=") +
                             (fromTray ? "1" : "0") + "\n");
    ASSERT_TRUE(Boot({"-nocheck"}));
    XDesktop::Window main = 0;
    ASSERT_TRUE(WaitUntil([&] {
      desktop.Serve();
      main = desktop.TopLevel(TrovixCaption);
      return main && desktop.Viewable(main);
    }));
    if (fromTray) {
      desktop.Close(main);
      ASSERT_TRUE(WaitUntil([&] { return !desktop.Viewable(main) && desktop.Icons().size() == 1; }))
          << "the window went into the tray";
    } else {
      ShowANotice();
      ASSERT_TRUE(WaitUntil([&] { return desktop.ShownTopLevels().size() >= 2; })) << "the window and its notice";
    }
    FlushLog log;
    log.Hold(kThreadBound);
    std::vector<XDesktop::Window> shown, icons;
    bool looked = false;
    // The desktop is this thread's alone until the quit has ended: the window's thread waits in the flush meanwhile.
    std::thread looker([&] {
      if (log.WaitForHeldFlush(kThreadBound)) {
        shown = desktop.ShownTopLevels();
        icons = desktop.Icons();
        looked = true;
      }
      log.LetGo();
    });
    if (fromTray)
      TrayItem("TrayItemExit")->Click();
    else
      desktop.Close(main);
    const bool closed = WaitUntil([this] { return Closed(); });
    looker.join();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(looked) << "no flush of the quit waited for the disk";
    EXPECT_FALSE(log.HeldTooLong());
    EXPECT_TRUE(shown.empty()) << shown.size() << " window(s) on the screen";
    EXPECT_TRUE(icons.empty()) << "the icon stayed in the tray";
  }
}

// A save that fails at a normal quit is told in a box, which the screen shows on its own: the window has gone, and
// the box belongs to no window that is not there.
TEST_F(QuitOnAScreen, TheBoxOfAFailedSaveStandsAloneOnceTheWindowHasGone) {
  if (!std::getenv("TROVIX_APP_CHILD"))
    return RunOnOwnDisplay("QuitOnAScreen.TheBoxOfAFailedSaveStandsAloneOnceTheWindowHasGone");
  XDesktop desktop(std::getenv("DISPLAY"));
  ASSERT_TRUE(desktop.connected());
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nEditProxyUsername=kept\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  XDesktop::Window main = 0;
  ASSERT_TRUE(WaitUntil([&] {
    main = desktop.TopLevel(TrovixCaption);
    return main && desktop.Viewable(main);
  }));
  // The desktop's own box, as the user meets it.
  const TModalDialogHook answerer = SetModalDialogHook(nullptr);
  // Every file larger than 16 bytes fails to be written (the old settings, kept as the backup, are), as on a full
  // disk.
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const struct rlimit small = {16, limit.rlim_max};
  void (*previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  desktop.Close(main);
  XDesktop::Window box = 0;
  std::vector<XDesktop::Window> shown;
  // The desktop is this thread's alone until the quit has ended: the window's thread waits in the box meanwhile.
  std::thread looker([&] {
    if (!Eventually(
            [&] {
              box = desktop.TopLevel("Trovix", true);
              return box && desktop.Viewable(box);
            },
            kThreadBound))
      return;
    shown = desktop.ShownTopLevels();
    desktop.Close(box);
  });
  bool closed = false;
  {
    const Watchdog watchdog("the quit with its box", kThreadBound * 3);
    closed = WaitUntil([this] { return Closed(); });
  }
  looker.join();
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, previous);
  SetModalDialogHook(answerer);
  ASSERT_TRUE(closed);
  ASSERT_NE(box, 0u) << "no box on the screen";
  EXPECT_EQ(shown, std::vector<XDesktop::Window>{box}) << "the box alone";
  Shutdown();
  EXPECT_NE(ReadFile(settings_).find("EditProxyUsername=kept"), std::string::npos);
}

TEST_F(AppTest, CloseToTrayTable) {
  platform_testing::NotificationAreaOverride tray(true);
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=1\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_TRUE(W()->get_shouldclosetotray());
  // The close box (WM_CLOSE with other parameters) goes to the tray.
  SendMessageA(W()->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(W()->Quitting);
  EXPECT_TRUE(W()->IsHiddenOrMinimized());
  // Already hidden: nothing more.
  SendMessageA(W()->Handle(), WM_CLOSE, 1, 2);
  EXPECT_FALSE(W()->Quitting);
  // 98/99 quits even so.
  SendMessageA(W()->Handle(), WM_CLOSE, 98, 99);
  WaitUntil([this] { return Closed(); });
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(Exists(settings_ + ".bak"));
}

// Closing or minimising hides the window into the tray only where a tray could bring it back; elsewhere the
// window stays on the desktop, minimised. A hidden window counts as hidden for everyone (WINDOWS too).
TEST_F(AppTest, CloseAndMinimiseHideIntoTheTrayOnlyWhereOneIs) {
  enum Action { Close, Minimise };
  struct Case {
    bool tray, closeToTray;
    Action action;
    bool hidden;  // else: shown, minimised
  };
  const Case cases[] = {
      {true, true, Close, true},   {true, true, Minimise, true},   {true, false, Minimise, false},
      {false, true, Close, false}, {false, true, Minimise, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tray " << c.tray << ", close to tray " << c.closeToTray << ", "
                                      << (c.action == Close ? "close" : "minimise"));
    platform_testing::NotificationAreaOverride tray(c.tray);
    WriteFile(settings_, std::string("[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=") +
                             (c.closeToTray ? "1" : "0") + "\n");
    ASSERT_TRUE(Boot({"-nocheck"}));
    ASSERT_FALSE(W()->NotifyTrayIcon->IconVisible()) << "a window that starts shown has no icon yet";
    // The title bar's buttons arrive as these.
    if (c.action == Close)
      SendMessageA(W()->Handle(), WM_CLOSE, 0, 0);
    else
      SendMessageA(W()->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    EXPECT_FALSE(W()->Quitting);
    EXPECT_EQ(IsWindowVisible(W()->Handle()) != FALSE, !c.hidden);
    EXPECT_EQ(W()->Visible(), !c.hidden);
    EXPECT_EQ(W()->NotifyTrayIcon->IconVisible(), c.hidden);
    EXPECT_EQ(W()->WindowState(), c.hidden ? wsNormal : wsMinimized);
    if (c.hidden) {
      // The icon's double click brings the window back as it was, in front.
      const NOTIFYICONDATA& icon = W()->NotifyTrayIcon->IconData();
      SendMessageA(icon.hWnd, icon.uCallbackMessage, icon.uID, WM_LBUTTONDBLCLK);
      Pump();
      EXPECT_TRUE(IsWindowVisible(W()->Handle()));
      EXPECT_FALSE(IsIconic(W()->Handle()));
      EXPECT_EQ(GetActiveWindow(), W()->Handle());
    }
    Shutdown();
  }
}

TEST_F(AppTest, CloseExitsOverridesCloseToTray) {
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=1\n");
  ASSERT_TRUE(Boot({"-nocheck", "-closexits"}));
  EXPECT_FALSE(W()->get_shouldclosetotray());
  O()->CheckBoxCloseToTray->SetChecked(false);
  O()->CheckBoxCloseToTray->SetChecked(true);
  EXPECT_FALSE(W()->NotifyTrayIcon->MinimizeToTray);
  // The close box quits, outside the close request.
  SendMessageA(W()->Handle(), WM_CLOSE, 0, 0);
  WaitUntil([this] { return Closed(); });
  EXPECT_TRUE(Closed());
}

TEST_F(AppTest, ControlMessagesRescanAndCheck) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_FALSE(W()->CheckStarted);
  Package(programFolder_ + "late/l.trovu", "Late");
  PostMessageA(W()->Handle(), WM_USER, 98, 97);
  Pump();
  EXPECT_TRUE(Labels().empty());
  EXPECT_FALSE(W()->CheckStarted);
  PostMessageA(W()->Handle(), WM_USER, 98, 96);
  WaitUntil([this] { return W()->CheckStarted; });
  EXPECT_EQ(Labels(), (std::multiset<std::string>{"Late"}));
  PostMessageA(W()->Handle(), WM_USER, 98, 99);
  WaitUntil([this] { return Closed(); });
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(Exists(settings_));
}

TEST_F(AppTest, TheSessionEndQuitsAtOnceAndAgrees) {
  platform_testing::NotificationAreaOverride tray(true);
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=1\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  const LRESULT answer = SendMessageA(W()->Handle(), WM_QUERYENDSESSION, 0, 0);
  EXPECT_EQ(answer, 1);
  WaitUntil([this] { return Closed(); });
  EXPECT_TRUE(Closed());
  EXPECT_NE(ReadFile(settings_).find("File Identification=loVantir"), std::string::npos);
}

TEST_F(AppTest, AQuitDuringTheModalOptionsDialogEndsTheDialogFirst) {
  // A modal loop ends at once in a process whose loop has ended before, as earlier tests' have: the test
  // runs in a fresh copy of this program.
  if (!std::getenv("TROVIX_APP_CHILD")) {
    EXPECT_EQ(RunSelfAsChild("AppTest.AQuitDuringTheModalOptionsDialogEndsTheDialogFirst"), 0);
    return;
  }
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_FALSE(Application->Terminated());
  TTimer* later = new TTimer(nullptr);
  later->SetInterval(20);
  later->SetOnTimer(TNotifyEvent([this, later](TObject*) {
    later->SetEnabled(false);
    if (W()) PostMessageA(W()->Handle(), WM_CLOSE, 98, 99);
  }));
  W()->ItemPreferencesClick(nullptr);  // returns only when the dialog's loop ends
  delete later;
  WaitUntil([this] { return Closed(); });
  EXPECT_TRUE(Closed());
  EXPECT_FALSE(O()->Visible());
  EXPECT_TRUE(Exists(settings_));
}

// A program of the build in a child process, with this test's folders: the real program unless said otherwise, on
// the offscreen platform unless `environment` says otherwise.
std::unique_ptr<StartedProgram> StartProgram(const std::vector<std::string>& args,
                                             const std::string& program = std::string(TROVIX_BUILD_DIR) + "/trovix",
                                             EnvironmentChanges environment = {}, const ProgramStreams& streams = {}) {
  environment.emplace("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<StartedProgram>(program, args, environment, streams);
}

// Waits for a program started by StartProgram to end, as long as a program may take on a busy machine, and
// answers this process's messages meanwhile: the other program may be asking its windows. Answers the exit
// status; -1 when a signal ended the program, -2 when it was still running at the bound and was killed.
int WaitForChild(StartedProgram& program) { return program.Wait(kProgramBound, Pump); }

TEST_F(AppTest, SigtermToTheProgramSavesAndExitsZero) {
  const auto program = StartProgram({"-nocheck"});
  ASSERT_TRUE(program->started());
  // The program has started once its disabled list was read and its window found; the settings file
  // appears only at its quit.
  ASSERT_TRUE(WaitUntil([] { return FindWindowA(nullptr, TrovixCaption) != nullptr; }, kProgramBound.count()))
      << "the program's window never appeared";
  ::kill(program->pid(), SIGTERM);
  EXPECT_EQ(WaitForChild(*program), 0) << "the program did not end at SIGTERM with status 0";
  EXPECT_TRUE(Exists(settings_));
  EXPECT_EQ(Mode(settings_), 0600);
}

// What a start says on its standard error while it waits for the quit of the copy already running.
const char* const kWaitsForTheQuit = "trovix: the copy already running is quitting; this start waits for it to end";

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A quit killed at any of its flushes (a logout that does not wait for it, a crash) while a start waits for it: the
// start runs as the first copy once the quitting copy is gone, on settings that are whole (those from before up to the
// settings file's own flush, the quit's after it), and no temporary file of the saves stays beside them. The quitting
// copy is a copy of this program, on this test's folders, stopped at the flush for the kill; the start is the program.
TEST_F(AppTest, AStartWaitingForAQuitKilledAtAnyOfItsFlushesFindsWholeSettingsAndNoLeftover) {
  if (const char* child = std::getenv("TROVIX_APP_CHILD")) {
    const int stopAt = std::atoi(child);
    ::setenv("XDG_CONFIG_HOME", std::getenv("TROVIX_QUIT_CONFIG_HOME"), 1);
    ASSERT_TRUE(Boot({"-nocheck"}));
    O()->EditProxyUsername->SetText("saved at the quit");
    int flushes = 0;
    FlushLog log([&] {
      if (++flushes == stopAt) ::raise(SIGSTOP);
      return std::string();
    });
    W()->Quit(true);
    // Killed at the flush; here only when the quit has fewer flushes than the test thinks.
    WaitUntil([this] { return Closed(); });
    return;
  }
  // The settings file, its list of extra update files, each with its backup, and the disabled list: the settings
  // file's flush is the second.
  constexpr int kFlushes = 6;
  const std::string before =
      "[Information]\nFile Identification=loVantir\n[Settings]\nEditProxyUsername=before the quit\n";
  const std::string errors = dir_ / "errors";
  for (int stopAt = 1; stopAt <= kFlushes; ++stopAt) {
    SCOPED_TRACE("killed at flush " + std::to_string(stopAt));
    for (const char* name : {"Trovix.ini", "Trovix.ini.bak"}) WriteFile(configFolder_ + name, before);
    for (const char* name : {"Trovix.iniupdatefiles", "Trovix.iniupdatefiles.bak"})
      WriteFile(configFolder_ + name, "/srv/extra\n");
    WriteFile(configFolder_ + "DisabledPackages.txt", "/opt/atlas/atlas.trovu\n");
    const std::vector<std::string> files = FolderNames(configFolder_);
    const auto quitting =
        StartTestCopy("AppTest.AStartWaitingForAQuitKilledAtAnyOfItsFlushesFindsWholeSettingsAndNoLeftover",
                      {{"TROVIX_APP_CHILD", std::to_string(stopAt)}, {"TROVIX_QUIT_CONFIG_HOME", dir_ / "cfg"}});
    ASSERT_TRUE(quitting->started());
    ASSERT_TRUE(Eventually([&] { return ProcessStopped(quitting->pid()); }, kProgramBound))
        << "the quit never came to the flush";
    std::filesystem::remove(errors);
    const auto start = StartProgram({"-nocheck"}, std::string(TROVIX_BUILD_DIR) + "/trovix", {}, {"", "", errors});
    ASSERT_TRUE(start->started());
    ASSERT_TRUE(Eventually([&] { return ReadFile(errors).find(kWaitsForTheQuit) != std::string::npos; }, kProgramBound))
        << ReadFile(errors);
    ASSERT_EQ(::kill(quitting->pid(), SIGKILL), 0);
    EXPECT_EQ(quitting->Wait(), -1);
    ASSERT_TRUE(WaitUntil([] { return FindWindowA(nullptr, TrovixCaption) != nullptr; }, kProgramBound.count()))
        << "the start never showed its window: " << ReadFile(errors);
    EXPECT_EQ(FolderNames(configFolder_), files) << "left beside the settings";
    const std::string text = ReadFile(settings_);
    const bool saved = text.find("EditProxyUsername=saved at the quit") != std::string::npos;
    EXPECT_EQ(saved, stopAt > 2) << text;
    EXPECT_TRUE(text == before || (saved && text.find("CheckBoxDownloadAllUpdateFilesToAuxDir=") != std::string::npos))
        << "the last key: " << text;
    // What the start read is what it saves at its own quit.
    ::kill(start->pid(), SIGTERM);
    EXPECT_EQ(WaitForChild(*start), 0);
    EXPECT_NE(
        ReadFile(settings_).find(saved ? "EditProxyUsername=saved at the quit" : "EditProxyUsername=before the quit"),
        std::string::npos)
        << ReadFile(settings_);
  }
}

// A start made while the window's quit waits for a slow disk (every flush held until the test has looked): at each
// flush it waits, and shows nothing; once the quit has ended it shows its window as the first copy, on the settings the
// quit saved (the window's size) and with its own arguments ("-closexits": the window manager's close quits, where the
// saved option would keep it in the tray).
TEST_F(QuitOnAScreen, AStartDuringTheQuitShowsItsWindowOnceTheQuitHasEnded) {
  if (!std::getenv("TROVIX_APP_CHILD"))
    return RunOnOwnDisplay("QuitOnAScreen.AStartDuringTheQuitShowsItsWindowOnceTheQuitHasEnded");
  XDesktop desktop(std::getenv("DISPLAY"));
  ASSERT_TRUE(desktop.connected());
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Windows]\nMainWidth=700\nMainHeight=480\n");
  WriteFile(settings_ + "updatefiles", "/srv/extra\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  XDesktop::Window main = 0;
  ASSERT_TRUE(WaitUntil([&] {
    main = desktop.TopLevel(TrovixCaption);
    return main && desktop.Viewable(main);
  }));
  W()->SetBounds(W()->Left(), W()->Top(), 811, 533);
  O()->CheckBoxCloseToTray->SetChecked(true);
  Pump();
  const std::string errors = dir_ / "errors";
  std::unique_ptr<StartedProgram> start;
  bool waited = false;
  // How many windows the screen showed at each flush of the quit: the window has gone, and the start shows none.
  std::vector<std::string> seen;
  std::atomic<bool> quitEnded{false};
  {
    FlushLog log;
    // The first flush waits while the program starts, which takes long on a busy machine.
    log.Hold(kProgramBound);
    // The desktop is this thread's alone until the quit has ended: the window's thread waits in the flushes meanwhile,
    // and between them goes on with the quit.
    std::thread looker([&] {
      const auto until = std::chrono::steady_clock::now() + kProgramBound;
      while (!quitEnded && std::chrono::steady_clock::now() < until) {
        if (!log.WaitForHeldFlush(std::chrono::milliseconds(20))) continue;
        if (!start) {
          start = StartProgram({"-closexits"}, std::string(TROVIX_BUILD_DIR) + "/trovix", {{"QT_QPA_PLATFORM", "xcb"}},
                               {"", "", errors});
          waited =
              Eventually([&] { return ReadFile(errors).find(kWaitsForTheQuit) != std::string::npos; }, kProgramBound);
        }
        seen.push_back(std::to_string(desktop.ShownTopLevels().size()) + " shown");
        log.LetOneGo();
      }
    });
    W()->ItemExit->Click();
    const bool closed = WaitUntil([this] { return Closed(); });
    quitEnded = true;
    looker.join();
    ASSERT_TRUE(closed);
    EXPECT_FALSE(log.HeldTooLong());
  }
  ASSERT_TRUE(start && start->started());
  EXPECT_TRUE(waited) << ReadFile(errors);
  EXPECT_EQ(seen, std::vector<std::string>(6, "0 shown"));
  const std::string saved = ReadFile(settings_);
  ASSERT_NE(saved.find("MainWidth=811"), std::string::npos) << saved;
  // The quit ends with the window's guard.
  Shutdown();
  XDesktop::Window shown = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<XDesktop::Window> windows = desktop.ShownTopLevels();
        shown = windows.size() == 1 ? windows.front() : 0;
        return shown != 0;
      },
      kProgramBound.count()))
      << "the start never showed its window: " << ReadFile(errors);
  EXPECT_EQ(desktop.Title(shown), TrovixCaption);
  desktop.Close(shown);
  EXPECT_EQ(WaitForChild(*start), 0) << "the close did not quit: " << ReadFile(errors);
  // Its own quit keeps the file it replaced, the one the quit saved, as the backup, and saves the size it read.
  EXPECT_EQ(ReadFile(settings_ + ".bak"), saved);
  EXPECT_NE(ReadFile(settings_).find("MainWidth=811"), std::string::npos) << ReadFile(settings_);
  EXPECT_NE(ReadFile(settings_).find("MainHeight=533"), std::string::npos) << ReadFile(settings_);
}

// Nobody else can hold the quit: another user locking the settings folder (readable to others, as older versions
// made it) is no lock of the saves, and a stuck process of the same user that holds the saves' lock is waited for
// a bounded time only. SIGTERM starts the quit and a second signal meanwhile does not cut the save short; the
// program ends within the kit's bound with the settings whole.
TEST_F(AppTest, OthersHoldingTheSettingsFolderDoNotHoldTheQuit) {
  // The test's folders readable to others, as a home folder and the settings folder of older versions are.
  for (const std::string& folder : {dir_.path(), dir_ / "cfg", dir_ / "cfg/Brelmont", configFolder_})
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0) << folder;
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nEditProxyUsername=kept whole\n");
  const struct passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  const std::string folder = configFolder_;
  ForkedHolder otherUser([&] {
    if (::setgid(gid) != 0 || ::setuid(uid) != 0) return 's';
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'L' : 'f';
  });
  ASSERT_EQ(otherUser.Report(), 'L');
  const std::string settings = settings_;
  ForkedHolder stuck([&] {
    static KxFolderLock* lock = new KxFolderLock(settings);  // held until the holder is killed
    return lock->Locked() ? 'L' : 'f';
  });
  ASSERT_EQ(stuck.Report(), 'L');

  const auto program = StartProgram({"-nocheck"});
  ASSERT_TRUE(program->started());
  ASSERT_TRUE(WaitUntil([] { return FindWindowA(nullptr, TrovixCaption) != nullptr; }, kProgramBound.count()))
      << "the program's window never appeared";
  ::kill(program->pid(), SIGTERM);
  ::kill(program->pid(), SIGHUP);
  const int status = WaitForChild(*program);
  EXPECT_TRUE(status == 0 || status == -1) << "the program was still running at the bound: " << status;
  const std::string text = ReadFile(settings_);
  EXPECT_NE(text.find("File Identification=loVantir"), std::string::npos) << text;
  EXPECT_NE(text.find("EditProxyUsername=kept whole"), std::string::npos) << text;
  EXPECT_NE(text.find("CheckBoxDownloadAllUpdateFilesToAuxDir="), std::string::npos) << "the last key: " << text;
  EXPECT_FALSE(Exists(settings_ + ".tmp"));
}

// What stands at the save lock's name in the settings folder and is no lock of the saves, a link to a script of the
// user's or a second name of it: the quit neither follows it nor changes the script, saves without the lock, and its
// line on the standard error says why instead of that another process kept the lock.
TEST_F(AppTest, ALinkAtTheSaveLocksNameIsSaidAndChangesNothing) {
  const std::string script = dir_ / "run.sh";
  const std::string lockFile = configFolder_ + kKxLockFileName;
  const struct {
    const char* name;
    bool hard;
    const char* why;
  } cases[] = {{"a link", false, "a link"}, {"a second name", true, "a hard link, a second name of another file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(lockFile);
    WriteFile(script, "#!/bin/sh\necho kept\n");
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    ASSERT_EQ(c.hard ? ::link(script.c_str(), lockFile.c_str()) : ::symlink(script.c_str(), lockFile.c_str()), 0);
    WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nEditProxyUsername=kept\n");
    const std::string errors = dir_ / "errors";
    const auto program = StartProgram({"-nocheck"}, std::string(TROVIX_BUILD_DIR) + "/trovix", {}, {"", "", errors});
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(WaitUntil([] { return FindWindowA(nullptr, TrovixCaption) != nullptr; }, kProgramBound.count()))
        << "the program's window never appeared";
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(WaitForChild(*program), 0);
    const std::string said = ReadFile(errors);
    EXPECT_NE(
        said.find("trovix: '" + lockFile + "' could not be used as the save lock (" + c.why + "); saving without it\n"),
        std::string::npos)
        << said;
    EXPECT_EQ(said.find("kept the save lock"), std::string::npos) << said;
    const std::string text = ReadFile(settings_);
    EXPECT_NE(text.find("EditProxyUsername=kept"), std::string::npos) << text;
    EXPECT_NE(text.find("CheckBoxDownloadAllUpdateFilesToAuxDir="), std::string::npos) << "the last key: " << text;
    EXPECT_EQ(ReadFile(script), "#!/bin/sh\necho kept\n");
    EXPECT_EQ(Mode(script), 0755);
    struct stat name {};
    struct stat file {};
    ASSERT_EQ(::lstat(lockFile.c_str(), &name), 0);
    ASSERT_EQ(::stat(script.c_str(), &file), 0);
    EXPECT_EQ(S_ISLNK(name.st_mode), !c.hard);
    EXPECT_EQ(name.st_ino == file.st_ino, c.hard) << "the second name stays the script's";
    // No window of this program is left for the next case to find.
    ASSERT_TRUE(WaitUntil([] { return FindWindowA(nullptr, TrovixCaption) == nullptr; }, kProgramBound.count()));
  }
}

// A box of the start-up (the settings file is another program's) waits for a person who may never come; SIGTERM
// saves and ends the program all the same. On a display of the test's own, where the box really waits.
TEST_F(AppTest, SigtermWhileAStartUpBoxWaitsSavesAndExitsZero) {
  VirtualDisplay display;
  if (!display.started()) GTEST_SKIP() << display.why();
  XDesktop desktop(display.name());
  ASSERT_TRUE(desktop.connected());
  WriteFile(settings_, "[Information]\nFile Identification=another program\n");
  // A runtime folder of its own: a program of whatever runs beside the test would otherwise take its start over.
  const std::string runtime = dir_ / "run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  const auto program =
      StartProgram({"-nocheck"}, std::string(TROVIX_BUILD_DIR) + "/trovix",
                   {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.name()}, {"XDG_RUNTIME_DIR", runtime}});
  ASSERT_TRUE(program->started());
  // The box is titled with the program's name alone; the main window's title goes on after it.
  const bool boxShown = Eventually(
      [&] {
        const XDesktop::Window box = desktop.TopLevel("Trovix", true);
        return box && desktop.Viewable(box);
      },
      kProgramBound);
  ::kill(program->pid(), SIGTERM);
  EXPECT_EQ(WaitForChild(*program), 0);
  EXPECT_TRUE(boxShown) << "no box about the settings file";
  EXPECT_NE(ReadFile(settings_).find("File Identification=loVantir"), std::string::npos) << ReadFile(settings_);
}

TEST_F(AppTest, ASecondProgramHandsItsArgumentsOverAndExits) {
  Package(dir_ / "handed/h.trovu", "Handed");
  ASSERT_TRUE(Boot({"-nocheck"}));
  const auto program = StartProgram({"-scandir=" + (dir_ / "handed")});
  ASSERT_TRUE(program->started());
  EXPECT_EQ(WaitForChild(*program), 0) << "the second program did not hand its arguments over and end";
  EXPECT_TRUE(WaitUntil([this] { return Labels().count("Handed") == 1; }, kProgramBound.count()))
      << "the package of the folder handed over never came";
  EXPECT_EQ(W()->ScanDirList, dir_ / "handed");
}

// The names the program once opened in /dev/shm, where any local user may make a name first: the instance record,
// its semaphore and the window-number map, named from the user id and the runtime folder's fingerprint, each as
// shared memory ("trovix.…") and as a named semaphore ("sem.trovix.…").
std::vector<std::string> FormerSharedMemoryNames(const std::string& runtimeFolder) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : runtimeFolder) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(hash));
  const std::string scope = "trovix." + std::to_string(::getuid()) + "." + tag + ".";
  std::vector<std::string> names;
  for (const char* object : {"map.Trovexa", "sem.TrovexaSem", "map.trovix-window-numbers"}) {
    names.push_back("/dev/shm/" + scope + object);
    names.push_back("/dev/shm/sem." + scope + object);
  }
  return names;
}

// Another local user makes every one of those names before the program starts: folders with a file in them, which
// not even root may unlink. They decide nothing: the first start shows its window as the one guarded copy, and a
// second start hands its arguments over and ends. Run as root, which can act as another user.
TEST_F(AppTest, AnotherUsersNamesInTheSharedMemoryFolderDecideNothing) {
  if (std::getenv("TROVIX_APP_CHILD")) {
    // A copy of this program whose runtime folder, where the names were taken, is its own from its start.
    Package(dir_ / "handed/h.trovu", "Handed");
    ASSERT_TRUE(Boot({"-nocheck"}));
    EXPECT_TRUE(W()->Visible());
    ASSERT_TRUE(W()->OneInstance->getIsFirstInstance()) << "the start runs unguarded";
    const auto second = StartProgram({"-scandir=" + (dir_ / "handed")});
    ASSERT_TRUE(second->started());
    EXPECT_EQ(WaitForChild(*second), 0) << "the second start did not hand its arguments over and end";
    EXPECT_TRUE(WaitUntil([this] { return Labels().count("Handed") == 1; }, kProgramBound.count()))
        << "the package of the folder handed over never came";
    return;
  }
  if (::getuid() != 0) GTEST_SKIP() << "needs root, to act as another user";
  const struct passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  const std::string runtime = dir_ / "run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  const std::vector<std::string> names = FormerSharedMemoryNames(runtime + "/trovix");
  struct Taken {
    const std::vector<std::string>& names;
    ~Taken() {
      for (const std::string& name : names) std::filesystem::remove_all(name);
    }
  } taken{names};
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    if (::setgid(gid) != 0 || ::setuid(uid) != 0) std::_Exit(2);
    for (const std::string& name : names) {
      if (::mkdir(name.c_str(), 0755) != 0) std::_Exit(3);
      const int fd = ::open((name + "/taken").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0 || ::write(fd, "another user's\n", 15) != 15) std::_Exit(4);
      ::close(fd);
    }
    std::_Exit(0);
  }
  ASSERT_EQ(WaitForChildExit(other), 0) << "the other user could not make the names (2: no such user, 3 or 4: made)";

  const ChildResult run = RunSelfAsChild("AppTest.AnotherUsersNamesInTheSharedMemoryFolderDecideNothing",
                                         {{"TROVIX_APP_CHILD", "1"}, {"XDG_RUNTIME_DIR", runtime}});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // The names are still the other user's: nothing of the program's went there.
  for (const std::string& name : names) {
    struct stat st {};
    EXPECT_TRUE(::lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid) << name;
  }
}

// Another program of the user's posts the running window a control message, finding the window by its title as
// the README shows; answers the sender's exit status (0: the message was queued for the window).
const char* const kSenderStatus =
    "the sender's status: 2 found no window, 3 the post failed, -2 still running at the bound";
int PostFromAnotherProgram(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto program =
      StartProgram({TrovixCaption, std::to_string(message), std::to_string(wParam), std::to_string(lParam)},
                   std::string(TROVIX_BUILD_DIR) + "/tests/app_sender");
  return program->started() ? WaitForChild(*program) : -1;
}

TEST_F(AppTest, ControlMessagesFromAnotherProgramRescanAndCheck) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  Package(programFolder_ + "late/a.trovu", "Late");
  // 98/97 is no command: the message arrives (the sender's post succeeded) and nothing happens.
  ASSERT_EQ(PostFromAnotherProgram(WM_USER, 98, 97), 0) << kSenderStatus;
  Pump();
  EXPECT_TRUE(Labels().empty());
  EXPECT_FALSE(W()->CheckStarted);
  for (const LPARAM lParam : {LPARAM(96), LPARAM(98)}) {
    const std::string label = "Late " + std::to_string(lParam);
    Package(programFolder_ + "late/" + std::to_string(lParam) + ".trovu", label);
    W()->CheckStarted = false;
    ASSERT_EQ(PostFromAnotherProgram(WM_USER, 98, lParam), 0) << lParam << ": " << kSenderStatus;
    EXPECT_TRUE(WaitUntil([&] { return W()->CheckStarted && Labels().count(label) == 1; }, kProgramBound.count()))
        << lParam << ": the rescan found no \"" << label << "\", or no check started";
  }
  EXPECT_FALSE(W()->Quitting);
}

// A rescan of thousands of packages runs in steps between which the window answers: another program's message
// is answered after the first step, long before the last.
TEST_F(AppTest, TheWindowAnswersAnotherProgramBetweenTheStepsOfARescan) {
  for (int i = 0; i < 2000; ++i)
    Package(programFolder_ + "many/p" + std::to_string(i) + "/p.trovu", "P" + std::to_string(i));
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_EQ(Labels().size(), 2000u);
  // The window's timers move only when the test says, and each step of the rescan does 8 pieces of work.
  platform_testing::ManualClock timers;
  ScopedPassClock steps(std::chrono::milliseconds(1));
  W()->Rescan();
  ASSERT_EQ(W()->Manager->GetPassKind(), KxPassKind::Rescan);
  const auto program =
      StartProgram({"--send", TrovixCaption, "0", "0", "0"}, std::string(TROVIX_BUILD_DIR) + "/tests/app_sender");
  ASSERT_TRUE(program->started());
  EXPECT_EQ(WaitForChild(*program), 0) << "answered";
  EXPECT_EQ(W()->Manager->GetPassKind(), KxPassKind::Rescan) << "before the rescan went on";
  int beats = 0;
  while (W()->Manager->GetPassKind() != KxPassKind::None && beats < 100000) {
    timers.AdvanceTime(10);
    ++beats;
  }
  EXPECT_GT(beats, 100);
  EXPECT_EQ(Labels().size(), 2000u);
  EXPECT_EQ(W()->StatusBar->SimpleText(), "Found 2000 update file(s) that need checking.");
}

TEST_F(AppTest, CloseMessagesFromAnotherProgram) {
  platform_testing::NotificationAreaOverride tray(true);
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=1\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  // Any other pair closes as the close button does: into the tray, as the option says.
  ASSERT_EQ(PostFromAnotherProgram(WM_CLOSE, 0, 0), 0) << kSenderStatus;
  Pump();
  EXPECT_FALSE(W()->Quitting);
  EXPECT_TRUE(W()->IsHiddenOrMinimized());
  Shutdown();

  // 98/99 quits in spite of the option, with either message, and saves first.
  for (const UINT message : {UINT(WM_CLOSE), UINT(WM_USER)}) {
    std::filesystem::remove(settings_ + ".bak");
    ASSERT_TRUE(Boot({"-nocheck"}));
    ASSERT_TRUE(W()->get_shouldclosetotray());
    ASSERT_EQ(PostFromAnotherProgram(message, 98, 99), 0) << message << ": " << kSenderStatus;
    EXPECT_TRUE(WaitUntil([this] { return Closed(); })) << message;
    EXPECT_TRUE(Exists(settings_ + ".bak")) << message;
    Shutdown();
  }
}

TEST_F(AppTest, TheSessionManagersRequestSavesAndQuits) {
  // The request ends the message loop too, which later tests of this process must not inherit.
  if (!std::getenv("TROVIX_APP_CHILD")) {
    EXPECT_EQ(RunSelfAsChild("AppTest.TheSessionManagersRequestSavesAndQuits"), 0);
    return;
  }
  platform_testing::NotificationAreaOverride tray(true);
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCloseToTray=1\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  bool hiddenWithoutQuitting = false;
  W()->OnHide = TNotifyEvent([this, &hiddenWithoutQuitting](TObject*) {
    if (W() && !W()->Quitting) hiddenWithoutQuitting = true;
  });
  platform_testing::RequestSessionEndAsSessionManager();
  EXPECT_TRUE(WaitUntil([this] { return Closed(); }));
  // The end of the session never goes to the tray.
  EXPECT_FALSE(hiddenWithoutQuitting);
  EXPECT_TRUE(WaitUntil([] { return Application->Terminated(); }));
  EXPECT_TRUE(Exists(settings_ + ".bak"));
  EXPECT_NE(ReadFile(settings_).find("CheckBoxCloseToTray=1"), std::string::npos);
  EXPECT_TRUE(Exists(configFolder_ + "DisabledPackages.txt"));
}

TEST_F(AppTest, AnExceptionThatEscapesTheStartIsShownAndTheEntryAnswersOne) {
  struct Case {
    const char* kind;
    const char* shown;
  };
  // One of the class library's exceptions shows its message; any other shows an empty one.
  const Case cases[] = {{"library", "The disk is on fire."}, {"other", ""}};
  const char* kind = std::getenv("TROVIX_APP_CHILD");
  if (!kind) {
    for (const Case& c : cases)
      EXPECT_EQ(RunSelfAsChild("AppTest.AnExceptionThatEscapesTheStartIsShownAndTheEntryAnswersOne", c.kind), 1)
          << c.kind;
    return;
  }
  const Case* mine = nullptr;
  for (const Case& c : cases)
    if (std::string(kind) == c.kind) mine = &c;
  ASSERT_NE(mine, nullptr);
  // The loading step's messages about the refused file fail in turn, so an exception escapes the start-up.
  WriteFile(settings_, "[Information]\nFile Identification=someone else's\n");
  std::vector<std::string> shown;
  DialogAnswerer failing([&](TModalDialogRequest& r) {
    if (r.Text.find("configuration file") != std::string::npos) {
      if (mine == &cases[0]) throw Exception("The disk is on fire");
      throw std::runtime_error("not one of the class library's");
    }
    shown.push_back(r.Text);
    r.Result = IDOK;
  });
  const int code = TrovixStart(programFolder_, {"-nocheck"});
  const bool asExpected = shown.size() == 1 && shown[0] == mine->shown;
  if (!asExpected)
    std::fprintf(stderr, "shown %zu message(s), the last \"%s\"\n", shown.size(),
                 shown.empty() ? "" : shown.back().c_str());
  std::fflush(nullptr);
  // The copy's exit status is the entry's answer, as the program's main() passes it on.
  std::_Exit(asExpected ? code : 3);
}

}  // namespace
