// The HTML renderer (measure, draw and link hit agree with the text widths; br, wrap, attributes), colour
// texts, the providers' arithmetic, check boxes and the bitmap providers that must leave the caller's bitmaps
// alone.

#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "controls_support.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TempDir.h"

using namespace controls_test;
using namespace Gssharedcommon;
using Gsclasses::Indent;
using Gsclasses::wkNone;
using Gsclasses::wkWordWrap;

namespace {

class Html : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap = MakeBitmap(300, 80);
    canvas = bitmap->Canvas();
    canvas->Font()->SetName("Liberation Sans");
    canvas->Font()->SetHeight(-12);
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetColor(clWhite);
  }
  int Width(const String& text, TFontStyles style = {}) {
    const TFontStyles saved = canvas->Font()->Style();
    canvas->Font()->SetStyle(style);
    const int w = Gsclasses::GetTextWidth(canvas, text);
    canvas->Font()->SetStyle(saved);
    return w;
  }
  int LineHeight() { return Gsclasses::GetTextHeight(canvas, "Xg"); }
  THtmlInfo Run(const String& html, TRenderingType type, Gsclasses::TWrapKind wrap = wkNone,
                TRect rect = Rect(0, 0, 300, 80), TPoint point = Point(-1, -1)) {
    return ProcessHTML(canvas, rect, html, point, Indent(2, 0), type, wrap);
  }
  // Pixels in [l, r) × [t, b) that are not white, or (text is smoothed) whose colour leans clearly to `tint`'s
  // one full channel.
  int Ink(int l, int t, int r, int b, TColor tint = clNone) {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) {
        const TColor c = PixelOf(*bitmap, x, y);
        if (tint == clNone) {
          n += c != clWhite;
          continue;
        }
        int main = 0, other = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const int v = (c >> shift) & 0xFF;
          if ((tint >> shift) & 0xFF)
            main = v;
          else
            other = std::max(other, v);
        }
        n += main >= 0xC0 && main - other >= 0x40;
      }
    return n;
  }
  std::unique_ptr<TBitmap> bitmap;
  TCanvas* canvas = nullptr;
};

TEST_F(Html, MeasureAndDrawAgreeWithTheTextWidths) {
  const String text = "plain <b>bold</b> plain";
  const int expected = 2 + Width("plain") + Width(" ") + Width("bold", {fsBold}) + Width(" ") + Width("plain");
  for (TRenderingType type : {rtMeasure, rtDraw, rtMouse}) {
    const THtmlInfo info = Run(text, type);
    EXPECT_EQ(info.ExtentRight, expected) << type;
    EXPECT_EQ(info.ExtentBottom, LineHeight()) << type;
    EXPECT_EQ(info.LinkTarget, "");
  }
  EXPECT_GT(Ink(0, 0, expected, LineHeight()), 0);
  EXPECT_EQ(Ink(expected + 1, 0, 300, 80), 0) << "nothing drawn beyond the measured extent";
  EXPECT_EQ(Ink(0, LineHeight() + 1, 300, 80), 0);
}

TEST_F(Html, FontColoursSizesAndLinks) {
  Run("<font color=red size=12>Red</font> <font color=\"#00FF00\">Green</font> <a href=page>link</a>", rtDraw);
  EXPECT_GT(Ink(0, 0, 300, 40, clRed), 0);
  EXPECT_GT(Ink(0, 0, 300, 40, clLime), 0);
  EXPECT_GT(Ink(0, 0, 300, 40, clBlue), 0) << "links are blue";
  const int bigWidth = [&] {
    TFont saved;
    saved.Assign(canvas->Font());
    canvas->Font()->SetSize(12);
    const int w = Gsclasses::GetTextWidth(canvas, "Red");
    canvas->Font()->Assign(&saved);
    return w;
  }();
  EXPECT_EQ(Run("<font size=12>Red</font>", rtMeasure).ExtentRight, 2 + bigWidth);
}

