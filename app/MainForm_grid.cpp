// The package grid: its columns, one row per shown entry and the refresh of changed rows, the status colours,
// the details of the selected package, the check box that enables a package, the entry menu's captions and
// states, the two view tabs, the advanced view and the grid's screen scaling.
#include <string_view>
#include <unordered_map>

#include "app/DisplayText.h"
#include "app/Kxutils_dpi.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "components/HighDpiFixes.h"
#include "controls/Gscollection.h"
#include "controls/Gsedit.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "platform/win/Shell.h"
#include "util/Kxutils.h"

namespace {

// The columns by collection index: what the cell and menu code passes as ACol.
enum PackageColumn {
  colIndex,
  colEnabled,
  colImage,
  colFileName,
  colLabel,
  colInstalledVersion,
  colRemoteVersion,
  colDate,
  colProgress,
  colStatus,
  colTree,
  colCount
};

// The widest address the status line shows whole; a longer one is cut there and marked "..".
constexpr std::size_t kStatusAddressLength = 50;

template <class T>
T* AddColumn(TGsGrid* grid, const char* name, const char* caption, int width, TSortType sortType, bool visible) {
  T* column = static_cast<T*>(grid->Columns()->Add(TGsColumnClass::Of<T>(), caption));
  column->SetName(name);
  column->SetWidth(width);
  column->SetSortType(sortType);
  column->SetVisible(visible);
  return column;
}

template <class T>
T* AddColumn(TGsGrid* grid, const char* name, const char* caption, int width, TColumnOptions options,
             TSortType sortType, bool visible) {
  T* column = AddColumn<T>(grid, name, caption, width, sortType, visible);
  column->SetOptions(options);
  return column;
}

// Version columns and the status: text and header centred, sized by hand.
const TColumnOptions kFixedTextOptions{coCanClick, coCanSort, coFixedSize, coPublicUsing, coShowTextFitHint};

// The package's name keeps room for this many characters: at the window's default size the columns sized by hand
// leave it that much (with a vertical scroll bar beside the rows too), and in a narrower window it keeps it and
// the grid scrolls sideways.
constexpr int kNameCharacters = 15;

// The width a text of `count` characters takes in the column's font, reckoned by the average letter, with the 5
// pixels the grid wants beside a text it counts as whole (it offers a cut text whole in a hint).
int WidthForCharacters(TGsCustomColumn* column, int count) {
  static const char* const letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  TBitmap measure;
  measure.Canvas()->Font()->Assign(column->Font());
  const int all = measure.Canvas()->TextWidth(letters);
  return (all * count + 51) / 52 + 5;
}

void Centre(TGsCustomColumn* column) {
  column->SetAlignment(taCenter);
  column->Header()->SetAlignment(taCenter);
}

}  // namespace

