// The shared text drawing of the cell displays, on a real bitmap canvas.
#include "platform/vcl/Graphics.h"
#include "tests/grid/columns_support.h"

namespace grid_test {
namespace {

// A column that may ask for several lines.
class TLinesColumn : public TPlainColumn {
 public:
  using TPlainColumn::TPlainColumn;
  bool GetDisplayOptions() override { return Lines; }
  bool Lines = false;
};

class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() {
    bitmap_.SetPixelFormat(pf24bit);
    bitmap_.SetSize(120, 40);
    bitmap_.Canvas()->Brush()->SetColor(clWhite);
    bitmap_.Canvas()->FillRect(TRect{0, 0, 120, 40});
    display_ = column_.Display();
    display_->Canvas = bitmap_.Canvas();
    display_->ClientRect = TRect{10, 5, 110, 35};
  }

  // The height of one line of text on the canvas.
  int LineHeight() {
    TRect r{0, 0, 200, 0};
    DrawTextW(bitmap_.Canvas()->Handle(), "Xg", 2, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return r.bottom - r.top;
  }

  TBitmap bitmap_;
  TLinesColumn column_{nullptr};
  TColumnDisplay* display_;
};

TEST_F(DisplayTest, PrepareDrawTextFlags) {
  struct Case {
    TBiDiMode BiDi;
    TAlignment Alignment;
    TVerticalAlignment Vertical;
    TWrapKind Wrap;
    bool Lines;
    bool AllowEllipsis;
    UINT Expected;
  };
  const Case kCases[] = {
      {bdLeftToRight, taLeftJustify, taAlignTop, wkNone, false, true, DT_NOPREFIX | DT_SINGLELINE},
      {bdRightToLeft, taRightJustify, taAlignBottom, wkEllipsis, false, true,
       DT_NOPREFIX | DT_RTLREADING | DT_RIGHT | DT_BOTTOM | DT_END_ELLIPSIS | DT_SINGLELINE},
      {bdLeftToRight, taCenter, taVerticalCenter, wkEllipsis, false, false,
       DT_NOPREFIX | DT_CENTER | DT_VCENTER | DT_SINGLELINE},
      {bdLeftToRight, taLeftJustify, taAlignTop, wkPathEllipsis, false, true,
       DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_SINGLELINE},
      {bdLeftToRight, taLeftJustify, taAlignTop, wkWordWrap, false, true, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
      {bdRightToLeftReadingOnly, taLeftJustify, taAlignTop, wkNone, true, true, DT_NOPREFIX | DT_RTLREADING},
  };
  for (const Case& c : kCases) {
    column_.SetBiDiMode(c.BiDi);
    column_.SetAlignment(c.Alignment);
    column_.SetVerticalAlignment(c.Vertical);
    column_.SetWrapKind(c.Wrap);
    column_.Lines = c.Lines;
    TRect r{0, 0, 100, 30};
    UINT format = 0;
    display_->PrepareDrawText("text", r, c.AllowEllipsis, format);
    EXPECT_EQ(format, c.Expected) << static_cast<int>(c.Wrap) << " " << c.Lines;
  }
}

TEST_F(DisplayTest, AdjustTextRectPlacesTheBlockWithHalvesToEven) {
  const int h = LineHeight();
  struct Case {
    TVerticalAlignment Vertical;
    int Spare;
    int ExpectedTop;
  };
  const Case kCases[] = {
      {taVerticalCenter, 5, 2},  // 2.5 → 2
      {taVerticalCenter, 7, 4},  // 3.5 → 4
      {taVerticalCenter, 6, 3},
      {taAlignBottom, 7, 7},
  };
  for (const Case& c : kCases) {
    TRect r{0, 0, 100, h + c.Spare};
    display_->AdjustTextRect(r, DT_NOPREFIX, c.Vertical, "Xg");
    EXPECT_EQ(r.top, c.ExpectedTop) << c.Spare;
  }
  // Multi-line text centred by the preparation itself.
  column_.Lines = true;
  column_.SetWrapKind(wkNone);
  column_.SetVerticalAlignment(taVerticalCenter);
  TRect r{0, 0, 100, h + 7};
  UINT format = 0;
  display_->PrepareDrawText("Xg", r, true, format);
  EXPECT_EQ(r.top, 4);
}

TEST_F(DisplayTest, TextRectAndMeasuringWithoutEllipsis) {
  TRect r;
  display_->GetTextRect(r);
  EXPECT_EQ(r.left, 12);
  EXPECT_EQ(r.right, 108);
  EXPECT_EQ(r.top, 5);
  const String longText = "a rather long text that does not fit into the cell at all";
  display_->AsString = longText;
  column_.SetWrapKind(wkEllipsis);
  EXPECT_EQ(display_->GetContentWidth(), bitmap_.Canvas()->TextWidth(longText));
  EXPECT_EQ(display_->GetContentHeight(), 0);
}

TEST_F(DisplayTest, HintMarkIsARedCorner) {
  display_->DrawHintMark();
  TCanvas* canvas = bitmap_.Canvas();
  // ClientRect right is 110, top 5: the triangle runs from (105, 5) to (109, 5) down to (109, 9).
  EXPECT_EQ(canvas->Pixels(108, 5), clRed);
  EXPECT_EQ(canvas->Pixels(109, 8), clRed);
  EXPECT_EQ(canvas->Pixels(106, 8), clWhite);
  EXPECT_EQ(canvas->Pixels(103, 5), clWhite);
  EXPECT_EQ(canvas->Pixels(109, 11), clWhite);
}

TEST_F(DisplayTest, TextDisplayDrawsTheDrawTextInsideTheCellOnly) {
  display_->PaintBackground(clYellow, true);
  EXPECT_EQ(bitmap_.Canvas()->Pixels(10, 5), clYellow);
  EXPECT_EQ(bitmap_.Canvas()->Pixels(9, 5), clWhite);
  bitmap_.Canvas()->Font()->SetColor(clBlack);
  display_->AsString = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  display_->Paint();
  // Ink is every pixel that is neither background (the text is smoothed, so not all of it is black).
  int dark = 0;
  int outside = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      const TColor pixel = bitmap_.Canvas()->Pixels(x, y);
      if (pixel == clYellow || pixel == clWhite) continue;
      const bool inText = x >= 12 && x < 108 && y >= 5 && y < 35;
      (inText ? dark : outside)++;
    }
  }
  EXPECT_GT(dark, 20);
  EXPECT_EQ(outside, 0);
}

TEST_F(DisplayTest, BestFitIsTheTextWidthWithMarginsAndAtLeastEight) {
  EXPECT_EQ(column_.GetCellBestFit("package name"), bitmap_.Canvas()->TextWidth("package name") + 6);
  EXPECT_EQ(column_.GetCellBestFit(""), 8);
  // Before the first paint the column's own font measures.
  display_->Canvas = nullptr;
  EXPECT_GT(column_.GetCellBestFit("package name"), 8);
}

TEST_F(DisplayTest, GlyphTakesItsBottomLeftPixelAsTransparentColour) {
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(4, 4);
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->FillRect(TRect{0, 0, 4, 4});
  glyph.Canvas()->SetPixels(0, 3, clLime);
  column_.Header()->SetGlyph(&glyph);
  EXPECT_TRUE(column_.Header()->Glyph()->Transparent());
  EXPECT_EQ(column_.Header()->Glyph()->TransparentColor() & 0xFFFFFF, static_cast<TColor>(clLime));
}

TEST_F(DisplayTest, PlayShowTakesTheDisplaysCheckState) {
  TColumnPlay play(&column_);
  display_->AsBoolean = true;
  play.Show();
  EXPECT_TRUE(play.AsBoolean);
}

// A column whose cells are memos.
class TMemoTestColumn : public TGsCustomColumn {
 public:
  explicit TMemoTestColumn(TComponent* AOwner)
      : TGsCustomColumn(AOwner, TColumnClasses{{}, TColumnDisplayClass::Of<TMemoColumnDisplay>(), {}}) {}
};

TEST_F(DisplayTest, MemoDrawsEveryLineAndPlacesTheBlock) {
  TMemoTestColumn memo(nullptr);
  memo.SetWrapKind(wkNone);
  TColumnDisplay* display = memo.Display();
  display->Canvas = bitmap_.Canvas();
  display->ClientRect = TRect{0, 0, 120, 40};
  display->AsString = "first\nsecond";
  bitmap_.Canvas()->Font()->SetColor(clBlack);
  const int h = LineHeight();
  // Inked rows: top and bottom of the drawn block.
  auto inked = [&]() {
    int top = -1, bottom = -1;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 120; ++x) {
        if (ColorToRGB(bitmap_.Canvas()->Pixels(x, y)) != ColorToRGB(clWhite)) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
      }
    }
    return std::pair<int, int>{top, bottom};
  };
  memo.SetVerticalAlignment(taAlignTop);
  display->Paint();
  const auto [top, bottom] = inked();
  EXPECT_GE(top, 1);
  EXPECT_GT(bottom - top, h) << "two lines, not one";
  bitmap_.Canvas()->Brush()->SetColor(clWhite);
  bitmap_.Canvas()->FillRect(TRect{0, 0, 120, 40});
  memo.SetVerticalAlignment(taAlignBottom);
  display->Paint();
  EXPECT_EQ(inked().second - bottom, 40 - 1 - (1 + 2 * h)) << "the block moved down to the bottom";
}

}  // namespace
}  // namespace grid_test
