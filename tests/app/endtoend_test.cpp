// The program from end to end, as a user meets it: started through its own start-up on a prepared program folder
// with five packages (up to date, an update available, not installed, a version file the server lacks, one the
// server answers only when the test lets it), checked by pressing the button and the menu item, the results read
// off the painted grid, the banner, the status bar and the network log, the update installed from the banner,
// an option changed in the modal dialog, and the quit by the control message with everything on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "components/ButtonsNew.h"
#include "controls/Gscollection.h"
#include "engine/KxUpdateEntry.h"
#include "grid/Gsgrid.h"
#include "tests/app/app_support.h"
#include "tests/engine/http_server_support.h"
#include "tests/support/gui/Input.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(TROVIX_FIXTURES) + "/e2e";

// Composing libcurl's version text starts its LDAP library, which loads every SASL plugin from this folder; no
// transfer to an http address needs them.
constexpr const char* kSaslPlugins = "/sasl2/";

// The grid's columns the test reads.
enum { kColLabel = 4, kColInstalled = 5, kColWeb = 6, kColStatus = 9, kColEnabled = 1 };

class EndToEnd : public AppTest {
 protected:
  EndToEnd()
      : server_([](httplib::Server& s, LoopbackServer& self) {
          // The slow package's site answers only once the test has seen it waiting (bounded by the server).
          s.Get(R"(/slow/([\w-]+\.\w+))", [&self](const httplib::Request& q, httplib::Response& r) {
            self.WaitForRelease(std::chrono::seconds(20));
            Serve(q.matches[1], r);
          });
          s.Get(R"(/([\w-]+\.\w+))", [](const httplib::Request& q, httplib::Response& r) { Serve(q.matches[1], r); });
        }) {
    ClearProxyEnvironment();
    marker_ = dir_ / "installed-marker";
    ::setenv("TROVIX_E2E_MARKER", marker_.c_str(), 1);
    // The banner's pictures and the default package icon lie beside the program.
    fs::copy(std::string(TROVIX_BUILD_DIR) + "/Animations", programFolder_ + "Animations", fs::copy_options::recursive);
    // The packages, found in the program's own folder, name this run's server.
    for (const auto& file : fs::recursive_directory_iterator(kFixtures + "/packages")) {
      if (!file.is_regular_file()) continue;
      const fs::path target =
          programFolder_ + "packages/" + fs::relative(file.path(), kFixtures + "/packages").string();
      fs::create_directories(target.parent_path());
      WriteFile(target, std::regex_replace(ReadFile(file.path()), std::regex("@SERVER@"), server_.Url("")));
    }
  }
  ~EndToEnd() override { ::unsetenv("TROVIX_E2E_MARKER"); }

  static void Serve(const std::string& name, httplib::Response& r) {
    const std::string path = kFixtures + "/served/" + name;
    if (!fs::is_regular_file(path)) {
      r.status = 404;
      return;
    }
    r.set_content(ReadFile(path), "application/octet-stream");
  }

