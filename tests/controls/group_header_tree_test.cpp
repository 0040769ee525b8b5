// The group header's band, glyph, caption offset and bottom line; the tree view's rows and boxes; the progress
// bar's and container's few properties.

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/StdCtrls.h"

using namespace controls_test;
using namespace Gscollection;
using namespace Gsthemessupport;

namespace {

COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

constexpr COLORREF kLineGrey = 0xC5C5C5;

class GroupHeaderTest : public FormTest {
 protected:
  TGsGroupHeader* AddHeader() {
    auto* h = new TGsGroupHeader(form);
    h->SetParent(form);
    h->SetLeft(0);
    h->SetTop(0);
    h->SetCaption("Settings");
    Pump();
    return h;
  }
  int CaptionStart(COLORREF band, int from = 0) {
    for (int x = from; x < 200; ++x) {
      for (int y = 2; y < 19; ++y) {
        if (PixelAt(form->Handle(), x, y) != band) return x;
      }
    }
    return -1;
  }
};

TEST_F(GroupHeaderTest, DefaultsAndTheBottomLineInEveryFill) {
  TGsGroupHeader* h = AddHeader();
  EXPECT_EQ(h->Width(), 200);
  EXPECT_EQ(h->Height(), 22);
  EXPECT_EQ(h->ColorScheme(), csBlue);
  EXPECT_FALSE(h->ControlStyle().Contains(csOpaque));
  h->SetColor(clWhite);
  for (Gsclasses::TFillPaintStyle fill :
       {Gsclasses::fsSolid, Gsclasses::fsHorzGradient, Gsclasses::fsVertGradient, Gsclasses::fsGlass}) {
    SCOPED_TRACE(fill);
    h->SetFillStyle(fill);
    Pump();
    EXPECT_EQ(PixelAt(form->Handle(), 150, 21), kLineGrey);
    EXPECT_EQ(PixelAt(form->Handle(), 0, 21), kLineGrey);
    EXPECT_NE(PixelAt(form->Handle(), 150, 20), kLineGrey);
  }
  h->SetFillStyle(Gsclasses::fsSolid);
  Pump();
  EXPECT_EQ(PixelAt(form->Handle(), 190, 5), Rgb(SchemeColor(seGroupHeader, csBlue)));
  h->SetFillStyle(Gsclasses::fsHorzGradient);
  Pump();
  EXPECT_EQ(PixelAt(form->Handle(), 0, 5), Rgb(SchemeColor(seBtnFaceDark, csBlue)));
}

TEST_F(GroupHeaderTest, CaptionStartsTwoPixelsInOrAfterTheGlyph) {
  TGsGroupHeader* h = AddHeader();
  const COLORREF band = Rgb(SchemeColor(seGroupHeader, csBlue));
  const int plain = CaptionStart(band);
  EXPECT_GE(plain, 2);
  EXPECT_LE(plain, 4);
  auto glyph = MakeBitmap(16, 16, clRed);
  h->SetGlyph(glyph.get());
  Pump();
  EXPECT_EQ(PixelAt(form->Handle(), 2, 11), 0x0000FFu);
  EXPECT_EQ(PixelAt(form->Handle(), 17, 11), 0x0000FFu);
  EXPECT_EQ(CaptionStart(band, 18), plain + 18) << "the caption moves by glyph width + 2";
  h->SetGlyphVisible(false);
  Pump();
  EXPECT_EQ(CaptionStart(band), plain);
}

TEST_F(GroupHeaderTest, TransparentColorFollowsAndClNoneMakesTheGlyphOpaque) {
  TGsGroupHeader* h = AddHeader();
  h->SetTransparentColor(clRed);
  EXPECT_TRUE(h->Glyph()->Empty()) << "an empty glyph only stores the value";
  auto glyph = MakeBitmap(16, 16, clRed);
  h->SetGlyph(glyph.get());
  EXPECT_TRUE(h->Glyph()->Transparent());
  Pump();
  EXPECT_EQ(PixelAt(form->Handle(), 8, 11), Rgb(SchemeColor(seGroupHeader, csBlue)));
  h->SetTransparentColor(clNone);
  EXPECT_FALSE(h->Glyph()->Transparent());
  Pump();
  EXPECT_EQ(PixelAt(form->Handle(), 8, 11), 0x0000FFu);
}

class TreeViewTest : public FormTest {
 protected:
  TGsTreeView* AddTree() {
    auto* t = Add<TGsTreeView>(TRect{0, 0, 200, 200});
    Pump();
    return t;
  }
  Gsclasses::TGsTreeNode* AddNode(TGsTreeView* t, Gsclasses::TGsTreeNode* parent, const char* text) {
    Gsclasses::TGsTreeNode* n = t->Items()->AddChild(parent);
    n->SetText(text);
    return n;
  }
  // Whether any pixel of row `row` (from x 20 on) is not the window colour.
  bool RowHasText(TGsTreeView* t, int row) {
    const int h = t->GetNodeHeight();
    for (int y = row * h; y < (row + 1) * h; ++y)
      for (int x = 20; x < 120; ++x)
        if (PixelAt(t->Handle(), x, y) != Rgb(clWindow)) return true;
    return false;
  }
};

TEST_F(TreeViewTest, RowsBoxesAndCollapsedChildrenSkipped) {
  TGsTreeView* t = AddTree();
  EXPECT_EQ(t->Color(), clWindow);
  EXPECT_FALSE(t->ParentColor());
  Gsclasses::TGsTreeNode* a = AddNode(t, nullptr, "Alpha");
  AddNode(t, a, "Alpha child");
  Gsclasses::TGsTreeNode* b = AddNode(t, nullptr, "Beta");
  AddNode(t, b, "Beta child");
  b->SetExpanded(true);
  a->SetExpanded(false);
  t->Invalidate();
  Pump();
  const int h = t->GetNodeHeight();
  TEXTMETRICA tm{};
  GetTextMetricsA(t->Canvas()->Handle(), &tm);
  EXPECT_EQ(h, tm.tmHeight + 3);
  // Rows: Alpha (collapsed, child skipped), Beta (expanded), Beta child.
  EXPECT_TRUE(RowHasText(t, 0));
  EXPECT_TRUE(RowHasText(t, 1));
  EXPECT_TRUE(RowHasText(t, 2));
  EXPECT_FALSE(RowHasText(t, 3));
  const COLORREF shadow = Rgb(clBtnShadow), text = Rgb(clBtnText);
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    const int y = row * h + h / 2 - 3;
    EXPECT_EQ(PixelAt(t->Handle(), 4, y), shadow);
    EXPECT_EQ(PixelAt(t->Handle(), 12, y + 8), shadow);
    EXPECT_EQ(PixelAt(t->Handle(), 6, y + 4), text);
    EXPECT_EQ(PixelAt(t->Handle(), 10, y + 4), text);
  }
  // The plus sign's upright only on the collapsed node.
  EXPECT_EQ(PixelAt(t->Handle(), 8, h / 2 - 3 + 2), text);
  EXPECT_EQ(PixelAt(t->Handle(), 8, h + h / 2 - 3 + 2), Rgb(clWindow));
  // No box before a leaf.
  EXPECT_EQ(PixelAt(t->Handle(), 4, 2 * h + h / 2 - 3), Rgb(clWindow));
}

