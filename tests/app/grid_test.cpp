// The package grid on real description files, the real engine and version files from a loopback server: what
// each row holds, the status colours, the details of a selected package, the check box, the entry menu's
// captions and states, the tabs, the row-to-entry lookups after the entry list changed, the selection kept over a
// rebuild of the rows and the status line kept over a sort.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>

#include "app/DisplayText.h"
#include "app/Kxutils_dpi.h"
#include "components/NoticePopUp.h"
#include "controls/Gscollection.h"
#include "controls/Gsedit.h"
#include "platform/testing/NotificationArea.h"
#include "tests/app/app_support.h"
#include "tests/engine/http_server_support.h"
#include "tests/support/Waits.h"
#include "tests/support/gui/Input.h"
#include "tests/support/gui/Pixels.h"
#include "util/Kxutils.h"

namespace {

class PackageGrid : public AppTest {
 protected:
  PackageGrid()
      : server_([this](httplib::Server& s, LoopbackServer&) {
          s.Get(R"(/(\w+)\.xml)", [this](const httplib::Request& q, httplib::Response& r) {
            const auto found = versionFiles_.find(q.matches[1]);
            if (found == versionFiles_.end()) {
              r.status = 404;
              return;
            }
            r.set_content(found->second, "text/xml");
          });
          s.Get("/files/alpha-setup.sh", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("#!/bin/sh\necho alpha\n", "application/octet-stream");
          });
        }) {
    ClearProxyEnvironment();
    // The default package icon lies beside the program, as the build puts it.
    std::filesystem::create_directories(programFolder_ + "Animations");
    std::filesystem::copy_file(std::string(TROVIX_BUILD_DIR) + "/Animations/InstallIcon.ico",
                               programFolder_ + "Animations/InstallIcon.ico");
  }

  // A description file "<name>/<name>.trovu" under the program folder, with extra <Local> elements.
  void Describe(const std::string& name, const std::string& label, const std::string& version,
                const std::string& extra = "") {
    const std::string path = programFolder_ + name + "/" + name + ".trovu";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, "<?xml version=\"1.0\"?>\n<root>\n<Local>\n<Label>" + label + "</Label>\n<Version>" + version +
                        "</Version>\n<VersionFileRemote>" + server_.Url("/" + name + ".xml") +
                        "</VersionFileRemote>\n" + extra + "</Local>\n</root>\n");
  }
  std::string PathOf(const std::string& name) const { return programFolder_ + name + "/" + name + ".trovu"; }
  // The version file the server answers for a package; the elements are given whole.
  void Serve(const std::string& name, const std::string& elements) {
    versionFiles_[name] = "<?xml version=\"1.0\"?>\n<root>\n" + elements + "</root>\n";
  }
  static std::string Release(const std::string& version, const std::string& y, const std::string& m,
                             const std::string& d) {
    return "<Program_Version>" + version + "</Program_Version>\n<Program_Release_Year>" + y +
           "</Program_Release_Year>\n<Program_Release_Month>" + m + "</Program_Release_Month>\n<Program_Release_Day>" +
           d + "</Program_Release_Day>\n";
  }

  // Boots with the packages, shows the window (the grid sorts in its window) and sorts by label.
  void BootSortedByLabel(std::initializer_list<const char*> names, int kind) {
    for (const char* name : names) Describe(name, std::string(1, name[0] - 32) + (name + 1), "1.0");
    ASSERT_TRUE(Boot({"-nocheck"}));
    W()->Show();
    Pump();
    ASSERT_TRUE(G()->HandleAllocated());
    W()->SetSortColumn("GsTextColumn_Label", kind);
    W()->RebuildGrid();
  }

  // Checks every shown package and waits until no version is pending.
  void CheckAndSettle() {
    W()->CheckUpdatesNow(true);
    ASSERT_TRUE(WaitUntil([this] { return !W()->Manager->GetVersionsPending(); }, 10000));
    W()->TimerUpdateProgressTimer(nullptr);
  }

  TGsGrid* G() const { return W()->GsGridUpdates; }
  int Rows() const { return G()->GetRowCount(); }
  String Cell(int col, int row) const { return G()->GetCell(col, row)->GetAsString(); }
  // The row whose label column reads `label`, -1 for none.
  int RowOf(const std::string& label) const {
    for (int i = 0; i < Rows(); ++i)
      if (Cell(4, i) == label) return i;
    return -1;
  }
  KxUpdateEntry* EntryOf(const std::string& label) const {
    for (int i = 0; i < W()->Manager->GetEntryCount(); ++i)
      if (W()->Manager->GetEntry(i)->GetLocalLabel() == label) return W()->Manager->GetEntry(i);
    return nullptr;
  }
  std::vector<std::string> RowLabels() const {
    std::vector<std::string> labels;
    for (int i = 0; i < Rows(); ++i) labels.push_back(Cell(4, i));
    return labels;
  }
  // The status cell's text colour as the grid asks for it while painting.
  TColor StatusColour(int row) const {
    TColor colour = clWindowText;
    TFontStyles style;
    G()->OnCellFormating(G(), 9, row, colour, style, TCellState{});
    return colour;
  }
  // Unticks or ticks a row's check box the way the grid reports it.
  void Tick(int row, bool on) { G()->OnAfterEdit(G(), 1, row, on ? "True" : "False"); }

  // The start's rescan walks the folders on a thread of its own, and its end fills the rows again and speaks in the
  // status bar: a test of the selection and of the status bar begins once it has ended.
  void SettleTheStart() {
    ASSERT_TRUE(WaitUntil([this] {
      W()->ContinuePasses();
      return W()->Manager->GetPassKind() == KxPassKind::None;
    }));
  }

  // Once the start has settled: the window shown and active, its rows sorted by label (`kind` 0 up, 1 down).
  void ShowActiveSortedByLabel(int kind) {
    SettleTheStart();
    W()->Show();
    SetActiveWindow(W()->Handle());
    Pump();
    ASSERT_TRUE(G()->HandleAllocated());
    W()->SetSortColumn("GsTextColumn_Label", kind);
    W()->RebuildGrid();
  }

  // Boots on five packages, each with a web page of its own (the entry menu names it), shown, active and sorted by
  // label backwards: Echo, Delta, Charlie, Bravo, Alpha. That is the reverse of the entries' order, so that a
  // neighbour in the list of entries is not the neighbour shown.
  void BootFiveShownBackwards() {
    for (const char* name : {"alpha", "bravo", "charlie", "delta", "echo"})
      Describe(name, std::string(1, name[0] - 32) + (name + 1), "1.0",
               std::string("<WebPage>https://") + name + ".example</WebPage>\n");
    ASSERT_TRUE(Boot({"-nocheck"}));
    ASSERT_NO_FATAL_FAILURE(ShowActiveSortedByLabel(1));
    ASSERT_EQ(RowLabels(), (std::vector<std::string>{"Echo", "Delta", "Charlie", "Bravo", "Alpha"}));
    ASSERT_NE(W()->Manager->GetEntry(0)->GetLocalLabel(), "Echo") << "the entries' order is the shown one";
  }
  // A click in the middle of a row's cell, as the user gives it.
  void ClickCell(int col, const std::string& label) {
    const int row = RowOf(label);
    ASSERT_GE(row, 0) << label;
    const TRect cell = G()->CellRect(col, row);
    input::Click(G()->Handle(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    Pump();
  }
  // The status line that selecting the package "<name>" says: where its file is and its version file's address.
  std::string StatusLineOf(const std::string& name) const {
    return KX_ShortenPathForDisplay(PathOf(name), 50) + " (" + server_.Url("/" + name + ".xml") + ")";
  }
  // The pixels of the selection's fill (sky blue) in a row's installed version, painted afresh.
  int SelectionFill(int row) const {
    G()->Repaint();
    Pump();
    return InkedPixels(G(), 5, row, [](int r, int g, int b) {
      return std::abs(r - 0xA6) < 8 && std::abs(g - 0xCA) < 8 && std::abs(b - 0xF0) < 8;
    });
  }
  struct OpenedMenu {
    std::string visit;  // the caption of its "Visit package website" item, which names the package's page
    bool onRow;         // it came up on the row asked about
  };
  // The entry menus that Shift+F10 and then the menu key open on the grid with the focus.
  std::vector<OpenedMenu> MenusOpenedByKeys(int row) {
    G()->SetFocus();
    Pump();
    std::vector<OpenedMenu> opened;
    DialogAnswerer answer([&](TModalDialogRequest& r) {
      if (r.Kind != TModalDialogKind::PopupMenu || r.Menu != W()->PopupMenuEntry->Items()) return;
      const TRect cell = G()->GetRowRect(row);
      const POINT top = MapPoint(G()->Handle(), nullptr, POINT{0, cell.top}),
                  bottom = MapPoint(G()->Handle(), nullptr, POINT{0, cell.bottom});
      opened.push_back({W()->ItemVisitWebsite->Caption(), r.Position.y >= top.y && r.Position.y < bottom.y});
    });
    input::KeyDown(VK_SHIFT);
    input::Key(VK_F10);
    input::KeyUp(VK_SHIFT);
    Pump();
    input::Key(VK_APPS);
    Pump();
    return opened;
  }
  // The selection as the user finds it on the package `label`: the grid's current row, drawn with its fill where
  // no other row has one, the status bar saying `status`, and the row whose menu the keys open.
  void ExpectSelected(const std::string& label, const std::string& status) {
    const int row = RowOf(label);
    ASSERT_GE(row, 0) << label << " has no row";
    EXPECT_EQ(G()->GetSelectedRow(), row) << "selected: " << Cell(4, std::max(G()->GetSelectedRow(), 0));
    EXPECT_EQ(W()->GetSelectedEntry(), EntryOf(label));
    for (int r = 0; r < Rows(); ++r) {
      if (r == row)
        EXPECT_GT(SelectionFill(r), 0) << Cell(4, r) << " is not drawn selected";
      else
        EXPECT_EQ(SelectionFill(r), 0) << Cell(4, r) << " is drawn selected too";
    }
    EXPECT_EQ(W()->StatusBar->SimpleText(), status);
    const std::string lower = std::string(1, label[0] + 32) + label.substr(1);
    const std::string visit = "&Visit package website (https://" + lower + ".example)";
    const std::vector<OpenedMenu> menus = MenusOpenedByKeys(row);
    ASSERT_EQ(menus.size(), 2u) << "Shift+F10, then the menu key";
    for (const OpenedMenu& menu : menus) {
      EXPECT_EQ(menu.visit, visit);
      EXPECT_TRUE(menu.onRow) << "the menu came up away from the selected row";
    }
  }

  std::map<std::string, std::string> versionFiles_;
  LoopbackServer server_;
};

TEST_F(PackageGrid, TheColumnsAreTheFormsOnes) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  struct Column {
    const char* name;
    const char* caption;
    bool visible;
    int width;  // designed at 96 pixels per inch; 0: the column fills the rest
  };
  const Column columns[] = {{"GsTextColumn_Index", "Index", false, 40},
                            {"GsCheckBoxColumnEnabled", "", true, 20},
                            {"GsImageColumn_Image", "", true, 20},
                            {"GsTextColumn_FileName", "Local Update File", false, 120},
                            {"GsTextColumn_Label", "Description", true, 0},
                            {"GsTextColumn_InstalledVersion", "Installed Version", true, 112},
                            {"GsTextColumn_RemoteVersion", "Version on the Web", true, 112},
                            {"GsDateColumnLastVersionDate", "Version Date", true, 76},
                            {"GsProgressColumnDownloadProgress", "Progress", true, 72},
                            {"GsTextColumnStatus", "Status", true, 96},
                            {"GsTreeColumn", "", false, 64}};
  ASSERT_EQ(G()->Columns()->GetCount(), 11);
  for (int i = 0; i < 11; ++i) {
    TGsCustomColumn* column = G()->Columns()->GetItem(i);
    EXPECT_EQ(column->Name(), columns[i].name) << i;
    EXPECT_EQ(column->Header()->Caption(), columns[i].caption) << i;
    EXPECT_EQ(column->Visible(), columns[i].visible) << i;
    if (columns[i].width) {
      EXPECT_EQ(column->Width(), KX_ScaleByDpi(columns[i].width)) << i;
    }
  }
  EXPECT_EQ(G()->RowSize(), KX_ScaleByDpi(20));
  EXPECT_EQ(G()->HeaderSize(), G()->RowSize());
  EXPECT_EQ(G()->Options(), (TGridOptions{goHeader, goSelectFullRow}));
  EXPECT_EQ(G()->PopupMenu(), W()->PopupMenuEntry);
  // Only the check box can be edited, and only by its play.
  EXPECT_TRUE(W()->GsCheckBoxColumnEnabled->Options().Contains(coEditing));
  EXPECT_FALSE(W()->GsTextColumnStatus->Options().Contains(coEditing));
}

