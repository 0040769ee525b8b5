#pragma once
// Shared pieces of the grid's tests: a column collection the store reads, a store fixture that records change
// reports, and a scope that puts FormatSettings into one of two locales.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "grid/Gscells.h"
#include "grid/Gsvirtualcolumn.h"

namespace grid_test {

struct TTestColumn {
  TColumnType Type = ctString;
  TFontStyles FontStyle{};
  TColor Color = 0;
  TColor FontColor = 0;
  TVirtualCellColumn* Virtual = nullptr;
};

class TTestColumns : public TCellColumnsLink {
 public:
  int GetCount() const override { return static_cast<int>(Items.size()); }
  TColumnType GetColumnType(int Index) const override { return Items.at(Index).Type; }
  TFontStyles GetColumnFontStyle(int Index) const override { return Items.at(Index).FontStyle; }
  TColor GetColumnColor(int Index) const override { return Items.at(Index).Color; }
  TColor GetColumnFontColor(int Index) const override { return Items.at(Index).FontColor; }
  TVirtualCellColumn* GetVirtualColumn(int Index) const override { return Items.at(Index).Virtual; }

  std::vector<TTestColumn> Items;
};

// A virtual column that answers from a text per row and records every question.
class TTestVirtualColumn : public TVirtualCellColumn {
 public:
  void DoGetText(int ACol, int ARow, String& Value) override;
  void DoSetText(int ACol, int ARow, const String& Value) override;

  bool Answers = true;
  std::vector<String> Texts;
  std::vector<std::pair<int, int>> Gets;
  std::vector<std::pair<int, int>> Sets;
  std::vector<String> SetValues;
};

struct TLocale {
  const char* Name;
  const char* ShortDateFormat;
  char DateSeparator;
  char DecimalSeparator;
};
inline constexpr TLocale kUsLocale{"us", "m/d/yyyy", '/', '.'};
inline constexpr TLocale kEuLocale{"eu", "dd.mm.yyyy", '.', ','};

class TLocaleScope {
 public:
  explicit TLocaleScope(const TLocale& Locale);
  ~TLocaleScope() { FormatSettings = saved_; }

 private:
  TFormatSettings saved_ = FormatSettings;
};

// A store over test columns that records its change reports; the tests run under the "m/d/yyyy" locale unless
// they choose the other.
class StoreTest : public ::testing::Test {
 protected:
  StoreTest();

  // Appends a column to the collection and lets the store follow, as the grid does.
  void AddColumn(const TTestColumn& Column);
  void AddColumn(TColumnType Type) { AddColumn(TTestColumn{Type}); }
  // The class of a cell by name, "TStringCell" and so on.
  static String ClassOf(TCell* Cell);
  // Column `Column` of every row as text, in row order.
  std::vector<String> ColumnTexts(int Column);

  TLocaleScope locale_{kUsLocale};
  TTestColumns columns_;
  TCells cells_{nullptr, &columns_};
  std::vector<std::pair<int, int>> changes_;
};

}  // namespace grid_test