  // Whether the process has mapped a file from a folder whose path holds `folder` now.
  static bool MapsFrom(const std::string& folder) {
    return ReadFile("/proc/self/maps").find(folder) != std::string::npos;
  }
  TGsGrid* G() const { return W()->GsGridUpdates; }
  int Rows() const { return G()->GetRowCount(); }
  std::string Cell(int col, int row) const { return G()->GetCell(col, row)->GetAsString(); }
  int RowOf(const std::string& label) const {
    for (int i = 0; i < Rows(); ++i)
      if (Cell(kColLabel, i) == label) return i;
    return -1;
  }
  std::set<std::string> RowLabels() const {
    std::set<std::string> labels;
    for (int i = 0; i < Rows(); ++i) labels.insert(Cell(kColLabel, i));
    return labels;
  }
  KxUpdateEntry* EntryOf(const std::string& label) const {
    for (int i = 0; W()->Manager && i < W()->Manager->GetEntryCount(); ++i)
      if (W()->Manager->GetEntry(i)->GetLocalLabel() == label) return W()->Manager->GetEntry(i);
    return nullptr;
  }
  // A left click in the middle of a control, as the mouse gives it.
  static void ClickOn(TWinControl* control) {
    ASSERT_TRUE(control->HandleAllocated());
    input::Click(control->Handle(), POINT{control->ClientWidth() / 2, control->ClientHeight() / 2});
  }
  void ClickTab(int index) const {
    const TRect tab = W()->TabControlMain->TabRect(index);
    input::Click(W()->TabControlMain->Handle(), POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  }
  static TMenuItem* MenuItem(TMenuItem* menu, const std::string& caption) {
    for (int i = 0; i < menu->Count(); ++i) {
      if (menu->Items(i)->Caption() == caption) return menu->Items(i);
      if (TMenuItem* inner = MenuItem(menu->Items(i), caption)) return inner;
    }
    return nullptr;
  }
  int Inked(int col, int row, bool (*pick)(int, int, int)) const { return InkedPixels(G(), col, row, pick); }
  // The network log's lines with the colour each is written in.
  std::vector<std::pair<std::string, TColor>> LogLines() const {
    TRichEdit* log = O()->RichEditHistoryLog;
    std::vector<std::pair<std::string, TColor>> lines;
    const std::string text = log->Text();
    std::size_t at = 0;
    for (int i = 0; i < log->Lines()->Count(); ++i) {
      const std::string line = log->Lines()->Strings(i);
      const std::size_t found = text.find(line, at);
      if (line.empty() || found == std::string::npos) continue;
      log->SetSelStart(static_cast<int>(found));
      log->SetSelLength(static_cast<int>(line.size()));
      lines.push_back({line, ColorToRGB(log->SelAttributes()->Color())});
      at = found + line.size();
    }
    return lines;
  }
  // Opens the options dialog modally; `inside` runs from a call queued before it opens, while it shows.
  void WithOptionsDialog(const std::function<void()>& inside) {
    bool ran = false;
    TTimer* queued = new TTimer(nullptr);
    queued->SetInterval(10);
    queued->SetOnTimer(TNotifyEvent([&, queued](TObject*) {
      queued->SetEnabled(false);
      ran = true;
      EXPECT_TRUE(O()->Visible());
      inside();
    }));
    MenuItem(W()->MainMenu->Items(), "View &Preferences and Operations Log..")->Click();  // returns when it closes
    delete queued;
    EXPECT_TRUE(ran);
    EXPECT_FALSE(O()->Visible());
  }

  LoopbackServer server_;
  std::string marker_;
};

TEST_F(EndToEnd, CheckInstallChangeAnOptionAndQuit) {
  // The quit ends the message loop, which a process does only once: the test runs in a fresh copy of this program.
  if (!std::getenv("TROVIX_APP_CHILD")) {
    EXPECT_EQ(RunSelfAsChild("EndToEnd.CheckInstallChangeAnOptionAndQuit"), 0);
    return;
  }
  ASSERT_TRUE(server_.ok());
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_TRUE(WaitUntil([this] { return W()->Visible() && G()->HandleAllocated() && Rows() > 0; }));
  // The first tab lists the installed packages; the one not installed waits on the other.
  EXPECT_EQ(RowLabels(), (std::set<std::string>{"Clockwork", "Oldtimer", "Sketchpad", "Slowpoke"}));
  EXPECT_EQ(W()->ButtonCheckNow->Caption(), "&Check for Updates Now");
  // The manager's libcurl version line has no window to take it while the manager is made: it is not composed.
  EXPECT_FALSE(MapsFrom(kSaslPlugins));

  // 1. The button (shown with the advanced controls), pressed with the mouse, checks; the slow site holds its
  // answer back meanwhile.
  MenuItem(W()->MainMenu->Items(), "&Show Advanced Controls")->Click();
  ASSERT_TRUE(WaitUntil([this] { return W()->ButtonCheckNow->HandleAllocated() && W()->ButtonCheckNow->Showing(); }));
  ClickOn(W()->ButtonCheckNow);
  ASSERT_TRUE(WaitUntil(
      [this] {
        for (const char* label : {"Clockwork", "Oldtimer", "Sketchpad"})
          if (EntryOf(label)->GetStatusCode() == KxUpdateEntry::StatusRetrievingVersion ||
              EntryOf(label)->GetStatusCode() == KxUpdateEntry::StatusNeedsCheck)
            return false;
        return true;
      },
      10000));
  EXPECT_EQ(W()->ButtonCheckNow->Caption(), "&Check for Updates");
  EXPECT_EQ(EntryOf("Slowpoke")->GetStatusCode(), KxUpdateEntry::StatusRetrievingVersion);
  EXPECT_TRUE(W()->Manager->GetVersionsPending());
  // The File menu's item checks again: the idle packages once more, the waiting one is left to finish.
  TMenuItem* checkItem = MenuItem(W()->MainMenu->Items(), "&Check for Updates Now");
  ASSERT_NE(checkItem, nullptr);
  checkItem->Click();
  EXPECT_EQ(EntryOf("Slowpoke")->GetStatusCode(), KxUpdateEntry::StatusRetrievingVersion);
  server_.Release();

  // 2. Until no version is pending and the tick has seen the check settle.
  ASSERT_TRUE(WaitUntil([this] { return !W()->Manager->GetVersionsPending() && !W()->CheckStarted; }, 15000));
  EXPECT_FALSE(MapsFrom(kSaslPlugins)) << "a check needs no SASL plugin";
  G()->Repaint();
  Pump();

  // 3. The grid's rows, as text and as painted.
  struct RowCase {
    const char* label;
    const char* installed;
    const char* web;
    const char* status;
    bool (*colour)(int, int, int);
  };
  const RowCase rows[] = {
      {"Sketchpad", "1.0", "1.0", "up to date", PaintedDark},
      {"Clockwork", "1.0", "2.0", "needs update", PaintedPurple},
      {"Oldtimer", "1.0", "n/a", "get version failed", PaintedRed},
      {"Slowpoke", "1.0", "1.0", "up to date", PaintedDark},
  };
  for (const RowCase& c : rows) {
    SCOPED_TRACE(c.label);
    const int row = RowOf(c.label);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(kColInstalled, row), c.installed);
    EXPECT_EQ(Cell(kColWeb, row), c.web);
    EXPECT_EQ(Cell(kColStatus, row), c.status);
    EXPECT_GT(Inked(kColStatus, row, c.colour), 0);
  }
  EXPECT_EQ(Inked(kColStatus, RowOf("Sketchpad"), PaintedRed) + Inked(kColStatus, RowOf("Sketchpad"), PaintedPurple),
            0);
  EXPECT_EQ(Inked(kColStatus, RowOf("Clockwork"), PaintedRed), 0);
  EXPECT_EQ(Inked(kColStatus, RowOf("Oldtimer"), PaintedPurple), 0);
  // The banner and the status bar.
  EXPECT_EQ(W()->LabelBannerHeadline->Caption(), "Ready to download and install updates.");
  EXPECT_EQ(W()->LabelBannerInfo->Caption(), "There is 1 package that needs to be updated..");
  // The check's one failure stays told at its end, by its package, rather than the banner's role text.
  EXPECT_EQ(W()->StatusBar->SimpleText(), "Version check FAILED: Oldtimer: " + server_.Url("/oldtimer.xml") +
                                              " \xE2\x80\x94 The server answered 404 Not Found.");
  // The network log: a red line for the missing version file, black ones for the others.
  std::map<std::string, TColor> colourOf;
  for (const auto& [line, colour] : LogLines()) {
    colourOf[line] = colour;
    // Only the package whose version file is missing has anything red to say.
    if (colour != clBlack) {
      EXPECT_EQ(colour, TColor(0x0000FF)) << line;
      EXPECT_NE(line.find(line.rfind("ERROR", 0) == 0 ? "/oldtimer.xml" : "Oldtimer:"), std::string::npos) << line;
    }
  }
  const std::map<std::string, TColor> expectedLines = {
      {"Sketchpad: up to date", clBlack},
      {"Clockwork: needs update", clBlack},
      {"Slowpoke: up to date", clBlack},
      {"Oldtimer: get version failed", TColor(0x0000FF)},
      {"ERROR: Oldtimer: Could not download " + server_.Url("/oldtimer.xml") +
           ": The server answered 404 Not Found. [HTTP status code error 404]",
       TColor(0x0000FF)},
  };
  for (const auto& [line, colour] : expectedLines) {
    ASSERT_TRUE(colourOf.count(line)) << line;
    EXPECT_EQ(colourOf[line], colour) << line;
  }

