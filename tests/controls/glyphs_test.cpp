// The glyph button (which bitmap each state shows, cut to Image; AutoCheck) and the glyph (size to the bitmap,
// blending over what is below).

#include "controls/Gscollection.h"
#include "controls/Gsshareddraw.h"
#include "controls_support.h"

using namespace controls_test;
using namespace Gscollection;

namespace {

class GlyphsTest : public FormTest {};

TEST_F(GlyphsTest, TheButtonShowsTheBitmapOfItsStateCutToImage) {
  auto* b = Add<TGsGlyphButton>(TRect{10, 10, 90, 40});
  auto normal = MakeBitmap(40, 20, clRed);
  auto hover = MakeBitmap(60, 30, clLime);  // larger: cut to 40 x 20
  auto down = MakeBitmap(20, 10, clBlue);   // smaller: the background stays around it
  auto disabled = MakeBitmap(40, 20, clGray);
  b->SetBackgroundDrawStyle(bdsOpaque);
  b->SetColor(clWhite);
  b->SetImage(normal.get());
  b->SetHoverImage(hover.get());
  b->SetDownImage(down.get());
  b->SetDisabledImage(disabled.get());
  struct Case {
    const char* name;
    bool hovered, downFlag, checked, enabled;
    COLORREF atCorner, atMiddle;
  } cases[] = {
      {"normal", false, false, false, true, 0x0000FF, 0x0000FF},
      {"hovered", true, false, false, true, 0x00FF00, 0x00FF00},
      {"down", false, true, false, true, 0xFF0000, 0xFFFFFF},
      {"checked and hovered", true, false, true, true, 0xFF0000, 0xFFFFFF},
      {"disabled and down", true, true, true, false, 0x808080, 0x808080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b->SetEnabled(c.enabled);
    b->SetDown(c.downFlag);
    b->SetChecked(c.checked);
    Hover(b, c.hovered);
    EXPECT_EQ(PixelAt(b->Handle(), 2, 2), c.atCorner);
    EXPECT_EQ(PixelAt(b->Handle(), 30, 15), c.atMiddle);
    EXPECT_EQ(PixelAt(b->Handle(), 50, 25), 0xFFFFFFu) << "nothing beyond Image's size";
  }
}

TEST_F(GlyphsTest, AutoCheckTogglesOnAClickInsideOnly) {
  auto* b = Add<TGsGlyphButton>(TRect{10, 10, 90, 40});
  b->AutoCheck = true;
  Pump();
  input::Click(b->Handle(), POINT{5, 5});
  Pump();
  EXPECT_TRUE(b->Checked());
  input::Click(b->Handle(), POINT{5, 5}, VK_RBUTTON);
  Pump();
  EXPECT_TRUE(b->Checked()) << "the left button only";
  input::MouseDown(b->Handle(), POINT{5, 5}, VK_LBUTTON);
  input::MouseUp(b->Handle(), POINT{120, 5}, VK_LBUTTON);
  Pump();
  EXPECT_TRUE(b->Checked()) << "released outside";
  input::Click(b->Handle(), POINT{5, 5});
  Pump();
  EXPECT_FALSE(b->Checked());
}

TEST_F(GlyphsTest, TheGlyphSizesToItsBitmapAndBlendsOverWhatIsBelow) {
  auto* g = Add<TGsGlyph>(TRect{10, 10, 110, 110});
  auto small = MakeBitmap(16, 16, clRed);
  g->SetGlyph(small.get());
  EXPECT_EQ(g->Width(), 16);
  EXPECT_EQ(g->Height(), 16);
  g->SetAutoSize(false);
  g->SetBounds(10, 10, 50, 40);
  auto other = MakeBitmap(8, 8, clBlue);
  g->SetGlyph(other.get());
  EXPECT_EQ(g->Width(), 50) << "the size stays with AutoSize off";
  g->SetAutoSize(true);
  EXPECT_EQ(g->Width(), 8);

  // A half-transparent white 32-bit glyph over black.
  auto canvas = MakeBitmap(20, 20, clBlack);
  auto alpha = std::make_unique<TBitmap>();
  alpha->SetPixelFormat(pf32bit);
  alpha->SetSize(4, 4);
  for (int y = 0; y < 4; ++y) {
    auto* row = static_cast<unsigned char*>(alpha->ScanLine(y));
    for (int x = 0; x < 4; ++x) {
      row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 128;  // premultiplied white at half
      row[x * 4 + 3] = 128;
    }
  }
  g->SetGlyph(alpha.get());
  g->SetTransparent(true);
  Gsshareddraw::ApplyBitmap(canvas->Canvas(), 0, 0, alpha.get());
  const TColor blended = PixelOf(*canvas, 1, 1);
  EXPECT_NE(blended, clBlack);
  EXPECT_NE(blended, clWhite);
  Pump();
  // The control over the form (clBtnFace) blends the same way: neither the face nor white.
  const COLORREF shown = PixelAt(form->Handle(), g->Left() + 1, g->Top() + 1);
  EXPECT_NE(shown, static_cast<COLORREF>(ColorToRGB(clBtnFace)));
  EXPECT_NE(shown, 0xFFFFFFu);
}

}  // namespace
