// The splitter's face (border lines, white line, gradient, grips) and the main window's drag set-up.

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/ScopedRestore.h"

using namespace controls_test;
using namespace Gsthemessupport;
using Gscollection::DrawGrips;
using Gscollection::TGsSplitter;

namespace {

COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

constexpr COLORREF kBlueShadow = 0xCF9365, kHighlight = 0xFBF9F9, kBlueCentre = 0xFFD1AD;

class SplitterTest : public FormTest {
 protected:
  // A panel of the given size with the splitter aligned inside it.
  TGsSplitter* AddSplitter(TAlign align, int extent, TRect panelBounds = TRect{0, 0, 200, 100}) {
    host = Add<TPanel>(panelBounds);
    host->SetBevelOuter(bvNone);
    auto* s = new TGsSplitter(form);
    s->SetParent(host);
    s->SetAlign(align);
    if (align == alLeft || align == alRight)
      s->SetWidth(extent);
    else
      s->SetHeight(extent);
    Pump();
    return s;
  }
  COLORREF At(TGsSplitter* s, int x, int y) { return PixelAt(host->Handle(), s->Left() + x, s->Top() + y); }
  TPanel* host = nullptr;
};

TEST_F(SplitterTest, ATwoPixelLyingBarShowsTheBorderOnBothRowsAndTheTopOfTheGrips) {
  ScopedRestore blue(ColorScheme, csBlue);
  TGsSplitter* s = AddSplitter(alBottom, 2);
  ASSERT_EQ(s->Width(), 200);
  const COLORREF border = Rgb(SchemeColor(seBorder, csBlue));
  EXPECT_EQ(At(s, 5, 0), border);
  EXPECT_EQ(At(s, 5, 1), border) << "the second border line covers the white line";
  EXPECT_EQ(At(s, 195, 1), border);
  // Five grips centred: a row of 19 pixels starting at 100 - 9.
  for (int i = 0; i < 5; ++i) {
    const int x = 91 + 4 * i;
    SCOPED_TRACE(i);
    EXPECT_EQ(At(s, x, 0), kBlueShadow);
    EXPECT_EQ(At(s, x + 1, 0), kBlueShadow);
    EXPECT_EQ(At(s, x, 1), kBlueShadow);
    EXPECT_EQ(At(s, x + 1, 1), kBlueCentre);
    EXPECT_EQ(At(s, x + 2, 1), kHighlight);
    EXPECT_EQ(At(s, x + 3, 0), border);
  }
  EXPECT_EQ(At(s, 90, 0), border);
  EXPECT_EQ(At(s, 110, 1), border);
}

TEST_F(SplitterTest, AnUprightBarOfTheDefaultWidthShowsLinesGradientAndAColumnOfGrips) {
  ScopedRestore blue(ColorScheme, csBlue);
  TGsSplitter* s = AddSplitter(alLeft, 9);
  EXPECT_EQ(TGsSplitter(nullptr).Width(), 9);
  ASSERT_EQ(s->Height(), 100);
  const COLORREF border = Rgb(SchemeColor(seBorder, csBlue));
  const COLORREF start = Rgb(SchemeColor(seSplitterGradientStart, csBlue));
  EXPECT_EQ(At(s, 0, 5), border);
  EXPECT_EQ(At(s, 8, 5), border);
  EXPECT_EQ(At(s, 1, 5), 0xFFFFFFu);
  EXPECT_EQ(At(s, 2, 5), start);
  // Grips: a column of 19 pixels centred (50 - 9), left edge at x 3.
  for (int i = 0; i < 5; ++i) {
    const int y = 41 + 4 * i;
    SCOPED_TRACE(i);
    EXPECT_EQ(At(s, 3, y), kBlueShadow);
    EXPECT_EQ(At(s, 4, y + 1), kBlueCentre);
    EXPECT_EQ(At(s, 5, y + 2), kHighlight);
  }
  EXPECT_NE(At(s, 3, 40), kBlueShadow);
  EXPECT_NE(At(s, 5, 60), kHighlight);
}

TEST_F(SplitterTest, WithoutAdaptiveColorsTheGradientRunsFromWhiteToColorAndTheBordersStay) {
  ScopedRestore blue(ColorScheme, csBlue);
  TGsSplitter* s = AddSplitter(alLeft, 9);
  s->SetAdaptiveColors(false);
  s->SetColor(clRed);
  Pump();
  EXPECT_EQ(At(s, 2, 5), 0xFFFFFFu);
  const COLORREF last = At(s, 7, 5);
  EXPECT_EQ(GetRValue(last), 0xFF);
  EXPECT_LT(GetGValue(last), 0x40);
  EXPECT_EQ(At(s, 0, 5), Rgb(SchemeColor(seBorder, csBlue)));
  // A scheme of its own colours the bar whatever the current one is.
  s->SetAdaptiveColors(true);
  s->SetColorScheme(csBlack);
  Pump();
  EXPECT_EQ(At(s, 0, 5), Rgb(SchemeColor(seBorder, csBlack)));
  EXPECT_EQ(At(s, 3, 41), 0x7C7C7Cu);
}

class CountingSplitter : public TGsSplitter {
 public:
  using TGsSplitter::TGsSplitter;
  void Invalidate() override {
    ++invalidates;
    TGsSplitter::Invalidate();
  }
  int invalidates = 0;
};

TEST(Splitter, SettingTheSameSchemeOrAdaptiveValueStillRepaints) {
  CountingSplitter s(nullptr);
  s.invalidates = 0;
  s.SetColorScheme(s.ColorScheme());
  s.SetAdaptiveColors(s.AdaptiveColors());
  EXPECT_EQ(s.invalidates, 2);
}

TEST(Splitter, GripsOfTheNewerSchemesAreThoseOfTheirBaseAndNoCountDrawsNothing) {
  auto draw = [](TColorScheme scheme, int count) {
    auto b = MakeBitmap(30, 10);
    DrawGrips(b->Canvas(), TRect{0, 0, 30, 10}, count, Gsclasses::orHorizontal, scheme);
    std::string pixels;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 30; ++x) pixels += std::to_string(PixelOf(*b, x, y)) + ",";
    return pixels;
  };
  EXPECT_EQ(draw(csBlue2010, 3), draw(csBlue, 3));
  EXPECT_EQ(draw(csSilver2010, 3), draw(csSilver, 3));
  EXPECT_EQ(draw(csBlack2010, 3), draw(csBlack, 3));
  EXPECT_NE(draw(csBlue, 3), draw(csSilver, 3));
  {
    ScopedRestore silver(ColorScheme, csSilver);
    EXPECT_EQ(draw(csDefault, 3), draw(csSilver, 3));
  }
  EXPECT_EQ(draw(csBlue, 0), draw(csBlue, -2));
  auto blank = MakeBitmap(30, 10);
  int inked = 0;
  DrawGrips(blank->Canvas(), TRect{0, 0, 30, 10}, 0, Gsclasses::orVertical, csBlue);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x) inked += PixelOf(*blank, x, y) != clWhite;
  EXPECT_EQ(inked, 0);
}

