// Modal dialogs answered through the hook: message boxes, file and colour dialogs, folder selection.
#include "platform/vcl/Dialogs.h"
#include "platform/qt/DesktopDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/DialogAnswerer.h"
#include "tests/support/gui/FormTest.h"

TEST(DialogHook, AnswersAMessageBoxWithTheButtonsItWasOffered) {
  DialogAnswerer answerer([](TModalDialogRequest& r) { r.Result = IDNO; });
  const int answer = ShowMessageBox("Save the settings?", "Trovix", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_EQ(answer, IDNO);
  ASSERT_EQ(answerer.seen().size(), 1u);
  const TModalDialogRequest& r = answerer.seen()[0];
  EXPECT_EQ(r.Kind, TModalDialogKind::MessageBox);
  EXPECT_EQ(r.Text, "Save the settings?");
  EXPECT_EQ(r.Caption, "Trovix");
  EXPECT_EQ(r.Buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
  EXPECT_EQ(r.DefaultButton, IDNO);
  EXPECT_EQ(r.Icon, static_cast<UINT>(MB_ICONQUESTION));
}

TEST(DialogHook, Win32AndApplicationMessageBoxesReachTheHookToo) {
  DialogAnswerer answerer([](TModalDialogRequest& r) { r.Result = r.Buttons.front(); });
  EXPECT_EQ(MessageBoxA(nullptr, "Try again?", nullptr, MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(Application->MessageBox("Install now?", "Trovix", MB_YESNO | MB_ICONQUESTION), IDYES);
  Exception failure("The update file is damaged.");
  Application->ShowException(&failure);
  ASSERT_EQ(answerer.seen().size(), 3u);
  EXPECT_EQ(answerer.seen()[0].Caption, "Error") << "a box without a caption is titled Error";
  EXPECT_EQ(answerer.seen()[0].Buttons, (std::vector<int>{IDRETRY, IDCANCEL}));
  EXPECT_EQ(answerer.seen()[1].Text, "Install now?");
  EXPECT_EQ(answerer.seen()[1].Icon, static_cast<UINT>(MB_ICONQUESTION));
  EXPECT_EQ(answerer.seen()[2].Text, "The update file is damaged.");
  EXPECT_EQ(answerer.seen()[2].Icon, static_cast<UINT>(MB_ICONSTOP));
}

TEST(DialogHook, MessageDlgOffersItsButtonsInOrderAndShowMessageOnlyOk) {
  DialogAnswerer answerer([](TModalDialogRequest& r) { r.Result = r.Buttons.back(); });
  EXPECT_EQ(MessageDlg("Really?", mtConfirmation, mbYesNoCancel, 0), mrCancel);
  ShowMessage("Done");
  ASSERT_EQ(answerer.seen().size(), 2u);
  EXPECT_EQ(answerer.seen()[0].Buttons, (std::vector<int>{mrYes, mrNo, mrCancel}));
  EXPECT_EQ(answerer.seen()[0].Icon, static_cast<UINT>(MB_ICONQUESTION));
  EXPECT_EQ(answerer.seen()[1].Buttons, (std::vector<int>{mrOk}));
  EXPECT_EQ(answerer.seen()[1].Text, "Done");
}

TEST(DialogHook, ASaveDialogGetsItsSettingsAndTakesTheAnswer) {
  TempDir dir;
  TSaveDialog dialog(nullptr);
  dialog.SetTitle("Download update file for Demo");
  dialog.SetInitialDir(dir.path());
  dialog.SetFileName("demo_v1.2.sh");
  dialog.SetFilter("Scripts (*.sh)|*.sh|All Files (*.*)|*.*");
  dialog.SetDefaultExt(".sh");
  dialog.SetOptions(dialog.Options() + TOpenOptions{ofOverwritePrompt});
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    r.Files = {dir.path() + "/chosen"};
    r.FilterIndex = 2;
    r.Result = IDOK;
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir.path() + "/chosen.sh");
  EXPECT_EQ(dialog.FilterIndex(), 2);
  const TModalDialogRequest& r = answerer.seen().at(0);
  EXPECT_EQ(r.Kind, TModalDialogKind::SaveFile);
  EXPECT_EQ(r.Caption, "Download update file for Demo");
  EXPECT_EQ(r.InitialDir, dir.path());
  EXPECT_EQ(r.FileName, "demo_v1.2.sh");
  EXPECT_EQ(r.DefaultExt, "sh");
  EXPECT_TRUE(r.OverwritePrompt);
}

TEST(DialogHook, ACancelledDialogChangesNothing) {
  TOpenDialog dialog(nullptr);
  dialog.SetFileName("keep.txt");
  TColorDialog colours(nullptr);
  colours.SetColor(clRed);
  String folder = "/tmp";
  DialogAnswerer answerer([](TModalDialogRequest& r) {
    r.Files = {"/somewhere/else"};
    r.Color = clBlue;
    r.Result = IDCANCEL;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_FALSE(colours.Execute());
  EXPECT_FALSE(SelectDirectory("Pick", "", folder));
  EXPECT_EQ(dialog.FileName(), "keep.txt");
  EXPECT_EQ(colours.Color(), clRed);
  EXPECT_EQ(folder, "/tmp");
}

TEST(DialogHook, ConfirmedColourAndFolderComeBack) {
  String folder = "/no/such/folder";
  TColorDialog colours(nullptr);
  DialogAnswerer answerer([](TModalDialogRequest& r) {
    r.Files = {"/chosen"};
    r.Color = clTeal;
    r.Result = IDOK;
  });
  ASSERT_TRUE(colours.Execute());
  EXPECT_EQ(colours.Color(), clTeal);
  ASSERT_TRUE(SelectDirectory("Select folder", "/", folder));
  EXPECT_EQ(folder, "/chosen");
  // A start folder that does not exist is not offered.
  EXPECT_EQ(answerer.seen().at(1).InitialDir, "/");
}

TEST(DialogHook, WithoutAHookAScreenlessRunTakesTheDefaults) {
  Pump();
  EXPECT_EQ(ShowMessageBox("Continue?", "Trovix", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_EQ(ShowMessageBox("Continue?", "Trovix", MB_YESNO), IDYES);
  TOpenDialog dialog(nullptr);
  EXPECT_FALSE(dialog.Execute());
}

TEST(DialogHook, InstallingAHookAnswersThePreviousOne) {
  TModalDialogHook first = [](TModalDialogRequest& r) { r.Result = IDOK; };
  TModalDialogHook before = SetModalDialogHook(first);
  TModalDialogHook previous = SetModalDialogHook(before);
  ASSERT_TRUE(previous);
  TModalDialogRequest r;
  previous(r);
  EXPECT_EQ(r.Result, IDOK);
}

// The desktop's file dialog reads a filter's patterns from the last parentheses of its name: each name gets its
// patterns, once, and "*.*" is every file (also those without a dot).
TEST(DesktopFilters, EachNameShowsItsPatternsOnce) {
  const struct {
    const char* filter;
    QStringList shown;
  } cases[] = {
      {"All Files (*)|*", {"All Files (*)"}},
      {"All Files|*", {"All Files (*)"}},
      {"Programs (*.exe)|*.exe|All (*.*)|*.*", {"Programs (*.exe)", "All (*)"}},
      {"Text (*.txt; *.log)|*.txt;*.log", {"Text (*.txt *.log)"}},
      // The name's parentheses say something else: the patterns still come last.
      {"Programs (*.exe)|*.exe;*.com", {"Programs (*.exe) (*.exe *.com)"}},
      {"Archives (zip)|*.zip", {"Archives (zip) (*.zip)"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(platform_detail::platform_qt::QtFilters(c.filter), c.shown);
  }
}
