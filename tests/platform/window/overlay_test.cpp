// A context of a parent window without DCX_CLIPCHILDREN draws over the children, as a splitter's drag line
// does, and leaves the children's own pictures intact.

#include "platform/qt/WindowCapture.h"
#include "tests/support/gui/FormTest.h"

namespace {

class OverlayTest : public FormTest {
 protected:
  // A red child window across the middle of the band.
  TRecorder* AddRedChild() {
    TRecorder* child = AddRecorder("child", TRect{50, 50, 150, 150});
    child->PaintColor = clRed;
    child->Invalidate();
    Pump();
    return child;
  }
};

COLORREF Inverted(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

// Inverts a band across the form, over the child, through a cached parent context.
void InvertBand(HWND parent, DWORD flags) {
  HDC dc = GetDCEx(parent, nullptr, flags);
  ASSERT_NE(dc, nullptr);
  PatBlt(dc, 0, 90, 400, 10, DSTINVERT);
  ReleaseDC(parent, dc);
  Pump();
}

}  // namespace

TEST_F(OverlayTest, AnInvertedBandShowsOverTheChildAndGoesWhenUndoneOrWhenTheChildPaints) {
  TRecorder* child = AddRedChild();
  using platform_detail::platform_qt::ShownPixel;
  HWND form_ = form->Handle();
  const POINT onChild{100, 95}, onForm{20, 95}, offBand{100, 60};
  const COLORREF red = RGB(255, 0, 0), face = ShownPixel(form_, onForm);
  ASSERT_EQ(ShownPixel(form_, onChild), red);

  InvertBand(form_, DCX_CACHE | DCX_CLIPSIBLINGS);
  EXPECT_EQ(ShownPixel(form_, onChild), Inverted(red));
  EXPECT_EQ(ShownPixel(form_, onForm), Inverted(face));
  EXPECT_EQ(ShownPixel(form_, offBand), red);
  EXPECT_EQ(PixelAt(child->Handle(), 50, 45), red);   // the child's own picture is untouched
  EXPECT_EQ(PixelAt(form_, 20, 95), Inverted(face));  // the form's own picture has the band

  // The same band again restores what was there.
  InvertBand(form_, DCX_CACHE | DCX_CLIPSIBLINGS);
  EXPECT_EQ(ShownPixel(form_, onChild), red);
  EXPECT_EQ(ShownPixel(form_, onForm), face);

  // Left on the screen, the band goes where the child paints next.
  InvertBand(form_, DCX_CACHE | DCX_CLIPSIBLINGS);
  child->PaintColor = clBlue;
  child->Invalidate();
  Pump();
  EXPECT_EQ(ShownPixel(form_, onChild), RGB(0, 0, 255));
  InvertBand(form_, DCX_CACHE | DCX_CLIPSIBLINGS);  // the form's part back to normal
  EXPECT_EQ(ShownPixel(form_, onForm), face);
}

TEST_F(OverlayTest, WithDcxClipChildrenTheChildStaysAsItIs) {
  AddRedChild();
  using platform_detail::platform_qt::ShownPixel;
  InvertBand(form->Handle(), DCX_CACHE | DCX_CLIPSIBLINGS | DCX_CLIPCHILDREN);
  EXPECT_EQ(ShownPixel(form->Handle(), POINT{100, 95}), RGB(255, 0, 0));
  InvertBand(form->Handle(), DCX_CACHE | DCX_CLIPSIBLINGS | DCX_CLIPCHILDREN);
}

TEST_F(OverlayTest, LockWindowUpdateHoldsThePaintingOfAWindowAndItsChildrenUntilLetGo) {
  TRecorder* child = AddRecorder("child", TRect{50, 50, 150, 150});
  Pump();
  const int before = child->Paints;
  ASSERT_TRUE(LockWindowUpdate(form->Handle()));
  EXPECT_FALSE(LockWindowUpdate(child->Handle()));  // one window at a time
  child->Invalidate();
  Pump();
  EXPECT_EQ(child->Paints, before);
  ASSERT_TRUE(LockWindowUpdate(nullptr));
  Pump();
  EXPECT_EQ(child->Paints, before + 1);
  EXPECT_FALSE(LockWindowUpdate(nullptr));
}
