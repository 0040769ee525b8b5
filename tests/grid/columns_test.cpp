// Columns and their collection: the width, sort, option and font rules, the reports, the auto-size sharing and
// both orders.
#include <functional>

#include "tests/grid/columns_support.h"

namespace grid_test {
namespace {

using Log = std::vector<String>;

// The collection's own reports in a log, without the columns'.
Log CollectionReports(Log Entries) {
  std::erase_if(Entries, [](const String& s) { return s.rfind("change:", 0) != 0 && s.rfind("repaint:", 0) != 0; });
  return Entries;
}

class ColumnsTest : public ::testing::Test {
 protected:
  TGsColumns& columns() { return *grid_.GetColumns(); }

  TTestGrid grid_;
};

TEST_F(ColumnsTest, WidthStopsAtMinWidthAndMinWidthDoesNotReclamp) {
  TPlainColumn* a = grid_.AddPlain("A");
  grid_.Log.clear();
  a->SetWidth(3);
  EXPECT_EQ(a->Width(), 8);
  EXPECT_EQ(grid_.Log, (Log{"A:ccWidth:-72"}));
  a->SetMinWidth(20);
  EXPECT_EQ(a->Width(), 8);
}

TEST_F(ColumnsTest, OneSortedColumnAndTheDisabledKindStaysOut) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  TPlainColumn* tree = grid_.AddPlain("T");
  tree->Style = {csDisableSorting};
  a->SetSorted(true);
  grid_.Log.clear();
  b->SetSorted(true);
  EXPECT_EQ(grid_.Log, (Log{"A:ccUnsorted:-1", "B:ccSorted:-1"}));
  EXPECT_FALSE(a->Sorted());
  EXPECT_TRUE(b->Sorted());

  grid_.Log.clear();
  tree->SetSorted(true);
  EXPECT_TRUE(grid_.Log.empty());
  EXPECT_FALSE(tree->Sorted());
  EXPECT_TRUE(b->Sorted());

  b->Resort();
  EXPECT_EQ(grid_.Log, (Log{"B:ccSorted:-1"}));
}

TEST_F(ColumnsTest, OneSearchColumn) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  a->SetOptions(a->Options() + TColumnOptions{coSearchColumn});
  b->SetOptions(b->Options() + TColumnOptions{coSearchColumn});
  EXPECT_FALSE(a->Options().Contains(coSearchColumn));
  EXPECT_TRUE(b->Options().Contains(coSearchColumn));
  // Setting options again with the flag already there clears nobody.
  a->SetOptionsDirect(a->Options() + TColumnOptions{coSearchColumn});
  grid_.Log.clear();
  b->SetOptions(b->Options() + TColumnOptions{coEditing});
  EXPECT_TRUE(a->Options().Contains(coSearchColumn));
  EXPECT_EQ(grid_.Log, (Log{"B:ccUndefined:-1"}));
}

TEST_F(ColumnsTest, AutoSizeIsResharedOnlyWhenTheFlagChanges) {
  grid_.AddWidths({100, 100, -100});
  TGsCustomColumn* middle = columns()[1];
  TGsCustomColumn* last = columns()[2];
  // Keeping the flag on the auto column re-shares nothing, however stale its width.
  last->SetOptions(last->Options() + TColumnOptions{coEditing});
  EXPECT_EQ(grid_.Widths(), (std::vector<int>{100, 100, 100}));
  // Adding it shares the free width from the changed column on.
  middle->SetOptions(middle->Options() + TColumnOptions{coAutoSize});
  EXPECT_EQ(grid_.Widths(), (std::vector<int>{100, 200, 200}));
  // Removing it shares again: the last column takes all that is left.
  middle->SetOptions(middle->Options() - TColumnOptions{coAutoSize});
  EXPECT_EQ(grid_.Widths(), (std::vector<int>{100, 200, 200}));
  middle->SetWidth(50);
  EXPECT_EQ(grid_.Widths(), (std::vector<int>{100, 50, 350}));
}

