// The standard scroll bars: what clicks, holds and drags report, the hide rule, the layout of the
// non-client area.

#include "platform/vcl/ExtCtrls.h"
#include "tests/support/gui/FormTest.h"

using Strings = std::vector<std::string>;

namespace {

// A recorder with a vertical scroll bar that also notes the track position GetScrollInfo reports while it
// handles each scroll message.
class TScrolled : public TRecorder {
 public:
  TScrolled(TComponent* owner, Log& log, DWORD style, DWORD exStyle)
      : TRecorder(owner, "s", log, {WM_VSCROLL, WM_HSCROLL, WM_SIZE}), style_(style), exStyle_(exStyle) {}
  std::vector<int> TrackPositions;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_VSCROLL) {
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_VERT, &si);
      TrackPositions.push_back(si.nTrackPos);
    }
    TRecorder::Dispatch(Message);
  }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TRecorder::CreateParams(Params);
    Params.Style |= style_;
    Params.ExStyle |= exStyle_;
  }

 private:
  DWORD style_;
  DWORD exStyle_;
};

class ScrollBars : public FormTest {
 protected:
  TScrolled* MakeScrolled(DWORD style = WS_VSCROLL, DWORD exStyle = 0) {
    auto* s = new TScrolled(form, log, style, exStyle);
    s->SetBounds(10, 10, 100, 100);
    s->SetParent(form);
    Pump();
    return s;
  }
  void SetRange(HWND h, int max, UINT page, UINT extra = 0) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | extra;
    si.nMin = 0;
    si.nMax = max;
    si.nPage = page;
    si.nPos = 0;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    Pump();
  }
  // Points of the vertical bar of a 100 x 100 window without a border, in client coordinates (the bar lies
  // right of the 84-pixel client area): arrows 16 high, the track between them.
  static constexpr POINT kDownArrow{90, 92};
  static constexpr POINT kUpArrow{90, 5};
  void Press(HWND h, POINT p) {
    input::MouseDown(h, p, VK_LBUTTON);
    Pump();
  }
  void Release(HWND h, POINT p) {
    input::MouseUp(h, p, VK_LBUTTON);
    Pump();
  }
};

TEST_F(ScrollBars, LineAndPageClicksReportTheirCodesThenEndScroll) {
  TScrolled* s = MakeScrolled();
  SetRange(s->Handle(), 99, 10);
  log.Clear();
  Press(s->Handle(), kDownArrow);
  Release(s->Handle(), kDownArrow);
  Press(s->Handle(), kUpArrow);
  Release(s->Handle(), kUpArrow);
  Press(s->Handle(), POINT{90, 60});  // the track below the thumb, which is at the top
  Release(s->Handle(), POINT{90, 60});
  EXPECT_EQ(log.Only({"s:WM_VSCROLL"}), (Strings{"s:WM_VSCROLL 1", "s:WM_VSCROLL 8", "s:WM_VSCROLL 0", "s:WM_VSCROLL 8",
                                                 "s:WM_VSCROLL 3", "s:WM_VSCROLL 8"}));
  // The window sets the position; the bar never moves by itself.
  EXPECT_EQ(GetScrollPos(s->Handle(), SB_VERT), 0);
  // A page click above the thumb once the window moved it down.
  SetScrollPos(s->Handle(), SB_VERT, 90, TRUE);
  log.Clear();
  Press(s->Handle(), POINT{90, 30});
  Release(s->Handle(), POINT{90, 30});
  EXPECT_EQ(log.Only({"s:WM_VSCROLL"}), (Strings{"s:WM_VSCROLL 2", "s:WM_VSCROLL 8"}));
}

TEST_F(ScrollBars, APressAndReleaseReadTogetherAreOneClick) {
  TScrolled* s = MakeScrolled();
  SetRange(s->Handle(), 99, 10);
  log.Clear();
  input::MouseDown(s->Handle(), kDownArrow, VK_LBUTTON);
  input::MouseUp(s->Handle(), kDownArrow, VK_LBUTTON);
  Pump();
  EXPECT_EQ(log.Only({"s:WM_VSCROLL"}), (Strings{"s:WM_VSCROLL 1", "s:WM_VSCROLL 8"}));
  // Nothing keeps repeating afterwards.
  const std::size_t count = log.entries.size();
  TTimer witness(nullptr);
  witness.SetInterval(10);
  int ticks = 0;
  witness.SetOnTimer([&](TObject*) { ++ticks; });
  EXPECT_TRUE(WaitUntil([&] { return ticks >= 50; }));
  EXPECT_EQ(log.entries.size(), count);
}

