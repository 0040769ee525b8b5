// The palette tab control (buttons, clicks, palettes by name, hints on the manual clock) and glyph settings.

#include <vector>

#include "controls/Gsstdctrls.h"
#include "controls_support.h"
#include "platform/testing/ManualClock.h"

using namespace controls_test;
using namespace Gsstdctrls;

namespace {

class TabTest : public FormTest {
 protected:
  TGsTabControl* AddTabs() {
    auto* t = Add<TGsTabControl>(TRect{10, 10, 310, 59});
    t->OnButtonClick = [this](TObject*, const int index) { clicks.push_back(index); };
    return t;
  }
  // The point in the middle of button i of the default geometry.
  static POINT ButtonPoint(int i) { return POINT{2 + 23 * i + 11, 2 + 21 + 2 + 11}; }
  std::vector<int> clicks;
};

TEST_F(TabTest, AButtonClicksOnlyWhenPressAndReleaseHitIt) {
  TGsTabControl* t = AddTabs();
  t->AddButton("Standard", nullptr, 0);
  t->AddButton("Standard", nullptr, 1);
  Pump();
  input::MouseDown(t->Handle(), ButtonPoint(0), VK_LBUTTON);
  input::MouseUp(t->Handle(), ButtonPoint(1), VK_LBUTTON);
  Pump();
  EXPECT_TRUE(clicks.empty());
  input::Click(t->Handle(), ButtonPoint(1));
  Pump();
  EXPECT_EQ(clicks, std::vector<int>{1});
  input::Click(t->Handle(), ButtonPoint(5));  // no such button
  Pump();
  EXPECT_EQ(clicks, std::vector<int>{1});
}

// Classic look: every tab has its grey outline, the unselected ones 2 pixels lower (the selected one, wider,
// covers a neighbour's near edge); only the selected one is filled with the window colour.
TEST_F(TabTest, ClassicTabsAreOutlinedSelectedOrNot) {
  ThemesOn classic(false);
  TGsTabControl* t = AddTabs();
  t->AddButton("One", nullptr, 0);
  t->AddButton("Two", nullptr, 0);
  t->SetActiveIndex(0);
  t->Invalidate();
  Pump();
  // A tab's columns, found by hit-testing its row.
  auto columns = [&](int index) {
    TRect r{-1, t->TopIndent(), -1, t->TopIndent() + t->TabHeight()};
    for (int x = 0; x < t->ClientWidth(); ++x) {
      if (t->GetTabAtPos(x, r.top + 5) != index) continue;
      if (r.left < 0) r.left = x;
      r.right = x + 1;
    }
    return r;
  };
  const TRect other = columns(1), selected = columns(0);
  ASSERT_GT(other.left, selected.left);
  const int middle = (other.left + other.right) / 2;
  EXPECT_EQ(PixelAt(t->Handle(), other.right - 1, other.top + 5), GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(PixelAt(t->Handle(), middle, other.top + 2), GetSysColor(COLOR_GRAYTEXT));
  EXPECT_NE(PixelAt(t->Handle(), middle, other.top), GetSysColor(COLOR_GRAYTEXT)) << "lower than the selected";
  EXPECT_EQ(PixelAt(t->Handle(), selected.left + 3, selected.top + 5), GetSysColor(COLOR_WINDOW));
  EXPECT_NE(PixelAt(t->Handle(), other.left + 3, other.top + 5), GetSysColor(COLOR_WINDOW));
}

TEST_F(TabTest, ButtonPositionsPalettesByExactNameAndAutoSize) {
  TGsTabControl* t = AddTabs();
  EXPECT_EQ(t->GetButtonAtPos(2, 30), 0);
  EXPECT_EQ(t->GetButtonAtPos(24, 30), 0);
  EXPECT_EQ(t->GetButtonAtPos(25, 30), 1);
  // Without palettes a press in the buttons area does nothing.
  input::Click(t->Handle(), ButtonPoint(0));
  Pump();
  EXPECT_TRUE(clicks.empty());

  TGsPalleteButton* a = t->AddButton("Standard", nullptr, 0);
  TGsPalleteButton* b = t->AddButton("standard", nullptr, 1);
  TGsPalleteButton* c = t->AddButton("Standard", nullptr, 2);
  ASSERT_EQ(t->Count(), 2);
  EXPECT_EQ(t->GetTabButtons(0)->Caption, "Standard");
  EXPECT_EQ(t->GetTabButtons(1)->Caption, "standard");
  EXPECT_EQ(t->GetTabButtons(0)->GetCount(), 2);
  EXPECT_EQ(a->GetIndex(), 0);
  EXPECT_EQ(c->GetIndex(), 1);
  EXPECT_EQ(b->GetIndex(), 0);
  EXPECT_TRUE(t->TabExist(1));
  EXPECT_FALSE(t->TabExist(2));
  EXPECT_TRUE(t->ButtonExist(1));
  EXPECT_FALSE(t->ButtonExist(2));

  // A press on the second tab shows it.
  Pump();
  const int second = t->GetTabAtPos(2 + t->Canvas()->TextWidth("Standard") + 12 + 3, 10);
  EXPECT_EQ(second, 1);
  input::Click(t->Handle(), POINT{2 + t->Canvas()->TextWidth("Standard") + 12 + 3, 10});
  Pump();
  EXPECT_EQ(t->ActiveIndex(), 1);

  t->SetAutoSize(true);
  EXPECT_EQ(t->Height(), 49);
}

TEST_F(TabTest, HintsShowAfterThePauseSwitchAtOnceAndHideAfterTheirTimeAndOnLeave) {
  struct Pauses {
    int pause = Application->HintPause(), hide = Application->HintHidePause();
    ~Pauses() {
      Application->SetHintPause(pause);
      Application->SetHintHidePause(hide);
    }
  } keep;
  Application->SetHintPause(500);
  Application->SetHintHidePause(2500);
  platform_testing::ManualClock clock;
  TGsTabControl* t = AddTabs();
  for (int i = 0; i < 3; ++i) {
    TGsPalleteButton* b = t->AddButton("Standard", nullptr, i);
    b->Hint = i == 2 ? "" : "Button " + IntToStr(i);
    b->ShowHint = true;
  }
  Pump();
  auto shown = [t] { return t->HintWindow()->HandleAllocated() && IsWindowVisible(t->HintWindow()->Handle()); };
  input::MouseMove(t->Handle(), ButtonPoint(0));
  Pump();
  clock.AdvanceTime(499);
  EXPECT_FALSE(shown());
  clock.AdvanceTime(1);
  ASSERT_TRUE(shown());
  EXPECT_EQ(t->HintWindow()->Button, t->GetButton(0));
  RECT r;
  GetWindowRect(t->HintWindow()->Handle(), &r);
  const TPoint corner = t->ClientToScreen(TPoint{2, 2 + 21 + 2 + 22});
  EXPECT_EQ(r.left, corner.x);
  EXPECT_EQ(r.top, corner.y) << "at the button's bottom-left corner";
  EXPECT_EQ(t->HintWindow()->Caption(), "Button 0");

  input::MouseMove(t->Handle(), ButtonPoint(1));
  Pump();
  EXPECT_TRUE(shown()) << "switched without waiting";
  EXPECT_EQ(t->HintWindow()->Button, t->GetButton(1));
  EXPECT_EQ(t->HintWindow()->Caption(), "Button 1");
  clock.AdvanceTime(2499);
  EXPECT_TRUE(shown());
  clock.AdvanceTime(1);
  EXPECT_FALSE(shown()) << "hidden after the hide pause";

  input::MouseMove(t->Handle(), ButtonPoint(0));
  Pump();
  clock.AdvanceTime(500);
  EXPECT_TRUE(shown());
  input::MouseMove(t->Handle(), ButtonPoint(2));  // no hint there
  Pump();
  EXPECT_FALSE(shown());
  input::MouseMove(t->Handle(), ButtonPoint(0));
  Pump();
  clock.AdvanceTime(500);
  EXPECT_TRUE(shown());
  input::MouseMove(form->Handle(), POINT{380, 280});
  Pump();
  EXPECT_FALSE(shown()) << "leaving hides it";
}

TEST(GlyphSettings, AssignCopiesTheNormalGlyphAndTransparencyButNeverAHoverGlyph) {
  TGsActiveGlyphSettings source, target;
  auto normal = MakeBitmap(8, 8, clRed);
  auto hover = MakeBitmap(8, 8, clBlue);
  auto other = MakeBitmap(4, 4, clLime);
  int changes = 0;
  target.OnChange = [&](TObject*) { ++changes; };
  source.SetNormalGlyph(normal.get());
  source.SetHoverGlyph(hover.get());
  source.SetTransparent(true);
  source.SetTransparentColor(clRed);
  target.SetHoverGlyph(other.get());
  changes = 0;
  target.Assign(&source);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(target.NormalGlyph()->Width(), 8);
  EXPECT_EQ(PixelOf(*target.NormalGlyph(), 3, 3), clRed);
  EXPECT_TRUE(target.Transparent());
  EXPECT_EQ(target.TransparentColor(), clRed);
  EXPECT_TRUE(target.HoverGlyph()->Transparent()) << "the active kind passes the settings on";
  EXPECT_EQ(target.HoverGlyph()->Width(), 4) << "the hover glyph stays";
  TBitmap bitmap;
  EXPECT_THROW(target.Assign(&bitmap), EConvertError);
}

}  // namespace