TEST_F(ColumnsTest, FontChangeEndsParentFontAndParentFontCopiesTheGridsFont) {
  TPlainColumn* a = grid_.AddPlain("A");
  a->SetParentFont(true);
  grid_.Log.clear();
  a->Font()->SetSize(14);
  EXPECT_FALSE(a->ParentFont());
  EXPECT_EQ(grid_.Log, (Log{"A:ccUndefined:-1"}));
  EXPECT_TRUE(a->IsFontStored());

  grid_.Font.SetName("Grid Face");
  grid_.Font.SetSize(11);
  a->SetParentFont(true);
  EXPECT_TRUE(a->ParentFont());
  EXPECT_EQ(a->Font()->Name(), "Grid Face");
  EXPECT_EQ(a->Font()->Size(), 11);
  EXPECT_FALSE(a->IsFontStored());
}

TEST_F(ColumnsTest, AddCopiesTheGridsLookAndTheCopiedFontCountsAsAChange) {
  grid_.Color = clYellow;
  grid_.Cursor = crCross;
  grid_.Font.SetName("Grid Face");
  TPlainColumn* a = grid_.AddPlain("A");
  EXPECT_EQ(a->Color(), clYellow);
  EXPECT_EQ(a->Cursor(), crCross);
  EXPECT_EQ(a->Font()->Name(), "Grid Face");
  EXPECT_FALSE(a->ParentFont());
  EXPECT_EQ(a->Header()->Caption(), "A");
}

TEST_F(ColumnsTest, ColumnStateTable) {
  struct Case {
    bool Enabled;
    TColumnStyle Style;
    TColumnOptions Options;
    TColumnState Expected;
  };
  const Case kCases[] = {
      {false, {csCanEdit}, {coEditing, coCanInput}, {}},
      {true, {}, {coEditing, coCanInput}, {}},
      {true, {csCanEdit}, {coEditing}, {ceEditable}},
      {true, {csCanEdit}, {coCanInput}, {ceCanInput}},
      {true, {csCanEdit}, {coEditing, coCanInput}, {ceEditable, ceCanInput}},
      {true, {csCanEdit}, {}, {}},
  };
  TPlainColumn* a = grid_.AddPlain("A");
  for (const Case& c : kCases) {
    a->SetEnabled(c.Enabled);
    a->Style = c.Style;
    a->SetOptionsDirect(c.Options);
    EXPECT_EQ(a->GetColumnState(), c.Expected) << c.Enabled << " " << c.Style.Contains(csCanEdit);
  }
}

TEST_F(ColumnsTest, PartAssignCopiesTheirOwnFieldsOnly) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");

  TColumnFooter* from = a->Footer();
  from->SetCaption("sum");
  from->SetColor(clRed);
  from->SetAlignment(taRightJustify);
  from->SetDrawingOptions(doCustom);
  from->SetFormulaKind(fkSum);
  from->SetFormatMask("0.00");
  from->SetFormatMaskKind(mkFloat);
  from->SetTextBefore("<");
  from->SetTextAfter(">");
  b->Footer()->Assign(from);
  TColumnFooter* to = b->Footer();
  EXPECT_EQ(to->TextBefore(), "<");
  EXPECT_EQ(to->TextAfter(), ">");
  EXPECT_EQ(to->Alignment(), taRightJustify);
  EXPECT_EQ(to->DrawingOptions(), doCustom);
  EXPECT_EQ(to->FormulaKind(), fkSum);
  EXPECT_EQ(to->FormatMask(), "0.00");
  EXPECT_EQ(to->Caption(), "");
  EXPECT_EQ(to->Color(), clWindow);
  EXPECT_EQ(to->FormatMaskKind(), mkText);

  TColumnHeader* header = a->Header();
  header->SetCaption("Name");
  header->SetColor(clGreen);
  header->SetAlignment(taCenter);
  header->SetMultiLine(true);
  header->SetOrientation(hoVertical);
  header->SetHint("tip");
  header->SetHideArrow(false);
  header->SetDrawingOptions(doCustomOnly);
  header->SetDisplayMode(dmTextAndImage);
  b->Header()->Assign(header);
  EXPECT_EQ(b->Header()->Caption(), "Name");
  EXPECT_EQ(b->Header()->Color(), clGreen);
  EXPECT_EQ(b->Header()->Alignment(), taCenter);
  EXPECT_TRUE(b->Header()->MultiLine());
  EXPECT_EQ(b->Header()->Orientation(), hoVertical);
  EXPECT_EQ(b->Header()->Hint(), "tip");
  EXPECT_EQ(b->Header()->DisplayMode(), dmTextAndImage);
  EXPECT_TRUE(b->Header()->HideArrow());
  EXPECT_EQ(b->Header()->DrawingOptions(), doNormal);

  // Across the two kinds of part only the base fields go.
  TPlainColumn* c = grid_.AddPlain("C");
  c->Footer()->Assign(header);
  EXPECT_EQ(c->Footer()->Caption(), "Name");
  EXPECT_EQ(c->Footer()->Color(), clGreen);
  EXPECT_EQ(c->Footer()->Alignment(), taLeftJustify);
}

