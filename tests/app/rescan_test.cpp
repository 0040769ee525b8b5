// The rescan: which folders are searched and protected, the extra list's lines, exclusions and the result.
#include <gtest/gtest.h>

#include <filesystem>

#include "grid/Gsgrid.h"
#include "tests/app/app_support.h"
#include "tests/support/gui/Loop.h"

namespace {

using Labels_ = std::multiset<std::string>;

class Rescan : public AppTest {
 protected:
  Rescan() {
    Package(programFolder_ + "self/s.trovu", "Self");
    Package(configFolder_ + "conf/c.trovu", "Config");
    Package(commonFolder_ + "common/m.trovu", "Common");
    Package(dir_ / "extra/e/e.trovu", "Extra");
    Package(dir_ / "picked/p.trovu", "Picked");
  }

  // The label each row shows, checked against the package the row leads to.
  Labels_ RowLabels() const {
    Labels_ labels;
    TGsGrid* grid = W()->GsGridUpdates;
    for (int row = 0; row < grid->GetRowCount(); ++row) {
      const std::string shown = grid->GetCell(4, row)->GetAsString();
      const KxUpdateEntry* entry = W()->GetEntryAtRow(row);
      labels.insert(entry && entry->GetLocalLabel() == shown
                        ? shown
                        : shown + " leading to " + (entry ? entry->GetLocalLabel() : "nothing"));
    }
    return labels;
  }
};

TEST_F(Rescan, FolderTable) {
  struct Case {
    bool withItems, defaultDirs, selfDir;
    Labels_ want;
  };
  const std::vector<Case> cases = {
      {false, true, true, {"Self", "Config", "Common", "Extra"}},
      {false, true, false, {"Config", "Common", "Extra"}},
      {false, false, true, {}},
      {false, false, false, {}},
      {true, false, true, {"Picked", "Self"}},
      {true, false, false, {"Picked"}},
      {true, true, true, {"Picked", "Self", "Config", "Common", "Extra"}},
  };
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->RichEditUpdaterFiles->Lines()->Add(dir_ / "extra");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.withItems) + std::to_string(c.defaultDirs) + std::to_string(c.selfDir));
    W()->ScanDirList = c.withItems ? dir_ / "picked" : "";
    W()->ScanDefaultDirs = c.defaultDirs;
    W()->ScanSelfDir = c.selfDir;
    W()->Rescan();
    EXPECT_EQ(Labels(), c.want);
    EXPECT_EQ(W()->ShownRowCount, static_cast<int>(c.want.size()));
    EXPECT_EQ(W()->StatusBar->SimpleText(),
              "Found " + std::to_string(c.want.size()) + " update file(s) that need checking.");
  }
}

// The start shows the window before the rescan takes any step (its first would wait for the folders' walk): the
// packages come at the pump's first beat.
TEST_F(Rescan, TheStartLeavesTheRescansStepsToThePump) {
  ASSERT_TRUE(TrovixBoot(programFolder_, {"-nocheck"}));
  ASSERT_EQ(W()->Manager->GetPassKind(), KxPassKind::Rescan);
  EXPECT_EQ(W()->Manager->GetEntryCount(), 0);
  W()->TimerCurlProcessTimer(nullptr);
  EXPECT_EQ(W()->Manager->GetPassKind(), KxPassKind::None);
  EXPECT_EQ(Labels(), (Labels_{"Self", "Config", "Common"}));
  EXPECT_EQ(W()->StatusBar->SimpleText(), "Found 3 update file(s) that need checking.");
}

TEST_F(Rescan, ListLinesCommentsAndExclusions) {
  Package(dir_ / "extra/gone/g.trovu", "Gone");
  Package(dir_ / "slashed/x/x.trovu", "Slashed");
  ASSERT_TRUE(Boot({"-nocheck"}));
  TStrings* lines = O()->RichEditUpdaterFiles->Lines();
  lines->Add("");
  lines->Add(dir_ / "extra");               // an absolute folder is a folder, not a comment
  lines->Add("\\" + (dir_ / "slashed"));    // a comment
  lines->Add("//" + (dir_ / "slashed"));    // a comment
  lines->Add("-");                          // would remove every unprotected package: ignored
  lines->Add("-" + (dir_ / "extra/gone"));  // an exclusion
  W()->Rescan();
  EXPECT_EQ(Labels(), (Labels_{"Self", "Config", "Common", "Extra"}));
}

