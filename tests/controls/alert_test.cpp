// The pop-up notice and its list: placement beside the desktop panel and stacking, the slide and the delay on
// the manual clock, the close button, the automatic height, painting, and the list's disposal of notices.

#include <string>
#include <vector>

#include "controls/Gscollection.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"
#include "controls_support.h"
#include "platform/testing/DesktopPanel.h"
#include "platform/testing/ManualClock.h"
#include "platform/win/Shell.h"

using namespace controls_test;
using namespace Gscollection;
using platform_testing::DesktopPanelOverride;
using platform_testing::ManualClock;

namespace {

RECT Screen0() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

RECT PanelAt(UINT edge) {
  const RECT s = Screen0();
  switch (edge) {
    case ABE_LEFT: return RECT{0, 0, 40, s.bottom};
    case ABE_TOP: return RECT{0, 0, s.right, 30};
    default: return RECT{0, s.bottom - 40, s.right, s.bottom};
  }
}

TRect Placed(TGsAlertWindow* n) {
  RECT r;
  GetWindowRect(n->Handle(), &r);
  return r;
}

class AlertTest : public FormTest {
 protected:
  TGsAlertWindow* Make() {
    auto* n = new TGsAlertWindow(form);
    n->OnClose = [this, n](TObject*) {
      events += "close;";
      (void)n;
    };
    n->OnCloseClick = [this](TObject*) { events += "closeclick;"; };
    n->OnAlertClosing = [this](TObject*) { events += "closing;"; };
    n->OnPopup = [this](TObject*) { events += "popup;"; };
    return n;
  }
  std::string events;
};

TEST_F(AlertTest, NoticesSitOnThePanelAndStackAboveTheHighestOpenOne) {
  struct Case {
    const char* name;
    bool panel;
    UINT edge;
  } cases[] = {
      {"bottom", true, ABE_BOTTOM}, {"top", true, ABE_TOP}, {"none", false, ABE_BOTTOM}, {"left", true, ABE_LEFT}};
  const RECT screen = Screen0();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<DesktopPanelOverride> panel;
    if (c.panel) panel = std::make_unique<DesktopPanelOverride>(c.edge, PanelAt(c.edge));
    ManualClock clock;
    const bool top = c.panel && c.edge == ABE_TOP;
    // The line the notices rise from (bottom panels: its top; no panel: the screen's bottom; side panels: the
    // bottom of the work area) or hang from (a top panel's bottom).
    const int line = !c.panel               ? screen.bottom
                     : top                  ? PanelAt(ABE_TOP).bottom
                     : c.edge == ABE_BOTTOM ? PanelAt(ABE_BOTTOM).top
                                            : Screen->WorkAreaRect().bottom;
    TGsAlertWindow* first = Make();
    first->Popup();
    clock.AdvanceTime(300);
    TRect r = Placed(first);
    EXPECT_EQ(r.left, screen.right - 211 - 16);
    EXPECT_EQ(r.right - r.left, 211);
    EXPECT_EQ(r.bottom - r.top, 116);
    EXPECT_EQ(top ? r.top : r.bottom, line);
    TGsAlertWindow* second = Make();
    second->SetHeight(80);
    second->Popup();
    clock.AdvanceTime(300);
    const TRect r2 = Placed(second);
    if (top)
      EXPECT_EQ(r2.top, r.bottom);
    else
      EXPECT_EQ(r2.bottom, r.top);
    first->DoClose();
    TGsAlertWindow* third = Make();
    third->Popup();
    clock.AdvanceTime(300);
    const TRect r3 = Placed(third);
    if (top)
      EXPECT_EQ(r3.top, r2.bottom) << "above the highest still open, not in the freed place";
    else
      EXPECT_EQ(r3.bottom, r2.top) << "above the highest still open, not in the freed place";
    second->DoClose();
    third->DoClose();
    EXPECT_FALSE(IsWindowVisible(third->Handle()));
    EXPECT_EQ(third->Height(), 116) << "the full height back";
    delete first;
    delete second;
    delete third;
  }
}

TEST_F(AlertTest, SlidesFivePixelsATickOnTheSystemsShortestTimerAndRaisesOnPopupOnce) {
  DesktopPanelOverride panel(ABE_BOTTOM, PanelAt(ABE_BOTTOM));
  ManualClock clock;
  TGsAlertWindow* n = Make();
  n->Popup();
  EXPECT_EQ(n->Height(), 0);
  for (int tick = 1; tick <= 23; ++tick) {
    clock.AdvanceTime(10);
    ASSERT_EQ(n->Height(), 5 * tick) << tick;
    ASSERT_EQ(Placed(n).bottom, PanelAt(ABE_BOTTOM).top) << "the lower edge stays on the panel";
  }
  clock.AdvanceTime(10);
  EXPECT_EQ(n->Height(), 116);
  EXPECT_EQ(events, "popup;");
  clock.AdvanceTime(1000);
  EXPECT_EQ(events, "popup;");
  n->DoClose();
  delete n;
}

