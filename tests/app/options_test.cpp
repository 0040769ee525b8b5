// The options dialog's behaviour: the push into the engine, the pickers, drops, the rescan on closing,
// "Close to tray" and the controls that stay hidden.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/ButtonsNew.h"
#include "components/MyBrowseForFolder.h"
#include "components/NotifyTrayIcon.h"
#include "platform/testing/NotificationArea.h"
#include "tests/app/app_support.h"
#include "tests/support/gui/Input.h"
#include "tests/support/gui/Pixels.h"

namespace fs = std::filesystem;

namespace {

// HOME names a folder of the test's own while this lives.
class HomeFolder {
 public:
  explicit HomeFolder(const std::string& folder) {
    fs::create_directories(folder);
    if (const char* saved = std::getenv("HOME")) saved_ = saved;
    ::setenv("HOME", folder.c_str(), 1);
  }
  ~HomeFolder() { saved_ ? ::setenv("HOME", saved_->c_str(), 1) : ::unsetenv("HOME"); }
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;

 private:
  std::optional<std::string> saved_;
};

class Options : public AppTest {
 protected:
  std::vector<std::string> ExtraLines() const {
    std::vector<std::string> lines;
    TStrings* list = O()->RichEditUpdaterFiles->Lines();
    for (int i = 0; i < list->Count(); ++i) lines.push_back(list->Strings(i));
    return lines;
  }
  // The engine's entries as they stand, by their never reused ids: a rescan makes new ones.
  std::vector<uint64_t> Entries() const {
    std::vector<uint64_t> entries;
    for (int i = 0; i < W()->Manager->GetEntryCount(); ++i) entries.push_back(W()->Manager->GetEntry(i)->GetId());
    return entries;
  }
};

TEST_F(Options, ApplyOptionsDoesNothingBeforeLoadingOrWithoutAManager) {
  WriteFile(settings_,
            "[Information]\nFile Identification=loVantir\n[Settings]\n"
            "EditCustomApp_Browser=/opt/browser\nRadioGroupHowToHandleUpgrades=2\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  EXPECT_EQ(W()->Manager->GetCustomBrowser(), "/opt/browser") << "the load pushes what it read";
  EXPECT_EQ(W()->Manager->GetUpdateMethod(), 2);

  W()->SettingsLoaded = false;
  O()->EditCustomApp_Browser->SetText("/while/loading");
  EXPECT_EQ(W()->Manager->GetCustomBrowser(), "/opt/browser");
  W()->SettingsLoaded = true;
  O()->Manager = nullptr;
  O()->EditCustomApp_Browser->SetText("/without/manager");
  EXPECT_EQ(W()->Manager->GetCustomBrowser(), "/opt/browser");
  O()->Manager = W()->Manager;
  // Any option's change pushes all of them.
  O()->CheckBoxUseProxy->SetChecked(!O()->CheckBoxUseProxy->Checked());
  EXPECT_EQ(W()->Manager->GetCustomBrowser(), "/without/manager");
}

TEST_F(Options, ProgramPickersOfferEveryFileAndAddNoExtension) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  std::string answer;
  DialogAnswerer picker([&](TModalDialogRequest& r) {
    r.Result = answer.empty() ? IDCANCEL : IDOK;
    if (!answer.empty()) r.Files = {answer};
  });
  struct Picker {
    TBitBtnNew* button;
    TEdit* edit;
    std::string title;
  };
  const std::vector<Picker> pickers = {
      {O()->ButtonBrowseCustomBrowser, O()->EditCustomApp_Browser, "Choose for your custom browser.."},
      {O()->ButtonBrowseCustomDownloader, O()->EditCustomApp_Downloader,
       "Choose your custom downloader (url will be passed on commandline).."}};
  fs::create_directories(dir_ / "tools");
  WriteFile(dir_ / "tools/fetch", "#!/bin/sh\n");
  const std::string home = dir_ / "home";
  const HomeFolder homeFolder(home);
  for (const Picker& p : pickers) {
    SCOPED_TRACE(p.title);
    p.edit->SetText("before");
    answer = "";
    p.button->Click();
    ASSERT_FALSE(picker.seen().empty());
    const TModalDialogRequest& request = picker.seen().back();
    EXPECT_EQ(request.Kind, TModalDialogKind::OpenFile);
    EXPECT_EQ(request.Caption, p.title);
    EXPECT_EQ(request.Filter, "All Files (*)|*");
    EXPECT_EQ(request.DefaultExt, "");
    EXPECT_EQ(request.InitialDir, home) << "a name without a folder starts at home";
    EXPECT_EQ(p.edit->Text(), "before") << "a cancelled picker changes nothing";
    p.edit->SetText(dir_ / "gone/fetch");
    p.button->Click();
    EXPECT_EQ(picker.seen().back().InitialDir, home) << "a folder that is not there";
    answer = dir_ / "tools/fetch";
    p.button->Click();
    EXPECT_EQ(p.edit->Text(), answer);
    answer = "";
    p.button->Click();
    EXPECT_EQ(picker.seen().back().InitialDir, dir_ / "tools/") << "the chosen program's folder";
  }
  EXPECT_EQ(W()->Manager->GetCustomBrowser(), dir_ / "tools/fetch");
}

TEST_F(Options, TheDownloadFolderPickerStartsAtTheEditsFolder) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  fs::create_directories(dir_ / "old");
  fs::create_directories(dir_ / "new");
  std::string answer;
  DialogAnswerer picker([&](TModalDialogRequest& r) {
    r.Result = answer.empty() ? IDCANCEL : IDOK;
    if (!answer.empty()) r.Files = {answer};
  });
  O()->EditAuxDownloadLocation->SetText(dir_ / "old");
  O()->SpeedButtonAuxDownloadLocation->Click();
  ASSERT_EQ(picker.seen().size(), 1u);
  EXPECT_EQ(picker.seen()[0].Kind, TModalDialogKind::Folder);
  EXPECT_EQ(picker.seen()[0].Text, "Select the directory to store downloads in..");
  EXPECT_EQ(picker.seen()[0].InitialDir, dir_ / "old");
  EXPECT_EQ(O()->EditAuxDownloadLocation->Text(), dir_ / "old");
  answer = dir_ / "new";
  O()->SpeedButtonAuxDownloadLocation->Click();
  EXPECT_EQ(O()->EditAuxDownloadLocation->Text(), dir_ / "new");

