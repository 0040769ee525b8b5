// Containers and displays: tab and page controls, the status bar, the splitter, labels, panels, images and
// scrolling boxes.
#include <string>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ScrollingControls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/gui/FormTest.h"

namespace {

class ContainersTest : public FormTest {
 protected:
  void ClickAt(TWinControl* c, TRect r) {
    input::Click(c->Handle(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
};

}  // namespace

TEST_F(ContainersTest, TabControlRaisesOnChangeForTheUserOnlyAndOnChangingCanRefuse) {
  auto* tabs = Add<TTabControl>(TRect{0, 0, 400, 200});
  tabs->Tabs()->Add("Installed Packages");
  tabs->Tabs()->Add("Available for Installation");
  EXPECT_EQ(tabs->TabIndex(), 0);
  std::vector<std::string> log;
  tabs->OnChanging = [&](TObject*, bool&) { log.push_back("changing " + std::to_string(tabs->TabIndex())); };
  tabs->OnChange = [&](TObject*) { log.push_back("change " + std::to_string(tabs->TabIndex())); };
  tabs->SetTabIndex(1);
  EXPECT_TRUE(log.empty());
  Pump();
  ClickAt(tabs, tabs->TabRect(0));
  EXPECT_EQ(log, (std::vector<std::string>{"changing 1", "change 0"}));
  tabs->OnChanging = [&](TObject*, bool& allow) { allow = false; };
  ClickAt(tabs, tabs->TabRect(1));
  EXPECT_EQ(tabs->TabIndex(), 0);
  EXPECT_EQ(log.size(), 2u);
  tabs->Tabs()->Clear();
  EXPECT_EQ(tabs->TabIndex(), -1);
}

TEST_F(ContainersTest, TabControlChildrenLieInsideItsPageArea) {
  auto* tabs = Add<TTabControl>(TRect{0, 0, 400, 300});
  tabs->SetAlign(alClient);
  tabs->Tabs()->Add("One");
  auto* warning = Add<TPanel>(TRect{0, 0, 100, 21}, tabs);
  warning->SetAlign(alTop);
  auto* upper = Add<TPanel>(TRect{0, 0, 100, 100}, tabs);
  upper->SetAlign(alClient);
  Pump();
  const TRect display = tabs->DisplayRect();
  EXPECT_GT(display.top, 10);
  EXPECT_EQ(warning->Top(), display.top);
  EXPECT_EQ(warning->Width(), display.right - display.left);
  EXPECT_EQ(upper->Top(), display.top + 21);
  EXPECT_EQ(upper->Top() + upper->Height(), display.bottom);
}

TEST_F(ContainersTest, PageControlShowsTheActivePageAndFollowsClicks) {
  auto* pages = Add<TPageControl>(TRect{0, 0, 400, 300});
  std::vector<TTabSheet*> sheets;
  for (const char* caption : {"General Options", "Download Options", "Network Log"}) {
    auto* sheet = new TTabSheet(form);
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    sheets.push_back(sheet);
  }
  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  int changes = 0;
  pages->OnChange = [&](TObject*) { ++changes; };
  pages->SetActivePage(sheets[2]);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(sheets[2]->Visible());
  EXPECT_FALSE(sheets[0]->Visible());
  Pump();
  const TRect display = pages->DisplayRect();
  EXPECT_EQ(sheets[2]->Top(), display.top);
  EXPECT_EQ(sheets[2]->Height(), display.bottom - display.top);
  ClickAt(pages, pages->TabRect(1));
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  EXPECT_EQ(changes, 1);
  sheets[0]->SetTabVisible(false);
  EXPECT_EQ(sheets[1]->TabIndex(), 0);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
}

TEST_F(ContainersTest, StatusBarPanelsHaveTheirWidthsAndTheLastTakesTheRest) {
  auto* bar = Add<TStatusBar>(TRect{0, 0, 400, 19});
  Pump();
  EXPECT_EQ(bar->Align(), alBottom);
  EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
  bar->Panels()->Add()->SetWidth(120);
  bar->Panels()->Add()->SetWidth(80);
  bar->Panels()->Add()->SetWidth(10);
  EXPECT_EQ(bar->PanelRect(0).right, 120);
  EXPECT_EQ(bar->PanelRect(1).left, 120);
  EXPECT_EQ(bar->PanelRect(1).right, 200);
  EXPECT_EQ(bar->PanelRect(2).right, bar->ClientWidth());
}

TEST_F(ContainersTest, StatusBarDrawsAmpersandsTheWayTheSystemDoes) {
  // "&&" shows one ampersand, so a text whose ampersands were doubled shows as it was typed.
  auto* bar = Add<TStatusBar>(TRect{0, 0, 400, 19});
  bar->SetSimplePanel(true);
  const COLORREF face = static_cast<COLORREF>(ColorToRGB(clBtnFace));
  auto inkWidth = [&](const String& text) {
    bar->SetSimpleText(text);
    bar->Repaint();
    Pump();
    int last = -1;
    const int first = FirstInkColumn(bar->Handle(), face, 3, bar->ClientHeight() - 1);
    HDC dc = GetDC(bar->Handle());
    for (int x = bar->ClientWidth() - 1; x >= 0 && last < 0; --x) {
      for (int y = 3; y < bar->ClientHeight() - 1; ++y) {
        if (GetPixel(dc, x, y) != face) {
          last = x;
          break;
        }
      }
    }
    ReleaseDC(bar->Handle(), dc);
    return first < 0 ? 0 : last - first + 1;
  };
  const int plain = inkWidth("RD");
  EXPECT_GT(plain, 0);
  EXPECT_EQ(inkWidth("R&D"), plain);   // a single '&' marks the D and takes no room
  EXPECT_GT(inkWidth("R&&D"), plain);  // a doubled one shows
  EXPECT_EQ(bar->SimpleText(), "R&&D");
}

namespace {

// The main window's lower part: a client-aligned upper panel, a 2-pixel splitter and a 113-pixel lower panel.
class SplitterTest : public ContainersTest {
 protected:
  void SetUp() override {
    ContainersTest::SetUp();
    upper = Add<TPanel>(TRect{0, 0, 400, 100});
    upper->SetAlign(alClient);
    lower = Add<TPanel>(TRect{0, 187, 400, 300});
    lower->SetAlign(alBottom);
    // Aligned first: turning a bar that lies upright (alLeft) into a lying one swaps its width and height.
    splitter = new TSplitter(form);
    splitter->SetAlign(alBottom);
    splitter->SetBounds(0, 185, 400, 2);
    splitter->SetParent(form);
    splitter->SetMinSize(22);
    splitter->SetAutoSnap(false);
    splitter->SetResizeStyle(rsUpdate);
    splitter->OnMoved = [this](TObject*) { ++moves; };
    Pump();
  }
  // Drags the bar by dy pixels (negative is up).
  void Drag(int dy) {
    splitter->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1));
    splitter->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 1 + dy));
    splitter->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 1 + dy));
    Pump();
  }

  TPanel* upper = nullptr;
  TPanel* lower = nullptr;
  TSplitter* splitter = nullptr;
  int moves = 0;
};

}  // namespace

