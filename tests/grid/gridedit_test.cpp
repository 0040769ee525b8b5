// In-place editing and the input row with the real editors: the events of one edit in order, the vetoes, the
// editor's text when an edit opens, the keys the editor hands back (Enter, Esc, Tab), the input row's new rows,
// the editor following the scrolled rows, the focus leaving for another control or going into the editor, and
// a user editor that keeps its own handlers.

#include <string>
#include <vector>

#include "grid/Gsgrid.h"
#include "grid/columns/Gscolumnkinds.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/gui/FormTest.h"

namespace {

std::string Str(const String& S) { return std::string(S.c_str()); }

class GridEdit : public FormTest {
 protected:
  // A shown 300 x 200 grid of three editable 80-pixel text columns; cell (c, r) holds "r<r>c<c>".
  TGsGrid* MakeGrid(int Rows, TGridOptions Options = {goHeader, goGrid}) {
    grid_ = Add<TGsGrid>(Rect(0, 0, 300, 200));
    grid_->SetOptions(Options);
    for (int c = 0; c < 3; ++c) {
      TGsCustomColumn* column = grid_->Columns()->Add(TGsColumnClass::Of<TGsTextColumn>(), "");
      column->SetWidth(80);
      column->SetEditing(true);
    }
    for (int r = 0; r < Rows; ++r) {
      grid_->AddRow(1);
      for (int c = 0; c < 3; ++c) grid_->SetCells(c, r, ("r" + std::to_string(r) + "c" + std::to_string(c)).c_str());
    }
    other_ = Add<TEdit>(Rect(0, 250, 100, 270));
    Record();
    Pump();
    grid_->SetFocus();
    Pump();
    return grid_;
  }
  static std::string Cell(int ACol, int ARow) { return std::to_string(ACol) + "," + std::to_string(ARow); }
  // Every event of the edit life cycle, as "<event> <col>,<row> <value>".
  void Record() {
    grid_->OnBeforeEdit = [this](TObject*, int C, int R, bool&) { events_.push_back("BeforeEdit " + Cell(C, R)); };
    grid_->OnApplyEditText = [this](TObject*, int C, int R, String& V) {
      events_.push_back("ApplyEditText " + Cell(C, R) + " " + Str(V));
    };
    grid_->OnEditEnter = [this](TObject*) { events_.push_back("EditEnter"); };
    grid_->OnEdit = [this](TObject*, int C, int R, const String& V) {
      events_.push_back("Edit " + Cell(C, R) + " " + Str(V));
    };
    grid_->OnEditAccept = [this](TObject*, int C, int R, const String& V, bool&) {
      events_.push_back("EditAccept " + Cell(C, R) + " " + Str(V));
    };
    grid_->OnEditText = [this](TObject*, int C, int R, String& V) {
      events_.push_back("EditText " + Cell(C, R) + " " + Str(V));
    };
    grid_->OnAfterEdit = [this](TObject*, int C, int R, const String& V) {
      events_.push_back("AfterEdit " + Cell(C, R) + " " + Str(V));
    };
    grid_->OnEndEditing = [this](TObject*, int C, int R, String& V, bool&) {
      events_.push_back("EndEditing " + Cell(C, R) + " " + Str(V));
    };
    grid_->OnEditExit = [this](TObject*) { events_.push_back("EditExit"); };
    grid_->OnInputSelectCell = [this](TObject*, int C) { events_.push_back("InputSelectCell " + std::to_string(C)); };
    grid_->OnInputAccept = [this](TObject*, bool&) { events_.push_back("InputAccept"); };
    grid_->OnInputAdded = [this](TObject*) { events_.push_back("InputAdded"); };
  }
  // Types lower-case letters and digits into the window with the focus.
  static void Type(const char* Text) {
    for (const char* p = Text; *p; ++p) {
      const char text[2] = {*p, 0};
      input::Key(std::toupper(static_cast<unsigned char>(*p)), text);
    }
    Pump();
  }
  static void Press(int Key, const char* Text = nullptr) {
    input::Key(Key, Text);
    Pump();
  }
  TGsCustomEdit* Editor() { return grid_->InplaceEdit(); }
  bool EditorShown() { return Editor() && Editor()->HandleAllocated() && IsWindowVisible(Editor()->Handle()); }
  bool Open() { return grid_->GridState().Contains(gtEdit) || grid_->GridState().Contains(gtInput); }
  std::vector<std::string> Events(const std::string& Prefix) {
    std::vector<std::string> out;
    for (const std::string& e : events_)
      if (e.rfind(Prefix, 0) == 0) out.push_back(e);
    return out;
  }

