// The Win32 window functions on their own: creation and destruction, geometry, window procedures, the
// queue, timers, z-order, focus and the keyboard state.

#include <map>

#include "tests/support/Waits.h"
#include "tests/support/gui/FormTest.h"

using Strings = std::vector<std::string>;

namespace {

// A window class whose procedure writes what it gets into a log (per window, by its name in GWL_USERDATA).
Log g_log;

LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  const char* name = reinterpret_cast<const char*>(GetWindowLongPtrA(h, GWL_USERDATA));
  if (m != WM_NCHITTEST && m != WM_SETCURSOR && m != WM_GETMINMAXINFO && m != WM_NCPAINT && m != WM_PAINT &&
      m != WM_ERASEBKGND && m != WM_NCACTIVATE) {
    g_log.Add(std::string(name ? name : "?") + ":" + MessageName(m));
  }
  if (m == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(l);
    SetWindowLongPtrA(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    g_log.entries.back() = std::string(static_cast<const char*>(cs->lpCreateParams)) + ":WM_NCCREATE";
  }
  return DefWindowProcA(h, m, w, l);
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc;
    if (!GetClassInfoA(HInstance, "RecordingWindow", &wc)) {
      wc = WNDCLASSA{};
      wc.lpfnWndProc = RecordingProc;
      wc.lpszClassName = "RecordingWindow";
      wc.style = CS_DBLCLKS;
      ASSERT_NE(RegisterClassA(&wc), 0);
    }
    g_log.Clear();
  }
  void TearDown() override {
    for (HWND h : made_) {
      if (IsWindow(h)) DestroyWindow(h);
    }
    Pump();
  }
  HWND Make(const char* name, DWORD style, int x, int y, int w, int h, HWND parent = nullptr, DWORD ex = 0) {
    HWND made = CreateWindowExA(ex, "RecordingWindow", name, style, x, y, w, h, parent, nullptr, HInstance,
                                const_cast<char*>(name));
    made_.push_back(made);
    return made;
  }
  std::vector<HWND> made_;
};

TEST_F(Windows, CreatingShowingAndDestroyingSendTheirMessagesInOrder) {
  HWND top = Make("top", WS_POPUP, 50, 60, 200, 100);
  ASSERT_TRUE(top);
  EXPECT_EQ(g_log.entries,
            (Strings{"top:WM_NCCREATE", "top:WM_NCCALCSIZE", "top:WM_CREATE", "top:WM_SIZE", "top:WM_MOVE"}));
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, top);
  g_log.Clear();
  ShowWindow(top, SW_SHOWNOACTIVATE);
  EXPECT_EQ(g_log.Only({"top:"}),
            (Strings{"top:WM_SHOWWINDOW", "top:WM_WINDOWPOSCHANGING", "top:WM_WINDOWPOSCHANGED"}));
  EXPECT_TRUE(IsWindowVisible(child));
  g_log.Clear();
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(g_log.Only({"top:WM_DESTROY", "top:WM_NCDESTROY", "child:WM_DESTROY", "child:WM_NCDESTROY"}),
            (Strings{"top:WM_DESTROY", "child:WM_DESTROY", "child:WM_NCDESTROY", "top:WM_NCDESTROY"}));
}

TEST_F(Windows, AnUnknownClassOrAChildWithoutParentMakesNoWindow) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, HInstance, nullptr),
            nullptr);
  EXPECT_EQ(Make("orphan", WS_CHILD, 0, 0, 10, 10), nullptr);
}

TEST_F(Windows, AChildOfTheDesktopIsATopLevelWindowThatNeverActivates) {
  HWND top = Make("top", WS_POPUP, 0, 0, 200, 200);
  ShowWindow(top, SW_SHOW);
  Pump();
  ASSERT_EQ(GetActiveWindow(), top);
  HWND popup = Make("popup", WS_CHILD, 300, 40, 80, 60, GetDesktopWindow());
  ASSERT_TRUE(popup);
  EXPECT_EQ(GetAncestor(popup, GA_PARENT), GetDesktopWindow());
  SetWindowPos(popup, HWND_TOP, 310, 50, 80, 60, SWP_SHOWWINDOW);
  Pump();
  EXPECT_TRUE(IsWindowVisible(popup));
  RECT r;
  GetWindowRect(popup, &r);
  EXPECT_EQ(r.left, 310) << "placed in screen coordinates";
  EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(Windows, CoordinatesMapBetweenWindowsAndTheScreen) {
  HWND top = Make("top", WS_POPUP | WS_BORDER, 100, 50, 300, 200);
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, 20, 30, 50, 40, top);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r, (RECT{121, 81, 171, 121})) << "the parent's border moves its client area by 1";
  POINT p{5, 6};
  ClientToScreen(child, &p);
  EXPECT_EQ(p, (POINT{126, 87}));
  ScreenToClient(top, &p);
  EXPECT_EQ(p, (POINT{25, 36}));
  POINT q{0, 0};
  MapWindowPoints(child, top, &q, 1);
  EXPECT_EQ(q, (POINT{20, 30}));
  GetClientRect(top, &r);
  EXPECT_EQ(r, (RECT{0, 0, 298, 198}));
  EXPECT_EQ(GetParent(child), top);
  MoveWindow(child, 40, 30, 50, 40, TRUE);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 141);
}