TEST_F(PackageGrid, RowsHoldTheEntriesValues) {
  Describe("alpha", "Alpha", "1.0");
  Serve("alpha", Release("2.0", "2024", "3", "15"));
  // No version on the web: "n/a" and no date.
  Describe("bravo", "Bravo", "1.0");
  Serve("bravo", "<Program_Release_Year>2024</Program_Release_Year>\n");
  // An icon file that is not there: the default icon.
  Describe("charlie", "Charlie", "1.0", "<IconFile>missing.ico</IconFile>\n");
  Serve("charlie", Release("1.0", "2024", "13", "1"));
  // A release day no calendar has: no date, and the row is still filled to the end.
  Describe("delta", "Delta", "1.0");
  Serve("delta", Release("1.5", "2023", "2", "30"));
  ASSERT_TRUE(Boot({"-nocheck"}));
  CheckAndSettle();
  ASSERT_EQ(Rows(), 4);

  const int alpha = RowOf("Alpha");
  ASSERT_GE(alpha, 0);
  EXPECT_EQ(Cell(5, alpha), "1.0");
  EXPECT_EQ(Cell(6, alpha), "2.0");
  EXPECT_EQ(G()->GetCell(7, alpha)->GetAsDateTime(), EncodeDate(2024, 3, 15));
  EXPECT_EQ(Cell(3, alpha), EntryOf("Alpha")->GetFileKey());
  EXPECT_EQ(G()->GetCell(3, alpha)->Hint(), PathOf("alpha"));
  EXPECT_EQ(Cell(9, alpha), EntryOf("Alpha")->GetStatusText());
  EXPECT_TRUE(G()->GetCell(1, alpha)->GetAsBoolean());
  EXPECT_EQ(W()->GetEntryAtRow(alpha), EntryOf("Alpha"));

  const int bravo = RowOf("Bravo");
  EXPECT_EQ(Cell(6, bravo), "n/a");
  EXPECT_EQ(G()->GetCell(7, bravo)->GetAsDateTime(), 0);

  const int defaultIcon = W()->GetShellIconIndex(W()->DefaultIconPath.c_str());
  EXPECT_GE(defaultIcon, 0);
  EXPECT_EQ(G()->GetCell(2, RowOf("Charlie"))->GetAsInteger(), defaultIcon);
  EXPECT_EQ(G()->GetCell(7, RowOf("Charlie"))->GetAsDateTime(), 0);

  const int delta = RowOf("Delta");
  EXPECT_EQ(Cell(6, delta), "1.5");
  EXPECT_EQ(G()->GetCell(7, delta)->GetAsDateTime(), 0);
  EXPECT_EQ(Cell(9, delta), EntryOf("Delta")->GetStatusText());

  EXPECT_EQ(W()->GetShellIconIndex(nullptr), -1);
  EXPECT_EQ(W()->GetShellIconIndex(""), -1);
  EXPECT_EQ(W()->GetShellIconIndex((programFolder_ + "nothing-here.ico").c_str()), -1);
}

TEST_F(PackageGrid, StatusColourTable) {
  Describe("alpha", "Alpha", "1.0");
  ASSERT_TRUE(Boot({"-nocheck"}));
  KxUpdateEntry* entry = EntryOf("Alpha");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(W()->GetStatusColor(nullptr), TColor(0x808080));
  struct Case {
    const char* name;
    int status, result;
    TColor colour;
  };
  const Case cases[] = {
      {"failed to get the version", KxUpdateEntry::StatusGetVersionFailed, KxUpdateEntry::ResultNeedsUpdate, 0x0000FF},
      {"aborted", KxUpdateEntry::StatusAborted, KxUpdateEntry::ResultNoRemoteVersion, 0x0000FF},
      {"version error", KxUpdateEntry::StatusGotVersion, KxUpdateEntry::ResultVersionError, 0x0000FF},
      {"busy", KxUpdateEntry::StatusRetrievingUpdate, KxUpdateEntry::ResultNeedsUpdate, 0x008000},
      {"undetermined", KxUpdateEntry::StatusNeedsCheck, KxUpdateEntry::ResultNoRemoteVersion, 0x008080},
      {"needs update", KxUpdateEntry::StatusGotVersion, KxUpdateEntry::ResultNeedsUpdate, 0x800080},
      {"up to date", KxUpdateEntry::StatusGotVersion, KxUpdateEntry::ResultUpToDate, 0},
      {"newer installed", KxUpdateEntry::StatusGotVersion, KxUpdateEntry::ResultNewerInstalled, 0},
  };
  for (const Case& c : cases) {
    entry->SetStatusCode(c.status);
    entry->SetResultCode(c.result);
    EXPECT_EQ(W()->GetStatusColor(entry), c.colour) << c.name;
    // The grid asks for the status column only; the others keep the colour it computed.
    EXPECT_EQ(StatusColour(0), c.colour) << c.name;
    TColor other = clWindowText;
    TFontStyles style{fsBold};
    G()->OnCellFormating(G(), 4, 0, other, style, TCellState{});
    EXPECT_EQ(other, clWindowText) << c.name;
    EXPECT_EQ(style, TFontStyles{fsBold}) << c.name;
  }
}

