// The stand-alone controls' drawing routines: aligned text against the platform's DrawText, the embossed
// disabled text, the focus rectangle and the three button looks per state.

#include <gtest/gtest.h>

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/win/Themes.h"
#include "tests/support/ScopedRestore.h"

using namespace controls_test;
using namespace Gscollection;
using namespace Gsthemessupport;
using namespace Gsclasses;

namespace {

void PrepareFont(TBitmap& b) {
  b.Canvas()->Font()->SetName("Liberation Sans");
  b.Canvas()->Font()->SetHeight(-13);
  b.Canvas()->Font()->SetColor(clBlack);
}

int DifferingPixels(TBitmap& a, TBitmap& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += PixelOf(a, x, y) != PixelOf(b, x, y);
  return n;
}

int InkPixels(TBitmap& a, TColor background = clWhite) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) n += PixelOf(a, x, y) != background;
  return n;
}

}  // namespace

TEST(AlignedTextTest, DrawsAsTheSystemDrawTextWithTheFlagsOfEachCombination) {
  const UINT horizontal[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  const UINT vertical[] = {DT_TOP, DT_BOTTOM, DT_VCENTER};
  const UINT wrap[] = {DT_SINGLELINE, DT_END_ELLIPSIS | DT_SINGLELINE, DT_PATH_ELLIPSIS, DT_WORDBREAK};
  const String texts[] = {"a &b c d e f g h i j k l m n o p", "/usr/share/some/long/folder/last-part.txt"};
  const TRect box{3, 2, 117, 58};
  for (int a = 0; a < 3; ++a)
    for (int v = 0; v < 3; ++v)
      for (int w = 0; w < 4; ++w)
        for (int rtl = 0; rtl < 2; ++rtl)
          for (const String& text : texts) {
            SCOPED_TRACE(testing::Message()
                         << "align " << a << " vertical " << v << " wrap " << w << " rtl " << rtl << " " << text);
            auto mine = MakeBitmap(120, 60);
            auto reference = MakeBitmap(120, 60);
            PrepareFont(*mine);
            PrepareFont(*reference);
            DrawAlignedText(mine->Canvas(), box, text, static_cast<TAlignment>(a), static_cast<TVerticalAlignment>(v),
                            static_cast<TWrapKind>(w), rtl != 0, false);
            EXPECT_EQ(mine->Canvas()->Brush()->Style(), bsSolid);
            RECT r = box;
            reference->Canvas()->Brush()->SetStyle(bsClear);
            DrawTextW(reference->Canvas()->Handle(), text.data(), static_cast<int>(text.size()), &r,
                      DT_NOPREFIX | horizontal[a] | vertical[v] | wrap[w] | (rtl ? DT_RTLREADING : 0));
            EXPECT_EQ(DifferingPixels(*mine, *reference), 0);
            EXPECT_GT(InkPixels(*mine), 0);
          }
}

TEST(AlignedTextTest, DisabledTextIsEmbossedAndLeavesTheShadowColour) {
  auto b = MakeBitmap(80, 24, clBlack);
  PrepareFont(*b);
  DrawAlignedText(b->Canvas(), TRect{0, 0, 60, 20}, "IIII", taLeftJustify, taAlignTop, wkNone, false, true);
  EXPECT_EQ(b->Canvas()->Font()->Color(), clBtnShadow);
  // The same text drawn by hand: highlight one pixel right and down, then shadow at its place.
  auto reference = MakeBitmap(80, 24, clBlack);
  PrepareFont(*reference);
  reference->Canvas()->Brush()->SetStyle(bsClear);
  const String text = "IIII";
  for (int pass = 0; pass < 2; ++pass) {
    reference->Canvas()->Font()->SetColor(pass == 0 ? clBtnHighlight : clBtnShadow);
    RECT r{1 - pass, 1 - pass, 61 - pass, 21 - pass};
    DrawTextW(reference->Canvas()->Handle(), text.data(), 4, &r, DT_NOPREFIX | DT_SINGLELINE);
  }
  EXPECT_EQ(DifferingPixels(*b, *reference), 0);
  int highlights = 0, shadows = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) {
      highlights += PixelOf(*b, x, y) == ColorToRGB(clBtnHighlight);
      shadows += PixelOf(*b, x, y) == ColorToRGB(clBtnShadow);
    }
  EXPECT_GT(highlights, 0);
  EXPECT_GT(shadows, 0);

  auto empty = MakeBitmap(20, 20);
  DrawAlignedText(empty->Canvas(), TRect{0, 0, 20, 20}, "", taCenter, taVerticalCenter, wkWordWrap, false, true);
  EXPECT_EQ(empty->Canvas()->Font()->Color(), clBtnShadow);
  EXPECT_EQ(empty->Canvas()->Brush()->Style(), bsSolid);
  EXPECT_EQ(InkPixels(*empty), 0);
}