  TGsGrid* grid_ = nullptr;
  TEdit* other_ = nullptr;
  std::vector<std::string> events_;
};

TEST_F(GridEdit, OneEditRaisesItsEventsInOrder) {
  MakeGrid(3);
  grid_->EditCell(0, 1, "");
  ASSERT_TRUE(EditorShown());
  EXPECT_TRUE(Editor()->Focused());
  EXPECT_EQ(Str(Editor()->Text()), "r1c0");
  EXPECT_EQ(grid_->EditingCell(), (TPoint{0, 1}));
  Type("x");
  Press(VK_RETURN, "\r");

  const std::vector<std::string> expected{"BeforeEdit 0,1",      "ApplyEditText 0,1 r1c0", "EditEnter",
                                          "Edit 0,1 r1c0x",      "EditAccept 0,1 r1c0x",   "EditText 0,1 r1c0x",
                                          "AfterEdit 0,1 r1c0x", "EndEditing 0,1 r1c0x",   "EditExit"};
  EXPECT_EQ(events_, expected);
  EXPECT_EQ(Str(grid_->GetCells(0, 1)), "r1c0x");
  EXPECT_FALSE(Open());
  EXPECT_EQ(grid_->EditingCell(), (TPoint{-1, -1}));
  EXPECT_EQ(grid_->InplaceEdit(), nullptr);
  EXPECT_TRUE(grid_->Focused()) << "Enter gives the focus back to the grid";
  EXPECT_EQ(GetFocus(), grid_->Handle());
}

// Each veto stops its own step only.
TEST_F(GridEdit, Vetoes) {
  struct Case {
    const char* veto;
    bool opens;          // the editor opened
    const char* stored;  // cell (0, 0) after typing "z" and Enter
    bool staysOpen;      // the edit is still open after Enter
  } cases[] = {
      {"BeforeEdit", false, "r0c0", false},
      {"EditAccept", true, "r0c0", false},
      {"EndEditing", true, "r0c0z", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.veto);
    MakeGrid(2);
    const std::string veto = c.veto;
    if (veto == "BeforeEdit") grid_->OnBeforeEdit = [](TObject*, int, int, bool& Accept) { Accept = false; };
    if (veto == "EditAccept") {
      grid_->OnEditAccept = [](TObject*, int, int, const String&, bool& Accept) { Accept = false; };
    }
    if (veto == "EndEditing") grid_->OnEndEditing = [](TObject*, int, int, String&, bool& Accept) { Accept = false; };
    grid_->EditCell(0, 0, "");
    EXPECT_EQ(EditorShown(), c.opens);
    if (c.opens) {
      Type("z");
      Press(VK_RETURN, "\r");
    }
    EXPECT_EQ(Str(grid_->GetCells(0, 0)), c.stored);
    EXPECT_EQ(Open(), c.staysOpen);
    EXPECT_EQ(EditorShown(), c.staysOpen) << "an edit kept open keeps its editor shown and attached";
    if (c.staysOpen) {
      // The kept edit stays the one edit: no second editor opens over another cell.
      grid_->EditCell(1, 1, "");
      EXPECT_EQ(grid_->EditingCell(), (TPoint{0, 0}));
      grid_->OnEndEditing = nullptr;
    }
    delete grid_;
    delete other_;
    events_.clear();
  }

  // OnInputAccept refuses the row; the input edit stays open with its text.
  MakeGrid(2, {goHeader, goInput});
  grid_->OnInputAccept = [](TObject*, bool& Accept) { Accept = false; };
  grid_->InputColumn(grid_->Columns()->GetItem(0), "");
  Type("new");
  Press(VK_RETURN, "\r");
  EXPECT_EQ(grid_->GetRowCount(), 2);
  EXPECT_TRUE(grid_->GridState().Contains(gtInput));
  EXPECT_EQ(Str(Editor()->Text()), "new");
}

TEST_F(GridEdit, EditCellLoadsTheCellQuietlyOrShowsAGivenValue) {
  MakeGrid(2);
  grid_->EditCell(1, 0, "");
  EXPECT_EQ(Str(Editor()->Text()), "r0c1");
  EXPECT_TRUE(Events("Edit ").empty()) << "the cell's own text raises no OnEdit";

  // The cell being edited: nothing, not even OnBeforeEdit.
  grid_->EditCell(1, 0, "");
  grid_->EditCell(1, 0, "other");
  EXPECT_EQ(Events("BeforeEdit").size(), 1u);
  EXPECT_EQ(Str(Editor()->Text()), "r0c1");

  // Another cell with a value: the previous edit is applied and closed first.
  Type("q");
  grid_->EditCell(2, 1, "given");
  EXPECT_EQ(Str(grid_->GetCells(1, 0)), "r0c1q");
  EXPECT_EQ(Str(Editor()->Text()), "given");
  EXPECT_EQ(grid_->EditingCell(), (TPoint{2, 1}));
  EXPECT_EQ(Events("Edit "), (std::vector<std::string>{"Edit 1,0 r0c1q", "Edit 2,1 given"}));
  EXPECT_EQ(Events("EditExit").size(), 1u);
}

TEST_F(GridEdit, EditsAreRefusedWhereTheyCannotBe) {
  MakeGrid(2);
  grid_->Columns()->GetItem(1)->SetEditing(false);
  grid_->EditCell(1, 0, "");  // the column is not editable
  grid_->EditCell(0, 5, "");  // no such row
  grid_->EditCell(7, 0, "");  // no such column
  grid_->StartEdit(0, -1, 'a');
  grid_->SetReadOnly(true);
  grid_->EditCell(0, 0, "");
  grid_->StartEdit(0, 0, 'a');
  EXPECT_FALSE(Open());
  EXPECT_TRUE(events_.empty());
}

TEST_F(GridEdit, StartEditTypesTheFirstCharacterIntoAnEmptyEditor) {
  MakeGrid(2);
  std::vector<char> pressed;
  grid_->OnKeyPress = [&](TObject*, char& Key) { pressed.push_back(Key); };
  grid_->StartEdit(2, 1, 'k');
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Str(Editor()->Text()), "k");
  EXPECT_EQ(Editor()->SelStart(), 1) << "the caret follows the character";
  EXPECT_TRUE(Editor()->AutoSelect());
  EXPECT_EQ(events_, (std::vector<std::string>{"BeforeEdit 2,1", "Edit 2,1 k", "EditEnter"}));
  EXPECT_EQ(pressed, (std::vector<char>{'k'})) << "the character went through the editor's key handling";
  Type("o");
  EXPECT_EQ(Str(Editor()->Text()), "ko");
}

