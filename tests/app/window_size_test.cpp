// The two windows open at the sizes their forms give: the client area the layout was made for, the menu bar above
// it, and the controls anchored to the far edges where the form put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controls/Gscollection.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/app/app_support.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/gui/Input.h"
#include "tests/support/gui/XDesktop.h"

namespace {

TEST_F(AppTest, BothWindowsOpenAtTheClientSizesTheirFormsGive) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  Pump();
  EXPECT_EQ(W()->ClientWidth(), 647);
  EXPECT_EQ(W()->ClientHeight(), 449);
  EXPECT_EQ(W()->Height(), 449 + W()->MainMenu->BarHeight()) << "the menu bar stands above the client area";
  EXPECT_EQ(W()->StatusBar->BoundsRect(), TRect(0, 449 - W()->StatusBar->Height(), 647, 449));

  O()->Show();
  Pump();
  EXPECT_EQ(O()->ClientWidth(), 632);
  EXPECT_EQ(O()->ClientHeight(), 355);
  // Anchored to the far edges, both follow the dialog's size: in a dialog larger than its form they leave their places.
  EXPECT_EQ(O()->PageControlOptions->BoundsRect(), TRect(4, 4, 628, 318));
  EXPECT_EQ(O()->ButtonOK->BoundsRect(), TRect(540, 324, 624, 349));
  O()->Hide();
}

// The quit saves the window's place and size, the next start restores them: a window that opened at its form's
// size, which is also its least size, opens at that size again.
TEST_F(AppTest, TheMainWindowOpensAgainAtTheSizeItWasSavedAt) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  const TRect first = W()->BoundsRect();
  QuitAndWait();
  ASSERT_TRUE(Boot({"-nocheck"}));
  Pump();
  EXPECT_EQ(W()->BoundsRect(), first);
  EXPECT_EQ(W()->ClientWidth(), 647);
  EXPECT_EQ(W()->ClientHeight(), 449);
}

// The quit saves the size the user chose, not one the screen forced: a window saved larger than this screen opens
// fitted to it, and the quit saves the saved size again in each direction the screen cut; a size the user gives the
// window afterwards is saved as it is, in each direction the user changed.
TEST_F(AppTest, TheQuitSavesTheUsersSizeNotOneTheScreenForced) {
  const TRect work = Screen->WorkAreaRect();
  const int wide = work.right - work.left + 300, tall = work.bottom - work.top + 200;
  const int userWidth = 700, userHeight = 420;  // smaller than the screen, larger than the least size
  ASSERT_LT(userWidth, work.right - work.left - 40);
  ASSERT_LT(userHeight, work.bottom - work.top - 40);
  struct Case {
    const char* what;
    int width, height;        // as saved before
    int newWidth, newHeight;  // the user's resize afterwards; 0 keeps that side as it opened
    int savedWidth, savedHeight;
  } cases[] = {
      {"larger than the screen", wide, tall, 0, 0, wide, tall},
      {"wider than the screen", wide, 450, 0, 0, wide, 450},
      {"larger, then made smaller", wide, tall, userWidth, userHeight, userWidth, userHeight},
      {"wider, then made lower", wide, 450, 0, userHeight, wide, userHeight},
      {"fitting the screen", 690, 440, 0, 0, 690, 440},
  };
  const auto saved = [this](const char* key) {
    const std::string text = ReadFile(settings_);
    const std::size_t at = text.find(std::string("\n") + key + "=");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::strlen(key) + 2);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Windows]\nMainWidth=" +
                             std::to_string(c.width) + "\nMainHeight=" + std::to_string(c.height) + "\n");
    ASSERT_TRUE(Boot({"-nocheck"}));
    Pump();
    EXPECT_LE(W()->Width(), work.right - work.left);
    EXPECT_LE(W()->Height(), work.bottom - work.top);
    if (c.newWidth || c.newHeight) {
      W()->SetBounds(W()->Left(), W()->Top(), c.newWidth ? c.newWidth : W()->Width(),
                     c.newHeight ? c.newHeight : W()->Height());
      Pump();
    }
    QuitAndWait();
    EXPECT_EQ(saved("MainWidth"), c.savedWidth);
    EXPECT_EQ(saved("MainHeight"), c.savedHeight);
  }
}