// One rebuild of the rows looks each icon file up once and gives every row the icon of its own file: two packages
// naming "own.ico" in their own folders show different icons, those naming none or a missing file the default.
TEST_F(PackageGrid, EachRowShowsTheIconOfItsOwnFile) {
  const std::string icon = std::string(TROVIX_BUILD_DIR) + "/Animations/InstallIcon.ico";
  for (const char* name : {"kilo", "lima"}) {
    Describe(name, std::string(1, name[0] - 32) + (name + 1), "1.0", "<IconFile>own.ico</IconFile>\n");
    std::filesystem::copy_file(icon, programFolder_ + name + "/own.ico");
  }
  Describe("mike", "Mike", "1.0", "<IconFile>missing.ico</IconFile>\n");
  Describe("november", "November", "1.0");
  Describe("oscar", "Oscar", "1.0", "<IconFile>missing.ico</IconFile>\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_EQ(Rows(), 5);
  const auto iconOf = [this](const char* label) { return G()->GetCell(2, RowOf(label))->GetAsInteger(); };
  const int defaultIcon = W()->GetShellIconIndex(W()->DefaultIconPath.c_str());
  const int kilo = W()->GetShellIconIndex((programFolder_ + "kilo/own.ico").c_str());
  const int lima = W()->GetShellIconIndex((programFolder_ + "lima/own.ico").c_str());
  ASSERT_GE(defaultIcon, 0);
  ASSERT_GE(kilo, 0);
  ASSERT_GE(lima, 0);
  EXPECT_NE(kilo, lima);
  EXPECT_NE(kilo, defaultIcon);
  EXPECT_EQ(iconOf("Kilo"), kilo);
  EXPECT_EQ(iconOf("Lima"), lima);
  for (const char* label : {"Mike", "November", "Oscar"}) EXPECT_EQ(iconOf(label), defaultIcon) << label;
}

// Texts from description and version files are shown without direction controls and with their control
// characters as spaces, in the row, the details, the status line, the entry menu and the notice, while the entry
// keeps them as written. The package's icon is a pipe: the start neither waits for a writer nor fails.
TEST_F(PackageGrid, OutsideTextsAreShownCleanAndKeptAsWritten) {
  const std::string rlo = "\u202E", lri = "\u2066";
  Describe("echo", "Echo&#x202E;txt.exe&#x9;x", "1.0",
           "<IconFile>pipe.ico</IconFile>\n<WebPage>https://e.example/&#x2066;x</WebPage>\n");
  Serve("echo", Release("2.0&#x202D;&#x85;z", "2024", "3", "15"));
  ASSERT_EQ(::mkfifo((programFolder_ + "echo/pipe.ico").c_str(), 0600), 0);
  {
    const Watchdog watchdog("a start with a pipe for a package's icon", std::chrono::seconds(60));
    ASSERT_TRUE(Boot({"-nocheck"}));
  }
  CheckAndSettle();
  KxUpdateEntry* entry = W()->Manager->GetEntry(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetLocalLabel(), "Echo" + rlo + "txt.exe\tx") << "the stored value is as written";
  EXPECT_EQ(entry->GetVersionFileProgramVersion(), "2.0\u202D\xC2\x85z");
  EXPECT_EQ(RowLabels(), std::vector<std::string>{"Echotxt.exe x"});
  EXPECT_EQ(Cell(6, 0), "2.0 z");
  EXPECT_GE(G()->GetCell(2, 0)->GetAsInteger(), 0) << "the pipe gets an icon of its kind";

  W()->GsGridUpdatesSelectCell(G(), 4, 0);
  const std::string details = W()->GsMemoEntryInfo->Text();
  EXPECT_EQ(details.rfind("Echotxt.exe x:\r\nWebPage: https://e.example/x\r\n", 0), 0u) << details;
  W()->PopupMenuEntryPopup(nullptr);
  EXPECT_EQ(W()->ItemVisitWebsite->Caption(), "&Visit package website (https://e.example/x)");
  EXPECT_NE(W()->ItemForceUpdateNow->Caption().find("(v2.0 z "), std::string::npos);
  W()->ShowNewUpdatesNotice();
  ASSERT_FALSE(W()->NoticePopUpNewUpdate->Notices().empty());
  EXPECT_EQ(W()->NoticePopUpNewUpdate->Notices().back()->lblText->Caption(), "Echotxt.exe x - version 2.0 z");
  for (const std::string& shown : {details, W()->StatusBar->SimpleText(), W()->ItemVisitWebsite->Caption()}) {
    EXPECT_EQ(shown.find(rlo), std::string::npos) << shown;
    EXPECT_EQ(shown.find(lri), std::string::npos) << shown;
  }
}

TEST_F(PackageGrid, TheSelectedPackagesDetailsAndStatusLine) {
  const std::string fifty = "http://example.org/" + std::string(31, 'a');
  ASSERT_EQ(fifty.size(), 50u);
  // Unchecked packages are undetermined: the status line names their version file.
  Describe("alpha", "Alpha", "1.0", "<WebPage>https://alpha.example</WebPage>\n");
  Describe("bravo", "Bravo", "1.0", "<UpdateFile>https://bravo.example/u.zip</UpdateFile>\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  EntryOf("Alpha")->SetLocalVersionFileRemote(fifty);
  EntryOf("Bravo")->SetLocalVersionFileRemote(fifty + "b");
  W()->RebuildGrid();

  const int alpha = RowOf("Alpha");
  W()->GsGridUpdatesSelectCell(G(), 4, alpha);
  EXPECT_EQ(W()->StatusBar->SimpleText(), PathOf("alpha") + " (" + fifty + ")");
  EXPECT_EQ(W()->GsMemoEntryInfo->Text(), "Alpha:\r\nWebPage: https://alpha.example\r\nTrovu File: " + PathOf("alpha") +
                                              "\r\nRemote Version File: " + fifty);

  W()->GsGridUpdatesSelectCell(G(), 4, RowOf("Bravo"));
  EXPECT_EQ(W()->StatusBar->SimpleText(), PathOf("bravo") + " (" + fifty + "..)");
  EXPECT_NE(W()->GsMemoEntryInfo->Text().find("Remote Update File: https://bravo.example/u.zip"), std::string::npos);

  // A row past the rows changes nothing.
  W()->GsGridUpdatesSelectCell(G(), 4, Rows());
  W()->GsGridUpdatesSelectCell(G(), 4, -1);
  EXPECT_EQ(W()->StatusBar->SimpleText(), PathOf("bravo") + " (" + fifty + "..)");
}

TEST_F(PackageGrid, ThePackageListItemsFollowTheRowCount) {
  Describe("alpha", "Alpha", "1.0");
  ASSERT_TRUE(Boot({"-nocheck"}));
  W()->GsGridUpdatesSelectCell(G(), 4, 0);
  EXPECT_FALSE(W()->MenuItemPackageListEnableAll->Visible());
  EXPECT_FALSE(W()->MenuItemPackageListDisableAll->Visible());
  Describe("bravo", "Bravo", "1.0");
  W()->Rescan();
  ASSERT_EQ(Rows(), 2);
  W()->GsGridUpdatesSelectCell(G(), 4, 1);
  EXPECT_TRUE(W()->MenuItemPackageListEnableAll->Visible());
  EXPECT_TRUE(W()->MenuItemPackageListDisableAll->Visible());
}

// The entry menu for the one package in the grid (with nothing selected the first row is the package).
TEST_F(PackageGrid, EntryMenuTable) {
  Describe("alpha", "Alpha", "1.0", "<WebPage>https://alpha.example</WebPage>\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  KxUpdateEntry* entry = EntryOf("Alpha");
  // The whole grid shows every package, installed or not.
  W()->Manager->SetInstalledFilter(false, true);
  entry->SetValue("VersionFile.Program_Version", "2.0");
  entry->SetValue("VersionFile.Program_Release_Year", "2024");
  entry->SetValue("VersionFile.Program_Release_Month", "3");
  entry->SetValue("VersionFile.Program_Release_Day", "15");
  W()->RebuildGrid();

  struct Menu {
    std::string recheck;
    bool recheckOn;
    std::string local;
    bool localOn;
    std::string web;
    bool webOn, terminateOn, storeOn;
  };
  struct Case {
    const char* name;
    int result, status;
    bool installed;
    std::string localFile, updateFile;
    bool advanced;
    Menu want;
  };
  const std::string recheck = "Re-&check version available on the web", check = "&Check version available on the web";
  const std::string fromWeb = "Install update from the &web", date = " (v2.0 3/15/2024)";
  const std::string noLocal = "Install this package from local file";
  const int idle = KxUpdateEntry::StatusGotVersion, busy = KxUpdateEntry::StatusRetrievingUpdate;
  const Case cases[] = {
      {"undetermined", 3, 1, true, "", "u.zip", false, {check, true, noLocal, false, fromWeb, false, false, false}},
      {"undetermined, advanced",
       3,
       1,
       true,
       "",
       "u.zip",
       true,
       {check, true, noLocal, false, fromWeb, false, false, true}},
      {"undetermined, advanced, no update file",
       3,
       1,
       true,
       "",
       "",
       true,
       {check, true, noLocal, false, fromWeb, false, false, false}},
      {"older on the web",
       0,
       idle,
       true,
       "",
       "u.zip",
       false,
       {recheck, true, noLocal, false, fromWeb + date + " - even though web version is older", true, false, true}},
      {"newer on the web",
       1,
       idle,
       true,
       "",
       "",
       false,
       {recheck, true, noLocal, false, fromWeb + date, true, false, false}},
      {"identical",
       2,
       idle,
       true,
       "",
       "u.zip",
       false,
       {recheck, true, noLocal, false, fromWeb + date + " - even though web version is identical to current version",
        true, false, true}},
      {"not installed",
       1,
       idle,
       false,
       "",
       "u.zip",
       false,
       {recheck, true, noLocal, false, "Install this package from the &web" + date, true, false, true}},
      {"local file, installed",
       2,
       idle,
       true,
       "/pk/alpha.zip",
       "",
       false,
       {recheck, true, "Install this package from local file (/pk/alpha.zip) over current installation", true,
        fromWeb + date + " - even though web version is identical to current version", true, false, false}},
      {"local file, newer on the web",
       1,
       idle,
       false,
       "/pk/alpha.zip",
       "",
       false,
       {recheck, true,
        "Install this new package from local file (/pk/alpha.zip) - even though web version is more recent", true,
        "Install this package from the &web" + date, true, false, false}},
      {"busy", 1, busy, true, "", "u.zip", false, {recheck, false, noLocal, false, fromWeb + date, false, true, true}},
  };
  for (const Case& c : cases) {
    entry->SetResultCode(c.result);
    entry->SetStatusCode(c.status);
    entry->SetNotInstalled(!c.installed);
    entry->SetLocalInstallFile(c.localFile);
    entry->SetLocalUpdateFile(c.updateFile);
    W()->ItemShowAdvancedControls->SetChecked(c.advanced);
    W()->Manager->UpdateVisibility();
    W()->RebuildGrid();
    ASSERT_EQ(W()->GetSelectedEntry(), entry) << c.name;
    W()->PopupMenuEntryPopup(W()->PopupMenuEntry);
    EXPECT_EQ(W()->ItemRecheckVersionNow->Caption(), c.want.recheck) << c.name;
    EXPECT_EQ(W()->ItemRecheckVersionNow->Enabled(), c.want.recheckOn) << c.name;
    EXPECT_EQ(W()->ItemVisitWebsite->Caption(), "&Visit package website (https://alpha.example)") << c.name;
    EXPECT_TRUE(W()->ItemVisitWebsite->Enabled()) << c.name;
    EXPECT_EQ(W()->ItemInstallPackagefromLocalFile->Caption(), c.want.local) << c.name;
    EXPECT_EQ(W()->ItemInstallPackagefromLocalFile->Enabled(), c.want.localOn) << c.name;
    EXPECT_EQ(W()->ItemInstallPackagefromLocalFile->Visible(), c.want.localOn) << c.name;
    EXPECT_EQ(W()->ItemForceUpdateNow->Caption(), c.want.web) << c.name;
    EXPECT_EQ(W()->ItemForceUpdateNow->Enabled(), c.want.webOn) << c.name;
    EXPECT_EQ(W()->ForceTerminationofOnlineActivityNowItem->Enabled(), c.want.terminateOn) << c.name;
    EXPECT_EQ(W()->ItemDownloadAndStore->Enabled(), c.want.storeOn) << c.name;
    EXPECT_TRUE(W()->ExplorehereItem->Enabled()) << c.name;
  }

  // Without a web page the site item is off; on an empty grid every item but three is.
  entry->SetResultCode(2);
  entry->SetStatusCode(idle);
  entry->SetLocalWebPage("");
  W()->PopupMenuEntryPopup(W()->PopupMenuEntry);
  EXPECT_EQ(W()->ItemVisitWebsite->Caption(), "&Visit package website");
  EXPECT_FALSE(W()->ItemVisitWebsite->Enabled());
  G()->ClearRows();
  W()->PopupMenuEntryPopup(W()->PopupMenuEntry);
  EXPECT_EQ(W()->ItemRecheckVersionNow->Caption(), check);
  EXPECT_EQ(W()->ItemForceUpdateNow->Caption(), fromWeb);
  for (TMenuItem* item :
       {W()->ItemRecheckVersionNow, W()->ItemVisitWebsite, W()->ItemInstallPackagefromLocalFile,
        W()->ItemForceUpdateNow, W()->ForceTerminationofOnlineActivityNowItem, W()->ItemDownloadAndStore})
    EXPECT_FALSE(item->Enabled()) << item->Name();
  EXPECT_FALSE(W()->ItemInstallPackagefromLocalFile->Visible());
  EXPECT_TRUE(W()->ExplorehereItem->Enabled());
  EXPECT_TRUE(W()->MenuItemPackageListEnableAll->Enabled());
}

TEST_F(PackageGrid, UntickingABusyPackageAbortsItAndItTurnsRed) {
  SilentListener silent;
  ASSERT_TRUE(silent.ok());
  Describe("alpha", "Alpha", "1.0");
  ASSERT_TRUE(Boot({"-nocheck"}));
  EntryOf("Alpha")->SetLocalVersionFileRemote(silent.Url("/alpha.xml"));
  W()->CheckUpdatesNow(true);
  ASSERT_TRUE(WaitUntil([this] { return !EntryOf("Alpha")->IsIdle(); }));
  W()->TimerUpdateProgressTimer(nullptr);
  EXPECT_EQ(StatusColour(0), TColor(0x008000));
  Tick(0, false);
  EXPECT_FALSE(EntryOf("Alpha")->IsEnabled());
  EXPECT_TRUE(EntryOf("Alpha")->IsAborted());
  EXPECT_EQ(W()->Manager->GetActiveDownloadCount(), 0);
  W()->TimerUpdateProgressTimer(nullptr);
  EXPECT_EQ(Cell(9, 0), EntryOf("Alpha")->GetStatusText());
  EXPECT_EQ(StatusColour(0), TColor(0x0000FF));
  // The row stays while disabled packages are shown.
  EXPECT_EQ(Rows(), 1);
}

TEST_F(PackageGrid, HiddenDisabledPackagesLeaveAtTheNextTickAndEnableAllLeavesThemAlone) {
  for (const char* name : {"alpha", "bravo", "charlie"})
    Describe(name, std::string(1, name[0] - 32) + (name + 1), "1.0");
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_EQ(Rows(), 3);
  W()->ItemHideDisabled->Click();
  EXPECT_TRUE(W()->ItemHideDisabled->Checked());
  EXPECT_TRUE(W()->GridRebuildRequested);
  W()->TimerUpdateProgressTimer(nullptr);

  Tick(RowOf("Bravo"), false);
  // Not at once: the row leaves with the next progress tick.
  EXPECT_EQ(Rows(), 3);
  W()->TimerUpdateProgressTimer(nullptr);
  EXPECT_EQ(RowLabels(), (std::vector<std::string>{"Alpha", "Charlie"}));
  EXPECT_EQ(W()->ShownRowCount, 2);

  W()->MenuItemPackageListEnableAllClick(nullptr);
  EXPECT_FALSE(EntryOf("Bravo")->IsEnabled());
  EXPECT_EQ(Rows(), 2);
  W()->MenuItemPackageListDisableAllClick(nullptr);
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(EntryOf("Alpha")->IsEnabled());

  // Shown again, "Enable all" reaches every package.
  W()->ItemHideDisabled->Click();
  W()->TimerUpdateProgressTimer(nullptr);
  ASSERT_EQ(Rows(), 3);
  EXPECT_FALSE(G()->GetCell(1, RowOf("Bravo"))->GetAsBoolean());
  W()->MenuItemPackageListEnableAllClick(nullptr);
  EXPECT_TRUE(EntryOf("Bravo")->IsEnabled());
  EXPECT_TRUE(G()->GetCell(1, RowOf("Bravo"))->GetAsBoolean());
}

// View > Hide Disabled Packages with a row selected, and off again: the selection stays on its package while it is
// shown, else goes to the nearest row shown after it, or before it at the end, in the order shown. It is drawn
// as a selection, the status bar names it, and the keyboard opens its menu.
TEST_F(PackageGrid, HidingDisabledPackagesKeepsTheSelectionOnItsPackageOrItsNeighbour) {
  BootFiveShownBackwards();
  const struct {
    const char* what;
    std::vector<const char*> disable;  // by their check boxes
    const char* select;
    const char* selected;  // once they are hidden, and once they are shown again
  } cases[] = {
      {"a row still shown keeps it", {"Delta"}, "Bravo", "Bravo"},
      {"a hidden row hands it on to the next row shown", {"Charlie", "Bravo"}, "Charlie", "Alpha"},
      {"the first row hidden hands it on to the second", {"Echo"}, "Echo", "Delta"},
      {"the last row hidden hands it back to the one before", {"Alpha"}, "Alpha", "Bravo"},
      {"the last two rows hidden hand it back to the third", {"Alpha", "Bravo"}, "Bravo", "Charlie"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    W()->MenuItemPackageListEnableAllClick(nullptr);
    ASSERT_EQ(Rows(), 5);
    for (const char* label : c.disable) {
      ClickCell(1, label);
      ASSERT_FALSE(EntryOf(label)->IsEnabled()) << label;
    }
    ClickCell(5, c.select);
    ASSERT_EQ(G()->GetSelectedRow(), RowOf(c.select));
    const std::string name = std::string(1, c.selected[0] + 32) + (c.selected + 1);
    const std::string selectedName = std::string(1, c.select[0] + 32) + (c.select + 1);
    ASSERT_EQ(W()->StatusBar->SimpleText(), StatusLineOf(selectedName));

    W()->ItemHideDisabled->Click();
    W()->TimerUpdateProgressTimer(nullptr);
    ASSERT_EQ(Rows(), 5 - static_cast<int>(c.disable.size()));
    {
      SCOPED_TRACE("hidden");
      ExpectSelected(c.selected, StatusLineOf(name));
    }

    W()->ItemHideDisabled->Click();
    W()->TimerUpdateProgressTimer(nullptr);
    ASSERT_EQ(Rows(), 5);
    {
      SCOPED_TRACE("shown again");
      ExpectSelected(c.selected, StatusLineOf(name));
    }
  }
}

// File > Rescan with a row selected: the rescan makes every package's entry anew, and the selection comes back to the
// same package, known by its description file, wherever its row is now; a package gone hands it on as Hide Disabled
// does. Drawn as a selection, the row whose menu the keyboard opens, and named in the status bar only if it is
// another package; whether the rows come in one step or in several.
TEST_F(PackageGrid, ARescanKeepsTheSelectionOnItsPackageOrItsNeighbour) {
  BootFiveShownBackwards();
  const auto describe = [this](const char* name) {
    Describe(name, std::string(1, name[0] - 32) + (name + 1), "1.0",
             std::string("<WebPage>https://") + name + ".example</WebPage>\n");
  };
  const auto rescan = [this] {
    W()->ItemRescanCheckFilesClick(nullptr);
    ASSERT_TRUE(WaitUntil([this] {
      W()->TimerCurlProcessTimer(nullptr);
      return W()->Manager->GetPassKind() == KxPassKind::None && W()->RowFillNext < 0;
    }));
  };
  const auto found = [](int n) { return "Found " + std::to_string(n) + " update file(s) that need checking."; };
  const struct {
    const char* what;
    const char* add;     // a package found by the rescan
    const char* remove;  // a package whose description file is gone
    const char* select;
    const char* selected;  // after the rescan
    int row;               // its row then
    bool another;          // the status bar names it
  } cases[] = {
      {"its row stays", nullptr, nullptr, "Charlie", "Charlie", 2, false},
      {"a new package sorts before it", "foxtrot", nullptr, "Charlie", "Charlie", 3, false},
      {"a new package sorts after it, the last", "able", nullptr, "Alpha", "Alpha", 4, false},
      {"its package gone hands it on to the next row", nullptr, "charlie", "Charlie", "Bravo", 2, true},
      {"the last package gone hands it back to the one before", nullptr, "alpha", "Alpha", "Bravo", 3, true},
  };
  for (const std::chrono::milliseconds tick : {std::chrono::milliseconds(0), std::chrono::milliseconds(4)}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (tick.count() ? ", the rows in several steps" : ", in one"));
      for (const char* name : {"alpha", "bravo", "charlie", "delta", "echo"}) describe(name);
      for (const char* name : {"foxtrot", "able"}) std::filesystem::remove_all(programFolder_ + name);
      ASSERT_NO_FATAL_FAILURE(rescan());
      ASSERT_EQ(RowLabels(), (std::vector<std::string>{"Echo", "Delta", "Charlie", "Bravo", "Alpha"}));
      ClickCell(5, c.select);
      ASSERT_EQ(G()->GetSelectedRow(), RowOf(c.select));

      if (c.add) describe(c.add);
      if (c.remove) std::filesystem::remove(PathOf(c.remove));
      // With four milliseconds a piece of work, two pieces a step: the rescan and then the rows come at several beats.
      ScopedPassClock clock(tick);
      ASSERT_NO_FATAL_FAILURE(rescan());
      ASSERT_EQ(Rows(), 5 + (c.add ? 1 : 0) - (c.remove ? 1 : 0));
      EXPECT_EQ(RowOf(c.selected), c.row);
      const std::string selected = std::string(1, c.selected[0] + 32) + (c.selected + 1);
      ExpectSelected(c.selected, c.another ? StatusLineOf(selected) : found(Rows()));
    }
  }
}

// A rescan hides the grid while it reads, and the keyboard goes to another control meanwhile: the grid takes it back
// when it shows again, unless the user has moved it since; a rescan begun with the keyboard elsewhere leaves it there.
TEST_F(PackageGrid, ARescanGivesTheKeyboardBackToTheGridUnlessTheUserMovedIt) {
  BootFiveShownBackwards();
  const struct {
    const char* what;
    bool gridFirst;  // the grid has the keyboard when the rescan begins
    bool moved;      // the user gives it to the tabs while the rescan reads
    bool gridAfter;
  } cases[] = {
      {"the grid's keyboard", true, false, true},
      {"moved by the user meanwhile", true, true, false},
      {"the tabs' keyboard", false, false, false},
  };
  // Several steps: the grid stays hidden over beats of the pump.
  ScopedPassClock clock(std::chrono::milliseconds(4));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TWinControl* first = c.gridFirst ? static_cast<TWinControl*>(G()) : W()->TabControlMain;
    first->SetFocus();
    Pump();
    ASSERT_EQ(W()->ActiveControl(), first);
    W()->ItemRescanCheckFilesClick(nullptr);
    ASSERT_FALSE(G()->Visible());
    ASSERT_NE(W()->ActiveControl(), G());
    if (c.moved) W()->TabControlMain->SetFocus();
    ASSERT_TRUE(WaitUntil([this] {
      W()->TimerCurlProcessTimer(nullptr);
      return W()->Manager->GetPassKind() == KxPassKind::None && W()->RowFillNext < 0;
    }));
    ASSERT_TRUE(G()->Visible());
    EXPECT_EQ(W()->ActiveControl(), c.gridAfter ? static_cast<TWinControl*>(G()) : W()->TabControlMain);
  }
}

// Where a download failed is news the status bar holds: a re-sort keeps the same package selected and leaves it
// there, whether a header click or the end of a batch sorts; so does a click on the package already selected. The
// user selecting another package puts that one's line there.
TEST_F(PackageGrid, AFailureLineStaysOverAResortUntilAnotherPackageIsSelected) {
  BootFiveShownBackwards();
  ClickCell(5, "Bravo");
  ASSERT_EQ(W()->StatusBar->SimpleText(), StatusLineOf("bravo"));
  W()->TellFile({"Download FAILED:", "Alpha", "/home/ann/Downloads", "The folder could not be written.", true, false});
  const std::string failed = W()->StatusBar->SimpleText();
  ASSERT_EQ(failed.rfind("Download FAILED: Alpha", 0), 0u) << failed;

  const TRect header = G()->CellRect(4, 0);
  for (const auto& order : {std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta", "Echo"},
                            std::vector<std::string>{"Echo", "Delta", "Charlie", "Bravo", "Alpha"}}) {
    input::Click(G()->Handle(), POINT{(header.left + header.right) / 2, G()->HeaderSize() / 2});
    Pump();
    ASSERT_EQ(RowLabels(), order);
    EXPECT_EQ(G()->GetSelectedRow(), RowOf("Bravo")) << "the selection follows its package";
    EXPECT_EQ(W()->StatusBar->SimpleText(), failed) << "a header click sorted it away";
  }
  W()->ResortGrid();
  EXPECT_EQ(W()->StatusBar->SimpleText(), failed) << "the resort after a batch took it away";
  ClickCell(5, "Bravo");
  EXPECT_EQ(W()->StatusBar->SimpleText(), failed) << "a click on the selected package took it away";

  ClickCell(5, "Charlie");
  EXPECT_EQ(W()->StatusBar->SimpleText(), StatusLineOf("charlie"));
  // And back: the package the selection came from is another package now.
  ClickCell(5, "Bravo");
  EXPECT_EQ(W()->StatusBar->SimpleText(), StatusLineOf("bravo"));
}

// A real batch whose update fails its SHA-256 in a grid sorted by label: the engine says so in the status bar, the
// batch's end sorts the rows again, and the line stays over that sort until the user selects another package.
TEST_F(PackageGrid, ADownloadsFailureLineStaysOverTheResortAtItsBatchsEnd) {
  Describe("alpha", "Alpha", "1.0", "<UpdateFile>" + server_.Url("/files/alpha-setup.sh") + "</UpdateFile>\n");
  Serve("alpha", Release("2.0", "2024", "3", "15") + "<Program_Sha256>" + std::string(64, '0') + "</Program_Sha256>\n");
  Describe("bravo", "Bravo", "1.0");
  Serve("bravo", Release("1.0", "2024", "1", "1"));
  Describe("charlie", "Charlie", "1.0");
  Serve("charlie", Release("1.0", "2024", "1", "1"));
  ASSERT_TRUE(Boot({"-nocheck"}));
  SettleTheStart();
  W()->Show();
  SetActiveWindow(W()->Handle());
  Pump();
  W()->SetSortColumn("GsTextColumn_Label", 1);
  W()->RebuildGrid();
  CheckAndSettle();
  ASSERT_TRUE(EntryOf("Alpha")->NeedsUpdate());
  ClickCell(5, "Bravo");
  ASSERT_EQ(W()->StatusBar->SimpleText(), StatusLineOf("bravo"));

  W()->InstallAll(true);
  ASSERT_TRUE(WaitUntil([this] {
    W()->TimerUpdateProgressTimer(nullptr);
    return EntryOf("Alpha")->IsIdle() && W()->BannerMode != bmCancel;
  }));
  ASSERT_TRUE(EntryOf("Alpha")->IsFailed());
  const std::string shown = W()->StatusBar->SimpleText();
  EXPECT_EQ(shown.rfind("Download FAILED: Alpha", 0), 0u) << shown;
  EXPECT_NE(shown.find("SHA-256 did not match"), std::string::npos) << shown;
  EXPECT_EQ(G()->GetSelectedRow(), RowOf("Bravo"));

  ClickCell(5, "Charlie");
  EXPECT_EQ(W()->StatusBar->SimpleText(), StatusLineOf("charlie"));
}

TEST_F(PackageGrid, TabsAndExplicitFileMode) {
  Describe("alpha", "Alpha", "1.0");
  Describe("bravo", "Bravo", "not installed");
  ASSERT_TRUE(Boot({"-nocheck"}));
  TTabControl* tabs = W()->TabControlMain;
  ASSERT_EQ(tabs->Tabs()->Count(), 2);
  EXPECT_EQ(tabs->Tabs()->Strings(0), "Installed Packages");
  EXPECT_EQ(tabs->Tabs()->Strings(1), "Available for Installation");
  EXPECT_EQ(W()->GsTextColumn_InstalledVersion->Header()->Caption(), "Installed Version");
  EXPECT_EQ(RowLabels(), (std::vector<std::string>{"Alpha"}));

  tabs->SetTabIndex(1);
  W()->TabControlMainChange(tabs);
  EXPECT_EQ(RowLabels(), (std::vector<std::string>{"Bravo"}));
  EXPECT_EQ(W()->StatusBar->SimpleText(),
            "Viewing Known Packages that can be installed onto your computer by the updater tool.");
  W()->SelectTab(5);
  EXPECT_EQ(tabs->TabIndex(), 1);
  Shutdown();

  // Started for one folder: one tab, the local version, and no installed-state filter.
  ASSERT_TRUE(Boot({"-nocheck", programFolder_ + "bravo"}));
  tabs = W()->TabControlMain;
  ASSERT_EQ(tabs->Tabs()->Count(), 1);
  EXPECT_EQ(tabs->Tabs()->Strings(0), "Available for Installation and Upgrade");
  EXPECT_EQ(W()->GsTextColumn_InstalledVersion->Header()->Caption(), "Local Version");
  EXPECT_EQ(RowLabels(), (std::vector<std::string>{"Bravo"}));
}

// The start chooses its tab's filter before the scan fills the grid: the rows it shows are that tab's.
TEST_F(PackageGrid, AStartOnTheSecondTabShowsOnlyItsRows) {
  Describe("alpha", "Alpha", "1.0");
  Describe("bravo", "Bravo", "not installed");
  Describe("charlie", "Charlie", "2.0");
  ASSERT_TRUE(Boot({"-nocheck", "-gotonewtab"}));
  EXPECT_EQ(W()->TabControlMain->TabIndex(), 1);
  EXPECT_EQ(RowLabels(), (std::vector<std::string>{"Bravo"}));
  EXPECT_EQ(W()->ShownRowCount, 1);
}

TEST_F(PackageGrid, AfterADescriptionFileGoesTheRowsStillReachTheirPackages) {
  for (const char* name : {"alpha", "bravo", "charlie", "delta"}) {
    Describe(name, std::string(1, name[0] - 32) + (name + 1), "1.0");
    Serve(name, Release("1.0", "2024", "1", "1"));
  }
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_EQ(Rows(), 4);
  std::filesystem::remove(PathOf("alpha"));
  CheckAndSettle();
  ASSERT_EQ(Rows(), 3);
  for (int row = 0; row < Rows(); ++row) {
    ASSERT_NE(W()->GetEntryAtRow(row), nullptr);
    EXPECT_EQ(W()->GetEntryAtRow(row)->GetLocalLabel(), Cell(4, row));
  }
  Tick(RowOf("Charlie"), false);
  EXPECT_FALSE(EntryOf("Charlie")->IsEnabled());
  EXPECT_TRUE(EntryOf("Bravo")->IsEnabled());
  EXPECT_TRUE(EntryOf("Delta")->IsEnabled());
  // The entry menu acts on the selected row's package.
  G()->SetSelectedRow(RowOf("Delta"));
  EXPECT_EQ(W()->GetSelectedEntry(), EntryOf("Delta"));
  EXPECT_EQ(W()->StatusBar->SimpleText().rfind(KX_ShortenPathForDisplay(PathOf("delta"), 50), 0), 0u);
  W()->ItemRecheckVersionNow->Click();
  EXPECT_FALSE(EntryOf("Delta")->IsIdle());
  EXPECT_TRUE(EntryOf("Bravo")->IsIdle());
  EXPECT_TRUE(EntryOf("Charlie")->IsIdle());
  ASSERT_TRUE(WaitUntil([this] { return EntryOf("Delta")->IsIdle(); }, 10000));

  // A row whose index names no entry any more is no entry, and the refresh passes it by.
  G()->GetCell(0, 0)->SetAsInteger(W()->Manager->GetEntryCount());
  EXPECT_EQ(W()->GetEntryAtRow(0), nullptr);
  G()->GetCell(0, 1)->SetAsInteger(-1);
  EXPECT_EQ(W()->GetEntryAtRow(1), nullptr);
  EXPECT_EQ(StatusColour(0), TColor(0x808080));
  for (int i = 0; i < W()->Manager->GetEntryCount(); ++i) W()->Manager->GetEntry(i)->SetChanged(true);
  W()->RefreshChangedRows();
  Tick(0, false);
  EXPECT_TRUE(EntryOf("Bravo")->IsEnabled());
}

TEST_F(PackageGrid, DownloadAndStoreWritesTheUpdateFileWhereTheUserChose) {
  Describe("alpha", "Alpha", "1.0", "<UpdateFile>" + server_.Url("/files/alpha-setup.sh") + "</UpdateFile>\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  std::filesystem::create_directories(dir_ / "downloads");
  O()->EditAuxDownloadLocation->SetText(dir_ / "downloads");
  O()->CheckBoxAddDownloadFileVersion->SetChecked(false);
  O()->CheckBoxAddDownloadFileDate->SetChecked(false);
  const std::string target = dir_ / "kept.sh";
  TModalDialogRequest asked;
  DialogAnswerer answer([&](TModalDialogRequest& r) {
    asked = r;
    r.Result = IDOK;
    r.Files = {target};
  });
  W()->ItemDownloadAndStore->Click();
  EXPECT_EQ(asked.Caption, "Download update file for Alpha");
  EXPECT_TRUE(asked.OverwritePrompt) << "a file already at the chosen name is replaced only once the user says so";
  EXPECT_EQ(asked.InitialDir, dir_ / "downloads");
  EXPECT_EQ(asked.FileName, EntryOf("Alpha")->MakeDownloadFileName(false, false, true));
  ASSERT_TRUE(WaitUntil([&] { return EntryOf("Alpha")->IsIdle() && Exists(target); }, 10000));
  EXPECT_EQ(ReadFile(target), "#!/bin/sh\necho alpha\n");
}

// The dialog's answer goes with the download: a file at the chosen name when the user agreed to replace it is
// replaced; a file that another program wrote there after a dialog that found nothing stays, and the update takes the
// next number, which the status bar says.
TEST_F(PackageGrid, TheStoreReplacesOnlyTheFileTheDialogAskedAbout) {
  Describe("alpha", "Alpha", "1.0", "<UpdateFile>" + server_.Url("/files/alpha-setup.sh") + "</UpdateFile>\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->CheckBoxAddDownloadFileVersion->SetChecked(false);
  O()->CheckBoxAddDownloadFileDate->SetChecked(false);
  const struct {
    const char* what;
    bool thereWhenAsked;  // a file at the chosen name when the dialog answered (the user agreed to replace it)
    const char* stored;   // where the update is then
  } cases[] = {
      {"the file the user agreed to replace", true, "kept.sh"},
      {"a file written there after the dialog found nothing", false, "kept_1.sh"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir_ / ("store-" + std::to_string(++number));
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/kept.sh";
    if (c.thereWhenAsked) WriteFile(target, "older download");
    DialogAnswerer answer([&](TModalDialogRequest& r) {
      r.Result = IDOK;
      r.Files = {target};
    });
    W()->ItemDownloadAndStore->Click();
    if (!c.thereWhenAsked) WriteFile(target, "another program's");
    const std::string stored = folder + "/" + c.stored;
    ASSERT_TRUE(WaitUntil([&] { return EntryOf("Alpha")->IsIdle() && Exists(stored); }, 10000));
    EXPECT_EQ(ReadFile(stored), "#!/bin/sh\necho alpha\n");
    if (!c.thereWhenAsked) {
      EXPECT_EQ(ReadFile(target), "another program's");
      EXPECT_NE(W()->StatusBar->SimpleText().find("kept.sh was taken meanwhile; stored as kept_1.sh."),
                std::string::npos)
          << W()->StatusBar->SimpleText();
    }
  }
}

// The Save dialog opens in the Default Download Directory when it is there, else in the folder where an update that
// no action takes is kept, made for it as it is for such an update; never in the program's folder, the current one.
// The desktop's user-dirs file names a download folder other than ~/Downloads, so that each case has its own answer.
TEST_F(PackageGrid, TheSaveDialogOpensWhereDownloadsGo) {
  Describe("alpha", "Alpha", "1.0", "<UpdateFile>" + server_.Url("/files/alpha-setup.sh") + "</UpdateFile>\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  const std::string home = dir_ / "home", fetched = home + "/Fetched here", downloads = home + "/Downloads";
  const std::string chosen = dir_ / "chosen", locked = dir_ / "locked", gone = dir_ / "gone", aFile = dir_ / "a file";
  std::filesystem::create_directories(chosen);
  std::filesystem::create_directories(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  WriteFile(aFile, "not a folder");
  struct Case {
    const char* what;
    bool userDirs;  // the desktop's user-dirs file names the download folder
    std::string option, folder;
  } cases[] = {
      {"no Default Download Directory, no user-dirs file", false, "", downloads},
      {"no Default Download Directory", true, "", fetched},
      {"a Default Download Directory that is gone", true, gone, fetched},
      {"a Default Download Directory that is gone, no user-dirs file", false, gone, downloads},
      {"a Default Download Directory that is a file", true, aFile, fetched},
      {"a Default Download Directory", true, chosen, chosen},
      // The options page says it may not be written, and so does a store into it; the dialog shows where it is.
      {"a Default Download Directory that may not be written", true, locked, locked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_ / "cfg/user-dirs.dirs");
    if (c.userDirs) WriteFile(dir_ / "cfg/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched here\"\n");
    std::filesystem::remove_all(fetched);
    std::filesystem::remove_all(downloads);
    O()->EditAuxDownloadLocation->SetText(c.option);
    std::optional<TModalDialogRequest> asked;
    DialogAnswerer cancel([&](TModalDialogRequest& r) {
      asked = r;
      r.Result = IDCANCEL;
    });
    W()->ItemDownloadAndStore->Click();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->InitialDir, c.folder);
    EXPECT_TRUE(Exists(c.folder)) << "the download folder is made for the dialog";
    EXPECT_FALSE(Exists(gone)) << "a Default Download Directory that is gone stays gone";
    EXPECT_TRUE(EntryOf("Alpha")->IsIdle()) << "a cancelled dialog downloads nothing";
  }
}

TEST_F(PackageGrid, TheSortedColumnSurvivesARebuild) {
  BootSortedByLabel({"bravo", "alpha", "charlie"}, 1);
  EXPECT_EQ(RowLabels(), (std::vector<std::string>{"Charlie", "Bravo", "Alpha"}));
  std::string name;
  int kind = -1;
  W()->GetSortColumn(name, kind);
  EXPECT_EQ(name, "GsTextColumn_Label");
  EXPECT_EQ(kind, 1);
  // A hidden column sorts, but is not saved as the sort column.
  W()->SetSortColumn("GsTextColumn_FileName", 0);
  W()->GetSortColumn(name, kind);
  EXPECT_EQ(name, "");
  EXPECT_EQ(kind, 0);
  W()->SetSortColumn("NoSuchColumn", 1);
  EXPECT_TRUE(W()->GsTextColumn_FileName->Sorted());
}

// A start with any switches shows the rows in the order the user last chose, with its mark in the header, also
// when the rows come at the pump's beats after the window is shown (or while it waits in the tray). The labels'
// file order is neither the saved order nor its reverse, so a grid that was not sorted, or sorted the other way,
// shows a different list.
TEST_F(PackageGrid, EveryStartShowsTheSavedOrder) {
  const std::vector<std::string> installedDescending{"Zebra", "Mango", "Apple"};
  const std::vector<std::string> newDescending{"Plum", "Kiwi", "Fig"};
  struct Placed {
    const char* name;
    const char* label;
    const char* version;
  };
  for (const Placed& p : {Placed{"a1", "Mango", "1.0"}, Placed{"a2", "Zebra", "1.0"}, Placed{"a3", "Apple", "1.0"},
                          Placed{"b1", "Kiwi", "not installed"}, Placed{"b2", "Plum", "not installed"},
                          Placed{"b3", "Fig", "not installed"}}) {
    Describe(p.name, p.label, p.version);
    Serve(p.name, Release("1.0", "2024", "3", "15"));
  }
  WriteFile(settings_,
            "[Information]\nFile Identification=loVantir\n[Settings]\nCheckBoxCheckOnStartup=1\n"
            "SortColumnName=GsTextColumn_Label\nSortColumnDirection=1\n");
  platform_testing::NotificationAreaOverride tray(true);
  struct Case {
    std::vector<std::string> args;
    const std::vector<std::string>& rows;
  } cases[] = {
      {{"-nocheck"}, installedDescending},
      {{"-check"}, installedDescending},
      {{}, installedDescending},
      {{"-shownew"}, installedDescending},
      {{"-shownew", "-nocheck"}, installedDescending},
      {{"-gotonewtab"}, newDescending},
      {{"-gotonewtab", "-nocheck"}, newDescending},
  };
  // The rows of a few packages come in the step that ends the rescan, before the grid is first shown; with the
  // clock that ends every step after one piece of work the rescan reads, and the grid takes, one package a beat.
  for (const bool onePieceAStep : {false, true}) {
    std::unique_ptr<ScopedPassClock> clock;
    if (onePieceAStep) clock = std::make_unique<ScopedPassClock>(std::chrono::seconds(1));
    for (const Case& c : cases) {
      std::string line = onePieceAStep ? "one piece a step: " : "";
      for (const std::string& a : c.args) line += a + " ";
      SCOPED_TRACE(line);
      // The program's own start, its rescan and any check taking their steps at the timers' beats.
      ASSERT_TRUE(TrovixBoot(programFolder_, c.args));
      ASSERT_TRUE(WaitUntil(
          [this] {
            bool busy = W()->Manager->GetPassKind() != KxPassKind::None || W()->RowFillNext >= 0;
            for (int i = 0; i < W()->Manager->GetEntryCount(); ++i) busy = busy || !W()->Manager->GetEntry(i)->IsIdle();
            return !busy && W()->ShownRowCount == Rows();
          },
          10000));
      auto expectSaved = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(RowLabels(), c.rows);
        EXPECT_TRUE(W()->GsTextColumn_Label->Sorted());
        EXPECT_EQ(W()->GsTextColumn_Label->SortKind(), skDescending);
        EXPECT_EQ(G()->SortedColumn(), W()->GsTextColumn_Label);
      };
      expectSaved("settled");
      if (!W()->Visible()) {
        W()->RestoreFromTray();
        Pump();
        expectSaved("restored from the tray");
      }
      Shutdown();
    }
  }
}

// The refresh fills the rows of the packages that changed, wherever a sort has moved them, and leaves the others
// as they are.
TEST_F(PackageGrid, TheRefreshFindsTheRowsOfChangedPackagesAfterASort) {
  BootSortedByLabel({"bravo", "alpha", "delta", "charlie"}, 1);
  ASSERT_EQ(RowLabels(), (std::vector<std::string>{"Delta", "Charlie", "Bravo", "Alpha"}));
  // A cell no package changed keeps what was written into it: only changed rows are filled.
  G()->GetCell(9, RowOf("Bravo"))->SetAsString("untouched");
  EntryOf("Alpha")->SetProgressPercent(40);
  W()->RefreshChangedRows();
  EXPECT_EQ(G()->GetCell(8, RowOf("Alpha"))->GetAsInteger(), 40);
  EXPECT_EQ(Cell(9, RowOf("Bravo")), "untouched");

  // The other way round: every row moves.
  W()->SetSortColumn("GsTextColumn_Label", 0);
  W()->ResortGrid();
  ASSERT_EQ(RowLabels(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
  EntryOf("Delta")->SetProgressPercent(70);
  EntryOf("Alpha")->SetProgressPercent(10);
  W()->RefreshChangedRows();
  for (const auto& [label, percent] : {std::pair<std::string, int>{"Alpha", 10}, {"Charlie", 0}, {"Delta", 70}})
    EXPECT_EQ(G()->GetCell(8, RowOf(label))->GetAsInteger(), percent) << label;
  EXPECT_EQ(Cell(9, RowOf("Bravo")), "untouched");
  for (int row = 0; row < Rows(); ++row) EXPECT_EQ(W()->GetEntryAtRow(row)->GetLocalLabel(), Cell(4, row));
}

// The grid as the user sees and uses it: the status colours painted, the check box clicked, a header clicked.
TEST_F(PackageGrid, ThePaintedGridAndItsInput) {
  Describe("alpha", "Alpha", "1.0");
  Serve("alpha", Release("2.0", "2024", "3", "15"));
  Describe("bravo", "Bravo", "1.0");  // its version file is missing
  Describe("charlie", "Charlie", "1.0");
  Serve("charlie", Release("1.0", "2024", "1", "1"));
  ASSERT_TRUE(Boot({"-nocheck"}));
  W()->Show();
  Pump();
  ASSERT_TRUE(G()->HandleAllocated());
  CheckAndSettle();
  G()->Repaint();
  Pump();

  auto inked = [this](int col, int row, bool (*pick)(int, int, int)) { return InkedPixels(G(), col, row, pick); };
  auto red = PaintedRed;
  auto purple = PaintedPurple;
  auto dark = PaintedDark;
  EXPECT_GT(inked(9, RowOf("Alpha"), purple), 0);
  EXPECT_EQ(inked(9, RowOf("Alpha"), red), 0);
  EXPECT_GT(inked(9, RowOf("Bravo"), red), 0);
  EXPECT_GT(inked(9, RowOf("Charlie"), dark), 0);
  EXPECT_EQ(inked(9, RowOf("Charlie"), red) + inked(9, RowOf("Charlie"), purple), 0);

  // A click in the check box disables the package.
  const TRect box = G()->CellRect(1, RowOf("Bravo"));
  input::Click(G()->Handle(), POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  Pump();
  EXPECT_FALSE(EntryOf("Bravo")->IsEnabled());
  EXPECT_TRUE(EntryOf("Alpha")->IsEnabled());
  EXPECT_FALSE(G()->GetCell(1, RowOf("Bravo"))->GetAsBoolean());

  // A click on the label's header sorts by it; the settings then name that column.
  const TRect header = G()->CellRect(4, 0);
  const int x = (header.left + header.right) / 2;
  for (int click = 0; click < 2; ++click) {
    input::Click(G()->Handle(), POINT{x, G()->HeaderSize() / 2});
    Pump();
    std::string name;
    int kind = -1;
    W()->GetSortColumn(name, kind);
    ASSERT_EQ(name, "GsTextColumn_Label");
    std::vector<std::string> want{"Alpha", "Bravo", "Charlie"};
    if (kind == 1) std::reverse(want.begin(), want.end());
    EXPECT_EQ(RowLabels(), want) << click;
  }
}

// The window cuts the last row it shows: a click on that row's check box unticks its package (the row comes into
// view as the press scrolls), and the package whose row came under the pointer stays ticked.
TEST_F(PackageGrid, AClickOnTheBoxOfARowShownInPartUnticksThatPackage) {
  for (int i = 1; i <= 30; ++i) {
    const std::string name = "p" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    Describe(name, "P" + name.substr(1), "1.0");
  }
  ASSERT_TRUE(Boot({"-nocheck"}));
  SettleTheStart();
  W()->Show();
  Pump();
  ASSERT_TRUE(G()->HandleAllocated());
  // The grid's body ends 14 pixels into a row: its box shows, its bottom does not.
  const int cut = G()->GetLastRow() + 1;
  ASSERT_LT(cut, Rows());
  W()->SetHeight(W()->Height() + G()->GetRowTop(cut) + 14 - G()->GetBodyRect().bottom);
  Pump();
  ASSERT_EQ(G()->GetLastRow() + 1, cut);
  ASSERT_EQ(G()->GetBodyRect().bottom, G()->GetRowTop(cut) + 14);
  const std::string label = Cell(4, cut), next = Cell(4, cut + 1);
  const TRect box = G()->CellRect(1, cut);
  input::Click(G()->Handle(), POINT{(box.left + box.right) / 2, box.top + G()->GetRowHeight(cut) / 2});
  Pump();
  EXPECT_FALSE(EntryOf(label)->IsEnabled()) << label;
  EXPECT_TRUE(EntryOf(next)->IsEnabled()) << next;
  EXPECT_EQ(W()->GetSelectedEntry(), EntryOf(label));
  const int row = RowOf(label);
  EXPECT_FALSE(G()->GetCell(1, row)->GetAsBoolean());
  EXPECT_LE(G()->GetRowTop(row) + G()->GetRowHeight(row), G()->GetBodyRect().bottom) << "the whole row shows";
}

// One package is left out of UPDATE NOW without the mouse: Space on the selected row, reached with the arrows or by a
// click on its name, unticks its box and ticks it again as a click on the box does, and the banner counts the updates
// left; a held Space unticks it once.
TEST_F(PackageGrid, SpaceTicksAndUnticksTheSelectedPackage) {
  for (const char* name : {"alpha", "bravo", "charlie"}) {
    Describe(name, std::string(1, name[0] - 32) + (name + 1), "1.0");
    Serve(name, Release("2.0", "2024", "3", "15"));
  }
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_NO_FATAL_FAILURE(ShowActiveSortedByLabel(0));
  CheckAndSettle();
  ASSERT_EQ(RowLabels(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
  ASSERT_EQ(W()->BannerMode, bmUpdate);
  ASSERT_EQ(W()->CountNeedUpdate, 3);
  const std::string allThree = W()->LabelBannerInfo->Caption();
  const auto ticked = [this] {
    std::vector<bool> ticks;
    for (const char* label : {"Alpha", "Bravo", "Charlie"}) {
      const bool box = G()->GetCell(1, RowOf(label))->GetAsBoolean();
      EXPECT_EQ(box, EntryOf(label)->IsEnabled()) << label << ": the box shows what the package is";
      ticks.push_back(box);
    }
    return ticks;
  };
  const std::vector<bool> all{true, true, true}, bravoLeftOut{true, false, true};
  for (const bool byKeys : {true, false}) {
    SCOPED_TRACE(byKeys ? "keys alone" : "a click on the package's name");
    if (byKeys) {
      G()->SetFocus();
      Pump();
      input::Key(VK_HOME);
      input::Key(VK_DOWN);
      Pump();
    } else {
      ClickCell(4, "Bravo");
    }
    ASSERT_EQ(W()->GetSelectedEntry(), EntryOf("Bravo"));
    input::Key(VK_SPACE, " ");
    Pump();
    EXPECT_EQ(ticked(), bravoLeftOut);
    EXPECT_EQ(W()->CountNeedUpdate, 2);
    EXPECT_NE(W()->LabelBannerInfo->Caption(), allThree);
    input::Key(VK_SPACE, " ");
    Pump();
    EXPECT_EQ(ticked(), all);
    EXPECT_EQ(W()->CountNeedUpdate, 3);
    EXPECT_EQ(W()->LabelBannerInfo->Caption(), allThree);
  }
  input::KeyDown(VK_SPACE, " ");
  for (int repeat = 0; repeat < 12; ++repeat) {
    input::KeyRepeat(VK_SPACE, " ");
    Pump();
  }
  input::KeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(ticked(), bravoLeftOut) << "a held Space unticks once";
  EXPECT_EQ(W()->CountNeedUpdate, 2);
}

// A row whose download arrived whole but then failed (its digest, its keep) stood at 100 % with a full green bar
// beside "get update failed": a failed row draws no bar; a row that got its file, or is on its way, draws its own.
TEST_F(PackageGrid, AFailedRowsProgressDoesNotLookLikeASuccess) {
  Describe("alpha", "Alpha", "1.0");
  ASSERT_TRUE(Boot({"-nocheck"}));
  W()->Show();
  Pump();
  ASSERT_TRUE(G()->HandleAllocated());
  KxUpdateEntry* entry = EntryOf("Alpha");
  ASSERT_NE(entry, nullptr);
  const auto green = [](int r, int g, int b) { return g > 96 && r < 64 && b < 64; };
  const struct {
    const char* what;
    int percent;
    bool ok;
    bool bar;
  } cases[] = {
      {"got its update file", 100, true, true},
      {"failed after the whole file arrived", 100, false, false},
      {"failed halfway", 50, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    entry->SetUpdateDownloadState(true, false);
    entry->SetProgressPercent(c.percent);
    entry->SetUpdateDownloadState(false, c.ok);
    W()->RefreshChangedRows();
    G()->Repaint();
    Pump();
    const int row = RowOf("Alpha");
    EXPECT_EQ(G()->GetCell(8, row)->GetAsInteger(), c.ok ? 100 : c.percent) << "the value stays for sorting";
    EXPECT_EQ(InkedPixels(G(), 8, row, green) > 0, c.bar);
  }
}

// Labels made to freeze the window: a letter under half a million accents, a megabyte of one wide character, a
// flood of zero-width joiners. Each is kept as written, shown cut with an ellipsis, and painted in its row, in the
// details and in the status bar.
TEST_F(PackageGrid, HostileLabelsAreShownCutAndPainted) {
  const auto repeat = [](const std::string& part, std::size_t times) {
    std::string out;
    out.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += part;
    return out;
  };
  const std::string ellipsis = "\u2026";
  struct Case {
    const char* name;
    std::string label, shown;
  } cases[] = {
      {"accents", "a" + repeat("\u0301", 500000), "a" + repeat("\u0301", kLongestCharacter - 1) + ellipsis},
      {"wide", repeat("\u4E00", 349000), repeat("\u4E00", kShownCharacters) + ellipsis},
      {"joiners", "a" + repeat("\u200D", 333000), "a" + repeat("\u200D", kLongestCharacter - 1) + ellipsis},
  };
  for (const Case& c : cases) Describe(c.name, c.label, "1.0");
  const auto darkInStatusBar = [this] {
    const HWND bar = W()->StatusBar->Handle();
    RECT client;
    GetClientRect(bar, &client);
    int dark = 0;
    for (int y = client.top; y < client.bottom; ++y)
      for (int x = client.left; x < client.right; ++x) {
        const COLORREF c = PixelAt(bar, x, y);
        dark += PaintedDark(GetRValue(c), GetGValue(c), GetBValue(c)) ? 1 : 0;
      }
    return dark;
  };
  ASSERT_TRUE(Boot({"-nocheck"}));
  W()->Show();
  Pump();
  ASSERT_TRUE(G()->HandleAllocated());
  W()->SetStatusText("");
  W()->StatusBar->Repaint();
  Pump();
  ASSERT_EQ(darkInStatusBar(), 0) << "an empty status bar";
  for (const Case& c : cases) {
    const int row = RowOf(c.shown);
    ASSERT_GE(row, 0) << c.name;
    ASSERT_NE(EntryOf(c.label), nullptr) << c.name << ": the entry keeps the label as written";
    G()->Repaint();
    Pump();
    EXPECT_GT(InkedPixels(G(), 4, row, PaintedDark), 0) << c.name;

    W()->GsGridUpdatesSelectCell(G(), 4, row);
    EXPECT_EQ(W()->GsMemoEntryInfo->Text().rfind(c.shown + ":\r\n", 0), 0u) << c.name;
    W()->SetStatusText(c.label);
    EXPECT_EQ(W()->StatusBar->SimpleText(), c.shown) << c.name;
    W()->StatusBar->Repaint();
    Pump();
    EXPECT_GT(darkInStatusBar(), 0) << c.name;
  }
}

TEST_F(PackageGrid, AdvancedControlsShowTheButtonsAndDetails) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_FALSE(W()->PanelMainButtons->Visible());
  EXPECT_FALSE(W()->PanelMainLower->Visible());
  EXPECT_FALSE(W()->GsSplitterEntryInfo->Visible());
  W()->ItemShowAdvancedControls->Click();
  EXPECT_TRUE(W()->PanelMainButtons->Visible());
  EXPECT_TRUE(W()->PanelMainLower->Visible());
  EXPECT_TRUE(W()->GsSplitterEntryInfo->Visible());
  W()->ItemShowAdvancedControls->Click();
  EXPECT_FALSE(W()->PanelMainButtons->Visible());
}

// At the window's default size the name keeps room for a name of 15 characters, also with a scroll bar beside the
// rows, and every column stays in sight. A longer name, cut, shows whole in a hint over its cell while the pointer
// rests on it and moves about the cell; the pointer going on to a name that fits takes the hint away.
TEST_F(PackageGrid, ANameOfFifteenCharactersShowsWholeAndALongerOneWholeInAHint) {
  const std::string cut = "Clockwork Orange Deluxe Edition";
  const std::vector<std::string> whole = {"Mapmaker Deluxe", "Sketchpad Suite", "Clockwork Timer"};
  Describe("cut", cut, "1.0");
  for (std::size_t i = 0; i < whole.size(); ++i) Describe("whole" + std::to_string(i), whole[i], "1.0");
  for (int i = 10; i < 40; ++i) Describe("more" + std::to_string(i), "More " + std::to_string(i), "1.0");
  ASSERT_TRUE(Boot({"-nocheck"}));
  W()->Show();
  SetActiveWindow(W()->Handle());
  Pump();
  ASSERT_TRUE(W()->Active());
  ASSERT_EQ(W()->ClientWidth(), 647) << "the default size";
  ASSERT_GT(Rows() * G()->RowSize(), G()->ClientHeight()) << "the rows need a scroll bar";
  int right = 0;
  for (int i = 0; i < G()->Columns()->GetCount(); ++i) {
    TGsCustomColumn* column = G()->Columns()->GetItem(i);
    if (column->Visible()) right = std::max(right, column->Left() + column->Width());
  }
  EXPECT_LE(right, G()->ClientWidth()) << "a column lies beyond the grid's edge";

  const auto hintShown = [this] {
    THintWindow* hint = G()->HintWindow();
    return hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle());
  };
  // The pointer comes to a point of a row's name from the check box of the first row shown.
  const auto hover = [this](int row, int dx, int dy) {
    G()->ScrollToRow(row);
    Pump();
    const TRect box = G()->CellRect(1, G()->TopRow());
    input::MouseMove(G()->Handle(), POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    Pump();
    const TRect name = G()->CellRect(4, row);
    input::MouseMove(G()->Handle(), POINT{name.left + 10 + dx, (name.top + name.bottom) / 2 + dy});
    Pump();
  };
  TBitmap measure;
  measure.Canvas()->Font()->Assign(W()->GsTextColumn_Label->Font());
  for (const std::string& name : whole) {
    // A text the grid counts as whole has 5 pixels to spare in its column.
    EXPECT_GE(W()->GsTextColumn_Label->Width(), measure.Canvas()->TextWidth(name) + 5) << name;
    hover(RowOf(name), 0, 0);
    EXPECT_FALSE(hintShown()) << name;
  }

  const int row = RowOf(cut);
  ASSERT_GE(row, 0);
  hover(row, 0, 0);
  ASSERT_TRUE(hintShown()) << "no hint over the cut name";
  EXPECT_EQ(G()->HintWindow()->Caption(), cut);
  const TRect cell = G()->CellRect(4, row);
  RECT placed{};
  GetWindowRect(G()->HintWindow()->Handle(), &placed);
  EXPECT_EQ(TPoint(placed.left, placed.top), G()->ClientToScreen(TPoint{cell.left, cell.top})) << "over the cell";
  // The hint lies under the pointer: the pointer moving on over it stays in the cell, and the hint with it.
  const TRect name = G()->CellRect(4, row);
  input::MouseMove(G()->Handle(), POINT{name.left + 14, (name.top + name.bottom) / 2 + 1});
  Pump();
  EXPECT_TRUE(hintShown()) << "the hint went while the pointer moved about its cell";
  const TRect next = G()->CellRect(4, row + 1 < Rows() ? row + 1 : row - 1);  // every other name fits
  input::MouseMove(G()->Handle(), POINT{next.left + 10, (next.top + next.bottom) / 2});
  Pump();
  EXPECT_FALSE(hintShown()) << "the hint stayed on a name that fits";
}

}  // namespace
