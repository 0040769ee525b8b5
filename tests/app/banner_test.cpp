// The banner (counted from the engine's entries), the status bar, the network log, the notice click and the
// tray icon's images.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Kxutils_dpi.h"
#include "components/ButtonsNew.h"
#include "components/NoticePopUp.h"
#include "components/NotifyTrayIcon.h"
#include "components/gif/GIFImage.h"
#include "controls/Gscollection.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/NotificationArea.h"
#include "platform/testing/RichEditLayout.h"
#include "platform/vcl/Graphics.h"
#include "tests/app/app_support.h"
#include "tests/engine/http_server_support.h"
#include "tests/support/gui/Input.h"
#include "tests/support/gui/Pixels.h"

namespace fs = std::filesystem;

namespace {

// The glyph files, each a plain square of its own colour, and the animations, each of its own width.
// clang-format off
const std::vector<std::pair<std::string, TColor>> GlyphColors = {
    {"ButtonGo1.bmp", TColor(0x00C000)},      {"ButtonInstall1.bmp", TColor(0xC00000)},
    {"ButtonInstallNew1.bmp", TColor(0x00C0C0)}, {"ButtonCancel1.bmp", TColor(0x0000C0)},
    {"ButtonExit1.bmp", TColor(0x808080)}};
const std::vector<std::pair<std::string, int>> AnimationWidths = {
    {"AniChecking1.gif", 11}, {"AniInstalling1.gif", 22}, {"Blank.gif", 33}};
// clang-format on

enum State { UpToDate, Needs, VersionBusy, UpdateBusy, Undetermined, NotInstalled, Hidden, BusyUndetermined };

class Banner : public AppTest {
 protected:
  std::string Animations() const { return programFolder_ + "Animations/"; }

  void CodedAnimations() {
    fs::create_directories(Animations());
    for (const auto& [file, color] : GlyphColors) {
      TBitmap image;
      image.SetSize(24, 24);
      image.Canvas()->Brush()->SetColor(color);
      image.Canvas()->FillRect(TRect(0, 0, 24, 24));
      image.SaveToFile(Animations() + file);
    }
    for (const auto& [file, width] : AnimationWidths) {
      TBitmap image;
      image.SetSize(width, 7);
      TGIFImage gif;
      gif.Assign(&image);
      gif.SaveToFile(Animations() + file);
    }
  }

  // Boots on `count` packages with no check; their states are then set on the engine's own entries.
  void BootWith(int count) {
    for (int i = 0; i < count; ++i)
      Package(programFolder_ + "p" + std::to_string(i) + "/p.trovu", "P" + std::to_string(i));
    ASSERT_TRUE(Boot({"-nocheck"}));
    ASSERT_EQ(W()->Manager->GetEntryCount(), count);
  }

  void Set(int index, State state) {
    KxUpdateEntry* e = W()->Manager->GetEntry(index);
    e->SetVisible(state != Hidden);
    e->SetNotInstalled(state == NotInstalled);
    e->SetLastDownloadType(state == VersionBusy ? 1 : state == UpdateBusy ? 0 : 2);
    e->SetStatusCode(state == VersionBusy        ? KxUpdateEntry::StatusRetrievingVersion
                     : state == UpdateBusy       ? KxUpdateEntry::StatusRetrievingUpdate
                     : state == BusyUndetermined ? 4
                                                 : KxUpdateEntry::StatusGotVersion);
    e->SetResultCode(state == Needs || state == UpdateBusy                ? KxUpdateEntry::ResultNeedsUpdate
                     : state == Undetermined || state == BusyUndetermined ? KxUpdateEntry::ResultNoRemoteVersion
                                                                          : KxUpdateEntry::ResultUpToDate);
  }

  // The glyph file shown, known by its colour; "" when the button has none.
  std::string GlyphFile() const {
    TBitmap* glyph = W()->ButtonBanner->GetGlyph();
    if (glyph->Width() == 0) return "";
    EXPECT_EQ(glyph->Width(), KX_ScaleByDpi(48));
    EXPECT_EQ(glyph->Height(), KX_ScaleByDpi(48));
    const TColor center = glyph->Canvas()->Pixels(glyph->Width() / 2, glyph->Height() / 2);
    for (const auto& [file, color] : GlyphColors)
      if (center == color) return file;
    return "?";
  }