// ---- Building ----------------------------------------------------------------------------------------------------
void TMainForm::BuildPackageGrid() {
  GsGridUpdates = new TGsGrid(this);
  GsGridUpdates->SetName("GsGridUpdates");
  GsGridUpdates->SetParent(PanelMainUpper);
  GsGridUpdates->SetAlign(alClient);
  GsGridUpdates->SetOptions({goHeader, goSelectFullRow});
  GsGridUpdates->SetSelectionColor(clSkyBlue);
  GsGridUpdates->SetSortedStyle(soDarker);
  GsGridUpdates->SetPopupMenu(PopupMenuEntry);
  GsGridUpdates->Font()->SetName("Microsoft Sans Serif");
  GsGridUpdates->Font()->SetHeight(-11);
  GsGridUpdates->OnAfterEdit = TGsCellTextEvent(this, &TMainForm::GsGridUpdatesAfterEdit);
  GsGridUpdates->OnDblClick = TNotifyEvent(this, &TMainForm::GsGridUpdatesDblClick);
  GsGridUpdates->OnSelectCell = TGsCellEvent(this, &TMainForm::GsGridUpdatesSelectCell);
  GsGridUpdates->OnCellFormating = TCellFormatingEvent(this, &TMainForm::GsGridUpdatesCellFormating);
  GsGridUpdates->OnAfterSort = TGsColumnEvent(this, &TMainForm::GsGridUpdatesAfterSort);

  TGsGrid* g = GsGridUpdates;
  GsTextColumn_Index =
      AddColumn<TGsTextColumn>(g, "GsTextColumn_Index", "Index", 40,
                               {coCanClick, coCanSort, coPublicUsing, coShowTextFitHint}, stAlphabetic, false);
  GsCheckBoxColumnEnabled = AddColumn<TGsCheckBoxColumn>(
      g, "GsCheckBoxColumnEnabled", "", 20,
      {coCanClick, coCanInput, coCanSort, coEditing, coEditorAutoSelect, coFixedSize, coPublicUsing}, stBoolean, true);
  GsCheckBoxColumnEnabled->SetAlignment(taCenter);
  GsCheckBoxColumnEnabled->SetDefaultValue("0");
  GsImageColumn_Image = AddColumn<TGsImageColumn>(g, "GsImageColumn_Image", "", 20,
                                                  {coCanClick, coCanSort, coFixedSize, coPublicUsing}, stNumeric, true);
  GsImageColumn_Image->SetImages(ImageListShellSmall);
  GsImageColumn_Image->SetDefaultValue("0");
  GsTextColumn_FileName =
      AddColumn<TGsTextColumn>(g, "GsTextColumn_FileName", "Local Update File", 120, stAlphabetic, false);
  GsTextColumn_Label = AddColumn<TGsTextColumn>(g, "GsTextColumn_Label", "Description", 57,
                                                {coAutoSize, coCanClick, coCanSort, coPublicUsing, coShowTextFitHint},
                                                stAlphabetic, true);
  GsTextColumn_Label->SetMinWidth(WidthForCharacters(GsTextColumn_Label, kNameCharacters));
  // The columns sized by hand are as wide as their headers and contents need, and no wider: what they leave goes to
  // the name.
  GsTextColumn_InstalledVersion = AddColumn<TGsTextColumn>(g, "GsTextColumn_InstalledVersion", "Installed Version", 112,
                                                           kFixedTextOptions, stAlphabetic, true);
  Centre(GsTextColumn_InstalledVersion);
  GsTextColumn_RemoteVersion = AddColumn<TGsTextColumn>(g, "GsTextColumn_RemoteVersion", "Version on the Web", 112,
                                                        kFixedTextOptions, stAlphabetic, true);
  Centre(GsTextColumn_RemoteVersion);
  GsDateColumnLastVersionDate =
      AddColumn<TGsDateColumn>(g, "GsDateColumnLastVersionDate", "Version Date", 76, kFixedTextOptions, stDate, true);
  Centre(GsDateColumnLastVersionDate);
  GsDateColumnLastVersionDate->SetHideWhenEmpty(true);
  GsDateColumnLastVersionDate->SetNoneCaption("None");
  GsDateColumnLastVersionDate->SetTodayCaption("Today");
  GsProgressColumnDownloadProgress =
      AddColumn<TGsProgressColumn>(g, "GsProgressColumnDownloadProgress", "Progress", 72,
                                   {coCanClick, coCanSort, coFixedSize, coPublicUsing}, stNumeric, true);
  Centre(GsProgressColumnDownloadProgress);
  GsProgressColumnDownloadProgress->SetProgressStyle(TProgressStyle::psBoxes);
  GsProgressColumnDownloadProgress->SetHighValueColor(clGreen);
  GsProgressColumnDownloadProgress->SetLowValueColor(clBlack);
  GsProgressColumnDownloadProgress->SetHideWhenEmpty(false);
  GsTextColumnStatus =
      AddColumn<TGsTextColumn>(g, "GsTextColumnStatus", "Status", 96, kFixedTextOptions, stAlphabetic, true);
  Centre(GsTextColumnStatus);
  GsTreeColumn = AddColumn<TGsTreeColumn>(g, "GsTreeColumn", "", 64, stAlphabetic, false);
  GsTreeColumn->SetShowLines(true);

  BuildEntryMenu();
  ItemHideDisabled->SetAutoCheck(true);
  ItemHideDisabled->OnClick = TNotifyEvent(this, &TMainForm::ItemHideDisabledClick);
  ItemShowAdvancedControls->SetAutoCheck(true);
  ItemShowAdvancedControls->OnClick = TNotifyEvent(this, &TMainForm::ItemShowAdvancedControlsClick);
  TabControlMain->SetMultiLine(true);
  TabControlMain->SetRaggedRight(true);
  TabControlMain->OnChange = TNotifyEvent(this, &TMainForm::TabControlMainChange);
}

