// The icon list: item geometry, selection by click, the thumb dragged and moved by keys, and a list without (or
// after) its image list.

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/ImgList.h"

using namespace controls_test;
using namespace Gscollection;

namespace {

COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

class IconListTest : public FormTest {
 protected:
  TGsIconList* AddList(int items, int width = 300, bool withImages = true) {
    auto* list = Add<TGsIconList>(TRect{0, 0, width, 120});
    if (withImages) {
      images = new TImageList(form, 32, 32);
      for (int i = 0; i < items; ++i) {
        auto picture = MakeBitmap(32, 32, i == 0 ? clRed : clBlue);
        images->Add(picture.get(), nullptr);
      }
      list->SetImages(images);
    }
    for (int i = 0; i < items; ++i) list->Items()->Add("Item " + IntToStr(i));
    list->OnChange = [this](TObject*) { ++changes; };
    Pump();
    return list;
  }
  POINT Centre(TGsIconList* list, int index) {
    const TRect r = list->GetItemRect(index, false);
    return POINT{(r.left + r.right) / 2, r.top + 2};
  }
  TImageList* images = nullptr;
  int changes = 0;
};

TEST_F(IconListTest, ItemsSitSpacingApartAndTheSelectedOneIsEnlarged) {
  TGsIconList* list = AddList(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list->GetItemRect(i, false).left, 20 + 72 * i);
  EXPECT_EQ(list->GetItemRect(0, false).right, 52);
  EXPECT_EQ(list->GetItemRect(1, true).left, 92 - 5);
  const int y = list->GetItemRect(0, false).top;
  // Item 0 is selected: stretched 5 pixels out on the left, top and right.
  EXPECT_EQ(PixelAt(list->Handle(), 16, y - 4), 0x0000FFu);
  EXPECT_EQ(PixelAt(list->Handle(), 56, y - 4), 0x0000FFu);
  EXPECT_EQ(PixelAt(list->Handle(), 90, y - 4), Rgb(clWindow));
  EXPECT_EQ(PixelAt(list->Handle(), 92, y), 0xFF0000u);
  // Frame and scroll band in the border colour, the thumb in the scroll bar colour.
  EXPECT_EQ(PixelAt(list->Handle(), 0, 50), Rgb(clGrayText));
  EXPECT_EQ(PixelAt(list->Handle(), 2, 110), Rgb(clGrayText));
  EXPECT_EQ(PixelAt(list->Handle(), 8, 110), Rgb(clHighlight));
}

TEST_F(IconListTest, ClickSelectsRaisingOnChangeOnlyOnChange) {
  TGsIconList* list = AddList(3);
  EXPECT_EQ(list->ItemIndex(), 0);
  input::Click(list->Handle(), Centre(list, 1));
  Pump();
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  input::Click(list->Handle(), Centre(list, 1));
  Pump();
  EXPECT_EQ(changes, 1);
  // The caption under the image belongs to the item; the gap between items to none.
  const TRect r = list->GetItemRect(2, false);
  input::Click(list->Handle(), POINT{r.left + 16, r.bottom + 10});
  Pump();
  EXPECT_EQ(list->ItemIndex(), 2);
  input::Click(list->Handle(), POINT{r.left - 10, r.top + 5});
  Pump();
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(list->HoverIndex(), -1);
}

TEST_F(IconListTest, TheThumbMovesTheStripOneToOneAndByArrowKeys) {
  // Track 290 wide, content 360: the thumb is 220 wide and moves over 70 pixels.
  TGsIconList* list = AddList(5);
  EXPECT_EQ(list->GetPageSize(), 220);
  const int bandY = list->GetScrollRect().top + 2;
  input::MouseDown(list->Handle(), POINT{50, bandY}, VK_LBUTTON);
  input::MouseMove(list->Handle(), POINT{80, bandY});
  Pump();
  // The offset is the pointer less the grab, measured from the client's left (the track starts 5 in).
  EXPECT_EQ(list->ContentOffset(), 35);
  EXPECT_EQ(list->ThumbPosition(), 35);
  EXPECT_EQ(list->GetItemRect(0, false).left, -15);
  input::MouseMove(list->Handle(), POINT{290, bandY});
  Pump();
  EXPECT_EQ(list->ContentOffset(), 70) << "clamped to the track";
  input::MouseUp(list->Handle(), POINT{290, bandY}, VK_LBUTTON);
  Pump();
  ASSERT_TRUE(list->Focused());
  input::Key(VK_LEFT);
  Pump();
  EXPECT_EQ(list->ThumbPosition(), 69);
  EXPECT_EQ(list->ContentOffset(), 69);
  input::Key(VK_RIGHT);
  input::Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(list->ThumbPosition(), 70) << "the thumb stops at the track's end";
}

TEST_F(IconListTest, WithoutImagesItemsAreCaptionsOnlyAndAFreedListIsForgotten) {
  TGsIconList* list = AddList(3, 300, false);
  EXPECT_EQ(list->GetItemRect(1, false).left, 60);
  EXPECT_EQ(list->GetItemRect(1, false).right, 60);
  const TRect r = list->GetItemRect(1, false);
  input::Click(list->Handle(), POINT{r.left, r.bottom + 10});
  Pump();
  EXPECT_EQ(list->ItemIndex(), 1);

  TGsIconList* withImages = AddList(2);
  delete images;
  EXPECT_EQ(withImages->Images(), nullptr);
  withImages->Repaint();
  EXPECT_EQ(withImages->GetItemRect(1, false).left, 60);
}

TEST_F(IconListTest, ADragOverATrackWithoutWidthMapsNothing) {
  TGsIconList* list = AddList(3, 10);
  const TRect thumb = list->GetScrollRect();
  input::MouseDown(list->Handle(), POINT{thumb.left + 1, thumb.top + 1}, VK_LBUTTON);
  input::MouseMove(list->Handle(), POINT{thumb.left + 4, thumb.top + 1});
  input::MouseUp(list->Handle(), POINT{thumb.left + 4, thumb.top + 1}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(list->ContentOffset(), 0);
  EXPECT_EQ(list->ThumbPosition(), 0);
}

}  // namespace
