// The toolbar: the two groups' layout, item widths, hover, press, click and menu, regrouping and removal.

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "tests/support/gui/DialogAnswerer.h"

using namespace controls_test;
using namespace Gscollection;

namespace {

class ToolbarTest : public FormTest {
 protected:
  TGsToolbar* AddToolbar() {
    auto* bar = Add<TGsToolbar>(TRect{0, 0, 300, 31});
    Pump();
    return bar;
  }
  TGsToolItem* AddSeparator(TGsToolbar* bar) { return bar->Items()->Add(TGsToolItemClass::Of<TGsToolSeparator>()); }
  TGsToolButton* AddButton(TGsToolbar* bar, const String& caption) {
    auto* b = static_cast<TGsToolButton*>(bar->Items()->Add(TGsToolItemClass::Of<TGsToolButton>()));
    b->SetCaption(caption);
    return b;
  }
  static std::pair<int, int> Span(TGsToolbar* bar, TGsToolItem* item) {
    const TRect r = bar->GetItemRect(item);
    return {r.left, r.right};
  }
};

TEST_F(ToolbarTest, EachGroupIsLaidOutFromItsOwnEdge) {
  using Positions = std::vector<TGsToolbarItemPosition>;
  struct Case {
    const char* name;
    Positions positions;
    std::vector<bool> visible;
    std::vector<std::pair<int, int>> spans;
  };
  const std::vector<Case> cases = {
      {"all left", {tipLeft, tipLeft, tipLeft}, {true, true, true}, {{18, 52}, {52, 86}, {86, 120}}},
      {"all right", {tipRight, tipRight, tipRight}, {true, true, true}, {{180, 214}, {214, 248}, {248, 282}}},
      {"mixed", {tipLeft, tipRight, tipRight}, {true, true, true}, {{18, 52}, {214, 248}, {248, 282}}},
      {"one hidden", {tipLeft, tipLeft, tipLeft}, {true, false, true}, {{18, 52}, {0, 0}, {52, 86}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGsToolbar* bar = AddToolbar();
    std::vector<TGsToolItem*> items;
    for (int i = 0; i < 3; ++i) items.push_back(AddSeparator(bar));
    for (int i = 0; i < 3; ++i) {
      items[static_cast<size_t>(i)]->SetPosition(c.positions[static_cast<size_t>(i)]);
      items[static_cast<size_t>(i)]->SetVisible(c.visible[static_cast<size_t>(i)]);
    }
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Span(bar, items[i]), c.spans[i]) << i;
    // Spans include both ends: the shared border pixel answers the first item in walking order.
    const TRect first = bar->GetItemRect(items[0]);
    EXPECT_EQ(bar->GetItemAtPos(first.right, 5), c.positions[0] == tipLeft ? items[0] : items[1]);
    delete bar;
  }
}

TEST_F(ToolbarTest, ANewItemAfterTheRightGroupStillJoinsTheLeftGroupAndIsClickable) {
  TGsToolbar* bar = AddToolbar();
  TGsToolItem* right = AddSeparator(bar);
  right->SetPosition(tipRight);
  TGsToolItem* added = AddSeparator(bar);
  EXPECT_EQ(added->Position(), tipLeft);
  EXPECT_EQ(Span(bar, added), (std::pair<int, int>{18, 52}));
  EXPECT_EQ(Span(bar, right), (std::pair<int, int>{248, 282}));
  int clicks = 0;
  added->OnClick = [&](TObject*) { ++clicks; };
  input::Click(bar->Handle(), POINT{30, 10});
  Pump();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ToolbarTest, SetPositionRegroupsTheItemsAfterOrBefore) {
  TGsToolbar* bar = AddToolbar();
  std::vector<TGsToolItem*> items;
  for (int i = 0; i < 4; ++i) items.push_back(AddSeparator(bar));
  items[1]->SetPosition(tipRight);
  EXPECT_EQ(items[0]->Position(), tipLeft);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(items[static_cast<size_t>(i)]->Position(), tipRight) << i;
  items[2]->SetPosition(tipLeft);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(items[static_cast<size_t>(i)]->Position(), tipLeft) << i;
  EXPECT_EQ(items[3]->Position(), tipRight);
}

TEST_F(ToolbarTest, ButtonWidthsCountImageCaptionAndMenu) {
  TGsToolbar* bar = AddToolbar();
  auto* images = new TImageList(form, 32, 32);
  auto picture = MakeBitmap(32, 32, clRed);
  images->Add(picture.get(), nullptr);
  bar->SetImages(images);
  TGsToolButton* b = AddButton(bar, "");
  b->SetImageIndex(0);
  EXPECT_EQ(b->GetItemSize().cx, 16 + 32 + 16);
  EXPECT_EQ(b->GetItemSize().cy, 31 - 7);
  b->SetCaption("Open");
  const int text = bar->Canvas()->TextWidth("Open");
  EXPECT_EQ(b->GetItemSize().cx, 16 + 32 + 2 + text + 16);
  auto* menu = new TPopupMenu(form);
  b->SetPopupMenu(menu);
  EXPECT_EQ(b->GetItemSize().cx, 16 + 32 + 2 + text + 16 + 16);
  delete images;
  EXPECT_EQ(bar->Images(), nullptr);
  EXPECT_EQ(b->GetItemSize().cx, 16 + text + 16 + 16);
}

TEST_F(ToolbarTest, APressOnOneButtonAndAReleaseOnAnotherClicksNothing) {
  TGsToolbar* bar = AddToolbar();
  TGsToolButton* first = AddButton(bar, "First");
  TGsToolButton* second = AddButton(bar, "Second");
  int clicks = 0;
  first->OnClick = [&](TObject*) { ++clicks; };
  second->OnClick = [&](TObject*) { ++clicks; };
  const TRect a = bar->GetItemRect(first), b = bar->GetItemRect(second);
  input::MouseMove(bar->Handle(), POINT{a.left + 5, 10});
  Pump();
  EXPECT_EQ(bar->HoverItem(), first);
  input::MouseDown(bar->Handle(), POINT{a.left + 5, 10}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(bar->DownItem(), first);
  input::MouseMove(bar->Handle(), POINT{b.left + 5, 10});
  Pump();
  EXPECT_EQ(bar->HoverItem(), first) << "the hover stays while an item is down";
  input::MouseUp(bar->Handle(), POINT{b.left + 5, 10}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(bar->DownItem(), nullptr);
  input::Click(bar->Handle(), POINT{b.left + 5, 10});
  Pump();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ToolbarTest, AMenuButtonOpensItsMenuUnderTheItem) {
  TGsToolbar* bar = AddToolbar();
  AddSeparator(bar);
  TGsToolButton* b = AddButton(bar, "More");
  auto* menu = new TPopupMenu(form);
  auto* entry = new TMenuItem(menu);
  entry->SetCaption("Entry");
  menu->Items()->Add(entry);
  b->SetPopupMenu(menu);
  int chosen = 0;
  entry->OnClick = [&](TObject*) { ++chosen; };
  TPoint at{};
  DialogAnswerer answerer([&](TModalDialogRequest& r) {
    at = TPoint{r.Position.x, r.Position.y};
    r.Chosen = entry;
  });
  const TRect r = bar->GetItemRect(b);
  input::MouseDown(bar->Handle(), POINT{r.left + 5, 10}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(answerer.seen().size(), 1u);
  EXPECT_EQ(at, bar->ClientToScreen(TPoint{r.left, bar->ClientHeight() - 2}));
  EXPECT_EQ(chosen, 1);
  input::MouseUp(bar->Handle(), POINT{r.left + 5, 10}, VK_LBUTTON);
  Pump();
}

TEST_F(ToolbarTest, RemovingTheHoveredOrDownItemForgetsIt) {
  TGsToolbar* bar = AddToolbar();
  TGsToolButton* b = AddButton(bar, "Gone");
  AddButton(bar, "Stays");
  const TRect r = bar->GetItemRect(b);
  input::MouseMove(bar->Handle(), POINT{r.left + 5, 10});
  input::MouseDown(bar->Handle(), POINT{r.left + 5, 10}, VK_LBUTTON);
  Pump();
  ASSERT_EQ(bar->HoverItem(), b);
  ASSERT_EQ(bar->DownItem(), b);
  delete b;
  EXPECT_EQ(bar->HoverItem(), nullptr);
  EXPECT_EQ(bar->DownItem(), nullptr);
  EXPECT_EQ(bar->Items()->GetCount(), 1);
  bar->Repaint();
  input::MouseUp(bar->Handle(), POINT{r.left + 5, 10}, VK_LBUTTON);
  Pump();
}

TEST_F(ToolbarTest, TheHoverFrameAndTheBottomLines) {
  TGsToolbar* bar = AddToolbar();
  TGsToolButton* b = AddButton(bar, "Hover");
  const TRect r = bar->GetItemRect(b);
  EXPECT_EQ(PixelAt(bar->Handle(), 150, 30), 0xC5B1A2u);
  EXPECT_EQ(PixelAt(bar->Handle(), 150, 29), 0xEBDBCFu);
  input::MouseMove(bar->Handle(), POINT{r.left + 5, 10});
  Pump();
  EXPECT_EQ(PixelAt(bar->Handle(), r.left, 15), 0xD9C5B5u);
  EXPECT_EQ(PixelAt(bar->Handle(), r.left + 1, 15), 0xFFFFFFu);
  input::MouseMove(form->Handle(), POINT{200, 200});
  Pump();
  EXPECT_EQ(bar->HoverItem(), nullptr);
  EXPECT_NE(PixelAt(bar->Handle(), r.left, 15), 0xD9C5B5u);
}

TEST_F(ToolbarTest, ItemsAreTheToolbarsChildrenAndJoinItThroughTheirParent) {
  TGsToolbar* bar = AddToolbar();
  TGsToolItem* a = AddSeparator(bar);
  auto* loose = new TGsToolSeparator(form);
  loose->SetParentComponent(bar);
  EXPECT_EQ(loose->GetIndex(), 1);
  EXPECT_EQ(loose->GetParentComponent(), bar);
  std::vector<TComponent*> children;
  bar->GetChildren([&](TComponent* c) { children.push_back(c); }, form);
  EXPECT_EQ(children, (std::vector<TComponent*>{a, loose}));
  const int before = form->ComponentCount();
  delete bar;  // frees its items, also the one the form owns
  EXPECT_EQ(form->ComponentCount(), before - 2);
}

}  // namespace
