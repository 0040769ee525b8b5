#include "tests/grid/columns_support.h"

namespace grid_test {
namespace {

const char* const kKinds[] = {"ccFieldName",      "ccInputChange", "ccPosition", "ccSlideChanged", "ccSorted",
                              "ccSortTypeChange", "ccUndefined",   "ccVisible",  "ccUnsorted",     "ccWidth"};
const char* const kOperations[] = {"opAdd", "opDelete", "opClear", "opInsert", "opMove"};

}  // namespace

TTestGrid::TTestGrid(TComponent* AOwner) : TComponent(AOwner), columns_(new TGsColumns(this)) {
  columns_->OnColumnChange = [this](TObject*, TGsCustomColumn* Column, TColumnChangeKind Kind, int Param) {
    Log.push_back(Column->Name() + ":" + kKinds[Kind] + ":" + IntToStr(Param));
  };
  columns_->OnChange = [this](TObject*, TColumnsOperation Operation, int Value1, int Value2) {
    Log.push_back(String("change:") + kOperations[static_cast<int>(Operation)] + ":" + IntToStr(Value1) + ":" +
                  IntToStr(Value2));
  };
  columns_->OnRepaint = [this](TObject*, TColumnsOperation Operation, int Value1, int Value2) {
    Log.push_back(String("repaint:") + kOperations[static_cast<int>(Operation)] + ":" + IntToStr(Value1) + ":" +
                  IntToStr(Value2));
  };
}

TTestGrid::~TTestGrid() {
  // The collection is one of the grid's components; it goes while the grid can still answer.
  Destroying();
  DestroyComponents();
}

void TTestGrid::RefreshColumn(TGsCustomColumn* Column, TGridArea Area) {
  if (FailRefresh) throw EInvalidOperation("no repaint");
  Log.push_back("refresh:" + Column->Name() + ":" + IntToStr(static_cast<int>(Area)));
}

TPlainColumn* TTestGrid::AddPlain(const String& Name) {
  auto* column = static_cast<TPlainColumn*>(columns_->Add(TGsColumnClass::Of<TPlainColumn>(), Name));
  column->SetName(Name);
  return column;
}

void TTestGrid::AddWidths(const std::vector<int>& Widths) {
  // Added first: every addition re-shares the auto-size columns already there.
  const int first = columns_->GetCount();
  for (std::size_t i = 0; i < Widths.size(); ++i) AddPlain("C" + IntToStr(columns_->GetCount()));
  for (std::size_t i = 0; i < Widths.size(); ++i) {
    TGsCustomColumn* column = columns_->GetItem(first + static_cast<int>(i));
    if (Widths[i] < 0) column->SetOptionsDirect(column->Options() + TColumnOptions{coAutoSize});
    column->SetMinWidth(1);
    column->SetSilentWidth(Widths[i] < 0 ? -Widths[i] : Widths[i]);
  }
  Log.clear();
}

std::vector<int> TTestGrid::Widths() const {
  std::vector<int> widths;
  for (int i = 0; i < columns_->GetCount(); ++i) widths.push_back(columns_->GetItem(i)->Width());
  return widths;
}

}  // namespace grid_test