TEST_F(ColumnsTest, ColumnAssignCopiesItsListAndLeavesTheRest) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  a->SetAlignment(taRightJustify);
  a->SetAutoEdit(true);
  a->SetColor(clAqua);
  a->SetDefaultValue("x");
  a->SetInputCaption("in");
  a->SetSortKind(skDescending);
  a->SetVerticalAlignment(taAlignTop);
  a->SetWrapKind(wkWordWrap);
  a->SetMinWidth(30);
  a->SetPadding(4);
  a->SetSortType(stNumeric);
  a->SetBiDiMode(bdRightToLeft);
  a->SetEnabled(false);
  a->SetStyleClass("k");
  a->SetDefaultWidth(99);
  a->SlideBounds()->SetLeft(40);
  b->Assign(a);
  EXPECT_EQ(b->Alignment(), taRightJustify);
  EXPECT_TRUE(b->AutoEdit());
  EXPECT_EQ(b->Color(), clAqua);
  EXPECT_EQ(b->DefaultValue(), "x");
  EXPECT_EQ(b->InputCaption(), "in");
  EXPECT_EQ(b->SortKind(), skDescending);
  EXPECT_EQ(b->VerticalAlignment(), taAlignTop);
  EXPECT_EQ(b->WrapKind(), wkWordWrap);
  EXPECT_EQ(b->SlideBounds()->Left(), 40);
  // Position comes along: B moves to A's place.
  EXPECT_EQ(b->Position(), 0);
  EXPECT_EQ(columns().GetPositionItem(0), b);
  // Not copied.
  EXPECT_EQ(b->MinWidth(), 8);
  EXPECT_EQ(b->Padding(), 0);
  EXPECT_EQ(b->SortType(), stAlphabetic);
  EXPECT_EQ(b->BiDiMode(), bdLeftToRight);
  EXPECT_TRUE(b->Enabled());
  EXPECT_EQ(b->StyleClass(), "");
  EXPECT_EQ(b->DefaultWidth(), 80);
}

class Listener {
 public:
  Listener(Log& ALog, String AName) : log_(ALog), name_(std::move(AName)) {}
  void Heard(TGsCustomColumn* Sender, TColumnNotifyOperation Operation) {
    log_.push_back(name_ + ":" + Sender->Name() + ":" + IntToStr(static_cast<int>(Operation)));
  }

 private:
  Log& log_;
  String name_;
};

TEST_F(ColumnsTest, ListenersHearInRegistrationOrderBeforeTheCollection) {
  TPlainColumn* a = grid_.AddPlain("A");
  Listener one(grid_.Log, "one");
  Listener two(grid_.Log, "two");
  a->RegisterNotification(TColumnNotifyProc(&one, &Listener::Heard));
  a->RegisterNotification(TColumnNotifyProc(&two, &Listener::Heard));
  a->RegisterNotification(TColumnNotifyProc(&one, &Listener::Heard));
  grid_.Log.clear();
  a->SetColor(clRed);
  const String color = IntToStr(static_cast<int>(cnColorChange));
  EXPECT_EQ(grid_.Log, (Log{"one:A:" + color, "two:A:" + color, "one:A:" + color, "A:ccUndefined:-1"}));

  // Every entry of the same method on the same object goes; the other object's stays.
  a->UnregisterNotification(TColumnNotifyProc(&one, &Listener::Heard));
  grid_.Log.clear();
  a->SetAlignment(taCenter);
  EXPECT_EQ(grid_.Log, (Log{"two:A:" + IntToStr(static_cast<int>(ccAlignChange)), "A:ccUndefined:-1"}));

  // A rename tells the listeners only; the same name tells nobody.
  grid_.Log.clear();
  a->SetName("A");
  a->SetName("Renamed");
  EXPECT_EQ(grid_.Log, (Log{"two:Renamed:" + IntToStr(static_cast<int>(cnNameChange))}));
}