TEST_F(Html, LinkHitFindsTheTargetUnderThePoint) {
  const String text = "go <a href=page>to page</a> now";
  const int linkLeft = 2 + Width("go") + Width(" ");
  const int linkWidth = Width("to", {fsUnderline}) + Width(" ", {fsUnderline}) + Width("page", {fsUnderline});
  EXPECT_EQ(Run(text, rtMouse, wkNone, Rect(0, 0, 300, 80), Point(linkLeft + 1, 3)).LinkTarget, "page");
  EXPECT_EQ(Run(text, rtMouse, wkNone, Rect(0, 0, 300, 80), Point(linkLeft + linkWidth - 1, 3)).LinkTarget, "page");
  EXPECT_EQ(Run(text, rtMouse, wkNone, Rect(0, 0, 300, 80), Point(linkLeft - 2, 3)).LinkTarget, "");
  EXPECT_EQ(Run(text, rtMouse, wkNone, Rect(0, 0, 300, 80), Point(linkLeft + 1, LineHeight() + 3)).LinkTarget, "");
  // The point is relative to the rectangle's top-left.
  EXPECT_EQ(Run(text, rtMouse, wkNone, Rect(50, 20, 350, 100), Point(linkLeft + 1, 3)).LinkTarget, "page");
  EXPECT_EQ(Run("<a x=target>t</a>", rtMouse, wkNone, Rect(0, 0, 300, 80), Point(3, 3)).LinkTarget, "target")
      << "any attribute of a link names its target";
}

TEST_F(Html, BreaksAndWrapping) {
  const int lh = LineHeight();
  THtmlInfo info = Run("one<br>two", rtDraw);
  EXPECT_EQ(info.ExtentBottom, 2 * lh);
  EXPECT_EQ(info.ExtentRight, 2 + std::max(Width("one"), Width("two")));
  EXPECT_GT(Ink(0, lh, 2 + Width("two"), 2 * lh), 0) << "the second word starts the next line at the indent";

  // "aaaa bbbb" in a rectangle that holds only the first word.
  const TRect narrow = Rect(0, 0, 2 + Width("aaaa") + 4, 80);
  EXPECT_EQ(Run("aaaa bbbb", rtMeasure, wkWordWrap, narrow).ExtentBottom, lh) << "measuring never wraps";
  EXPECT_EQ(Run("aaaa bbbb", rtDraw, wkNone, narrow).ExtentBottom, lh);
  bitmap->Canvas()->FillRect(Rect(0, 0, 300, 80));
  info = Run("aaaa bbbb", rtDraw, wkWordWrap, narrow);
  EXPECT_EQ(info.ExtentBottom, 2 * lh);
  EXPECT_GT(Ink(0, lh, narrow.right, 2 * lh), 0);
  EXPECT_EQ(Run("aaaaaaaaaaaaaaaa", rtDraw, wkWordWrap, Rect(0, 0, 10, 80)).ExtentBottom, lh)
      << "the first word of a line never wraps";
}

TEST_F(Html, AttributeModeSwallowsTheRestAfterABlankInATag) {
  const THtmlInfo info = Run("<b >rest of the text", rtDraw);
  EXPECT_EQ(info.ExtentRight, 2) << "nothing beyond the indent";
  EXPECT_EQ(Ink(0, 0, 300, 80), 0);
}

TEST_F(Html, BadSizeIsIgnoredAndTheCanvasIsRestoredOnEveryExit) {
  canvas->Brush()->SetColor(clYellow);
  canvas->Brush()->SetStyle(bsSolid);
  THtmlInfo info;
  ASSERT_NO_THROW(info = Run("<font size=big color=red>x</font> <b><i>open", rtDraw));
  EXPECT_GT(info.ExtentRight, 2);
  EXPECT_GT(Ink(0, 0, 300, 80, clRed), 0) << "the other attributes still apply";
  EXPECT_EQ(canvas->Font()->Name(), "Liberation Sans");
  EXPECT_EQ(canvas->Font()->Height(), -12);
  EXPECT_EQ(canvas->Font()->Color(), clBlack);
  EXPECT_TRUE(canvas->Font()->Style().Empty()) << "open tags leave no style behind";
  EXPECT_EQ(canvas->Brush()->Color(), clYellow);
  EXPECT_EQ(canvas->Brush()->Style(), bsSolid);
}