TEST_F(ScrollBars, DraggingTheThumbTracksItsPosition) {
  TScrolled* s = MakeScrolled();
  SetRange(s->Handle(), 99, 10);
  log.Clear();
  using namespace input;
  MouseDown(s->Handle(), POINT{90, 20}, VK_LBUTTON);  // on the thumb (top of the track)
  Pump();
  MouseMove(s->Handle(), POINT{90, 50});
  Pump();
  MouseMove(s->Handle(), POINT{90, 300});  // far below: the thumb stops at the end
  Pump();
  MouseUp(s->Handle(), POINT{90, 300}, VK_LBUTTON);
  Pump();
  const Strings codes = log.Only({"s:WM_VSCROLL"});
  ASSERT_EQ(codes.size(), 4u);
  EXPECT_EQ(codes[0].rfind("s:WM_VSCROLL 5@", 0), 0u);
  const int middle = std::stoi(codes[0].substr(codes[0].find('@') + 1));
  EXPECT_GT(middle, 30);
  EXPECT_LT(middle, 60);
  EXPECT_EQ(codes[1], "s:WM_VSCROLL 5@90") << "the highest position is nMax - nPage + 1";
  EXPECT_EQ(codes[2], "s:WM_VSCROLL 4@90");
  EXPECT_EQ(codes[3], "s:WM_VSCROLL 8");
  // GetScrollInfo(SIF_TRACKPOS) follows the thumb while it is dragged.
  ASSERT_EQ(s->TrackPositions.size(), 4u);
  EXPECT_EQ(s->TrackPositions[0], middle);
  EXPECT_EQ(s->TrackPositions[1], 90);
  EXPECT_EQ(s->TrackPositions[2], 90);
  EXPECT_EQ(GetScrollPos(s->Handle(), SB_VERT), 0) << "until the window sets it";
}

TEST_F(ScrollBars, HoldingAnArrowRepeatsItsCode) {
  TScrolled* s = MakeScrolled();
  SetRange(s->Handle(), 99, 10);
  log.Clear();
  Press(s->Handle(), kDownArrow);
  EXPECT_TRUE(WaitUntil([&] { return log.Only({"s:WM_VSCROLL 1"}).size() >= 3; }));
  Release(s->Handle(), kDownArrow);
  EXPECT_EQ(log.Only({"s:WM_VSCROLL"}).back(), "s:WM_VSCROLL 8");
}