  // An empty edit starts at home, not at a bare root.
  const std::string home = dir_ / "home";
  const HomeFolder homeFolder(home);
  answer = "";
  O()->EditAuxDownloadLocation->SetText("");
  O()->SpeedButtonAuxDownloadLocation->Click();
  ASSERT_EQ(picker.seen().size(), 3u);
  EXPECT_EQ(picker.seen()[2].InitialDir, home);
  EXPECT_EQ(O()->EditAuxDownloadLocation->Text(), "");
}

// A download folder that cannot keep updates is said in the dialog as it is typed (and as the settings bring it),
// not at the first update kept there; the option takes what was typed all the same.
TEST_F(Options, ADownloadFolderThatCannotKeepUpdatesIsSaidBelowItsEdit) {
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nEditAuxDownloadLocation=" +
                           (dir_ / "gone") + "\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->Show();
  O()->PageControlOptions->SetActivePage(O()->TabSheetDownloadOptions);
  Pump();
  TLabel* note = O()->LabelAuxDownloadLocationProblem;
  EXPECT_TRUE(note->Visible()) << "a folder from the settings that is gone";
  EXPECT_EQ(note->Caption(), "This folder does not exist: updates cannot be kept there.");

  fs::create_directories(dir_ / "here");
  fs::create_directories(dir_ / "locked");
  ::chmod((dir_ / "locked").c_str(), 0500);
  WriteFile(dir_ / "a-file", "x");
  // The system lets the superuser write anywhere: a locked folder is no trouble then.
  const bool locks = ::geteuid() != 0;
  const struct {
    std::string typed;
    std::string said;
  } cases[] = {
      {dir_ / "here", ""},
      {"", ""},  // the desktop's download folder keeps them
      {dir_ / "missing", "This folder does not exist: updates cannot be kept there."},
      {dir_ / "a-file", "This is not a folder: updates cannot be kept there."},
      {dir_ / "locked", locks ? "You may not write in this folder: updates cannot be kept there." : ""},
      {dir_ / "here/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    O()->EditAuxDownloadLocation->SetText(c.typed);
    EXPECT_EQ(note->Visible(), !c.said.empty());
    if (!c.said.empty()) {
      EXPECT_EQ(note->Caption(), c.said);
    }
    EXPECT_EQ(W()->Manager->GetDownloadFolder(), c.typed) << "nothing typed is lost";
  }
  ::chmod((dir_ / "locked").c_str(), 0700);
  O()->Hide();
}

// Tab reaches each picker button right after the edit it fills, and Space on it opens its dialog.
TEST_F(Options, TabReachesEachPickerAfterItsEditAndSpaceOpensIt) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  DialogAnswerer picker([](TModalDialogRequest& r) { r.Result = IDCANCEL; });
  O()->Show();
  const struct {
    TEdit* edit;
    TWinControl* button;
    TWinControl* next;
    TModalDialogKind opens;
  } pickers[] = {
      {O()->EditCustomApp_Browser, O()->ButtonBrowseCustomBrowser, O()->EditCustomApp_Downloader,
       TModalDialogKind::OpenFile},
      {O()->EditCustomApp_Downloader, O()->ButtonBrowseCustomDownloader, nullptr, TModalDialogKind::OpenFile},
      {O()->EditAuxDownloadLocation, O()->SpeedButtonAuxDownloadLocation, O()->CheckBoxAddDownloadFileDate,
       TModalDialogKind::Folder},
  };
  for (const auto& p : pickers) {
    SCOPED_TRACE(p.button->Name());
    TWinControl* sheet = p.edit->Parent();
    while (!dynamic_cast<TTabSheet*>(sheet)) sheet = sheet->Parent();
    O()->PageControlOptions->SetActivePage(static_cast<TTabSheet*>(sheet));
    p.edit->SetFocus();
    Pump();
    input::Key(VK_TAB, "\t");
    Pump();
    EXPECT_TRUE(p.button->Focused());
    const std::size_t before = picker.seen().size();
    input::Key(VK_SPACE, " ");
    Pump();
    ASSERT_EQ(picker.seen().size(), before + 1);
    EXPECT_EQ(picker.seen().back().Kind, p.opens);
    if (p.next) {
      p.button->SetFocus();
      Pump();
      input::Key(VK_TAB, "\t");
      Pump();
      EXPECT_TRUE(p.next->Focused()) << "then on in the form's order";
    }
  }
  O()->Hide();
}

