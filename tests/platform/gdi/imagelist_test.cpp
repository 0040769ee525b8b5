// Image lists and the named resources compiled into the program.
#include <gtest/gtest.h>

#include <set>

#include "platform/qt/IconBackend.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Resources.h"
#include "tests/support/gui/Pixels.h"

namespace {

// A 16 × 16 glyph: a black square on a lime key.
std::unique_ptr<TBitmap> Glyph() {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(16, 16);
  b->Canvas()->Brush()->SetColor(clLime);
  b->Canvas()->FillRect(Rect(0, 0, 16, 16));
  b->Canvas()->Brush()->SetColor(clBlack);
  b->Canvas()->FillRect(Rect(4, 4, 12, 12));
  return b;
}

std::unique_ptr<TBitmap> Target() {
  auto t = std::make_unique<TBitmap>();
  t->SetPixelFormat(pf24bit);
  t->SetSize(20, 20);
  t->Canvas()->Brush()->SetColor(clWhite);
  t->Canvas()->FillRect(Rect(0, 0, 20, 20));
  return t;
}

TEST(ImageList, MaskedImagesDrawOverTheBackground) {
  TImageList list(nullptr);
  auto glyph = Glyph();
  EXPECT_EQ(list.AddMasked(glyph.get(), clLime), 0);
  EXPECT_EQ(list.AddMasked(glyph.get(), clLime), 1);
  EXPECT_EQ(list.Count(), 2);
  auto t = Target();
  list.Draw(t->Canvas(), 2, 2, 0);
  EXPECT_EQ(t->Canvas()->Pixels(2, 2), clWhite) << "the key colour is transparent";
  EXPECT_EQ(t->Canvas()->Pixels(8, 8), clBlack);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_THROW(list.Delete(5), EInvalidOperation);

  // A strip two images wide adds two images.
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  strip.SetSize(32, 16);
  EXPECT_EQ(list.Add(&strip, nullptr), 1);
  EXPECT_EQ(list.Count(), 3);
}

TEST(ImageList, DisabledImagesLookEngravedNotLikeEnabledOnes) {
  TImageList list(nullptr);
  auto glyph = Glyph();
  list.AddMasked(glyph.get(), clLime);
  auto enabled = Target();
  auto disabled = Target();
  list.Draw(enabled->Canvas(), 2, 2, 0, true);
  list.Draw(disabled->Canvas(), 2, 2, 0, false);
  EXPECT_EQ(enabled->Canvas()->Pixels(8, 8), clBlack);
  EXPECT_EQ(disabled->Canvas()->Pixels(8, 8), ColorToRGB(clBtnShadow)) << "the shape in the shadow colour";
  EXPECT_EQ(disabled->Canvas()->Pixels(14, 14), ColorToRGB(clBtnHighlight)) << "its highlight one pixel down-right";
  EXPECT_EQ(disabled->Canvas()->Pixels(2, 2), clWhite) << "transparent parts stay transparent";
}

TEST(ImageList, IconsAndBitmapsComeBackOut) {
  TImageList list(nullptr);
  auto glyph = Glyph();
  list.AddMasked(glyph.get(), clLime);
  TIcon icon;
  list.GetIcon(0, &icon);
  EXPECT_EQ(icon.Width(), 16);
  auto t = Target();
  t->Canvas()->Draw(0, 0, &icon);
  EXPECT_EQ(t->Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(t->Canvas()->Pixels(6, 6), clBlack);

  TBitmap out;
  list.GetBitmap(0, &out);
  EXPECT_EQ(out.Width(), 16);
  EXPECT_EQ(out.Canvas()->Pixels(6, 6), clBlack);

  // A shared list keeps its images when the list object that used it goes.
  HIMAGELIST shared = ImageList_Duplicate(list.Handle());
  {
    TImageList user(nullptr);
    user.SetShareImages(true);
    user.SetHandle(shared);
    EXPECT_EQ(user.Count(), 1);
    EXPECT_EQ(user.Width(), 16);
  }
  EXPECT_EQ(ImageList_GetImageCount(shared), 1);
  ImageList_Destroy(shared);
}

struct NamedBitmap {
  const char* name;
  int width, height;
  TPixelFormat format;
};

class NamedBitmaps : public ::testing::TestWithParam<NamedBitmap> {};

TEST_P(NamedBitmaps, LoadByNameAtTheirSize) {
  const NamedBitmap& n = GetParam();
  TBitmap b;
  b.LoadFromResourceName(HInstance, n.name);
  EXPECT_EQ(b.Width(), n.width) << n.name;
  EXPECT_EQ(b.Height(), n.height) << n.name;
  EXPECT_EQ(b.PixelFormat(), n.format) << n.name;
}

INSTANTIATE_TEST_SUITE_P(
    Resources, NamedBitmaps,
    ::testing::Values(NamedBitmap{"MORECOLORSBUTTON", 12, 12, pf24bit}, NamedBitmap{"NONECOLOR", 11, 11, pf24bit},
                      NamedBitmap{"ALERTCLOSE", 8, 8, pf24bit}, NamedBitmap{"ALERTCLOSEHOVER", 8, 8, pf24bit},
                      NamedBitmap{"FLIPPLUS", 9, 9, pf32bit}, NamedBitmap{"COLLAPSE", 9, 9, pf32bit},
                      NamedBitmap{"HEADERCOLLAPSE", 8, 7, pf24bit}, NamedBitmap{"HEADEREXPAND", 8, 7, pf24bit},
                      NamedBitmap{"BUTTONOPEN", 19, 19, pf32bit}, NamedBitmap{"BUTTONOPENHOVER", 19, 19, pf32bit},
                      NamedBitmap{"BUTTONOPENDOWN", 19, 19, pf32bit}, NamedBitmap{"BUTTONCLOSE", 19, 19, pf32bit},
                      NamedBitmap{"BUTTONCLOSEHOVER", 19, 19, pf32bit}, NamedBitmap{"BUTTONCLOSEDOWN", 19, 19, pf32bit},
                      NamedBitmap{"BBOK", 36, 18, pf4bit}, NamedBitmap{"BBCANCEL", 36, 18, pf4bit},
                      NamedBitmap{"BBHELP", 36, 18, pf4bit}, NamedBitmap{"BBYES", 36, 18, pf4bit},
                      NamedBitmap{"BBNO", 36, 18, pf4bit}, NamedBitmap{"BBCLOSE", 36, 18, pf4bit},
                      NamedBitmap{"BBABORT", 36, 18, pf4bit}, NamedBitmap{"BBRETRY", 36, 18, pf4bit},
                      NamedBitmap{"BBIGNORE", 36, 18, pf4bit}, NamedBitmap{"BBALL", 36, 19, pf4bit}),
    [](const ::testing::TestParamInfo<NamedBitmap>& info) { return std::string(info.param.name); });

TEST(Resources, KeyColoursSitWhereTheControlsLookForThem) {
  TBitmap close;
  close.LoadFromResourceName(HInstance, "alertclose");  // names are not case-sensitive
  EXPECT_EQ(close.TransparentColor(), clLime);
  TBitmap chevron;
  chevron.LoadFromResourceName(HInstance, "HEADEREXPAND");
  EXPECT_EQ(chevron.TransparentColor(), clLime);
  TBitmap ok;
  ok.LoadFromResourceName(HInstance, "BBOK");
  EXPECT_EQ(ok.TransparentColor(), clOlive);
  TBitmap flip;
  flip.LoadFromResourceName(HInstance, "FLIPPLUS");
  EXPECT_EQ(static_cast<Byte*>(flip.ScanLine(0))[3], 0) << "the rounded corner is see-through";
  EXPECT_EQ(static_cast<Byte*>(flip.ScanLine(4))[4 * 4 + 3], 255);
  EXPECT_THROW(ok.LoadFromResourceName(HInstance, "NOSUCHBITMAP"), EResNotFound);
  EXPECT_THROW(ok.LoadFromResourceName(HInstance, "../BBOK"), EResNotFound);
}

TEST(Resources, CursorsLoadWithTheirHotSpots) {
  std::set<const void*> seen;
  for (const char* name :
       {"ROLL", "ROLLUP", "ROLLDOWN", "REVERSEDARROW", "HORZSPLIT", "COLUMNNODRAG", "VERTSPLIT", "INDICATORSELECT"}) {
    HCURSOR c = LoadCursor(HInstance, name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->image.width(), 32) << name;
    EXPECT_FALSE(c->icon);
    EXPECT_TRUE(c->hotspot.x() >= 0 && c->hotspot.x() < 32) << name;
    seen.insert(c);
    DestroyCursor(c);
  }
  EXPECT_EQ(LoadCursor(HInstance, "NOSUCHCURSOR"), nullptr);
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), LoadCursor(nullptr, IDC_ARROW)) << "system cursors are shared";
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW)->stockId, 32512);
}

}  // namespace
