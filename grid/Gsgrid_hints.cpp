// TGsCustomGrid's own hint window (cell hints, cut texts shown whole, header and footer hints), the incremental
// search that typing starts with the public searches beside it, and the footer formulas computed on demand.
#include <algorithm>

#include "controls/Gsclasses.h"
#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumndisplay.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

bool IsContinuationByte(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

std::size_t CharCount(const String& Text) {
  return static_cast<std::size_t>(
      std::count_if(Text.begin(), Text.end(), [](char c) { return !IsContinuationByte(c); }));
}

// The first Count characters of Text (whole characters, not bytes).
String LeadingChars(const String& Text, std::size_t Count) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < Text.size(); ++at) {
    if (!IsContinuationByte(Text[at]) && seen++ == Count) break;
  }
  return Text.substr(0, at);
}

// The width the column has for a cell in the current style.
int ColumnCellWidth(TGsCustomColumn* Column, TGridStyle Style) {
  return Style == gsSlides ? Column->GetSlideWidth() : Column->Width();
}

}  // namespace

// ---- Hints ----------------------------------------------------------------------------------------------------

void TGsCustomGrid::RecreateHintWnd() {
  const THintWindowClass hintClass = Application->HintWindowClass();
  if (hintWindow_ != nullptr && hintClass.IsClassOf(hintWindow_)) return;
  delete hintWindow_;
  hintWindow_ = hintClass.Create(this);
  if (hintWindow_ != nullptr) hintWindow_->SetColor(Application->HintColor());
}

bool TGsCustomGrid::PrepareHintWindow(bool AppHints) {
  if (!Gsclasses::ParentFormActive(this)) return false;
  if (AppHints && !Application->ShowHint()) return false;
  RecreateHintWnd();
  return hintWindow_ != nullptr;
}

void TGsCustomGrid::HideHint() { Gsclasses::DeactivateHint(hintWindow_); }

// The hint starts at the cell's right end (kept inside the grid), 20 pixels above the cell's top.
void TGsCustomGrid::ShowCellHint(int ACol, int ARow, const String& Text) {
  if (!PrepareHintWindow(true)) return;
  hintKind_ = hpCellHint;
  const TRect cell = CellRect(ACol, ARow);
  const int right = std::min(cell.left + ColumnCellWidth(columns_->GetItem(ACol), gridStyle_), ClientWidth());
  const TPoint anchor = ClientToScreen(TPoint{right, cell.top - 20});
  TRect r = Gsclasses::CalcHintRect(hintWindow_, 250, Text);
  OffsetRect(&r, anchor.x, anchor.y);
  Gsclasses::ActivateHint(hintWindow_, r, Text);
}

// The whole text lies over the cell, starting where the cell starts.
void TGsCustomGrid::ShowCellTextFitHint(int ACol, int ARow) {
  if (!PrepareHintWindow(false)) return;
  hintKind_ = hpTextFit;
  String text = GetHintText(ACol, ARow);
  DoApplyCell(ACol, ARow, text);
  if (text.empty()) {
    HideHint();
    return;
  }
  const TRect cell = CellRect(ACol, ARow);
  const TPoint origin = ClientToScreen(TPoint{cell.left, cell.top});
  TRect r = Gsclasses::CalcHintRect(hintWindow_, ClientWidth(), text);
  OffsetRect(&r, origin.x, origin.y);
  Gsclasses::ActivateHint(hintWindow_, r, text);
}

void TGsCustomGrid::ShowColumnHint(int X, int Y, const String& Text) {
  if (!PrepareHintWindow(true)) return;
  const TPoint origin = ClientToScreen(TPoint{X, Y});
  TRect r = Gsclasses::CalcHintRect(hintWindow_, ClientWidth(), Text);
  OffsetRect(&r, origin.x, origin.y);
  Gsclasses::ActivateHint(hintWindow_, r, Text);
}

// Measured as the cell paints it: its display, its text after OnApplyCell, the column's font with the cell's
// formatting.
bool TGsCustomGrid::IsTextFit(int ACol, int ARow) {
  TGsCustomColumn* column = columns_->GetItem(ACol);
  TColumnDisplay* display = column->Display();
  TFont* font = Canvas()->Font();
  display->Canvas = Canvas();
  display->ClientRect = CellRect(ACol, ARow);
  String text = GetDrawText(ACol, ARow);
  DoApplyCell(ACol, ARow, text);
  display->AsString = text;
  font->Assign(column->Font());
  const TCellState state = GetCellState(ACol, ARow);
  ApplyCellFormating(ACol, ARow, text, state);
  if (state.Contains(csBoldTextSelection)) font->SetStyle(font->Style() + TFontStyles{fsBold});
  return ColumnCellWidth(column, gridStyle_) >= display->GetContentWidth() + 5;
}

