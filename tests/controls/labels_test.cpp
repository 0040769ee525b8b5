// The link label (size to contents, hover look, grey when disabled, the image list's going) and the HTML label
// (links under the pointer, clicks, the cursor, size to the text).

#include "controls/Gscollection.h"
#include "controls/Gssharedcommon.h"
#include "controls_support.h"

using namespace controls_test;
using namespace Gscollection;

namespace {

class LabelsTest : public FormTest {
 protected:
  TGsLinkLabel* Link(const char* caption) {
    auto* l = Add<TGsLinkLabel>(TRect{10, 10, 100, 30});
    l->Font()->SetName("Liberation Sans");
    l->Font()->SetHeight(-13);
    l->SetCaption(caption);
    Pump();
    return l;
  }
  int TextWidth(const String& text, TFont* font) {
    auto b = MakeBitmap(4, 4);
    b->Canvas()->SetFont(font);
    return b->Canvas()->TextWidth(text);
  }
  int TextHeight(const String& text, TFont* font) {
    auto b = MakeBitmap(4, 4);
    b->Canvas()->SetFont(font);
    return b->Canvas()->TextHeight(text);
  }
};

TEST_F(LabelsTest, TheLinkLabelSizesToItsContents) {
  auto glyph = MakeBitmap(16, 40, clRed);
  auto images = std::make_unique<TCustomImageList>(nullptr, 24, 24);
  auto picture = MakeBitmap(24, 24, clBlue);
  images->Add(picture.get(), nullptr);
  struct Case {
    const char* name;
    TLinkLabelDisplayMode mode;
    bool withGlyph;
    int imageIndex;
    int extraWidth, height;  // height 0: the text's
  } cases[] = {
      {"text only", dmNone, true, 0, 0, 0},
      {"tall glyph", dmGlyph, true, 0, 16 + 2, 40},
      {"image", dmImageList, false, 0, 24 + 2, 24},
      {"image index -1", dmImageList, false, -1, 0, 0},
      {"image index past the list", dmImageList, false, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGsLinkLabel* l = Link("Visit the site");
    l->SetImages(images.get());
    l->SetImageIndex(c.imageIndex);
    if (c.withGlyph) l->SetGlyph(glyph.get());
    l->SetDisplayMode(c.mode);
    const int text = TextHeight("Visit the site", l->Font());
    EXPECT_EQ(l->Width(), TextWidth("Visit the site", l->Font()) + 1 + c.extraWidth);
    EXPECT_EQ(l->Height(), (c.height ? std::max(c.height, text) : text) + 2);
    delete l;
  }
}

TEST_F(LabelsTest, TheLinkLabelUnderlinesAndRecoloursUnderThePointerAndGreysWhenDisabled) {
  TGsLinkLabel* l = Link("Link");
  l->Font()->SetColor(clBlack);
  EXPECT_EQ(l->HoverColor, clBlack) << "a new font resets the hover colour";
  l->HoverColor = clRed;
  auto inked = [&](COLORREF colour) {
    int n = 0;
    for (int y = 0; y < l->Height(); ++y)
      for (int x = 0; x < l->Width(); ++x) n += PixelAt(l->Handle(), x, y) == colour;
    return n;
  };
  Pump();
  EXPECT_GT(inked(0x000000), 0);
  EXPECT_EQ(inked(0x0000FF), 0);
  input::MouseMove(l->Handle(), POINT{5, 5});
  Pump();
  EXPECT_TRUE(l->Hovered());
  const int red = inked(0x0000FF);
  EXPECT_GT(red, 0);
  // The underline: a full red row under the text.
  bool underline = false;
  for (int y = 0; y < l->Height() && !underline; ++y) {
    int run = 0;
    for (int x = 0; x < l->Width() - 2; ++x) run += PixelAt(l->Handle(), x, y) == 0x0000FF;
    underline = run >= l->Width() - 4;
  }
  EXPECT_TRUE(underline);
  l->SetEnabled(false);
  Pump();
  EXPECT_EQ(inked(0x0000FF), 0) << "grey wins over the hover colour";
  EXPECT_GT(inked(static_cast<COLORREF>(ColorToRGB(clGrayText))), 0);
  input::MouseMove(form->Handle(), POINT{300, 200});
  Pump();
  EXPECT_FALSE(l->Hovered());
}

TEST_F(LabelsTest, TheLinkLabelForgetsAnImageListThatGoesAndTakesItsNameAsCaption) {
  TGsLinkLabel* l = Link("");
  auto* images = new TCustomImageList(form, 16, 16);
  l->SetImages(images);
  delete images;
  EXPECT_EQ(l->Images(), nullptr);
  Pump();  // paints without the list
  l->SetName("HomePage");
  EXPECT_EQ(l->Caption(), "HomePage");
  l->SetName("Other");
  EXPECT_EQ(l->Caption(), "HomePage") << "a caption stays";
  auto* second = new TCustomImageList(form, 16, 16);
  l->SetImages(second);
  l->SetImages(nullptr);
  delete second;  // no notice reaches the label any more
  EXPECT_EQ(l->Images(), nullptr);
}

TEST_F(LabelsTest, TheHtmlLabelReportsLinksAndShowsTheHandOverThemOnly) {
  auto* l = Add<TGsHtmlLabel>(TRect{10, 10, 300, 60});
  l->SetCaption("plain text <a href=\"https://example.org/\">the link</a>");
  std::string href;
  int clicks = 0;
  l->OnLinkClick = [&](TObject*, const String& h) { href = h; };
  l->OnClick = [&](TObject*) { ++clicks; };
  Pump();
  // Where the link starts: after "plain text " in the label's font.
  auto probe = MakeBitmap(4, 4);
  probe->Canvas()->SetFont(l->Font());
  const int linkX = 10 + probe->Canvas()->TextWidth("plain text ") + 8;
  input::MouseMove(form->Handle(), POINT{15, 15});
  Pump();
  EXPECT_NE(Screen->Cursor(), crHandPoint);
  input::MouseMove(form->Handle(), POINT{linkX, 15});
  Pump();
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  input::MouseMove(form->Handle(), POINT{15, 15});
  Pump();
  EXPECT_EQ(Screen->Cursor(), crDefault) << "plain text inside the label restores it";
  input::Click(form->Handle(), POINT{15, 15});
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(href, "");
  input::Click(form->Handle(), POINT{linkX, 15});
  Pump();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(href, "https://example.org/");
  input::MouseMove(form->Handle(), POINT{linkX, 15});
  input::MouseMove(form->Handle(), POINT{350, 250});
  Pump();
  EXPECT_EQ(Screen->Cursor(), crDefault) << "leaving over a link restores it";
}

TEST_F(LabelsTest, TheHtmlLabelSizesToItsTextAndStoresTransparencyOnceSet) {
  auto* l = Add<TGsHtmlLabel>(TRect{10, 10, 300, 60});
  l->SetAutoSize(true);
  l->SetCaption("one<br>two");
  auto probe = MakeBitmap(300, 60);
  probe->Canvas()->SetFont(l->Font());
  const Gssharedcommon::THtmlInfo extent =
      Gssharedcommon::ProcessHTML(probe->Canvas(), TRect{0, 0, 300, 60}, "one<br>two", TPoint{0, 0},
                                  Gsclasses::TIndent{0, 0}, Gssharedcommon::rtMeasure, Gsclasses::wkWordWrap);
  EXPECT_EQ(l->Width(), extent.ExtentRight);
  EXPECT_EQ(l->Height(), extent.ExtentBottom);
  EXPECT_TRUE(l->Transparent());
  EXPECT_FALSE(l->TransparentStored());
  l->SetTransparent(false);
  l->SetTransparent(true);
  EXPECT_TRUE(l->TransparentStored());
}

}  // namespace
