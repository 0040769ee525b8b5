// The scrolling control: scroll messages turned into positions, the models and the window bars, the wheel
// switch, focus moves and content moved without its fixed header.

#include <string>
#include <vector>

#include "controls/Gsscrollcontrol.h"
#include "gsscroll_support.h"
#include "platform/testing/ManualClock.h"
#include "platform/win/WinScroll.h"

using namespace Gsscrollcontrol;
using namespace gsscroll_test;

namespace {

// A scrolling control that moves 10 pixels per position and writes down what reaches it.
class TProbe : public TGsScrollControl {
 public:
  explicit TProbe(TComponent* AOwner) : TGsScrollControl(AOwner) {
    OnVerticalScroll = [this](TObject*, int Position) { Events.push_back("v" + std::to_string(Position)); };
    OnHorizontalScroll = [this](TObject*, int Position) { Events.push_back("h" + std::to_string(Position)); };
  }
  std::vector<std::string> Events;   // scroll events with the position they carried
  std::vector<std::string> Scrolls;  // ScrollContent calls as "dx,dy"

 protected:
  int GetHorzOffset(int OldPos, int NewPos) override { return (OldPos - NewPos) * 10; }
  int GetVertOffset(int OldPos, int NewPos) override { return (OldPos - NewPos) * 10; }
  void ScrollContent(TGsCustomScrollBar* ScrollBar, int DX, int DY) override {
    Scrolls.push_back(std::to_string(DX) + "," + std::to_string(DY));
    TGsScrollControl::ScrollContent(ScrollBar, DX, DY);
  }
};

class ScrollControl : public FormTest {
 protected:
  TProbe* MakeProbe() { return Shown(Add<TProbe>(Rect(10, 10, 210, 160))); }
  void SetModel(TGsCustomScrollBar* bar, int max, int page, int pos) {
    bar->BeginUpdate();
    bar->SetMax(max);
    bar->SetPageSize(page);
    bar->SetPosition(pos);
    bar->EndUpdate();
  }
};

TEST_F(ScrollControl, ScrollCodesMoveTheModelWithinTheLastFullPage) {
  struct Case {
    UINT message;
    int code;
    int start;
    int position;
    TScrollKind kind;
    const char* scroll;  // the ScrollContent call, "" for none
  };
  // Max 100, page 10, line step 1, page step 10.
  const Case cases[] = {
      {WM_VSCROLL, SB_LINEDOWN, 40, 41, rkLine, "0,-10"},     {WM_VSCROLL, SB_LINEUP, 40, 39, rkLine, "0,10"},
      {WM_VSCROLL, SB_LINEUP, 0, 0, rkLine, "0,0"},           {WM_VSCROLL, SB_PAGEDOWN, 40, 50, rkPage, "0,-100"},
      {WM_VSCROLL, SB_PAGEUP, 5, 0, rkPage, "0,50"},          {WM_VSCROLL, SB_TOP, 40, 0, rkTopBottom, "0,400"},
      {WM_VSCROLL, SB_BOTTOM, 0, 91, rkTopBottom, "0,-910"},   // Max - PageSize + 1, not Max
      {WM_VSCROLL, SB_LINEDOWN, 91, 91, rkLine, "0,0"},        // 92 is pulled back: nothing moves
      {WM_VSCROLL, SB_THUMBPOSITION, 30, 30, rkThumb, "0,0"},  // the window bar's own position
      {WM_VSCROLL, SB_ENDSCROLL, 40, 40, rkIdle, ""},          // only the event again
      {WM_HSCROLL, SB_LINEDOWN, 40, 41, rkLine, "-10,0"},     {WM_HSCROLL, SB_PAGEDOWN, 95, 91, rkPage, "40,0"},
  };
  for (const Case& c : cases) {
    TProbe* p = MakeProbe();
    TGsScrollBar* bar = c.message == WM_VSCROLL ? p->VertScrollBar() : p->HorzScrollBar();
    bar->SetPageChange(10);
    SetModel(bar, 100, 10, c.start);
    p->Events.clear();
    p->Scrolls.clear();
    SendMessageA(p->Handle(), c.message, static_cast<WPARAM>(c.code), 0);
    const std::string what = std::to_string(c.code) + " from " + std::to_string(c.start);
    EXPECT_EQ(bar->Position(), c.position) << what;
    EXPECT_EQ(bar->LastScrollKind(), c.kind) << what;
    EXPECT_EQ(GetScrollPos(p->Handle(), bar->BarCode()), c.position) << what << ": the window bar follows";
    std::vector<std::string> scrolls;
    if (*c.scroll) scrolls.push_back(c.scroll);
    EXPECT_EQ(p->Scrolls, scrolls) << what;
    const std::string event = (c.message == WM_VSCROLL ? "v" : "h") + std::to_string(c.position);
    EXPECT_EQ(p->Events, std::vector<std::string>{event}) << what;
    delete p;
  }
}

TEST_F(ScrollControl, PositionsAreClampedAndUpdatesDoNotScroll) {
  TProbe* p = MakeProbe();
  TGsScrollBar* bar = p->VertScrollBar();
  bar->SetMax(100);
  bar->SetPageSize(10);
  bar->SetPosition(150);
  EXPECT_EQ(bar->Position(), 100);
  bar->SetPosition(-5);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(bar->PreviousPosition(), 100);

  // Inside BeginUpdate/EndUpdate the window bar moves but the content does not, and EndUpdate adds nothing.
  p->Scrolls.clear();
  bar->BeginUpdate();
  bar->SetPosition(30);
  EXPECT_EQ(GetScrollPos(p->Handle(), SB_VERT), 30);
  bar->EndUpdate();
  EXPECT_TRUE(p->Scrolls.empty());
  bar->SetManualScroll(true);
  bar->MoveBy(5);
  EXPECT_EQ(bar->Position(), 35);
  EXPECT_TRUE(p->Scrolls.empty());
  bar->SetManualScroll(false);

  // A smaller range pulls the position back and scrolls the content with it.
  bar->SetPosition(5);
  p->Scrolls.clear();
  bar->SetMax(0);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(p->Scrolls, std::vector<std::string>{"0,50"});

  // Last asks for Max - PageSize + 1, which is negative when the page is larger than the range.
  bar->SetMax(5);
  bar->Last();
  EXPECT_EQ(bar->Position(), 0);
  bar->SetMax(100);
  bar->Last();
  EXPECT_EQ(bar->Position(), 91);
  EXPECT_TRUE(bar->IsLast());
  bar->First();
  EXPECT_TRUE(bar->IsFirst());
  bar->SetPageSize(0);
  EXPECT_EQ(bar->PageSize(), 1);
}

TEST_F(ScrollControl, NextPriorAndPagingGoThroughTheScrollMessages) {
  TProbe* p = MakeProbe();
  TGsScrollBar* bar = p->VertScrollBar();
  bar->SetPageChange(10);
  SetModel(bar, 100, 10, 0);
  p->Events.clear();
  bar->Prior();  // nothing above the top
  bar->Next();
  bar->Next();
  bar->PageDown();
  bar->Prior();
  bar->PageUp();
  EXPECT_EQ(p->Events, (std::vector<std::string>{"v1", "v2", "v12", "v11", "v1"}));
  // Without a range nothing is sent.
  SetModel(bar, 0, 10, 0);
  p->Events.clear();
  bar->Next();
  bar->PageDown();
  EXPECT_TRUE(p->Events.empty());
}

TEST_F(ScrollControl, ModelsSetBeforeTheWindowAreAppliedWhenItIsMade) {
  auto* p = new TProbe(form);
  p->VertScrollBar()->SetMax(100);
  p->VertScrollBar()->SetPageSize(10);
  p->VertScrollBar()->SetPosition(30);
  p->HorzScrollBar()->SetMax(50);
  p->HorzScrollBar()->SetPageSize(20);
  EXPECT_FALSE(p->HandleAllocated());
  p->SetBoundsRect(Rect(10, 10, 210, 160));
  p->SetParent(form);
  Pump();
  ASSERT_TRUE(p->HandleAllocated());
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  GetScrollInfo(p->Handle(), SB_VERT, &info);
  EXPECT_EQ(info.nMax, 100);
  EXPECT_EQ(info.nPage, 10u);
  EXPECT_EQ(info.nPos, 30);
  GetScrollInfo(p->Handle(), SB_HORZ, &info);
  EXPECT_EQ(info.nMax, 50);
  EXPECT_EQ(info.nPage, 20u);
  // Both bars take their room from the client area.
  EXPECT_LT(p->ClientWidth(), 200);
  EXPECT_LT(p->ClientHeight(), 150);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(p->Handle(), GWL_STYLE));
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN), WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN);
}