TEST_F(GridEdit, EscClearsTheEditorOrClosesWithoutApplying) {
  for (const bool clear : {true, false}) {
    SCOPED_TRACE(clear ? "goEscClearEdit" : "plain");
    MakeGrid(2, clear ? TGridOptions{goHeader, goEscClearEdit} : TGridOptions{goHeader});
    grid_->EditCell(0, 0, "");
    Type("w");
    Press(VK_ESCAPE, "\x1b");
    EXPECT_EQ(Open(), clear);
    EXPECT_EQ(EditorShown(), clear);
    if (clear) {
      EXPECT_EQ(Str(Editor()->Text()), "");
      EXPECT_TRUE(Editor()->Focused());
    } else {
      EXPECT_EQ(GetFocus(), grid_->Handle());
      EXPECT_TRUE(Events("EditAccept").empty()) << "Esc applies nothing";
    }
    EXPECT_EQ(Str(grid_->GetCells(0, 0)), "r0c0");
    delete grid_;
    delete other_;
    events_.clear();
  }
}

TEST_F(GridEdit, EnterInTheInputRowAddsARowAndKeepsTheInputOpen) {
  MakeGrid(1, {goHeader, goInput});
  grid_->Columns()->GetItem(1)->SetDefaultValue("dflt");
  grid_->Columns()->GetItem(2)->SetDefaultValue("unused");
  grid_->Columns()->GetItem(2)->SetInputValue("typed");
  grid_->InputColumn(grid_->Columns()->GetItem(0), "");
  ASSERT_TRUE(EditorShown());
  EXPECT_TRUE(grid_->InputSelected());
  EXPECT_EQ(grid_->InputEditColumn(), 0);
  EXPECT_EQ(grid_->EditingCell(), (TPoint{0, -1}));
  EXPECT_TRUE(grid_->Columns()->GetItem(0)->InputEditing());
  Type("abc");
  Press(VK_RETURN, "\r");

  ASSERT_EQ(grid_->GetRowCount(), 2);
  EXPECT_EQ(Str(grid_->GetCells(0, 1)), "abc");
  EXPECT_EQ(Str(grid_->GetCells(1, 1)), "dflt") << "an empty input takes the column's default";
  EXPECT_EQ(Str(grid_->GetCells(2, 1)), "typed");
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Str(grid_->Columns()->GetItem(c)->InputValue()), "");
  EXPECT_EQ(Events("Input"), (std::vector<std::string>{"InputSelectCell 0", "InputAccept", "InputAdded"}));
  EXPECT_TRUE(grid_->GridState().Contains(gtInput));
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(Str(Editor()->Text()), "");
  EXPECT_TRUE(Editor()->Focused());

  // The next row goes the same way.
  Type("d");
  Press(VK_RETURN, "\r");
  ASSERT_EQ(grid_->GetRowCount(), 3);
  EXPECT_EQ(Str(grid_->GetCells(0, 2)), "d");
}

