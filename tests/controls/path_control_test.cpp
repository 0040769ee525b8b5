// The path control: geometry and hit tests, cutting the path, the drop-down menus and their armed rule,
// deleting nodes (also inside an update), and the pressed arrow.

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/Menus.h"
#include "tests/support/gui/DialogAnswerer.h"

using namespace controls_test;
using namespace Gscollection;

namespace {

class PathControlTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    path = Add<TGsPathControl>(TRect{0, 0, 400, 21});
    auto add = [this](Gsclasses::TGsTreeNode* parent, const char* text) {
      auto* node = static_cast<TGsPathNode*>(path->Items()->AddChild(parent));
      node->SetText(text);
      return node;
    };
    computer = add(nullptr, "Computer");
    diskC = add(computer, "Disk C");
    users = add(diskC, "Users");
    me = add(users, "Me");
    add(computer, "Disk D");
    add(nullptr, "Network");
    path->SetSelected(me);
    path->OnSelect = [this](TObject*) { ++selects; };
    Pump();
  }
  TRect RectOf(TGsPathNode* node) { return path->GetItemRect(node); }
  POINT Title(TGsPathNode* node) { return POINT{RectOf(node).left + 5, 10}; }
  POINT Arrow(TGsPathNode* node) { return POINT{RectOf(node).right - 4, 10}; }
  void Press(POINT p) {
    input::MouseMove(path->Handle(), p);
    input::MouseDown(path->Handle(), p, VK_LBUTTON);
    Pump();
    input::MouseUp(path->Handle(), p, VK_LBUTTON);
    Pump();
  }
  static std::vector<String> Captions(TMenuItem* menu) {
    std::vector<String> captions;
    for (int i = 0; i < menu->Count(); ++i) captions.push_back(menu->Items(i)->Caption());
    return captions;
  }

  TGsPathControl* path = nullptr;
  TGsPathNode *computer = nullptr, *diskC = nullptr, *users = nullptr, *me = nullptr;
  int selects = 0;
};

TEST_F(PathControlTest, GeometryAndHitTestsAtHeight21) {
  EXPECT_EQ(path->GetPopupButtonWidth(), 13);
  EXPECT_EQ(path->GetItemWidth(nullptr), 40);
  const int text = path->Canvas()->TextWidth("Computer");
  EXPECT_EQ(path->GetItemWidth(computer), text + 10 + 13);
  EXPECT_EQ(path->GetItemWidth(me), path->Canvas()->TextWidth("Me") + 10) << "a leaf has no arrow part";
  EXPECT_EQ(RectOf(computer), (TRect{32, 0, 32 + text + 23, 21}));
  EXPECT_EQ(RectOf(diskC).left, RectOf(computer).right);
  TPathItemPart part = pipButton;
  EXPECT_EQ(path->GetItemAtPos(RectOf(computer).right, 5, part), computer) << "a shared border is the left item's";
  EXPECT_EQ(part, pipButton);
  EXPECT_EQ(path->GetItemAtPos(RectOf(computer).right - 13, 5, part), computer);
  EXPECT_EQ(part, pipButton);
  EXPECT_EQ(path->GetItemAtPos(RectOf(computer).right - 14, 5, part), computer);
  EXPECT_EQ(part, pipTitle);
  EXPECT_EQ(path->GetItemAtPos(RectOf(me).right - 2, 5, part), me);
  EXPECT_EQ(part, pipTitle);
  EXPECT_EQ(path->GetItemAtPos(10, 5), nullptr) << "the root button is no path item";
  EXPECT_EQ(path->GetItemAtPos(RectOf(me).right + 5, 5), nullptr);
  EXPECT_EQ(path->GetSelectedItem(1), diskC);
  path->SetSelected(nullptr);
  EXPECT_EQ(path->GetItemAtPos(40, 5), nullptr);
  EXPECT_EQ(path->GetItemRect(computer), (TRect{0, 0, 0, 0}));
}

TEST_F(PathControlTest, ATitleClickCutsThePathWithOneSelectAndTheSelectedTitleDoesNothing) {
  Press(Title(diskC));
  EXPECT_EQ(path->Selected(), diskC);
  EXPECT_EQ(selects, 1);
  Press(Title(diskC));
  EXPECT_EQ(selects, 1);
  // A press on one title and a release on another select nothing.
  input::MouseDown(path->Handle(), Title(computer), VK_LBUTTON);
  input::MouseUp(path->Handle(), Title(diskC), VK_LBUTTON);
  Pump();
  EXPECT_EQ(path->Selected(), diskC);
  EXPECT_EQ(selects, 1);
}