TEST_F(Html, BackgroundColourFillsBehindItsText) {
  Run("a <background color=#0000FF>blue</background> b", rtDraw);
  EXPECT_GT(Ink(0, 0, 300, 80, clBlue), Width("blue") * 4) << "an opaque background behind the word";
}

TEST(ColourTexts, NamesNumbersAndBack) {
  struct Case {
    const char* text;
    TColor expected;
  };
  for (const Case& c :
       {Case{"Transparent", clWhite}, Case{"#FF0000", clRed}, Case{"red", clRed}, Case{"#00FF00", clLime},
        Case{"LightGrey", static_cast<TColor>(0xD3D3D3)}, Case{"FF0000", static_cast<TColor>(0x00000F)},
        Case{"nonsense", clNone}, Case{"#123456789", clNone}})
    EXPECT_EQ(GetColorFromHTML(c.text), c.expected) << c.text;
  EXPECT_EQ(GetHTMLColorName("AliceBlue"), "#F0F8FF");
  EXPECT_EQ(GetHTMLColorName("unknown"), "unknown");
  EXPECT_EQ(HTMLColorToString(clRed), "#FF0000");
  EXPECT_EQ(HTMLColorToString(static_cast<TColor>(0x563412)), "#123456");
  EXPECT_EQ(HTMLColorToString(clBtnFace), HTMLColorToString(ColorToRGB(clBtnFace))) << "system colours resolved";
}

TEST(Providers, RectanglesAndNumbers) {
  EXPECT_DOUBLE_EQ(TCalcProvider::GetRatio(25, 200), 12.5);
  EXPECT_DOUBLE_EQ(TCalcProvider::GetRatio(5, 0), 0) << "a maximum of 0 gives an empty bar";
  EXPECT_TRUE(TCalcProvider::IsRectInRect(Rect(0, 0, 10, 10), Rect(10, 10, 20, 20)));
  EXPECT_FALSE(TCalcProvider::IsRectInRect(Rect(0, 0, 10, 10), Rect(11, 0, 20, 10)));
  struct Case {
    TAlignment h;
    TVerticalAlignment v;
    TPoint expected;
  };
  for (const Case& c : {Case{taCenter, taVerticalCenter, {44, 4}}, Case{taLeftJustify, taAlignTop, {2, 2}},
                        Case{taRightJustify, taAlignBottom, {85, 5}}})
    EXPECT_EQ(TCalcProvider::PosInRect(13, 13, 2, Rect(0, 0, 100, 20), c.h, c.v), c.expected);
  EXPECT_EQ(TCalcProvider::ResizeRect(Rect(1, 1, 5, 5), -1, -1, 1, 1), Rect(0, 0, 6, 6));
  std::vector<TPoint> points{{0, 0}, {5, 3}};
  FlipPointsVert(points, Rect(0, 0, 10, 10));
  EXPECT_EQ(points[0].y, 10);
  EXPECT_EQ(points[1].y, 7);
  EXPECT_FALSE(PointOffset(Point(13, 7), Point(10, 10), 3));
  EXPECT_TRUE(PointOffset(Point(14, 10), Point(10, 10), 3));
  EXPECT_EQ(NormalizeRect(Rect(10, 20, 0, 5)), Rect(0, 5, 10, 20));
}

TEST(Providers, Blends) {
  EXPECT_EQ(TGraphicsProvider::BlendColor(clWhite, clBlack, 255), 0xFEFEFE);
  EXPECT_EQ(TGraphicsProvider::BlendColor(clWhite, clBlack, 0), 0x000000);
  EXPECT_EQ(TMaskProvider::MixColors(clBlack, clWhite, 0), 0xFEFEFE);
  EXPECT_THROW(TGraphicsProvider::BlendColor(clWhite, clBlack, 256), EAssertionFailed);
  EXPECT_EQ(TGraphicsProvider::BlendColor(static_cast<TColor>(0x123456), clWhite, 0.0), 0x123456);
  EXPECT_EQ(TGraphicsProvider::BlendColor(static_cast<TColor>(0x123456), clWhite, 1.0), clWhite);
  EXPECT_EQ(TGraphicsProvider::BlendColor(clBlack, static_cast<TColor>(0x050505), 0.5), 0x020202) << "2.5 to even";
  EXPECT_EQ(TGraphicsProvider::BlendColor(clBlack, static_cast<TColor>(0x070707), 0.5), 0x040404) << "3.5 to even";
  EXPECT_EQ(TMaskProvider::GetColorLevel(clWhite), 255);
  EXPECT_EQ(TMaskProvider::GetColorLevel(clBlack), 0);
  Byte r, g, b;
  TMaskProvider::GetRGB(static_cast<TColor>(0x563412), r, g, b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0x12, 0x34, 0x56}));
}

