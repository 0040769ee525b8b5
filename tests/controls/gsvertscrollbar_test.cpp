// The owner-drawn vertical bar and the framed control: thumb geometry, presses, drag, hover, painting.

#include <cmath>
#include <memory>
#include <set>

#include "controls/Gsscrollcontrol.h"
#include "controls/Gsthemessupport.h"
#include "gsscroll_support.h"
#include "platform/testing/ManualClock.h"
#include "platform/win/Metrics.h"
#include "platform/win/Themes.h"

using namespace Gsscrollcontrol;
using namespace gsscroll_test;

namespace {

class TFramed : public TGsControl {
 public:
  using TGsControl::TGsControl;
  // Lays the bar out where a popup puts it: right of the content, inside the frame.
  void Arrange(int max) {
    VertScrollBar()->SetVisible(true);
    const TRect r = GetVertScrollBarRect();
    VertScrollBar()->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    VertScrollBar()->SetMax(max);
    VertScrollBar()->SetVisible(true);
  }
};

class VertScrollBar : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    themes_ = GetThemeAppProperties();
    size = GetSystemMetrics(SM_CXVSCROLL);
  }
  void TearDown() override {
    SetThemeAppProperties(themes_);
    FormTest::TearDown();
  }
  // 120 x 140 client: content 2..102 wide when the bar shows, bar at x 102..118, y 2..138.
  TFramed* MakeFramed(int max) {
    auto* c = Shown(Add<TFramed>(Rect(10, 10, 130, 150)));
    c->Arrange(max);
    Pump();
    return c;
  }
  POINT Middle(const TRect& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  int size = 16;

 private:
  DWORD themes_ = 0;
};

TEST_F(VertScrollBar, TheThumbRunsDownTheTrackInsideTheFrame) {
  TFramed* c = MakeFramed(10);
  TGsVertScrollBar* bar = c->VertScrollBar();
  ASSERT_EQ(bar->GetBoundsRect(), Rect(102, 2, 102 + size, 138));
  EXPECT_EQ(bar->GetClientRect(), Rect(0, 0, size, 136));
  const int inner = 136 - 2 * size;
  EXPECT_EQ(bar->GetInnerHeight(), inner);
  struct Case {
    int max, page, position, top;
  };
  const Case cases[] = {
      {10, 8, 0, size + 2},
      {10, 8, 10, inner - 8 + size + 2},
      {10, 8, 5, 5 * (inner - 8) / 10 + size + 2},
      {4, inner - 2, 1, 0 + size + 2},  // 0.5 rounds to even
      {4, inner - 2, 3, 2 + size + 2},  // 1.5 rounds to even
  };
  for (const Case& k : cases) {
    bar->SetMax(k.max);
    bar->SetPageSize(k.page);
    bar->SetPosition(k.position);
    EXPECT_EQ(bar->GetThumbRect(), Rect(102, k.top, 102 + size, k.top + k.page)) << k.position << "/" << k.max;
  }
  bar->SetPageSize(8);
  bar->SetPosition(5);
  const TRect thumb = bar->GetThumbRect();
  EXPECT_EQ(bar->GetPageUpRect(), Rect(102, 2 + size, 102 + size, thumb.top));
  EXPECT_EQ(bar->GetPageDownRect(), Rect(102, thumb.bottom, 102 + size, 138 - size));
  bar->SetMax(0);
  EXPECT_TRUE(IsRectEmpty(&static_cast<const RECT&>(bar->GetThumbRect())));
}

