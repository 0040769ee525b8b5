// The float panel: a press and move on its surface moves it by the pointer's travel inside its parent; a child
// gets its own clicks; the border follows BorderColor; the wheel passes on both ways.

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/StdCtrls.h"

using namespace controls_test;
using namespace Gscollection;

namespace {

class FloatPanelTest : public FormTest {};

TEST_F(FloatPanelTest, APressAndMoveOnTheSurfaceMovesThePanelByTheTravel) {
  auto* p = Add<TGsFloatPanel>(TRect{20, 20, 205, 220});
  auto* child = Add<TButton>(TRect{10, 100, 90, 125}, p);
  int childClicks = 0;
  child->OnClick = [&](TObject*) { ++childClicks; };
  Pump();
  input::MouseMove(p->Handle(), POINT{30, 30});
  input::MouseDown(p->Handle(), POINT{30, 30}, VK_LBUTTON);
  Pump();
  // The pointer's way in the form's coordinates (the panel moves under it): 30 right, 20 down in all.
  input::MouseMove(form->Handle(), POINT{60, 55});
  input::MouseMove(form->Handle(), POINT{80, 70});
  Pump();
  EXPECT_EQ(p->Left(), 50);
  EXPECT_EQ(p->Top(), 40);
  input::MouseUp(form->Handle(), POINT{80, 70}, VK_LBUTTON);
  Pump();
  const int left = p->Left(), top = p->Top();
  input::MouseMove(p->Handle(), POINT{80, 80});
  Pump();
  EXPECT_EQ(p->Left(), left) << "the move ends with the release";
  EXPECT_EQ(p->Top(), top);
  EXPECT_EQ(GetCapture(), nullptr);

  input::Click(child->Handle(), POINT{5, 5});
  Pump();
  EXPECT_EQ(childClicks, 1);
  EXPECT_EQ(p->Left(), left) << "a press on the child does not move the panel";
}

TEST_F(FloatPanelTest, TheBorderFollowsBorderColorAndTheWheelPassesOnBothWays) {
  auto* p = Add<TGsFloatPanel>(TRect{20, 20, 205, 220});
  Pump();
  EXPECT_EQ(PixelAt(p->Handle(), 0, 50), 0x999999u);
  EXPECT_EQ(PixelAt(p->Handle(), 50, 50), static_cast<COLORREF>(ColorToRGB(clWindow)));
  p->SetBorderColor(clRed);
  Pump();
  EXPECT_EQ(PixelAt(p->Handle(), 0, 50), 0x0000FFu);
  EXPECT_EQ(p->GetCloseButtonRect(), (TRect{165, 12, 173, 20}));
  int down = 0, up = 0;
  p->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { ++down; };
  p->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { ++up; };
  p->SetFocus();
  Pump();
  input::Wheel(p->Handle(), POINT{50, 50}, -120);
  input::Wheel(p->Handle(), POINT{50, 50}, 120);
  Pump();
  EXPECT_EQ(down, 1);
  EXPECT_EQ(up, 1);
}

}  // namespace