TEST_F(Options, DropsAddFoldersOneLineEachAndShowTheirPage) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  fs::create_directories(dir_ / "folder");
  fs::create_directories(dir_ / "second");
  fs::create_directories(dir_ / "pkg");
  fs::create_directories(dir_ / "other");
  WriteFile(dir_ / "pkg/app.trovu", "x");
  WriteFile(dir_ / "other/readme", "x");
  O()->RichEditUpdaterFiles->Lines()->Clear();
  O()->Show();
  Pump();
  const HWND site = O()->PageControlOptions->Handle();
  struct DropCase {
    std::vector<std::string> items;
    std::vector<std::string> added;
  };
  const std::vector<DropCase> cases = {
      {{dir_ / "folder"}, {dir_ / "folder/"}},
      {{dir_ / "pkg/app.trovu"}, {dir_ / "pkg/"}},
      {{dir_ / "second", dir_ / "other/readme"}, {dir_ / "second/", dir_ / "other/"}},
  };
  std::vector<std::string> expected;
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.items[0]);
    O()->PageControlOptions->SetActivePage(O()->PageSheetProgramOptions);
    W()->UpdateFilesEdited = false;
    ASSERT_TRUE(input::DropFiles(site, POINT{40, 40}, c.items));
    Pump();
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(ExtraLines(), expected);
    EXPECT_EQ(O()->PageControlOptions->ActivePage(), O()->PageSheetKnownUpdateFiles);
    EXPECT_TRUE(W()->UpdateFilesEdited);
  }
  O()->Hide();
}

TEST_F(Options, TheMainWindowTakesDropsAsWell) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  Package(dir_ / "dropped/d.trovu", "Dropped");
  W()->Show();
  Pump();
  ASSERT_TRUE(input::DropFiles(W()->TabControlMain->Handle(), POINT{60, 60}, {dir_ / "dropped"}));
  Pump();
  EXPECT_EQ(Labels().count("Dropped"), 1u) << "the dropped folder is searched";
}