TEST(StandaloneRoutinesTest, TheFocusRectangleIsBlackAndWhiteAndTheColoursComeBack) {
  auto b = MakeBitmap(20, 20, clRed);
  HDC dc = b->Canvas()->Handle();
  SetBkColor(dc, 0x00FF00);
  SetTextColor(dc, 0x0000FF);
  DrawBlackWhiteFocusRect(b->Canvas(), TRect{2, 2, 18, 18});
  EXPECT_EQ(GetBkColor(dc), 0x00FF00u);
  EXPECT_EQ(GetTextColor(dc), 0x0000FFu);
  // A dotted frame through a black-and-white checkerboard: black keeps a pixel, white inverts the next.
  for (int x = 2; x < 18; ++x) EXPECT_EQ(PixelOf(*b, x, 2), x % 2 ? (clRed ^ 0xFFFFFF) : clRed) << x;
  for (int y = 2; y < 18; ++y) EXPECT_EQ(PixelOf(*b, 2, y), y % 2 ? (clRed ^ 0xFFFFFF) : clRed) << y;
  EXPECT_EQ(PixelOf(*b, 10, 10), clRed);
}

TEST(StandaloneRoutinesTest, SchemeLooksPerState) {
  ScopedRestore scheme(ColorScheme, csBlue);
  struct Case {
    int state;
    TColor border, face;
  } cases[] = {
      {ptNormal, clYellow, clYellow},
      {ptDown, SchemeColor(seMenuSelectionBorderDown), SchemeColor(seMenuSelectionBorderDown)},
      {ptHover, SchemeColor(seBorder), SchemeColor(seBtnFace)},
      {ptHoverActive, SchemeColor(seMenuSelectionBorder), SchemeColor(seMenuHighlight)},
      {4, clWhite, clWhite},
      {-1, clWhite, clWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    auto b = MakeBitmap(30, 20);
    b->Canvas()->Brush()->SetColor(clYellow);
    DrawSchemeButtonEdge(b->Canvas(), TRect{2, 2, 28, 18}, Gsclasses::beClient, static_cast<TPathButtonState>(c.state));
    EXPECT_EQ(PixelOf(*b, 2, 2), ColorToRGB(c.border));
    EXPECT_EQ(PixelOf(*b, 27, 17), ColorToRGB(c.border));
    EXPECT_EQ(PixelOf(*b, 15, 10), ColorToRGB(c.face));
    EXPECT_EQ(PixelOf(*b, 1, 1), clWhite);
  }
}

TEST(StandaloneRoutinesTest, ClassicLooksPerStateAndTheInnerShadowLineOfTheActiveHover) {
  const TColor face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight),
               dark = ColorToRGB(cl3DDkShadow);
  struct Case {
    int state;
    TColor topLeft, bottomRight, inner, shadowLine;
  } cases[] = {
      {ptNormal, clYellow, clYellow, clYellow, clYellow},
      {ptDown, shadow, shadow, face, face},
      {ptHover, light, dark, face, face},
      {ptHoverActive, light, dark, face, shadow},
      {7, clWhite, clWhite, clWhite, clWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    auto b = MakeBitmap(30, 20);
    b->Canvas()->Brush()->SetColor(clYellow);
    // The rectangle (2,2)-(28,18): the frame takes one pixel; the inner line runs along x = 26 and y = 16.
    DrawClassicButtonEdge(b->Canvas(), TRect{2, 2, 28, 18}, Gsclasses::beClient,
                          static_cast<TPathButtonState>(c.state));
    EXPECT_EQ(PixelOf(*b, 2, 2), c.topLeft);
    EXPECT_EQ(PixelOf(*b, 27, 17), c.bottomRight);
    EXPECT_EQ(PixelOf(*b, 10, 8), c.inner);
    EXPECT_EQ(PixelOf(*b, 26, 10), c.shadowLine);
    EXPECT_EQ(PixelOf(*b, 10, 16), c.shadowLine);
    EXPECT_EQ(PixelOf(*b, 25, 10), c.inner);
    EXPECT_EQ(PixelOf(*b, 1, 1), clWhite);
  }
}

TEST(StandaloneRoutinesTest, ThemedLooksAreTheButtonPartsStates) {
  ThemesOn themed(true);
  TForm* form = new TForm(nullptr);
  form->HandleNeeded();
  const TRect box{2, 2, 28, 18};
  const int expectedState[] = {0, 3, 1, 2};
  for (int state = 0; state < 5; ++state) {
    SCOPED_TRACE(state);
    auto mine = MakeBitmap(30, 20);
    auto reference = MakeBitmap(30, 20);
    mine->Canvas()->Brush()->SetColor(clYellow);
    reference->Canvas()->Brush()->SetColor(clYellow);
    DrawThemedButtonEdge(form, mine->Canvas(), box, Gsclasses::beClient, static_cast<TPathButtonState>(state));
    if (state == 0) {
      reference->Canvas()->FillRect(box);
    } else if (state < 4) {
      ThemeRect(form->Handle(), reference->Canvas()->Handle(), box, "button", 1, expectedState[state]);
    }
    EXPECT_EQ(DifferingPixels(*mine, *reference), 0);
    if (state > 0 && state < 4) {
      EXPECT_GT(InkPixels(*mine), 0);
    }
  }
  delete form;
}