TEST_F(AlertTest, TheDelayWaitsWhileThePointerIsOverTheNotice) {
  DesktopPanelOverride panel(ABE_BOTTOM, PanelAt(ABE_BOTTOM));
  ManualClock clock;
  TGsAlertWindow* n = Make();
  n->SetCloseDelay(1000);
  n->Popup();
  clock.AdvanceTime(300);
  input::MouseMove(n->Handle(), POINT{60, 60});
  Pump();
  clock.AdvanceTime(3000);
  EXPECT_EQ(n->Height(), 116) << "stays while the pointer is over it";
  input::MouseMove(form->Handle(), POINT{5, 5});
  Pump();
  clock.AdvanceTime(930);  // delay ticks at 240 + k * 1000: just before the one at 4240
  EXPECT_EQ(n->Height(), 116);
  clock.AdvanceTime(20);
  EXPECT_LT(n->Height(), 116) << "sliding out from the next delay tick";
  clock.AdvanceTime(300);
  EXPECT_FALSE(n->PoppedUp());
  EXPECT_EQ(events, "popup;close;closing;");
  delete n;

  for (int delay : {-1, 0}) {
    SCOPED_TRACE(delay);
    TGsAlertWindow* kept = Make();
    kept->SetCloseDelay(delay);
    kept->Popup();
    clock.AdvanceTime(30000);
    EXPECT_TRUE(kept->PoppedUp());
    EXPECT_EQ(kept->Height(), 116);
    kept->Close();
    clock.AdvanceTime(300);
    EXPECT_FALSE(kept->PoppedUp()) << "Close slides it out";
    delete kept;
  }
}

TEST_F(AlertTest, TheCloseButtonHidesAtOnceAndRaisesItsEventsInOrder) {
  DesktopPanelOverride panel(ABE_BOTTOM, PanelAt(ABE_BOTTOM));
  ManualClock clock;
  TGsAlertWindow* n = Make();
  const int w = n->Width();
  EXPECT_EQ(n->GetCloseButtonRect(), (TRect{w - 15, 9, w - 7, 17}));
  n->Popup();
  clock.AdvanceTime(300);
  events.clear();
  input::Click(n->Handle(), POINT{w - 7, 17});
  Pump();
  EXPECT_TRUE(n->PoppedUp()) << "just outside";
  input::Click(n->Handle(), POINT{w - 15, 9});
  Pump();
  EXPECT_EQ(events, "closeclick;close;closing;");
  EXPECT_FALSE(n->PoppedUp());
  EXPECT_FALSE(IsWindowVisible(n->Handle()));
  delete n;
}

TEST_F(AlertTest, PopupWithTextAndDelayKeepsWhatIsEmptyOrZero) {
  ManualClock clock;
  TGsAlertWindow* n = Make();
  n->SetText("kept");
  n->SetCloseDelay(1234);
  n->Popup("", 0);
  EXPECT_EQ(n->Text(), "kept");
  EXPECT_EQ(n->CloseDelay(), 1234);
  n->Popup("new", 2000);
  EXPECT_EQ(n->Text(), "new");
  EXPECT_EQ(n->CloseDelay(), 2000);
  n->Popup("%d updates for %s", {3, String("Trovix")});
  EXPECT_EQ(n->Text(), "3 updates for Trovix");
  EXPECT_THROW(n->Popup("%d", {String("text")}), EConvertError) << "a mismatched argument is refused";
  n->DoClose();
  delete n;
}

