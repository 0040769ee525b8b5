// The options dialog: its pages at their form defaults and the push of the engine options.
#include "app/OptionsForm.h"

#include <algorithm>
#include <utility>

#include "app/MainForm.h"
#include "components/ButtonsNew.h"
#include "components/FileDropper.h"
#include "components/HighDpiFixes.h"
#include "components/MyBrowseForFolder.h"
#include "engine/KxUpdateManager.h"

TOptionsForm* OptionsForm = nullptr;

namespace {

template <class T>
T* Place(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height) {
  T* control = new T(owner);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// The pickers' folder picture: a yellow folder with a darker outline on the button's transparent colour.
void FolderGlyph(TBitBtnNew* button) {
  TBitmap glyph;
  glyph.SetSize(16, 16);
  TCanvas* canvas = glyph.Canvas();
  canvas->Brush()->SetColor(clOlive);
  canvas->FillRect(TRect(0, 0, 16, 16));
  canvas->Pen()->SetColor(TColor(0x00659C));
  canvas->Brush()->SetColor(TColor(0x5CD0F8));
  canvas->Rectangle(1, 3, 7, 6);
  canvas->Rectangle(1, 5, 15, 14);
  button->SetGlyph(&glyph);
}

}  // namespace

TOptionsForm::TOptionsForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("OptionsForm");
  SetCaption("Trovix Options");
  SetBorderStyle(bsSizeToolWin);
  SetClientWidth(632);
  SetClientHeight(355);
  Constraints()->SetMinWidth(640);
  Constraints()->SetMinHeight(379);
  SetPosition(poScreenCenter);
  Font()->SetName("Microsoft Sans Serif");
  Font()->SetHeight(-11);
  OnClose = TCloseEvent(this, &TOptionsForm::FormClose);
  OnShow = TNotifyEvent(this, &TOptionsForm::FormShow);
  BuildPages();
  ResizeControlsforHighDPI(this);
}

TOptionsForm::~TOptionsForm() {
  if (OptionsForm == this) OptionsForm = nullptr;
}

