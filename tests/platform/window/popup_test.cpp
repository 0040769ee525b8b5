// Top-level pop-ups placed in screen coordinates: on top, without taking the focus, holding the mouse,
// shaped; and the hint window.

#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowCapture.h"
#include "platform/qt/WindowObject.h"
#include "platform/vcl/PngImage.h"
#include "platform/win/CommCtrl.h"
#include "tests/support/gui/FormTest.h"

using Strings = std::vector<std::string>;

namespace {

// A pop-up as the suite's flyouts and drop-downs make them: a popup window (not a child), a tool window
// (no taskbar button), on top, not activating.
class TPopup : public TRecorder {
 public:
  TPopup(TComponent* owner, Log& log) : TRecorder(owner, "popup", log, {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
    SetVisible(false);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TRecorder::CreateParams(Params);
    Params.Style = (Params.Style & ~(WS_CHILD | WS_TABSTOP | WS_GROUP)) | WS_POPUP;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    Params.WindowClass.style |= CS_SAVEBITS;
  }
};

class Popups : public FormTest {
 protected:
  TPopup* MakePopup() {
    auto* p = new TPopup(form, log);
    p->SetParentWindow(form->Handle());
    p->HandleNeeded();
    return p;
  }
};

TEST_F(Popups, APopupShowsAtScreenCoordinatesWithoutTakingTheFocus) {
  TRecorder* edit = AddRecorder("edit", Rect(10, 10, 100, 40));
  edit->SetFocus();
  Pump();
  TPopup* p = MakePopup();
  SetWindowPos(p->Handle(), HWND_TOPMOST, 500, 300, 120, 80, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Pump();
  RECT r;
  GetWindowRect(p->Handle(), &r);
  EXPECT_EQ(r, (RECT{500, 300, 620, 380}));
  EXPECT_FALSE(GetWindowLongA(p->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(GetWindowLongA(p->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), p->Handle()) << "in front of every other window";
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  EXPECT_EQ(GetFocus(), edit->Handle());
  // A click on it does not activate it either.
  input::Click(p->Handle(), Point(10, 10));
  Pump();
  EXPECT_GE(log.Find("popup:WM_LBUTTONDOWN"), 0);
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  EXPECT_EQ(GetFocus(), edit->Handle());
  delete p;
}

TEST_F(Popups, APopupHoldingTheMouseHearsClicksOutsideIt) {
  TPopup* p = MakePopup();
  SetWindowPos(p->Handle(), HWND_TOPMOST, 500, 300, 120, 80, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetCapture(p->Handle());
  log.Clear();
  // A click on the form, far from the pop-up: the pop-up gets it, in its own coordinates.
  input::Click(form->Handle(), Point(20, 20));
  Pump();
  EXPECT_EQ(log.Only({"popup:WM_", "popup:Mouse"}), (Strings{"popup:WM_LBUTTONDOWN", "popup:MouseDown -380,-180",
                                                             "popup:WM_LBUTTONUP", "popup:MouseUp -380,-180"}));
  ReleaseCapture();
  delete p;
}

TEST_F(Popups, APopupHoldingTheMouseThatMovesHearsItWhereThePointerWas) {
  TPopup* p = MakePopup();
  SetWindowPos(p->Handle(), HWND_TOPMOST, 500, 300, 120, 80, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetCapture(p->Handle());
  log.Clear();
  // Queued while the pop-up is at (500, 300), read after it moved to (450, 250), as a drag image moves.
  input::Click(form->Handle(), Point(20, 20));
  SetWindowPos(p->Handle(), nullptr, 450, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  EXPECT_EQ(log.Only({"popup:Mouse"}), (Strings{"popup:MouseDown -330,-130", "popup:MouseUp -330,-130"}));
  ReleaseCapture();
  delete p;
}

TEST_F(Popups, AShapedPopupLetsThePointThroughWhereItIsCutAway) {
  TPopup* p = MakePopup();
  SetWindowPos(p->Handle(), HWND_TOPMOST, 150, 150, 100, 100, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetWindowRgn(p->Handle(), CreateEllipticRgn(0, 0, 100, 100), TRUE);
  EXPECT_EQ(WindowFromPoint(POINT{200, 200}), p->Handle());
  EXPECT_EQ(WindowFromPoint(POINT{152, 152}), form->Handle()) << "the form shows through the cut corner";
  log.Clear();
  input::Click(form->Handle(), Point(52, 52));  // screen (152, 152)
  Pump();
  EXPECT_EQ(log.Find("popup:WM_LBUTTONDOWN"), -1);
  // Nothing of it shows there.
  Pump();
  EXPECT_EQ(platform_detail::platform_qt::ShownPixel(p->Handle(), POINT{2, 2}), CLR_INVALID);
  EXPECT_NE(platform_detail::platform_qt::ShownPixel(p->Handle(), POINT{50, 50}), CLR_INVALID);
  delete p;
}

TEST_F(Popups, TheScreenPictureCutsEveryShapedPopupToItsRegion) {
  TPopup* popups[] = {MakePopup(), MakePopup()};
  for (int i = 0; i < 2; ++i) {
    popups[i]->PaintColor = clRed;
    SetWindowPos(popups[i]->Handle(), HWND_TOPMOST, 150 + 100 * i, 150, 60, 60, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    SetWindowRgn(popups[i]->Handle(), CreateEllipticRgn(0, 0, 60, 60), TRUE);
  }
  Pump();
  const std::string path = testing::TempDir() + "popups-" + std::to_string(::getpid()) + ".png";
  ASSERT_TRUE(platform_detail::platform_qt::SaveScreenImage(path.c_str()));
  TPngImage png;
  png.LoadFromFile(path.c_str());
  std::remove(path.c_str());
  TBitmap picture;
  picture.Assign(&png);
  // The picture starts 8 pixels above and left of the form at (100, 100), the only other window.
  auto at = [&](int x, int y) { return ColorToRGB(picture.Canvas()->Pixels(x - 92, y - 92)); };
  for (int i = 0; i < 2; ++i) {
    const int left = 150 + 100 * i;
    EXPECT_EQ(at(left + 30, 180), RGB(255, 0, 0)) << i;
    EXPECT_NE(at(left + 1, 151), RGB(255, 0, 0)) << i << ": the corner is cut away";
  }
  delete popups[0];
  delete popups[1];
}

TEST_F(Popups, TheHintWindowMeasuresShowsAndReleasesItsWindow) {
  auto* hint = new THintWindow(form);
  const TRect need = hint->CalcHintRect(400, "Hello there", nullptr);
  EXPECT_EQ(need.left, 0);
  EXPECT_GT(need.right, hint->Canvas()->TextWidth("Hello there"));
  EXPECT_GT(need.bottom, 0);
  TRect at = need;
  OffsetRect(&at, 300, 200);
  hint->ActivateHint(at, "Hello there");
  Pump();
  ASSERT_TRUE(hint->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(hint->Handle()));
  EXPECT_EQ(hint->Left(), 300);
  EXPECT_EQ(hint->Top(), 200);
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  EXPECT_EQ(PixelAt(hint->Handle(), 1, hint->ClientHeight() - 2), GetSysColor(COLOR_INFOBK));
  EXPECT_EQ(SendMessageA(hint->Handle(), WM_NCHITTEST, 0, MAKELPARAM(301, 201)), HTTRANSPARENT);
  // The pointer passes through to the form beneath, in the program and on the desktop: laid over the text it
  // shows whole, the hint must not take the pointer from the control that shows it.
  EXPECT_EQ(WindowFromPoint(POINT{301, 201}), form->Handle());
  EXPECT_TRUE(platform_detail::wnd::Live(hint->Handle())->host->windowFlags() & Qt::WindowTransparentForInput);
  hint->ReleaseHandle();
  EXPECT_FALSE(hint->HandleAllocated());
}

}  // namespace