TEST(Providers, GradientsRunTheirDirections) {
  auto b = MakeBitmap(20, 10);
  TGraphicsProvider::DrawGradient(b->Canvas(), Rect(0, 0, 20, 10), clBlack, clWhite);
  EXPECT_EQ(PixelOf(*b, 5, 0), clBlack);
  EXPECT_EQ(PixelOf(*b, 5, 5), 0x808080);
  EXPECT_EQ(PixelOf(*b, 0, 5), PixelOf(*b, 19, 5)) << "rows are even";
  TGraphicsProvider::DrawVertGradient(b->Canvas(), Rect(0, 0, 20, 10), clBlack, clWhite);
  EXPECT_EQ(PixelOf(*b, 0, 5), clBlack);
  EXPECT_EQ(PixelOf(*b, 10, 0), 0x808080);
  auto untouched = MakeBitmap(4, 4);
  TGraphicsProvider::DrawGradient(untouched->Canvas(), Rect(0, 2, 4, 2), clBlack, clBlack);
  EXPECT_EQ(PixelOf(*untouched, 1, 2), clWhite) << "an empty height draws nothing";
}

TEST(Providers, ClassicCheckBoxHasItsBorderAndTick) {
  ThemesOn classic(false);
  auto b = MakeBitmap(40, 20, clRed);
  // An 11 × 11 box centred in (0, 0, 40, 20): top-left (15, 5).
  TGraphicsProvider::DrawCheckBox(nullptr, b->Canvas(), Rect(0, 0, 40, 20), taCenter, taVerticalCenter, true, false,
                                  false);
  const TColor shadow = ColorToRGB(clBtnShadow), window = ColorToRGB(clWindow), text = ColorToRGB(clWindowText);
  EXPECT_EQ(PixelOf(*b, 15, 5), shadow);
  EXPECT_EQ(PixelOf(*b, 25, 15), shadow);
  EXPECT_EQ(PixelOf(*b, 14, 5), clRed) << "nothing outside the box";
  EXPECT_EQ(PixelOf(*b, 26, 15), clRed);
  EXPECT_EQ(PixelOf(*b, 17, 9), text) << "the tick's left arm";
  EXPECT_EQ(PixelOf(*b, 19, 13), text) << "the tick's bottom";
  EXPECT_EQ(PixelOf(*b, 23, 7), text) << "the tick's right arm";
  EXPECT_EQ(PixelOf(*b, 23, 12), window);
  TGraphicsProvider::DrawCheckBox(nullptr, b->Canvas(), Rect(0, 0, 40, 20), taCenter, taVerticalCenter, false, true,
                                  false);
  EXPECT_EQ(PixelOf(*b, 19, 12), ColorToRGB(clBtnFace)) << "pressed and unchecked: a button-face box";
}

TEST(Providers, ThemedCheckBoxIsTheThemesCheckBoxPart) {
  ThemesOn themed(true);
  struct Case {
    bool checked, pressed, hover;
    int state;
  };
  for (const Case& c : {Case{false, false, false, 1}, Case{true, false, false, 5}, Case{false, false, true, 2},
                        Case{false, true, true, 3}, Case{true, false, true, 6}, Case{true, true, true, 7}}) {
    auto mine = MakeBitmap(40, 20);
    auto reference = MakeBitmap(40, 20);
    TGraphicsProvider::DrawCheckBox(nullptr, mine->Canvas(), Rect(0, 0, 40, 20), taLeftJustify, taAlignTop, c.checked,
                                    c.pressed, c.hover);
    Gsthemessupport::ThemeRect(nullptr, reference->Canvas()->Handle(), Bounds(2, 2, 13, 13), "Button", 3, c.state);
    int differing = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) differing += PixelOf(*mine, x, y) != PixelOf(*reference, x, y);
    EXPECT_EQ(differing, 0) << "state " << c.state;
  }
}