TEST_F(VertScrollBar, PressesStepAtOnceAndStartTheRepeatUntilRelease) {
  platform_testing::ManualClock clock;  // no repeat between press and release
  TFramed* c = MakeFramed(10);
  TGsVertScrollBar* bar = c->VertScrollBar();
  bar->SetPageChange(3);
  const HWND h = c->Handle();
  struct Case {
    TRect area;
    int start, after;
    TScrollDirection direction;
  };
  const Case cases[] = {
      {bar->GetButtonRect(bkForward), 4, 5, sdLineDown},
      {bar->GetButtonRect(bkForward), 10, 10, sdLineDown},  // clamped at Max, still repeating
      {bar->GetButtonRect(bkBack), 4, 3, sdLineUp},
  };
  for (const Case& k : cases) {
    bar->SetPosition(k.start);
    Press(h, Middle(k.area));
    EXPECT_EQ(bar->Position(), k.after);
    EXPECT_EQ(c->RepeatDirection(), k.direction);
    EXPECT_TRUE(c->RepeatDelayTimer()->Enabled());
    EXPECT_FALSE(c->RepeatStepTimer()->Enabled());
    const TButtonState pushed = k.direction == sdLineDown ? bar->ForwardButtonState() : bar->BackButtonState();
    EXPECT_TRUE(pushed.Contains(tsPushed));
    Release(h, Middle(k.area));
    EXPECT_EQ(c->RepeatDirection(), sdIdle);
    EXPECT_FALSE(c->RepeatDelayTimer()->Enabled());
    EXPECT_FALSE(bar->ForwardButtonState().Contains(tsPushed));
    EXPECT_FALSE(bar->BackButtonState().Contains(tsPushed));
  }
  // Page areas: below and above the thumb.
  bar->SetPosition(4);
  Press(h, Middle(bar->GetPageDownRect()));
  EXPECT_EQ(bar->Position(), 7);
  EXPECT_EQ(c->RepeatDirection(), sdPageDown);
  Release(h, Middle(bar->GetPageDownRect()));
  Press(h, Middle(bar->GetPageUpRect()));
  EXPECT_EQ(bar->Position(), 4);
  EXPECT_EQ(c->RepeatDirection(), sdPageUp);
  Release(h, Middle(bar->GetPageUpRect()));
}

TEST_F(VertScrollBar, HoldingAButtonStepsAtThePressThenAfterTheDelayEveryFiftyMilliseconds) {
  platform_testing::ManualClock clock;
  TFramed* c = MakeFramed(100);
  TGsVertScrollBar* bar = c->VertScrollBar();
  const HWND h = c->Handle();
  const POINT forward = Middle(bar->GetButtonRect(bkForward));
  Press(h, forward);
  EXPECT_EQ(bar->Position(), 1) << "a step at the press";
  clock.AdvanceTime(299);
  EXPECT_EQ(bar->Position(), 1);
  clock.AdvanceTime(1);  // the delay is over: the 50 ms steps begin
  EXPECT_TRUE(c->RepeatStepTimer()->Enabled());
  EXPECT_FALSE(c->RepeatDelayTimer()->Enabled());
  EXPECT_EQ(bar->Position(), 1);
  clock.AdvanceTime(49);
  EXPECT_EQ(bar->Position(), 1);
  clock.AdvanceTime(1);
  EXPECT_EQ(bar->Position(), 2);
  clock.AdvanceTime(100);
  EXPECT_EQ(bar->Position(), 4);
  Release(h, forward);
  clock.AdvanceTime(1000);
  EXPECT_EQ(bar->Position(), 4) << "none after the release";

  // A press released before the delay is over repeats nothing.
  Press(h, forward);
  clock.AdvanceTime(200);
  Release(h, forward);
  clock.AdvanceTime(1000);
  EXPECT_EQ(bar->Position(), 5);
}

