// The edit base: margins with glyph and preview, the left strip, dialog codes, typed values, glyph clicks and
// the in-place editor protocol as the grid runs it.

#include <string>
#include <vector>

#include "controls/Gsedit.h"
#include "controls_support.h"
#include "platform/vcl/ExtCtrls.h"

using namespace controls_test;
using Gsedit::TGsCustomEdit;
using Gsedit::TGsEdit;

namespace {

class EditTest : public FormTest {
 protected:
  TGsEdit* AddEdit(TRect bounds = TRect{10, 10, 210, 31}) {
    auto* e = Add<TGsEdit>(bounds);
    Pump();
    return e;
  }
  static int LeftMargin(TGsCustomEdit* e) { return LOWORD(SendMessage(e->Handle(), EM_GETMARGINS, 0, 0)); }
  static int RightMargin(TGsCustomEdit* e) { return HIWORD(SendMessage(e->Handle(), EM_GETMARGINS, 0, 0)); }
};

std::unique_ptr<TBitmap> Glyph16() {
  auto g = MakeBitmap(16, 16, clRed);
  g->Canvas()->SetPixels(0, 15, clWhite);
  return g;
}

TEST_F(EditTest, TheTextMarginMakesRoomForThePreviewAndTheGlyph) {
  struct Case {
    bool preview;
    int left;
    bool glyph;
    int expected;
  };
  const Case cases[] = {
      {false, 0, false, 0}, {true, 0, false, 25}, {true, 1, false, 27}, {false, 0, true, 20}, {true, 0, true, 45},
  };
  auto glyph = Glyph16();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "preview " << c.preview << " left " << c.left << " glyph " << c.glyph);
    TGsEdit* e = AddEdit();
    e->EditMargins()->SetLeft(c.left);
    e->EditMargins()->SetRight(3);
    e->SetShowPreview(c.preview);
    if (c.glyph) e->SetGlyph(glyph.get());
    Pump();
    EXPECT_EQ(LeftMargin(e), c.expected);
    EXPECT_EQ(RightMargin(e), 3);
    EXPECT_EQ(e->EditInfo()->Visible(), c.preview || c.glyph);
    EXPECT_EQ(e->GetEditLeft(), (c.glyph ? 20 : 0) + (c.preview ? 20 : 0));
    EXPECT_EQ(e->EditInfo()->Height(), e->ClientHeight());
    delete e;
  }
}

TEST_F(EditTest, TheLeftStripShowsTheReversedArrowAndAPressThereSelectsAll) {
  TGsEdit* e = AddEdit();
  e->SetText("package name");
  Pump();
  EXPECT_TRUE(Screen->Cursors(Gsedit::crReversedArrow) != Screen->Cursors(crDefault));
  input::MouseMove(e->Handle(), POINT{2, 8});
  Pump();
  EXPECT_EQ(e->Cursor(), Gsedit::crReversedArrow);
  input::MouseMove(e->Handle(), POINT{40, 8});
  Pump();
  EXPECT_EQ(e->Cursor(), crDefault);

  e->SetFocus();
  e->SetSelStart(3);
  input::Click(e->Handle(), POINT{1, 8});
  Pump();
  EXPECT_EQ(e->SelLength(), static_cast<int>(e->Text().size()));
  input::Click(e->Handle(), POINT{60, 8});
  Pump();
  EXPECT_EQ(e->SelLength(), 0);

  // With a glyph the strip starts at the panel's right edge.
  auto glyph = Glyph16();
  e->SetGlyph(glyph.get());
  Pump();
  ASSERT_EQ(e->GetEditLeft(), 20);
  input::MouseMove(e->Handle(), POINT{21, 8});
  Pump();
  EXPECT_EQ(e->Cursor(), Gsedit::crReversedArrow);
  input::MouseMove(e->Handle(), POINT{23, 8});
  Pump();
  EXPECT_EQ(e->Cursor(), crDefault);
}

TEST_F(EditTest, WantTabsDecidesTheTabFlagOfTheDialogCode) {
  TGsEdit* e = AddEdit();
  LRESULT code = SendMessage(e->Handle(), WM_GETDLGCODE, 0, 0);
  EXPECT_TRUE(code & DLGC_WANTARROWS);
  EXPECT_FALSE(code & DLGC_WANTTAB);
  e->SetWantTabs(true);
  code = SendMessage(e->Handle(), WM_GETDLGCODE, 0, 0);
  EXPECT_TRUE(code & DLGC_WANTTAB);
  EXPECT_TRUE(code & DLGC_WANTCHARS);

  // Tab then stays in the edit instead of moving on.
  auto* next = AddEdit(TRect{10, 40, 210, 61});
  e->SetFocus();
  Pump();
  input::Key(VK_TAB, "\t");
  Pump();
  EXPECT_TRUE(e->Focused());
  e->SetWantTabs(false);
  input::Key(VK_TAB, "\t");
  Pump();
  EXPECT_TRUE(next->Focused());
}