TEST_F(ColumnsTest, SettersReportAsTheirKindSays) {
  TPlainColumn* a = grid_.AddPlain("A");
  struct Case {
    const char* Name;
    std::function<void()> Set;
    Log Expected;
  };
  const String body = IntToStr(static_cast<int>(gaBody));
  const Case kCases[] = {
      {"visible unchanged", [&] { a->SetVisible(true); }, {}},
      {"input value", [&] { a->SetInputValue("v"); }, {"A:ccInputChange:-1"}},
      {"sort type", [&] { a->SetSortType(stDate); }, {"A:ccSortTypeChange:-1"}},
      {"slide options", [&] { a->SetSlideOptions({soAutoSize}); }, {"A:ccSlideChanged:-1"}},
      {"slide width unchanged", [&] { a->SlideBounds()->SetWidth(80); }, {}},
      {"slide left", [&] { a->SlideBounds()->SetLeft(8); }, {"A:ccSlideChanged:-1"}},
      {"wrap kind", [&] { a->SetWrapKind(wkNone); }, {"refresh:A:" + body}},
      {"padding", [&] { a->SetPadding(2); }, {"refresh:A:" + body}},
      {"min width", [&] { a->SetMinWidth(30); }, {}},
      {"footer text", [&] { a->Footer()->SetTextAfter("!"); }, {"A:ccUndefined:-1"}},
      {"header caption", [&] { a->Header()->SetCaption("x"); }, {"refresh:A:0"}},
      {"visible", [&] { a->SetVisible(false); }, {"A:ccVisible:-1"}},
  };
  for (const Case& c : kCases) {
    grid_.Log.clear();
    c.Set();
    EXPECT_EQ(grid_.Log, c.Expected) << c.Name;
  }
}

TEST_F(ColumnsTest, LocationAndNeighbours) {
  TPlainColumn* a = grid_.AddPlain("A");
  EXPECT_EQ(a->GetLocation(), clAlone);
  TPlainColumn* b = grid_.AddPlain("B");
  TPlainColumn* c = grid_.AddPlain("C");
  EXPECT_EQ(a->GetLocation(), clLeftSide);
  EXPECT_EQ(b->GetLocation(), clMiddle);
  EXPECT_EQ(c->GetLocation(), clRightSide);
  b->SetEnabled(false);
  EXPECT_EQ(a->GetNextColumn(), c);
  EXPECT_EQ(c->GetPrevColumn(), a);
  EXPECT_EQ(c->GetNextColumn(), c);
  EXPECT_TRUE(a->GetFirst());
  EXPECT_TRUE(c->GetLast());
  b->SetVisible(false);
  c->SetVisible(false);
  EXPECT_EQ(a->GetLocation(), clAlone);
}

// ---- The collection ------------------------------------------------------------------------------------------

TEST_F(ColumnsTest, ResizeColumnsSharesTheFreeWidthWithCarry) {
  struct Case {
    int InnerWidth;
    std::vector<int> Widths;  // negative: auto size
    std::vector<int> Expected;
  };
  const Case kCases[] = {
      {500, {40, -100, 120, -300, 130}, {40, 52, 120, 158, 130}},
      {100, {-10, -10, -10}, {33, 33, 34}},
      {300, {50, -10, 50}, {50, 200, 50}},
      {300, {50, 60, 70}, {50, 60, 70}},
  };
  for (const Case& c : kCases) {
    TTestGrid grid;
    grid.InnerWidth = c.InnerWidth;
    grid.AddWidths(c.Widths);
    grid.GetColumns()->ResizeColumns(nullptr, false);
    EXPECT_EQ(grid.Widths(), c.Expected) << c.InnerWidth;
  }
}

TEST_F(ColumnsTest, ResizeFromAHiddenColumnStartsAfterItAtItsLeft) {
  grid_.AddWidths({100, -100, -100});
  TGsCustomColumn* hidden = columns()[1];
  hidden->SetVisibleDirect(false);
  columns().UpdateColumns(false);
  columns().ResizeColumns(hidden, false);
  // Edge = its left (100): the last column takes the remaining 400.
  EXPECT_EQ(grid_.Widths(), (std::vector<int>{100, 100, 400}));
}