TEST_F(ScrollBars, ABarWhoseRangeFitsThePageIsHidden) {
  TScrolled* s = MakeScrolled();
  SetRange(s->Handle(), 99, 10);
  EXPECT_TRUE(GetWindowLongA(s->Handle(), GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(s->ClientWidth(), 84);
  log.Clear();
  SetRange(s->Handle(), 9, 10);
  EXPECT_FALSE(GetWindowLongA(s->Handle(), GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(s->ClientWidth(), 100);
  EXPECT_GE(log.Find("s:WM_SIZE"), 0) << "the client area grew";
  SetRange(s->Handle(), 10, 10);
  EXPECT_TRUE(GetWindowLongA(s->Handle(), GWL_STYLE) & WS_VSCROLL) << "one position left to scroll";
  // With SIF_DISABLENOSCROLL the bar stays, disabled: clicks report nothing.
  SetRange(s->Handle(), 5, 10, SIF_DISABLENOSCROLL);
  EXPECT_TRUE(GetWindowLongA(s->Handle(), GWL_STYLE) & WS_VSCROLL);
  log.Clear();
  Press(s->Handle(), kDownArrow);
  Release(s->Handle(), kDownArrow);
  EXPECT_TRUE(log.Only({"s:WM_VSCROLL"}).empty());
}

TEST_F(ScrollBars, PositionsAreKeptInsideTheRange) {
  TScrolled* s = MakeScrolled();
  SetRange(s->Handle(), 100, 10);
  SetScrollPos(s->Handle(), SB_VERT, 150, TRUE);
  EXPECT_EQ(GetScrollPos(s->Handle(), SB_VERT), 91);
  SetScrollPos(s->Handle(), SB_VERT, -5, TRUE);
  EXPECT_EQ(GetScrollPos(s->Handle(), SB_VERT), 0);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(s->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nMax, 100);
  EXPECT_EQ(si.nPage, 10u);
  EXPECT_EQ(si.nTrackPos, 0);
}

TEST_F(ScrollBars, ADisabledBarTakesNoClicks) {
  TScrolled* s = MakeScrolled();
  SetRange(s->Handle(), 99, 10);
  EXPECT_TRUE(EnableScrollBar(s->Handle(), SB_VERT, ESB_DISABLE_BOTH));
  log.Clear();
  Press(s->Handle(), kDownArrow);
  Release(s->Handle(), kDownArrow);
  EXPECT_TRUE(log.Only({"s:WM_VSCROLL"}).empty());
  EnableScrollBar(s->Handle(), SB_VERT, ESB_DISABLE_DOWN);
  Press(s->Handle(), kDownArrow);
  Release(s->Handle(), kDownArrow);
  Press(s->Handle(), kUpArrow);
  Release(s->Handle(), kUpArrow);
  EXPECT_EQ(log.Only({"s:WM_VSCROLL"}), (Strings{"s:WM_VSCROLL 0", "s:WM_VSCROLL 8"}));
}

struct FrameCase {
  const char* name;
  DWORD style;
  DWORD exStyle;
  RECT client;  // in window coordinates
};

class NonClientLayout : public ScrollBars, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(NonClientLayout, BordersAndBarsSurroundTheClientArea) {
  const FrameCase& c = GetParam();
  TScrolled* s = MakeScrolled(c.style, c.exStyle);
  // A range that needs scrolling keeps each bar of the style on show.
  if (c.style & WS_VSCROLL) SetScrollRange(s->Handle(), SB_VERT, 0, 500, TRUE);
  if (c.style & WS_HSCROLL) SetScrollRange(s->Handle(), SB_HORZ, 0, 500, TRUE);
  RECT client;
  GetClientRect(s->Handle(), &client);
  EXPECT_EQ(client.right, c.client.right - c.client.left);
  EXPECT_EQ(client.bottom, c.client.bottom - c.client.top);
  POINT origin{0, 0};
  ClientToScreen(s->Handle(), &origin);
  RECT window;
  GetWindowRect(s->Handle(), &window);
  EXPECT_EQ(origin.x - window.left, c.client.left);
  EXPECT_EQ(origin.y - window.top, c.client.top);
  auto hit = [&](int x, int y) {
    return SendMessageA(s->Handle(), WM_NCHITTEST, 0, MAKELPARAM(window.left + x, window.top + y));
  };
  EXPECT_EQ(hit(c.client.left + 2, c.client.top + 2), HTCLIENT);
  if (c.style & WS_VSCROLL) {
    EXPECT_EQ(hit(c.client.right + 4, c.client.top + 20), HTVSCROLL);
  }
  if (c.style & WS_HSCROLL) {
    EXPECT_EQ(hit(c.client.left + 20, c.client.bottom + 4), HTHSCROLL);
  }
  if (c.client.left > 0) {
    EXPECT_EQ(hit(0, 50), HTBORDER);
  }
  EXPECT_EQ(hit(-1, 50), HTNOWHERE);
}

INSTANTIATE_TEST_SUITE_P(Frames, NonClientLayout,
                         ::testing::Values(FrameCase{"plain", 0, 0, RECT{0, 0, 100, 100}},
                                           FrameCase{"border", WS_BORDER, 0, RECT{1, 1, 99, 99}},
                                           FrameCase{"clientEdge", 0, WS_EX_CLIENTEDGE, RECT{2, 2, 98, 98}},
                                           FrameCase{"borderAndEdge", WS_BORDER, WS_EX_CLIENTEDGE, RECT{3, 3, 97, 97}},
                                           FrameCase{"vertical", WS_VSCROLL, 0, RECT{0, 0, 84, 100}},
                                           FrameCase{"both", WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE,
                                                     RECT{2, 2, 82, 82}}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace
