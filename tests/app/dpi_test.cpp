// The screen scaling helpers: the scaling table, status bars, resampled pictures and the start-up call.
#include "app/Kxutils_dpi.h"
#include "platform/vcl/ComCtrls.h"
#include "tests/support/gui/FormTest.h"

namespace {

// Pretends the screen has `dpi` pixels per inch while it lives.
class ScreenDpi {
 public:
  explicit ScreenDpi(int dpi) : saved_(Screen->PixelsPerInch()) { Screen->SetPixelsPerInch(dpi); }
  ~ScreenDpi() { Screen->SetPixelsPerInch(saved_); }

 private:
  int saved_;
};

}  // namespace

TEST(ScaleByDpi, FollowsTheTableAt96And120And144) {
  struct Case {
    int dpi, value, expected;
  };
  const Case cases[] = {{96, 20, 20}, {96, -7, -7},    {96, 113, 113}, {120, 20, 25}, {120, 5, 6},   {120, -5, -6},
                        {120, 0, 0},  {120, 113, 141}, {144, 20, 30},  {144, 5, 7},   {144, -5, -7}, {144, 81, 121}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, " << c.value);
    ScreenDpi dpi(c.dpi);
    EXPECT_EQ(KX_ScaleByDpi(c.value), c.expected);
  }
}

class ScaleStatusBar : public FormTest {};

TEST_F(ScaleStatusBar, ScalesPanelsAndOnlyWithTheFlagTheHeight) {
  auto* bar = Add<TStatusBar>(TRect{0, 0, 400, 20});
  bar->Panels()->Add()->SetWidth(100);
  bar->Panels()->Add()->SetWidth(40);
  ScreenDpi dpi(120);
  KX_ScaleStatusBarByDpi(bar, false);
  EXPECT_EQ(bar->Height(), 20);
  EXPECT_EQ(bar->Panels()->Items(0)->Width(), 125);
  EXPECT_EQ(bar->Panels()->Items(1)->Width(), 50);
  KX_ScaleStatusBarByDpi(bar, true);  // a second call scales again
  EXPECT_EQ(bar->Height(), 25);
  EXPECT_EQ(bar->Panels()->Items(0)->Width(), 156);
  KX_ScaleStatusBarByDpi(nullptr, true);
}

TEST(ResizeGraphic, ResamplesTheBitmapInPlace) {
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  bitmap.Canvas()->SetPixels(0, 0, clRed);
  bitmap.Canvas()->SetPixels(1, 0, clLime);
  bitmap.Canvas()->SetPixels(0, 1, clBlue);
  bitmap.Canvas()->SetPixels(1, 1, clWhite);
  KX_ResizeGraphic(&bitmap, 4, 6);
  ASSERT_EQ(bitmap.Width(), 4);
  ASSERT_EQ(bitmap.Height(), 6);
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(bitmap.Canvas()->Pixels(3, 0), clLime);
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 5), clBlue);
  EXPECT_EQ(bitmap.Canvas()->Pixels(3, 5), clWhite);
}

TEST(InitCommonControls, Succeeds) { EXPECT_TRUE(KX_InitCommonControls()); }