  // The animation shown, known by its width; "" when the place is blank.
  std::string AnimationFile() const {
    TGraphic* graphic = W()->ImageAnimation->Picture()->Graphic();
    EXPECT_EQ(graphic, W()->AnimationGraphic);
    if (!graphic) return "";
    auto* gif = dynamic_cast<TGIFImage*>(graphic);
    EXPECT_TRUE(gif && gif->DrawOptions().Contains(goDirectDraw));
    for (const auto& [file, width] : AnimationWidths)
      if (graphic->Width() == width) return file;
    return "?";
  }
};

struct BannerCase {
  std::vector<State> states;
  bool offerInstallNew;
  int mode, kind;
  std::string caption, glyph, animation, status, headline, info;
  bool installAll, abort;
};

TEST_F(Banner, CountersGiveModeKindFilesAndTexts) {
  const std::string keep = "status before";
  // clang-format off
  const std::vector<BannerCase> cases = {
      {{Needs}, false, 2, 4, "UPDATE NOW", "ButtonInstall1.bmp", "Blank.gif", "Ready to download updates.",
       "Ready to download and install updates.", "There is 1 package that needs to be updated..", true, false},
      {{Needs, Needs, UpToDate}, false, 2, 4, "UPDATE NOW", "ButtonInstall1.bmp", "Blank.gif",
       "Ready to download updates.", "Ready to download and install updates.",
       "There are 2 packages that need to be updated..", true, false},
      {{VersionBusy, VersionBusy, VersionBusy}, false, 4, 1, "CANCEL", "ButtonCancel1.bmp", "AniChecking1.gif", keep,
       "Checking for updates to your software..", "Waiting for info from 3 packages..", false, true},
      {{VersionBusy, UpToDate}, false, 4, 1, "CANCEL", "ButtonCancel1.bmp", "AniChecking1.gif", keep,
       "Checking for updates to your software..", "Waiting for info from 1 package..", false, true},
      {{UpdateBusy, VersionBusy}, false, 4, 2, "CANCEL", "ButtonCancel1.bmp", "AniInstalling1.gif", keep,
       "Downloading and installing updates..", "Retrieving installation files for 1 package..", true, true},
      {{UpdateBusy, UpdateBusy}, false, 4, 2, "CANCEL", "ButtonCancel1.bmp", "AniInstalling1.gif", keep,
       "Downloading and installing updates..", "Retrieving installation files for 2 packages..", true, true},
      {{Undetermined, Undetermined}, false, 1, 3, "CHECK NOW", "ButtonGo1.bmp", "Blank.gif",
       "Ready to check for updates.", "Ready to check for updates.", "There are 2 packages that need checking..", false,
       false},
      {{Undetermined, UpToDate}, false, 1, 3, "CHECK NOW", "ButtonGo1.bmp", "Blank.gif",
       "Ready to check for updates.", "Ready to check for updates.", "There is 1 package that needs checking..", false,
       false},
      {{Hidden, Hidden}, false, 5, 5, "EXIT", "ButtonExit1.bmp", "Blank.gif", "", "Nothing to do.", "", false, false},
      {{UpToDate, Hidden}, false, 6, 4, "EXIT", "ButtonExit1.bmp", "Blank.gif", "", "Operations Complete.",
       "No updates are needed.  You may now exit this program.", false, false},
      {{BusyUndetermined}, false, 4, 3, "CANCEL", "ButtonCancel1.bmp", "Blank.gif", keep, "Nothing to do.",
       "No updates are needed.  You may now exit this program.", false, true},
      {{UpToDate, NotInstalled}, false, 6, 4, "EXIT", "ButtonExit1.bmp", "Blank.gif", "", "Greetings!",
       "There is 1 package that can be installed if desired\r\n (right-click on entry to choose options)..", false,
       false},
      {{NotInstalled, NotInstalled, NotInstalled}, false, 6, 4, "EXIT", "ButtonExit1.bmp", "Blank.gif", "",
       "Greetings!",
       "There are 3 packages that can be installed if desired\r\n (right-click on entry to choose options)..", false,
       false},
      {{NotInstalled, UpToDate}, true, 3, 4, "INSTALL NOW", "ButtonInstallNew1.bmp", "Blank.gif", "Ready to install.",
       "Ready to install new packages.",
       "There is 1 package that is ready to be installed..\r\n (right-click entryand choose from options).", false,
       false},
      {{NotInstalled, NotInstalled}, true, 3, 4, "INSTALL NOW", "ButtonInstallNew1.bmp", "Blank.gif",
       "Ready to install.", "Ready to install new packages.",
       "There are 2 packages that are ready to be installed..\r\n (right-click entryand choose from options).", false,
       false},
  };
  // clang-format on
  CodedAnimations();
  BootWith(3);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const BannerCase& t = cases[c];
    SCOPED_TRACE("case " + std::to_string(c));
    for (int i = 0; i < 3; ++i) Set(i, i < static_cast<int>(t.states.size()) ? t.states[i] : Hidden);
    W()->OfferInstallNew = t.offerInstallNew;
    W()->BannerMode = W()->BannerAnimationKind = 0;
    W()->StatusBar->SetSimpleText(keep);
    W()->UpdateBanner();
    EXPECT_EQ(W()->BannerMode, t.mode);
    EXPECT_EQ(W()->BannerAnimationKind, t.kind);
    EXPECT_EQ(W()->ButtonBanner->Caption(), t.caption);
    EXPECT_EQ(GlyphFile(), t.glyph);
    EXPECT_EQ(AnimationFile(), t.animation);
    EXPECT_EQ(W()->StatusBar->SimpleText(), t.status);
    EXPECT_EQ(W()->LabelBannerHeadline->Caption(), t.headline);
    EXPECT_EQ(W()->LabelBannerInfo->Caption(), t.info);
    EXPECT_EQ(W()->ButtonInstallAll->Enabled(), t.installAll);
    EXPECT_EQ(W()->MenuItemDownloadAll->Enabled(), t.installAll);
    EXPECT_EQ(W()->ButtonInterrupt->Enabled(), t.abort);
    EXPECT_EQ(W()->MenuItemAbortDownloading->Enabled(), t.abort);
  }
}

// The banner over packages that the engine itself brought into their states: found by a rescan, checked against
// a server on this machine, unticked, downloading, shown on either tab. What the banner says is written down for
// each, not worked out from the entries.
class BannerOfPackages : public AppTest {
 protected:
  // A package's kind: what its description says and what the server answers for it.
  enum Kind {
    Same,          // installed 1.0; the server has 1.0
    Newer,         // installed 1.0; the server has 2.0, and holds the update's download back
    Missing,       // installed 1.0; the server has no version file for it
    Waiting,       // installed 1.0; the server holds its version file back
    NotInstalled,  // not installed; the server has 2.0
    Unticked,      // a Newer the user unticked
  };

