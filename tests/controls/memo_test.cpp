// The memo: its text rectangle and margin, the formatted Add, and the main window's read-only use.

#include "controls/Gsedit.h"
#include "controls_support.h"

using namespace controls_test;
using Gsedit::TGsMemo;

namespace {

class MemoTest : public FormTest {
 protected:
  TGsMemo* AddMemo() {
    auto* m = Add<TGsMemo>(TRect{10, 10, 210, 110});
    m->SetBorderStyle(bsNone);
    Pump();
    return m;
  }
  static TRect EditRect(TGsMemo* m) {
    RECT r{};
    SendMessage(m->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static int InkColumn(TGsMemo* m) { return FirstInkColumn(m->Handle(), ColorToRGB(m->Color()), 0, 12); }
};

TEST_F(MemoTest, TheMarginKeepsTheTextRectangleInsideAtOnceAndAfterARecreate) {
  TGsMemo* m = AddMemo();
  m->Add("Wide text");
  Pump();
  const int cw = m->ClientWidth(), ch = m->ClientHeight();
  EXPECT_EQ(m->Margin(), 0);
  EXPECT_EQ(EditRect(m), (TRect{0, 0, cw - 1, ch + 1}));
  const int inkAtZero = InkColumn(m);
  ASSERT_GE(inkAtZero, 0);

  m->SetMargin(5);
  Pump();
  EXPECT_EQ(EditRect(m), (TRect{5, 0, cw - 6, ch + 1}));
  EXPECT_EQ(InkColumn(m), inkAtZero + 5) << "the text moved at once";

  m->RecreateWnd();
  Pump();
  EXPECT_EQ(EditRect(m), (TRect{5, 0, cw - 6, ch + 1}));
  EXPECT_EQ(m->Lines()->Text(), "Wide text\n");
  EXPECT_EQ(InkColumn(m), inkAtZero + 5) << "the margin outlives the window";
}

TEST_F(MemoTest, AMarginSetBeforeTheWindowAppliesWhenItIsMade) {
  auto* m = new TGsMemo(form);
  m->SetMargin(7);
  m->SetBoundsRect(TRect{10, 10, 210, 110});
  m->SetParent(form);
  Pump();
  EXPECT_EQ(EditRect(m).left, 7);
}

TEST_F(MemoTest, AddWithAFormatGivesTheFormattedLine) {
  TGsMemo* m = AddMemo();
  m->Add("%s: %d of %.1f", {"Packages", 3, 4.5});
  m->Add(Format("%s: %d of %.1f", "Packages", 3, 4.5));
  ASSERT_EQ(m->Lines()->Count(), 2);
  EXPECT_EQ(m->Lines()->Strings(0), "Packages: 3 of 4.5");
  EXPECT_EQ(m->Lines()->Strings(0), m->Lines()->Strings(1));
}

// As the main window shows a package's details: read-only, a vertical bar, no wrapping, info colour.
TEST_F(MemoTest, AReadOnlyMemoWithAVerticalBarShowsAndScrollsTheWholeText) {
  TGsMemo* m = AddMemo();
  m->SetColor(clInfoBk);
  m->SetReadOnly(true);
  m->SetScrollBars(ssVertical);
  m->SetWordWrap(false);
  for (int i = 0; i < 40; ++i) m->Add("Line %d of the details, long enough to run past the right edge", {i});
  Pump();
  EXPECT_EQ(m->Lines()->Count(), 40);
  EXPECT_EQ(m->Lines()->Strings(39), "Line 39 of the details, long enough to run past the right edge");
  SendMessage(m->Handle(), WM_VSCROLL, SB_TOP, 0);
  Pump();
  EXPECT_EQ(SendMessage(m->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessage(m->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  Pump();
  EXPECT_GT(SendMessage(m->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 30) << "scrolled to the end";
  m->SetFocus();
  input::Key('X', "x");
  Pump();
  EXPECT_EQ(m->Lines()->Count(), 40);
  EXPECT_EQ(m->Lines()->Strings(0), "Line 0 of the details, long enough to run past the right edge");
}

}  // namespace
