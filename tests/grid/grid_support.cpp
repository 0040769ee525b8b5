#include "tests/grid/grid_support.h"

namespace grid_test {

void TTestVirtualColumn::DoGetText(int ACol, int ARow, String& Value) {
  Gets.push_back({ACol, ARow});
  if (Answers && ARow >= 0 && ARow < static_cast<int>(Texts.size())) Value = Texts[ARow];
}

void TTestVirtualColumn::DoSetText(int ACol, int ARow, const String& Value) {
  Sets.push_back({ACol, ARow});
  SetValues.push_back(Value);
}

StoreTest::StoreTest() {
  cells_.OnChange = [this](TObject*, int ACol, int ARow) { changes_.push_back({ACol, ARow}); };
}

void StoreTest::AddColumn(const TTestColumn& Column) {
  columns_.Items.push_back(Column);
  cells_.AddColumn();
}

String StoreTest::ClassOf(TCell* Cell) {
  if (dynamic_cast<TIncrementCell*>(Cell)) return "TIncrementCell";
  if (dynamic_cast<TIntegerCell*>(Cell)) return "TIntegerCell";
  if (dynamic_cast<TBooleanCell*>(Cell)) return "TBooleanCell";
  if (dynamic_cast<TDateTimeCell*>(Cell)) return "TDateTimeCell";
  if (dynamic_cast<TFloatCell*>(Cell)) return "TFloatCell";
  if (dynamic_cast<TStringCell*>(Cell)) return "TStringCell";
  if (dynamic_cast<TGuidCell*>(Cell)) return "TGuidCell";
  if (dynamic_cast<TVirtualCell*>(Cell)) return "TVirtualCell";
  return "?";
}

std::vector<String> StoreTest::ColumnTexts(int Column) {
  std::vector<String> texts;
  for (int r = 0; r < cells_.RowCount(); ++r) texts.push_back(cells_.GetCell(Column, r)->GetAsString());
  return texts;
}

TLocaleScope::TLocaleScope(const TLocale& Locale) {
  FormatSettings = TFormatSettings::Invariant();
  FormatSettings.ShortDateFormat = Locale.ShortDateFormat;
  FormatSettings.DateSeparator = Locale.DateSeparator;
  FormatSettings.DecimalSeparator = Locale.DecimalSeparator;
  FormatSettings.LongTimeFormat = "hh:nn:ss";
  FormatSettings.TimeSeparator = ':';
}

}  // namespace grid_test