TEST_F(GridEdit, TheInputEditorSitsInTheInputCell) {
  MakeGrid(1, {goHeader, goInput, goGrid});
  grid_->Columns()->GetItem(1)->SetInputValue("kept");
  grid_->InputColumn(grid_->Columns()->GetItem(1), "");
  EXPECT_EQ(grid_->SelectedColumn(), 1);
  EXPECT_EQ(Str(Editor()->Text()), "kept");
  TRect expected = grid_->GetInputCellRect(1);
  InflateRect(&expected, -1, -1);
  EXPECT_EQ(Editor()->BoundsRect(), expected);

  // A typed character opens an input cell too, and the open one is applied first.
  grid_->StartInput(2, 'p');
  EXPECT_EQ(Str(grid_->Columns()->GetItem(1)->InputValue()), "kept");
  EXPECT_FALSE(grid_->Columns()->GetItem(1)->InputEditing());
  EXPECT_TRUE(grid_->Columns()->GetItem(2)->InputEditing());
  EXPECT_EQ(grid_->InputEditColumn(), 2);
  EXPECT_EQ(grid_->EditingCell(), (TPoint{-1, -1}));
  EXPECT_EQ(Str(Editor()->Text()), "p");
  EXPECT_TRUE(Events("Edit ").empty()) << "the grid typed the character";

  // Leaving the input row closes the input edit.
  grid_->SetInputSelected(false);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(grid_->Columns()->GetItem(2)->InputEditing());
  EXPECT_EQ(grid_->InputEditColumn(), -1);
}