  BannerOfPackages()
      : server_([this](httplib::Server& s, LoopbackServer&) {
          s.Get(R"(/(\w+)\.(\w+))", [this](const httplib::Request& q, httplib::Response& r) {
            const std::string name = q.matches[1], type = q.matches[2];
            if (name == "missing") {
              r.status = 404;
              return;
            }
            const bool held = name == "waiting" || type == "bin";
            if (held) ++held_;
            // Bounded: the fixture's end lets every held answer go.
            for (int i = 0; held && hold_ && i < 4000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            r.set_content(type == "bin" ? "update" : Version(name == "same" ? "1.0" : "2.0"), "text/xml");
          });
        }) {
    ClearProxyEnvironment();
  }
  // The window goes before the held answers: no update is ever stored.
  ~BannerOfPackages() override {
    Shutdown();
    hold_ = false;
  }

  static std::string Version(const std::string& version) {
    return "<?xml version=\"1.0\"?>\n<root>\n<Program_Version>" + version + "</Program_Version>\n</root>\n";
  }

  // Packages "P0", "P1", ... of these kinds, in a folder of their own.
  void Describe(const std::vector<Kind>& kinds) {
    fs::remove_all(folder_);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      const Kind k = kinds[i];
      const char* remote = k == Same ? "same" : k == Missing ? "missing" : k == Waiting ? "waiting" : "newer";
      const std::string label = "P" + std::to_string(i);
      fs::create_directories(folder_ + label);
      WriteFile(folder_ + label + "/p.trovu",
                "<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Label>" + label + "</Label>\n<Version>" +
                    (k == NotInstalled ? "not installed" : "1.0") + "</Version>\n<VersionFileRemote>" +
                    server_.Url("/" + std::string(remote) + ".xml") + "</VersionFileRemote>\n<UpdateFile>" +
                    server_.Url("/" + label + ".bin") + "</UpdateFile>\n<UpdateMethod>store</UpdateMethod>\n" +
                    "</Local>\n</root>\n");
    }
  }

  KxUpdateEntry* EntryOf(const std::string& label) const {
    for (int i = 0; W()->Manager && i < W()->Manager->GetEntryCount(); ++i)
      if (W()->Manager->GetEntry(i)->GetLocalLabel() == label) return W()->Manager->GetEntry(i);
    return nullptr;
  }

  const std::string folder_ = dir_ / "packages/";
  std::atomic<bool> hold_{true};  // until the fixture ends
  std::atomic<int> held_{0};
  LoopbackServer server_;
};

TEST_F(BannerOfPackages, TheBannerSaysWhatThePackagesAreDoing) {
  enum Action { Nothing, Check, CheckAndInstall };
  struct Case {
    const char* name;
    std::vector<Kind> kinds;
    std::vector<std::string> arguments;  // besides -nocheck
    Action action;
    int mode;
    std::string caption, headline, info;
  };
  const std::string one = "There is 1 package that ", two = "There are 2 packages that ";
  const std::string installable = "can be installed if desired\r\n (right-click on entry to choose options)..";
  const std::string done = "No updates are needed.  You may now exit this program.";
  // clang-format off
  const std::vector<Case> cases = {
      {"found, not checked", {Same, Newer}, {}, Nothing, bmCheck, "CHECK NOW",
       "Ready to check for updates.", two + "need checking.."},
      {"checked, all up to date", {Same, Same}, {}, Check, bmNothingToDo, "EXIT",
       "Operations Complete.", done},
      {"checked, two need an update", {Newer, Same, Newer}, {}, Check, bmUpdate, "UPDATE NOW",
       "Ready to download and install updates.", two + "need to be updated.."},
      {"checked, a version file missing", {Missing, Same}, {}, Check, bmCheck, "CHECK NOW",
       "Ready to check for updates.", one + "needs checking.."},
      {"an update goes before a version file missing", {Missing, Newer}, {}, Check, bmUpdate, "UPDATE NOW",
       "Ready to download and install updates.", one + "needs to be updated.."},
      {"a version file on its way", {Waiting, Same}, {}, Check, bmCancel, "CANCEL",
       "Checking for updates to your software..", "Waiting for info from 1 package.."},
      {"an update on its way", {Newer, Same}, {}, CheckAndInstall, bmCancel, "CANCEL",
       "Downloading and installing updates..", "Retrieving installation files for 1 package.."},
      {"an unticked update is left out", {Newer, Unticked}, {}, Check, bmUpdate, "UPDATE NOW",
       "Ready to download and install updates.", one + "needs to be updated.."},
      {"nothing ticked", {Unticked}, {}, Check, bmNoPackages, "EXIT", "Nothing to do.", ""},
      {"no packages", {}, {}, Nothing, bmNoPackages, "EXIT", "Nothing to do.", ""},
      {"the first tab leaves out what is not installed", {NotInstalled, Same}, {}, Check, bmNothingToDo, "EXIT",
       "Operations Complete.", done},
      {"the second tab, not checked", {NotInstalled, Same}, {"-gotonewtab"}, Nothing, bmCheck, "CHECK NOW",
       "Ready to check for updates.", one + "needs checking.."},
      {"the second tab, checked", {NotInstalled, NotInstalled, Same}, {"-gotonewtab"}, Check, bmNothingToDo, "EXIT",
       "Greetings!", two + installable},
      {"a folder named on the command line offers to install", {NotInstalled, Same}, {"@folder"}, Check,
       bmInstallNew, "INSTALL NOW", "Ready to install new packages.",
       one + "is ready to be installed..\r\n (right-click entryand choose from options)."},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shutdown();
    held_ = 0;
    Describe(c.kinds);
    std::vector<std::string> arguments{"-nocheck", "-scandir=" + folder_};
    for (const std::string& argument : c.arguments) arguments.push_back(argument == "@folder" ? folder_ : argument);
    ASSERT_TRUE(Boot(arguments));
    ASSERT_EQ(W()->Manager->GetEntryCount(), static_cast<int>(c.kinds.size()));
    for (std::size_t i = 0; i < c.kinds.size(); ++i)
      if (c.kinds[i] == Unticked) EntryOf("P" + std::to_string(i))->SetEnabled(false);
    if (c.action != Nothing) {
      W()->CheckUpdatesNow(true);
      // Until every version file has come but the one held back.
      const auto settled = [&] {
        int waiting = 0;
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
          if (c.kinds[i] == Waiting)
            ++waiting;
          else if (!EntryOf("P" + std::to_string(i))->IsIdle())
            return false;
        return held_ == waiting;
      };
      ASSERT_TRUE(WaitUntil(settled, 15000));
    }
    if (c.action == CheckAndInstall) {
      W()->InstallAll(true);
      ASSERT_TRUE(WaitUntil([&] { return held_ == 1; }, 15000)) << "no download began";
    }
    W()->UpdateBanner();
    EXPECT_EQ(W()->BannerMode, c.mode);
    EXPECT_EQ(W()->ButtonBanner->Caption(), c.caption);
    EXPECT_EQ(W()->LabelBannerHeadline->Caption(), c.headline);
    EXPECT_EQ(W()->LabelBannerInfo->Caption(), c.info);
  }
}