// Shown at the window's least height or at any other, and however the window changed size while they were hidden,
// the advanced controls take their places: below the tabs the grid, the splitter and the details, then the button
// row, and the status bar as the bottom line. Shown, they raise the least height by their own, so that the tabs
// stay in sight at the least size.
TEST_F(AppTest, TheAdvancedControlsTakeTheirPlacesAtEverySize) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  W()->Show();
  Pump();
  ASSERT_FALSE(W()->ItemShowAdvancedControls->Checked());
  TStatusBar* bar = W()->StatusBar;
  TControl* buttons = W()->PanelMainButtons;
  TControl* splitter = W()->GsSplitterEntryInfo;
  TControl* details = W()->PanelMainLower;
  TControl* grid = W()->PanelMainUpper;
  TTabControl* tabs = W()->TabControlMain;
  int detailsHeight = details->Height();
  const int buttonsHeight = buttons->Height();
  ASSERT_EQ(detailsHeight, 113);
  ASSERT_EQ(buttonsHeight, 32);
  // The window as a drag on its frame leaves it: as small as the form lets it be, or taller.
  const auto sizeTo = [this](int height) {
    W()->SetBounds(W()->Left(), W()->Top(), W()->Width(), height);
    Pump();
    return W()->Height();
  };
  const int tall = W()->Height() + 150;
  const int least = sizeTo(1);
  const auto leastWithThem = [&] { return least + buttonsHeight + splitter->Height() + detailsHeight; };
  const auto click = [this] {
    W()->ItemShowAdvancedControls->Click();
    Pump();
  };
  const auto inPlace = [&](const std::string& when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(buttons->Visible() && splitter->Visible() && details->Visible());
    EXPECT_GE(W()->Height(), leastWithThem());
    EXPECT_EQ(bar->BoundsRect().bottom, W()->ClientHeight()) << "the status bar is the bottom line";
    EXPECT_EQ(buttons->BoundsRect().bottom, bar->Top()) << "the buttons stand on the status bar";
    EXPECT_EQ(buttons->Height(), buttonsHeight);
    EXPECT_EQ(tabs->BoundsRect().bottom, buttons->Top());
    const TRect page = tabs->DisplayRect();
    EXPECT_EQ(details->BoundsRect().bottom, page.bottom);
    EXPECT_EQ(details->Height(), detailsHeight);
    EXPECT_EQ(splitter->BoundsRect().bottom, details->Top());
    EXPECT_EQ(grid->BoundsRect().bottom, splitter->Top());
    EXPECT_EQ(grid->Top(), page.top) << "the tabs are in sight";
    EXPECT_GT(grid->Height(), 0);
    const TRect tab = tabs->TabRect(0);
    EXPECT_GE(page.top, tab.bottom);
    for (int i = 0; i < tabs->ControlCount(); ++i) {
      TControl* c = tabs->Controls(i);
      EXPECT_TRUE(!c->Visible() || c->Top() >= page.top) << c->Name() << " at " << c->Top() << " covers the tabs";
    }
  };

  // Hidden in a tall window, shown in the least one, then the window made taller (the order of the steps).
  sizeTo(tall);
  sizeTo(1);
  click();
  inPlace("shown at the least height after they were hidden in a tall window");
  EXPECT_EQ(W()->Height(), leastWithThem()) << "the window grew to the least height with them";
  EXPECT_EQ(sizeTo(1), leastWithThem());
  inPlace("at the least height with them");
  sizeTo(tall);
  inPlace("the window made taller");

  // The details made taller with the splitter: the least height keeps room for them.
  const int grab = splitter->Top() + 1;
  input::MouseDown(tabs->Handle(), POINT{100, grab}, VK_LBUTTON);
  input::MouseMove(tabs->Handle(), POINT{100, grab - 40});
  input::MouseUp(tabs->Handle(), POINT{100, grab - 40}, VK_LBUTTON);
  Pump();
  ASSERT_EQ(details->Height(), detailsHeight + 40);
  detailsHeight += 40;
  EXPECT_EQ(sizeTo(1), leastWithThem());
  inPlace("at the least height with the details made taller");

  // Hidden at the least height, shown in a tall window, and the other way round.
  sizeTo(1);
  click();
  EXPECT_EQ(sizeTo(1), least) << "hidden, they no longer hold the window";
  sizeTo(tall);
  click();
  inPlace("shown in a tall window after they were hidden at the least height");
  click();
  sizeTo(1);
  click();
  inPlace("hidden in a tall window, shown at the least height again");
  click();
  click();
  inPlace("hidden and shown again at the least height");
}

