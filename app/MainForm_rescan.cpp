// The rescan: which folders the engine searches, which of them protect their packages, the exclusions and
// the restriction box above the grid.
#include "app/DisplayText.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "engine/KxUpdateManager.h"
#include "grid/Gsgrid.h"
#include "platform/win/Shell.h"
#include "util/Kxutils.h"
#include "util/Kxutils_mini.h"
#include "util/Kxutils_win.h"

// Every absolute path here begins with "/", so a line beginning with "/" is a folder, not a comment: a
// comment begins with "\" or "//" (tested as the line stands, before any "\" becomes "/").
bool TMainForm::IsListComment(const std::string& line) const {
  return line.empty() || line[0] == '\\' || line.rfind("//", 0) == 0;
}

namespace {

std::string WithForwardSlashes(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

// The package files the engine could not read, counted after `counts`: "1 package file could not be read:
// ~/.config/Brelmont/Trovix/broken.trovu (line 8: a tag is not closed)." Their packages are missing from the list, and
// the log alone would say why.
void AddUnreadableFiles(std::vector<StatusCount>& counts, const KxUpdateManager* manager) {
  if (!manager || manager->GetUnreadableFiles().empty()) return;
  StatusCount count{0, "", "package file could not be read", "package files could not be read", {}, "."};
  const std::string home = KX_GetSpecialFolderPath(CSIDL_PROFILE, "");
  for (const KxUnreadableFile& file : manager->GetUnreadableFiles()) {
    const std::string why = file.line > 0 ? "line " + std::to_string(file.line) + ": " + file.why : file.why;
    count.names.push_back(DisplayText(PathWithHomeAsTilde(file.path, home)) + " (" + why + ")");
  }
  counts.push_back(std::move(count));
}

}  // namespace

void TMainForm::Rescan() {
  if (Quitting || !Manager) return;
  BeginRescan();
  ContinuePasses();
}

void TMainForm::BeginRescan() {
  if (Quitting || !Manager) return;
  SetStatusText("Please wait: Scanning for trovu files..");
  // A check under way ends here (a check begun after this waits for the rescan's end), and the entries its failures
  // were of are replaced.
  checkOpen_ = false;
  checkFailures_ = FailureList{};
  // What an earlier rescan stopped is old news by now; this one tells its own.
  stopped_ = StoppedDownloads{};
  checkOwesStopped_ = false;
  // The rows name entries the rescan replaces: they go at once, and the grid stays hidden until it ends. The
  // selection comes back to the same package, or to a neighbour of it, which their description files name in the
  // new list as well.
  NoteSelectionForRebuild(!Manager->TakeEntriesRemoved());
  GsGridUpdates->ClearRows();
  ++gridOrder_;
  EntryRows.clear();
  RowFillNext = -1;
  ShownRowCount = 0;
  const bool hadFocus = GsGridUpdates->ContainsControl(ActiveControl());
  GsGridUpdates->SetVisible(false);
  if (hadFocus) focusDuringRescan_ = ActiveControl();
  PanelMainUpper->Repaint();
  Manager->ResetSearchFolders();
  Manager->ClearKillPreventionList();
  auto searchAndProtect = [this](const std::string& folder) {
    Manager->AddSearchFolders(folder);
    Manager->AddToKillPreventionList(folder);
  };
  if (!ScanDirList.empty()) {
    std::string list = ScanDirList, item;
    while (KX_PopFirstToken(list, item, '|')) searchAndProtect(item);
    if (ScanSelfDir) searchAndProtect(ProgramFolder);
  }
  if (ScanDefaultDirs) {
    if (ScanSelfDir) searchAndProtect(ProgramFolder);
    if (ConfigFolder != ProgramFolder) searchAndProtect(ConfigFolder);
    if (!CommonDataFolder.empty()) Manager->AddSearchFolders(CommonDataFolder);
    if (OptionsForm) {
      for (const std::string& line : OptionsForm->UpdateFileLines()) {
        if (IsListComment(line) || line[0] == '-') continue;
        Manager->AddSearchFolders(WithForwardSlashes(line));
      }
    }
  }
  // The redirect files are looked for in the default folders only. A check under way ends here: the entries it
  // walks are replaced.
  Manager->BeginRescanPass({.withRedirectFolders = ScanDefaultDirs, .excludedFolders = ExcludedFolders()});
  UpdateBanner();
}

void TMainForm::EndRescan() {
  BeginRowFill();
  GsGridUpdates->SetVisible(true);
  // Else the keys would go on to the control that had the keyboard meanwhile, the banner's button among them.
  if (focusDuringRescan_ && *focusDuringRescan_ == ActiveControl() && GsGridUpdates->CanFocus())
    SetActiveControl(GsGridUpdates);
  focusDuringRescan_.reset();
  if (ShownRowCount == 0)
    ShowNewUpdatePopup("Trovix Warning", ScanDefaultDirs
                                             ? "No valid packages found, even in default folders."
                                             : "No valid packages found (with current search restrictions).");
  SayWithFoldersIfEmpty("Found " + std::to_string(ShownRowCount) + " update file(s) that need checking.");
  // A check that waited for the rescan is the pass under way now.
  if (Manager->GetPassKind() == KxPassKind::Check) SetStatusText(kCheckingStatus);
  // The downloads the rescan stopped are told last, as news that what follows (the waiting check and the role text
  // at its end, the selection put back) leaves in place; the waiting check tells them again at its end.
  TellDroppedDownloads(Manager->TakeDroppedDownloads());
  if (Manager->GetPassKind() == KxPassKind::Check) CarryStoppedDownloads();
  // The rows come once that is said, in few steps or many: a selection that goes back to its package leaves it
  // there, one handed to a neighbour (its package gone) names that one.
  ContinueRowFill();
  if (RowFillNext >= 0) WorkBegan();
}

void TMainForm::TellDroppedDownloads(const std::vector<std::string>& labels) {
  if (labels.empty()) return;
  stopped_ = StoppedDownloads{};
  stopped_.names.reserve(labels.size());
  for (const std::string& label : labels) stopped_.names.push_back(DisplayText(label));
  std::vector<StatusCount> counts{StoppedCount()};
  AddUnreadableFiles(counts, Manager);
  ShowCounts(std::move(counts));
}

StatusCount TMainForm::StoppedCount() const {
  return StatusCount{0, "Rescan stopped", "download", "downloads", stopped_.names, "."};
}

void TMainForm::CarryStoppedDownloads() {
  const bool unreadable = Manager && !Manager->GetUnreadableFiles().empty();
  if ((!stopped_.names.empty() || unreadable) && !stopped_.settled) checkOwesStopped_ = true;
}

void TMainForm::SettleStoppedDownloads() {
  stopped_.settled = true;
  checkOwesStopped_ = false;
}

bool TMainForm::TellStoppedDownloadsAgain() {
  if (!checkOwesStopped_) return false;
  SettleStoppedDownloads();
  std::vector<StatusCount> counts;
  if (!checkFailures_.news.empty()) counts.push_back(CountOf(checkFailures_, "Version check FAILED for"));
  if (!stopped_.names.empty()) counts.push_back(StoppedCount());
  AddUnreadableFiles(counts, Manager);
  if (counts.empty()) return false;
  ShowCounts(std::move(counts));
  return true;
}

void TMainForm::SayWithFoldersIfEmpty(const std::string& what) {
  std::vector<StatusCount> counts;
  if (ShownRowCount == 0 && ScanDefaultDirs && Manager)
    counts.push_back(FoldersCount(what, Manager->GetSearchFolders(), KX_GetSpecialFolderPath(CSIDL_PROFILE, "")));
  AddUnreadableFiles(counts, Manager);
  if (counts.empty()) {
    SetStatusText(what);
  } else if (Manager->GetUnreadableFiles().empty()) {
    StatusContent content;
    content.kind = StatusContent::Kind::Counts;
    content.counts = std::move(counts);
    ShowStatus(std::move(content), StatusNews::Text);
  } else {
    // A file that could not be read is told as a failure, which the banner's texts leave in place.
    ShowCounts(std::move(counts));
  }
}

std::vector<std::string> TMainForm::ExcludedFolders() const {
  std::vector<std::string> folders;
  if (OptionsForm) {
    for (const std::string& line : OptionsForm->UpdateFileLines()) {
      if (IsListComment(line) || line[0] != '-') continue;
      const std::string folder = WithForwardSlashes(line.substr(1));
      // A lone "-" would name every folder and remove every unprotected package.
      if (folder.find_first_not_of(" \t") == std::string::npos) continue;
      folders.push_back(folder);
    }
  }
  if (!ScanDefaultDirs) folders.push_back(ProgramFolder + "Installables");
  return folders;
}

void TMainForm::SetRestrictionTitleFromFolder(const std::string& folder) {
  std::string name = folder;
  KX_NormalizeFolderPath(name);
  // The text after the last separator; a path without one is its own name.
  std::string last;
  RestrictionTitle = KX_PopLastToken(name, last, '/') ? last : std::string();
}

void TMainForm::UpdateRestrictionPanel() {
  if (!RestrictionTitle.empty()) {
    CheckBoxShowRestricted->SetCaption("Only show updates for \"" + RestrictionTitle + "\"");
    RestrictionWarningPanel->SetVisible(true);
  } else {
    RestrictionWarningPanel->SetVisible(false);
  }
}

void TMainForm::CheckBoxShowRestrictedClick(TObject*) {
  ScanDefaultDirs = ScanSelfDir = !CheckBoxShowRestricted->Checked();
  AbortDownloads(true);
  UpdateRestrictionPanel();
  Rescan();
}