TEST_F(Banner, AnUnchangedModeAndKindReloadNothingAndMissingOrBrokenFilesLeaveThemEmpty) {
  CodedAnimations();
  BootWith(2);
  Set(0, Needs);
  Set(1, UpToDate);
  W()->UpdateBanner();
  ASSERT_EQ(GlyphFile(), "ButtonInstall1.bmp");
  ASSERT_EQ(AnimationFile(), "Blank.gif");
  TGraphic* shown = W()->AnimationGraphic;
  W()->StatusBar->SetSimpleText("typed meanwhile");
  // Without the files a reload would leave the glyph and the animation empty: an unchanged state keeps both.
  fs::remove_all(Animations());
  Set(1, Needs);
  W()->UpdateBanner();
  EXPECT_EQ(GlyphFile(), "ButtonInstall1.bmp");
  EXPECT_EQ(W()->AnimationGraphic, shown);
  EXPECT_EQ(W()->StatusBar->SimpleText(), "typed meanwhile") << "no mode change, no status text";
  EXPECT_EQ(W()->LabelBannerInfo->Caption(), "There are 2 packages that need to be updated..") << "texts always";

  // A changed state with the files missing: no glyph, a blank animation, and the banner goes on.
  Set(0, VersionBusy);
  W()->UpdateBanner();
  EXPECT_EQ(W()->BannerMode, 4);
  EXPECT_EQ(GlyphFile(), "");
  EXPECT_EQ(AnimationFile(), "");
  EXPECT_EQ(W()->ButtonBanner->Caption(), "CANCEL");
  EXPECT_EQ(W()->LabelBannerHeadline->Caption(), "Checking for updates to your software..");

  // Broken files do the same.
  fs::create_directories(Animations());
  for (const auto& [file, color] : GlyphColors) WriteFile(Animations() + file, "BM not a bitmap");
  for (const auto& [file, width] : AnimationWidths) WriteFile(Animations() + file, "GIF89a broken");
  Set(0, Undetermined);
  Set(1, UpToDate);
  W()->UpdateBanner();
  EXPECT_EQ(W()->BannerMode, 1);
  EXPECT_EQ(GlyphFile(), "");
  EXPECT_EQ(AnimationFile(), "");
  EXPECT_EQ(W()->LabelBannerHeadline->Caption(), "Ready to check for updates.");
}

TEST_F(Banner, TheShippedFilesLoadAndTheGifAnimates) {
  fs::copy(std::string(TROVIX_BUILD_DIR) + "/Animations", Animations(), fs::copy_options::recursive);
  BootWith(1);
  Set(0, VersionBusy);
  W()->UpdateBanner();
  EXPECT_EQ(W()->ButtonBanner->GetGlyph()->Width(), KX_ScaleByDpi(48));
  auto* gif = dynamic_cast<TGIFImage*>(W()->AnimationGraphic);
  ASSERT_NE(gif, nullptr);
  EXPECT_GT(gif->Images()->Count(), 1);
  EXPECT_TRUE(gif->DrawOptions().Contains(goDirectDraw));
  EXPECT_TRUE(gif->DrawOptions().Contains(goAnimate));
}

TEST_F(Banner, TheButtonActsOnItsMode) {
  std::optional<platform_testing::ManualClock> clock(std::in_place);
  CodedAnimations();
  BootWith(1);
  Set(0, Undetermined);
  W()->UpdateBanner();
  ASSERT_EQ(W()->BannerMode, 1);
  W()->Show();
  Pump();
  // Long enough after the start's changes of role for a click of its own.
  clock->AdvanceTime(GetDoubleClickTime());
  input::Click(W()->ButtonBanner->Handle(), POINT{40, 30});
  Pump();
  EXPECT_TRUE(W()->CheckStarted) << "CHECK NOW checks";
  Set(0, Hidden);
  W()->UpdateBanner();
  ASSERT_EQ(W()->BannerMode, 5);
  // Long enough after the last click and the change of role for a click of its own.
  clock->AdvanceTime(GetDoubleClickTime());
  input::Click(W()->ButtonBanner->Handle(), POINT{40, 30});
  Pump();
  EXPECT_TRUE(W()->Quitting) << "EXIT quits when closing does not go to the tray";
  clock.reset();
  EXPECT_TRUE(WaitUntil([this] { return Closed(); })) << "and the window closes";
}

