// The expand panel: collapse and expand with the children and the form, button and Space, the button's faces,
// and "FullHeight" through the filer.

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/StdCtrls.h"

using namespace controls_test;
using namespace Gscollection;

namespace {

class ExpandPanelTest : public FormTest {
 protected:
  TGsExpandPanel* AddPanel() {
    auto* p = new TGsExpandPanel(form);
    p->SetParent(form);
    p->SetLeft(0);
    p->SetTop(0);
    p->OnExpand = [this](TObject*) { ++expands; };
    Pump();
    return p;
  }
  int expands = 0;
};

TEST_F(ExpandPanelTest, CollapsesToItsHeaderAndBackHidingAndShowingEveryChild) {
  TGsExpandPanel* p = AddPanel();
  ASSERT_EQ(p->Height(), 145);
  auto* shown = Add<TButton>(TRect{10, 50, 80, 75}, p);
  auto* hidden = Add<TButton>(TRect{90, 50, 160, 75}, p);
  hidden->SetVisible(false);
  p->SetExpanded(false);
  EXPECT_EQ(p->Height(), 39);
  EXPECT_FALSE(shown->Visible());
  EXPECT_EQ(expands, 1);
  p->SetExpanded(false);
  EXPECT_EQ(expands, 1) << "no change, no event";
  p->SetExpanded(true);
  EXPECT_EQ(p->Height(), 145);
  EXPECT_TRUE(shown->Visible());
  EXPECT_TRUE(hidden->Visible()) << "visibility is not remembered one by one";
  EXPECT_EQ(expands, 2);
}

TEST_F(ExpandPanelTest, WithResizeFormTheFormFollowsBy106Pixels) {
  TGsExpandPanel* p = AddPanel();
  p->SetResizeForm(true);
  const int height = form->Height();
  p->SetExpanded(false);
  EXPECT_EQ(form->Height(), height - 106);
  p->SetExpanded(true);
  EXPECT_EQ(form->Height(), height);
}

TEST_F(ExpandPanelTest, AButtonPressReleasedAnywhereOrSpaceToggles) {
  TGsExpandPanel* p = AddPanel();
  input::MouseDown(p->Handle(), POINT{15, 15}, VK_LBUTTON);
  Pump();
  EXPECT_TRUE(p->Down());
  EXPECT_TRUE(p->Focused());
  input::MouseUp(p->Handle(), POINT{150, 100}, VK_LBUTTON);
  Pump();
  EXPECT_FALSE(p->Expanded());
  EXPECT_FALSE(p->Down());
  input::Click(p->Handle(), POINT{100, 20});
  Pump();
  EXPECT_FALSE(p->Expanded()) << "a press beside the button does nothing";
  input::Key(VK_SPACE, " ");
  Pump();
  EXPECT_TRUE(p->Expanded());
}

TEST_F(ExpandPanelTest, TheButtonFaceIsNamedByStateAndDrawn) {
  TGsExpandPanel* p = AddPanel();
  EXPECT_EQ(p->ButtonResourceName(), "BUTTONCLOSE");
  input::MouseMove(p->Handle(), POINT{15, 15});
  Pump();
  EXPECT_EQ(p->ButtonResourceName(), "BUTTONCLOSEHOVER");
  input::MouseDown(p->Handle(), POINT{15, 15}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(p->ButtonResourceName(), "BUTTONCLOSEDOWN");
  input::MouseUp(p->Handle(), POINT{15, 15}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(p->ButtonResourceName(), "BUTTONOPENHOVER");
  input::MouseMove(p->Handle(), POINT{150, 30});
  Pump();
  EXPECT_EQ(p->ButtonResourceName(), "BUTTONOPEN");
  // The face is a picture, not the panel's colour; the header lines stay outside it.
  int ink = 0;
  for (int x = 10; x < 29; ++x) ink += PixelAt(p->Handle(), x, 19) != 0xF0F0F0u;
  EXPECT_GT(ink, 0);
  EXPECT_EQ(PixelAt(p->Handle(), 100, 0), 0xDFDFDFu);
}

TEST_F(ExpandPanelTest, FullHeightRoundTripsSoAPanelSavedCollapsedExpandsToItsHeight) {
  TGsExpandPanel* p = AddPanel();
  p->SetHeight(200);
  p->SetExpanded(false);
  TFilerStore store;
  TWriter writer(store);
  writer.WriteProperties(p);
  EXPECT_EQ(store["FullHeight"], "200");
  TGsExpandPanel* loaded = AddPanel();
  loaded->SetExpanded(false);
  TReader reader(store);
  reader.ReadProperties(loaded);
  EXPECT_EQ(loaded->FullHeight(), 200);
  loaded->SetExpanded(true);
  EXPECT_EQ(loaded->Height(), 200);
}

TEST_F(ExpandPanelTest, AlignedChildrenSitUnderTheHeaderInsideTheMargins) {
  TGsExpandPanel* p = AddPanel();
  auto* child = Add<TPanel>(TRect{0, 0, 10, 10}, p);
  child->SetAlign(alClient);
  p->InnerMargins()->SetRect(4, 2, 6, 8);
  Pump();
  EXPECT_EQ(child->BoundsRect(), (TRect{4, 39 + 2, 245 - 6, 145 - 8}));
}

}  // namespace