TEST_F(ColumnsTest, InsertGoesToTheLastPositionAndRenumbers) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  grid_.Log.clear();
  TGsCustomColumn* n = columns().Insert(TGsColumnClass::Of<TPlainColumn>(), 0);
  EXPECT_EQ(columns()[0], n);
  EXPECT_EQ(n->Position(), 2);
  EXPECT_EQ(a->Position(), 0);
  EXPECT_EQ(b->Position(), 1);
  EXPECT_EQ(n->Left(), 160);
  EXPECT_EQ(n->Header()->Caption(), "");
  EXPECT_EQ(CollectionReports(grid_.Log), (Log{"change:opInsert:0:-1", "repaint:opInsert:0:-1"}));
  EXPECT_THROW(columns().Insert(TGsColumnClass::Of<TPlainColumn>(), 9), EListError);
  EXPECT_EQ(columns().GetCount(), 3);
}

TEST_F(ColumnsTest, MoveChangesIndexOrderOnly) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  TPlainColumn* c = grid_.AddPlain("C");
  grid_.Log.clear();
  columns().Move(0, 2);
  EXPECT_EQ(columns()[0], b);
  EXPECT_EQ(columns()[2], a);
  EXPECT_EQ(a->Position(), 0);
  EXPECT_EQ(a->Left(), 0);
  EXPECT_EQ(c->Left(), 160);
  EXPECT_EQ(a->GetIndex(), 2);
  EXPECT_EQ(grid_.Log, (Log{"change:opMove:0:2", "repaint:opMove:0:2"}));
  grid_.Log.clear();
  columns().Move(0, 3);
  EXPECT_TRUE(grid_.Log.empty());
}

TEST_F(ColumnsTest, ChangePositionMovesTheDisplayOrder) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  grid_.Log.clear();
  a->SetPosition(1);
  EXPECT_EQ(columns().GetPositionItem(0), b);
  EXPECT_EQ(a->Position(), 1);
  EXPECT_EQ(b->Left(), 0);
  EXPECT_EQ(a->Left(), 80);
  EXPECT_EQ(a->GetLocation(), clRightSide);
  EXPECT_EQ(grid_.Log, (Log{"A:ccPosition:0", "A:ccPosition:-1"}));
}

TEST_F(ColumnsTest, HideAllThenShowOne) {
  grid_.Indicator = true;
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  grid_.Log.clear();
  columns().HideAll();
  EXPECT_EQ(grid_.Log, (Log{"A:ccVisible:-1", "B:ccVisible:-1", "repaint:opDelete:-1:-1"}));
  EXPECT_EQ(a->VisibleIndex(), -1);
  EXPECT_EQ(b->Left(), 0);
  b->SetVisible(true);
  EXPECT_EQ(b->VisibleIndex(), 0);
  EXPECT_EQ(b->Left(), 12);
}

TEST_F(ColumnsTest, EventsPerOperation) {
  struct Case {
    const char* Name;
    std::function<void()> Do;
    Log Expected;
  };
  const Case kCases[] = {
      {"add", [&] { grid_.AddPlain("D"); }, {"change:opAdd:-1:-1", "repaint:opAdd:-1:-1"}},
      {"delete", [&] { columns().Delete(1); }, {"change:opDelete:1:-1", "repaint:opDelete:1:-1"}},
      {"move", [&] { columns().Move(1, 0); }, {"change:opMove:1:0", "repaint:opMove:1:0"}},
      {"clear", [&] { columns().Clear(); }, {"change:opClear:-1:-1", "repaint:opClear:-1:-1"}},
  };
  grid_.AddPlain("A");
  grid_.AddPlain("B");
  grid_.AddPlain("C");
  for (const Case& c : kCases) {
    grid_.Log.clear();
    c.Do();
    EXPECT_EQ(CollectionReports(grid_.Log), c.Expected) << c.Name;
  }
  EXPECT_TRUE(columns().GetEmpty());
}

TEST_F(ColumnsTest, AHalfAddedColumnIsFreedAndTheErrorPassesOn) {
  grid_.AddPlain("A");
  grid_.FailRefresh = true;
  EXPECT_THROW(columns().Add(TGsColumnClass::Of<TPlainColumn>(), "B"), EInvalidOperation);
  EXPECT_EQ(columns().GetCount(), 1);
  EXPECT_EQ(columns().PositionItems().size(), 1u);
  EXPECT_EQ(columns().ComponentCount(), 1);
}