// The button changes its role as soon as a check ends, and a check of local packages ends well within a double
// click: a click that comes within the double-click time of the button's previous click, or of its change of
// role, does nothing, so the second click of a double click never carries out the role the first one led to. The
// clock stands still while the window starts, so the start's last change of role (to CHECK NOW) is at time 0;
// the only package has no version file to fetch, so CHECK NOW checks it at once. Checked so, it needs no check
// again, and the button would offer EXIT: the package is set back to one that needs checking, in the same instant.
TEST_F(Banner, AClickTooSoonAfterTheLastClickOrAChangeOfRoleDoesNothing) {
  platform_testing::ManualClock clock;
  const DWORD d = GetDoubleClickTime();
  ASSERT_GT(d, 2u);
  // So many milliseconds after the step before: a click that checks, a click that quits, a click that does
  // nothing, a click whose press the desktop counted as the second of a double click (which does nothing), or
  // the button offers EXIT (its package hidden).
  enum Step { Checks, Quits, Nothing, SecondOfDouble, ToExit };
  const struct {
    const char* name;
    std::vector<std::pair<DWORD, Step>> steps;
  } cases[] = {
      {"a click just after the start", {{d - 1, Nothing}, {d, Checks}}},
      {"a double click on CHECK NOW checks once", {{d, Checks}, {d - 1, Nothing}}},
      {"a click one double-click time after the last", {{d, Checks}, {d, Checks}}},
      {"a run of quick clicks is one click", {{d, Checks}, {d - 1, Nothing}, {d - 1, Nothing}, {d, Checks}}},
      // The click after the change of role comes long after the last click.
      {"a click just after a change of role", {{d, Checks}, {d / 2, ToExit}, {d - 1, Nothing}, {d, Quits}}},
      {"a click one double-click time after a change of role", {{d, ToExit}, {d, Quits}}},
      // As when the window was busy: the desktop counts by the times of the presses, the window handles them later.
      {"a double click handled late", {{d, Checks}, {2 * d, SecondOfDouble}, {d, Checks}}},
  };
  CodedAnimations();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shutdown();
    BootWith(1);
    W()->Show();
    Pump();
    ASSERT_EQ(W()->ButtonBanner->Caption(), "CHECK NOW");
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const auto [after, step] = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      clock.AdvanceTime(after);
      if (step == ToExit) {
        Set(0, Hidden);
        W()->UpdateBanner();
        ASSERT_EQ(W()->ButtonBanner->Caption(), "EXIT");
        continue;
      }
      W()->CheckStarted = false;
      input::MouseDown(W()->ButtonBanner->Handle(), POINT{40, 30}, VK_LBUTTON, step == SecondOfDouble);
      input::MouseUp(W()->ButtonBanner->Handle(), POINT{40, 30}, VK_LBUTTON);
      Pump();
      EXPECT_EQ(W()->CheckStarted, step == Checks);
      EXPECT_EQ(W()->Quitting, step == Quits);
      if (W()->Quitting) break;
      if (step == Checks) Set(0, Undetermined);
      W()->UpdateBanner();
      ASSERT_EQ(W()->ButtonBanner->Caption(), W()->BannerMode == bmCheck ? "CHECK NOW" : "EXIT") << "no other role";
    }
  }
}

// Tab onto the banner's button shows the focus on it, in the window as it is laid out; Tab away gives back the
// picture it had.
TEST_F(Banner, TabOntoTheButtonShowsTheFocusAndTabAwayTakesItOff) {
  CodedAnimations();
  BootWith(1);
  Pump();
  HWND button = W()->ButtonBanner->Handle();
  auto picture = [button] { return Capture(button)->Snapshot(); };
  W()->GsGridUpdates->SetFocus();
  Pump();
  const std::string unfocused = picture();
  // Tab goes round the window's controls and comes to the button.
  for (int i = 0; i < 30 && !W()->ButtonBanner->Focused(); ++i) {
    input::Key(VK_TAB, "\t");
    Pump();
  }
  ASSERT_TRUE(W()->ButtonBanner->Focused());
  const std::string focused = picture();
  EXPECT_TRUE(focused != unfocused) << "the focus shows";
  input::Key(VK_TAB, "\t");
  Pump();
  ASSERT_FALSE(W()->ButtonBanner->Focused());
  EXPECT_TRUE(picture() == unfocused) << "and goes with it";
}

TEST_F(Banner, StatusTextsDoubleTheirAmpersandsAndHintsReachTheStatusBar) {
  BootWith(1);
  W()->SetStatusText("a & b");
  EXPECT_EQ(W()->StatusBar->SimpleText(), "a && b");
  W()->SetStatusText("plain text");
  EXPECT_EQ(W()->StatusBar->SimpleText(), "plain text");
  Application->SetHint(W()->ButtonCheckNow->Hint());
  EXPECT_EQ(W()->StatusBar->SimpleText(), "Check if any known programs have updates available");
  Application->SetHint("");
  EXPECT_EQ(W()->StatusBar->SimpleText(), "");
}

