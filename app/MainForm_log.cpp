// The main window's messages to the user outside the banner: the status bar (also for control hints), the
// network log on the options dialog, the notices and the tray icon's reset.
#include "app/DisplayText.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "components/NoticePopUp.h"
#include "components/NotifyTrayIcon.h"

namespace {

// The log's colour by level: 0 ordinary (black), 1 trouble (red).
constexpr TColor LogColors[2] = {TColor(0x000000), TColor(0x0000FF)};

// How the engine begins the text that says where a finished download went.
constexpr const char* DownloadCompleteText = "Download Complete: ";

// The titles of the engine's notices about a stored download, whose text is the file's path.
bool TellsAFile(const std::string& title) { return title == "Download Complete:" || title == "Download FAILED:"; }

}  // namespace

void TMainForm::SetStatusText(const std::string& text) {
  // The status bar reads "&" as a mnemonic mark; doubled, it shows as typed.
  std::string shown;
  shown.reserve(text.size());
  for (char c : DisplayText(text)) {
    shown += c;
    if (c == '&') shown += '&';
  }
  StatusBar->SetSimpleText(shown);
  statusTellsDownload_ = text.rfind(DownloadCompleteText, 0) == 0;
}

void TMainForm::ShowHint(TObject*) { SetStatusText(Application->Hint()); }

void TMainForm::AddNetworkLogLine(const std::string& text, int level) {
  if (Quitting || !OptionsForm) return;
  OptionsForm->RichEditHistoryLog->AppendLine(DisplayText(text), LogColors[level == 1 ? 1 : 0]);
}

void TMainForm::ShowNewUpdatePopup(const std::string& title, const std::string& text) {
  NoticePopUpNewUpdate->Title = DisplayText(title);
  // A path is one line, however its name is spelt; the notice breaks it where it fits its box.
  NoticePopUpNewUpdate->TextIsPath = TellsAFile(title);
  NoticePopUpNewUpdate->Text = NoticePopUpNewUpdate->TextIsPath ? DisplayText(text) : DisplayLines(text);
  NoticePopUpNewUpdate->ShowPopUp();
}

void TMainForm::NoticePopUpNewUpdateClick(TObject*) {
  if (IsHiddenOrMinimized()) RestoreFromTray();
}

void TMainForm::NotifyTrayIconDblClick(TObject*) { RestoreFromTray(); }

void TMainForm::FormHide(TObject*) {
  if (!Quitting) ResetTrayIcon();
}
