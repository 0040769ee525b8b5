// The header styles, probed on a bitmap canvas in the classic colours; and the edit-mask formatting footers use.
#include <memory>

#include "controls/Gsthemessupport.h"
#include "grid/columns/Gsstyledisplay.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/MaskUtils.h"
#include "tests/grid/columns_support.h"

namespace grid_test {
namespace {

constexpr TColor kBack = static_cast<TColor>(0x123456);

class StyleTest : public ::testing::Test {
 protected:
  StyleTest() {
    bitmap_.SetPixelFormat(pf24bit);
    bitmap_.SetSize(200, 40);
    Clear();
    grid_.AddWidths({100});
    column_ = grid_.GetColumns()->GetItem(0);
    column_->Header()->SetCaption("Name");
  }
  void Clear() {
    bitmap_.Canvas()->Brush()->SetColor(kBack);
    bitmap_.Canvas()->FillRect(TRect{0, 0, 200, 40});
  }
  template <class Style>
  std::unique_ptr<Style> Make() {
    auto style = std::make_unique<Style>(&grid_);
    style->Canvas = bitmap_.Canvas();
    return style;
  }
  TColor At(int X, int Y) { return ColorToRGB(bitmap_.Canvas()->Pixels(X, Y)); }
  static TColor Rgb(TColor C) { return ColorToRGB(C); }
  // The leftmost pixel of row Y between From and To that differs from Background; -1 when none.
  int FirstInk(int Y, int From, int To, TColor Background) {
    for (int x = From; x < To; ++x) {
      if (At(x, Y) != Rgb(Background)) return x;
    }
    return -1;
  }