TEST_F(Options, ClosingRescansOnceAfterAnEditAndOnTheFirstClosing) {
  Package(programFolder_ + "p/p.trovu", "P");
  ASSERT_TRUE(Boot({"-nocheck"}));
  ASSERT_TRUE(W()->UpdateFilesEdited) << "the load leaves the mark set";
  // The first closing after start rescans.
  std::vector<uint64_t> before = Entries();
  ASSERT_EQ(before.size(), 1u);
  O()->Show();
  O()->Close();
  EXPECT_FALSE(W()->UpdateFilesEdited);
  EXPECT_FALSE(O()->Visible());
  EXPECT_NE(Entries(), before) << "the first closing rescans";

  // Edits while the dialog is open do not rescan; its closing does, once; a later closing does not.
  Package(dir_ / "extra/e.trovu", "Extra");
  O()->Show();
  O()->RichEditUpdaterFiles->Lines()->Add(dir_ / "extra");
  O()->RichEditUpdaterFiles->Lines()->Add("-" + std::string(dir_ / "nowhere"));
  EXPECT_TRUE(W()->UpdateFilesEdited);
  EXPECT_EQ(Labels().count("Extra"), 0u) << "typing does not rescan";
  O()->Close();
  EXPECT_FALSE(W()->UpdateFilesEdited);
  EXPECT_EQ(Labels().count("Extra"), 1u);

  before = Entries();
  O()->Show();
  O()->Close();
  EXPECT_EQ(Entries(), before) << "no edit, no rescan";
}

TEST_F(Options, CloseToTrayFollowsTheBoxUnlessTheCommandLineSaysCloseExits) {
  platform_testing::NotificationAreaOverride tray(true);
  struct Case {
    std::vector<std::string> arguments;
    bool ticked;
    bool minimizeToTray;
  };
  for (const Case& c : std::vector<Case>{
           {{"-nocheck"}, true, true}, {{"-nocheck"}, false, false}, {{"-nocheck", "-closexits"}, true, false}}) {
    SCOPED_TRACE(c.arguments.size() == 2 ? "-closexits" : c.ticked ? "ticked" : "unticked");
    ASSERT_TRUE(Boot(c.arguments));
    O()->CheckBoxCloseToTray->SetChecked(!c.ticked);
    O()->CheckBoxCloseToTray->SetChecked(c.ticked);
    EXPECT_EQ(W()->NotifyTrayIcon->MinimizeToTray, c.minimizeToTray);
    // Once the quit has begun the box does nothing.
    W()->Quitting = true;
    O()->CheckBoxCloseToTray->SetChecked(!c.ticked);
    EXPECT_EQ(W()->NotifyTrayIcon->MinimizeToTray, c.minimizeToTray);
    W()->Quitting = false;
    Shutdown();
  }
}

// Alt+O is the dialog's "&OK" whatever control has the focus: it gives the dialog the OK button's result, which
// ends a modal dialog.
TEST_F(Options, AltOPressesOkFromAnEditAMemoAndACheckBox) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  const struct {
    const char* name;
    TWinControl* control;
  } cases[] = {{"edit", O()->EditProxyUsername},
               {"memo", O()->RichEditUpdaterFiles},
               {"check box", O()->CheckBoxCheckOnStartup}};
  O()->Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    O()->SetModalResult(mrNone);
    TWinControl* sheet = c.control->Parent();
    while (sheet && !dynamic_cast<TTabSheet*>(sheet)) sheet = sheet->Parent();
    if (sheet) O()->PageControlOptions->SetActivePage(static_cast<TTabSheet*>(sheet));
    c.control->SetFocus();
    Pump();
    if (dynamic_cast<TEdit*>(c.control)) {
      input::Key('X', "x");
      input::Key('Y', "y");
    }
    input::KeyDown(VK_MENU);
    input::Key('O', "o");
    input::KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(O()->ModalResult(), mrOk);
  }
  EXPECT_EQ(O()->EditProxyUsername->Text(), "xy") << "the letters were typed, Alt+O was not";
  O()->SetModalResult(mrNone);
  O()->Hide();
}

