// The graphic cell displays and plays, probed pixel by pixel on a bitmap canvas in the classic colours.
#include <vector>

#include "controls/Gsthemessupport.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Themes.h"
#include "tests/grid/columns_support.h"

namespace grid_test {
namespace {

constexpr TColor kBack = clWhite;

// Classic drawing unless a test turns the themes on; the switch comes back afterwards.
class GraphicDisplayTest : public ::testing::Test {
 protected:
  GraphicDisplayTest() {
    SetThemeAppProperties(0);
    bitmap_.SetPixelFormat(pf24bit);
    bitmap_.SetSize(200, 60);
    Clear();
  }
  ~GraphicDisplayTest() override {
    SetThemeAppProperties(saved_);
    Gsthemessupport::InitThemes();
  }

  void Clear() {
    bitmap_.Canvas()->Brush()->SetColor(kBack);
    bitmap_.Canvas()->FillRect(TRect{0, 0, 200, 60});
  }
  TCanvas* Canvas() { return bitmap_.Canvas(); }
  TColor At(int X, int Y) { return ColorToRGB(Canvas()->Pixels(X, Y)); }
  void Load(TVirtualColElement* Element, const TRect& R) {
    Element->Canvas = Canvas();
    Element->ClientRect = R;
  }
  // The pixels of one row that are not the background.
  std::vector<int> Marked(int Y, int From, int To) {
    std::vector<int> xs;
    for (int x = From; x < To; ++x) {
      if (At(x, Y) != ColorToRGB(kBack)) xs.push_back(x);
    }
    return xs;
  }