TEST_F(ColumnsTest, WidthSetWhileDesigningBecomesTheDefault) {
  TPlainColumn* a = grid_.AddPlain("A");
  a->SetWidth(120);
  EXPECT_EQ(a->DefaultWidth(), 80);
  grid_.SetDesigning(true);
  a->SetWidth(130);
  EXPECT_EQ(a->DefaultWidth(), 130);
}

TEST_F(ColumnsTest, GetColumnIgnoresCase) {
  grid_.AddPlain("Name");
  TPlainColumn* version = grid_.AddPlain("VersionText");
  EXPECT_EQ(columns().GetColumn("VERSIONTEXT"), version);
  EXPECT_EQ(columns().GetColumn("versiontext"), version);
  EXPECT_EQ(columns().GetColumn("Version"), nullptr);
}

TEST_F(ColumnsTest, FreeingAColumnLeavesBothLists) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  delete a;
  EXPECT_EQ(columns().GetCount(), 1);
  EXPECT_EQ(columns().GetPositionItem(0), b);
  EXPECT_EQ(b->Position(), 0);
  EXPECT_EQ(b->Left(), 0);
  EXPECT_THROW(columns().GetPositionItem(1), EListError);
  EXPECT_THROW(columns().GetItem(-1), EListError);
}

TEST_F(ColumnsTest, StreamedColumnsArePlacedByPositionAndADuplicateByNameIsMerged) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  TFilerStore store;
  TReader reader(store);
  grid_.BeginLoading();
  auto* loaded = new TPlainColumn(nullptr);
  loaded->SetName("L");
  loaded->SetParentComponent(&grid_);
  loaded->SetPositionDirect(0);
  reader.ReadComponent(loaded);
  EXPECT_EQ(columns().GetPositionItem(0), a);
  EXPECT_EQ(columns().GetPositionItem(1), loaded);
  EXPECT_EQ(columns().GetPositionItem(2), b);
  EXPECT_EQ(columns().GetCount(), 3);

  // Read through the loader, which still finishes loading the copy after it left the collection.
  auto* again = new TPlainColumn(nullptr);
  again->SetName("B");
  again->SetParentComponent(&grid_);
  again->SetColor(clRed);
  reader.ReadComponent(again);
  EXPECT_EQ(b->Color(), clRed);
  EXPECT_EQ(again->Columns(), nullptr);
  EXPECT_EQ(columns().GetCount(), 3);
  EXPECT_EQ(columns().PositionItems().size(), 3u);
  grid_.EndLoading();
  for (int p = 0; p < 3; ++p) EXPECT_NE(columns().IndexOf(columns().GetPositionItem(p)), -1);
  delete loaded;
  EXPECT_EQ(columns().GetCount(), 2);
}

TEST_F(ColumnsTest, SlidesScaleAndFollowTheirAnchors) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  TPlainColumn* c = grid_.AddPlain("C");
  a->SetSlideOptions({soAutoSize});
  a->SlideBounds()->SetLeft(10);
  a->SlideBounds()->SetWidth(50);
  // No old width to scale from: nothing changes.
  columns().AutoSizeSlides(0, 300);
  columns().AutoSizeSlides(-20, 300);
  EXPECT_EQ(a->SlideBounds()->Width(), 50);
  EXPECT_EQ(a->SlideBounds()->Left(), 10);
  // 50 / 200 × 100 = 25 % of 10 is 2.5, rounded to even: 2; left 10 → 0.5 → 0.
  columns().AutoSizeSlides(200, 10);
  EXPECT_EQ(a->SlideBounds()->Width(), 2);
  EXPECT_EQ(a->SlideBounds()->Left(), 0);

  b->SetSlideAnchors({akLeft, akRight});
  c->SetSlideAnchors({akRight});
  columns().AnchorSlides(100, 130);
  EXPECT_EQ(b->SlideBounds()->Width(), 110);
  EXPECT_EQ(b->SlideBounds()->Left(), 8);
  EXPECT_EQ(c->SlideBounds()->Width(), 80);
  EXPECT_EQ(c->SlideBounds()->Left(), 38);
}

TEST_F(ColumnsTest, FixedColumnsDoNotScrollAndClipTheOthers) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  TPlainColumn* c = grid_.AddPlain("C");
  columns().SetFixedCols(1);
  EXPECT_EQ(columns().FixedWidth(), 80);
  grid_.HorzPosition = 90;
  EXPECT_EQ(a->GetAbsoluteLeft(), 0);
  EXPECT_EQ(b->GetAbsoluteLeft(), -10);
  EXPECT_TRUE(b->IsClipped());
  EXPECT_FALSE(c->IsClipped());
  TRect r;
  c->GetMemberRect(ckInput, r);
  EXPECT_EQ(r.left, 70);
  EXPECT_EQ(r.bottom, 38);
  c->GetMemberRect(ckFooter, r);
  EXPECT_EQ(r.top, 264);
}