// The start reads the extra folders from the list file without making the options dialog's edit of them: the lines
// wait outside it until it has a window, which then shows them as they were, and an edit there counts from then on.
TEST_F(Rescan, TheStartReadsTheExtraFoldersWithoutMakingTheirEdit) {
  Package(dir_ / "extra/gone/g.trovu", "Gone");
  WriteFile(settings_ + "updatefiles", (dir_ / "extra") + "\n-" + (dir_ / "extra/gone") + "\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(Labels(), (Labels_{"Self", "Config", "Common", "Extra"}));
  EXPECT_FALSE(O()->RichEditUpdaterFiles->HandleAllocated()) << "the start made the edit's window";
  W()->UpdateFilesEdited = false;
  TStrings* lines = O()->RichEditUpdaterFiles->Lines();
  ASSERT_EQ(lines->Count(), 2);
  EXPECT_EQ(lines->Strings(1), "-" + (dir_ / "extra/gone"));
  EXPECT_FALSE(W()->UpdateFilesEdited) << "showing the lines is no edit of them";
  lines->Delete(1);
  EXPECT_TRUE(W()->UpdateFilesEdited);
  W()->Rescan();
  EXPECT_EQ(Labels(), (Labels_{"Self", "Config", "Common", "Extra", "Gone"}));
}

TEST_F(Rescan, BackslashesInListLinesBecomeSlashes) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  std::string line = dir_ / "extra";
  for (char& c : line)
    if (c == '/') c = '\\';
  line = "-" + line;
  O()->RichEditUpdaterFiles->Lines()->Add(dir_ / "extra");
  O()->RichEditUpdaterFiles->Lines()->Add(line);
  W()->Rescan();
  EXPECT_EQ(Labels(), (Labels_{"Self", "Config", "Common"}));
}

TEST_F(Rescan, InstallablesAreHiddenFromARestrictedSearch) {
  Package(programFolder_ + "Installables/i.trovu", "Installable");
  ASSERT_TRUE(Boot({"-nocheck", "-scandir=" + (dir_ / "picked")}));
  EXPECT_EQ(Labels(), (Labels_{"Picked", "Self"}));
  W()->CheckBoxShowRestricted->SetChecked(false);  // widens the search and rescans
  EXPECT_TRUE(W()->ScanDefaultDirs);
  EXPECT_EQ(Labels(), (Labels_{"Picked", "Self", "Installable", "Config", "Common"}));
  W()->CheckBoxShowRestricted->SetChecked(true);
  EXPECT_EQ(Labels(), (Labels_{"Picked"}));
}

TEST_F(Rescan, AnEmptyResultSaysSo) {
  ASSERT_TRUE(Boot({"-nocheck", "-scandir=" + (dir_ / "nothing-here"), "-noselfdir"}));
  EXPECT_TRUE(Labels().empty());
  EXPECT_EQ(W()->StatusBar->SimpleText(), "Found 0 update file(s) that need checking.");
}

// Started with no package anywhere, the window's status line names the default folders it searched, in the order
// searched, the home folder as "~": after the rescan, and after the check at start that found nothing to ask. (A search
// restricted to a folder the user named says "Found 0 …" alone: AnEmptyResultSaysSo.)
// A window started anew with the arguments, shown and wide enough for a long status line.
class WideWindow : public AppTest {
 protected:
  bool BootWide(const std::vector<std::string>& arguments) {
    Shutdown();
    if (!Boot(arguments)) return false;
    W()->Show();
    W()->SetBounds(W()->Left(), W()->Top(), 2400, W()->Height());
    return true;
  }
};

class EmptyStart : public WideWindow {};

