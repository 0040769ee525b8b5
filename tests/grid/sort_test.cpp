// The column sort: every sort type in both directions with ties, the reverse shortcut, the error path and
// custom comparisons that contradict themselves.
#include <random>
#include <set>

#include "tests/grid/grid_support.h"

namespace grid_test {
namespace {

class SortTest : public StoreTest {
 protected:
  // Column 0 holds the row's original position, column 1 the values to sort.
  void Fill(TColumnType Type, const std::vector<String>& Values) {
    columns_.Items.clear();
    cells_.ClearColumns();
    AddColumn(ctInteger);
    AddColumn(Type);
    cells_.AddRow(static_cast<int>(Values.size()));
    for (int r = 0; r < static_cast<int>(Values.size()); ++r) {
      cells_.GetCell(0, r)->SetAsInteger(r);
      cells_.GetCell(1, r)->SetAsString(Values[r]);
    }
  }
  std::vector<int> Order() {
    std::vector<int> order;
    for (int r = 0; r < cells_.RowCount(); ++r) order.push_back(cells_.GetCell(0, r)->GetAsInteger());
    return order;
  }
  // Compares by the integer value and counts the comparisons.
  void CompareIntegers() {
    cells_.OnCompare = [this](TObject*, TCell* a, TCell* b, int& compare) {
      ++comparisons_;
      compare = a->GetAsInteger() - b->GetAsInteger();
    };
  }
  int comparisons_ = 0;
};

TEST_F(SortTest, EverySortTypeBothWaysKeepsTies) {
  struct Case {
    const char* What;
    TColumnType Type;
    TSortType Sort;
    std::vector<String> Values;
    std::vector<int> Ascending, Descending;
  };
  const Case kCases[] = {
      // Bytes of UTF-8 in order: upper case before lower case, a prefix first, non-ASCII last.
      {"alphabetic",
       ctString,
       stAlphabetic,
       {"b", "a", "B", "a", "\xC3\xA9", "ab"},
       {2, 1, 3, 5, 0, 4},
       {4, 0, 5, 1, 3, 2}},
      {"case-insensitive", ctString, stCaseInsensitive, {"b", "A", "a", "B", "c"}, {1, 2, 0, 3, 4}, {4, 0, 3, 1, 2}},
      {"boolean", ctBoolean, stBoolean, {"1", "0", "true", "false"}, {1, 3, 0, 2}, {0, 2, 1, 3}},
      {"numeric", ctFloat, stNumeric, {"2.5", "-1", "2.5", "10", "0"}, {1, 4, 0, 2, 3}, {3, 0, 2, 4, 1}},
      // Signs, magnitudes and both zeros (which are equal).
      {"numeric signs",
       ctFloat,
       stNumeric,
       {"-2", "0", "-1E300", "1E-300", "-0", "3", "-2"},
       {2, 0, 6, 1, 4, 3, 5},
       {5, 3, 1, 4, 0, 6, 2}},
      // Texts that share their first eight bytes.
      {"long prefix",
       ctString,
       stAlphabetic,
       {"abcdefghZ", "abcdefghA", "abcdefgh", "abcdefg", "abcdefghA"},
       {3, 2, 1, 4, 0},
       {0, 1, 4, 2, 3}},
      {"numeric text", ctString, stNumeric, {"10", "9", "10.5", "9"}, {1, 3, 0, 2}, {2, 0, 1, 3}},
      {"date", ctDate, stDate, {"1/2/2024", "1/1/2024", "1/2/2024", "12/31/1999"}, {3, 1, 0, 2}, {0, 2, 1, 3}},
      {"ip",
       ctString,
       stIP,
       {"10.0.0.10", "10.0.0.9", "9.255.255.255", "10.0.0.0", "", "10.0.0.9"},
       {4, 2, 3, 1, 5, 0},
       {0, 1, 5, 3, 2, 4}},
      // Only four numbers count: the fifth is ignored.
      {"ip fifth", ctString, stIP, {"1.2.3.4.99", "1.2.3.4.1", "1.2.3.3", "x1.2y.3.4"}, {2, 0, 1, 3}, {0, 1, 3, 2}},
      // A dot as the last character ends its number once.
      {"ip trailing dot", ctString, stIP, {"1.3.", "1.2.", "1.2"}, {1, 2, 0}, {0, 1, 2}},
      {"custom", ctInteger, stCustom, {"3", "1", "3", "2"}, {1, 3, 0, 2}, {0, 2, 3, 1}},
  };
  CompareIntegers();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.What);
    Fill(c.Type, c.Values);
    cells_.SortColumn(1, c.Sort, true, skAscending);
    EXPECT_EQ(Order(), c.Ascending);
    Fill(c.Type, c.Values);
    cells_.SortColumn(1, c.Sort, true, skDescending);
    EXPECT_EQ(Order(), c.Descending);
    EXPECT_TRUE(cells_.SortValid());
    EXPECT_EQ(cells_.LastSortColumn(), 1);
    EXPECT_EQ(cells_.LastSortKind(), skDescending);
  }
}