TEST_F(ColumnsTest, TheGridsUpdateEventRecomputesEdges) {
  TPlainColumn* a = grid_.AddPlain("A");
  TPlainColumn* b = grid_.AddPlain("B");
  grid_.Indicator = true;
  ASSERT_TRUE(static_cast<bool>(grid_.OnUpdateColumns));
  grid_.OnUpdateColumns(&grid_);
  EXPECT_EQ(a->Left(), 12);
  EXPECT_EQ(b->Left(), 92);
}

TEST_F(ColumnsTest, AKindWithoutADisplayCannotBeBuilt) {
  struct TNoDisplay : TGsCustomColumn {
    TNoDisplay() : TGsCustomColumn(nullptr, TColumnClasses{}) {}
  };
  EXPECT_THROW(TNoDisplay(), EComponentError);
}

// ---- The store over real columns -----------------------------------------------------------------------------

TEST_F(ColumnsTest, TheStoreReadsTheColumns) {
  TPlainColumn* text = grid_.AddPlain("T");
  text->Font()->SetStyle({fsBold});
  text->SetColor(clLime);
  auto* guid = static_cast<TGsGuidColumn*>(columns().Add(TGsColumnClass::Of<TGsGuidColumn>(), "G"));
  auto* virt = static_cast<TGsVirtualColumn*>(columns().Add(TGsColumnClass::Of<TGsVirtualColumn>(), "V"));
  std::vector<std::pair<int, int>> asked;
  virt->OnGetText = [&](TObject* Sender, int ACol, int ARow, String& Value) {
    EXPECT_EQ(Sender, virt);
    asked.emplace_back(ACol, ARow);
    Value = "r" + IntToStr(ARow);
  };
  virt->SetTextBefore("[");
  virt->SetTextAfter("]");

  TCells cells(nullptr, &columns());
  for (int i = 0; i < 3; ++i) cells.AddColumn();
  cells.AddRow(2);
  EXPECT_EQ(guid->ColumnType(), ctGuid);
  EXPECT_EQ(guid->GetColumnStyle(), (TColumnStyle{csCanEdit, csFitToLargest, csTextFitHint}));
  EXPECT_TRUE(guid->Options().Contains(coShowTextFitHint));
  EXPECT_TRUE(guid->GetColumnDisplayClass().IsClassOf(guid->Display()));
  EXPECT_TRUE(TColumnDisplayClass::Of<TTextColumnDisplay>().IsClassOf(virt->Display()));
  EXPECT_FALSE(guid->GetColumnPlayClass());
  EXPECT_EQ(guid->Play(), nullptr);
  EXPECT_NE(dynamic_cast<TGsEdit*>(guid->Editor()), nullptr);
  EXPECT_NE(dynamic_cast<TGuidCell*>(cells.GetCell(1, 0)), nullptr);
  EXPECT_TRUE(cells.GetCell(0, 1)->FontStyle().Contains(fsBold));
  EXPECT_EQ(cells.GetCell(0, 1)->Color(), clLime);
  EXPECT_EQ(cells.GetCell(2, 1)->GetAsString(), "r1");
  EXPECT_EQ(asked.back(), (std::pair<int, int>{2, 1}));
  String shown;
  virt->GetDrawText(cells.GetCell(2, 0)->GetAsString(), shown);
  EXPECT_EQ(shown, "[r0]");
  EXPECT_TRUE(virt->IsKeyValid('a'));
  EXPECT_FALSE(virt->IsKeyValid(' '));

  auto* other = static_cast<TGsVirtualColumn*>(columns().Add(TGsColumnClass::Of<TGsVirtualColumn>(), "W"));
  virt->SetAutoExecute(true);
  other->Assign(virt);
  EXPECT_TRUE(other->AutoExecute());
  EXPECT_EQ(other->TextBefore(), "[");
  guid->Assign(virt);
  EXPECT_EQ(guid->TextBefore(), "");
}

}  // namespace
}  // namespace grid_test