TEST_F(EditTest, TypedValuesConvertBothWaysAndRaiseOnAForeignText) {
  TGsEdit* e = AddEdit();
  e->SetAsBoolean(true);
  EXPECT_EQ(e->Text(), "True");
  EXPECT_TRUE(e->AsBoolean());
  e->SetAsBoolean(false);
  EXPECT_EQ(e->Text(), "False");
  EXPECT_FALSE(e->AsBoolean());
  e->SetAsInteger(-42);
  EXPECT_EQ(e->Text(), "-42");
  EXPECT_EQ(e->AsInteger(), -42);
  e->SetAsFloat(2.5);
  EXPECT_EQ(e->Text(), FloatToStr(2.5));
  EXPECT_DOUBLE_EQ(e->AsFloat(), 2.5);
  const TDateTime when = EncodeDate(2024, 3, 9) + EncodeTime(14, 5, 0, 0);
  e->SetAsDateTime(when);
  EXPECT_EQ(e->Text(), DateTimeToStr(when));
  EXPECT_NEAR(static_cast<double>(e->AsDateTime()), static_cast<double>(when), 1e-6);
  e->SetAsDateTime(EncodeDate(2024, 3, 9));
  EXPECT_EQ(e->Text(), DateToStr(EncodeDate(2024, 3, 9))) << "no time part for midnight";
  e->SetAsString("plain");
  EXPECT_EQ(e->AsString(), "plain");

  e->SetText("");
  EXPECT_EQ(e->AsInteger(), 0);
  EXPECT_EQ(e->AsFloat(), 0.0);
  EXPECT_EQ(static_cast<double>(e->AsDateTime()), 0.0);
  EXPECT_THROW(e->AsBoolean(), EConvertError);
  e->SetText("abc");
  EXPECT_THROW(e->AsInteger(), EConvertError);
  EXPECT_THROW(e->AsFloat(), EConvertError);
  EXPECT_THROW(e->AsDateTime(), EConvertError);
  EXPECT_THROW(e->AsBoolean(), EConvertError);
}

class LoggingEdit : public TGsEdit {
 public:
  using TGsEdit::TGsEdit;
  void DoEditInfoMouseDown(TObject*, TMouseButton, TShiftState, int, int) override { log.push_back("info"); }
  std::vector<std::string> log;
};

TEST_F(EditTest, AClickOnTheGlyphRaisesOnGlyphClickOnceAfterTheInfoPanelsHook) {
  auto* e = Add<LoggingEdit>(TRect{10, 10, 210, 31});
  auto glyph = Glyph16();
  e->SetGlyph(glyph.get());
  e->SetShowPreview(true);
  std::vector<TRect> previews;
  e->OnGlyphClick = [e](TObject*) { e->log.push_back("glyph"); };
  e->OnCustomPreviewDraw = [&](TObject*, const TRect& r) { previews.push_back(r); };
  Pump();
  ASSERT_TRUE(e->EditInfo()->HandleAllocated());
  input::Click(e->EditInfo()->Handle(), POINT{5, 5});
  Pump();
  EXPECT_EQ(e->log, (std::vector<std::string>{"info", "glyph"}));
  e->log.clear();
  input::Click(e->EditInfo()->Handle(), POINT{25, 5});  // the preview box
  Pump();
  EXPECT_EQ(e->log, std::vector<std::string>{"info"});
  // The preview box follows the glyph and is framed, the hook paints inside the frame.
  ASSERT_FALSE(previews.empty());
  EXPECT_EQ(previews.back(), (TRect{19, 1, 37, e->EditInfo()->ClientHeight() - 1}));
  EXPECT_EQ(PixelAt(e->EditInfo()->Handle(), 3, 3), RGB(255, 0, 0)) << "the glyph";
  EXPECT_EQ(PixelAt(e->EditInfo()->Handle(), 18, 3), RGB(128, 128, 128));
  EXPECT_EQ(e->GetPreviewRect(), (TRect{20, 0, 40, e->ClientHeight()}));
  // Painting the glyph is no change of it: the window stays.
  const HWND window = e->Handle();
  e->SetText("beside");
  e->EditInfo()->Repaint();
  Pump();
  EXPECT_EQ(e->Handle(), window);
  EXPECT_GE(FirstInkColumn(e->Handle(), RGB(255, 255, 255), 0, 12), 0) << "the edit still paints";
}