  DWORD saved_ = GetThemeAppProperties();
  TBitmap bitmap_;
};

// ---- Check box -----------------------------------------------------------------------------------------------

TEST_F(GraphicDisplayTest, CheckBoxPlacementByAlignments) {
  struct Case {
    bool Themed;
    TAlignment Alignment;
    TVerticalAlignment Vertical;
    TPoint TopLeft;
  };
  // Cell (10, 10, 50, 40): centre (30, 25), margin 2.
  const Case kCases[] = {
      {false, taLeftJustify, taAlignTop, {12, 12}},    {false, taRightJustify, taAlignBottom, {37, 27}},
      {false, taCenter, taVerticalCenter, {25, 20}},   {true, taLeftJustify, taAlignTop, {12, 12}},
      {true, taRightJustify, taAlignBottom, {35, 25}}, {true, taCenter, taVerticalCenter, {24, 19}},
  };
  for (const Case& c : kCases) {
    SetThemeAppProperties(c.Themed ? STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS : 0);
    TGsCheckBoxColumn column(nullptr);
    column.SetAlignment(c.Alignment);
    column.SetVerticalAlignment(c.Vertical);
    auto* play = static_cast<TCheckBoxColumnPlay*>(column.Play());
    // The play's cell starts at its own origin; placed in the cell grown by one pixel, the box lands where the
    // display draws it except for the one-pixel growth at the far edges.
    play->ClientRect = TRect{0, 0, 40, 30};
    TRect box;
    play->GetCheckBoxRect(box);
    const int size = c.Themed ? 13 : 11;
    EXPECT_EQ(box.right - box.left, size);
    EXPECT_EQ(column.Display()->GetContentWidth(), size);
    if (c.Alignment == taLeftJustify) {
      EXPECT_EQ(box.left, 1);
    }
    if (c.Alignment == taCenter) {
      EXPECT_EQ(box.left + 10, c.TopLeft.x);
    }
    if (c.Themed) continue;
    Clear();
    Load(column.Display(), TRect{10, 10, 50, 40});
    column.Display()->Paint();
    EXPECT_EQ(At(c.TopLeft.x, c.TopLeft.y), ColorToRGB(clBtnShadow)) << c.Alignment << " " << c.Vertical;
    EXPECT_EQ(At(c.TopLeft.x + size - 1, c.TopLeft.y + size - 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(At(c.TopLeft.x - 1, c.TopLeft.y), ColorToRGB(kBack));
    EXPECT_EQ(At(c.TopLeft.x + size, c.TopLeft.y + size), ColorToRGB(kBack));
  }
}

TEST_F(GraphicDisplayTest, CheckBoxInATwentyBySixteenCell) {
  TGsCheckBoxColumn column(nullptr);
  column.SetAlignment(taCenter);
  Load(column.Display(), TRect{0, 0, 20, 16});
  column.Display()->AsBoolean = true;
  column.Display()->Paint();
  EXPECT_EQ(At(5, 3), ColorToRGB(clBtnShadow));
  EXPECT_EQ(At(15, 13), ColorToRGB(clBtnShadow));
  EXPECT_EQ(At(16, 14), ColorToRGB(kBack));
  EXPECT_EQ(At(4, 3), ColorToRGB(kBack));
  EXPECT_EQ(At(6, 4), ColorToRGB(clWindow));
  // The tick's middle stroke through (X + 4, Y + 6 .. 8).
  EXPECT_EQ(At(9, 10), ColorToRGB(clWindowText));

  auto* play = static_cast<TCheckBoxColumnPlay*>(column.Play());
  play->ClientRect = TRect{0, 0, 20, 16};
  struct Release {
    int X, Y;
    bool Toggles;
  };
  const Release kReleases[] = {{10, 8, true}, {1, 1, false}, {16, 14, false}, {5, 3, true}, {15, 13, true}};
  for (const Release& r : kReleases) {
    play->AsBoolean = false;
    play->MouseUp(mbLeft, {}, r.X, r.Y);
    EXPECT_EQ(play->AsBoolean, r.Toggles) << r.X << "," << r.Y;
    EXPECT_EQ(play->AsString, r.Toggles ? "True" : "");
    play->AsString = "";
  }
}

TEST_F(GraphicDisplayTest, CheckBoxSpaceTogglesAndTheGridHearsBeforeTheColumn) {
  TGsCheckBoxColumn column(nullptr);
  auto* play = static_cast<TCheckBoxColumnPlay*>(column.Play());
  std::vector<String> order;
  struct Recorder {
    std::vector<String>* Order;
    void Grid(TObject*) { Order->push_back("grid"); }
    void Column(TObject*) { Order->push_back("column"); }
  } recorder{&order};
  play->OnChange = TNotifyEvent(&recorder, &Recorder::Grid);
  column.OnChange = TNotifyEvent(&recorder, &Recorder::Column);
  for (char key : {'a', '\r', '+'}) {
    play->KeyPress(key);
  }
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(play->AsBoolean);
  char space = ' ';
  play->KeyPress(space);
  EXPECT_TRUE(play->AsBoolean);
  EXPECT_EQ(play->AsString, "True");
  EXPECT_EQ(order, (std::vector<String>{"grid", "column"}));
  play->KeyPress(space);
  EXPECT_EQ(play->AsString, "False");
}

TEST_F(GraphicDisplayTest, ThemedCheckBoxDiffersFromTheBackground) {
  SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS);
  ASSERT_TRUE(Gsthemessupport::IsThemed());
  TGsCheckBoxColumn column(nullptr);
  column.SetAlignment(taCenter);
  Load(column.Display(), TRect{0, 0, 30, 20});
  column.Display()->Paint();
  EXPECT_FALSE(Marked(10, 0, 30).empty());
}

// ---- Progress ------------------------------------------------------------------------------------------------

class ProgressTest : public GraphicDisplayTest {
 protected:
  ProgressTest() {
    column_.SetColor(clWindow);
    column_.SetProgressStyle(TProgressStyle::psBoxes);
    column_.SetHighValueColor(clGreen);
    Load(column_.Display(), TRect{0, 0, 98, 20});
  }
  void Paint(double Value) {
    Clear();
    column_.Display()->AsFloat = Value;
    column_.Display()->Paint();
  }
  // Inner area of a 98 x 20 cell with margin 2: (4, 4)-(94, 16).
  static constexpr int kInnerLeft = 4;
  static constexpr int kMidY = 10;
  TGsProgressColumn column_{nullptr};
};

TEST_F(ProgressTest, BoxesUpToTheValue) {
  Paint(50);
  for (int offset : {0, 10, 20, 30}) {
    EXPECT_EQ(At(kInnerLeft + offset, kMidY), ColorToRGB(clGreen)) << offset;
    EXPECT_EQ(At(kInnerLeft + offset + 7, kMidY), ColorToRGB(clGreen)) << offset;
    EXPECT_EQ(At(kInnerLeft + offset + 8, kMidY), ColorToRGB(clWindow)) << offset;
  }
  EXPECT_EQ(At(kInnerLeft + 40, kMidY), ColorToRGB(clWindow));
  // The frame in the border colour around the margin.
  EXPECT_EQ(At(2, 2), ColorToRGB(static_cast<TColor>(0x808080)));
  EXPECT_EQ(At(95, 17), ColorToRGB(static_cast<TColor>(0x808080)));
  EXPECT_EQ(At(1, 1), ColorToRGB(kBack));
}

TEST_F(ProgressTest, EmptyLimitsAndColours) {
  column_.SetHideWhenEmpty(true);
  Paint(0);
  EXPECT_TRUE(Marked(2, 0, 98).empty()) << "hidden when empty: not even the frame";
  column_.SetHideWhenEmpty(false);
  Paint(0);
  EXPECT_EQ(At(2, 2), ColorToRGB(static_cast<TColor>(0x808080)));

  // Above Max the bar stops at the inner right edge.
  column_.SetProgressStyle(TProgressStyle::psSolid);
  Paint(250);
  EXPECT_EQ(At(93, kMidY), ColorToRGB(clGreen));
  EXPECT_EQ(At(94, kMidY), ColorToRGB(clWindow));

  // Colour by the bounds.
  column_.SetHighValueBound(80);
  column_.SetLowValueBound(20);
  column_.SetProgressColor(clBlue);
  column_.SetLowValueColor(clRed);
  const std::pair<double, TColor> kColours[] = {{90, clGreen}, {80, clGreen}, {50, clBlue}, {20, clRed}, {5, clRed}};
  for (const auto& [value, colour] : kColours) {
    Paint(value);
    EXPECT_EQ(At(kInnerLeft, kMidY), ColorToRGB(colour)) << value;
  }
}

TEST_F(ProgressTest, NoMaximumDrawsTheFrameOnlyAndALowCellReturns) {
  column_.SetProgressStyle(TProgressStyle::psSolid);
  column_.SetMax(0);
  Paint(50);
  EXPECT_EQ(At(2, 2), ColorToRGB(static_cast<TColor>(0x808080)));
  EXPECT_EQ(At(kInnerLeft, kMidY), ColorToRGB(clWindow));
  column_.SetMax(100);
  column_.SetProgressStyle(TProgressStyle::psBoxes);
  Load(column_.Display(), TRect{0, 0, 98, 4});
  Paint(100);
  auto* display = static_cast<TProgressColumnDisplay*>(column_.Display());
  // Boxes of no width or of a negative one: nothing, and no endless loop.
  display->DrawBoxes(TRect{0, 10, 90, 10}, clGreen);
  display->DrawBoxes(TRect{0, 12, 90, 10}, clGreen);
  for (int y = 0; y < 20; ++y) {
    for (int x : Marked(y, 0, 98)) EXPECT_NE(At(x, y), ColorToRGB(clGreen)) << x << "," << y;
  }
}

// ---- Rate ----------------------------------------------------------------------------------------------------

TBitmap* Glyph(TColor Colour) {
  static std::vector<std::unique_ptr<TBitmap>> kept;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(10, 8);
  bitmap->Canvas()->Brush()->SetColor(Colour);
  bitmap->Canvas()->FillRect(TRect{0, 0, 10, 8});
  kept.push_back(std::move(bitmap));
  return kept.back().get();
}

TEST_F(GraphicDisplayTest, RateGlyphsPressesAndKeys) {
  TGsRateColumn column(nullptr);
  column.SetGlyph(Glyph(clRed));
  column.SetEmptyGlyph(Glyph(clSilver));
  Load(column.Display(), TRect{0, 0, 60, 10});
  column.Display()->AsInteger = 3;
  column.Display()->Paint();
  // Left aligned, vertically centred: strip (0, 1)-(50, 9).
  const TColor kExpected[] = {clRed, clRed, clRed, clSilver, clSilver};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(At(i * 10 + 5, 5), ColorToRGB(kExpected[i])) << i;
  EXPECT_EQ(At(55, 5), ColorToRGB(kBack));
  EXPECT_EQ(column.Display()->GetContentWidth(), 50);

  auto* play = static_cast<TRateColumnPlay*>(column.Play());
  play->ClientRect = TRect{0, 0, 60, 10};
  play->AsInteger = 3;
  int changes = 0;
  struct Counter {
    int* N;
    void Changed(TObject*) { ++*N; }
  } counter{&changes};
  play->OnChange = TNotifyEvent(&counter, &Counter::Changed);
  play->MouseDown(mbLeft, {}, 2, 5);
  EXPECT_EQ(play->AsInteger, 1);
  EXPECT_EQ(play->AsString, "1");
  play->MouseDown(mbLeft, {}, 55, 5);
  EXPECT_EQ(play->AsInteger, 1) << "right of the strip";
  struct Key {
    char K;
    int Expected;
  };
  const Key kKeys[] = {{'+', 2}, {'7', 2}, {'5', 5}, {'+', 5}, {'0', 0}, {'-', 0}, {'-', 0}, {'x', 0}};
  for (const Key& k : kKeys) {
    char key = k.K;
    play->KeyPress(key);
    EXPECT_EQ(play->AsInteger, k.Expected) << k.K;
  }
  EXPECT_EQ(changes, 4);

  // Transparent glyphs let the cell show through where they have their bottom-left pixel's colour.
  TGsRateColumn clear(nullptr);
  clear.SetTransparent(true);
  TBitmap* ring = Glyph(clWhite);
  ring->Canvas()->Brush()->SetColor(clRed);
  ring->Canvas()->FillRect(TRect{3, 2, 7, 6});
  clear.SetGlyph(ring);
  clear.SetEmptyGlyph(ring);
  EXPECT_TRUE(clear.Glyph()->Transparent());
  EXPECT_EQ(ColorToRGB(clear.Glyph()->TransparentColor()), ColorToRGB(clWhite));
  Canvas()->Brush()->SetColor(clLime);
  Canvas()->FillRect(TRect{0, 20, 60, 30});
  Load(clear.Display(), TRect{0, 20, 60, 30});
  clear.Display()->AsInteger = 1;
  clear.Display()->Paint();
  EXPECT_EQ(At(1, 22), ColorToRGB(clLime));
  EXPECT_EQ(At(4, 24), ColorToRGB(clRed));
}

// ---- Tree ----------------------------------------------------------------------------------------------------

TEST_F(GraphicDisplayTest, TreeLinesAroundTheButtonOfALevelTwoParent) {
  TGsTreeColumn column(nullptr);
  column.SetShowLines(true);
  auto* display = static_cast<TTreeColumnDisplay*>(column.Display());
  Load(display, TRect{10, 20, 190, 40});
  display->Level = 2;
  display->ChildCount = 1;
  display->Row = 5;
  // Every ancestor and the row itself have a following sibling.
  struct Tree {
    void Parent(int& Row, int& Next) {
      Next = Row + 10;
      Row = Row - 1;
    }
  } tree;
  display->ParentRowProc = TParentRowProc(&tree, &Tree::Parent);
  display->Paint();
  const int mid = 30;
  const TColor gray = ColorToRGB(clGrayText);
  EXPECT_EQ(At(10 + 6, 20), gray);
  EXPECT_EQ(At(10 + 25, 39), gray);
  EXPECT_EQ(At(10 + 44, 20), gray);
  EXPECT_EQ(At(10 + 44, mid - 5), gray);
  EXPECT_EQ(At(10 + 44, mid - 4), ColorToRGB(kBack)) << "broken around the button";
  EXPECT_EQ(At(10 + 44, mid + 4), gray);
  // The button frame at (left + 40, Mid - 5), 9 x 9, a plus while collapsed.
  EXPECT_EQ(At(10 + 40, mid - 5), gray);
  EXPECT_EQ(At(10 + 48, mid + 3), gray);
  EXPECT_EQ(At(10 + 42, mid - 1), ColorToRGB(clBlack));
  EXPECT_EQ(At(10 + 44, mid - 3), ColorToRGB(clBlack));
  // The connector from x + 4 to x + 9 on Mid - 1.
  EXPECT_EQ(At(10 + 52, mid - 1), gray);
  EXPECT_EQ(At(10 + 53, mid - 1), ColorToRGB(kBack));

  Clear();
  display->Expanded = true;
  display->Paint();
  EXPECT_EQ(At(10 + 44, mid - 3), ColorToRGB(kBack)) << "no vertical bar when expanded";
  EXPECT_EQ(At(10 + 42, mid - 1), ColorToRGB(clBlack));
}

TEST_F(GraphicDisplayTest, TreePlayExpandsUnlessLocked) {
  TGsTreeColumn column(nullptr);
  auto* play = static_cast<TTreeColumnPlay*>(column.Play());
  play->ClientRect = TRect{0, 0, 100, 20};
  play->Level = 1;
  int expands = 0;
  struct Counter {
    int* N;
    void Expand(TObject*) { ++*N; }
  } counter{&expands};
  play->OnExpand = TNotifyEvent(&counter, &Counter::Expand);
  play->MouseUp(mbLeft, {}, 19 + 2 + 4, 10);
  char plus = '+';
  char minus = '-';
  char other = 'x';
  play->KeyPress(plus);
  play->KeyPress(minus);
  play->KeyPress(other);
  play->MouseUp(mbLeft, {}, 2, 10);
  EXPECT_EQ(expands, 3);
  column.SetExpandLock(true);
  play->MouseUp(mbLeft, {}, 19 + 2 + 4, 10);
  play->KeyPress(plus);
  EXPECT_EQ(expands, 3);
}

// ---- Graphic -------------------------------------------------------------------------------------------------

TEST_F(GraphicDisplayTest, ConstrainedPicturesAreCentredAndScaled) {
  TGsGraphicColumn column(nullptr);
  auto* display = static_cast<TGraphicColumnDisplay*>(column.Display());
  Load(display, TRect{0, 0, 200, 60});
  struct Case {
    int W, H;
    TRect Target;  // in R = (0, 0, 100, 50)
  };
  const Case kCases[] = {
      {40, 10, {0, 13, 100, 38}},  // landscape: full width, centred vertically (25 high)
      {10, 40, {44, 0, 56, 50}},   // portrait: full height, centred horizontally (12.5 wide, half to even)
      {4, 2, {0, 0, 100, 50}},     // small and of the same proportions: scaled up
  };
  for (const Case& c : kCases) {
    Clear();
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(c.W, c.H);
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(TRect{0, 0, c.W, c.H});
    display->DrawConstrainedPicture(&picture, TRect{0, 0, 100, 50});
    EXPECT_EQ(At(c.Target.left, c.Target.top), ColorToRGB(clRed)) << c.W << "x" << c.H;
    EXPECT_EQ(At(c.Target.right - 1, c.Target.bottom - 1), ColorToRGB(clRed)) << c.W << "x" << c.H;
    if (c.Target.top > 0) {
      EXPECT_EQ(At(c.Target.left, c.Target.top - 1), ColorToRGB(kBack));
    }
    if (c.Target.left > 0) {
      EXPECT_EQ(At(c.Target.left - 1, c.Target.top), ColorToRGB(kBack));
    }
  }
  // A picture without size draws nothing and divides by nothing.
  Clear();
  TBitmap empty;
  display->DrawConstrainedPicture(&empty, TRect{0, 0, 100, 50});
  EXPECT_TRUE(Marked(25, 0, 200).empty());
}

TEST_F(GraphicDisplayTest, GraphicBorderAndMargin) {
  TGsGraphicColumn column(nullptr);
  column.SetBorderWidth(2);
  auto* display = column.Display();
  Load(display, TRect{0, 0, 40, 30});
  display->Paint();
  EXPECT_EQ(At(3, 3), ColorToRGB(kBack));
  EXPECT_EQ(At(4, 4), ColorToRGB(clBtnFace));
  EXPECT_EQ(At(5, 5), ColorToRGB(clBtnFace));
  EXPECT_EQ(At(6, 6), ColorToRGB(kBack));
}

// ---- Image ---------------------------------------------------------------------------------------------------

TEST_F(GraphicDisplayTest, ImageIndexInRangeAndAFreedListIsForgotten) {
  TGsImageColumn column(nullptr);
  auto images = std::make_unique<TCustomImageList>(nullptr, 8, 8);
  TBitmap blue;
  blue.SetPixelFormat(pf24bit);
  blue.SetSize(8, 8);
  blue.Canvas()->Brush()->SetColor(clBlue);
  blue.Canvas()->FillRect(TRect{0, 0, 8, 8});
  images->Add(&blue, nullptr);
  column.SetImages(images.get());
  column.SetAlignment(taLeftJustify);
  column.SetVerticalAlignment(taAlignTop);
  Load(column.Display(), TRect{10, 10, 40, 30});
  for (int index : {-1, 1}) {
    column.Display()->AsInteger = index;
    column.Display()->Paint();
    EXPECT_TRUE(Marked(14, 0, 200).empty()) << index;
  }
  column.Display()->AsInteger = 0;
  column.Display()->Paint();
  EXPECT_EQ(At(12, 12), ColorToRGB(clBlue));
  EXPECT_EQ(column.Display()->GetContentWidth(), 8);
  images.reset();
  EXPECT_EQ(column.Images(), nullptr);
  column.Display()->Paint();
  EXPECT_EQ(column.Display()->GetContentWidth(), 0);
}

}  // namespace
}  // namespace grid_test