TEST_F(VertScrollBar, HoldingThePageAreaKeepsPagingPastThePointer) {
  platform_testing::ManualClock clock;
  TFramed* c = MakeFramed(100);
  TGsVertScrollBar* bar = c->VertScrollBar();
  bar->SetPageChange(10);
  const HWND h = c->Handle();
  const POINT below{110, bar->GetThumbRect().bottom + 10};
  Press(h, below);
  EXPECT_EQ(bar->Position(), 10);
  clock.AdvanceTime(350);
  EXPECT_EQ(bar->Position(), 20);
  clock.AdvanceTime(150);
  EXPECT_EQ(bar->Position(), 50);
  EXPECT_GT(bar->GetThumbRect().top, below.y) << "the thumb has passed the pointer and paging goes on";
  clock.AdvanceTime(500);
  EXPECT_EQ(bar->Position(), 100) << "clamped at the end, still repeating";
  Release(h, below);
  EXPECT_FALSE(c->RepeatStepTimer()->Enabled());
}

TEST_F(VertScrollBar, WithoutARangeATrackPressNeitherPagesNorDrags) {
  TFramed* c = MakeFramed(0);
  TGsVertScrollBar* bar = c->VertScrollBar();
  Press(c->Handle(), POINT{110, 60});
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_FALSE(bar->GetThumbMoving());
  Release(c->Handle(), POINT{110, 60});
}

TEST_F(VertScrollBar, DraggingTheThumbMapsThePointerToPositions) {
  TFramed* c = MakeFramed(10);
  TGsVertScrollBar* bar = c->VertScrollBar();
  const int inner = bar->GetInnerHeight();
  const HWND h = c->Handle();
  const POINT onThumb = Middle(bar->GetThumbRect());
  Press(h, onThumb);
  EXPECT_TRUE(bar->GetThumbMoving());
  // The pointer's track offset divided by the whole track per position (the thumb trails a little).
  const int y = 52;
  Move(h, POINT{110, y + size + 2});
  EXPECT_EQ(bar->Position(), static_cast<int>(std::nearbyint(y / (inner / 10.0))));
  Move(h, POINT{300, 400});  // far outside: still dragging, clamped
  EXPECT_EQ(bar->Position(), 10);
  Release(h, POINT{300, 400});
  EXPECT_FALSE(bar->GetThumbMoving());
  Move(h, POINT{110, size + 2});
  EXPECT_EQ(bar->Position(), 10) << "no drag after release";
}

TEST_F(VertScrollBar, ABarWithoutRoomForItsTrackMapsNoDrag) {
  TFramed* c = MakeFramed(10);
  TGsVertScrollBar* bar = c->VertScrollBar();
  bar->SetPosition(3);
  bar->SetBounds(102, 2, size, 2 * size - 2);
  ASSERT_LE(bar->GetInnerHeight(), 0);
  bar->GetPosition(0, 10);
  EXPECT_EQ(bar->Position(), 3);
  bar->SetBounds(102, 2, size, 2 * size);
  bar->GetPosition(0, 10);
  EXPECT_EQ(bar->Position(), 3);
}

