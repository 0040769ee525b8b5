// The framed image's picture rectangle, well and focus frame; the panel's background, pen borders and margins.

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/StdCtrls.h"

using namespace controls_test;
using namespace Gscollection;
using namespace Gsthemessupport;

namespace {

COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

class FramedImageTest : public FormTest {
 protected:
  TGsImage* AddImage(int w, int h, TColor fill = clRed) {
    auto* image = Add<TGsImage>(TRect{0, 0, 100, 60});
    if (w > 0 && h > 0) {
      auto picture = MakeBitmap(w, h, fill);
      image->Picture()->SetGraphic(picture.get());
    }
    Pump();
    return image;
  }
};

TEST_F(FramedImageTest, PictureRectFitsCentresOrKeepsNaturalSize) {
  TGsImage* image = AddImage(0, 0);
  const TRect area{5, 5, 95, 55};
  struct Case {
    int w, h;
    bool centre;
    TRect expected;
  };
  for (const Case& c : {Case{10, 10, false, {25, 5, 75, 55}}, Case{180, 20, false, {5, 25, 95, 35}},
                        Case{20, 100, false, {45, 5, 55, 55}}, Case{10, 10, true, {43, 23, 57, 37}}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.centre ? " centred" : ""));
    image->SetCenter(c.centre);
    auto picture = MakeBitmap(c.w, c.h);
    EXPECT_EQ(image->GetPictureRect(area, picture.get()), c.expected);
  }
}

TEST_F(FramedImageTest, TheFrameTakesPixelsAndTurnsToTheSelectionColourOnAClick) {
  ThemesOn classic(false);
  TGsImage* image = AddImage(10, 10);
  auto* other = Add<TEdit>(TRect{200, 0, 260, 21});
  other->SetFocus();
  Pump();
  EXPECT_EQ(PixelAt(image->Handle(), 25, 5), Rgb(clBtnFace)) << "the frame, unfocused";
  EXPECT_EQ(PixelAt(image->Handle(), 27, 7), 0x0000FFu) << "the picture inside the frame";
  EXPECT_EQ(PixelAt(image->Handle(), 10, 30), Rgb(image->Color())) << "the well";
  EXPECT_EQ(PixelAt(image->Handle(), 0, 0), Rgb(clBtnShadow));
  EXPECT_EQ(PixelAt(image->Handle(), 99, 59), Rgb(clBtnHighlight));
  input::Click(image->Handle(), POINT{50, 30});
  Pump();
  EXPECT_TRUE(image->Focused());
  EXPECT_EQ(PixelAt(image->Handle(), 25, 5), Rgb(clHighlight));
  other->SetFocus();
  Pump();
  EXPECT_EQ(PixelAt(image->Handle(), 25, 5), Rgb(clBtnFace));
}

TEST_F(FramedImageTest, NoPictureIsDrawnWithoutExtentAndTheCaptionShowsWithoutOne) {
  ThemesOn classic(false);
  TGsImage* image = AddImage(10, 10);
  image->SetMargin(60);  // an area with negative size
  image->Repaint();
  EXPECT_EQ(PixelAt(image->Handle(), 50, 30), Rgb(image->Color()));
  TGsImage* empty = AddImage(0, 0);
  empty->SetCaption("A&B");
  Pump();
  EXPECT_NE(FirstInkColumn(empty->Handle(), Rgb(empty->Color()), 20, 40), -1);
}

class PanelTest : public FormTest {};

TEST_F(PanelTest, DefaultsShowSchemeFaceAndABlackLineOnEverySide) {
  auto* panel = Add<TGsPanel>(TRect{0, 0, 120, 80});
  Pump();
  const COLORREF face = Rgb(SchemeColor(seBtnFace, csDefault));
  for (POINT p : {POINT{0, 40}, POINT{119, 40}, POINT{60, 0}, POINT{60, 79}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(PixelAt(panel->Handle(), p.x, p.y), 0u);
  }
  EXPECT_EQ(PixelAt(panel->Handle(), 1, 1), face);
  EXPECT_EQ(PixelAt(panel->Handle(), 118, 78), face);
}

TEST_F(PanelTest, AThreePixelPenDrawsItsLinesAtOneAndWidthLessTwo) {
  auto* panel = Add<TGsPanel>(TRect{0, 0, 120, 80});
  panel->SetAdaptiveColors(false);
  panel->SetColor(clWhite);
  panel->BorderPen()->SetWidth(3);
  panel->BorderPen()->SetColor(clRed);
  panel->SetPanelBorders(TPanelBorders{boLeft, boRight});
  Pump();
  for (int x : {0, 1, 2, 117, 118, 119}) EXPECT_EQ(PixelAt(panel->Handle(), x, 40), 0x0000FFu) << x;
  EXPECT_EQ(PixelAt(panel->Handle(), 3, 40), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(panel->Handle(), 116, 40), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(panel->Handle(), 60, 0), 0xFFFFFFu) << "no top line";
}

TEST_F(PanelTest, InnerMarginsKeepAnAlignedChildInAndRealignAtOnce) {
  auto* panel = Add<TGsPanel>(TRect{0, 0, 120, 80});
  auto* child = Add<TPanel>(TRect{0, 0, 10, 10}, panel);
  child->SetAlign(alClient);
  panel->InnerMargins()->SetRect(10, 10, 10, 10);
  Pump();
  EXPECT_EQ(child->BoundsRect(), (TRect{10, 10, 110, 70}));
  panel->InnerMargins()->SetLeft(20);
  EXPECT_EQ(child->Left(), 20);
}

TEST_F(PanelTest, ADashedPenKeepsTheFullBackground) {
  auto* panel = Add<TGsPanel>(TRect{0, 0, 120, 80});
  panel->SetAdaptiveColors(false);
  panel->SetColor(clWhite);
  panel->BorderPen()->SetWidth(1);
  panel->BorderPen()->SetStyle(psDash);
  panel->SetPanelBorders(TPanelBorders{});
  panel->SetBackgroundStyle(pbVertGradient);
  Pump();
  EXPECT_EQ(PixelAt(panel->Handle(), 60, 0), Rgb(clWindow)) << "the gradient starts in the first row";
}

}  // namespace