// The status bar shows the file it tells of by the notice's rule, not cut at its end: the name whole and whole
// folders left out of the middle at one ellipsis, fitted again as the bar is resized; the folders give way before
// the reason after a failure, which stays whole where the folders' room holds it. The notice beside it shows the path
// and the reason below it.
TEST_F(Banner, AFileInTheStatusBarKeepsItsNameWholeAsTheNoticeDoes) {
  BootWith(1);
  W()->Show();
  Pump();
  const std::string ellipsis = "\xE2\x80\xA6", name = "slowpoke_v20_d20261201 & co.bin";
  std::string deep = "/home/ann/Downloads/";
  for (int i = 1; i <= 30; ++i) deep += "shelf-" + std::to_string(i) + "/";
  const std::string why = "SHA-256 did not match; the file was removed.";
  const std::string dash = " \xE2\x80\x94 ";
  TBitmap measure;
  measure.Canvas()->Font()->Assign(W()->StatusBar->Font());
  const auto shown = [&] {
    std::string text = W()->StatusBar->SimpleText();
    for (std::size_t at = text.find("&&"); at != std::string::npos; at = text.find("&&", at + 1)) text.erase(at, 1);
    return text;
  };
  const struct {
    const char* what;
    int width;
    std::string path, why, title;
    bool whole;
  } cases[] = {
      {"a short path in a wide window", 1200, "/home/ann/Downloads/" + name, "", "Download Complete:", true},
      {"a deep path", 700, deep + name, "", "Download Complete:", false},
      {"a deep path, narrower", 500, deep + name, "", "Download Complete:", false},
      {"a deep path that failed", 800, deep + name, why, "Download FAILED:", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    W()->SetBounds(W()->Left(), W()->Top(), c.width, W()->Height());
    Pump();
    W()->TellFile({c.title, "", c.path, c.why, !c.why.empty(), false});
    const std::string lead = c.title + " ", tail = c.why.empty() ? "" : dash + c.why;
    const std::string text = shown();
    ASSERT_EQ(text.rfind(lead, 0), 0u) << text;
    ASSERT_GE(text.size(), lead.size() + tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    const std::string path = text.substr(lead.size(), text.size() - lead.size() - tail.size());
    EXPECT_LE(measure.Canvas()->TextWidth(text), W()->StatusBar->ClientWidth() - 4) << text;
    EXPECT_EQ(path.substr(path.size() - name.size() - 1), "/" + name) << "the name whole: " << path;
    if (c.whole) {
      EXPECT_EQ(path, c.path);
      EXPECT_NE(W()->StatusBar->SimpleText().find("&&"), std::string::npos) << "an ampersand shows as typed";
      continue;
    }
    // Whole folders from the start and from the end, at one ellipsis.
    const std::size_t cut = path.find(ellipsis);
    ASSERT_NE(cut, std::string::npos) << path;
    EXPECT_EQ(path.find(ellipsis, cut + 1), std::string::npos) << path;
    const std::string before = path.substr(0, cut), after = path.substr(cut + ellipsis.size());
    EXPECT_EQ(c.path.rfind(before, 0), 0u) << before;
    EXPECT_EQ(c.path.substr(c.path.size() - after.size()), after) << after;
    EXPECT_EQ(after.rfind("/", 0), 0u) << after;
  }
  // Wider again, the same line shows the path whole.
  W()->SetBounds(W()->Left(), W()->Top(), 4000, W()->Height());
  Pump();
  const std::string wide = shown();
  EXPECT_EQ(wide, "Download FAILED: " + deep + name + dash + why) << W()->StatusBar->ClientWidth();

  // The notice: the title, the path fitted in its lines, and the reason below it.
  for (int i = 31; i <= 60; ++i) deep += "shelf-" + std::to_string(i) + "/";
  W()->TellFile({"Download FAILED:", "", deep + name, why, true, true});
  Pump();
  ASSERT_FALSE(W()->NoticePopUpNewUpdate->Notices().empty());
  TfrmNoticePopUp* notice = W()->NoticePopUpNewUpdate->Notices().back();
  // Slid in to its full size, one tick at a time.
  for (int tick = 0; notice->tmrScroll->Enabled() && tick < 100; ++tick) notice->tmrScrollTimer(notice->tmrScroll);
  Pump();
  EXPECT_EQ(notice->lblTitle->Caption(), "Download FAILED:");
  const std::string body = notice->lblText->Caption();
  const std::size_t reason = body.rfind("\r\n");
  ASSERT_NE(reason, std::string::npos) << body;
  EXPECT_EQ(body.substr(reason + 2), why);
  std::string fitted = body.substr(0, reason);
  for (std::size_t at = fitted.find("\r\n"); at != std::string::npos; at = fitted.find("\r\n")) fitted.erase(at, 2);
  ASSERT_GT(fitted.size(), name.size());
  EXPECT_EQ(fitted.substr(fitted.size() - name.size() - 1), "/" + name) << body;
  EXPECT_NE(fitted.find(ellipsis), std::string::npos) << "the path gave up folders, not the reason: " << body;
  EXPECT_LE(notice->lblText->Top() + notice->lblText->Height(), notice->pnlBorder->Height());
  W()->NoticePopUpNewUpdate->ClosePopUps();
}

// Where the last download was put, or why it failed, stays in the status bar after its batch, also when the engine
// says it only after the batch ended: the banner's own texts on a change of mode ("Ready to download updates.", the
// empty one of EXIT) leave it there. New work on the packages takes that hold away, so does any other text, and the
// banner's next change of mode speaks again; a failure is held through later downloads and their successes, until a
// check begins.
TEST_F(Banner, WhereADownloadWentStaysUntilNewWorkOrAnotherText) {
  CodedAnimations();
  BootWith(1);
  const std::string folder = dir_ / "home/Downloads";
  const std::string kept = "Download Complete: " + folder + "/atlas.zip";
  const std::string later = "Download Complete: " + folder + "/atlas_1.zip";
  const std::string why = "The folder could not be written: No space left on device.";
  const std::string failed = "Download FAILED: " + folder + " \xE2\x80\x94 " + why;
  struct Step {
    const char* what;
    std::optional<State> state;  // the package's new state, shown by the banner
    const char* title;           // else the engine's word on a file (its title, path and why) ...
    std::string path, why;
    std::string said;  // ... or a text said to the status bar
    std::string status;
  };
  const Step steps[] = {
      {"a download begins", UpdateBusy, nullptr, "", "", "", "Ready to download updates."},
      {"it is kept", std::nullopt, "Download Complete:", folder + "/atlas.zip", "", "", kept},
      {"the batch ends", Needs, nullptr, "", "", "", kept},
      {"the version is unknown again", Undetermined, nullptr, "", "", "", kept},
      {"the package is hidden", Hidden, nullptr, "", "", "", kept},
      {"a check begins", VersionBusy, nullptr, "", "", "", kept},
      {"the check ends", Needs, nullptr, "", "", "", "Ready to download updates."},
      {"another batch begins", UpdateBusy, nullptr, "", "", "", "Ready to download updates."},
      {"its update cannot be kept", std::nullopt, "Download FAILED:", folder, why, "", failed},
      {"the batch ends after a failure", Needs, nullptr, "", "", "", failed},
      // A failure stays through the batches after it, and their successes do not replace it.
      {"a third batch begins", UpdateBusy, nullptr, "", "", "", failed},
      {"and ends before its update is kept", Needs, nullptr, "", "", "", failed},
      {"its update is kept", std::nullopt, "Download Complete:", folder + "/atlas_1.zip", "", "", failed},
      {"every package is up to date", UpToDate, nullptr, "", "", "", failed},
      // Until a check begins.
      {"a check begins after the failure", VersionBusy, nullptr, "", "", "", failed},
      {"and ends", Needs, nullptr, "", "", "", "Ready to download updates."},
      {"an update kept after the check", std::nullopt, "Download Complete:", folder + "/atlas_1.zip", "", "", later},
      {"another text", std::nullopt, nullptr, "", "", "Checking for updates..", "Checking for updates.."},
      {"the check ends", Undetermined, nullptr, "", "", "", "Ready to check for updates."},
  };
  Set(0, Needs);
  W()->UpdateBanner();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.state) {
      Set(0, *step.state);
      W()->UpdateBanner();
    } else if (step.title) {
      W()->TellFile({step.title, "", step.path, step.why, !step.why.empty(), false});
    } else {
      W()->SetStatusText(step.said);
    }
    EXPECT_EQ(W()->StatusBar->SimpleText(), step.status);
  }
}