TEST_F(PathControlTest, MenusListTheChildrenOrTheTopLevelAndSelectTheChoice) {
  std::vector<std::vector<String>> shown;
  std::vector<TPoint> at;
  String choose;
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    shown.push_back(Captions(r.Menu));
    at.push_back(TPoint{r.Position.x, r.Position.y});
    for (int i = 0; i < r.Menu->Count(); ++i)
      if (r.Menu->Items(i)->Caption() == choose) r.Chosen = r.Menu->Items(i);
  });
  const TRect c = RectOf(computer);
  input::MouseMove(path->Handle(), Arrow(computer));
  input::MouseDown(path->Handle(), Arrow(computer), VK_LBUTTON);
  Pump();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], (std::vector<String>{"Disk C", "Disk D"}));
  EXPECT_EQ(at[0], path->ClientToScreen(TPoint{c.right - 13, c.bottom}));
  input::MouseUp(path->Handle(), Arrow(computer), VK_LBUTTON);
  Pump();
  EXPECT_EQ(path->Selected(), me) << "a dismissed menu selects nothing";

  // The root lists the top level; an entry's choice selects its node. The menu just closed over its arrow, so
  // the first press only re-arms.
  choose = "Network";
  Press(POINT{10, 10});
  EXPECT_EQ(shown.size(), 1u);
  Press(POINT{10, 10});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], (std::vector<String>{"Computer", "Network"}));
  EXPECT_EQ(at[1], path->ClientToScreen(TPoint{0, 21}));
  EXPECT_EQ(path->Selected()->Text(), "Network");
  EXPECT_EQ(selects, 1);
}

TEST_F(PathControlTest, APressRightAfterTheMenuClosedOverTheArrowOnlyReArms) {
  int shown = 0;
  DialogAnswerer answerer([&](TModalDialogRequest&) { ++shown; });
  Press(Arrow(diskC));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(path->MenuArmed());
  Press(Arrow(diskC));
  EXPECT_EQ(shown, 1) << "only re-armed";
  EXPECT_TRUE(path->MenuArmed());
  Press(Arrow(diskC));
  EXPECT_EQ(shown, 2);
  // Leaving for a title re-arms too.
  Press(Title(computer));
  EXPECT_TRUE(path->MenuArmed());
}

TEST_F(PathControlTest, TheArrowPointsDownWhileItsMenuIsOpen) {
  const TRect r = RectOf(diskC);
  const int cx = r.right - 13 + 6, cy = 10;
  EXPECT_EQ(PixelAt(path->Handle(), cx - 1, cy - 1), 0u) << "a 2 x 4 rightward triangle";
  EXPECT_NE(PixelAt(path->Handle(), cx - 2, cy), 0u);
  COLORREF downVertex = 1, downTip = 1;
  DialogAnswerer answerer([&](TModalDialogRequest&) {
    path->Repaint();
    downVertex = PixelAt(path->Handle(), cx - 2, cy);
    downTip = PixelAt(path->Handle(), cx, cy + 1);
  });
  Press(Arrow(diskC));
  EXPECT_EQ(downVertex, 0u);
  EXPECT_EQ(downTip, 0u);
}

TEST_F(PathControlTest, DeletingNodesMovesTheSelectionUpAndForgetsEveryReference) {
  delete me;
  EXPECT_EQ(path->Selected(), users);
  EXPECT_EQ(selects, 1);
  // Inside an update the selection still moves at once; the event waits for the end.
  path->BeginUpdate();
  delete users;
  EXPECT_EQ(path->Selected(), diskC);
  EXPECT_EQ(selects, 1);
  path->EndUpdate();
  EXPECT_EQ(selects, 2);
  // A hovered and pressed node that goes takes its references with it.
  input::MouseMove(path->Handle(), Title(diskC));
  input::MouseDown(path->Handle(), Title(diskC), VK_LBUTTON);
  Pump();
  ASSERT_EQ(path->HoverItem(), diskC);
  ASSERT_EQ(path->DownItem(), diskC);
  delete diskC;
  EXPECT_EQ(path->HoverItem(), nullptr);
  EXPECT_EQ(path->DownItem(), nullptr);
  EXPECT_EQ(path->LastMenuItem(), nullptr);
  EXPECT_EQ(path->Selected(), computer);
  path->Repaint();
  input::MouseUp(path->Handle(), Title(computer), VK_LBUTTON);
  Pump();
}

TEST_F(PathControlTest, AnEmptyListIgnoresTheMouse) {
  path->Items()->Clear();
  EXPECT_EQ(path->Selected(), nullptr);
  int shown = 0;
  DialogAnswerer answerer([&](TModalDialogRequest&) { ++shown; });
  Press(POINT{10, 10});
  Press(POINT{10, 10});
  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(path->RootItemHover());
}

}  // namespace