TEST_F(SortTest, ManyRowsSortLikeAStableSortOfTheValues) {
  std::mt19937 random(7);
  std::vector<String> words, numbers;
  for (int i = 0; i < 3000; ++i) {
    String word;
    for (int n = static_cast<int>(random() % 12); n >= 0; --n) word += "aAbBz\xC3\xA9"[random() % 7];
    words.push_back(word);
    numbers.push_back(std::to_string(static_cast<int>(random() % 2001) - 1000) + "." + std::to_string(random() % 4));
  }
  struct Case {
    TColumnType Type;
    TSortType Sort;
    const std::vector<String>& Values;
  };
  for (const Case& c : {Case{ctString, stAlphabetic, words}, Case{ctString, stCaseInsensitive, words},
                        Case{ctFloat, stNumeric, numbers}, Case{ctDate, stDate, numbers}}) {
    for (TSortKind kind : {skAscending, skDescending}) {
      SCOPED_TRACE(std::to_string(c.Sort) + (kind == skAscending ? " ascending" : " descending"));
      Fill(c.Type, c.Values);
      if (c.Type == ctDate)
        for (int r = 0; r < static_cast<int>(c.Values.size()); ++r)
          cells_.GetCell(1, r)->SetAsFloat(StrToFloat(c.Values[r]));
      std::vector<std::pair<String, int>> keyed;
      std::vector<std::pair<double, int>> numeric;
      for (int r = 0; r < static_cast<int>(c.Values.size()); ++r) {
        String key = cells_.GetCell(1, r)->GetAsString();
        if (c.Sort == stCaseInsensitive)
          for (char& ch : key) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        keyed.push_back({key, r});
        if (c.Type != ctString) numeric.push_back({cells_.GetCell(1, r)->GetAsFloat(), r});
      }
      std::vector<int> expected;
      auto orderOf = [&expected, kind](auto& pairs) {
        std::stable_sort(pairs.begin(), pairs.end(), [kind](const auto& a, const auto& b) {
          return kind == skAscending ? a.first < b.first : b.first < a.first;
        });
        for (const auto& p : pairs) expected.push_back(p.second);
      };
      if (c.Type == ctString)
        orderOf(keyed);
      else
        orderOf(numeric);
      cells_.SortColumn(1, c.Sort, true, kind);
      EXPECT_EQ(Order(), expected);
    }
  }
}

TEST_F(SortTest, ReverseShortcutMakesNoComparison) {
  CompareIntegers();
  Fill(ctInteger, {"2", "1", "2", "3", "1"});
  cells_.SortColumn(1, stCustom, false, skAscending);
  EXPECT_EQ(Order(), (std::vector<int>{1, 4, 0, 2, 3}));
  EXPECT_GT(comparisons_, 0);

  comparisons_ = 0;
  cells_.SortColumn(1, stCustom, false, skDescending);
  EXPECT_EQ(comparisons_, 0);
  EXPECT_EQ(Order(), (std::vector<int>{3, 2, 0, 4, 1})) << "exactly reversed, ties too";
  EXPECT_EQ(cells_.LastSortKind(), skDescending);

  // The same direction again is a full sort; so is a forced one.
  cells_.SortColumn(1, stCustom, false, skDescending);
  EXPECT_GT(comparisons_, 0);
  comparisons_ = 0;
  cells_.SortColumn(1, stCustom, true, skAscending);
  EXPECT_GT(comparisons_, 0);
}