TEST_F(EmptyStart, TheStatusLineNamesTheFoldersSearched) {
  // The settings folder below the home folder, as on a desktop.
  ::setenv("XDG_CONFIG_HOME", (dir_ / "home/.config").c_str(), 1);
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::string said;
  } cases[] = {
      {"trovix -nocheck", {"-nocheck"}, "Found 0 update file(s) that need checking."},
      {"trovix, checking at start", {}, "Nothing to check: no packages were found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BootWide(c.arguments));
    ASSERT_TRUE(WaitUntil([this] {
      W()->TimerUpdateProgressTimer(nullptr);
      return W()->Manager->GetPassKind() == KxPassKind::None && W()->RowFillNext < 0 && W()->BannerMode == bmNoPackages;
    }));
    Pump();
    ASSERT_EQ(W()->Manager->GetEntryCount(), 0);
    ASSERT_EQ(W()->ConfigFolder, dir_ / "home/.config/Brelmont/Trovix/");
    EXPECT_EQ(W()->StatusBar->SimpleText(), c.said + " Looked in 3 folders: " + programFolder_ +
                                                ", ~/.config/Brelmont/Trovix/, " + commonFolder_ + ".");
  }
}

// A package file with a slip is missing from the list, and the status bar says which file it is and where the slip
// is, in the user's words: after the rescan, and again at the end of the check at start, whose own texts come between.
// Several are counted and named as far as the bar has room.
class UnreadablePackageFile : public WideWindow {
 protected:
  UnreadablePackageFile() {
    // The settings folder below the home folder, as on a desktop.
    ::setenv("XDG_CONFIG_HOME", (dir_ / "home/.config").c_str(), 1);
    Package(programFolder_ + "self/s.trovu", "Self");
    std::filesystem::create_directories(Settings() + "nested");
    WriteFile(
        Settings() + "broken.trovu",
        "<?xml version=\"1.0\"?>\n<root>\n  <Local>\n    <Label>Broken</Label>\n    <Version>1.0</Version>\n"
        "    <VersionFileRemote>http://127.0.0.1:9/broken.xml</VersionFileRemote>\n"
        "    <UpdateFile>http://127.0.0.1:9/broken.sh</UpdateFile>\n    <UpdateMethod>run\n  </Local>\n</root>\n");
  }
  std::string Settings() const { return dir_ / "home/.config/Brelmont/Trovix/"; }
  // Waits until no pass is under way, the rows are filled and the status bar says `text`; false at the bound.
  bool Tells(const std::string& text) {
    return WaitUntil([&] {
      W()->TimerUpdateProgressTimer(nullptr);
      return W()->Manager->GetPassKind() == KxPassKind::None && W()->RowFillNext < 0 &&
             W()->StatusBar->SimpleText() == text;
    });
  }
  const std::string told_ =
      "1 package file could not be read: ~/.config/Brelmont/Trovix/broken.trovu (line 8: a tag is not closed).";
};

TEST_F(UnreadablePackageFile, TheStatusBarNamesItWithItsLineAfterTheRescanAndTheCheck) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
  } cases[] = {{"trovix -nocheck", {"-nocheck"}}, {"trovix, checking at start", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(BootWide(c.arguments));
    EXPECT_TRUE(Tells(told_)) << W()->StatusBar->SimpleText();
    EXPECT_EQ(Labels(), (Labels_{"Self"}));
  }
  // A rescan tells it anew; once mended, the file is a package like any other and nothing is told.
  W()->ItemRescanCheckFilesClick(nullptr);
  EXPECT_TRUE(Tells(told_)) << W()->StatusBar->SimpleText();
  Package(Settings() + "broken.trovu", "Mended");
  W()->ItemRescanCheckFilesClick(nullptr);
  EXPECT_TRUE(Tells("Found 2 update file(s) that need checking.")) << W()->StatusBar->SimpleText();
  EXPECT_EQ(Labels(), (Labels_{"Self", "Mended"}));
}