TEST_F(VertScrollBar, HoverMarksFollowThePointerAndLeavingKeepsAPushedThumb) {
  TFramed* c = MakeFramed(10);
  TGsVertScrollBar* bar = c->VertScrollBar();
  const HWND h = c->Handle();
  Move(h, Middle(bar->GetButtonRect(bkForward)));
  EXPECT_TRUE(bar->ForwardButtonState().Contains(tsHover));
  Move(h, Middle(bar->GetButtonRect(bkBack)));
  EXPECT_FALSE(bar->ForwardButtonState().Contains(tsHover));
  EXPECT_TRUE(bar->BackButtonState().Contains(tsHover));
  Move(h, POINT{40, 40});  // the content: outside the bar
  EXPECT_FALSE(bar->BackButtonState().Contains(tsHover));
  const POINT onThumb = Middle(bar->GetThumbRect());
  Move(h, onThumb);
  Press(h, onThumb);
  EXPECT_EQ(bar->ThumbButtonState(), (TButtonState{tsHover, tsPushed}));
  SendMessageA(h, CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(bar->ThumbButtonState(), TButtonState{tsPushed});
  Release(h, onThumb);
}

COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

TEST_F(VertScrollBar, ClassicPaintingDrawsFrameTrackButtonsAndThumb) {
  SetThemeAppProperties(0);
  TFramed* c = MakeFramed(10);
  c->SetColor(clLime);
  c->Repaint();
  Pump();
  const HWND h = c->Handle();
  EXPECT_EQ(PixelAt(h, 0, 50), Rgb(clBlack));
  EXPECT_EQ(PixelAt(h, 1, 50), Rgb(clLime)) << "the inner frame line in the control's colour";
  TGsVertScrollBar* bar = c->VertScrollBar();
  // The track is the two-colour pattern; the thumb face is the button face.
  const TRect down = bar->GetPageDownRect();
  const std::set<COLORREF> pattern{PixelAt(h, 108, down.top + 10), PixelAt(h, 109, down.top + 10)};
  EXPECT_EQ(pattern, (std::set<COLORREF>{Rgb(clBtnHighlight), Rgb(clScrollBar)}));
  const POINT thumb = Middle(bar->GetThumbRect());
  EXPECT_EQ(PixelAt(h, thumb.x, thumb.y), Rgb(clBtnFace));
  // A button is a face with a dark arrow in it.
  for (TScrollButtonKind kind : {bkBack, bkForward}) {
    const TRect b = bar->GetButtonRect(kind);
    int dark = 0;
    for (int y = b.top + 4; y < b.bottom - 4; ++y) dark += PixelAt(h, (b.left + b.right) / 2, y) == Rgb(clBtnText);
    EXPECT_GT(dark, 0) << kind;
  }

  // Without a range (and kept shown): track and buttons only.
  bar->SetAutoHide(false);
  bar->SetMax(0);
  c->Repaint();
  Pump();
  const std::set<COLORREF> track{PixelAt(h, 108, 70), PixelAt(h, 109, 70)};
  EXPECT_EQ(track, (std::set<COLORREF>{Rgb(clBtnHighlight), Rgb(clScrollBar)}));
}

// The plain themed thumb (no gripper) drawn into a bitmap of the thumb's size.
std::unique_ptr<TBitmap> PlainThumb(TFramed* c) {
  const TRect t = c->VertScrollBar()->GetThumbRect();
  auto reference = std::make_unique<TBitmap>();
  reference->SetPixelFormat(pf24bit);
  reference->SetSize(t.right - t.left, t.bottom - t.top);
  Gsthemessupport::ThemeRect(c->Handle(), reference->Canvas()->Handle(), Rect(0, 0, t.right - t.left, t.bottom - t.top),
                             "scrollbar", 3, 1);
  return reference;
}

// Pixels of the thumb as the control painted it that differ from the plain thumb, in rows [top, bottom).
int ThumbDifferences(TFramed* c, int top, int bottom) {
  const TRect t = c->VertScrollBar()->GetThumbRect();
  const std::unique_ptr<TBitmap> reference = PlainThumb(c);
  int differences = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < t.right - t.left; ++x) {
      differences += PixelAt(c->Handle(), t.left + x, t.top + y) != Rgb(reference->Canvas()->Pixels(x, y));
    }
  }
  return differences;
}

TEST_F(VertScrollBar, OnlyAThemedThumbTallerThanSixteenPixelsGetsTheGripper) {
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
  ASSERT_TRUE(Gsthemessupport::IsThemed());
  TFramed* c = MakeFramed(10);
  TGsVertScrollBar* bar = c->VertScrollBar();
  bar->SetPageSize(16);
  c->Repaint();
  Pump();
  EXPECT_EQ(ThumbDifferences(c, 0, 16), 0);
  bar->SetPageSize(17);
  c->Repaint();
  Pump();
  EXPECT_GT(ThumbDifferences(c, 0, 17), 0) << "grip lines over the thumb";
  // The lines lie over the thumb and do not replace it: its ends are untouched.
  EXPECT_EQ(ThumbDifferences(c, 0, 3), 0);
  EXPECT_EQ(ThumbDifferences(c, 14, 17), 0);
}

}  // namespace
