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

// A themed group box as the system draws one: the frame's top line runs through the caption's middle, reaches
// the top-right corner, and the inside is the colour of the check box standing in it (no band of another grey).
TEST_F(LookTest, AThemedGroupBoxHasItsCaptionOnTheFrameLine) {
  auto* group = Add<TGroupBox>(TRect{10, 10, 260, 110});
  group->SetCaption("Proxy Configuration");
  auto* box = Add<TCheckBox>(TRect{10, 30, 200, 50}, group);
  box->SetCaption("Use");
  Pump();
  const HWND h = group->Handle();
  const int w = group->Width(), height = group->Height();
  const COLORREF inside = PixelAt(h, w / 2, height - 10);
  EXPECT_EQ(inside, PixelAt(box->Handle(), box->Width() - 2, 2));
  int line = -1;
  for (int y = 0; y < height && line < 0; ++y) {
    if (PixelAt(h, w - 10, y) != inside) line = y;
  }
  ASSERT_GT(line, 0);
  const COLORREF frame = PixelAt(h, w - 10, line);
  EXPECT_EQ(PixelAt(h, w - 1, line + 1), frame) << "the top-right corner";
  EXPECT_EQ(PixelAt(h, 0, height / 2), frame);
  EXPECT_EQ(PixelAt(h, w / 2, height - 1), frame);
  int inkAbove = 0, inkBelow = 0;
  for (int x = 8; x < 60; ++x) {
    for (int y = 0; y < height / 2; ++y) {
      const COLORREF c = PixelAt(h, x, y);
      if (c == inside || c == frame) continue;
      (y < line ? inkAbove : inkBelow)++;
    }
  }
  EXPECT_GT(inkAbove, 0) << "the caption reaches above the line";
  EXPECT_GT(inkBelow, 0) << "and below it";
}

// A check box or radio button reaching a group box's frame: the themed one shows its parent's painting where
// it has no pixels of its own, so the frame line under it stays; the classic one fills its rectangle with its
// own colour, as it always did.
TEST_F(LookTest, AThemedCheckBoxShowsTheGroupBoxFrameUnderIt) {
  struct Case {
    bool themed;
    bool radio;
  };
  for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.themed ? "themed " : "classic ") + (c.radio ? "radio button" : "check box"));
    SetThemeAppProperties(c.themed ? STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS : 0);
    auto* group = Add<TGroupBox>(TRect{10, 10, 260, 110});
    group->SetCaption("Proxy Configuration");
    // The button's right edge is the group's: its last column lies over the frame's right line.
    TButtonControl* button = nullptr;
    if (c.radio) {
      button = Add<TRadioButton>(TRect{100, 30, 250, 50}, group);
    } else {
      button = Add<TCheckBox>(TRect{100, 30, 250, 50}, group);
    }
    button->SetCaption("Use");
    // A colour of its own that the group does not have, so either answer is visible.
    button->SetColor(clAqua);
    Pump();
    const HWND g = group->Handle(), b = button->Handle();
    const int right = group->Width() - 1, middle = button->Height() / 2;
    const COLORREF frame = PixelAt(g, right, 60), inside = PixelAt(g, right - 10, 60);
    ASSERT_NE(frame, inside);
    if (c.themed) {
      EXPECT_EQ(PixelAt(b, button->Width() - 1, middle), frame) << "the frame line under the button";
      EXPECT_EQ(PixelAt(b, button->Width() - 10, middle), inside) << "the group's inside beside the caption";
    } else {
      EXPECT_EQ(PixelAt(b, button->Width() - 1, middle), RGB(0, 255, 255));
      EXPECT_EQ(PixelAt(b, button->Width() - 10, middle), RGB(0, 255, 255));
    }
    delete group;
  }
}