void TMainForm::BuildEntryMenu() {
  TMenuItem* items = PopupMenuEntry->Items();
  auto item = [this, items](const char* name, const char* caption, TNotifyEvent handler) {
    TMenuItem* it = new TMenuItem(this);
    it->SetName(name);
    it->SetCaption(caption);
    it->OnClick = handler;
    items->Add(it);
    return it;
  };
  auto separator = [&item](const char* name) { item(name, "-", nullptr); };
  ItemRecheckVersionNow =
      item("ItemRecheckVersionNow", "&Check version now", TNotifyEvent(this, &TMainForm::ItemRecheckVersionNowClick));
  separator("N1");
  ItemVisitWebsite =
      item("ItemVisitWebsite", "&Visit package website", TNotifyEvent(this, &TMainForm::ItemVisitWebsiteClick));
  separator("N2");
  ItemInstallPackagefromLocalFile =
      item("ItemInstallPackagefromLocalFile", "Install this package from local package file",
           TNotifyEvent(this, &TMainForm::ItemInstallPackagefromLocalFileClick));
  ItemForceUpdateNow = item("ItemForceUpdateNow", "Install update from the &web (even if older)",
                            TNotifyEvent(this, &TMainForm::ItemForceUpdateNowClick));
  separator("N3");
  ForceTerminationofOnlineActivityNowItem =
      item("ForceTerminationofOnlineActivityNowItem", "&Terminate active download now",
           TNotifyEvent(this, &TMainForm::ForceTerminationofOnlineActivityNowItemClick));
  separator("N12");
  ExplorehereItem = item("ExplorehereItem", "&Explore directory where update file was found",
                         TNotifyEvent(this, &TMainForm::ExplorehereItemClick));
  ItemDownloadAndStore = item("ItemDownloadAndStore", "&Download the update file but don't install it",
                              TNotifyEvent(this, &TMainForm::ItemDownloadAndStoreClick));
  separator("N15");
  MenuItemPackageListEnableAll = item("MenuItemPackageListEnableAll", "-> Package list: Enable all",
                                      TNotifyEvent(this, &TMainForm::MenuItemPackageListEnableAllClick));
  separator("N14");
  MenuItemPackageListDisableAll = item("MenuItemPackageListDisableAll", "-> Package list: Disable all",
                                       TNotifyEvent(this, &TMainForm::MenuItemPackageListDisableAllClick));
  PopupMenuEntry->OnPopup = TNotifyEvent(this, &TMainForm::PopupMenuEntryPopup);
}

// ---- Rows --------------------------------------------------------------------------------------------------------
namespace {

// The one rule for which entries get a row: the count the banner shows and the rows filled in must agree.
bool HasRow(const KxUpdateEntry* entry, bool hideDisabled) {
  return entry->IsVisible() && (!hideDisabled || entry->IsEnabled());
}

}  // namespace

void TMainForm::RebuildGrid() {
  BeginRowFill();
  ContinueRowFill();
  // The rows the first step left come at the pump's beats.
  if (RowFillNext >= 0) WorkBegan();
}

void TMainForm::BeginRowFill() {
  GridRebuildRequested = false;
  ShownRowCount = 0;
  EntryRows.clear();
  if (!Manager) {
    RowFillNext = -1;
    return;
  }
  // The rows come from the list as it is now, whatever left it before.
  const bool entriesLeft = Manager->TakeEntriesRemoved();
  NoteSelectionForRebuild(!entriesLeft);
  RowFillNext = -1;
  GsGridUpdates->BeginUpdate();
  GsGridUpdates->ClearRows();
  ++gridOrder_;
  const bool hideDisabled = ItemHideDisabled->Checked();
  for (int i = 0; i < Manager->GetEntryCount(); ++i) {
    const KxUpdateEntry* entry = Manager->GetEntry(i);
    if (HasRow(entry, hideDisabled)) ++ShownRowCount;
  }
  GsGridUpdates->ExpectRowCount(ShownRowCount);
  GsGridUpdates->EndUpdate();
  EntryRows.assign(static_cast<size_t>(Manager->GetEntryCount()), -1);
  RowFillNext = 0;
  UpdateBanner();
}

void TMainForm::ContinueRowFill() {
  if (RowFillNext < 0 || !Manager) return;
  const KxPassStep step;
  const bool hideDisabled = ItemHideDisabled->Checked();
  IconIndexes icons;
  GsGridUpdates->BeginUpdate();
  while (RowFillNext < Manager->GetEntryCount()) {
    KxUpdateEntry* entry = Manager->GetEntry(RowFillNext);
    if (HasRow(entry, hideDisabled)) AddEntryRow(RowFillNext, entry, icons);
    ++RowFillNext;
    if (step.Over()) break;
  }
  GsGridUpdates->EndUpdate();
  if (RowFillNext < Manager->GetEntryCount()) return;
  RowFillNext = -1;
  ResortGrid();
  RestoreSelection();
}