TEST_F(UnreadablePackageFile, SeveralAreCountedAndNamedAsFarAsTheBarHasRoom) {
  WriteFile(Settings() + "empty.trovu", "");
  WriteFile(Settings() + "nested/odd.trovu", "<root>\n<Label a='1' a='2'>Odd</Label>\n</root>\n");
  ASSERT_TRUE(BootWide({"-nocheck"}));
  W()->Rescan();
  const std::string folder = "~/.config/Brelmont/Trovix/";
  EXPECT_TRUE(Tells("3 package files could not be read: " + folder + "broken.trovu (line 8: a tag is not closed), " +
                    folder + "empty.trovu (it holds no tags), " + folder +
                    "nested/odd.trovu (line 2: a tag is not written right)."))
      << W()->StatusBar->SimpleText();
  W()->SetBounds(W()->Left(), W()->Top(), 600, W()->Height());
  W()->Rescan();
  Pump();
  const std::string narrow = W()->StatusBar->SimpleText();
  EXPECT_EQ(narrow.rfind("3 package files could not be read: ", 0), 0u) << narrow;
  EXPECT_TRUE(narrow.size() > 6 && narrow.compare(narrow.size() - 6, 6, " more.") == 0) << narrow;
}

// With no package found at all, the folders searched are named before the files that could not be read.
TEST_F(UnreadablePackageFile, AnEmptyListNamesTheFoldersAndTheUnreadableFiles) {
  std::filesystem::remove(programFolder_ + "self/s.trovu");
  ASSERT_TRUE(BootWide({"-nocheck"}));
  W()->Rescan();
  EXPECT_TRUE(Tells("Found 0 update file(s) that need checking. Looked in 3 folders: " + programFolder_ +
                    ", ~/.config/Brelmont/Trovix/, " + commonFolder_ + ". " + told_))
      << W()->StatusBar->SimpleText();
}

TEST_F(Rescan, AProgramFolderThatIsTheConfigurationFolderIsSearchedOnce) {
  WriteFile(programFolder_ + "ConfigDir.ini", "PORTABLE=1\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(W()->ConfigFolder, W()->ProgramFolder);
  EXPECT_EQ(Labels(), (Labels_{"Self", "Common"}));
}

}  // namespace

namespace {

TEST_F(Rescan, ACheckThatDropsEntriesRebuildsTheGridAtOnce) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_EQ(W()->ShownRowCount, 3);
  // A description file that no longer loads takes its entry with it, and the later entries move up: the
  // grid's indexes are rebuilt before any command can use them.
  std::filesystem::remove(configFolder_ + "conf/c.trovu");
  W()->CheckUpdatesNow(true);
  EXPECT_EQ(W()->Manager->GetEntryCount(), 2);
  EXPECT_EQ(W()->ShownRowCount, 2);
  EXPECT_EQ(RowLabels(), (Labels_{"Self", "Common"}));
}

// The rows follow the entries the engine removed, whoever removed them. A rescan that finds one package in place of
// another leaves as many entries as before: the new one is a package this tab does not show (not installed), whose
// place in the list a row of the old one still names unless the grid is filled again.
TEST_F(Rescan, TheRowsFollowTheEntriesTheEngineRemovedAlsoWhenAsManyCameInstead) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_EQ(RowLabels(), (Labels_{"Self", "Config", "Common"}));

  std::filesystem::remove(commonFolder_ + "common/m.trovu");
  W()->ItemRescanCheckFilesClick(nullptr);
  EXPECT_EQ(RowLabels(), (Labels_{"Self", "Config"}));

  std::filesystem::remove(configFolder_ + "conf/c.trovu");
  Package(configFolder_ + "conf/f.trovu", "Fresh", "not installed");
  W()->Manager->Rescan();
  ASSERT_EQ(Labels(), (Labels_{"Self", "Fresh"}));
  // The engine's word wakes the window's timers, and their tick fills the rows in again.
  EXPECT_TRUE(WaitUntil([this] { return RowLabels() == Labels_{"Self"}; }, 10000))
      << "the rows show " << ::testing::PrintToString(RowLabels());
  EXPECT_EQ(W()->ShownRowCount, 1);
}

}  // namespace
