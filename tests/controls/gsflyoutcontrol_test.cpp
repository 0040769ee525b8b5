// The flyout window kind and the roll mark's shape and placement.

#include "controls/Gsflyoutcontrol.h"
#include "gsscroll_support.h"

using namespace Gsflyoutcontrol;
using namespace gsscroll_test;

namespace {

using Flyouts = FormTest;

TEST_F(Flyouts, TheRollMarkSitsOnItsPointAndIsCutToArrowsAndDot) {
  auto& mark = *new TRollShadow(form);
  mark.SetParent(form);
  EXPECT_EQ(mark.Kind(), rkVertical);
  mark.SetPosition(Point(500, 300));
  EXPECT_EQ(mark.Position(), Point(500, 300));
  EXPECT_EQ(mark.BoundsRect(), Rect(493, 289, 525, 321));
  RECT screen;
  GetWindowRect(mark.Handle(), &screen);
  EXPECT_EQ(screen, Rect(493, 289, 525, 321)) << "a top-level window placed in screen coordinates";

  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(mark.Handle(), shape), ERROR);
  struct Probe {
    POINT at;
    bool inside;
  };
  const Probe probes[] = {{{7, 11}, true},  // the middle of the dot: the point given
                          {{7, 3}, true},   // upper arrow
                          {{6, 18}, true},  // lower arrow
                          {{20, 20}, false}, {{30, 5}, false}, {{12, 11}, false}};
  for (const Probe& p : probes) {
    EXPECT_EQ(PtInRegion(shape, p.at.x, p.at.y) != FALSE, p.inside) << p.at.x << "," << p.at.y;
  }
  // Rebuilt on every move, still the same shape.
  mark.SetPosition(Point(100, 100));
  HRGN again = CreateRectRgn(0, 0, 0, 0);
  GetWindowRgn(mark.Handle(), again);
  EXPECT_TRUE(EqualRgn(shape, again));
  DeleteObject(shape);
  DeleteObject(again);

  mark.Show();
  Pump();
  EXPECT_EQ(PixelAt(mark.Handle(), 7, 11), static_cast<COLORREF>(ColorToRGB(clGrayText)));
}

TEST_F(Flyouts, AFlyoutWithAParentIsATopLevelToolWindowThatTakesNoFocus) {
  auto* flyout = new TGsFlyoutControl(form);
  flyout->SetVisible(false);
  flyout->SetParent(form);
  flyout->SetBounds(150, 150, 40, 20);
  // Made before the form comes to the front, as the roll mark is.
  flyout->HandleNeeded();
  SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  form->SetFocus();
  Pump();
  const HWND focusBefore = GetFocus();
  flyout->Show();
  Pump();
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(flyout->Handle(), GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(flyout->Handle(), GWL_EXSTYLE));
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CHILD | WS_TABSTOP | WS_GROUP));
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW) << "no taskbar entry";
  EXPECT_TRUE(IsWindowVisible(flyout->Handle()));
  RECT screen;
  GetWindowRect(flyout->Handle(), &screen);
  EXPECT_EQ(screen, Rect(150, 150, 190, 170)) << "screen coordinates, not the form's";
  EXPECT_EQ(WindowFromPoint(POINT{160, 160}), flyout->Handle()) << "above the form it floats over";
  EXPECT_EQ(GetFocus(), focusBefore);
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  // The background is never erased.
  EXPECT_EQ(SendMessageA(flyout->Handle(), WM_ERASEBKGND, 0, 0), 1);
}

}  // namespace