TEST_F(GridEdit, TheEditorHidesUnderTheHeaderAndComesBack) {
  MakeGrid(30);
  grid_->EditCell(1, 2, "");
  ASSERT_TRUE(EditorShown());
  TRect expected = grid_->CellRect(1, 2);
  grid_->ExcludeGrid(expected);
  InflateRect(&expected, -1, -1);
  EXPECT_EQ(Editor()->BoundsRect(), expected);

  grid_->VertScrollBar()->SetPosition(4);
  Pump();
  EXPECT_FALSE(EditorShown()) << "row 2 is above the body now";
  EXPECT_TRUE(grid_->GetEditing()) << "the edit stays open";

  grid_->VertScrollBar()->SetPosition(1);
  Pump();
  ASSERT_TRUE(EditorShown());
  expected = grid_->CellRect(1, 2);
  grid_->ExcludeGrid(expected);
  InflateRect(&expected, -1, -1);
  EXPECT_EQ(Editor()->BoundsRect(), expected) << "at the row's new place";
  EXPECT_GT(expected.top, grid_->CellRect(1, 1).top) << "under the new top row";
}

TEST_F(GridEdit, FocusToAnotherControlAppliesAndClosesIntoTheEditorDoesNot) {
  MakeGrid(2);
  std::vector<std::string> focus;
  grid_->OnEnter = [&](TObject*) { focus.push_back("enter"); };
  grid_->OnExit = [&](TObject*) { focus.push_back("exit"); };
  grid_->EditCell(0, 1, "");
  ASSERT_TRUE(Editor()->Focused());
  EXPECT_TRUE(focus.empty()) << "the editor is inside the grid";
  EXPECT_TRUE(grid_->Focused()) << "the grid counts as focused while its editor is";
  TGsCustomEdit* editor = Editor();
  Type("m");

  other_->SetFocus();
  Pump();
  EXPECT_EQ(focus, (std::vector<std::string>{"exit"}));
  EXPECT_EQ(Str(grid_->GetCells(0, 1)), "r1c0m");
  EXPECT_FALSE(Open());
  EXPECT_FALSE(IsWindowVisible(editor->Handle()));
  EXPECT_TRUE(other_->Focused());

  // Back into the grid and into an editor again: one enter.
  grid_->SetFocus();
  grid_->EditCell(1, 1, "");
  Pump();
  EXPECT_EQ(focus, (std::vector<std::string>{"exit", "enter"}));
  EXPECT_TRUE(Open());
}

TEST_F(GridEdit, AHiddenEditorGivesTheKeyboardBackToTheGrid) {
  MakeGrid(3);
  grid_->EditCell(0, 0, "");
  ASSERT_TRUE(Editor()->Focused());
  grid_->DeleteRow(2);
  EXPECT_FALSE(Open());
  EXPECT_EQ(GetFocus(), grid_->Handle());
}

TEST_F(GridEdit, TabClosesTheEditInTheGridWhenItWantsTabsElseLeavesIt) {
  MakeGrid(2);
  grid_->SetWantTabs(true);
  grid_->EditCell(0, 0, "");
  EXPECT_TRUE(Editor()->WantTabs());
  Type("t");
  Press(VK_TAB, "\t");
  EXPECT_EQ(Str(grid_->GetCells(0, 0)), "r0c0t");
  EXPECT_FALSE(Open());
  EXPECT_EQ(GetFocus(), grid_->Handle());

  // Otherwise Tab moves the focus on, and the edit is applied and closed as the grid is left.
  grid_->SetWantTabs(false);
  grid_->EditCell(1, 0, "");
  EXPECT_FALSE(Editor()->WantTabs());
  Type("s");
  Press(VK_TAB, "\t");
  EXPECT_EQ(Str(grid_->GetCells(1, 0)), "r0c1s");
  EXPECT_FALSE(Open());
  EXPECT_TRUE(other_->Focused());
}

