// GUID and virtual cells.
#include <regex>
#include <set>

#include "tests/grid/grid_support.h"

namespace grid_test {
namespace {

TEST_F(StoreTest, GuidCellsStartUniqueAndKeepTheirValueOnBadText) {
  AddColumn(ctGuid);
  cells_.AddRow(50);
  const std::regex braced("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
  std::set<String> seen;
  for (const String& text : ColumnTexts(0)) {
    EXPECT_TRUE(std::regex_match(text, braced)) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 50u);

  auto* cell = static_cast<TGuidCell*>(cells_.GetCell(0, 7));
  const String old = cell->GetAsString();
  changes_.clear();
  struct Case {
    std::function<void()> Do;
    String Message;
  };
  const Case kCases[] = {
      {[&] { cell->SetAsString("{1234}"); }, "'{1234}' is not a valid GUID value"},
      {[&] { cell->SetAsString("01234567-89AB-CDEF-0123-456789ABCDEF"); },
       "'01234567-89AB-CDEF-0123-456789ABCDEF' is not a valid GUID value"},
      {[&] { cell->SetAsInteger(5); }, "'5' is not a valid GUID value"},
      {[&] { cell->SetAsBoolean(true); }, "'True' is not a valid GUID value"},
      {[&] { (void)cell->GetAsInteger(); }, "'" + old + "' is not a valid integer value"},
      {[&] { (void)cell->GetAsFloat(); }, "'" + old + "' is not a valid floating point value"},
      {[&] { (void)cell->GetAsBoolean(); }, "'" + old + "' is not a valid boolean value"},
  };
  for (const Case& c : kCases) {
    try {
      c.Do();
      ADD_FAILURE() << c.Message;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  EXPECT_EQ(cell->GetAsString(), old);
  EXPECT_TRUE(changes_.empty());

  cell->SetAsString("{0123abcd-89ab-cdef-0123-456789abcdef}");
  EXPECT_EQ(cell->GetAsString(), "{0123ABCD-89AB-CDEF-0123-456789ABCDEF}");
  EXPECT_EQ(changes_.size(), 1u);
  const GUID other = static_cast<TGuidCell*>(cells_.GetCell(0, 8))->GetAsGuid();
  cell->SetAsGuid(other);
  EXPECT_EQ(changes_.size(), 1u) << "SetAsGuid reports nothing";
  EXPECT_EQ(cell->GetAsString(), cells_.GetCell(0, 8)->GetAsString());
  cell->Clear();
  EXPECT_EQ(changes_.size(), 2u);
  EXPECT_EQ(cell->GetAsGuid(), other) << "Clear keeps the GUID";
}

TEST_F(StoreTest, VirtualCellsAskTheirColumnForTheLastLookup) {
  TTestVirtualColumn column;
  column.Texts = {"7", "True", "x"};
  AddColumn(ctString);
  AddColumn(TTestColumn{ctVirtual, {}, 0, 0, &column});
  cells_.AddRow(3);
  TCell* cell = cells_.GetCell(1, 0);
  EXPECT_EQ(cell->GetAsInteger(), 7);
  (void)cells_.GetCell(1, 1);
  EXPECT_EQ(cell->GetAsString(), "True") << "a cell kept across a lookup answers for the newer position";
  EXPECT_TRUE(cell->GetAsBoolean());
  EXPECT_EQ(column.Gets.back(), std::make_pair(1, 1));

  changes_.clear();
  cells_.GetCell(1, 2)->SetAsBoolean(true);
  EXPECT_EQ(column.Sets, (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(column.SetValues, (std::vector<String>{"True"}));
  EXPECT_EQ(changes_.size(), 2u) << "the text assignment and the value assignment each report";
  cells_.GetCell(1, 2)->SetAsString("y");
  EXPECT_EQ(changes_.size(), 3u);
  cells_.GetCell(1, 2)->Clear();
  EXPECT_EQ(changes_.size(), 4u);
  EXPECT_EQ(column.Sets.size(), 2u) << "Clear does not involve the column";

  column.Answers = false;
  TCell* silent = cells_.GetCell(1, 0);
  EXPECT_EQ(silent->GetAsString(), "");
  for (auto get : {+[](TCell* c) { (void)c->GetAsInteger(); }, +[](TCell* c) { (void)c->GetAsFloat(); },
                   +[](TCell* c) { (void)c->GetAsBoolean(); }, +[](TCell* c) { (void)c->GetAsDateTime(); }})
    EXPECT_THROW(get(silent), EConvertError);
}

}  // namespace
}  // namespace grid_test