TEST_F(Windows, WindowFromPointFindsTheFrontmostVisibleWindow) {
  HWND top = Make("top", WS_POPUP, 100, 100, 300, 200);
  HWND back = Make("back", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top);
  HWND front = Make("front", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, top);
  ShowWindow(top, SW_SHOWNOACTIVATE);
  EXPECT_EQ(WindowFromPoint(POINT{170, 170}), front) << "created later, lies in front";
  EXPECT_EQ(WindowFromPoint(POINT{115, 115}), back);
  EXPECT_EQ(WindowFromPoint(POINT{390, 290}), top);
  EXPECT_EQ(GetWindow(top, GW_CHILD), front);
  SetWindowPos(front, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(WindowFromPoint(POINT{170, 170}), back);
  EXPECT_EQ(GetWindow(back, GW_HWNDNEXT), front);
  EnableWindow(back, FALSE);
  EXPECT_EQ(WindowFromPoint(POINT{115, 115}), top) << "a disabled child leaves the point to its parent";
  ShowWindow(back, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(POINT{170, 170}), front);
}

TEST_F(Windows, AWindowRegionShapesWhereTheWindowIs) {
  HWND top = Make("round", WS_POPUP, 100, 100, 100, 100);
  ShowWindow(top, SW_SHOWNOACTIVATE);
  SetWindowRgn(top, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  EXPECT_EQ(WindowFromPoint(POINT{150, 150}), top);
  EXPECT_EQ(WindowFromPoint(POINT{102, 102}), nullptr) << "the corner is cut away";
  EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(102, 102)), HTNOWHERE);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(top, copy), COMPLEXREGION);
  DeleteObject(copy);
}

class Subclasser : public TObject {
 public:
  WNDPROC previous = nullptr;
  HWND window = nullptr;
  int seen = 0;
  void Hook(TMessage& m) {
    if (m.Msg == WM_USER) {
      ++seen;
      m.Result = 42;
      return;
    }
    m.Result = CallWindowProcA(previous, window, m.Msg, m.WParam, m.LParam);
  }
};

TEST_F(Windows, AWindowProcedureCanBeReplacedAndCalledOnThrough) {
  HWND top = Make("top", WS_POPUP, 0, 0, 50, 50);
  Subclasser s;
  s.window = top;
  WNDPROC hook = MakeObjectInstance(TWndMethod(&s, &Subclasser::Hook));
  s.previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(hook)));
  g_log.Clear();
  EXPECT_EQ(SendMessageA(top, WM_USER, 0, 0), 42);
  EXPECT_EQ(SendMessageA(top, WM_USER + 1, 0, 0), 0);
  EXPECT_EQ(s.seen, 1);
  EXPECT_EQ(g_log.entries, (Strings{"top:WM_USER+1"})) << "passed on to the old procedure";
  SetWindowLongPtrA(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(s.previous));
  FreeObjectInstance(hook);
}

TEST_F(Windows, RegisteredMessagesAreTheSameForTheSameName) {
  const UINT a = RegisterWindowMessageA("TaskbarCreated");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("taskbarcreated"), a);
  EXPECT_NE(RegisterWindowMessageA("Something else"), a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

class Receiver : public TObject {
 public:
  std::vector<UINT> got;
  void Handle(TMessage& m) { got.push_back(m.Msg); }
};

TEST_F(Windows, AHiddenUtilityWindowHearsSentPostedAndTimerMessages) {
  Receiver r;
  HWND h = AllocateHWnd(TWndMethod(&r, &Receiver::Handle));
  ASSERT_TRUE(h);
  EXPECT_FALSE(IsWindowVisible(h));
  SendMessageA(h, WM_USER, 0, 0);
  PostMessageA(h, WM_USER + 1, 0, 0);
  SetTimer(h, 7, 10, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return std::count(r.got.begin(), r.got.end(), WM_TIMER) >= 2; }));
  KillTimer(h, 7);
  EXPECT_EQ(r.got[0], WM_USER);
  EXPECT_EQ(r.got[1], WM_USER + 1);
  DeallocateHWnd(h);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 0);
}

TEST_F(Windows, PeekMessageHonoursItsFilters) {
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  HWND b = Make("b", WS_POPUP, 0, 0, 10, 10);
  Pump();
  PostMessageA(a, WM_USER, 1, 0);
  PostMessageA(b, WM_USER + 1, 2, 0);
  PostMessageA(a, WM_USER + 2, 3, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1) << "PM_NOREMOVE left it";
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
}