TEST_F(ScrollControl, AutoHideHidesTheBarAndWithoutItTheBarIsDisabled) {
  TProbe* p = MakeProbe();
  TGsScrollBar* bar = p->VertScrollBar();
  const int fullWidth = p->ClientWidth();
  SetModel(bar, 100, 10, 0);
  Pump();
  const int withBar = p->ClientWidth();
  EXPECT_LT(withBar, fullWidth);
  EXPECT_TRUE(bar->Visible());

  bar->SetMax(5);  // the page covers the range
  Pump();
  EXPECT_EQ(p->ClientWidth(), fullWidth) << "hidden";
  EXPECT_FALSE(bar->Visible());

  bar->SetAutoHide(false);
  Pump();
  EXPECT_EQ(p->ClientWidth(), withBar) << "shown again, disabled";
  EXPECT_TRUE(bar->Visible());
  // A click on its down arrow reports nothing.
  p->Events.clear();
  const POINT downArrow{withBar + 5, p->ClientHeight() - 5};
  Press(p->Handle(), downArrow);
  Release(p->Handle(), downArrow);
  EXPECT_TRUE(p->Events.empty());

  // With a range again the arrow works.
  bar->SetMax(100);
  Pump();
  Press(p->Handle(), downArrow);
  Release(p->Handle(), downArrow);
  EXPECT_EQ(bar->Position(), 1);
}

