// Flip panels and their container: flipping and nested resizing, the mouse per flip kind, the accelerator, the
// header font link, scaling, the child area, the stored full height, the wheel, and the header's painting.

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/StdCtrls.h"

using namespace controls_test;
using namespace Gscollection;

namespace {

class FlipTest : public FormTest {
 protected:
  TGsFlipPanel* Panel(TRect bounds, TWinControl* parent = nullptr) {
    auto* p = Add<TGsFlipPanel>(bounds, parent);
    p->OnChange = [this](TObject*) { ++changes; };
    return p;
  }
  int changes = 0;
};

TEST_F(FlipTest, CollapsesToItsHeaderAndExpandsToTheRememberedHeight) {
  struct Case {
    const char* name;
    int height, marginTop;
    bool allow;
    int collapsed, remembered;
  } cases[] = {
      {"plain", 200, 0, true, 18, 200},
      {"top margin", 200, 7, true, 25, 200},
      {"lower than its header", 10, 0, true, 18, 18},
      {"flipping not allowed", 200, 0, false, 200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changes = 0;
    TGsFlipPanel* p = Panel(TRect{10, 10, 210, 10 + c.height});
    p->InnerMargins()->SetTop(c.marginTop);
    p->AllowFlip = c.allow;
    p->SetExpanded(false);
    EXPECT_EQ(p->Height(), c.collapsed);
    EXPECT_EQ(p->FullHeight(), c.remembered);
    EXPECT_EQ(p->Expanded(), !c.allow);
    p->Flip();
    EXPECT_EQ(p->Height(), c.allow ? c.remembered : c.height);
    EXPECT_EQ(changes, c.allow ? 2 : 0);
    delete p;
  }
}

TEST_F(FlipTest, AnInnerPanelResizesTheOuterOnesByTheSameAmount) {
  TGsFlipPanel* outer = Panel(TRect{0, 0, 300, 290});
  TGsFlipPanel* middle = Panel(TRect{0, 18, 300, 218}, outer);
  TGsFlipPanel* inner = Panel(TRect{0, 18, 300, 118}, middle);
  inner->SetExpanded(false);
  EXPECT_EQ(inner->Height(), 18);
  EXPECT_EQ(middle->Height(), 200 - 82);
  EXPECT_EQ(outer->Height(), 290 - 82);
  EXPECT_EQ(outer->FullHeight(), 0) << "the outer panel's full height is not touched";
  inner->SetExpanded(true);
  EXPECT_EQ(middle->Height(), 200);
  EXPECT_EQ(outer->Height(), 290);

  // Depth: the panel's CollapseAll reaches every level, the container's only its own children.
  outer->CollapseAll();
  EXPECT_FALSE(middle->Expanded());
  EXPECT_FALSE(inner->Expanded());
  outer->ExpandAll();
  EXPECT_TRUE(middle->Expanded());
  EXPECT_TRUE(inner->Expanded());
  outer->SetExpanded(false);
  middle->SetExpanded(false);
  outer->ExpandAll();
  EXPECT_FALSE(middle->Expanded()) << "a collapsed panel expands nothing inside";
}

TEST_F(FlipTest, AutoCollapseMakesAnAccordion) {
  TGsFlipPanel* a = Panel(TRect{0, 0, 200, 100});
  TGsFlipPanel* b = Panel(TRect{0, 100, 200, 200});
  a->AutoCollapse = true;
  a->SetExpanded(false);
  b->SetExpanded(true);
  a->SetExpanded(true);
  EXPECT_FALSE(b->Expanded());
  EXPECT_TRUE(a->Expanded());
}

TEST_F(FlipTest, TheMouseFlipsByFlipKind) {
  struct Case {
    TFlipKind kind;
    bool buttons;
    POINT at;
    bool flips;
  } cases[] = {
      {fkHeaderAndButton, true, {150, 9}, true},
      {fkHeaderAndButton, true, {150, 30}, false},
      {fkButton, true, {8, 9}, true},
      {fkButton, true, {150, 9}, false},
      {fkButton, false, {8, 9}, false},
      {fkNone, true, {8, 9}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.buttons << " " << c.at.x << "," << c.at.y);
    TGsFlipPanel* p = Panel(TRect{10, 10, 210, 110});
    p->FlipKind = c.kind;
    p->SetShowButtons(c.buttons);
    Pump();
    input::Click(p->Handle(), c.at);
    input::Click(p->Handle(), c.at, VK_RBUTTON);
    Pump();
    EXPECT_EQ(!p->Expanded(), c.flips);
    delete p;
  }
}

TEST_F(FlipTest, TheCaptionsAcceleratorFlips) {
  TGsFlipPanel* p = Panel(TRect{10, 10, 210, 110});
  p->SetCaption("&Details");
  auto* edit = Add<TEdit>(TRect{220, 10, 300, 30});
  edit->SetFocus();
  Pump();
  p->Perform(CM_DIALOGCHAR, 'X', 0);
  EXPECT_TRUE(p->Expanded());
  EXPECT_EQ(p->Perform(CM_DIALOGCHAR, 'D', 0), 1);
  EXPECT_FALSE(p->Expanded());
  p->AllowFlip = false;
  p->Perform(CM_DIALOGCHAR, 'D', 0);
  EXPECT_FALSE(p->Expanded()) << "AllowFlip off";
}

TEST_F(FlipTest, TheHeaderFontFollowsFontUntilSetDirectly) {
  TGsFlipPanel* p = Panel(TRect{10, 10, 210, 110});
  p->Font()->SetSize(14);
  EXPECT_EQ(p->HeaderFont()->Size(), 14);
  EXPECT_TRUE(p->ParentHeaderFont());
  p->HeaderFont()->SetSize(9);
  EXPECT_FALSE(p->ParentHeaderFont());
  p->Font()->SetSize(20);
  EXPECT_EQ(p->HeaderFont()->Size(), 9);
  p->SetParentHeaderFont(true);
  EXPECT_EQ(p->HeaderFont()->Size(), 20);
}

TEST_F(FlipTest, ChildrenSitBelowTheHeaderInsideTheMarginsAndScale) {
  TGsFlipPanel* p = Panel(TRect{10, 10, 210, 210});
  p->InnerMargins()->SetRect(3, 4, 5, 6);
  auto* child = Add<TPanel>(TRect{0, 0, 10, 10}, p);
  child->SetAlign(alClient);
  Pump();
  EXPECT_EQ(child->BoundsRect(), (TRect{3, 22, 195, 194}));
  p->SetExpanded(false);
  p->SetExpanded(true);
  p->SetExpanded(false);  // full height 200, collapsed 22
  p->ChangeScale(2, 1);
  EXPECT_EQ(p->HeaderHeight(), 36);
  EXPECT_EQ(p->FullHeight(), 400);
  EXPECT_EQ(p->InnerMargins()->Top(), 8);
  EXPECT_EQ(p->Height(), 44) << "scaled once: still the header and the top margin";
}

TEST_F(FlipTest, TheFullHeightIsStoredWithThePanel) {
  TGsFlipPanel* p = Panel(TRect{10, 10, 210, 160});
  p->SetExpanded(false);
  TFilerStore store;
  TWriter writer(store);
  writer.WriteProperties(p);
  EXPECT_EQ(store["FullHeight"], "150");
  TGsFlipPanel* loaded = Panel(TRect{10, 200, 210, 218});
  TReader reader(store);
  reader.ReadProperties(loaded);
  EXPECT_EQ(loaded->FullHeight(), 150);
}

TEST_F(FlipTest, TheContainerScrollsTenPixelsANotchAndCollapsesOnlyItsChildren) {
  auto* box = Add<TGsFlipContainer>(TRect{10, 10, 210, 160});
  TGsFlipPanel* a = Panel(TRect{0, 0, 180, 300}, box);
  TGsFlipPanel* nested = Panel(TRect{0, 20, 180, 120}, a);
  Pump();
  input::Wheel(box->Handle(), POINT{50, 50}, -120);
  Pump();
  EXPECT_EQ(box->VertScrollBar()->Position(), 10);
  input::Wheel(box->Handle(), POINT{50, 50}, -240);
  Pump();
  EXPECT_EQ(box->VertScrollBar()->Position(), 30) << "two notches";
  input::Wheel(box->Handle(), POINT{50, 50}, 120);
  Pump();
  EXPECT_EQ(box->VertScrollBar()->Position(), 20);
  box->CollapseAll();
  EXPECT_FALSE(a->Expanded());
  EXPECT_TRUE(nested->Expanded());
  box->ExpandAll();
  EXPECT_TRUE(a->Expanded());
  box->SetBorderStyle(bsNone);
  EXPECT_EQ(box->BorderWidth(), 0);
}

TEST_F(FlipTest, PaintsTheHeaderAndItsPlusMinusBox) {
  for (bool themed : {false, true}) {
    SCOPED_TRACE(themed);
    ThemesOn theme(themed);
    TGsFlipPanel* p = Panel(TRect{10, 10, 210, 110});
    p->SetAdaptiveColors(false);
    p->SetHeaderColor(clYellow);
    p->SetShowButtons(true);
    Pump();
    auto at = [&](int x, int y) { return PixelAt(p->Handle(), x, y); };
    EXPECT_EQ(at(150, 2), 0x00FFFFu) << "the solid header";
    EXPECT_EQ(at(150, 50), static_cast<COLORREF>(ColorToRGB(clWindow))) << "the body";
    const TRect button = p->GetButtonRect();
    if (!themed) {
      EXPECT_EQ(button, (TRect{4, 4, 13, 13}));
      EXPECT_EQ(at(4, 4), static_cast<COLORREF>(ColorToRGB(clGrayText))) << "the box";
      EXPECT_EQ(at(8, 8), 0u) << "the minus";
      EXPECT_EQ(at(8, 6), 0x00FFFFu) << "no plus while expanded";
      p->SetExpanded(false);
      Pump();
      EXPECT_EQ(at(8, 6), 0u) << "the plus while collapsed";
    } else {
      int ink = 0;
      for (int y = button.top; y < button.bottom; ++y)
        for (int x = button.left; x < button.right; ++x) ink += at(x, y) != 0x00FFFFu;
      EXPECT_GT(ink, 20) << "the minus glyph";
    }
    delete p;
  }
}

}  // namespace