// The page keys turn the dialog's pages from any control on a page, as from the tabs: Ctrl+Tab and Ctrl+Page
// Down forward, with Shift or Page Up back, round from the last page to the first.
TEST_F(Options, CtrlTabAndCtrlPageKeysTurnThePagesFromAnyControl) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  TPageControl* pages = O()->PageControlOptions;
  const TTabSheet* second = O()->TabSheetDownloadOptions;
  const TTabSheet* last = O()->PageSheetHistoryLog;
  O()->Show();
  struct Key {
    const char* name;
    int key;
    bool shift;
    const TTabSheet* shows;  // from the first page
  };
  const Key keys[] = {{"Ctrl+Tab", VK_TAB, false, second},
                      {"Ctrl+Shift+Tab", VK_TAB, true, last},
                      {"Ctrl+Page Down", VK_NEXT, false, second},
                      {"Ctrl+Page Up", VK_PRIOR, false, last}};
  const struct {
    const char* name;
    TWinControl* control;
  } from[] = {{"edit", O()->EditProxyUsername}, {"check box", O()->CheckBoxCloseToTray}, {"tabs", pages}};
  for (const auto& f : from) {
    for (const Key& k : keys) {
      SCOPED_TRACE(std::string(f.name) + ", " + k.name);
      pages->SetActivePage(O()->PageSheetProgramOptions);
      f.control->SetFocus();
      Pump();
      ASSERT_TRUE(f.control->Focused());
      const std::string text = O()->EditProxyUsername->Text();
      input::KeyDown(VK_CONTROL);
      if (k.shift) input::KeyDown(VK_SHIFT);
      input::Key(k.key, k.key == VK_TAB ? "\t" : nullptr);
      if (k.shift) input::KeyUp(VK_SHIFT);
      input::KeyUp(VK_CONTROL);
      Pump();
      EXPECT_EQ(pages->ActivePage(), k.shows);
      EXPECT_EQ(O()->EditProxyUsername->Text(), text) << "the key types nothing";
      EXPECT_TRUE(IsWindowVisible(GetFocus())) << "the keyboard stays on something shown";
    }
  }
  O()->Hide();
}

// Ctrl+Tab takes the keyboard along to the page it shows: the page's first tab stop gets the focus, so the next
// Ctrl+Tab turns the page again and typed text lands on the page the user sees. On the download page that is the
// radio group's chosen button (the group's one tab stop), not its first button nor a later control of the page.
TEST_F(Options, CtrlTabCarriesTheFocusToEachPageItShows) {
  ASSERT_TRUE(Boot({"-nocheck"}));
  TPageControl* pages = O()->PageControlOptions;
  O()->RadioGroupHowToHandleUpgrades->SetItemIndex(3);
  O()->Show();
  const struct {
    TTabSheet* page;
    TWinControl* focused;
  } visits[] = {{O()->TabSheetDownloadOptions, O()->RadioGroupHowToHandleUpgrades->Buttons(3)},
                {O()->PageSheetKnownUpdateFiles, O()->RichEditUpdaterFiles},
                {O()->PageSheetHistoryLog, O()->RichEditHistoryLog}};
  for (TWinControl* from :
       {static_cast<TWinControl*>(O()->EditCustomApp_Browser), static_cast<TWinControl*>(O()->CheckBoxCloseToTray)}) {
    SCOPED_TRACE(from->Name());
    pages->SetActivePage(O()->PageSheetProgramOptions);
    O()->RichEditUpdaterFiles->Clear();
    from->SetFocus();
    Pump();
    ASSERT_TRUE(from->Focused());
    for (const auto& visit : visits) {
      SCOPED_TRACE(visit.page->Caption());
      input::KeyDown(VK_CONTROL);
      input::Key(VK_TAB, "\t");
      input::KeyUp(VK_CONTROL);
      Pump();
      ASSERT_EQ(pages->ActivePage(), visit.page);
      HWND focus = GetFocus();
      TWinControl* active = O()->ActiveControl();
      ASSERT_NE(active, nullptr) << "a control has the focus, not the bare form";
      EXPECT_EQ(focus, active->Handle());
      EXPECT_TRUE(IsWindowVisible(focus));
      EXPECT_TRUE(visit.page->ContainsControl(active)) << active->Name();
      EXPECT_EQ(active, visit.focused) << active->Name();
      if (visit.page == O()->PageSheetKnownUpdateFiles) {
        input::Key('Q', "q");
        input::Key('Z', "z");
        Pump();
      }
    }
    EXPECT_EQ(O()->RichEditUpdaterFiles->Text(), "qz");
    EXPECT_EQ(O()->EditCustomApp_Browser->Text(), "") << "nothing went to the page left behind";
  }
  O()->Hide();
}