TEST_F(Windows, QuitComesAfterWhatWasAlreadyQueuedAndEndsGetMessage) {
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  Pump();
  PostQuitMessage(3);
  PostMessageA(a, WM_USER, 0, 0);
  const Watchdog watchdog("GetMessage with two messages queued");
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(Windows, MessagesForADestroyedWindowAreDropped) {
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  Pump();
  PostMessageA(a, WM_USER, 0, 0);
  DestroyWindow(a);
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

namespace {
int g_procTicks = 0;
void CountTick(HWND, UINT, UINT_PTR, DWORD) { ++g_procTicks; }
}  // namespace

TEST_F(Windows, TimersTickAndAKilledTimerLeavesNothingQueued) {
  HWND a = Make("a", WS_POPUP, 0, 0, 10, 10);
  SetTimer(a, 1, 10, nullptr);
  // Let a tick wait in the queue without handling it.
  MSG m;
  EXPECT_TRUE(WaitUntil([&] {
    Sleep(5);
    return PeekMessageA(&m, a, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE;
  }));
  EXPECT_TRUE(KillTimer(a, 1));
  EXPECT_FALSE(PeekMessageA(&m, a, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_FALSE(KillTimer(a, 1));
  g_procTicks = 0;
  const UINT_PTR id = SetTimer(nullptr, 0, 10, CountTick);
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(WaitUntil([] { return g_procTicks >= 2; }));
  KillTimer(nullptr, id);
}

TEST_F(Windows, FocusMovesWithItsMessages) {
  HWND top = Make("top", WS_POPUP, 0, 0, 200, 200);
  HWND a = Make("a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
  HWND b = Make("b", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, top);
  ShowWindow(top, SW_SHOW);
  Pump();
  SetFocus(a);
  g_log.Clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(g_log.Only({"a:WM_KILLFOCUS", "b:WM_SETFOCUS"}), (Strings{"a:WM_KILLFOCUS", "b:WM_SETFOCUS"}));
  EXPECT_EQ(GetActiveWindow(), top);
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetFocus(), nullptr) << "disabling the focused window takes the focus away";
}

TEST_F(Windows, TheKeyboardStateFollowsTheKeys) {
  HWND top = Make("top", WS_POPUP, 0, 0, 100, 100);
  ShowWindow(top, SW_SHOW);
  SetFocus(top);
  input::KeyDown(VK_SHIFT);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  Pump();
  EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "once its key message has been handled";
  input::KeyDown('Q', "Q");
  EXPECT_LT(GetAsyncKeyState('Q'), 0);
  input::KeyUp('Q');
  input::KeyUp(VK_SHIFT);
  EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
  Pump();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState('Q'), 0);
  EXPECT_GE(g_log.Find("top:WM_CHAR"), 0);
}

// What a handler of each key message sees of Shift, by message.
std::vector<std::string> g_shiftSeen;

LRESULT ShiftWatchingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if ((m == WM_KEYDOWN || m == WM_CHAR || m == WM_KEYUP) && w != VK_SHIFT) {
    g_shiftSeen.push_back(MessageName(m) + (GetKeyState(VK_SHIFT) < 0 ? " shift" : " -"));
  }
  return RecordingProc(h, m, w, l);
}

// The keys were pressed and released before the loop ran: each message still sees the keys of its moment.
TEST_F(Windows, KeyStateIsThatOfTheMessageBeingHandled) {
  HWND top = Make("top", WS_POPUP, 0, 0, 100, 100);
  SetWindowLongPtrA(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ShiftWatchingProc));
  ShowWindow(top, SW_SHOW);
  SetFocus(top);
  Pump();
  g_shiftSeen.clear();
  input::KeyDown(VK_SHIFT);
  input::Key('Q', "Q");
  input::KeyUp(VK_SHIFT);
  input::Key('Q', "q");
  Pump();
  EXPECT_EQ(g_shiftSeen, (Strings{"WM_KEYDOWN shift", "WM_CHAR shift", "WM_KEYUP shift", "WM_KEYDOWN -", "WM_CHAR -",
                                  "WM_KEYUP -"}));
  EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
}

TEST_F(Windows, TheWorkAreaAndTheMonitorsComeFromTheScreen) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_GT(work.right - work.left, 0);
  const RECT probe{10, 10, 20, 20};
  HMONITOR m = MonitorFromRect(&probe, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info;
  ASSERT_TRUE(GetMonitorInfoA(m, &info));
  EXPECT_EQ(info.rcWork, work);
  EXPECT_TRUE(info.dwFlags & MONITORINFOF_PRIMARY);
  RECT desk;
  EXPECT_TRUE(GetWindowRect(GetDesktopWindow(), &desk));
  EXPECT_EQ(desk.right, GetSystemMetrics(SM_CXSCREEN));
}

}  // namespace