void TMainForm::NoteSelectionForRebuild(bool rowsKnown) {
  const int selected = GsGridUpdates->GetSelectedRow();
  // A rebuild that begins while the last one still fills, or once a rescan has taken the rows away, keeps the plan
  // made before: its selection is not back yet.
  if (selected < 0 && !reselect_.empty()) return;
  reselect_.clear();
  if (selected < 0 || selectedPackage_.empty()) return;
  reselectColumn_ = GsGridUpdates->SelectedColumn();
  reselect_.push_back(selectedPackage_);
  // After entries left the list, a row's index may name another entry: only the selected package is known then.
  if (!rowsKnown) return;
  const int rows = GsGridUpdates->GetRowCount();
  reselect_.reserve(static_cast<size_t>(rows));
  const auto add = [this](int row) {
    if (const KxUpdateEntry* entry = GetEntryAtRow(row)) reselect_.push_back(entry->GetFilePath());
  };
  for (int row = selected + 1; row < rows; ++row) add(row);
  for (int row = selected - 1; row >= 0; --row) add(row);
}

void TMainForm::RestoreSelection() {
  const std::vector<std::string> candidates = std::move(reselect_);
  reselect_.clear();
  // A row the user chose while the rows came stays chosen.
  if (GsGridUpdates->GetSelectedRow() >= 0 || candidates.empty()) return;
  // The rows by their packages' description files, looked up once for all the candidates.
  std::unordered_map<std::string_view, int> rowOfPath;
  const int rows = GsGridUpdates->GetRowCount();
  rowOfPath.reserve(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row)
    if (const KxUpdateEntry* entry = GetEntryAtRow(row)) rowOfPath.emplace(entry->GetFilePath(), row);
  for (const std::string& path : candidates) {
    const auto found = rowOfPath.find(path);
    if (found == rowOfPath.end()) continue;
    const int row = found->second;
    // Selected as a click selects it: drawn with its fill, in view, named in the status bar if it is another
    // package, and the one whose menu the keyboard opens.
    restoringSelection_ = true;
    GsGridUpdates->SelectCell(reselectColumn_, row, {}, true, false);
    restoringSelection_ = false;
    if (GsGridUpdates->GetSelectedRow() == row) return;
  }
  selectedPackage_.clear();
}

void TMainForm::AddEntryRow(int index, KxUpdateEntry* entry, IconIndexes& icons) {
  GsGridUpdates->AddRow(1);
  ++gridOrder_;
  const int row = GsGridUpdates->GetRowCount() - 1;
  if (row < 0) return;
  FillGridRow(row, entry, index, icons);
  entry->SetChanged(false);
  if (index >= 0 && static_cast<size_t>(index) < EntryRows.size()) EntryRows[static_cast<size_t>(index)] = row;
}

// The package's icon file, or the default icon when it names none or a file that is not there.
int TMainForm::PackageIconIndex(const std::string& iconFile) {
  std::string iconPath = iconFile.empty() ? DefaultIconPath : iconFile;
  if (iconPath.empty()) return -1;
  if (!KX_FileExists(iconPath)) iconPath = DefaultIconPath;
  return GetShellIconIndex(iconPath.c_str());
}

void TMainForm::FillGridRow(int row, KxUpdateEntry* entry, int index, IconIndexes& icons) {
  const std::string iconFile = entry->GetLocalIconFile();
  const auto known = icons.find(iconFile);
  const int iconIndex = known != icons.end() ? known->second : (icons[iconFile] = PackageIconIndex(iconFile));
  TGsGrid* g = GsGridUpdates;
  g->GetCell(colIndex, row)->SetAsInteger(index);
  g->GetCell(colEnabled, row)->SetAsBoolean(entry->IsEnabled());
  g->GetCell(colImage, row)->SetAsInteger(iconIndex);
  g->GetCell(colFileName, row)->SetAsString(DisplayText(entry->GetFileKey()));
  g->GetCell(colLabel, row)->SetAsString(DisplayText(entry->GetLocalLabel()));
  g->GetCell(colInstalledVersion, row)->SetAsString(DisplayText(entry->GetLocalVersion()));
  const std::string remote = DisplayText(entry->GetVersionFileProgramVersion());
  g->GetCell(colRemoteVersion, row)->SetAsString(remote.empty() ? "n/a" : remote);
  // A release date that names no day of the calendar (month 13, 30 February, letters) shows no date rather than
  // stopping the fill halfway.
  TDateTime date = 0;
  if (entry->GetReleaseDateString(false, false).empty() ||
      !TryEncodeDate(static_cast<Word>(entry->GetReleaseYear()), static_cast<Word>(entry->GetReleaseMonth()),
                     static_cast<Word>(entry->GetReleaseDay()), date))
    g->GetCell(colDate, row)->SetAsString("");
  else
    g->GetCell(colDate, row)->SetAsDateTime(date);
  TCell* progress = g->GetCell(colProgress, row);
  progress->SetAsInteger(entry->GetProgressPercent());
  // A failed row draws no bar: one that stood full (a download that arrived, then failed its digest or could not
  // be kept) would read as done beside the red status that says it failed.
  progress->SetEmpty(entry->IsFailed());
  g->GetCell(colStatus, row)->SetAsString(DisplayText(entry->GetStatusText()));
  g->GetCell(colFileName, row)->SetHint(DisplayText(entry->GetFilePath()));
}

