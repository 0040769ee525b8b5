// Notices on every edge of a chosen desktop panel, and their slides and time-out on a clock the test moves.
#include <gtest/gtest.h>

#include "components/NoticePopUp.h"
#include "platform/testing/DesktopPanel.h"
#include "platform/testing/ManualClock.h"
#include "platform/win/Shell.h"
#include "tests/support/gui/Loop.h"

namespace {

using platform_testing::DesktopPanelOverride;
using platform_testing::ManualClock;

class NoticePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Pump();
    notice = std::make_unique<TNoticePopUp>(nullptr);
    notice->Width = 300;
    notice->Height = 200;
    notice->TimeOut = 6;
    notice->ScrollSpeed = 100;
    notice->Options = TNoticePopupOptions{msnSystemFont, msnCascadePopups, msnAllowScroll};
  }
  void TearDown() override {
    notice->ClosePopUps();
    Pump();
    notice.reset();
    Screen->SetPixelsPerInch(96);
  }
  TfrmNoticePopUp* Last() const { return notice->Notices().empty() ? nullptr : notice->Notices().back(); }
  std::unique_ptr<TNoticePopUp> notice;
};

// The screen, and a 40-pixel panel along one edge of it.
RECT Panel(UINT edge, const RECT& s) {
  switch (edge) {
    case ABE_LEFT: return RECT{s.left, s.top, s.left + 40, s.bottom};
    case ABE_TOP: return RECT{s.left, s.top, s.right, s.top + 40};
    case ABE_RIGHT: return RECT{s.right - 40, s.top, s.right, s.bottom};
    default: return RECT{s.left, s.bottom - 40, s.right, s.bottom};
  }
}

TEST_F(NoticePanelTest, PlacementOnEveryEdge) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  for (int dpi : {96, 120}) {
    const int w = MulDiv(300, dpi, 96), h = MulDiv(200, dpi, 96);
    for (UINT edge : {ABE_LEFT, ABE_TOP, ABE_RIGHT, ABE_BOTTOM}) {
      DesktopPanelOverride panel(edge, Panel(edge, screen));
      Screen->SetPixelsPerInch(dpi);
      ManualClock clock;
      ASSERT_EQ(TNoticePopUp::GetEdge(), int(edge));
      const TRect work = Screen->WorkAreaRect();
      ASSERT_TRUE(notice->ShowPopUp());
      TfrmNoticePopUp* first = Last();
      clock.AdvanceTime(100);  // slid in
      ASSERT_FALSE(first->tmrScroll->Enabled()) << edge;
      EXPECT_EQ(first->Width(), w);
      EXPECT_EQ(first->Height(), h);
      ASSERT_TRUE(notice->ShowPopUp());
      TfrmNoticePopUp* second = Last();
      clock.AdvanceTime(100);
      switch (edge) {
        case ABE_LEFT:
          EXPECT_EQ(first->Left(), work.left + 16);
          EXPECT_EQ(first->Top() + h, work.bottom - 2);
          EXPECT_EQ(first->Top() - second->Top(), h + 2);
          break;
        case ABE_TOP:
          EXPECT_EQ(first->Left() + w, work.right - 16);
          EXPECT_EQ(first->Top(), work.top + 2);
          EXPECT_EQ(second->Top() - first->Top(), h + 2) << "stacked downwards from a top panel";
          break;
        default:
          EXPECT_EQ(first->Left() + w, work.right - 16) << edge;
          EXPECT_EQ(first->Top() + h, work.bottom - 2) << edge;
          EXPECT_EQ(first->Top() - second->Top(), h + 2) << edge;
          break;
      }
      notice->ClosePopUps();
      Pump();
    }
  }
}

TEST_F(NoticePanelTest, TimeOutAndSlideBackOnTheClock) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  DesktopPanelOverride panel(ABE_BOTTOM, Panel(ABE_BOTTOM, screen));
  ManualClock clock;
  ASSERT_TRUE(notice->ShowPopUp());
  TfrmNoticePopUp* n = Last();
  clock.AdvanceTime(10);
  EXPECT_EQ(n->Height(), 101) << "one step of 100 pixels";
  clock.AdvanceTime(10);
  EXPECT_EQ(n->Height(), 200);
  clock.AdvanceTime(5990);
  EXPECT_EQ(n->Height(), 200) << "still up just before the time-out";
  clock.AdvanceTime(20);
  EXPECT_EQ(n->Height(), 100) << "sliding back";
  clock.AdvanceTime(20);
  Pump();
  EXPECT_TRUE(notice->Notices().empty());
}

}  // namespace