TEST_F(SplitterTest, DraggingResizesTheAlignedNeighbourWithinMinSize) {
  ASSERT_EQ(lower->Height(), 113);
  EXPECT_EQ(splitter->Cursor(), crVSplit);
  Drag(-50);
  EXPECT_EQ(lower->Height(), 163);
  EXPECT_EQ(lower->Top() + lower->Height(), 300);
  EXPECT_EQ(upper->Height(), 300 - 163 - 2);
  EXPECT_GE(moves, 1);
  Drag(1000);
  EXPECT_EQ(lower->Height(), 22);
  Drag(-1000);
  EXPECT_EQ(upper->Height(), 22);
  EXPECT_EQ(lower->Height(), 300 - 22 - 2);
}

TEST_F(SplitterTest, AutoSnapClosesAndOnCanResizeCanRefuse) {
  splitter->SetAutoSnap(true);
  Drag(1000);
  EXPECT_EQ(lower->Height(), 0);
  Drag(-60);
  splitter->OnCanResize = [](TObject*, int&, bool& accept) { accept = false; };
  const int before = lower->Height();
  Drag(-30);
  EXPECT_EQ(lower->Height(), before);
}

TEST_F(ContainersTest, AWordWrappedLabelGrowsDownwardsAndItsMnemonicFocusesItsControl) {
  auto* edit = Add<TEdit>(TRect{10, 200, 200, 225});
  auto* label = new TLabel(form);
  label->SetBounds(10, 10, 120, 10);
  label->SetParent(form);
  label->SetCaption("&Name");
  const int oneLine = label->Height();
  EXPECT_LT(label->Width(), 120);  // without word wrap the width fits the caption
  label->SetWordWrap(true);
  label->SetWidth(120);
  label->SetCaption("A long caption that needs several lines at this width");
  EXPECT_EQ(label->Width(), 120);
  EXPECT_GT(label->Height(), 2 * oneLine);
  label->SetCaption("&Name");
  label->SetFocusControl(edit);
  form->Perform(CM_DIALOGCHAR, 'n', 0);
  Pump();
  EXPECT_TRUE(edit->Focused());
}

