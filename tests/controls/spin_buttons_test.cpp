// The small button's press and release reports and the spin pair: halves, auto-repeat on the manual clock and
// the disabled look.

#include <string>
#include <vector>

#include "controls/Gsedit.h"
#include "controls/Gsthemessupport.h"
#include "controls_support.h"
#include "platform/testing/ManualClock.h"

using namespace controls_test;
using Gsedit::TGsEdit;
using Gsedit::TGsSmallButton;
using Gsedit::TGsSpinButtons;
using Gsedit::TSpinButtonSet;

namespace {

class SpinTest : public FormTest {
 protected:
  // Spin buttons owned by an edit, 17 x 20, beside it on the form.
  TGsSpinButtons* AddSpin() {
    edit = Add<TGsEdit>(TRect{10, 10, 110, 31});
    spin = new TGsSpinButtons(edit);
    spin->SetEdit(edit);
    spin->SetBoundsRect(TRect{120, 10, 137, 30});
    spin->SetParent(form);
    spin->OnButtonSpin = [this](TObject*, TSpinButtonSet b) {
      steps.push_back(b.Contains(Gsedit::sbUp) ? "up" : "down");
    };
    Pump();
    return spin;
  }
  TGsEdit* edit = nullptr;
  TGsSpinButtons* spin = nullptr;
  std::vector<std::string> steps;
};

TEST_F(SpinTest, APressPicksItsHalfAndTheMiddleRowIsTheDownHalf) {
  AddSpin();
  const struct {
    int y;
    const char* half;
  } cases[] = {{0, "up"}, {9, "up"}, {10, "down"}, {19, "down"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    steps.clear();
    input::MouseDown(spin->Handle(), POINT{5, c.y}, VK_LBUTTON);
    Pump();
    EXPECT_EQ(steps, std::vector<std::string>{c.half});
    EXPECT_FALSE(edit->Focused()) << "the spin pair leaves the focus alone";
    input::MouseUp(spin->Handle(), POINT{5, c.y}, VK_LBUTTON);
    Pump();
    EXPECT_TRUE(spin->PressedButtons().Empty());
  }
  steps.clear();
  input::MouseDown(spin->Handle(), POINT{5, 2}, VK_RBUTTON);
  input::MouseUp(spin->Handle(), POINT{5, 2}, VK_RBUTTON);
  Pump();
  EXPECT_TRUE(steps.empty()) << "only the left button spins";
}

TEST_F(SpinTest, OneStepAtThePressTheNextAt400MsThenEvery20MsAndNoneAfterTheRelease) {
  platform_testing::ManualClock clock;
  AddSpin();
  input::MouseDown(spin->Handle(), POINT{5, 15}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(steps.size(), 1u);
  clock.AdvanceTime(399);
  EXPECT_EQ(steps.size(), 1u);
  clock.AdvanceTime(1);  // the delay is over: the repeat starts
  EXPECT_EQ(steps.size(), 1u);
  clock.AdvanceTime(20);
  EXPECT_EQ(steps.size(), 2u);
  clock.AdvanceTime(60);
  EXPECT_EQ(steps.size(), 5u);
  clock.AdvanceTime(400);  // the delay timer's second tick changes nothing
  EXPECT_EQ(steps.size(), 25u);
  input::MouseUp(spin->Handle(), POINT{5, 15}, VK_LBUTTON);
  Pump();
  clock.AdvanceTime(1000);
  EXPECT_EQ(steps.size(), 25u);
  EXPECT_EQ(steps.back(), "down");
}

TEST_F(SpinTest, APressedSetClearedAtOnceReportsExactlyOneStep) {
  platform_testing::ManualClock clock;
  AddSpin();
  spin->SetPressedButtons(TSpinButtonSet{Gsedit::sbDown});
  spin->SetPressedButtons(TSpinButtonSet{});
  clock.AdvanceTime(1000);
  EXPECT_EQ(steps, std::vector<std::string>{"down"});
}

TEST_F(SpinTest, DisablingTheOwningEditPaintsBothHalvesDisabled) {
  for (bool themed : {false, true}) {
    SCOPED_TRACE(themed ? "themed" : "classic");
    ThemesOn look(themed);
    AddSpin();
    // The two halves as the theme or the frame-control drawing gives them.
    auto reference = [themed](bool enabled) {
      auto b = MakeBitmap(17, 20);
      RECT up{0, -1, 17, 10}, down{0, 10, 17, 20};
      HDC dc = b->Canvas()->Handle();
      if (themed) {
        Gsthemessupport::ThemeRect(nullptr, dc, up, "spin", 1, enabled ? 1 : 4);
        Gsthemessupport::ThemeRect(nullptr, dc, down, "spin", 2, enabled ? 1 : 4);
      } else {
        const UINT inactive = enabled ? 0 : DFCS_INACTIVE;
        DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP | DFCS_ADJUSTRECT | inactive);
        DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_ADJUSTRECT | inactive);
      }
      return b;
    };
    auto differing = [this](TBitmap& expected) {
      int n = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 17; ++x)
          n += PixelAt(spin->Handle(), x, y) != static_cast<COLORREF>(PixelOf(expected, x, y));
      return n;
    };
    EXPECT_EQ(differing(*reference(true)), 0);
    edit->SetEnabled(false);  // the edit repaints what it owns
    Pump();
    EXPECT_EQ(differing(*reference(false)), 0);
    delete spin;
    delete edit;
  }
}

TEST_F(SpinTest, ASmallButtonReportsALeftPressAndItsReleaseAndFocusesItsEdit) {
  edit = Add<TGsEdit>(TRect{10, 10, 110, 31});
  auto* button = new TGsSmallButton(edit);
  button->SetEdit(edit);
  button->SetBoundsRect(TRect{120, 10, 141, 31});
  button->SetParent(form);
  std::vector<std::string> log;
  button->OnPress = [&](TObject*) { log.push_back(button->Down() ? "press down" : "press up"); };
  button->OnRelease = [&](TObject*) { log.push_back(button->Down() ? "release down" : "release up"); };
  Pump();
  input::MouseDown(button->Handle(), POINT{5, 5}, VK_RBUTTON);
  input::MouseUp(button->Handle(), POINT{5, 5}, VK_RBUTTON);
  Pump();
  EXPECT_TRUE(log.empty());
  input::MouseDown(button->Handle(), POINT{5, 5}, VK_LBUTTON);
  Pump();
  EXPECT_TRUE(edit->Focused());
  // A release anywhere, with any button, ends the press.
  input::MouseUp(button->Handle(), POINT{50, 50}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"press down", "release up"}));
  input::MouseMove(button->Handle(), POINT{5, 5});
  Pump();
  EXPECT_TRUE(button->Hover());
  input::MouseMove(form->Handle(), POINT{300, 200});
  Pump();
  EXPECT_FALSE(button->Hover());
}

}  // namespace
