// One look per window: the controls that wrap a toolkit widget follow the theme switch, and a font colour
// colours their caption only.

#include "platform/vcl/StdCtrls.h"
#include "platform/win/Themes.h"
#include "tests/support/gui/FormTest.h"

namespace {

class LookTest : public FormTest {
 protected:
  void TearDown() override {
    SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
    FormTest::TearDown();
  }
};

bool Reddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100; }

// The client area as text rows of pixels, for comparing two renderings.
std::string Picture(HWND h, int width, int height) {
  std::string out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out += std::to_string(PixelAt(h, x, y)) + ",";
  }
  return out;
}

}  // namespace

TEST_F(LookTest, AFontColourColoursTheCaptionButNeverTheCheckMark) {
  for (const DWORD properties : {STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS, DWORD{0}}) {
    SCOPED_TRACE(properties);
    SetThemeAppProperties(properties);
    auto* box = Add<TCheckBox>(TRect{10, 10, 200, 30});
    box->SetCaption("MMMM");
    box->Font()->SetColor(clRed);
    box->SetChecked(true);
    Pump();
    int redInBox = 0, redInCaption = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 18; ++x) redInBox += Reddish(PixelAt(box->Handle(), x, y));
      for (int x = 20; x < 120; ++x) redInCaption += Reddish(PixelAt(box->Handle(), x, y));
    }
    EXPECT_EQ(redInBox, 0);
    EXPECT_GT(redInCaption, 10);
    delete box;
  }
}

TEST_F(LookTest, WrappedControlsTakeTheClassicLookWhenThemingIsSwitchedOff) {
  auto* box = Add<TCheckBox>(TRect{10, 10, 200, 30});
  box->SetCaption("Check");
  box->SetChecked(true);
  auto* button = Add<TButton>(TRect{10, 50, 110, 75});
  button->SetCaption("OK");
  Pump();
  const std::string themedBox = Picture(box->Handle(), 20, 20);
  const std::string themedButton = Picture(button->Handle(), 100, 25);

  SetThemeAppProperties(0);
  Pump();
  EXPECT_NE(Picture(box->Handle(), 20, 20), themedBox);
  EXPECT_NE(Picture(button->Handle(), 100, 25), themedButton);
  // The classic raised button in the system colours the layer draws with: a highlight top-left edge, a dark
  // shadow bottom-right one.
  const COLORREF shadow = GetSysColor(COLOR_3DDKSHADOW), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  EXPECT_EQ(PixelAt(button->Handle(), 99, 24), shadow);
  EXPECT_EQ(PixelAt(button->Handle(), 50, 24), shadow);
  EXPECT_EQ(PixelAt(button->Handle(), 99, 12), shadow);
  EXPECT_EQ(PixelAt(button->Handle(), 0, 12), highlight);
  // The classic check box: a sunken white box with a black mark.
  EXPECT_EQ(PixelAt(box->Handle(), 0, 10), GetSysColor(COLOR_BTNSHADOW));

  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
  Pump();
  EXPECT_EQ(Picture(box->Handle(), 20, 20), themedBox);
  EXPECT_EQ(Picture(button->Handle(), 100, 25), themedButton);
}