void TOptionsForm::BuildPages() {
  // The pages lie in a box that scrolls when the dialog is smaller than they were laid out for (a large scale on a
  // small screen): they keep that size there, so that every control can be reached, and grow with a larger dialog.
  // The OK row stays in sight below the box.
  ScrollBoxPages = Place<TScrollBox>(this, this, "ScrollBoxPages", 0, 0, 632, 320);
  ScrollBoxPages->SetBorderStyle(bsNone);
  ScrollBoxPages->SetAnchors({akLeft, akTop, akRight, akBottom});
  ScrollBoxPages->SetAutoScroll(false);
  ScrollBoxPages->HorzScrollBar()->SetRange(632);
  ScrollBoxPages->VertScrollBar()->SetRange(320);
  PageControlOptions = Place<TPageControl>(this, ScrollBoxPages, "PageControlOptions", 4, 4, 624, 314);
  PageControlOptions->Constraints()->SetMinWidth(624);
  PageControlOptions->Constraints()->SetMinHeight(314);
  PageControlOptions->SetAnchors({akLeft, akTop, akRight, akBottom});
  ButtonOK = Place<TButton>(this, this, "ButtonOK", 540, 324, 84, 25);
  ButtonOK->SetCaption("&OK");
  ButtonOK->SetModalResult(mrOk);
  ButtonOK->SetAnchors({akRight, akBottom});

  OpenDialog = new TOpenDialog(this);
  // Programs carry no extension here: the pickers offer every file and add none.
  OpenDialog->SetFilter("All Files (*)|*");
  BrowseForFolder = new TMyBrowseForFolder(this);
  FileDropperOptions = new TFileDropper(this);
  FileDropperOptions->DropSite = PageControlOptions;
  ImageListShellSmall = new TImageList(this);
  ImageListShellLarge = new TImageList(this);

  auto page = [this](const char* name, const char* caption) {
    TTabSheet* sheet = new TTabSheet(this);
    sheet->SetName(name);
    sheet->SetPageControl(PageControlOptions);
    sheet->SetCaption(caption);
    return sheet;
  };
  auto check = [&](TWinControl* parent, const char* name, const char* caption, bool checked, int top) {
    TCheckBox* box = Place<TCheckBox>(this, parent, name, 16, top, 280, 17);
    box->SetCaption(caption);
    box->SetChecked(checked);
    return box;
  };
  // A caption and its edit on one line. The caption takes the width its text needs at the form's font; a longer
  // one than the usual 110 pixels moves the edit's left edge, never its right edge, so nothing covers the text.
  auto edit = [&](TWinControl* parent, const char* name, const char* label, const char* text, int left, int top,
                  int width) {
    TLabel* caption = Place<TLabel>(this, parent, "", left, top + 3, 110, 13);
    caption->SetCaption(label);
    const int right = left + 112 + width;
    const int editLeft = std::max(left + 112, caption->Left() + caption->Width() + 6);
    TEdit* box = Place<TEdit>(this, parent, name, editLeft, top, right - editLeft, 21);
    box->SetText(text);
    return box;
  };

  PageSheetProgramOptions = page("PageSheetProgramOptions", "General Options");
  TGroupBox* general = Place<TGroupBox>(this, PageSheetProgramOptions, "", 8, 6, 300, 150);
  general->SetCaption(" General Options ");
  CheckBoxCheckOnStartup = check(general, "CheckBoxCheckOnStartup", "Start Checking Immediately", true, 20);
  CheckBoxStartMinimized = check(general, "CheckBoxStartMinimized", "Start minimized to tray", false, 42);
  CheckBoxPopupOnChanges = check(general, "CheckBoxPopupOnChanges", "Pop up from tray on available updates", true, 64);
  CheckBoxPopUpAlert = check(general, "CheckBoxPopUpAlert", "Pop up alert box not main window", true, 86);
  CheckBoxCloseToTray = check(general, "CheckBoxCloseToTray", "Close to tray", false, 108);
  CheckBoxDebugStress = check(general, "CheckBoxDebugStress", "Debug Stress Test", false, 128);
  CheckBoxDebugStress->SetVisible(false);

  TGroupBox* proxy = Place<TGroupBox>(this, PageSheetProgramOptions, "", 316, 6, 296, 150);
  proxy->SetCaption(" Proxy Configuration ");
  CheckBoxUseProxy = check(proxy, "CheckBoxUseProxy", "Use Internet Proxy", false, 20);
  EditProxyUrlAndPort = edit(proxy, "EditProxyUrlAndPort", "Proxy site:port", "127.0.0.1:8080", 16, 46, 150);
  EditProxyUsername = edit(proxy, "EditProxyUsername", "Username:", "", 16, 74, 150);
  EditProxyPassword = edit(proxy, "EditProxyPassword", "Password:", "", 16, 102, 150);
  EditProxyPassword->SetPasswordChar('*');

  TGroupBox* programs = Place<TGroupBox>(this, PageSheetProgramOptions, "", 8, 162, 604, 92);
  programs->SetCaption(" Custom Programs ");
  EditCustomApp_Browser = edit(programs, "EditCustomApp_Browser", "Custom Browser:", "", 16, 24, 440);
  EditCustomApp_Browser->SetHint("You can set a custom web browser to overide default installed on your pc");
  EditCustomApp_Downloader = edit(programs, "EditCustomApp_Downloader", "Custom Downloader:", "", 16, 56, 440);
  EditCustomApp_Downloader->SetHint("You can set a custom program to download installation programs");
  ButtonBrowseCustomBrowser = Place<TBitBtnNew>(this, programs, "ButtonBrowseCustomBrowser", 572, 24, 23, 22);
  ButtonBrowseCustomDownloader = Place<TBitBtnNew>(this, programs, "ButtonBrowseCustomDownloader", 572, 56, 23, 22);

  TabSheetDownloadOptions = page("TabSheetDownloadOptions", "Download Options");
  RadioGroupHowToHandleUpgrades =
      Place<TRadioGroup>(this, TabSheetDownloadOptions, "RadioGroupHowToHandleUpgrades", 8, 6, 604, 130);
  RadioGroupHowToHandleUpgrades->SetCaption(" How to Handle Update Installations? ");
  for (const char* item :
       {"Download updates to temp directory and run them automatically (recommended)",
        "Download updates to directory specified below and run them automatically",
        "Download updates to directory specified below but do not run them",
        "Open install file URL in browser/downloader", "Open program web page URL in browser", "Do NOTHING"})
    RadioGroupHowToHandleUpgrades->Items()->Add(item);
  RadioGroupHowToHandleUpgrades->SetItemIndex(0);
  TGroupBox* folder = Place<TGroupBox>(this, TabSheetDownloadOptions, "", 8, 142, 604, 130);
  folder->SetCaption(" Override Download Directory and Naming");
  EditAuxDownloadLocation = edit(folder, "EditAuxDownloadLocation", "Default Download Directory:", "", 16, 22, 440);
  SpeedButtonAuxDownloadLocation = Place<TBitBtnNew>(this, folder, "SpeedButtonAuxDownloadLocation", 572, 22, 23, 22);
  LabelAuxDownloadLocationProblem = Place<TLabel>(this, folder, "", 16, 100, 570, 13);
  LabelAuxDownloadLocationProblem->Font()->SetColor(clRed);
  LabelAuxDownloadLocationProblem->SetVisible(false);
  CheckBoxAddDownloadFileDate = check(folder, "CheckBoxAddDownloadFileDate",
                                      "Add date to filename of update downloads for archival purposes", true, 52);
  CheckBoxAddDownloadFileDate->SetWidth(560);
  CheckBoxAddDownloadFileVersion =
      check(folder, "CheckBoxAddDownloadFileVersion",
            "Add versions to filename of update downloads for archival purposes", true, 74);
  CheckBoxAddDownloadFileVersion->SetWidth(560);
  CheckBoxDownloadAllUpdateFilesToAuxDir =
      check(folder, "CheckBoxDownloadAllUpdateFilesToAuxDir",
            "Download all update files here (not just manual downloads) instead of temp directory", false, 96);
  CheckBoxDownloadAllUpdateFilesToAuxDir->SetVisible(false);

  PageSheetKnownUpdateFiles = page("PageSheetKnownUpdateFiles", "Extra Update Files and Exclusions");
  TLabel* intro = Place<TLabel>(this, PageSheetKnownUpdateFiles, "", 8, 6, 600, 40);
  intro->SetWordWrap(true);
  intro->SetCaption(
      "The updater tool knows about certain programs installed on your computer, by checking for special files in "
      "its own folder and your configuration folder (~/.config/Brelmont/Trovix/), but you can also add additional "
      "directories and specific .trovu files here.");
  TLabel* listLabel = Place<TLabel>(this, PageSheetKnownUpdateFiles, "", 8, 48, 600, 13);
  listLabel->SetCaption(
      "Program update files and directories (files with extension .trovu);  Drag&&Drop is supported.");
  RichEditUpdaterFiles =
      Place<TUpdateFilesEdit>(this, PageSheetKnownUpdateFiles, "RichEditUpdaterFiles", 8, 64, 604, 192);
  RichEditUpdaterFiles->SetPlainText(true);
  RichEditUpdaterFiles->SetWordWrap(false);
  TLabel* note = Place<TLabel>(this, PageSheetKnownUpdateFiles, "", 8, 262, 600, 13);
  note->SetCaption(
      "NOTE: Start a line with the dash character (-) to explicitly *exclude* that directory from "
      "scanning.");

  PageSheetHistoryLog = page("PageSheetHistoryLog", "Network Log");
  RichEditHistoryLog = Place<TRichEditLog>(this, PageSheetHistoryLog, "RichEditHistoryLog", 4, 4, 608, 276);
  RichEditHistoryLog->SetAlign(alClient);
  RichEditHistoryLog->SetPlainText(true);
  RichEditHistoryLog->SetReadOnly(true);
  RichEditHistoryLog->SetScrollBars(ssVertical);
  RichEditHistoryLog->SetColor(clInfoBk);
  RichEditHistoryLog->SetLineLimit(NetworkLogLines);
  PageControlOptions->SetActivePage(PageSheetProgramOptions);
  // The pickers are buttons the keyboard reaches too, each right after the edit it fills.
  const std::pair<TBitBtnNew*, TEdit*> pickers[] = {{ButtonBrowseCustomBrowser, EditCustomApp_Browser},
                                                    {ButtonBrowseCustomDownloader, EditCustomApp_Downloader},
                                                    {SpeedButtonAuxDownloadLocation, EditAuxDownloadLocation}};
  for (const auto& [button, edit] : pickers) {
    FolderGlyph(button);
    button->SetTabOrder(edit->TabOrder() + 1);
  }
  LinkHandlers();
}

void TOptionsForm::ApplyOptions() {
  if (!MainWindow || !MainWindow->SettingsLoaded || !Manager) return;
  Manager->SetUpdateMethod(RadioGroupHowToHandleUpgrades->ItemIndex());
  Manager->SetCustomBrowser(EditCustomApp_Browser->Text());
  Manager->SetCustomDownloader(EditCustomApp_Downloader->Text());
  Manager->SetProxySettings(CheckBoxUseProxy->Checked(), EditProxyUrlAndPort->Text(), EditProxyUsername->Text(),
                            EditProxyPassword->Text());
  Manager->SetDownloadFolderOptions(EditAuxDownloadLocation->Text(), CheckBoxAddDownloadFileDate->Checked(),
                                    CheckBoxAddDownloadFileVersion->Checked(),
                                    CheckBoxDownloadAllUpdateFilesToAuxDir->Checked());
}