// A user editor assigned to a column wins over the column's own; with goInplaceEditEvents it keeps its handlers.
TEST_F(GridEdit, AUserEditorKeepsItsHandlersOnlyWithInplaceEditEvents) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "goInplaceEditEvents" : "rewired");
    MakeGrid(2, keep ? TGridOptions{goHeader, goInplaceEditEvents} : TGridOptions{goHeader});
    auto* user = Add<TGsEdit>(Rect(200, 250, 300, 270));
    std::vector<std::string> own;
    user->OnChange = [&](TObject*) { own.push_back("change"); };
    user->OnKeyDown = [&](TObject*, Word& Key, TShiftState) { own.push_back("key " + std::to_string(Key)); };
    grid_->Columns()->GetItem(1)->SetInplaceEdit(user);
    Pump();
    own.clear();

    grid_->EditCell(1, 0, "");
    ASSERT_EQ(Editor(), user);
    EXPECT_EQ(user->Parent(), grid_);
    EXPECT_EQ(Str(user->Text()), "r0c1");
    own.clear();
    Type("u");
    if (keep) {
      EXPECT_EQ(own, (std::vector<std::string>{"key 85", "change"}));
      EXPECT_TRUE(Events("Edit ").empty());
    } else {
      EXPECT_TRUE(own.empty());
      EXPECT_EQ(Events("Edit "), (std::vector<std::string>{"Edit 1,0 r0c1u"}));
    }
    grid_->ApplyEditing();
    EXPECT_EQ(Str(grid_->GetCells(1, 0)), "r0c1u");
    grid_->EndEditing();
    delete grid_;  // the editor's parent is the grid now: it goes with it
    delete other_;
    events_.clear();
  }
}

TEST_F(GridEdit, RowsVanishingUnderAnEditStoreNothing) {
  MakeGrid(2);
  grid_->EditCell(0, 1, "");
  Type("v");
  // The row goes behind the grid's back: the store is emptied directly.
  grid_->CellStore()->ClearRows();
  EXPECT_FALSE(grid_->ApplyEditing());
  EXPECT_TRUE(Events("EditText").empty());
  EXPECT_EQ(Events("EditAccept").size(), 1u);
}