TEST_F(EditTest, TheBorderWidthRingIsPaintedInTheEditsColour) {
  TGsEdit* e = AddEdit(TRect{10, 10, 210, 40});
  e->SetBorderStyle(bsNone);
  e->SetColor(clYellow);
  e->SetBorderWidth(3);
  e->Invalidate();
  Pump();
  HDC dc = GetWindowDC(e->Handle());
  EXPECT_EQ(GetPixel(dc, 0, 10), static_cast<COLORREF>(ColorToRGB(clYellow)));
  EXPECT_EQ(GetPixel(dc, 2, 10), static_cast<COLORREF>(ColorToRGB(clYellow)));
  ReleaseDC(e->Handle(), dc);
}

// The grid's column drives its editor through these steps for every cell it edits.
TEST_F(EditTest, TheInPlaceProtocolRunsOnAHostAndRepeats) {
  auto* host = Add<TPanel>(TRect{0, 0, 300, 200});
  auto* column = new TComponent(form);
  // 0: created with the column, invisible, without a parent.
  auto* e = new TGsEdit(column);
  e->SetVisible(false);
  EXPECT_FALSE(e->HandleAllocated());
  std::vector<std::string> changes;

  auto runCell = [&](const String& cellText, char typed, TAlignment alignment) -> String {
    // 1: adoption.
    e->OnChange = nullptr;
    e->SetParent(host);
    e->SetText("");
    e->SetWantTabs(false);
    e->OnChange = [&](TObject*) { changes.push_back(e->Text()); };
    // 2: configuration.
    e->SetEditorUpdating(true);
    EXPECT_TRUE(e->EditorUpdating());
    e->SetAlignment(alignment);
    e->SetBorderStyle(bsNone);
    e->SetBorderWidth(0);
    e->EditMargins()->SetLeft(1);
    e->SetInplaceEditor(true);
    e->SetMaxLength(40);
    // 3: colours, then BeginEditing.
    e->SetEditorUpdating(false);
    e->SetColor(clInfoBk);
    e->BeginEditing();
    // 4 or 5: filled and shown.
    e->SetBounds(20, 40, 150, 18);
    if (!typed) e->SetText(cellText);
    e->Show();
    e->SetFocus();
    Pump();
    EXPECT_EQ(LeftMargin(e), 1) << "the recreated window has the margin";
    if (typed) {
      e->SetAutoSelect(false);
      e->PressKey(typed);
      e->SetAutoSelect(true);
    }
    e->SetSelStart(static_cast<int>(e->Text().size()));
    EXPECT_EQ(e->SelStart(), static_cast<int>(e->Text().size()));
    input::Key('Z', "z");  // the user types at the caret
    Pump();
    // 6: apply and read.
    e->ApplyEditing();
    const String applied = e->Text();
    // 7: read, write back, hide, release.
    EXPECT_EQ(e->GetAsString(), applied);
    e->SetAsString(applied + "!");
    e->Hide();
    e->SetParent(nullptr);
    return applied;
  };
  EXPECT_EQ(runCell("cell", 0, taRightJustify), "cellz");
  EXPECT_TRUE(e->InplaceEditor());
  EXPECT_EQ(e->Text(), "cellz!");
  EXPECT_EQ(runCell("", 'k', taLeftJustify), "kz") << "a typed start replaces the cell's text";
  EXPECT_EQ(runCell("again", 0, taCenter), "againz");
  EXPECT_EQ(changes.front(), "cell");
}

TEST_F(EditTest, AnAlignmentChangeRecreatesTheWindowAndKeepsTextAndMargins) {
  TGsEdit* e = AddEdit();
  e->EditMargins()->SetLeft(4);
  e->SetText("kept");
  Pump();
  const HWND before = e->Handle();
  e->SetAlignment(taRightJustify);
  Pump();
  EXPECT_NE(e->Handle(), before);
  EXPECT_EQ(GetWindowLong(e->Handle(), GWL_STYLE) & ES_RIGHT, static_cast<LONG>(ES_RIGHT));
  EXPECT_EQ(e->Text(), "kept");
  EXPECT_EQ(LeftMargin(e), 4);
}

TEST(EditMargins, AssignCopiesFromItsOwnKindAndRejectsOthers) {
  Gsedit::TGsMargins a(nullptr), b(nullptr);
  b.SetLeft(1);
  b.SetRight(2);
  b.SetTop(3);
  b.SetBottom(4);
  a.Assign(&b);
  EXPECT_EQ(a.Left(), 1);
  EXPECT_EQ(a.Right(), 2);
  EXPECT_EQ(a.Top(), 3);
  EXPECT_EQ(a.Bottom(), 4);
  TBitmap other;
  EXPECT_THROW(a.Assign(&other), EConvertError);
}

}  // namespace