TEST_F(AlertTest, AutomaticHeight) {
  auto probe = MakeBitmap(10, 10);
  TGsAlertWindow* n = Make();
  n->HandleNeeded();
  probe->Canvas()->SetFont(n->Canvas()->Font());
  const int line = probe->Canvas()->TextHeight("Xg");
  const int html =
      Gssharedcommon::ProcessHTML(probe->Canvas(), TRect{2, 24, 209, 114}, "a<br>b<br>c", TPoint{0, 0},
                                  Gsclasses::TIndent{0, 0}, Gssharedcommon::rtMeasure, Gsclasses::wkWordWrap)
          .ExtentBottom;
  ASSERT_GT(html, line) << "three lines";
  struct Case {
    const char* name;
    TAlertOptions options;
    bool wrap;
    const char* text;
    int margins;  // top and bottom each
    int expected;
  } cases[] = {
      {"one line", TAlertOptions{aoAutoSize}, false, "one line", 0, 22 + line},
      {"margins", TAlertOptions{aoAutoSize}, false, "one line", 6, 22 + 12 + line},
      {"options link", TAlertOptions{aoAutoSize, aoOptionsLink}, false, "one line", 0, 22 + 2 * line},
      {"html", TAlertOptions{aoAutoSize, aoHtmlText}, false, "a<br>b<br>c", 0, 22 + html},
      {"wrapped", TAlertOptions{aoAutoSize}, true, "word word word word word word word word word word word word", 0, 0},
      {"not automatic", TAlertOptions{}, false, "one line", 0, 116},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    n->SetOptions(TAlertOptions{});
    n->SetHeight(116);
    n->TextMargins()->SetRect(0, c.margins, 0, c.margins);
    n->SetWordWrap(c.wrap);
    n->SetText(c.text);
    n->SetOptions(c.options);
    if (c.expected) {
      EXPECT_EQ(n->Height(), c.expected);
    } else {
      EXPECT_GE(n->Height(), 22 + 2 * line) << "wrapped over several lines";
    }
  }
  ManualClock clock;
  n->SetOptions(TAlertOptions{aoAutoSize});
  n->SetText("x");
  const int height = n->Height();
  n->Popup();
  clock.AdvanceTime(300);
  n->SetText("<a>many</a><br>lines<br>now");
  n->SetOptions(TAlertOptions{aoAutoSize, aoHtmlText});
  EXPECT_EQ(n->Height(), height) << "a notice on screen keeps its height";
  n->DoClose();
  delete n;
}

TEST_F(AlertTest, PaintsItsFrameHeaderAndCloseButton) {
  ThemesOn plain(false);
  DesktopPanelOverride panel(ABE_BOTTOM, PanelAt(ABE_BOTTOM));
  ManualClock clock;
  TGsAlertWindow* n = Make();
  n->SetCaption("Updates");
  n->SetText("Three updates");
  n->Popup();
  clock.AdvanceTime(300);
  Pump();
  const TColor fill = Gsthemessupport::SchemeColor(Gsthemessupport::seBtnFace);
  auto rgb = [](TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); };
  const int w = n->Width();
  EXPECT_EQ(PixelAt(n->Handle(), 0, 0), rgb(Gsshareddraw::Lighten(fill, -53)));
  EXPECT_EQ(PixelAt(n->Handle(), 1, 1), rgb(clWhite));
  EXPECT_EQ(PixelAt(n->Handle(), 3, 2), rgb(fill)) << "the header gradient starts in the fill colour";
  EXPECT_EQ(PixelAt(n->Handle(), 3, 22), rgb(fill)) << "the line under the header";
  EXPECT_EQ(PixelAt(n->Handle(), 3, 23), rgb(clWhite));
  EXPECT_EQ(PixelAt(n->Handle(), w - 14, 10), 0xC0C0C0u) << "the close button's cross";
  input::MouseMove(n->Handle(), POINT{w - 12, 12});
  Pump();
  EXPECT_EQ(PixelAt(n->Handle(), w - 14, 10), 0xE08800u) << "hovered";
  EXPECT_NE(PixelAt(n->Handle(), w - 15, 9), 0x00FF00u) << "lime is left out";
  n->DoClose();
  delete n;

  // No taller than its header: the message area has no rows and nothing divides by its span.
  TGsAlertWindow* flat = Make();
  flat->SetHeight(22);
  flat->Popup();
  clock.AdvanceTime(300);
  Pump();
  EXPECT_EQ(PixelAt(flat->Handle(), 0, 0), rgb(Gsshareddraw::Lighten(fill, -53)));
  flat->DoClose();
  delete flat;
}

TEST_F(AlertTest, LeavingOverALinkDoesNotLeaveTheHandCursorBehind) {
  DesktopPanelOverride panel(ABE_BOTTOM, PanelAt(ABE_BOTTOM));
  ManualClock clock;
  TGsAlertWindow* n = Make();
  n->SetOptions(TAlertOptions{aoHtmlText});
  n->SetText("<a href=\"opt\">link link link</a>");
  std::string href;
  n->OnLinkClick = [&](TObject*, const String& h) { href = h; };
  n->Popup();
  clock.AdvanceTime(300);
  Pump();
  const TCursor before = Screen->Cursor();
  input::MouseMove(n->Handle(), POINT{6, 30});
  Pump();
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  input::MouseMove(form->Handle(), POINT{5, 5});
  Pump();
  EXPECT_EQ(Screen->Cursor(), before) << "restored when the pointer leaves";
  input::MouseMove(n->Handle(), POINT{6, 30});
  input::Click(n->Handle(), POINT{6, 30});
  Pump();
  EXPECT_EQ(href, "opt");
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  n->DoClose();
  EXPECT_EQ(Screen->Cursor(), before) << "restored when the notice closes";
  delete n;
}