  // 4. The banner's button installs the available update, clicked as a user does who has read that it offers
  // to: not within a double click of its change of role, which it would take for a click meant for the role before.
  ASSERT_TRUE(W()->ButtonBanner->Visible());
  EXPECT_EQ(W()->ButtonBanner->Caption(), "UPDATE NOW");
  std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime()));
  ClickOn(W()->ButtonBanner);
  ASSERT_TRUE(WaitUntil(
      [this] {
        // The installer makes its marker before it writes it: wait for the whole text.
        return EntryOf("Clockwork")->GetStatusCode() == KxUpdateEntry::StatusExecutedUpdate && Exists(marker_) &&
               ReadFile(marker_) == "installed\n";
      },
      15000));
  EXPECT_EQ(ReadFile(marker_), "installed\n");
  ASSERT_TRUE(
      WaitUntil([this] { return Cell(kColStatus, RowOf("Clockwork")) == EntryOf("Clockwork")->GetStatusText(); }));
  EXPECT_EQ(Cell(kColStatus, RowOf("Clockwork")), "executed update");
  // The package not installed was neither checked nor installed; its tab shows it as it was.
  KxUpdateEntry* mapmaker = EntryOf("Mapmaker");
  ASSERT_NE(mapmaker, nullptr);
  EXPECT_TRUE(mapmaker->IsNotInstalled());
  EXPECT_FALSE(mapmaker->IsVersionKnown());
  EXPECT_NE(mapmaker->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
  ClickTab(1);
  ASSERT_TRUE(WaitUntil([this] { return RowLabels() == std::set<std::string>{"Mapmaker"}; }));
  EXPECT_EQ(Cell(kColInstalled, 0), "not installed");
  EXPECT_EQ(Cell(kColWeb, 0), "n/a");
  ClickTab(0);
  ASSERT_TRUE(WaitUntil([this] { return RowOf("Oldtimer") >= 0; }));

  // The user unticks the package whose site lacks its version file.
  G()->Repaint();
  Pump();
  const TRect box = G()->CellRect(kColEnabled, RowOf("Oldtimer"));
  input::Click(G()->Handle(), POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  ASSERT_TRUE(WaitUntil([this] { return !EntryOf("Oldtimer")->IsEnabled(); }));
  const std::string oldtimerPath = EntryOf("Oldtimer")->GetFilePath();

  // 5. An option changed in the modal dialog, closed with its OK button; found again when it reopens.
  const bool alert = O()->CheckBoxPopUpAlert->Checked();
  WithOptionsDialog([&] {
    ClickOn(O()->CheckBoxPopUpAlert);
    Pump();
    EXPECT_EQ(O()->CheckBoxPopUpAlert->Checked(), !alert);
    ClickOn(O()->ButtonOK);
  });
  WithOptionsDialog([&] {
    EXPECT_EQ(O()->CheckBoxPopUpAlert->Checked(), !alert);
    ClickOn(O()->ButtonOK);
  });
  // The quit by the control message another program sends; then the files say what was chosen.
  PostMessageA(W()->Handle(), WM_CLOSE, 98, 99);
  ASSERT_TRUE(WaitUntil([this] { return Closed(); }, 10000));
  const std::string settings = ReadFile(settings_);
  EXPECT_NE(settings.find(std::string("CheckBoxPopUpAlert=") + (alert ? "0" : "1")), std::string::npos) << settings;
  EXPECT_TRUE(Exists(settings_ + "updatefiles"));
  EXPECT_NE(ReadFile(configFolder_ + "DisabledPackages.txt").find(oldtimerPath), std::string::npos);
}

}  // namespace