// Tests of what only an X server sees run in a copy of this program on an X server of its own, with a 1024 x 768
// screen.
class OwnDisplay : public AppTest {
 protected:
  // Runs the test in such a copy (where TROVIX_APP_CHILD is set, and the test runs itself) at the scale `scale`;
  // skips it when no X server could be started.
  void RunOnOwnDisplay(const char* test, const char* scale = "1") {
    VirtualDisplay display;
    if (!display.started()) GTEST_SKIP() << display.why();
    EnvironmentChanges environment = display.Environment();
    environment["QT_SCALE_FACTOR"] = scale;
    environment["TROVIX_APP_CHILD"] = "own display";
    const ChildResult child = RunSelfAsChild(test, environment);
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
  }
};

// Each window tells the window manager its least size, where a drag on its frame stops: its form's least size less
// the frame the desktop draws around it (4 on each side, a title bar of 19, or 16 on the options dialog, a tool
// window). Without it a window dragged smaller kept its size while its contents were laid out at the dragged one.
// The main window's advanced controls, shown, add their heights to its least height.
TEST_F(OwnDisplay, BothWindowsTellTheWindowManagerTheirLeastSize) {
  if (!std::getenv("TROVIX_APP_CHILD"))
    return RunOnOwnDisplay("OwnDisplay.BothWindowsTellTheWindowManagerTheirLeastSize");
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->Show();
  Pump();
  XDesktop desktop(std::getenv("DISPLAY"));
  ASSERT_TRUE(desktop.connected());
  const struct {
    const char* title;
    std::pair<int, int> least;
  } windows[] = {{TrovixCaption, {647, 273}}, {"Trovix Options", {632, 355}}};
  for (const auto& window : windows) {
    SCOPED_TRACE(window.title);
    std::optional<std::pair<int, int>> least;
    WaitUntil(
        [&] {
          least = desktop.LeastSize(desktop.TopLevel(window.title, true));
          return least == window.least;
        },
        10000);
    ASSERT_TRUE(least) << "no least size";
    EXPECT_EQ(*least, window.least);
  }
  O()->Hide();

  // The advanced controls shown add their heights, and hidden take them back.
  const int more = W()->PanelMainButtons->Height() + W()->GsSplitterEntryInfo->Height() + W()->PanelMainLower->Height();
  for (const int height : {273 + more, 273}) {
    W()->ItemShowAdvancedControls->Click();
    std::optional<std::pair<int, int>> least;
    WaitUntil(
        [&] {
          least = desktop.LeastSize(desktop.TopLevel(TrovixCaption, true));
          return least == std::pair{647, height};
        },
        10000);
    EXPECT_EQ(least, (std::pair{647, height})) << "the advanced controls " << (height > 273 ? "shown" : "hidden");
  }
}

// The tests of a screen smaller than the windows run on such a screen at a scale of 2, which leaves 512 x 384.
class SmallScreen : public OwnDisplay {
 protected:
  void RunOnSmallScreen(const char* test) { RunOnOwnDisplay(test, "2"); }
};