TEST_F(SortTest, AChangeInBetweenForcesAFullSort) {
  CompareIntegers();
  const std::vector<std::function<void(TCells&)>> changes = {
      [](TCells& c) { c.GetCell(1, 0)->SetAsInteger(0); },
      [](TCells& c) { c.SwapRows(0, 4); },
  };
  for (const auto& change : changes) {
    Fill(ctInteger, {"2", "1", "2", "3", "1"});
    cells_.SortColumn(1, stCustom, false, skAscending);
    change(cells_);
    comparisons_ = 0;
    cells_.SortColumn(1, stCustom, false, skDescending);
    EXPECT_GT(comparisons_, 0);
    std::vector<int> values;
    for (int r = 0; r < cells_.RowCount(); ++r) values.push_back(cells_.GetCell(1, r)->GetAsInteger());
    EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
  }
  // Another column is a full sort too.
  cells_.SortColumn(0, stNumeric, false, skAscending);
  cells_.SortColumn(1, stNumeric, false, skDescending);
  EXPECT_EQ(cells_.LastSortColumn(), 1);
}

TEST_F(SortTest, ConversionErrorLeavesTheRowsUntouched) {
  struct Case {
    TSortType Sort;
    std::vector<String> Values;
    const char* Message;
  };
  const Case kCases[] = {
      {stNumeric, {"3", "2", "abc", "1"}, "'abc' is not a valid floating point value"},
      {stIP, {"10.0.0.2", "10.0.0.1", "a..b"}, "'' is not a valid integer value"},
      {stIP, {"10.0.0.2", "1..2"}, "'' is not a valid integer value"},
      {stIP, {"10.0.0.2", "99999999999"}, "'99999999999' is not a valid integer value"},
      {stDate, {"1", "x"}, "'x' is not a valid date and time"},
      {stBoolean, {"1", "maybe"}, "'maybe' is not a valid boolean value"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Message);
    Fill(ctString, c.Values);
    cells_.SortColumn(0, stNumeric, false, skDescending);
    const std::vector<int> before = Order();
    try {
      cells_.SortColumn(1, c.Sort, false, skAscending);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(cells_.LastSortKind(), skAscending);
    EXPECT_FALSE(cells_.SortValid());
    EXPECT_EQ(cells_.LastSortColumn(), 0);
    // The rows are still sorted descending, yet the last kind says ascending: the next request must not take
    // the reverse shortcut.
    cells_.SortColumn(0, stNumeric, false, skDescending);
    EXPECT_EQ(Order(), before);
  }
}

TEST_F(SortTest, NoRowsOrOneRowStillSetsTheState) {
  for (int rows : {0, 1}) {
    Fill(ctString, std::vector<String>(rows, "x"));
    cells_.SortColumn(1, stAlphabetic, false, skDescending);
    EXPECT_TRUE(cells_.SortValid());
    EXPECT_EQ(cells_.LastSortColumn(), 1);
    EXPECT_EQ(cells_.LastSortKind(), skDescending);
  }
}

TEST_F(SortTest, CustomSortEndsWithoutAHandlerAndWithARandomOne) {
  std::vector<String> values;
  for (int i = 0; i < 2000; ++i) values.push_back(std::to_string(i % 7));
  Fill(ctInteger, values);
  cells_.SortColumn(1, stCustom, true, skAscending);
  std::vector<int> identity(values.size());
  for (std::size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int>(i);
  EXPECT_EQ(Order(), identity) << "all rows equal: a stable sort keeps them";

  std::mt19937 random(20);
  cells_.OnCompare = [&random](TObject*, TCell*, TCell*, int& compare) {
    compare = static_cast<int>(random() % 3) - 1;
  };
  for (TSortKind kind : {skAscending, skDescending}) {
    cells_.SortColumn(1, stCustom, true, kind);
    std::vector<int> order = Order();
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), values.size()) << "every row once";
  }
}

TEST_F(SortTest, VirtualColumnIsAskedOncePerRow) {
  TTestVirtualColumn column;
  column.Texts = {"c", "a", "b"};
  columns_.Items = {TTestColumn{ctVirtual, {}, 0, 0, &column}};
  cells_.AddColumn();
  cells_.AddRow(3);
  cells_.SortColumn(0, stAlphabetic, false, skAscending);
  EXPECT_EQ(column.Gets, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}}));
}

}  // namespace
}  // namespace grid_test