TEST_F(ScrollControl, TheWheelIsTakenWithoutItsEventsWhileEnabled) {
  TProbe* p = MakeProbe();
  int controlEvents = 0;
  int formEvents = 0;
  p->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { ++controlEvents; };
  p->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { ++controlEvents; };
  form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { ++formEvents; };
  p->SetFocus();
  Pump();
  input::Wheel(p->Handle(), POINT{20, 20}, -120);
  input::Wheel(p->Handle(), POINT{20, 20}, 120);
  Pump();
  EXPECT_EQ(controlEvents, 0);
  EXPECT_EQ(formEvents, 0) << "not passed on to the parent";
  EXPECT_EQ(p->VertScrollBar()->Position(), 0) << "the scrolling belongs to a descendant";

  p->SetMouseWheelEnabled(false);
  input::Wheel(p->Handle(), POINT{20, 20}, -120);
  Pump();
  EXPECT_EQ(controlEvents, 1);
}

TEST_F(ScrollControl, FocusMovesBackwardAndForwardOnTheForm) {
  TProbe* a = Shown(Add<TProbe>(Rect(10, 10, 60, 60)));
  TProbe* b = Shown(Add<TProbe>(Rect(70, 10, 120, 60)));
  TProbe* c = Shown(Add<TProbe>(Rect(130, 10, 180, 60)));
  for (TProbe* p : {a, b, c}) p->SetTabStop(true);
  b->TryFocus();
  Pump();
  EXPECT_EQ(GetFocus(), b->Handle());
  b->SelectNextControl();
  Pump();
  EXPECT_EQ(GetFocus(), c->Handle());
  c->SelectPrevControl();
  Pump();
  EXPECT_EQ(GetFocus(), b->Handle());
  b->SelectPrevControl();
  Pump();
  EXPECT_EQ(GetFocus(), a->Handle()) << "backward, with no key held";
  EXPECT_EQ(SendMessageA(a->Handle(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollControl, RollModeShowsItsMarkCapturesAndFollowsThePointer) {
  platform_testing::ManualClock clock;  // no roll ticks while the pointer moves
  TProbe* p = MakeProbe();
  SetModel(p->VertScrollBar(), 100, 10, 50);
  const HWND h = p->Handle();
  EXPECT_NE(Screen->Cursors(crRoll), Screen->Cursors(crDefault)) << "the roll cursors are registered";
  EXPECT_NE(Screen->Cursors(crRollUp), Screen->Cursors(crRollDown));

  Press(h, POINT{100, 60}, VK_MBUTTON);
  EXPECT_TRUE(p->ViewState().Contains(vsRolling));
  EXPECT_EQ(p->RollOrigin(), Point(100, 60));
  Gsflyoutcontrol::TRollShadow* mark = p->RollIndicator();
  EXPECT_TRUE(IsWindowVisible(mark->Handle()));
  const TPoint origin = p->ClientToScreen(Point(100, 60));
  RECT placed;
  GetWindowRect(mark->Handle(), &placed);
  EXPECT_EQ(placed, Rect(origin.x - 7, origin.y - 11, origin.x + 25, origin.y + 21));
  EXPECT_EQ(mark->Cursor(), crRoll);
  EXPECT_EQ(GetCapture(), h);
  EXPECT_TRUE(p->RollTicker()->Enabled());

  struct Step {
    int y;
    TCursor cursor;
    TRollDirection direction;
  };
  const Step steps[] = {{50, crRollUp, TRollDirection{rdUp}},
                        {55, crRoll, TRollDirection{}},
                        {66, crRollDown, TRollDirection{rdDown}},
                        {65, crRoll, TRollDirection{}},
                        {300, crRollDown, TRollDirection{rdDown}}};
  for (const Step& s : steps) {
    Move(h, POINT{100, s.y});
    EXPECT_EQ(Screen->Cursor(), s.cursor) << s.y;
    EXPECT_EQ(mark->Cursor(), s.cursor) << s.y;
    EXPECT_EQ(p->RollDirection(), s.direction) << s.y;
  }

  // Any release ends it, here the left button's while the middle one is still down.
  Press(h, POINT{100, 300});
  Release(h, POINT{100, 300});
  EXPECT_FALSE(p->ViewState().Contains(vsRolling));
  EXPECT_FALSE(IsWindowVisible(mark->Handle()));
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(p->RollTicker()->Enabled());
  Release(h, POINT{100, 300}, VK_MBUTTON);
}

TEST_F(ScrollControl, RollModeScrollsALinePerTickFasterFartherFromItsOrigin) {
  platform_testing::ManualClock clock;
  TProbe* p = MakeProbe();
  TGsScrollBar* bar = p->VertScrollBar();
  SetModel(bar, 100, 10, 50);
  const HWND h = p->Handle();
  Press(h, POINT{100, 60}, VK_MBUTTON);
  Move(h, POINT{100, 100});  // 40 below the origin: down, a tick every 100 - 40 ms
  p->Events.clear();
  clock.AdvanceTime(10);  // the first tick: the 1 ms start goes at the window timers' 10 ms
  EXPECT_EQ(bar->Position(), 51);
  clock.AdvanceTime(59);
  EXPECT_EQ(bar->Position(), 51);
  clock.AdvanceTime(1);
  EXPECT_EQ(bar->Position(), 52);
  EXPECT_EQ(p->Events, (std::vector<std::string>{"v51", "v52"})) << "one line scroll message per tick";

  Move(h, POINT{100, 20});  // 40 above: up
  clock.AdvanceTime(60);
  EXPECT_EQ(bar->Position(), 51);

  Move(h, POINT{100, 200});  // 100 pixels or more away: as fast as the timer goes
  clock.AdvanceTime(60);
  EXPECT_EQ(bar->Position(), 52);
  clock.AdvanceTime(30);
  EXPECT_EQ(bar->Position(), 55);

  Move(h, POINT{100, 63});  // within 5 pixels of the origin: the timer runs, nothing scrolls
  clock.AdvanceTime(200);
  EXPECT_EQ(bar->Position(), 55);
  EXPECT_TRUE(p->RollTicker()->Enabled());

  Move(h, POINT{100, 200});
  Release(h, POINT{100, 200}, VK_MBUTTON);
  const int released = bar->Position();
  clock.AdvanceTime(1000);
  EXPECT_EQ(bar->Position(), released) << "nothing after the release";
}

TEST_F(ScrollControl, EveryReleaseResetsTheCursorAndCaptureAndRollingNeedsItsStyle) {
  TProbe* p = MakeProbe();
  const HWND h = p->Handle();
  Screen->SetCursor(crDrag);
  Press(h, POINT{50, 50});
  Release(h, POINT{50, 50});
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(GetCapture(), nullptr);

  p->SetScrollStyle(TGsScrollStyle{});
  Press(h, POINT{50, 50}, VK_MBUTTON);
  EXPECT_FALSE(p->ViewState().Contains(vsRolling));
  EXPECT_FALSE(IsWindowVisible(p->RollIndicator()->Handle()));
  Release(h, POINT{50, 50}, VK_MBUTTON);
}

// A control with a fixed 20-pixel red header over rows of 20 pixels, each row in its own grey; only the body
// scrolls.
class THeadered : public TGsScrollControl {
 public:
  explicit THeadered(TComponent* AOwner) : TGsScrollControl(AOwner) {}
  static TColor RowColor(int row) { return static_cast<TColor>(RGB(row * 20, row * 20, 200)); }

 protected:
  int GetVertOffset(int OldPos, int NewPos) override { return (OldPos - NewPos) * 20; }
  void Paint() override {
    const TRect client = ClientRect();
    SetVertClipRect(Rect(0, 20, client.right, client.bottom));
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(Rect(0, 0, client.right, 20));
    for (int row = VertScrollBar()->Position(), y = 20; y < client.bottom; ++row, y += 20) {
      Canvas()->Brush()->SetColor(RowColor(row));
      Canvas()->FillRect(Rect(0, y, client.right, y + 20));
    }
  }
};

TEST_F(ScrollControl, ScrollingBackDoesNotCopyTheHeaderIntoTheBody) {
  auto* h = Shown(Add<THeadered>(Rect(10, 10, 210, 210)));
  h->VertScrollBar()->SetMax(20);
  h->VertScrollBar()->SetPageSize(5);
  h->VertScrollBar()->SetPosition(3);
  h->Repaint();
  Pump();
  h->VertScrollBar()->SetPosition(2);  // content moves down by 20 pixels
  Pump();
  const COLORREF red = static_cast<COLORREF>(ColorToRGB(clRed));
  EXPECT_EQ(PixelAt(h->Handle(), 30, 10), red);
  for (int y : {21, 30, 39}) {
    EXPECT_EQ(PixelAt(h->Handle(), 30, y), static_cast<COLORREF>(THeadered::RowColor(2))) << y;
  }
  EXPECT_EQ(PixelAt(h->Handle(), 30, 45), static_cast<COLORREF>(THeadered::RowColor(3)));
}

TEST_F(ScrollControl, AssigningAnotherBarCopiesNothingAndAnythingElseIsAnError) {
  TProbe* p = MakeProbe();
  TGsScrollBar other(p, nullptr);
  other.SetMax(70);
  p->SetVertScrollBar(&other);
  EXPECT_EQ(p->VertScrollBar()->Max(), 0);
  TStringList strings;
  EXPECT_THROW(p->VertScrollBar()->Assign(&strings), Exception);
}

}  // namespace