// The main window's arrangement: the grid's panel fills the page, the splitter lies on the lower panel that
// holds the memo.
TEST_F(SplitterTest, TheMainWindowsSetupKeepsBothPanelsAtTheMinimumResizesLiveAndEndsOnEscape) {
  auto* upper = Add<TPanel>(TRect{0, 0, 400, 200});
  auto* lower = Add<TPanel>(TRect{0, 200, 400, 300});
  lower->SetAlign(alBottom);
  auto* splitter = new TGsSplitter(form);
  splitter->SetParent(form);
  splitter->SetTop(lower->Top() - 1);
  splitter->SetAlign(alBottom);
  splitter->SetHeight(2);
  splitter->SetCursor(crVSplit);
  splitter->SetAutoSnap(false);
  splitter->SetMinSize(22);
  splitter->SetResizeStyle(rsUpdate);
  upper->SetAlign(alClient);
  auto* memo = new TMemo(form);
  memo->SetParent(lower);
  memo->SetAlign(alClient);
  memo->SetFocus();
  Pump();
  ASSERT_EQ(splitter->Top() + 2, lower->Top());
  const int lowerHeight = lower->Height();
  int moved = 0;
  splitter->OnMoved = [&](TObject*) { ++moved; };

  const HWND h = form->Handle();
  const int grabY = splitter->Top() + 1;
  input::MouseDown(h, POINT{100, grabY}, VK_LBUTTON);
  input::MouseMove(h, POINT{100, grabY - 30});
  Pump();
  EXPECT_EQ(lower->Height(), lowerHeight + 30) << "live while the button is held";
  EXPECT_GT(moved, 0);
  input::MouseMove(h, POINT{100, 2});
  Pump();
  EXPECT_EQ(upper->Height(), 22);
  EXPECT_EQ(lower->Height(), 300 - 2 - 22);
  input::MouseMove(h, POINT{100, 299});
  Pump();
  EXPECT_EQ(lower->Height(), 22) << "no snapping closed";
  EXPECT_EQ(lower->Top() + lower->Height(), 300);
  input::MouseMove(h, POINT{100, 250});
  Pump();
  const int beforeEscape = lower->Height();
  input::Key(VK_ESCAPE);
  input::MouseMove(h, POINT{100, 100});
  Pump();
  EXPECT_EQ(lower->Height(), beforeEscape) << "Escape ended the drag";
  input::MouseUp(h, POINT{100, 100}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(lower->Height(), beforeEscape);
}

}  // namespace
