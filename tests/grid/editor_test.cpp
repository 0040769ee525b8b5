// A column's in-place editors on a real grid: the kind's own editor (made with the column, hidden, prepared for
// the grid by BeginEditing) and an editor supplied from outside, which the column forgets when it goes away.

#include "grid/Gsgrid.h"
#include "grid/Gsvirtualcolumn.h"
#include "tests/grid/columns_support.h"
#include "tests/support/gui/FormTest.h"

using grid_test::TPlainColumn;

namespace {

COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

class ColumnEditor : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    grid_ = Add<TGsCustomGridControl>(Rect(0, 0, 300, 200));
    Pump();
  }
  template <class Kind>
  Kind* AddColumn(const String& Name) {
    return static_cast<Kind*>(grid_->Columns()->Add(TGsColumnClass::Of<Kind>(), Name));
  }

  TGsCustomGridControl* grid_ = nullptr;
};

TEST_F(ColumnEditor, TheKindsEditorIsMadeHiddenAndOwnedByTheColumn) {
  TGsCustomColumn* plain = AddColumn<TPlainColumn>("Plain");
  EXPECT_EQ(plain->Editor(), nullptr);
  plain->BeginEditing();  // no editor: nothing to prepare

  TGsCustomColumn* kinds[] = {AddColumn<TGsGuidColumn>("Guid"), AddColumn<TGsVirtualColumn>("Virtual")};
  for (TGsCustomColumn* column : kinds) {
    SCOPED_TRACE(static_cast<int>(column->ColumnType()));
    EXPECT_TRUE(TCellEditorClass::Of<TGsEdit>() == column->GetCellEditorClass());
    ASSERT_NE(dynamic_cast<TGsEdit*>(column->Editor()), nullptr);
    EXPECT_EQ(column->Editor()->Owner(), column);
    EXPECT_FALSE(column->Editor()->Visible());
    EXPECT_EQ(column->GetColumnState(), TColumnState{ceCanInput});
    column->SetEditing(true);
    EXPECT_EQ(column->GetColumnState(), (TColumnState{ceEditable, ceCanInput}));
  }
  // The editor goes with its column (a leak or a double free shows under the sanitizers).
  delete kinds[0];
  EXPECT_EQ(grid_->Columns()->GetCount(), 2);
}

TEST_F(ColumnEditor, BeginEditingPreparesTheEditorForTheCell) {
  const TAlignment alignments[] = {taLeftJustify, taRightJustify, taCenter};
  for (TAlignment alignment : alignments) {
    SCOPED_TRACE(static_cast<int>(alignment));
    TGsCustomColumn* column = AddColumn<TGsGuidColumn>("G");
    TGsCustomEdit* editor = column->Editor();
    ASSERT_EQ(editor->BorderStyle(), bsSingle);
    editor->SetBorderWidth(3);
    column->SetAlignment(alignment);

    column->BeginEditing();
    EXPECT_TRUE(editor->EditorUpdating());
    EXPECT_EQ(editor->Alignment(), alignment);
    EXPECT_EQ(editor->BorderStyle(), bsNone);
    EXPECT_EQ(editor->BorderWidth(), 0);
    EXPECT_EQ(editor->EditMargins()->Left(), 1);
    // The kind configures on after this; the flag is the grid's to clear.
    column->BeginEditing();
    EXPECT_TRUE(editor->EditorUpdating());
    delete column;
  }
}

TEST_F(ColumnEditor, APreparedEditorShowsItsTextWithoutABorderWhereTheColumnAligns) {
  struct Case {
    TAlignment alignment;
    int minInk, maxInk;  // where the text's first pixels may lie in the 120-pixel editor
  };
  const Case cases[] = {{taLeftJustify, 1, 12}, {taRightJustify, 60, 119}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    TGsCustomColumn* column = AddColumn<TGsVirtualColumn>("V");
    TGsCustomEdit* editor = column->Editor();
    editor->SetColor(clWhite);
    editor->SetBoundsRect(Rect(10, 40, 130, 60));
    editor->SetParent(grid_);
    column->SetAlignment(c.alignment);
    column->BeginEditing();
    editor->SetText("WW");
    editor->SetVisible(true);
    Pump();

    HWND h = editor->Handle();
    // No frame: the whole window is client area, and its corner the editor's own background.
    EXPECT_EQ(editor->ClientWidth(), editor->Width());
    EXPECT_EQ(PixelAt(h, 0, 0), Rgb(clWhite));
    int ink = FirstInkColumn(h, Rgb(clWhite), 0, editor->ClientHeight());
    EXPECT_GE(ink, c.minInk);
    EXPECT_LE(ink, c.maxInk);
    delete column;
    Pump();
  }
}

TEST_F(ColumnEditor, AnEditorFromOutsideIsForgottenWhenItIsDestroyed) {
  TPlainColumn* column = AddColumn<TPlainColumn>("Plain");
  column->SetEditing(true);
  EXPECT_EQ(column->GetColumnState(), TColumnState{});  // the plain kind cannot edit by itself

  auto* first = new TGsEdit(form);
  auto* second = new TGsEdit(form);
  column->SetInplaceEdit(first);
  EXPECT_EQ(column->InplaceEdit(), first);
  EXPECT_EQ(column->GetColumnState(), (TColumnState{ceEditable, ceCanInput}));

  // Replaced: the old editor's end no longer concerns the column.
  column->SetInplaceEdit(second);
  delete first;
  EXPECT_EQ(column->InplaceEdit(), second);

  delete second;
  EXPECT_EQ(column->InplaceEdit(), nullptr);
  EXPECT_EQ(column->GetColumnState(), TColumnState{});

  // A column that goes first leaves the editor nothing to report to.
  auto* third = new TGsEdit(form);
  column->SetInplaceEdit(third);
  delete column;
  delete third;
}

}  // namespace