// The user's way in: a click on a body cell, a character typed on the selected cell, a click on an input cell
// and a character typed on the selected input row.
TEST_F(GridEdit, ClicksAndTypedCharactersOpenTheEditor) {
  MakeGrid(3, {goHeader, goGrid, goInput});
  const auto centre = [this](int ACol, int ARow) {
    const TRect r = grid_->CellRect(ACol, ARow);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  input::Click(grid_->Handle(), centre(1, 1));
  Pump();
  ASSERT_TRUE(grid_->GetEditing());
  EXPECT_EQ(grid_->EditingCell(), (TPoint{1, 1}));
  EXPECT_TRUE(Editor()->Focused());
  EXPECT_EQ(Str(Editor()->Text()), "r1c1");
  Type("y");

  // A click on another cell applies and closes the edit, then opens the new one.
  input::Click(grid_->Handle(), centre(2, 2));
  Pump();
  EXPECT_EQ(Str(grid_->GetCells(1, 1)), "r1c1y");
  EXPECT_EQ(grid_->EditingCell(), (TPoint{2, 2}));
  EXPECT_TRUE(Editor()->Focused());

  Press(VK_ESCAPE, "\x1b");
  ASSERT_FALSE(Open());
  ASSERT_EQ(GetFocus(), grid_->Handle());
  events_.clear();
  Type("k");
  ASSERT_TRUE(grid_->GetEditing());
  EXPECT_EQ(grid_->EditingCell(), (TPoint{2, 2}));
  EXPECT_EQ(Str(Editor()->Text()), "k") << "the character typed on the grid is the editor's first";
  EXPECT_EQ(events_, (std::vector<std::string>{"BeforeEdit 2,2", "Edit 2,2 k", "EditEnter"}));
  Type("i");
  EXPECT_EQ(Str(Editor()->Text()), "ki");
  Press(VK_RETURN, "\r");
  EXPECT_EQ(Str(grid_->GetCells(2, 2)), "ki");

  // The input row.
  TRect input = grid_->GetInputCellRect(0);
  input::Click(grid_->Handle(), POINT{(input.left + input.right) / 2, (input.top + input.bottom) / 2});
  Pump();
  ASSERT_TRUE(grid_->GridState().Contains(gtInput));
  EXPECT_EQ(grid_->InputEditColumn(), 0);
  EXPECT_TRUE(Editor()->Focused());
  Press(VK_ESCAPE, "\x1b");
  ASSERT_FALSE(Open());
  ASSERT_TRUE(grid_->InputSelected());
  Type("n");
  ASSERT_TRUE(grid_->GridState().Contains(gtInput));
  EXPECT_EQ(Str(Editor()->Text()), "n");
  Press(VK_RETURN, "\r");
  EXPECT_EQ(grid_->GetRowCount(), 4);
  EXPECT_EQ(Str(grid_->GetCells(0, 3)), "n");
}

// The editor takes the cell's colour; the grid paints the cell's edges around it.
TEST_F(GridEdit, TheEditorTakesTheCellsColourAndTheCellIsPaintedAroundIt) {
  MakeGrid(3);
  const TColor green = static_cast<TColor>(0x00C000);
  grid_->Cell(1, 1)->SetColor(green);
  grid_->EditCell(1, 1, "");
  grid_->Invalidate();
  Pump();
  ASSERT_TRUE(EditorShown());
  const TRect editor = Editor()->BoundsRect();
  EXPECT_EQ(PixelAt(Editor()->Handle(), editor.right - editor.left - 3, (editor.bottom - editor.top) / 2),
            RGB(0, 0xC0, 0));
  const TRect cell = grid_->CellRect(1, 1);
  EXPECT_EQ(PixelAt(grid_->Handle(), cell.left + 1, cell.top), RGB(0, 0xC0, 0)) << "the cell's edge above the editor";
  EXPECT_EQ(PixelAt(grid_->Handle(), editor.left - 1, (cell.top + cell.bottom) / 2), RGB(0, 0xC0, 0));
  EXPECT_EQ(PixelAt(grid_->Handle(), (cell.left + cell.right) / 2, editor.bottom), RGB(0, 0xC0, 0));
}

// The column's editor goes with the grid and hands the focus on: the grid, leaving too, applies nothing.
TEST_F(GridEdit, AGridDestroyedWithAnOpenEditLeavesQuietly) {
  MakeGrid(2);
  grid_->EditCell(0, 0, "");
  Type("d");
  ASSERT_TRUE(Editor()->Focused());
  events_.clear();
  delete grid_;
  grid_ = nullptr;
  Pump();
  EXPECT_TRUE(events_.empty());
}

// Enter closes a body edit unless the column keeps returns in its editor or Ctrl is held.
TEST_F(GridEdit, EnterStaysInTheEditorForAColumnThatWantsReturnsAndWithCtrl) {
  MakeGrid(2);
  TGsCustomColumn* memo = grid_->Columns()->Add(TGsColumnClass::Of<TGsMemoColumn>(), "");
  memo->SetEditing(true);
  grid_->EditCell(3, 0, "");
  ASSERT_TRUE(EditorShown());
  Press(VK_RETURN, "\r");
  EXPECT_TRUE(grid_->GetEditing());
  EXPECT_TRUE(Events("EditAccept").empty());

  grid_->EditCell(0, 0, "");
  ASSERT_EQ(grid_->EditingCell(), (TPoint{0, 0}));
  input::KeyDown(VK_CONTROL);
  Press(VK_RETURN);
  input::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_TRUE(grid_->GetEditing());
  Press(VK_RETURN, "\r");
  EXPECT_FALSE(grid_->GetEditing());
}

// A change of the grid's geometry moves the open editor along.
TEST_F(GridEdit, TheEditorFollowsTheHeaderSize) {
  MakeGrid(2);
  grid_->EditCell(1, 1, "");
  const int top = Editor()->Top();
  grid_->SetHeaderSize(30);
  EXPECT_EQ(Editor()->Top(), top + 12);
  EXPECT_TRUE(Editor()->Focused());
}

}  // namespace