// Each window opens inside the work area: made to fit it, since both may be resized, and placed with room for the
// title bar the desktop puts above it.
TEST_F(SmallScreen, WindowsLargerThanTheScreenOpenInsideItsWorkArea) {
  if (!std::getenv("TROVIX_APP_CHILD"))
    return RunOnSmallScreen("SmallScreen.WindowsLargerThanTheScreenOpenInsideItsWorkArea");
  ASSERT_TRUE(Boot({"-nocheck"}));
  Pump();
  const TRect work = Screen->WorkAreaRect();
  ASSERT_LT(work.right - work.left, 647) << "the screen is smaller than the main window's form";
  const int titleBar = GetSystemMetrics(SM_CYCAPTION);
  O()->Show();
  Pump();
  for (TCustomForm* form : {static_cast<TCustomForm*>(W()), static_cast<TCustomForm*>(O())}) {
    SCOPED_TRACE(form->Name());
    const TRect r = form->BoundsRect();
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top + titleBar) << "the title bar above the window is on the screen";
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
  }
  // The banner's headline, anchored to both sides of a window now narrower than its form, still shows its whole
  // text: as wide as the same text measured afresh.
  TLabel* headline = W()->LabelBannerHeadline;
  const String text = headline->Caption();
  const int shown = headline->Width();
  headline->SetCaption("");
  headline->SetCaption(text);
  EXPECT_GT(shown, 0) << text;
  EXPECT_EQ(shown, headline->Width()) << text;
  O()->Hide();
}

// Every control of every page of the options dialog, too large for this screen, can be reached: each that takes
// the keyboard is in sight once it has it, as much of it as the dialog can show (inside every window it lies in and
// on the screen), and the OK button is in sight all along.
TEST_F(SmallScreen, EveryControlOfTheOptionsDialogCanBeReached) {
  if (!std::getenv("TROVIX_APP_CHILD"))
    return RunOnSmallScreen("SmallScreen.EveryControlOfTheOptionsDialogCanBeReached");
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->Show();
  Pump();
  const TRect work = Screen->WorkAreaRect();
  ASSERT_LT(work.right - work.left, 632) << "the screen is narrower than the dialog's form";
  // The part of a control the user can see: inside the client area of every window it lies in, and on the screen.
  const auto seen = [&work](TControl* control) {
    TRect room = work;
    for (TWinControl* parent = control->Parent(); parent; parent = parent->Parent()) {
      const TPoint origin = parent->ClientToScreen(TPoint{0, 0});
      const TRect client{origin.x, origin.y, origin.x + parent->ClientWidth(), origin.y + parent->ClientHeight()};
      IntersectRect(&room, &room, &client);
    }
    const TPoint origin = control->ClientToScreen(TPoint{0, 0});
    const TRect own{origin.x, origin.y, origin.x + control->ClientWidth(), origin.y + control->ClientHeight()};
    TRect shown;
    IntersectRect(&shown, &own, &room);
    // Whole, or as much as there is room for.
    return shown.right - shown.left == std::min(own.right - own.left, room.right - room.left) &&
           shown.bottom - shown.top == std::min(own.bottom - own.top, room.bottom - room.top) && !IsRectEmpty(&shown);
  };
  const std::function<void(TWinControl*, std::vector<TWinControl*>&)> takers = [&](TWinControl* parent,
                                                                                   std::vector<TWinControl*>& found) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* control = dynamic_cast<TWinControl*>(parent->Controls(i));
      if (!control || !control->Visible()) continue;
      if (control->TabStop()) found.push_back(control);
      takers(control, found);
    }
  };
  TPageControl* pages = O()->PageControlOptions;
  int reached = 0;
  for (int p = 0; p < pages->PageCount(); ++p) {
    TTabSheet* page = pages->Pages(p);
    pages->SetActivePage(page);
    Pump();
    std::vector<TWinControl*> found;
    takers(page, found);
    for (TWinControl* control : found) {
      SCOPED_TRACE(page->Caption() + ": " + control->Name());
      control->SetFocus();
      Pump();
      ASSERT_TRUE(control->Focused());
      EXPECT_TRUE(seen(control)) << "out of sight";
      EXPECT_TRUE(seen(O()->ButtonOK)) << "the OK button went out of sight";
      ++reached;
    }
  }
  EXPECT_GE(reached, 20) << "the pages hold more controls than were tried";
  O()->Hide();
}

}  // namespace
