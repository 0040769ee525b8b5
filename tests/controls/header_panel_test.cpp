// The header panel: folding to the collapse width and back (button, veto, resizing), header and glyph clicks,
// the header-only style, the stored full width, the collapse button's look, and what a caption or colour-scheme
// change repaints.

#include <array>

#include "controls/Gscollection.h"
#include "controls_support.h"

using namespace controls_test;
using namespace Gscollection;

namespace {

class HeaderPanelTest : public FormTest {
 protected:
  TGsHeaderPanel* Make() {
    auto* p = Add<TGsHeaderPanel>(TRect{10, 10, 255, 255});
    p->SetOptions(THeaderOptions{hoCollapseButton});
    p->OnChange = [this](TObject*) { ++changes; };
    Pump();
    return p;
  }
  POINT Button(TGsHeaderPanel* p) {
    const TRect r = p->GetButtonRect();
    return POINT{r.left + 9, r.top + 9};
  }
  int changes = 0;
};

TEST_F(HeaderPanelTest, TheButtonFoldsTheWidthAndBackWithOneChangeEach) {
  TGsHeaderPanel* p = Make();
  ASSERT_EQ(p->Width(), 245);
  input::Click(p->Handle(), Button(p));
  Pump();
  EXPECT_FALSE(p->Expanded());
  EXPECT_EQ(p->Width(), 33);
  EXPECT_EQ(p->FullWidth(), 245);
  EXPECT_EQ(changes, 1);
  input::Click(p->Handle(), Button(p));
  Pump();
  EXPECT_TRUE(p->Expanded());
  EXPECT_EQ(p->Width(), 245);
  EXPECT_EQ(changes, 2);

  p->OnCollapse = [](TObject*, bool& accept) { accept = false; };
  input::Click(p->Handle(), Button(p));
  Pump();
  EXPECT_TRUE(p->Expanded()) << "vetoed";
  EXPECT_EQ(changes, 2);
}

TEST_F(HeaderPanelTest, ResizingAcrossTheLineFoldsAndAWideCollapseWidthStaysCollapsed) {
  TGsHeaderPanel* p = Make();
  p->SetWidth(20);
  EXPECT_FALSE(p->Expanded());
  EXPECT_EQ(p->Width(), 33);
  p->SetWidth(200);
  EXPECT_TRUE(p->Expanded());
  EXPECT_EQ(p->FullWidth(), 200);

  p->CollapseWidth = 40;
  p->SetExpanded(false);
  EXPECT_EQ(p->Width(), 40);
  p->SetHeight(150);  // a resize of the collapsed panel
  EXPECT_FALSE(p->Expanded()) << "its own collapse width does not count as a drag wider";
  EXPECT_EQ(p->Width(), 40);
  EXPECT_EQ(p->FullWidth(), 200);
  p->SetWidth(120);
  EXPECT_TRUE(p->Expanded());
}

TEST_F(HeaderPanelTest, HeaderAndGlyphClicks) {
  TGsHeaderPanel* p = Make();
  auto glyph = MakeBitmap(16, 16, clRed);
  p->SetGlyph(glyph.get());
  std::string clicks;
  p->OnHeaderClick = [&](TObject*) { clicks += "header;"; };
  p->OnGlyphClick = [&](TObject*) { clicks += "glyph;"; };
  input::Click(p->Handle(), POINT{100, 10});
  input::Click(p->Handle(), POINT{8, 12});
  input::MouseDown(p->Handle(), POINT{100, 100}, VK_LBUTTON);
  input::MouseUp(p->Handle(), POINT{100, 10}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(clicks, "header;header;glyph;") << "a press below the header is no header click";
}

TEST_F(HeaderPanelTest, HeaderOnlyAndTheStoredFullWidth) {
  TGsHeaderPanel* p = Make();
  p->SetDisplayStyle(dsHeaderOnly);
  EXPECT_EQ(p->ClientHeight(), 27);
  p->SetHeaderSize(30);
  p->SetWidth(240);
  EXPECT_EQ(p->ClientHeight(), 30) << "follows at the next resize";

  p->SetExpanded(false);
  TFilerStore store;
  TWriter writer(store);
  writer.WriteProperties(p);
  EXPECT_EQ(store["FullWidth"], "240");
  TGsHeaderPanel* loaded = Make();
  TReader reader(store);
  reader.ReadProperties(loaded);
  EXPECT_EQ(loaded->FullWidth(), 240);
}

TEST_F(HeaderPanelTest, TheCollapsedButtonShowsTheExpandChevronAndTheHoverFace) {
  TGsHeaderPanel* p = Make();
  p->SetExpanded(false);
  Pump();
  const TRect r = p->GetButtonRect();
  auto ink = [&](COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += PixelAt(p->Handle(), x, y) == colour;
    return n;
  };
  EXPECT_EQ(ink(0x00FF00), 0) << "lime is left out";
  const COLORREF corner = PixelAt(p->Handle(), r.left, r.top);
  input::MouseMove(p->Handle(), Button(p));
  Pump();
  EXPECT_NE(PixelAt(p->Handle(), r.left, r.top), corner) << "the hover face";
  EXPECT_EQ(PixelAt(p->Handle(), r.left, r.top), 0xDCFFFFu) << "pale yellow at the top";
}

TEST_F(HeaderPanelTest, ACaptionChangeRepaintsTheHeaderAloneAndASchemeChangeTheWholePanel) {
  TGsHeaderPanel* p = Make();
  Pump();
  ASSERT_FALSE(GetUpdateRect(p->Handle(), nullptr, FALSE));
  RECT r{};
  p->SetCaption("Packages");
  ASSERT_TRUE(GetUpdateRect(p->Handle(), &r, FALSE));
  EXPECT_EQ((std::array<LONG, 4>{r.left, r.top, r.right, r.bottom}),
            (std::array<LONG, 4>{0, 0, p->ClientWidth(), p->HeaderSize()}));
  Pump();
  p->Perform(WM_USER + 100, 0, 0);  // the colour scheme changed
  ASSERT_TRUE(GetUpdateRect(p->Handle(), &r, FALSE));
  EXPECT_EQ((std::array<LONG, 4>{r.left, r.top, r.right, r.bottom}),
            (std::array<LONG, 4>{0, 0, p->ClientWidth(), p->ClientHeight()}));
}

}  // namespace