TEST(Providers, ButtonAndFocusMarks) {
  auto b = MakeBitmap(20, 20, clRed);
  TGraphicsProvider::DrawButton(b->Canvas(), Rect(0, 0, 20, 20), false);
  EXPECT_EQ(PixelOf(*b, 0, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(PixelOf(*b, 19, 19), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelOf(*b, 10, 10), ColorToRGB(clBtnFace));
  TGraphicsProvider::DrawButton(b->Canvas(), Rect(0, 0, 20, 20), true);
  EXPECT_EQ(PixelOf(*b, 19, 10), ColorToRGB(clWindowFrame));
  auto f = MakeBitmap(20, 20);
  TGraphicsProvider::DrawFocused(f->Canvas(), Rect(2, 2, 18, 18), true);
  EXPECT_EQ(PixelOf(*f, 2, 10), ColorToRGB(clHighlight));
  EXPECT_EQ(PixelOf(*f, 10, 10), clWhite);
  auto d = MakeBitmap(20, 20);
  TGraphicsProvider::DrawFocused(d->Canvas(), Rect(2, 2, 18, 18), false);
  int dots = 0;
  for (int x = 2; x < 18; ++x) dots += PixelOf(*d, x, 2) != clWhite;
  EXPECT_GT(dots, 3);
  EXPECT_LT(dots, 16) << "dotted, not solid";
}

// A 2 × 1 32-bit bitmap: an opaque red pixel and a half-transparent green one.
std::unique_ptr<TBitmap> Glyph() {
  auto g = std::make_unique<TBitmap>();
  g->SetPixelFormat(pf32bit);
  g->SetSize(2, 1);
  Byte* p = static_cast<Byte*>(g->ScanLine(0));
  const Byte pixels[8] = {0, 0, 255, 255, 0, 255, 0, 128};
  std::copy(pixels, pixels + 8, p);
  return g;
}

TEST(BitmapProviders, CompositingRoundsOrTruncates) {
  auto glyph = Glyph();
  auto a = MakeBitmap(4, 4, clBlack);
  TDrawProvider::ApplyBitmap(a->Canvas(), 1, 1, glyph.get());
  EXPECT_EQ(PixelOf(*a, 1, 1), clRed);
  EXPECT_EQ(PixelOf(*a, 2, 1), 0x008000) << "128 × 255 / 255, rounded";
  EXPECT_EQ(PixelOf(*a, 0, 0), clBlack);
  auto b = MakeBitmap(4, 4, clBlack);
  ApplyBitmap(b->Canvas(), 1, 1, glyph.get());
  EXPECT_EQ(PixelOf(*b, 1, 1), 0x0000FE) << "the integer blend: 255 × 255 div 256";
  EXPECT_EQ(PixelOf(*b, 2, 1), 0x007F00);
  auto c = MakeBitmap(4, 4, clBlack);
  TDrawProvider::DrawBitmap(c->Canvas(), 0, 0, glyph.get(), clWhite);
  EXPECT_EQ(PixelOf(*c, 1, 0), 0x7EFE7E) << "over white, not the canvas";
}

TEST(BitmapProviders, GreyscaleAndMaskedImageWorkOnCopies) {
  auto glyph = Glyph();
  auto canvas = MakeBitmap(4, 4, clBlack);
  TDrawProvider::GrayscaleBitmap(canvas->Canvas(), 0, 0, glyph.get(), clWhite);
  EXPECT_EQ(PixelOf(*canvas, 0, 0), 0x545454) << "(255 + 0 + 0) div 3, opaque";
  EXPECT_EQ(glyph->PixelFormat(), pf32bit);
  EXPECT_EQ(static_cast<Byte*>(glyph->ScanLine(0))[7], 128) << "the caller's alpha stays";

  auto plain = MakeBitmap(2, 2, clRed);
  auto target = MakeBitmap(4, 4, clBlack);
  TDrawProvider::GrayscaleBitmap(target->Canvas(), 1, 1, plain.get(), clWhite);
  EXPECT_EQ(PixelOf(*target, 1, 1), 0x555555) << "the grey copy is drawn";
  EXPECT_EQ(PixelOf(*plain, 0, 0), clRed) << "the caller's bitmap keeps its colours";

  auto image = MakeBitmap(2, 1, clRed, pf32bit);
  auto mask = MakeBitmap(2, 1, clBlack, pf32bit);
  mask->Canvas()->SetPixels(0, 0, clWhite);
  auto back = MakeBitmap(4, 4, clBlue);
  TMaskProvider::DrawMaskedImage(back->Canvas(), 0, 0, image.get(), mask.get());
  EXPECT_EQ(PixelOf(*back, 0, 0), 0x0000FE) << "white mask: the image";
  EXPECT_EQ(PixelOf(*back, 1, 0), 0xFE0000) << "black mask: the background";
  EXPECT_EQ(image->PixelFormat(), pf32bit);
  EXPECT_EQ(mask->PixelFormat(), pf32bit);
  auto other = MakeBitmap(3, 1);
  try {
    TMaskProvider::DrawMaskedImage(back->Canvas(), 0, 0, image.get(), other.get());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Image and Mask size differ");
  }
}

TEST(FreeFunctions, Save32BitBitmapKeepsAlphaAndSavesOtherFormatsWhole) {
  TempDir dir;
  auto glyph = Glyph();
  Save32BitBitmap(glyph.get(), dir.file("glyph.bmp"));
  TBitmap loaded;
  loaded.LoadFromFile(dir.file("glyph.bmp"));
  ASSERT_EQ(loaded.PixelFormat(), pf32bit);
  EXPECT_EQ(static_cast<Byte*>(loaded.ScanLine(0))[7], 128) << "alpha saved";
  EXPECT_EQ(PixelOf(loaded, 0, 0), clRed);
  // A narrower format would be read past its rows at four bytes a pixel; it is saved as it is.
  auto plain = MakeBitmap(5, 3, clBlue);
  Save32BitBitmap(plain.get(), dir.file("plain.bmp"));
  TBitmap back;
  back.LoadFromFile(dir.file("plain.bmp"));
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(PixelOf(back, 4, 2), clBlue);
}

TEST(FreeFunctions, VerticalTextStandsUpright) {
  auto b = MakeBitmap(40, 200);
  b->Canvas()->Font()->SetName("Liberation Sans");
  b->Canvas()->Font()->SetHeight(-14);
  DrawVerticalText(b->Canvas(), Rect(5, 0, 40, 190), "Vertical caption", false);
  int top = 200, bottom = -1, left = 40, right = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 40; ++x)
      if (PixelOf(*b, x, y) != clWhite) {
        top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
      }
  ASSERT_GE(bottom, 0);
  EXPECT_GT(bottom - top, 3 * (right - left)) << "taller than wide";
  EXPECT_LE(bottom, 190);
  EXPECT_GT(bottom, 150) << "the text starts at the bottom";
  EXPECT_GE(left, 5);
}

TEST(FreeFunctions, TextRectAndTextSize) {
  auto b = MakeBitmap(100, 40);
  TCanvas* c = b->Canvas();
  c->Font()->SetName("Liberation Sans");
  c->Font()->SetHeight(-12);
  DrawTextRect(c, Rect(0, 0, 100, 40), taRightJustify, "Hi", bdLeftToRight);
  int leftmost = 100;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x)
      if (PixelOf(*b, x, y) != clWhite) leftmost = std::min(leftmost, x);
  EXPECT_GE(leftmost, 100 - c->TextWidth("Hi") - 1);
  EXPECT_EQ(c->Brush()->Style(), bsSolid);
  const SIZE one = GetTextSize(c, Rect(0, 0, 1000, 0), "word word");
  const SIZE wrapped = GetTextSize(c, Rect(0, 0, c->TextWidth("word") + 2, 0), "word word");
  EXPECT_EQ(wrapped.cy, 2 * one.cy);
}

}  // namespace