// ---- Incremental search and the searches --------------------------------------------------------------------

TGsCustomColumn* TGsCustomGrid::GetSearchColumn() {
  for (int i = 0; i < columns_->GetCount(); ++i) {
    if (columns_->GetItem(i)->Options().Contains(coSearchColumn)) return columns_->GetItem(i);
  }
  return nullptr;
}

void TGsCustomGrid::DoSearchTimer(TObject* /*Sender*/) {
  searchText_.clear();
  searchTimer_->SetEnabled(false);
}

void TGsCustomGrid::SelectFoundRow(int ARow) {
  SetSelectedRow(ARow);
  if (!IsUpdating()) ScrollToRow(ARow);
}

// Typing goes on from the row after the selected one, so the selected row is the last one looked at.
bool TGsCustomGrid::SearchNext(int ACol, const String& Text, bool FromTop) {
  const int count = GetRowCount();
  if (count == 0 || !columns_->Exists(ACol)) return false;
  const std::size_t length = CharCount(Text);
  auto firstMatch = [&](int From, int To) {
    for (int row = From; row <= To; ++row) {
      if (GetRowVisible(row) && WideCompareText(LeadingChars(GetCells(ACol, row), length), Text) == 0) return row;
    }
    return -1;
  };
  int found;
  if (FromTop) {
    found = firstMatch(0, count - 1);
  } else {
    const int selected = std::min(selectedRow_, count - 1);
    found = firstMatch(selected + 1, count - 1);
    if (found == -1) found = firstMatch(0, selected);
  }
  if (found == -1) return false;
  SelectFoundRow(found);
  return true;
}

bool TGsCustomGrid::SearchRow(const String& Text) {
  bool found = false;
  for (int col = 0; col < columns_->GetCount(); ++col) {
    if (SearchNext(col, Text, false)) found = true;
  }
  return found;
}

bool TGsCustomGrid::Locate(int ACol, int FromRow, int ToRow, const String& Text, TSearchOptions Options) {
  if (!columns_->Exists(ACol)) return false;
  const bool ignoreCase = Options.Contains(soCaseInsensitive);
  const bool exact = Options.Contains(soExactMatch);
  const String upperText = ignoreCase && !exact ? WideUpperCase(Text) : String();
  const int last = std::min(ToRow, GetRowCount() - 1);
  for (int row = std::max(FromRow, 0); row <= last; ++row) {
    if (!Options.Contains(soSearchInvisible) && !GetRowVisible(row)) continue;
    const String cell = GetCells(ACol, row);
    bool match;
    if (ignoreCase) {
      match = exact ? WideCompareText(cell, Text) == 0 : WideUpperCase(cell).find(upperText) != String::npos;
    } else {
      match = exact ? WideCompareStr(cell, Text) == 0 : cell.find(Text) != String::npos;
    }
    if (match) {
      SelectFoundRow(row);
      return true;
    }
  }
  return false;
}

bool TGsCustomGrid::FindText(int ACol, const String& Text, TSearchOptions Options) {
  const int last = GetRowCount() - 1;
  if (last < 0) return false;
  if (!Options.Contains(soFromSelected)) return Locate(ACol, 0, last, Text, Options);
  bool found = Locate(ACol, selectedRow_ + 1, last, Text, Options);
  if (!found && Options.Contains(soContinueFromTop)) found = Locate(ACol, 0, last, Text, Options);
  return found;
}

// ---- Footer formulas ------------------------------------------------------------------------------------------

double TGsCustomGrid::GetFormulaValue(TGsCustomColumn* Column, TFormulaKind FormulaKind) {
  if (FormulaKind != fkAverage && FormulaKind != fkSum && FormulaKind != fkMaximum && FormulaKind != fkMinimum) {
    return 0;
  }
  const int col = Column->GetIndex();
  const int count = GetRowCount();
  double value = 0;
  // Both extremes start from the first row: a start at 0 would hide a maximum below 0 or a minimum above it.
  if ((FormulaKind == fkMaximum || FormulaKind == fkMinimum) && count > 0) value = StrToFloat(GetCells(col, 0));
  for (int row = 0; row < count; ++row) {
    const double cell = StrToFloat(GetCells(col, row));
    switch (FormulaKind) {
      case fkAverage:
      case fkSum: value += cell; break;
      case fkMaximum: value = std::max(value, cell); break;
      case fkMinimum: value = std::min(value, cell); break;
      default: break;
    }
  }
  if (FormulaKind == fkAverage && value != 0 && count > 0) value /= count;
  return value;
}
