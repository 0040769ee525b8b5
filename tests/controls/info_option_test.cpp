// The info panel's states, menu and layout, and the option button's faces, disabled look and caption place.

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/Menus.h"
#include "tests/support/gui/DialogAnswerer.h"

using namespace controls_test;
using namespace Gscollection;
using namespace Gsthemessupport;

namespace {

COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

class InfoPanelTest : public FormTest {
 protected:
  TGsInfoPanel* AddInfo(TRect bounds = TRect{0, 0, 200, 80}) {
    auto* p = new TGsInfoPanel(form);
    p->SetBoundsRect(bounds);
    p->SetParent(form);
    Pump();
    return p;
  }
  COLORREF Fill(TGsInfoPanel* p) { return PixelAt(form->Handle(), p->Left() + 190, p->Top() + 70); }
  // The first row from the top whose pixels in columns [l, r) hold `c`.
  int FirstRowOf(COLORREF c, int l, int r, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
      for (int x = l; x < r; ++x)
        if (PixelAt(form->Handle(), x, y) == c) return y;
    return -1;
  }
};

TEST_F(InfoPanelTest, HoverPressAndStaticStates) {
  TGsInfoPanel* p = AddInfo();
  const COLORREF normal = Rgb(SchemeColor(seBtnFaceDark)), hover = Rgb(SchemeColor(seMenuSelectionBorder)),
                 down = Rgb(SchemeColor(seMenuSelectionBorderDown));
  EXPECT_EQ(Fill(p), normal);
  input::MouseMove(form->Handle(), POINT{50, 40});
  Pump();
  EXPECT_EQ(Fill(p), hover);
  input::MouseDown(form->Handle(), POINT{50, 40}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(Fill(p), down);
  input::MouseUp(form->Handle(), POINT{50, 40}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(Fill(p), hover);
  input::MouseMove(form->Handle(), POINT{300, 200});
  Pump();
  EXPECT_EQ(Fill(p), normal);

  p->SetOptions(TInfoPanelOptions{ipStaticPanel});
  input::MouseMove(form->Handle(), POINT{50, 40});
  input::MouseDown(form->Handle(), POINT{50, 40}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(Fill(p), normal) << "a static panel keeps its look";
  EXPECT_TRUE(p->ButtonState().Empty());
  input::MouseUp(form->Handle(), POINT{50, 40}, VK_LBUTTON);
  Pump();
}

TEST_F(InfoPanelTest, ALeftClickOpensThePopupMenuARightClickOnlyPresses) {
  TGsInfoPanel* p = AddInfo();
  auto* menu = new TPopupMenu(form);
  menu->SetAutoPopup(false);
  auto* entry = new TMenuItem(menu);
  entry->SetCaption("Entry");
  menu->Items()->Add(entry);
  p->SetPopupMenu(menu);
  TPoint at{};
  DialogAnswerer answerer([&](TModalDialogRequest& r) { at = TPoint{r.Position.x, r.Position.y}; });
  input::MouseMove(form->Handle(), POINT{50, 40});
  input::MouseDown(form->Handle(), POINT{50, 40}, VK_RBUTTON);
  Pump();
  EXPECT_TRUE(p->ButtonState().Contains(Gsclasses::btDown));
  input::MouseUp(form->Handle(), POINT{50, 40}, VK_RBUTTON);
  Pump();
  EXPECT_EQ(answerer.seen().size(), 0u);
  EXPECT_FALSE(p->ButtonState().Contains(Gsclasses::btDown));
  p->SetOptions(TInfoPanelOptions{ipStaticPanel});
  input::Click(form->Handle(), POINT{50, 40});
  Pump();
  ASSERT_EQ(answerer.seen().size(), 1u) << "a static panel still opens its menu";
  EXPECT_EQ(at, form->ClientToScreen(TPoint{50, 40}));
  p->SetOptions(TInfoPanelOptions{});
  input::MouseMove(form->Handle(), POINT{51, 40});
  Pump();
  input::Click(form->Handle(), POINT{51, 40});
  Pump();
  EXPECT_EQ(answerer.seen().size(), 2u);
  EXPECT_FALSE(p->ButtonState().Contains(Gsclasses::btHover)) << "the hover look goes with the closed menu";
}

TEST_F(InfoPanelTest, TheBodyStartsUnderTheCaptionByItsHeightAndSpacing) {
  TGsInfoPanel* plain = AddInfo(TRect{0, 0, 200, 80});
  TGsInfoPanel* captioned = AddInfo(TRect{0, 100, 200, 180});
  for (TGsInfoPanel* p : {plain, captioned}) {
    p->InnerMargins()->SetRect(5, 5, 5, 5);
    p->SetOptions(TInfoPanelOptions{ipHtmlText});
    p->SetText("<font color=\"#FF0000\">Body</font>");
  }
  captioned->SetCaption("Caption");
  Pump();
  const int plainRow = FirstRowOf(0x0000FF, 5, 100, 0, 80);
  const int captionedRow = FirstRowOf(0x0000FF, 5, 100, 100, 180) - 100;
  ASSERT_GE(plainRow, 5);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(captioned->Font());
  measure.Canvas()->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_EQ(captionedRow - plainRow, Gsclasses::GetTextHeight(measure.Canvas(), "Caption") + 2);
}

TEST_F(InfoPanelTest, AGlyphPushesTheTextsRightByItsWidthAndIndent) {
  TGsInfoPanel* p = AddInfo();
  p->InnerMargins()->SetRect(5, 5, 5, 5);
  auto glyph = MakeBitmap(16, 16, clRed);
  p->SetGlyph(glyph.get());
  p->SetText("Body text");
  Pump();
  EXPECT_EQ(PixelAt(form->Handle(), 5, 5), 0x0000FFu);
  EXPECT_EQ(PixelAt(form->Handle(), 20, 20), 0x0000FFu);
  const COLORREF normal = Rgb(SchemeColor(seBtnFaceDark));
  int first = -1;
  for (int x = 21; x < 60 && first < 0; ++x)
    for (int y = 5; y < 25; ++y)
      if (PixelAt(form->Handle(), x, y) != normal) {
        first = x;
        break;
      }
  EXPECT_GE(first, 25);
  EXPECT_LE(first, 27);
}

class OptionButtonTest : public FormTest {};

TEST_F(OptionButtonTest, FlatHoverSunkenHoverFlat) {
  ThemesOn classic(false);
  auto* b = Add<TGsOptionButton>(TRect{0, 0, 200, 60});
  b->SetCaption("Option");
  Pump();
  auto corner = [&] { return std::pair{PixelAt(b->Handle(), 0, 0), PixelAt(b->Handle(), 199, 59)}; };
  const COLORREF face = Rgb(clBtnFace), light = Rgb(clBtnHighlight), shadow = Rgb(clBtnShadow);
  EXPECT_EQ(corner(), std::pair(face, face));
  input::MouseMove(b->Handle(), POINT{100, 30});
  Pump();
  EXPECT_EQ(corner(), std::pair(light, shadow));
  input::MouseDown(b->Handle(), POINT{100, 30}, VK_LBUTTON);
  input::MouseMove(b->Handle(), POINT{250, 30});
  Pump();
  EXPECT_EQ(corner(), std::pair(shadow, light)) << "pressed, also outside";
  input::MouseUp(b->Handle(), POINT{100, 30}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(corner(), std::pair(light, shadow));
  Hover(b, false);
  EXPECT_EQ(corner(), std::pair(face, face));
}

TEST_F(OptionButtonTest, DisabledShowsAGreyGlyphAndEmbossedText) {
  ThemesOn classic(false);
  auto* b = Add<TGsOptionButton>(TRect{0, 0, 200, 60});
  auto glyph = MakeBitmap(16, 16, clRed);
  b->SetGlyph(glyph.get());
  b->SetCaption("Disabled option");
  b->SetEnabled(false);
  Pump();
  const COLORREF g = PixelAt(b->Handle(), 8, 8);
  EXPECT_EQ(GetRValue(g), GetGValue(g));
  EXPECT_EQ(GetGValue(g), GetBValue(g));
  int lights = 0, shadows = 0;
  for (int x = 21; x < 120; ++x)
    for (int y = 0; y < 18; ++y) {
      lights += PixelAt(b->Handle(), x, y) == Rgb(clBtnHighlight);
      shadows += PixelAt(b->Handle(), x, y) == Rgb(clBtnShadow);
    }
  EXPECT_GT(lights, 0);
  EXPECT_GT(shadows, 0);
}

TEST_F(OptionButtonTest, TheCaptionStartsPastTheGlyphUnlessTheMarginIsFixed) {
  ThemesOn classic(false);
  auto* b = Add<TGsOptionButton>(TRect{0, 0, 200, 60});
  b->InnerMargins()->SetRect(10, 10, 10, 10);
  auto glyph = MakeBitmap(32, 2, clRed);
  b->SetGlyph(glyph.get());
  b->SetCaption("Wide");
  Pump();
  const int shifted = FirstInkColumn(b->Handle(), Rgb(clBtnFace), 13, 26);
  EXPECT_GE(shifted, 10 + 37);
  EXPECT_LE(shifted, 10 + 39);
  b->SetFixedMargin(true);
  Pump();
  const int fixed = FirstInkColumn(b->Handle(), Rgb(clBtnFace), 13, 26);
  EXPECT_EQ(fixed, shifted - 37);
}

}  // namespace