TEST_F(ContainersTest, LabelsReportTheMouseComingAndGoing) {
  auto* label = new TLabel(form);
  label->SetBounds(10, 10, 100, 20);
  label->SetParent(form);
  label->SetCaption("Hover");
  std::vector<std::string> log;
  label->OnMouseEnter = [&](TObject*) { log.push_back("enter"); };
  label->OnMouseLeave = [&](TObject*) { log.push_back("leave"); };
  input::MouseMove(form->Handle(), POINT{20, 15});
  Pump();
  input::MouseMove(form->Handle(), POINT{300, 200});
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(ContainersTest, PanelChildrenLieInsideTheBevelsAndTheBorderWidth) {
  auto* panel = Add<TPanel>(TRect{10, 10, 210, 110});
  panel->SetBevelInner(bvLowered);
  panel->SetBevelWidth(2);
  panel->SetBorderWidth(3);
  auto* child = Add<TPanel>(TRect{0, 0, 10, 10}, panel);
  child->SetAlign(alClient);
  Pump();
  // Two bevels of 2 pixels inside a client area that the 3-pixel border width already made smaller.
  EXPECT_EQ(child->Left(), 4);
  EXPECT_EQ(child->Width(), 200 - 2 * 3 - 2 * 4);
  EXPECT_EQ(panel->ClientWidth(), 200 - 2 * 3);
}

TEST_F(ContainersTest, ImagesPlaceThePictureAsCentreStretchAndProportionalSay) {
  auto* image = new TImage(form);
  image->SetBounds(0, 0, 100, 50);
  image->SetParent(form);
  TBitmap picture;
  picture.SetSize(40, 20);
  image->Picture()->SetGraphic(&picture);
  struct Case {
    bool center, stretch, proportional;
    TRect expected;
  };
  const Case cases[] = {{false, false, false, {0, 0, 40, 20}},
                        {true, false, false, {30, 15, 70, 35}},
                        {false, true, false, {0, 0, 100, 50}},
                        {false, true, true, {0, 0, 100, 50}},
                        {true, false, true, {30, 15, 70, 35}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.center << c.stretch << c.proportional);
    image->SetCenter(c.center);
    image->SetStretch(c.stretch);
    image->SetProportional(c.proportional);
    EXPECT_EQ(image->DestRect(), c.expected);
  }
  // Proportional only ever scales down: a picture too big keeps its shape.
  picture.SetSize(200, 50);
  image->Picture()->SetGraphic(&picture);
  image->SetCenter(true);
  image->SetStretch(false);
  image->SetProportional(true);
  EXPECT_EQ(image->DestRect(), (TRect{0, 12, 100, 37}));
}

TEST_F(ContainersTest, ImagePaintsItsPicture) {
  auto* image = new TImage(form);
  image->SetBounds(20, 20, 30, 30);
  image->SetParent(form);
  TBitmap picture;
  picture.SetSize(30, 30);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(Rect(0, 0, 30, 30));
  image->Picture()->SetGraphic(&picture);
  Pump();
  EXPECT_EQ(PixelAt(form->Handle(), 25, 25), static_cast<COLORREF>(clRed));
}

TEST_F(ContainersTest, AScrollBoxScrollsItsChildrenOverTheirRange) {
  auto* box = Add<TScrollBox>(TRect{0, 0, 200, 150});
  auto* child = Add<TPanel>(TRect{10, 400, 110, 440}, box);
  Pump();
  EXPECT_EQ(box->VertScrollBar()->Range(), 440);
  EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  box->VertScrollBar()->SetPosition(100);
  EXPECT_EQ(child->Top(), 300);
  SendMessage(box->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(box->VertScrollBar()->Position(), 108);
  EXPECT_EQ(child->Top(), 292);
  SendMessage(box->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(box->VertScrollBar()->Position(), 440 - box->ClientHeight());
  SCROLLINFO si;
  si.fMask = SIF_POS;
  GetScrollInfo(box->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nPos, box->VertScrollBar()->Position());
  box->VertScrollBar()->SetPosition(0);
  EXPECT_EQ(child->Top(), 400);
}

// A control that takes the keyboard inside a scroll box, below and right of what the box shows, comes into sight,
// and so does one back at its top left.
TEST_F(ContainersTest, AControlTakingTheKeyboardInAScrollBoxComesIntoSight) {
  auto* box = Add<TScrollBox>(TRect{0, 0, 200, 150});
  auto* panel = Add<TPanel>(TRect{0, 0, 500, 400}, box);
  auto* near = Add<TEdit>(TRect{10, 10, 90, 31}, panel);
  auto* far = Add<TEdit>(TRect{380, 350, 460, 371}, panel);
  Pump();
  ASSERT_TRUE(box->HorzScrollBar()->IsScrollBarVisible());
  ASSERT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  // Where the control shows what is typed lies inside what the box shows.
  const auto inSight = [box](TControl* control) {
    const TPoint at = box->ScreenToClient(control->ClientToScreen(TPoint{0, 0}));
    return at.x >= 0 && at.y >= 0 && at.x + control->ClientWidth() <= box->ClientWidth() &&
           at.y + control->ClientHeight() <= box->ClientHeight();
  };
  ASSERT_FALSE(inSight(far));
  far->SetFocus();
  Pump();
  EXPECT_TRUE(far->Focused());
  EXPECT_TRUE(inSight(far));
  EXPECT_FALSE(inSight(near));
  near->SetFocus();
  Pump();
  EXPECT_TRUE(inSight(near));
  EXPECT_FALSE(inSight(far));
}