int TMainForm::GetShellIconIndex(const char* path) {
  if (!path || !*path) return -1;
  SHFILEINFOA info;
  if (!SHGetFileInfoA(path, 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return -1;
  return info.iIcon;
}

void TMainForm::RefreshChangedRows() {
  if (!Manager) return;
  // Only the entries that changed are visited: a tick during a check of thousands must not walk every row.
  const std::vector<std::pair<int, KxUpdateEntry*>> changed = Manager->TakeChangedEntries();
  if (changed.empty()) return;
  // One repaint of the rows in view for the whole batch, instead of working out each changed cell's place.
  GsGridUpdates->BeginUpdate();
  bool any = false;
  IconIndexes icons;
  for (const auto& [index, entry] : changed) {
    const int row = RowOfEntry(index);
    if (row < 0) continue;
    FillGridRow(row, entry, index, icons);
    any = true;
  }
  GsGridUpdates->EndUpdate();
  if (any) UpdateBanner();
}

int TMainForm::RowOfEntry(int index) {
  if (index < 0 || index >= Manager->GetEntryCount()) return -1;
  const auto holds = [this, index](int row) {
    return row >= 0 && row < GsGridUpdates->GetRowCount() &&
           GsGridUpdates->GetCell(colIndex, row)->GetAsInteger() == index;
  };
  if (EntryRows.size() != static_cast<size_t>(Manager->GetEntryCount())) MapEntryRows();
  int row = EntryRows[static_cast<size_t>(index)];
  // Rows are added only by a rebuild, which maps each row it adds: an entry mapped to no row has none. A mapped
  // row that holds another entry was moved by a sort.
  if (row < 0 || holds(row)) return row;
  MapEntryRows();
  row = EntryRows[static_cast<size_t>(index)];
  return holds(row) ? row : -1;
}

void TMainForm::MapEntryRows() {
  EntryRows.assign(static_cast<size_t>(Manager->GetEntryCount()), -1);
  for (int row = 0; row < GsGridUpdates->GetRowCount(); ++row) {
    const int index = GsGridUpdates->GetCell(colIndex, row)->GetAsInteger();
    if (index >= 0 && index < static_cast<int>(EntryRows.size())) EntryRows[static_cast<size_t>(index)] = row;
  }
}

KxUpdateEntry* TMainForm::GetEntryAtRow(int row) {
  const int r = GsGridUpdates->GetRowCount();
  if (row < 0 && r > 0) row = 0;
  if (row >= r) row = r - 1;
  if (row < 0 || !Manager) return nullptr;
  // The index was right when the row was filled; an entry list that shrank since must not lead elsewhere.
  const int index = GsGridUpdates->GetCell(colIndex, row)->GetAsInteger();
  if (index < 0 || index >= Manager->GetEntryCount()) return nullptr;
  return Manager->GetEntry(index);
}

KxUpdateEntry* TMainForm::GetSelectedEntry() { return GetEntryAtRow(GsGridUpdates->GetSelectedRow()); }

TColor TMainForm::GetStatusColor(KxUpdateEntry* entry) {
  if (!entry) return clGray;
  if (entry->IsFailed()) return clRed;
  if (!entry->IsIdle()) return clGreen;
  if (entry->IsVersionUndetermined()) return clOlive;
  if (entry->NeedsUpdate()) return clPurple;
  return clBlack;
}

void TMainForm::ResortGrid() {
  for (int i = 0; i < colCount; ++i) {
    TGsCustomColumn* column = GsGridUpdates->Columns()->GetItem(i);
    if (column->Visible() && column->Sorted()) {
      // Through the grid's own sort, not the column's notice of a change: the grid acts on that notice only once
      // it has a window, and the rows of a start come at the pump's beats while the grid has none yet (hidden
      // until the rescan ends, or the whole window waiting in the tray). They would keep their file order under a
      // column marked as sorted.
      GsGridUpdates->SortColumn(column, column->SortKind() == skAscending);
      return;
    }
  }
}

void TMainForm::GetSortColumn(std::string& name, int& kind) const {
  name.clear();
  kind = 0;
  for (int i = 0; i < colCount; ++i) {
    TGsCustomColumn* column = GsGridUpdates->Columns()->GetItem(i);
    if (column->Visible() && column->Sorted()) {
      name = column->Name();
      kind = column->SortKind() == skDescending ? 1 : 0;
      return;
    }
  }
}

void TMainForm::SetSortColumn(const std::string& name, int kind) {
  if (name.empty()) return;
  for (int i = 0; i < colCount; ++i) {
    TGsCustomColumn* column = GsGridUpdates->Columns()->GetItem(i);
    if (column->Name() == name) {
      column->SetSorted(true);
      column->SetSortKind(kind == 1 ? skDescending : skAscending);
      return;
    }
  }
}

// ---- Grid events -------------------------------------------------------------------------------------------------
void TMainForm::GsGridUpdatesCellFormating(TObject*, int ACol, int ARow, TColor& TextColor, TFontStyles&, TCellState) {
  if (ACol == colStatus) TextColor = GetStatusColor(GetEntryAtRow(ARow));
}

void TMainForm::GsGridUpdatesSelectCell(TObject*, int, int ARow) {
  // Rows, not entries, bound the selection: after a filter there are fewer rows than entries.
  if (ARow < 0 || ARow >= GsGridUpdates->GetRowCount()) return;
  KxUpdateEntry* entry = GetEntryAtRow(ARow);
  if (!entry) return;
  const bool anotherPackage = entry->GetFilePath() != selectedPackage_;
  selectedPackage_ = entry->GetFilePath();
  // One line per value, whatever line breaks a value holds.
  std::string text = DisplayText(entry->GetLocalLabel()) + ":\r\n";
  if (entry->HasLocalInstallFile()) text += "Local Install File: " + DisplayText(entry->GetLocalInstallFile()) + "\r\n";
  text += "WebPage: " + DisplayText(entry->GetLocalWebPage()) + "\r\n";
  text += "Trovu File: " + DisplayText(entry->GetFilePath()) + "\r\n";
  text += "Remote Version File: " + DisplayText(entry->GetLocalVersionFileRemote()) + "\r\n";
  if (!entry->GetLocalUpdateFile().empty())
    text += "Remote Update File: " + DisplayText(entry->GetLocalUpdateFile()) + "\r\n";
  if (!entry->GetLocalInstallDirectory().empty())
    text += "Installation To: " + DisplayText(entry->GetInstallTargetDirectory()) + "/\r\n";
  GsMemoEntryInfo->SetText(Trim(text));

  const std::string path =
      KX_ShortenPathForDisplay(entry->HasLocalInstallFile() ? entry->GetLocalInstallFile() : entry->GetFilePath(), 50);
  std::string address = entry->IsVersionUndetermined() || entry->GetLocalUpdateFile().empty()
                            ? entry->GetLocalVersionFileRemote()
                            : entry->GetLocalUpdateFile();
  if (address.size() > kStatusAddressLength) address = address.substr(0, kStatusAddressLength) + "..";
  // A row that shows a failure says why, as its news said it; a selection put back by a rebuild (a tab switched,
  // a rescan) leaves the news the status bar keeps.
  if (anotherPackage) {
    const StatusNews news = restoringSelection_ ? StatusNews::Role : StatusNews::Text;
    if (const FileNews* failure = entry->GetFailureNews()) {
      ShowRowFailure(*failure, news);
    } else {
      StatusContent content;
      content.text = path + " (" + address + ")";
      ShowStatus(std::move(content), news);
    }
  }

  const bool several = GsGridUpdates->GetRowCount() >= 2;
  MenuItemPackageListEnableAll->SetVisible(several);
  MenuItemPackageListDisableAll->SetVisible(several);
}

void TMainForm::GsGridUpdatesAfterEdit(TObject*, int, int ARow, const String& Value) {
  const bool enable = Value != "False";
  KxUpdateEntry* entry = GetEntryAtRow(ARow);
  if (!entry) return;
  entry->SetEnabled(enable);
  if (!enable && !entry->IsIdle()) entry->Abort();
  if (!enable && ItemHideDisabled->Checked())
    RequestGridRebuild();
  else
    UpdateBanner();
}

// A double-click on a package does nothing on purpose: every action on a package is in its menu (right-click),
// which names what will happen, so no action starts by a click the user did not read about.
void TMainForm::GsGridUpdatesDblClick(TObject*) {}

void TMainForm::MenuItemPackageListEnableAllClick(TObject*) {
  if (!Manager) return;
  Manager->SetAllEnabled(true, true, !ItemHideDisabled->Checked());
  RebuildGrid();
}

void TMainForm::MenuItemPackageListDisableAllClick(TObject*) {
  if (!Manager) return;
  Manager->SetAllEnabled(false, true, !ItemHideDisabled->Checked());
  RebuildGrid();
}

// ---- The entry menu's captions and states ------------------------------------------------------------------------
void TMainForm::PopupMenuEntryPopup(TObject*) {
  KxUpdateEntry* entry = GetSelectedEntry();
  if (!entry) {
    ItemRecheckVersionNow->SetCaption("&Check version available on the web");
    ItemRecheckVersionNow->SetEnabled(false);
    ItemVisitWebsite->SetCaption("&Visit package website");
    ItemVisitWebsite->SetEnabled(false);
    ItemInstallPackagefromLocalFile->SetEnabled(false);
    ItemInstallPackagefromLocalFile->SetVisible(false);
    ItemForceUpdateNow->SetCaption("Install update from the &web");
    ItemForceUpdateNow->SetEnabled(false);
    ForceTerminationofOnlineActivityNowItem->SetEnabled(false);
    ItemDownloadAndStore->SetEnabled(false);
    return;
  }
  const bool idle = entry->IsIdle();
  const bool undetermined = entry->IsVersionUndetermined();
  const int result = entry->GetResultCode();

  ItemRecheckVersionNow->SetCaption(undetermined ? "&Check version available on the web"
                                                 : "Re-&check version available on the web");
  ItemRecheckVersionNow->SetEnabled(idle);

  const std::string page = DisplayText(entry->GetWebPageOrVisit());
  ItemVisitWebsite->SetCaption(page.empty() ? "&Visit package website" : "&Visit package website (" + page + ")");
  ItemVisitWebsite->SetEnabled(!page.empty());

  if (entry->HasLocalInstallFile()) {
    const std::string file = DisplayText(entry->GetLocalInstallFile());
    std::string caption = entry->IsInstalled()
                              ? "Install this package from local file (" + file + ") over current installation"
                              : "Install this new package from local file (" + file + ")";
    if (result == KxUpdateEntry::ResultNeedsUpdate) caption += " - even though web version is more recent";
    ItemInstallPackagefromLocalFile->SetCaption(caption);
    ItemInstallPackagefromLocalFile->SetEnabled(true);
    ItemInstallPackagefromLocalFile->SetVisible(true);
  } else {
    ItemInstallPackagefromLocalFile->SetCaption("Install this package from local file");
    ItemInstallPackagefromLocalFile->SetEnabled(false);
    ItemInstallPackagefromLocalFile->SetVisible(false);
  }

  std::string caption;
  if (undetermined) {
    caption = "Install update from the &web";
  } else {
    caption = entry->IsInstalled() ? "Install update from the &web" : "Install this package from the &web";
    caption += " (v" + DisplayText(entry->GetVersionFileProgramVersion()) + " " +
               DisplayText(entry->GetReleaseDateString(false, false)) + ")";
    if (result == KxUpdateEntry::ResultNewerInstalled) caption += " - even though web version is older";
    if (result == KxUpdateEntry::ResultUpToDate)
      caption += " - even though web version is identical to current version";
  }
  ItemForceUpdateNow->SetCaption(caption);
  ItemForceUpdateNow->SetEnabled(entry->IsVersionKnown() && idle);

  ForceTerminationofOnlineActivityNowItem->SetEnabled(!idle);
  ItemDownloadAndStore->SetEnabled(undetermined ? ItemShowAdvancedControls->Checked() && entry->HasUpdateFile()
                                                : entry->HasUpdateFile());
}

// ---- View --------------------------------------------------------------------------------------------------------
void TMainForm::ItemHideDisabledClick(TObject*) { RequestGridRebuild(); }

void TMainForm::ItemShowAdvancedControlsClick(TObject*) { ApplyAdvancedControls(); }

void TMainForm::ApplyAdvancedControls() {
  // Controls aligned to the bottom stack by where they stand, and a hidden one keeps the place it was hidden at: the
  // button row hidden in a tall window and shown in a short one would start below the status bar and stay there.
  // Each is put on the side of its neighbour it belongs on before it shows. The splitter goes in above a shown
  // bottom panel and out after a hidden one, so it keeps its place.
  if (ItemShowAdvancedControls->Checked()) {
    UpdateLeastHeight();
    PanelMainButtons->SetTop(StatusBar->Top() - PanelMainButtons->Height());
    PanelMainButtons->SetVisible(true);
    GsSplitterEntryInfo->SetVisible(true);
    PanelMainLower->SetTop(GsSplitterEntryInfo->Top() + GsSplitterEntryInfo->Height());
    PanelMainLower->SetVisible(true);
  } else {
    PanelMainButtons->SetVisible(false);
    PanelMainLower->SetVisible(false);
    GsSplitterEntryInfo->SetVisible(false);
    UpdateLeastHeight();
  }
}

// Shown, the advanced controls add their heights to the window's least height, so that at its least size the tab
// page keeps the room it has without them, its tabs in sight. A window smaller than that grows to it.
void TMainForm::UpdateLeastHeight() {
  int least = kLeastHeight;
  if (ItemShowAdvancedControls->Checked())
    least += PanelMainButtons->Height() + GsSplitterEntryInfo->Height() + PanelMainLower->Height();
  Constraints()->SetMinHeight(least);
}

void TMainForm::GsSplitterEntryInfoMoved(TObject*) { UpdateLeastHeight(); }

void TMainForm::SetupTabs(bool showRows) {
  TabControlMain->SetTabIndex(0);
  TabControlMain->Tabs()->Clear();
  if (ExplicitFileTabs) {
    TabControlMain->Tabs()->Add("Available for Installation and Upgrade");
    GsTextColumn_InstalledVersion->Header()->SetCaption("Local Version");
  } else {
    TabControlMain->Tabs()->Add("Installed Packages");
    TabControlMain->Tabs()->Add("Available for Installation");
    GsTextColumn_InstalledVersion->Header()->SetCaption("Installed Version");
  }
  // "-gotonewtab" asked for a tab before the tabs were set up.
  if (RequestedTab >= 0) SelectTab(RequestedTab);
  RequestedTab = -1;
  if (showRows) {
    ApplyTabFilter();
  } else {
    SetTabFilter();
  }
}

void TMainForm::SelectTab(int index) {
  if (index >= 0 && index < TabControlMain->Tabs()->Count()) TabControlMain->SetTabIndex(index);
}

void TMainForm::ApplyTabFilter() {
  if (!Manager) return;
  SetTabFilter();
  Manager->UpdateVisibility();
  RebuildGrid();
}

void TMainForm::SetTabFilter() {
  if (!Manager) return;
  if (TabControlMain->Tabs()->Count() == 1) {
    Manager->SetInstalledFilter(false, true);
  } else if (TabControlMain->TabIndex() == 0) {
    SayUnlessNews("Viewing Installed Packages that can be updated.");
    Manager->SetInstalledFilter(true, true);
  } else {
    SayUnlessNews("Viewing Known Packages that can be installed onto your computer by the updater tool.");
    Manager->SetInstalledFilter(true, false);
  }
}

void TMainForm::TabControlMainChange(TObject*) {
  if (!Quitting) ApplyTabFilter();
}

// ---- Screen scaling ----------------------------------------------------------------------------------------------
void TMainForm::ScaleGridForDpi() {
  KX_ScaleStatusBarByDpi(StatusBar, true);
  GsGridUpdates->SetRowSize(KX_ScaleByDpi(20));
  GsGridUpdates->SetHeaderSize(GsGridUpdates->RowSize());
  const std::initializer_list<TGsCustomColumn*> columns = {GsTextColumn_Index,
                                                           GsImageColumn_Image,
                                                           GsTextColumn_Label,
                                                           GsTextColumn_InstalledVersion,
                                                           GsTextColumn_RemoteVersion,
                                                           GsTextColumn_FileName,
                                                           GsDateColumnLastVersionDate,
                                                           GsProgressColumnDownloadProgress,
                                                           GsCheckBoxColumnEnabled,
                                                           GsTextColumnStatus,
                                                           GsTreeColumn};
  for (TGsCustomColumn* column : columns) {
    column->Font()->SetSize(KX_ScaleByDpi(column->Font()->Size()));
    column->SetDefaultWidth(KX_ScaleByDpi(column->DefaultWidth()));
    column->SetWidth(KX_ScaleByDpi(column->Width()));
    column->SetMinWidth(KX_ScaleByDpi(column->MinWidth()));
  }
  ResizeImageListImagesforHighDPI(ImageListShellSmall);
  ResizeImageListImagesforHighDPI(ImageListShellLarge);
  ResizeImageListImagesforHighDPI(ImageListTray);
  ResizeControlsforHighDPI(this);
}