TEST_F(TreeViewTest, HtmlRowsDrawTheirTagsAsStyle) {
  TGsTreeView* t = AddTree();
  t->SetTextStyle(tsHtml);
  AddNode(t, nullptr, "<b>bold</b>");
  t->Invalidate();
  Pump();
  EXPECT_TRUE(RowHasText(t, 0));
  // Drawn as HTML, the text is narrower than its tags printed plainly.
  const int plainWidth = t->Canvas()->TextWidth("<b>bold</b>");
  bool inkFar = false;
  for (int x = 20 + plainWidth - 4; x < 20 + plainWidth; ++x)
    for (int y = 0; y < t->GetNodeHeight(); ++y) inkFar |= PixelAt(t->Handle(), x, y) != Rgb(clWindow);
  EXPECT_FALSE(inkFar);
}

TEST_F(FormTest, ProgressBarAndContainerHoldTheirFewSettings) {
  auto* bar = Add<TGsProgressBar>(TRect{0, 0, 200, 20});
  EXPECT_EQ(bar->Orientation(), pbHorizontal);
  EXPECT_EQ(bar->Step, 10);
  bar->SetOrientation(pbVertical);
  bar->Step = 5;
  EXPECT_EQ(bar->Orientation(), pbVertical);
  auto* box = Add<TGsContainer>(TRect{0, 30, 200, 130});
  EXPECT_EQ(box->ControlStyle(), TControlStyle{csAcceptsControls});
  auto* inner = Add<TButton>(TRect{10, 10, 60, 30}, box);
  Pump();
  EXPECT_EQ(inner->Parent(), box);
  EXPECT_TRUE(bar->HandleAllocated());
}

}  // namespace
