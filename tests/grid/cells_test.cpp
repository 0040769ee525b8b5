// Typed cells: the conversion matrix under two locales, change reports, locking and the increment cell.
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "tests/grid/grid_support.h"

namespace grid_test {
namespace {

String Num(double Value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", Value);
  return text;
}

// The value a cell holds, in its own kind.
String Stored(TCell& Cell) {
  if (dynamic_cast<TBooleanCell*>(&Cell)) return Cell.GetAsBoolean() ? "true" : "false";
  if (dynamic_cast<TIntegerCell*>(&Cell)) return Num(Cell.GetAsInteger());
  if (dynamic_cast<TFloatCell*>(&Cell) || dynamic_cast<TDateTimeCell*>(&Cell)) return Num(Cell.GetAsFloat());
  return Cell.GetAsString();
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
const TDateTime kMarch5 = 45356;  // 5 March 2024

struct TCellCase {
  TColumnType Type;
  std::function<void(TCell&)> Prepare;  // the value before the operation
  const char* What;
  std::function<String(TCell&)> Act;  // the operation; its answer, or what the cell then holds
  String Us;                          // expected under "m/d/yyyy" with "."; a leading "!" is the error message
  String Eu;                          // expected under "dd.mm.yyyy" with ","
};

auto Text(String S) {
  return [S](TCell& C) { C.SetAsString(S); };
}
auto Float(double V) {
  return [V](TCell& C) { C.SetAsFloat(V); };
}
auto Int(Integer V) {
  return [V](TCell& C) { C.SetAsInteger(V); };
}
void Nothing(TCell&) {}

String GetBool(TCell& C) { return C.GetAsBoolean() ? "true" : "false"; }
String GetInt(TCell& C) { return Num(C.GetAsInteger()); }
String GetFloat(TCell& C) { return Num(C.GetAsFloat()); }
String GetDate(TCell& C) { return Num(C.GetAsDateTime()); }
String GetStr(TCell& C) { return C.GetAsString(); }
auto SetStr(String S) {
  return [S](TCell& C) {
    C.SetAsString(S);
    return Stored(C);
  };
}
auto SetFloat(double V) {
  return [V](TCell& C) {
    C.SetAsFloat(V);
    return Stored(C);
  };
}
auto SetDate(TDateTime V) {
  return [V](TCell& C) {
    C.SetAsDateTime(V);
    return Stored(C);
  };
}
auto SetBool(bool V) {
  return [V](TCell& C) {
    C.SetAsBoolean(V);
    return Stored(C);
  };
}

const std::vector<TCellCase> kCases = {
    // Check boxes take any text; only "1" and "true" in any case tick them.
    {ctBoolean, Nothing, "TRUE", SetStr("TRUE"), "true", "true"},
    {ctBoolean, Nothing, "1", SetStr("1"), "true", "true"},
    {ctBoolean, Text("1"), "-1", SetStr("-1"), "false", "false"},
    {ctBoolean, Text("1"), "yes", SetStr("yes"), "false", "false"},
    {ctBoolean, Text("1"), "empty", SetStr(""), "false", "false"},
    {ctBoolean, Text("1"), "out", GetStr, "True", "True"},
    {ctBoolean, Text("1"), "as float", GetFloat, "1", "1"},
    {ctBoolean, Text("1"), "float 0", SetFloat(0.0), "false", "false"},
    {ctBoolean, Nothing, "float -0.5", SetFloat(-0.5), "true", "true"},
    {ctBoolean, Text("1"), "any date", SetDate(5), "false", "false"},

    {ctInteger, Int(-5), "negative is false", GetBool, "false", "false"},
    {ctInteger, Int(-5), "empty is 0", SetStr(""), "0", "0"},
    {ctInteger, Int(-5), "hex", SetStr("$1F"), "31", "31"},
    {ctInteger, Int(-5), "0x hex", SetStr("0x10"), "16", "16"},
    {ctInteger, Int(-5), "bad text", SetStr("12abc"), "!'12abc' is not a valid integer value",
     "!'12abc' is not a valid integer value"},
    {ctInteger, Int(-5), "half to even", SetFloat(2.5), "2", "2"},
    {ctInteger, Int(-5), "half to even up", SetFloat(3.5), "4", "4"},
    {ctInteger, Int(-5), "beyond 32 bits", SetFloat(3e9), "!'3000000000' is not a valid integer value",
     "!'3000000000' is not a valid integer value"},
    {ctInteger, Int(-5), "rounds beyond 32 bits", SetFloat(2147483647.5),
     "!'2147483647.5' is not a valid integer value", "!'2147483647,5' is not a valid integer value"},
    {ctInteger, Int(-5), "NaN", SetFloat(kNaN), "!'NAN' is not a valid integer value",
     "!'NAN' is not a valid integer value"},
    {ctInteger, Int(-5), "infinity", SetFloat(-kInf), "!'-INF' is not a valid integer value",
     "!'-INF' is not a valid integer value"},
    {ctInteger, Int(-5), "any date", SetDate(40000), "0", "0"},

    {ctFloat, Float(1.0), "never true", GetBool, "false", "false"},
    {ctFloat, Float(2.5), "half to even", GetInt, "2", "2"},
    {ctFloat, Float(3.5), "half to even up", GetInt, "4", "4"},
    {ctFloat, Float(-2.5), "negative half", GetInt, "-2", "-2"},
    {ctFloat, Float(1e10), "beyond 32 bits", GetInt, "!'10000000000' is not a valid integer value",
     "!'10000000000' is not a valid integer value"},
    {ctFloat, Float(kNaN), "NaN", GetInt, "!'NAN' is not a valid integer value", "!'NAN' is not a valid integer value"},
    {ctFloat, Float(kInf), "infinity", GetInt, "!'INF' is not a valid integer value",
     "!'INF' is not a valid integer value"},
    {ctFloat, Float(7), "empty text", SetStr(""), "!'' is not a valid floating point value",
     "!'' is not a valid floating point value"},
    {ctFloat, Float(7), "point", SetStr("2.5"), "2.5", "!'2.5' is not a valid floating point value"},
    {ctFloat, Float(7), "comma", SetStr("2,5"), "!'2,5' is not a valid floating point value", "2.5"},
    {ctFloat, Float(1234.5), "out", GetStr, "1234.5", "1234,5"},
    {ctFloat, Float(7), "boolean stores 0", SetBool(true), "0", "0"},

    {ctDate, Float(kMarch5), "no date is 0", SetStr("no date"), "0", "0"},
    {ctDate, Nothing, "date text", SetStr("3/5/2024"), "45356", "0"},
    {ctDate, Nothing, "local date text", SetStr("05.03.2024"), "0", "45356"},
    {ctDate, Float(kMarch5), "midnight has no time", GetStr, "3/5/2024", "05.03.2024"},
    {ctDate, Float(kMarch5 + 0.5625), "with time", GetStr, "3/5/2024 13:30:00", "05.03.2024 13:30:00"},
    {ctDate, Float(kMarch5 + 0.75), "day number", GetInt, "45356", "45356"},
    {ctDate, Float(-1.5), "toward zero", GetInt, "-1", "-1"},
    {ctDate, Float(1e12), "beyond 32 bits", GetInt, "!'1000000000000' is not a valid integer value",
     "!'1000000000000' is not a valid integer value"},
    {ctDate, Float(kMarch5), "boolean is false", GetBool, "false", "false"},

    {ctString, Text("yes"), "no boolean", GetBool, "!'yes' is not a valid boolean value",
     "!'yes' is not a valid boolean value"},
    {ctString, Text("0.0"), "zero is false", GetBool, "false", "!'0.0' is not a valid boolean value"},
    {ctString, Text("2"), "non-zero is true", GetBool, "true", "true"},
    {ctString, Text("fALse"), "any case", GetBool, "false", "false"},
    {ctString, Text(""), "empty date is 0", GetDate, "0", "0"},
    {ctString, Text(""), "empty is no integer", GetInt, "!'' is not a valid integer value",
     "!'' is not a valid integer value"},
    {ctString, Text("x"), "float text", SetFloat(1.5), "1.5", "1,5"},
    {ctString, Text("x"), "tiny float", SetFloat(0.000001), "1E-6", "1E-6"},
    {ctString, Text("x"), "date text", SetDate(kMarch5), "3/5/2024", "05.03.2024"},
    {ctString, Text("x"), "boolean text", SetBool(false), "False", "False"},
};

class CellTable : public StoreTest, public ::testing::WithParamInterface<TLocale> {};

TEST_P(CellTable, ConvertsAndReportsOnce) {
  TLocaleScope locale(GetParam());
  const bool us = GetParam().DecimalSeparator == '.';
  for (const TCellCase& c : kCases) {
    SCOPED_TRACE(String(c.What) + " on column type " + std::to_string(c.Type));
    columns_.Items = {TTestColumn{c.Type}};
    cells_.ClearColumns();
    cells_.AddColumn();
    cells_.AddRow(1);
    TCell& cell = *cells_.GetCell(0, 0);
    c.Prepare(cell);
    const String before = Stored(cell);
    const String& expected = us ? c.Us : c.Eu;
    changes_.clear();
    try {
      const String answer = c.Act(cell);
      EXPECT_EQ(answer, expected);
    } catch (const EConvertError& e) {
      EXPECT_EQ("!" + e.Message(), expected);
      EXPECT_EQ(Stored(cell), before) << "a failed conversion keeps the value";
      EXPECT_TRUE(changes_.empty()) << "a failed conversion reports nothing";
      continue;
    }
    // Setters report exactly once; getters never.
    EXPECT_LE(changes_.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, CellTable, ::testing::Values(kUsLocale, kEuLocale),
                         [](const auto& info) { return String(info.param.Name); });

TEST_F(StoreTest, EveryValueSetterReportsExactlyOnceAndGettersNever) {
  for (TColumnType type : {ctBoolean, ctDate, ctFloat, ctInteger, ctString, ctAutoInc}) {
    SCOPED_TRACE(type);
    columns_.Items = {TTestColumn{type}};
    cells_.ClearColumns();
    cells_.AddColumn();
    cells_.AddRow(1);
    TCell& cell = *cells_.GetCell(0, 0);
    changes_.clear();
    cell.SetAsBoolean(true);
    cell.SetAsDateTime(1);
    cell.SetAsFloat(1);
    cell.SetAsInteger(1);
    cell.SetAsString("1");
    EXPECT_EQ(changes_.size(), 5u);
    (void)cell.GetAsString();
    (void)cell.GetAsFloat();
    EXPECT_EQ(changes_.size(), 5u);
    cell.Clear();
    EXPECT_EQ(changes_.size(), type == ctAutoInc ? 5u : 6u) << "the increment cell's Clear does nothing";
  }
}

TEST_F(StoreTest, DateCellTakesTodayForAnyBoolean) {
  AddColumn(ctDate);
  cells_.AddRow(1);
  TCell& cell = *cells_.GetCell(0, 0);
  cell.SetAsBoolean(false);
  EXPECT_EQ(cell.GetAsDateTime(), Date());
}

TEST_F(StoreTest, LockedCellReportsValuesButNotAppearance) {
  AddColumn(ctInteger);
  cells_.AddRow(1);
  TCell& cell = *cells_.GetCell(0, 0);
  cell.SetLocked(true);
  changes_.clear();
  cell.SetColor(clRed);
  cell.SetHint("hint");
  cell.SetTextColor(clBlue);
  cell.SetFontStyle({fsBold});
  EXPECT_TRUE(changes_.empty());
  EXPECT_EQ(cell.Color(), clRed);
  EXPECT_EQ(cell.Hint(), "hint");
  EXPECT_EQ(cell.TextColor(), clBlue);
  EXPECT_TRUE(cell.FontStyle().Contains(fsBold));
  cell.SetAsInteger(3);
  EXPECT_EQ(changes_.size(), 1u);
  cell.SetEmpty(true);
  EXPECT_EQ(changes_.size(), 2u);
  EXPECT_TRUE(cell.GetEmpty());

  cell.SetLocked(false);
  cell.SetColor(clGreen);
  EXPECT_EQ(changes_.size(), 3u);
  cell.SetEmpty(false);
  EXPECT_EQ(changes_.size(), 4u) << "SetEmpty reports whatever the value";
  EXPECT_FALSE(cell.GetEmpty());
}

TEST_F(StoreTest, ChangeReportsCarryTheLastLookup) {
  AddColumn(ctString);
  AddColumn(ctString);
  cells_.AddRow(3);
  cells_.GetCell(1, 2)->SetAsString("x");
  ASSERT_EQ(changes_.size(), 1u);
  EXPECT_EQ(changes_[0], std::make_pair(1, 2));
}

TEST_F(StoreTest, IncrementCellNumbersTheRowOfTheLastLookup) {
  AddColumn(ctAutoInc);
  AddColumn(ctString);
  cells_.AddRow(6);
  TCell* cell = cells_.GetCell(0, 4);
  EXPECT_EQ(cell->GetAsInteger(), 5);
  EXPECT_EQ(cell->GetAsString(), "5");
  EXPECT_EQ(cell->GetAsFloat(), 5.0);
  EXPECT_FALSE(cell->GetAsBoolean());
  (void)cells_.GetCell(1, 1);
  EXPECT_EQ(cell->GetAsInteger(), 2) << "a cell kept across a lookup answers for the newer position";
  changes_.clear();
  cell->Clear();
  cell->SetAsInteger(9);
  EXPECT_EQ(changes_.size(), 1u);
  EXPECT_EQ(cell->GetAsInteger(), 2) << "nothing is stored";
}

// A grid that paints every cell in one colour and highlights one position.
class TFixedColours : public TCellGridLink {
 public:
  TColor GetActualCellColor(int ACol, int ARow) override { return ACol * 100 + ARow; }
  TColor GetActualCellFontColor(int ACol, int ARow) override { return -(ACol * 100 + ARow); }
  bool IsCellHighlighted(int ACol, int ARow) override { return ACol == 1 && ARow == 2; }
};

TEST(CellColours, AskTheGridForTheLastLookup) {
  TFixedColours grid;
  TTestColumns columns;
  columns.Items = {TTestColumn{ctString, {}, clRed, clBlue}, TTestColumn{ctString}};
  TCells cells(&grid, &columns);
  cells.AddColumn();
  cells.AddColumn();
  cells.AddRow(3);
  TCell* cell = cells.GetCell(1, 2);
  EXPECT_EQ(cell->GetActualColor(), 102);
  EXPECT_EQ(cell->GetActualFontColor(), -102);
  EXPECT_TRUE(cell->GetHighlighted());
  EXPECT_FALSE(cells.GetCell(0, 2)->GetHighlighted());

  TCells alone(nullptr, &columns);
  alone.AddColumn();
  alone.AddRow(1);
  EXPECT_EQ(alone.GetCell(0, 0)->GetActualColor(), clRed) << "without a grid a cell shows its own colours";
  EXPECT_EQ(alone.GetCell(0, 0)->GetActualFontColor(), clBlue);
}

TEST(Rows, DefaultsAndChildCounting) {
  TRow row;
  EXPECT_TRUE(row.Expanded);
  EXPECT_TRUE(row.Shown);
  EXPECT_TRUE(row.Visible);
  EXPECT_EQ(row.ImageIndex, -1);
  EXPECT_FALSE(row.GetHasChildren());
  row.AddChild();
  row.AddChild();
  row.DeleteChild();
  EXPECT_TRUE(row.GetHasChildren());
  row.Clear();
  EXPECT_FALSE(row.GetHasChildren());
}

}  // namespace
}  // namespace grid_test