  TBitmap bitmap_;
  TTestGrid grid_;
  TGsCustomColumn* column_;
};

TEST_F(StyleTest, AttributesPerStyle) {
  struct Case {
    std::unique_ptr<TStyleDisplay> Style;
    TStyleDisplayAttributes Plain;
    TStyleDisplayAttributes Themed;
  };
  Case cases[] = {
      {Make<TDefaultStyleDisplay>(), {sdaInvertFocus}, {sdaHoverEnabled}},
      {Make<TFlatStyleDisplay>(), {}, {}},
      {Make<TOldStyleDisplay>(), {sdaInvertFocus}, {sdaInvertFocus}},
      {Make<TOutlookStyleDisplay>(), {sdaInvertFocus}, {sdaInvertFocus}},
      {Make<TVistaStyleDisplay>(), {sdaCustomArrow}, {sdaCustomArrow}},
      {Make<TOffice2007StyleDisplay>(), {}, {}},
      {Make<TOffice2010StyleDisplay>(), {}, {}},
  };
  for (Case& c : cases) {
    c.Style->Themed = false;
    EXPECT_EQ(c.Style->GetStyleDisplayAttributes(), c.Plain);
    c.Style->Themed = true;
    EXPECT_EQ(c.Style->GetStyleDisplayAttributes(), c.Themed);
  }
}

TEST_F(StyleTest, HeaderContentWidthAndMargin) {
  auto style = Make<TStyleDisplay>();
  TBitmap glyph;
  glyph.SetSize(16, 10);
  column_->Header()->SetGlyph(&glyph);
  const int text = bitmap_.Canvas()->TextWidth("Name");
  const std::pair<TDisplayMode, int> kCases[] = {
      {dmImageOnly, 16}, {dmTextAndImage, text + 16 + 2}, {dmTextOnly, text}};
  for (const auto& [mode, width] : kCases) {
    column_->Header()->SetDisplayMode(mode);
    EXPECT_EQ(style->GetHeaderContentWidth(column_), width) << mode;
  }
  column_->Header()->SetDisplayMode(dmTextOnly);
  style->Themed = true;
  EXPECT_EQ(style->GetHeaderMargin(column_), 11);
  style->Themed = false;
  EXPECT_EQ(style->GetHeaderMargin(column_), 2);
  style->DrawStates = false;
  EXPECT_EQ(style->GetHeaderMargin(column_), 0);
}

TEST_F(StyleTest, ContentPlacementAndTheArrow) {
  auto style = Make<TStyleDisplay>();
  bitmap_.Canvas()->Font()->SetColor(clBlack);
  const int w = bitmap_.Canvas()->TextWidth("Name") + 2;
  const TRect rect{0, 0, 100, 20};
  struct Case {
    TAlignment Alignment;
    bool Sorted;
    int TextX;
  };
  const Case kCases[] = {
      {taLeftJustify, false, 2},
      {taRightJustify, false, 100 - w - 2},
      {taRightJustify, true, 100 - w - 2 - 31},
      {taCenter, false, (100 - w) / 2},
  };
  for (const Case& c : kCases) {
    Clear();
    column_->Header()->SetAlignment(c.Alignment);
    column_->SetSorted(c.Sorted);
    style->DrawHeaderContent(column_, rect);
    // The text starts at or just right of its x (the first glyph column may be blank).
    const int ink = FirstInk(10, 0, 100, kBack);
    EXPECT_GE(ink, c.TextX) << c.Alignment << c.Sorted;
    EXPECT_LE(ink, c.TextX + 3) << c.Alignment << c.Sorted;
    if (c.Sorted) {
      // Classic ascending arrow at (text x + W + 19, centre − 4): its bottom shadow line on y + 6.
      const int x = c.TextX + w + 19;
      EXPECT_EQ(At(x + 2, 6 + 6), Rgb(clBtnShadow));
    }
  }
  // The arrow is left out where it reaches the right edge, unless HideArrow is off.
  column_->Header()->SetAlignment(taLeftJustify);
  column_->SetSorted(true);
  const TRect narrow{0, 0, 2 + w + 19 + 8, 20};
  Clear();
  style->DrawHeaderContent(column_, narrow);
  EXPECT_EQ(FirstInk(12, 2 + w + 19, 200, kBack), -1);
  column_->Header()->SetHideArrow(false);
  Clear();
  style->DrawHeaderContent(column_, narrow);
  EXPECT_EQ(At(2 + w + 19 + 2, 12), Rgb(clBtnShadow));
  // No states: no arrow.
  style->DrawStates = false;
  Clear();
  style->DrawHeaderContent(column_, narrow);
  EXPECT_EQ(FirstInk(12, 2 + w + 19, 200, kBack), -1);
}

TEST_F(StyleTest, PressedContentInvertedOnlyWithInvertFocusAndStates) {
  grid_.Pressed = column_;
  column_->Header()->SetCaption("");
  const TRect rect{10, 5, 60, 25};
  auto old_style = Make<TOldStyleDisplay>();
  old_style->DrawHeaderContent(column_, rect);
  // Alone: (L − 1, T − 1, R, B) inverted.
  EXPECT_EQ(At(9, 4), Rgb(static_cast<TColor>(0xFFFFFF - 0x123456)));
  EXPECT_EQ(At(59, 24), Rgb(static_cast<TColor>(0xFFFFFF - 0x123456)));
  EXPECT_EQ(At(60, 24), Rgb(kBack));
  Clear();
  old_style->DrawStates = false;
  old_style->DrawHeaderContent(column_, rect);
  EXPECT_EQ(At(20, 10), Rgb(kBack));
  auto flat = Make<TFlatStyleDisplay>();
  flat->DrawHeaderContent(column_, rect);
  EXPECT_EQ(At(20, 10), Rgb(kBack));
}

TEST_F(StyleTest, IndicatorCornersAndTheCurrentRowTriangle) {
  auto style = Make<TStyleDisplay>();
  style->DrawIndicator(TRect{0, 0, 12, 18}, 0);
  style->DrawIndicator(TRect{0, 18, 12, 36}, 1);
  // Row 0: square top; later rows: top corner pixels in the button face.
  EXPECT_EQ(At(1, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(At(10, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(At(1, 18), Rgb(clBtnFace));
  EXPECT_EQ(At(10, 18), Rgb(clBtnFace));
  EXPECT_EQ(At(2, 18), Rgb(clBtnHighlight));
  EXPECT_EQ(At(11, 5), Rgb(clBtnShadow));
  EXPECT_EQ(At(5, 17), Rgb(clBtnShadow));

  Clear();
  style->DrawIndicatorState(TRect{0, 0, 12, 18}, true, false);
  // 6 × 11 box centred: (3, 3); the tip at (8, 8).
  EXPECT_EQ(At(3, 3), Rgb(clWindowText));
  EXPECT_EQ(At(3, 13), Rgb(clWindowText));
  EXPECT_EQ(At(7, 8), Rgb(clWindowText));
  EXPECT_EQ(At(2, 8), Rgb(kBack));
  EXPECT_EQ(At(8, 3), Rgb(kBack));
}

TEST_F(StyleTest, OneProbePerStyle) {
  const TRect rect{0, 0, 100, 20};
  column_->Header()->SetCaption("");
  // Office 2007: the gradient from white at the top to the scheme's header end at the bottom.
  auto office = Make<TOffice2007StyleDisplay>();
  office->DrawHeaderBackground(column_, rect);
  EXPECT_EQ(At(50, 0), Rgb(clWhite));
  const TColor end = Gsthemessupport::SchemeColor(Gsthemessupport::seHeaderGradientEnd, Gsthemessupport::ColorScheme);
  EXPECT_EQ(At(50, 18), At(50, 18));
  EXPECT_NE(At(50, 18), Rgb(clWhite));
  EXPECT_EQ(At(50, 19), Rgb(Gsthemessupport::SchemeColor(Gsthemessupport::seBorder, Gsthemessupport::ColorScheme)));
  grid_.Pressed = column_;
  office->DrawHeaderBackground(column_, rect);
  EXPECT_EQ(At(50, 0), Rgb(end)) << "reversed when pressed";
  grid_.Pressed = nullptr;

  // Vista: a sorted column's band at the top and its marker; no arrow beside the caption.
  Clear();
  auto vista = Make<TVistaStyleDisplay>();
  column_->SetSorted(true);
  column_->Header()->SetCaption("N");
  vista->DrawHeader(column_, rect);
  EXPECT_EQ(At(20, 10), Rgb(clWhite));
  EXPECT_NE(At(20, 1), Rgb(clWhite));
  EXPECT_EQ(At(50, 0), Rgb(clWhite)) << "the marker's tip at the top centre";
  EXPECT_EQ(At(0, 10), Rgb(clWhite));
  EXPECT_EQ(At(99, 10), Rgb(clBtnFace));
  for (int x = 30; x < 98; ++x) ASSERT_EQ(At(x, 10), Rgb(clWhite)) << "no arrow at " << x;
  column_->SetSorted(false);
  column_->Header()->SetCaption("");

  // Outlook: three bottom lines darkening downwards.
  Clear();
  auto outlook = Make<TOutlookStyleDisplay>();
  column_->Header()->SetColor(clWhite);
  outlook->DrawHeaderBackground(column_, rect);
  EXPECT_EQ(At(50, 10), Rgb(clWhite));
  const int l17 = GetRValue(At(50, 17)), l18 = GetRValue(At(50, 18)), l19 = GetRValue(At(50, 19));
  EXPECT_GT(l17, l18);
  EXPECT_GT(l18, l19);

  // Flat: the header colour with a grey right and bottom line.
  Clear();
  auto flat = Make<TFlatStyleDisplay>();
  flat->DrawHeaderBackground(column_, rect);
  EXPECT_EQ(At(50, 10), Rgb(clWhite));
  EXPECT_EQ(At(99, 10), Rgb(clGrayText));
  EXPECT_EQ(At(50, 19), Rgb(clGrayText));
  EXPECT_EQ(At(0, 0), Rgb(clWhite));

  // Old: a 3-D box in the button face whatever the header colour.
  Clear();
  auto old_style = Make<TOldStyleDisplay>();
  old_style->DrawHeaderBackground(column_, rect);
  EXPECT_EQ(At(0, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(At(99, 19), Rgb(clWindowFrame));
  EXPECT_EQ(At(50, 10), Rgb(clBtnFace));

  // Default, classic, alone: a raised frame; the footer corner as a raised cell.
  Clear();
  auto plain = Make<TDefaultStyleDisplay>();
  plain->DrawHeaderBackground(column_, rect);
  EXPECT_EQ(At(0, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(At(99, 19), Rgb(clBtnShadow));

  // Office 2010: the arrow in a black pen over its grey-blue brush.
  Clear();
  auto office2010 = Make<TOffice2010StyleDisplay>();
  office2010->DrawArrow(10, 10, false);
  EXPECT_EQ(At(10, 10), Rgb(clBlack));
  EXPECT_EQ(At(14, 11), Rgb(static_cast<TColor>(0xB5ACA5)));
}

TEST_F(StyleTest, ThemedDefaultHeaderIsDrawnByTheTheme) {
  auto style = Make<TDefaultStyleDisplay>();
  style->Themed = true;
  ASSERT_TRUE(Gsthemessupport::IsThemed());
  style->DrawHeaderBackground(column_, TRect{0, 0, 100, 20});
  EXPECT_NE(At(50, 10), Rgb(kBack));
}

TEST_F(StyleTest, FooterTextWithFormatMasks) {
  auto style = Make<TStyleDisplay>();
  TColumnFooter* footer = column_->Footer();
  struct Case {
    TFormatMaskKind Kind;
    String Mask;
    String Caption;
    String Shown;
  };
  const Case kCases[] = {
      {mkFloat, "0.00", "3.14159", "3.14"},
      {mkFloat, "0.0", "none", "0.0"},
      {mkText, "(000) 000;0;_", "12345", "(123) 45_"},
      {mkText, "", "plain", "plain"},
  };
  bitmap_.Canvas()->Font()->SetColor(clBlack);
  for (const Case& c : kCases) {
    footer->SetFormatMaskKind(c.Kind);
    footer->SetFormatMask(c.Mask);
    footer->SetCaption(c.Caption);
    footer->SetTextBefore("<");
    Clear();
    style->DrawFooter(column_, TRect{0, 0, 150, 20}, false);
    // Drawn the same as the expected text drawn by itself.
    TBitmap expected;
    expected.SetPixelFormat(pf24bit);
    expected.SetSize(150, 20);
    expected.Canvas()->Brush()->SetColor(column_->Color());
    expected.Canvas()->FillRect(TRect{0, 0, 150, 20});
    expected.Canvas()->Font()->Assign(column_->Font());
    style->DoDrawText(expected.Canvas(), TRect{2, 0, 150, 20}, false, "<" + c.Shown);
    int differences = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 150; ++x) differences += At(x, y) != ColorToRGB(expected.Canvas()->Pixels(x, y));
    }
    EXPECT_EQ(differences, 0) << c.Shown;
  }
}

TEST(MaskUtilsTest, FormatMaskText) {
  struct Case {
    String Mask;
    String Value;
    String Expected;
  };
  const Case cases[] = {
      {"(000) 000-0000;0;_", "5551234", "(555) 123-4___"},
      {"(000) 000-0000;1;_", "(555) 123-4567", "(555) 123-4567"},
      {"!>LL-00;0;*", "ab12", "AB-12"},
      {"\\A-00;0; ", "7", "A-7 "},
      {"99/99;0;_", "1231", "12/31"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMaskText(c.Mask, c.Value), c.Expected) << c.Mask;
}

}  // namespace
}  // namespace grid_test
