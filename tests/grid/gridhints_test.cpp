// The grid's own hint window, the incremental search that typing starts, the public searches and the footer
// formulas. Hints are driven by real mouse moves, the search by real keys, and its reset by the manual clock.

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumnkinds.h"
#include "platform/testing/ManualClock.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/gui/FormTest.h"

namespace {

using platform_testing::ManualClock;

class THintGrid : public TGsGrid {
 public:
  using TGsGrid::IsTextFit;
  using TGsGrid::TGsGrid;
};

// A hint window of another class than the application's default one.
class TOtherHintWindow : public THintWindow {
 public:
  using THintWindow::THintWindow;
};

class GridHints : public FormTest {
 protected:
  void TearDown() override {
    Application->SetHintWindowClass(THintWindowClass::Of<THintWindow>());
    FormTest::TearDown();
  }
  // A shown 300 x 200 grid (no border) with one text column per width and a row per entry of Rows, each entry
  // giving column 0's text.
  THintGrid* MakeGrid(std::vector<int> Widths, const std::vector<String>& Rows, TGridOptions Options = {goHeader}) {
    grid_ = Add<THintGrid>(Rect(0, 0, 300, 200));
    grid_->SetBorderStyle(bsNone);
    grid_->SetOptions(Options);
    for (int w : Widths) grid_->Columns()->Add(TGsColumnClass::Of<TGsTextColumn>(), "")->SetWidth(w);
    for (const String& text : Rows) grid_->SetCells(0, grid_->AddRow(1), text);
    Pump();
    return grid_;
  }
  TGsCustomColumn* Column(int ACol) { return grid_->Columns()->GetItem(ACol); }
  void SetColumnOption(int ACol, TColumnOption Option, bool On) {
    const TColumnOptions options = Column(ACol)->Options();
    Column(ACol)->SetOptions(On ? options + TColumnOptions{Option} : options - TColumnOptions{Option});
  }
  void MoveTo(int X, int Y) {
    input::MouseMove(grid_->Handle(), POINT{X, Y});
    Pump();
  }
  // A focused grid with column 0 holding the rows, row 0 selected; SearchColumn gets coSearchColumn (-1: none).
  void MakeSearchGrid(const std::vector<String>& Rows, int SearchColumn) {
    MakeGrid({100, 100}, Rows);
    for (int r = 0; r < static_cast<int>(Rows.size()); ++r) grid_->SetCells(1, r, Rows[r]);
    if (SearchColumn >= 0) SetColumnOption(SearchColumn, coSearchColumn, true);
    grid_->SetFocus();
    grid_->SetSelectedRow(0);
    Pump();
  }
  // The pointer comes to the cell's middle from a place that holds no cell.
  void EnterCell(int ACol, int ARow) {
    MoveTo(grid_->ClientWidth() - 2, grid_->GetBodyRect().top + 2);
    const TRect r = grid_->CellRect(ACol, ARow);
    MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Type(const char* Text) {
    for (const char* c = Text; *c != '\0'; ++c) {
      const char typed[2] = {*c, '\0'};
      input::Key(std::toupper(static_cast<unsigned char>(*c)), typed);
    }
    Pump();
  }
  bool HintShown() {
    THintWindow* w = grid_->HintWindow();
    return w != nullptr && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  TPoint HintOrigin() {
    RECT r{};
    GetWindowRect(grid_->HintWindow()->Handle(), &r);
    return TPoint{r.left, r.top};
  }
  TPoint Screen(int X, int Y) { return grid_->ClientToScreen(TPoint{X, Y}); }
  void Hide(int ARow) { grid_->SetRowVisible(ARow, false); }

  THintGrid* grid_ = nullptr;
};

// ---- Incremental search -------------------------------------------------------------------------------------

// Typing searches the search column from the row after the selected one by the prefix typed so far; 700 ms
// without a key start a new word.
TEST_F(GridHints, TypingSearchesByPrefixAndAPauseStartsANewWord) {
  ManualClock clock;
  MakeSearchGrid({"Apple", "Abacus", "abc"}, 1);
  Type("a");
  EXPECT_EQ(grid_->SelectedRow(), 1);
  EXPECT_EQ(grid_->SearchText(), "a");
  clock.AdvanceTime(600);
  Type("b");
  EXPECT_EQ(grid_->SelectedRow(), 2);
  EXPECT_EQ(grid_->SearchText(), "ab");
  // The second key started the 700 ms again.
  clock.AdvanceTime(699);
  EXPECT_EQ(grid_->SearchText(), "ab");
  EXPECT_TRUE(grid_->SearchTimer()->Enabled());
  clock.AdvanceTime(1);
  EXPECT_EQ(grid_->SearchText(), "");
  EXPECT_FALSE(grid_->SearchTimer()->Enabled());

  Type("c");  // "c" alone: no row begins with it
  EXPECT_EQ(grid_->SearchText(), "c");
  EXPECT_EQ(grid_->SelectedRow(), 2);
  clock.AdvanceTime(700);
  Type("a");  // from the row after abc, round to the top
  EXPECT_EQ(grid_->SearchText(), "a");
  EXPECT_EQ(grid_->SelectedRow(), 0);
}

// A character of several bytes, typed or handed over by an input method, is searched for whole: every search
// moves on from the selected row, so a search on half a character would move the selection once too often.
TEST_F(GridHints, TheSearchTakesTypedAndComposedCharactersWhole) {
  ManualClock clock;
  std::vector<String> rows = {"zero", "éa", "éb"};
  for (int i = 1; i <= 9; ++i) rows.push_back("日本語 " + std::to_string(i));
  MakeSearchGrid(rows, 1);
  input::Key(0, "é");
  Pump();
  EXPECT_EQ(grid_->SearchText(), "é");
  EXPECT_EQ(grid_->SelectedRow(), 1);
  clock.AdvanceTime(700);
  input::InputMethodCommit("日本語");
  Pump();
  EXPECT_EQ(grid_->SearchText(), "日本語");
  EXPECT_EQ(grid_->SelectedRow(), 5) << "one search per character: 日, 日本, 日本語";
}

// A letter beyond ASCII arrives as the bytes of its character and still finds its word.
TEST_F(GridHints, ALetterBeyondAsciiSearchesAsOneCharacter) {
  ManualClock clock;
  MakeSearchGrid({"Eclair", "Ecrin", "\u00e9clair"}, 0);
  input::Key('E', "\u00c9");
  Pump();
  EXPECT_EQ(grid_->SearchText(), "\u00c9");
  EXPECT_EQ(grid_->SelectedRow(), 2);
}

TEST_F(GridHints, TypingWithoutASearchColumnSearchesNothing) {
  ManualClock clock;
  MakeSearchGrid({"Apple", "Abacus"}, -1);
  Type("a");
  EXPECT_EQ(grid_->SelectedRow(), 0);
  EXPECT_EQ(grid_->SearchText(), "");
  EXPECT_FALSE(grid_->SearchTimer()->Enabled());
}

TEST_F(GridHints, SearchNextWrapsAndTestsTheSelectedRowLast) {
  struct Case {
    const char* name;
    std::vector<String> rows;
    int selected;
    String text;
    bool fromTop;
    int hidden;  // -1 for none
    bool found;
    int selectedAfter;
  };
  const Case cases[] = {
      {"after the selection", {"bx", "by", "bz"}, 1, "b", false, -1, true, 2},
      {"wraps from the last row", {"bx", "by", "bz"}, 2, "B", false, -1, true, 0},
      {"the selected row itself, last", {"q", "bee", "q"}, 1, "BE", false, -1, true, 1},
      {"from the top", {"bx", "by", "bz"}, 1, "b", true, -1, true, 0},
      {"no selection", {"q", "bx"}, -1, "b", false, -1, true, 1},
      {"hidden rows are passed", {"bx", "by", "bz"}, 0, "b", false, 1, true, 2},
      {"longer than the cell", {"b", "bx"}, 1, "bxy", false, -1, false, 1},
      {"characters, not bytes", {"xé", "éa", "éb"}, 1, "ÉB", false, -1, true, 2},
      {"no match", {"bx", "by"}, 0, "c", false, -1, false, 0},
  };
  for (const Case& c : cases) {
    MakeGrid({100}, c.rows);
    if (c.hidden >= 0) Hide(c.hidden);
    grid_->SetSelectedRow(c.selected);
    EXPECT_EQ(grid_->SearchNext(0, c.text, c.fromTop), c.found) << c.name;
    EXPECT_EQ(grid_->SelectedRow(), c.selectedAfter) << c.name;
    delete grid_;
  }
  MakeGrid({100}, {});
  EXPECT_FALSE(grid_->SearchNext(0, "", false));
  EXPECT_FALSE(grid_->SearchRow("a"));
}

TEST_F(GridHints, SearchRowTriesEveryColumn) {
  MakeGrid({100, 100}, {"a", "b", "c"});
  grid_->SetCells(1, 1, "needle");
  grid_->SetSelectedRow(0);
  EXPECT_TRUE(grid_->SearchRow("nee"));
  EXPECT_EQ(grid_->SelectedRow(), 1);
  EXPECT_FALSE(grid_->SearchRow("hay"));
  EXPECT_EQ(grid_->SelectedRow(), 1);
}

// ---- Locate and FindText --------------------------------------------------------------------------------------

TEST_F(GridHints, LocateByCaseExactnessAndHiddenRows) {
  struct Case {
    String text;
    TSearchOptions options;
    int found;  // -1: no match, the selection stays on row 4
  };
  // Row 1 is hidden.
  const std::vector<String> rows{"Crab apple", "hidden Apple", "APPLE", "apple", "pear"};
  const Case cases[] = {
      {"apple", {}, 0},
      {"Apple", {}, -1},
      {"Apple", {soSearchInvisible}, 1},
      {"apple", {soExactMatch}, 3},
      {"Apple", {soExactMatch, soSearchInvisible}, -1},
      {"APPLE", {soCaseInsensitive}, 0},
      {"apple", {soCaseInsensitive, soExactMatch}, 2},
      {"hidden", {soCaseInsensitive}, -1},
      {"HIDDEN apple", {soCaseInsensitive, soSearchInvisible}, 1},
      {"hidden apple", {soCaseInsensitive, soExactMatch, soSearchInvisible}, 1},
      {"plum", {soCaseInsensitive, soSearchInvisible}, -1},
  };
  MakeGrid({100}, rows);
  Hide(1);
  for (const Case& c : cases) {
    grid_->SetSelectedRow(4);
    EXPECT_EQ(grid_->Locate(0, 0, 4, c.text, c.options), c.found != -1) << c.text;
    EXPECT_EQ(grid_->SelectedRow(), c.found != -1 ? c.found : 4) << c.text;
  }
  grid_->SetSelectedRow(4);
  EXPECT_FALSE(grid_->Locate(0, 3, 2, "apple", {}));  // an empty range
  EXPECT_FALSE(grid_->Locate(0, 1, 2, "apple", {}));  // a range before the match
  EXPECT_TRUE(grid_->Locate(0, 1, 3, "apple", {}));
  EXPECT_EQ(grid_->SelectedRow(), 3);
}

// A found row comes into view, unless the grid is updating.
TEST_F(GridHints, AFoundRowIsScrolledIntoViewUnlessUpdating) {
  std::vector<String> rows;
  for (int r = 0; r < 40; ++r) rows.push_back("row " + std::to_string(r));
  MakeGrid({100}, rows);
  grid_->SetSelectedRow(0);
  grid_->BeginUpdate();
  EXPECT_TRUE(grid_->Locate(0, 0, 39, "row 30", {soExactMatch}));
  EXPECT_EQ(grid_->TopRow(), 0);
  grid_->EndUpdate();
  EXPECT_TRUE(grid_->Locate(0, 0, 39, "row 35", {soExactMatch}));
  EXPECT_EQ(grid_->SelectedRow(), 35);
  EXPECT_TRUE(grid_->IsRowInView(35));
  EXPECT_GT(grid_->TopRow(), 0);
}

TEST_F(GridHints, FindTextGoesOnFromTheSelectionAndCanContinueFromTheTop) {
  struct Case {
    const char* name;
    TSearchOptions options;
    bool found;
    int selectedAfter;
  };
  const Case cases[] = {
      {"whole grid", {}, true, 0},
      {"from the selection", {soFromSelected}, false, 2},
      {"from the selection, then the top", {soFromSelected, soContinueFromTop}, true, 0},
  };
  MakeGrid({100}, {"cat", "dog", "cat", "bird"});
  for (const Case& c : cases) {
    grid_->SetSelectedRow(2);
    EXPECT_EQ(grid_->FindText(0, "cat", c.options), c.found) << c.name;
    EXPECT_EQ(grid_->SelectedRow(), c.selectedAfter) << c.name;
  }
  grid_->SetSelectedRow(0);
  EXPECT_TRUE(grid_->FindText(0, "cat", {soFromSelected}));
  EXPECT_EQ(grid_->SelectedRow(), 2);
  grid_->ClearRows();
  EXPECT_FALSE(grid_->FindText(0, "cat", {soContinueFromTop}));
}

// ---- Hints ------------------------------------------------------------------------------------------------

// A cut text shows whole over its cell exactly when the column is narrower than the text needs + 5 pixels.
TEST_F(GridHints, ATextFitHintShowsOnlyBelowTheNeededWidthPlusFive) {
  const String text = "A description cut by its column";
  MakeGrid({100, 60}, {text, "short"});
  grid_->SetCells(1, 0, text);
  SetColumnOption(1, coShowTextFitHint, false);
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->Canvas()->Font()->Assign(Column(0)->Font());
  const int needed = bitmap->Canvas()->TextWidth(text);
  ASSERT_GT(needed, 60);

  struct Case {
    int col, row, width;
    bool hint;
  };
  const Case cases[] = {
      {0, 0, needed + 5, false},  // fits with the 5 pixels to spare
      {0, 0, needed + 4, true},   // one pixel short
      {0, 0, needed - 40, true},  // cut
      {0, 1, 60, false},          // "short" fits
      {1, 0, 60, false},          // cut, in a column without text-fit hints
  };
  for (const Case& c : cases) {
    Column(c.col)->SetWidth(c.width);
    Pump();
    EXPECT_EQ(grid_->IsTextFit(c.col, c.row), c.width >= needed + 5 || c.row == 1) << c.width;
    EnterCell(c.col, c.row);
    EXPECT_EQ(HintShown(), c.hint) << c.col << "," << c.row << " width " << c.width;
    if (!c.hint) continue;
    EXPECT_EQ(grid_->HintKind(), hpTextFit);
    EXPECT_EQ(grid_->HintWindow()->Caption(), text);
    const TRect cell = grid_->CellRect(c.col, c.row);
    EXPECT_EQ(HintOrigin(), Screen(cell.left, cell.top));
  }
  // Leaving the cells takes the hint away.
  Column(0)->SetWidth(60);
  EnterCell(0, 0);
  ASSERT_TRUE(HintShown());
  MoveTo(grid_->ClientWidth() - 2, grid_->GetBodyRect().top + 2);
  EXPECT_FALSE(HintShown());
}

TEST_F(GridHints, OnApplyCellGivesTheTextTheHintShows) {
  MakeGrid({50}, {"a long text in a narrow column"});
  grid_->OnApplyCell = [](TObject*, int, int, String& Value) { Value = "[" + Value + "]"; };
  EnterCell(0, 0);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(grid_->HintWindow()->Caption(), "[a long text in a narrow column]");
}

// Cell hints stand above the cell's right end; header hints under the header, footer hints under the grid.
TEST_F(GridHints, CellHeaderAndFooterHintsArePlacedByTheGrid) {
  Application->SetShowHint(true);
  MakeGrid({80, 90}, {"a", "b"}, {goHeader, goFooter});
  grid_->GetCell(1, 1)->SetHint("cell hint");
  Column(1)->Header()->SetHint("header hint");
  Column(1)->Footer()->SetHint("footer hint");

  EnterCell(1, 1);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(grid_->HintKind(), hpCellHint);
  EXPECT_EQ(grid_->HintWindow()->Caption(), "cell hint");
  const TRect cell = grid_->CellRect(1, 1);
  EXPECT_EQ(HintOrigin(), Screen(cell.left + 90, cell.top - 20));
  THintWindow* first = grid_->HintWindow();
  EXPECT_EQ(first->Color(), Application->HintColor());

  MoveTo(120, grid_->HeaderSize() / 2);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(grid_->HintKind(), hpHeader);
  EXPECT_EQ(grid_->HeaderHintColumn(), Column(1));
  EXPECT_EQ(grid_->HintWindow()->Caption(), "header hint");
  EXPECT_EQ(HintOrigin(), Screen(80, grid_->HeaderSize() + 2));
  EXPECT_EQ(grid_->HintWindow(), first);  // the same window serves every hint

  const TRect footer = grid_->GetFooterRect();
  MoveTo(120, (footer.top + footer.bottom) / 2);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(grid_->HintKind(), hpFooter);
  EXPECT_EQ(grid_->FooterHintColumn(), Column(1));
  EXPECT_EQ(grid_->HintWindow()->Caption(), "footer hint");
  EXPECT_EQ(HintOrigin(), Screen(80, grid_->ClientHeight() + 2));

  // Another hint window class makes the grid trade its window for one of that class.
  Application->SetHintWindowClass(THintWindowClass::Of<TOtherHintWindow>());
  EnterCell(1, 1);
  ASSERT_TRUE(HintShown());
  EXPECT_NE(dynamic_cast<TOtherHintWindow*>(grid_->HintWindow()), nullptr);

  // Cell and column hints follow the application's ShowHint; text-fit hints do not.
  Application->SetShowHint(false);
  EnterCell(1, 0);
  EnterCell(1, 1);
  EXPECT_FALSE(HintShown());
}

TEST_F(GridHints, NoHintWhileTheFormIsInactive) {
  Application->SetShowHint(true);
  MakeGrid({50}, {"a long text in a narrow column", "b"});
  grid_->GetCell(0, 1)->SetHint("cell hint");
  Column(0)->Header()->SetHint("header hint");
  SetActiveWindow(nullptr);
  Pump();
  ASSERT_FALSE(form->Active());
  EnterCell(0, 0);
  EXPECT_FALSE(HintShown());
  EnterCell(0, 1);
  EXPECT_FALSE(HintShown());
  MoveTo(20, grid_->HeaderSize() / 2);
  EXPECT_FALSE(HintShown());

  SetActiveWindow(form->Handle());
  Pump();
  EnterCell(0, 0);
  EXPECT_TRUE(HintShown());
}

// ---- Footer formulas ------------------------------------------------------------------------------------------

TEST_F(GridHints, FormulaValuesOverEveryRow) {
  struct Case {
    std::vector<String> rows;
    TFormulaKind kind;
    double value;
  };
  const Case cases[] = {
      {{"1", "2", "6"}, fkAverage, 3},
      {{"1", "2", "6"}, fkSum, 9},
      {{"1", "7", "3"}, fkMaximum, 7},
      {{"4", "7", "3"}, fkMinimum, 3},
      {{"0", "0", "0"}, fkAverage, 0},
      {{"0", "0", "0"}, fkMaximum, 0},
      {{"-5", "-2", "-9"}, fkMaximum, -2},  // not 0: the maximum starts from the first row
      {{"-5", "-2", "-9"}, fkMinimum, -9},
      {{"-5", "-2", "-8"}, fkAverage, -5},
      {{"5", "2", "9"}, fkMinimum, 2},
      {{"1", "2", "6"}, fkCount, 0},
      {{"1", "2", "6"}, fkDistinct, 0},
      {{"1", "2", "6"}, fkCustom, 0},
      {{"1", "2", "6"}, fkNone, 0},
      {{}, fkAverage, 0},
      {{}, fkMaximum, 0},
      {{}, fkMinimum, 0},
  };
  for (const Case& c : cases) {
    MakeGrid({100}, c.rows);
    EXPECT_DOUBLE_EQ(grid_->GetFormulaValue(Column(0), c.kind), c.value) << c.kind << " of " << c.rows.size();
    delete grid_;
  }
  // Hidden rows count too.
  MakeGrid({100}, {"1", "2", "6"});
  Hide(2);
  EXPECT_DOUBLE_EQ(grid_->GetFormulaValue(Column(0), fkSum), 9);
  EXPECT_DOUBLE_EQ(grid_->GetFormulaValue(Column(0), fkMaximum), 6);
}

TEST_F(GridHints, AFormulaOverATextThatIsNoNumberRaises) {
  MakeGrid({100}, {"1", "two", "3"});
  for (TFormulaKind kind : {fkAverage, fkSum, fkMaximum, fkMinimum}) {
    try {
      grid_->GetFormulaValue(Column(0), kind);
      ADD_FAILURE() << "no error for " << kind;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'two' is not a valid floating point value");
    }
  }
  EXPECT_EQ(grid_->GetFormulaValue(Column(0), fkCount), 0);
}

}  // namespace