// "How to Handle Update Installations?" shows one choice, the one the engine was given, after clicks, arrows and
// the dialog's closing and reopening: the third item clicked, then the second, then the fifth showed two, three and
// four marks. The marks are read from the pixels, so an earlier mark the look kept shows.
TEST_F(Options, TheInstallChoiceShowsOneItemChosenAndTheEngineHasIt) {
  WriteFile(settings_, "[Information]\nFile Identification=loVantir\n[Settings]\nRadioGroupHowToHandleUpgrades=2\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  TRadioGroup* group = O()->RadioGroupHowToHandleUpgrades;
  auto show = [&] {
    O()->Show();
    O()->PageControlOptions->SetActivePage(O()->TabSheetDownloadOptions);
    Pump();
  };
  auto click = [&](int i) {
    return [&, i] {
      TRadioButton* b = group->Buttons(i);
      input::Click(b->Handle(), POINT{20, b->Height() / 2});
    };
  };
  auto key = [](int vk) { return [vk] { input::Key(vk); }; };
  auto reopen = [&] {
    O()->Hide();
    Pump();
    show();
  };
  const struct {
    const char* step;
    std::function<void()> act;
    int chosen;
  } steps[] = {
      {"the settings' choice", [] {}, 2},
      {"a click on the third item", click(2), 2},
      {"then on the second", click(1), 1},
      {"then on the fifth", click(4), 4},
      {"the dialog closed and opened again", reopen, 4},
      {"Down from the chosen item", key(VK_DOWN), 5},
      {"Down again, round to the first", key(VK_DOWN), 0},
      {"Up, round to the last", key(VK_UP), 5},
      {"Up", key(VK_UP), 4},
      {"Left", key(VK_LEFT), 3},
      {"Right", key(VK_RIGHT), 4},
      {"the dialog closed and opened again after the keys", reopen, 4},
  };
  show();
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.act();
    Pump();
    EXPECT_EQ(DrawnChoice(group), std::to_string(s.chosen));
    EXPECT_EQ(group->ItemIndex(), s.chosen);
    EXPECT_EQ(W()->Manager->GetUpdateMethod(), s.chosen) << "what the engine was given";
    if (&s != &steps[0]) {
      EXPECT_TRUE(group->Buttons(s.chosen)->Focused()) << "the keyboard is on the chosen item";
    }
  }
  // Tab leaves the group for the download folder; Shift+Tab comes back to the chosen item.
  input::Key(VK_TAB, "\t");
  Pump();
  EXPECT_TRUE(O()->EditAuxDownloadLocation->Focused());
  input::KeyDown(VK_SHIFT);
  input::Key(VK_TAB, "\t");
  input::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_TRUE(group->Buttons(4)->Focused());
  EXPECT_EQ(DrawnChoice(group), "4");
  O()->Hide();
}

TEST_F(Options, TheDebugAndDownloadAllBoxesStayHidden) {
  WriteFile(settings_,
            "[Information]\nFile Identification=loVantir\n[Settings]\n"
            "CheckBoxDownloadAllUpdateFilesToAuxDir=1\n");
  ASSERT_TRUE(Boot({"-nocheck"}));
  O()->Show();
  for (TTabSheet* page : {O()->PageSheetProgramOptions, O()->TabSheetDownloadOptions}) {
    O()->PageControlOptions->SetActivePage(page);
    Pump();
  }
  EXPECT_FALSE(O()->CheckBoxDebugStress->Visible());
  EXPECT_FALSE(O()->CheckBoxDownloadAllUpdateFilesToAuxDir->Visible());
  EXPECT_FALSE(IsWindowVisible(O()->CheckBoxDebugStress->Handle()));
  EXPECT_FALSE(IsWindowVisible(O()->CheckBoxDownloadAllUpdateFilesToAuxDir->Handle()));
  O()->Hide();
}

}  // namespace