// ---- The list ----

class AlertListTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    panel = std::make_unique<DesktopPanelOverride>(ABE_BOTTOM, PanelAt(ABE_BOTTOM));
    clock = std::make_unique<ManualClock>();
    list = new TGsAlertList(form);
  }
  void TearDown() override {
    clock.reset();
    panel.reset();
    FormTest::TearDown();
  }
  TGsAlertWindow* Up(const char* caption) {
    TGsAlertWindow* n = list->Add(caption, "text", true);
    n->SetCloseDelay(500);
    n->OnClose = [this, caption](TObject*) { closed += std::string(caption) + ";"; };
    return n;
  }
  std::unique_ptr<DesktopPanelOverride> panel;
  std::unique_ptr<ManualClock> clock;
  TGsAlertList* list = nullptr;
  std::string closed;
};

TEST_F(AlertListTest, ATimedOutNoticeIsTakenOutAndFreedForEachCombinationOfTheFlags) {
  struct Case {
    bool release, remove;
    int countAfter, ownedAfter;
  } cases[] = {{true, true, 0, 0}, {true, false, 0, 0}, {false, true, 0, 1}, {false, false, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.release << c.remove);
    list->AutoRelease = c.release;
    list->AutoRemove = c.remove;
    TGsAlertWindow* n = Up("a");
    EXPECT_EQ(list->GetAlert(0), n);
    clock->AdvanceTime(2000);
    EXPECT_EQ(closed, "a;");
    EXPECT_EQ(list->Count(), c.countAfter);
    EXPECT_EQ(list->ComponentCount(), c.ownedAfter);
    if (!c.release) {
      EXPECT_EQ(list->IndexOf(n), c.remove ? -1 : 0);
      if (c.remove) delete n;  // otherwise Clear frees it
    }
    list->Clear();
    closed.clear();
  }
}

TEST_F(AlertListTest, DestroyingTheListClosesTheNoticesOnScreen) {
  Up("a");
  Up("b");
  clock->AdvanceTime(300);
  delete list;
  EXPECT_EQ(closed, "b;a;");
}

TEST_F(AlertListTest, WithAutoRemoveOffDestroyingTheListFreesEachNoticeOnce) {
  list->AutoRemove = false;
  Up("a");
  Up("b");
  clock->AdvanceTime(300);
  delete list;
  EXPECT_EQ(closed, "b;a;");
}

TEST_F(AlertListTest, ClearFreesTheNoticesOnScreenOnce) {
  Up("a");
  Up("b");
  clock->AdvanceTime(300);
  list->Clear();
  EXPECT_EQ(closed, "a;b;");
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->ComponentCount(), 0);
  // The stack is free again: a new notice sits on the panel.
  TGsAlertWindow* n = Up("c");
  clock->AdvanceTime(300);
  EXPECT_EQ(Placed(n).bottom, PanelAt(ABE_BOTTOM).top);
}

TEST_F(AlertListTest, ACopyTakesTheLookAndTheHandlers) {
  TGsAlertWindow* source = Up("a");
  source->SetHeaderSize(30);
  source->TextMargins()->SetRect(40, 1, 2, 3);
  source->PopupLocation = plLeft;
  TGsAlertWindow* copy = list->AddCopy(source, true);
  EXPECT_EQ(copy->Caption(), "a");
  EXPECT_EQ(copy->HeaderSize(), 30);
  EXPECT_EQ(copy->TextMargins()->Left(), 40);
  EXPECT_EQ(copy->PopupLocation, plLeft);
  clock->AdvanceTime(300);
  EXPECT_EQ(Placed(copy).left, 16);
  clock->AdvanceTime(2000);
  EXPECT_EQ(closed, "a;a;") << "the OnClose handler was copied";
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(AlertTest, AnOwnerMayFreeTheNoticeInsideOnAlertClosing) {
  DesktopPanelOverride panel(ABE_BOTTOM, PanelAt(ABE_BOTTOM));
  ManualClock clock;
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    input::MouseMove(form->Handle(), POINT{5, 5});  // the pointer away from the notices' corner
    Pump();
    TGsAlertWindow* n = Make();
    bool freed = false;
    n->SetCloseDelay(500);
    n->OnAlertClosing = [&freed, n](TObject*) {
      freed = true;
      if (!n->Destroying()) delete n;  // a notice on its way out is not freed again
    };
    n->Popup();
    clock.AdvanceTime(300);
    if (how == 0)
      input::Click(n->Handle(), POINT{n->Width() - 12, 12});  // the close button
    else if (how == 1)
      clock.AdvanceTime(2000);  // the last slide-out tick
    else
      delete n;  // the destructor of a shown notice
    Pump();
    EXPECT_TRUE(freed);
  }
}

}  // namespace