TEST_F(Banner, LogLinesAreRedOrBlackAndNoneAfterTheQuitBegan) {
  BootWith(1);
  TRichEdit* log = O()->RichEditHistoryLog;
  log->Lines()->Clear();
  W()->AddNetworkLogLine("fetched fine", 0);
  W()->AddNetworkLogLine("failed badly", 1);
  W()->AddNetworkLogLine("fine again", 0);
  W()->Quitting = true;
  W()->AddNetworkLogLine("after the quit", 1);
  W()->Quitting = false;
  ASSERT_EQ(log->Lines()->Count(), 3);
  const std::string text = log->Text();
  const std::vector<std::pair<std::string, TColor>> expected = {
      {"fetched fine", clBlack}, {"failed badly", TColor(0x0000FF)}, {"fine again", clBlack}};
  for (const auto& [line, color] : expected) {
    SCOPED_TRACE(line);
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    log->SetSelStart(static_cast<int>(at));
    log->SetSelLength(static_cast<int>(line.size()));
    EXPECT_EQ(ColorToRGB(log->SelAttributes()->Color()), ColorToRGB(color));
  }
}

// The log of a long check: the lines cost nothing to lay out while the page is not shown, showing it puts only the
// lines in view at the end into its document and lays them out, and past its limit the oldest lines go with their
// colours and the length kept right.
TEST_F(Banner, TheLogLaysOutWhatItShowsAndKeepsItsNewestLines) {
  BootWith(1);
  TRichEdit* log = O()->RichEditHistoryLog;
  log->Lines()->Clear();
  // Multi-byte text: the text's length is counted in bytes.
  auto line = [](int i) { return "line " + std::to_string(i) + (i % 3 ? " fetched" : " größer als erwartet"); };
  for (int i = 0; i < 10000; ++i) W()->AddNetworkLogLine(line(i), i % 2);
  EXPECT_EQ(platform_testing::LaidOutLines(log), 0) << "nothing is laid out while the log is not shown";
  EXPECT_EQ(platform_testing::DocumentLines(log), 1) << "the lines stay out of the document";
  ASSERT_EQ(log->Lines()->Count(), 10000);
  EXPECT_EQ(log->Lines()->Strings(9999), line(9999));

  O()->Show();
  O()->PageControlOptions->SetActivePage(O()->PageSheetHistoryLog);
  Pump();
  log->Repaint();
  // No font here is under 8 pixels high; a row more may show in part.
  const int rows = log->ClientHeight() / 8 + 2;
  EXPECT_GT(platform_testing::DocumentLines(log), 5) << "shown, the lines in view are in the document";
  EXPECT_LE(platform_testing::DocumentLines(log), rows) << "and no others";
  const int laidOut = platform_testing::LaidOutLines(log);
  EXPECT_GT(laidOut, 0);
  EXPECT_LE(laidOut, rows) << "only the lines in view are laid out";
  const int firstVisible = static_cast<int>(log->Perform(EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_GT(firstVisible, 10000 - log->ClientHeight() / 8) << "the view shows the end";
  O()->Hide();

  const int limit = TOptionsForm::NetworkLogLines;
  for (int i = 10000; i <= limit; ++i) W()->AddNetworkLogLine(line(i), i % 2);
  ASSERT_EQ(log->Lines()->Count(), limit);
  EXPECT_LE(platform_testing::LaidOutLines(log), laidOut) << "dropping the first lines lays out none";
  EXPECT_EQ(log->Lines()->Strings(0), line(1)) << "the line past the limit drops the first";
  EXPECT_EQ(log->Lines()->Strings(limit - 1), line(limit));
  const std::string text = log->Text();
  EXPECT_EQ(log->GetTextLen(), static_cast<int>(text.size()));
  ASSERT_EQ(text.rfind(line(1) + "\n", 0), 0u);
  for (int i : {1, 2, limit}) {
    SCOPED_TRACE(i);
    const std::size_t at = text.find(line(i) + "\n");
    ASSERT_NE(at, std::string::npos);
    log->SetSelStart(static_cast<int>(at));
    log->SetSelLength(static_cast<int>(line(i).size()));
    EXPECT_EQ(log->SelText(), line(i));
    EXPECT_EQ(ColorToRGB(log->SelAttributes()->Color()), ColorToRGB(i % 2 ? TColor(0x0000FF) : clBlack));
  }
}

// The network log keeps exactly its newest 20,000 lines: the 20,000th line drops nothing, the 20,001st drops the
// first. The lines that wait while the log is not shown and the lines of its document count alike.
TEST_F(Banner, TheLogKeepsTwentyThousandLinesAndTheNextDropsTheFirst) {
  BootWith(1);
  TRichEdit* log = O()->RichEditHistoryLog;
  constexpr int kKept = 20000;
  auto line = [](int i) { return "check line " + std::to_string(i); };
  auto show = [this](bool on) {
    if (on) {
      O()->Show();
      O()->PageControlOptions->SetActivePage(O()->PageSheetHistoryLog);
      Pump();
    } else {
      O()->Hide();
    }
  };
  const struct {
    const char* name;
    bool shownBefore;  // for the first half of the lines
    bool shownAfter;   // for the rest
  } cases[] = {{"never shown", false, false}, {"always shown", true, true}, {"shown for the first half", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log->Lines()->Clear();
    show(c.shownBefore);
    for (int i = 0; i < kKept / 2; ++i) W()->AddNetworkLogLine(line(i), i % 2);
    show(c.shownAfter);
    for (int i = kKept / 2; i < kKept; ++i) W()->AddNetworkLogLine(line(i), i % 2);
    ASSERT_EQ(log->Lines()->Count(), kKept);
    EXPECT_EQ(log->Lines()->Strings(0), line(0));
    EXPECT_EQ(log->Lines()->Strings(kKept - 1), line(kKept - 1));

    W()->AddNetworkLogLine(line(kKept), 0);
    ASSERT_EQ(log->Lines()->Count(), kKept);
    EXPECT_EQ(log->Lines()->Strings(0), line(1));
    EXPECT_EQ(log->Lines()->Strings(kKept - 1), line(kKept));
    const std::string text = log->Text();
    EXPECT_EQ(text.rfind(line(1) + "\n" + line(2) + "\n", 0), 0u);
    EXPECT_EQ(log->GetTextLen(), static_cast<int>(text.size()));
    show(false);
  }
}

// The new-updates notice lists the packages that need an update, a line each in the scan's order, as many as its box
// holds below its title and picture, then how many more.
TEST_F(Banner, TheNewUpdatesNoticeListsThePackagesThatNeedAnUpdate) {
  for (const int count : {3, 20}) {
    SCOPED_TRACE(count);
    Shutdown();
    BootWith(count);
    // The scan's order is the listing's: the entries are found by their labels. P1 is up to date.
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
      KxUpdateEntry* entry = W()->Manager->GetEntry(i);
      const std::string label = entry->GetLocalLabel();
      Set(i, label == "P1" ? UpToDate : Needs);
      entry->SetValue("VersionFile.Program_Version", label == "P0" ? "2.0" : "3.1");
      if (label != "P1") expected.push_back(label + " - version " + (label == "P0" ? "2.0" : "3.1"));
    }
    W()->ShowNewUpdatesNotice();
    ASSERT_EQ(W()->NoticePopUpNewUpdate->OpenCount(), 1);
    TfrmNoticePopUp* notice = W()->NoticePopUpNewUpdate->Notices().back();
    for (int tick = 0; notice->tmrScroll->Enabled() && tick < 100; ++tick) notice->tmrScrollTimer(notice->tmrScroll);
    Pump();
    EXPECT_EQ(notice->lblTitle->Caption(), "New Updates Available:");
    const std::string body = notice->lblText->Caption();
    std::vector<std::string> lines;
    for (std::size_t at = 0;;) {
      const std::size_t end = body.find("\r\n", at);
      lines.push_back(body.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 2;
    }
    if (expected.size() <= 3) {
      EXPECT_EQ(lines, expected);
    } else {
      const int shown = static_cast<int>(lines.size()) - 1;
      ASSERT_GE(shown, 3) << body;
      EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - 1),
                std::vector<std::string>(expected.begin(), expected.begin() + shown));
      EXPECT_EQ(lines.back(), "and " + std::to_string(expected.size() - shown) + " more");
    }
    // Inside its box: below the title and the picture, above the bottom edge.
    TBitmap* icon = W()->NoticePopUpNewUpdate->IconBitmap();
    EXPECT_GE(notice->lblText->Top(), notice->lblTitle->Top() + notice->lblTitle->Height()) << body;
    EXPECT_GE(notice->lblText->Top(), W()->NoticePopUpNewUpdate->IconTop + icon->Height()) << body;
    EXPECT_LE(notice->lblText->Top() + notice->lblText->Height(), notice->pnlBorder->Height()) << body;
    W()->ShowNewUpdatePopup("Download Complete:", "P0");
    EXPECT_EQ(W()->NoticePopUpNewUpdate->OpenCount(), 2) << "each call opens one more notice";
    W()->NoticePopUpNewUpdate->ClosePopUps();
  }
}

TEST_F(Banner, ANoticeClickRestoresOnlyAHiddenOrMinimisedWindow) {
  platform_testing::NotificationAreaOverride tray(true);
  BootWith(1);
  W()->NotifyTrayIcon->SetIconIndex(1);
  W()->NoticePopUpNewUpdateClick(W()->NoticePopUpNewUpdate);
  EXPECT_TRUE(W()->Visible());
  EXPECT_EQ(W()->NotifyTrayIcon->IconIndex(), 1) << "a visible window is left alone";

  W()->MinimizeToTray();
  Pump();
  ASSERT_TRUE(W()->IsHiddenOrMinimized());
  W()->NotifyTrayIcon->SetIconIndex(1);
  W()->NoticePopUpNewUpdateClick(W()->NoticePopUpNewUpdate);
  Pump();
  EXPECT_FALSE(W()->IsHiddenOrMinimized());
  EXPECT_EQ(W()->NotifyTrayIcon->IconIndex(), 0) << "restored, the tray icon is reset";
}

TEST_F(Banner, TheTrayShowsImageOneCyclesAndIsReset) {
  platform_testing::ManualClock clock;
  BootWith(1);
  ASSERT_EQ(W()->ImageListTray->Count(), 2);
  EXPECT_EQ(W()->NotifyTrayIcon->IconIndex(), 0);
  W()->NotifyTrayIcon->SetIconIndex(1);
  W()->NotifyTrayIcon->SetCycleIcons(true);
  std::vector<int> shown{W()->NotifyTrayIcon->IconIndex()};
  for (int i = 0; i < 3; ++i) {
    clock.AdvanceTime(500);
    shown.push_back(W()->NotifyTrayIcon->IconIndex());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1}));
  // Hiding the window resets the icon: image 0, no cycling.
  W()->Hide();
  EXPECT_EQ(W()->NotifyTrayIcon->IconIndex(), 0);
  EXPECT_FALSE(W()->NotifyTrayIcon->CycleIcons());
  clock.AdvanceTime(2000);
  EXPECT_EQ(W()->NotifyTrayIcon->IconIndex(), 0);
}

}  // namespace
