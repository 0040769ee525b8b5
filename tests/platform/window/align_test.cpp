// Alignment of children, AdjustClientRect, anchors, constraints and auto size.

#include "tests/support/gui/FormTest.h"

namespace {

// A container that keeps a margin of 5 pixels round its aligned children.
class TPadded : public TCustomControl {
 public:
  explicit TPadded(TComponent* owner) : TCustomControl(owner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
  }

 protected:
  void AdjustClientRect(TRect& Rect) override {
    TCustomControl::AdjustClientRect(Rect);
    InflateRect(&Rect, -5, -5);
  }
};

class Align : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    box = new TPadded(form);
    box->SetBounds(10, 10, 200, 150);
    box->SetParent(form);
    Pump();
  }
  TControl* Child(TAlign align, int size, bool windowed = true) {
    TControl* c = windowed ? static_cast<TControl*>(new TCustomControl(form)) : new TGraphicRecorder(form, "g", log);
    c->SetBounds(0, 0, size, size);
    c->SetAlign(align);
    c->SetParent(box);
    return c;
  }
  TPadded* box = nullptr;
};

TEST_F(Align, TopBottomAndClientShareTheAdjustedClientArea) {
  TControl* top = Child(alTop, 20);
  TControl* bottom = Child(alBottom, 30);
  TControl* client = Child(alClient, 10);
  TControl* left = Child(alLeft, 40, false);
  EXPECT_EQ(top->BoundsRect(), Rect(5, 5, 195, 25));
  EXPECT_EQ(bottom->BoundsRect(), Rect(5, 115, 195, 145));
  EXPECT_EQ(left->BoundsRect(), Rect(5, 25, 45, 115));
  EXPECT_EQ(client->BoundsRect(), Rect(45, 25, 195, 115));
}

TEST_F(Align, ControlsAlignedToTheSameSideGoInTheOrderOfTheirPositions) {
  TControl* first = Child(alTop, 20);
  auto* second = new TCustomControl(form);
  second->SetBounds(0, 100, 10, 10);  // placed below the first before it is aligned
  second->SetAlign(alTop);
  second->SetParent(box);
  EXPECT_EQ(first->Top(), 5);
  EXPECT_EQ(second->Top(), 25);
  // Moved below the other, the first control goes after it.
  first->SetTop(100);
  EXPECT_EQ(second->Top(), 5);
  EXPECT_EQ(first->Top(), 15);
  // A control that arrives at the same place as another goes before it (it is the one being aligned).
  TControl* third = Child(alTop, 8);
  EXPECT_EQ(third->Top(), 5);
  EXPECT_EQ(second->Top(), 13);
}

// Hidden, a control keeps the place it had; shown again it takes its place among the controls aligned to its side by
// where it stands, as the one being aligned: below them when it stands lower, above them when it was put higher
// first. So it is too in a parent with no room for them all.
TEST_F(Align, AControlShownAgainTakesItsPlaceByWhereItStands) {
  const struct {
    const char* what;
    int boxHeight;  // while the row is hidden
    bool putAbove;  // the row is put above the bar before it shows
    TRect row, bar;
  } cases[] = {
      {"hidden in a taller box", 100, false, Rect(5, 65, 195, 95), Rect(5, 45, 195, 65)},
      {"put above the bar first", 100, true, Rect(5, 45, 195, 75), Rect(5, 75, 195, 95)},
      {"put above the bar in a box too low for both", 40, true, Rect(5, -15, 195, 15), Rect(5, 15, 195, 35)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    box->SetBounds(10, 10, 200, 150);
    TControl* bar = Child(alBottom, 20);
    TControl* row = Child(alBottom, 30);
    ASSERT_EQ(bar->BoundsRect(), Rect(5, 125, 195, 145));
    ASSERT_EQ(row->BoundsRect(), Rect(5, 95, 195, 125));
    row->SetVisible(false);
    box->SetHeight(c.boxHeight);
    EXPECT_EQ(row->BoundsRect(), Rect(5, 95, 195, 125)) << "hidden, it stays where it was";
    if (c.putAbove) row->SetTop(bar->Top() - row->Height());
    row->SetVisible(true);
    EXPECT_EQ(row->BoundsRect(), c.row);
    EXPECT_EQ(bar->BoundsRect(), c.bar);
    delete row;
    delete bar;
  }
}

TEST_F(Align, ResizingABarRealignsTheRest) {
  Child(alTop, 20);
  TControl* bottom = Child(alBottom, 30);
  TControl* client = Child(alClient, 10);
  ASSERT_EQ(client->Height(), 90);
  // What a splitter does while it is dragged: the bottom panel grows, the client control gives way.
  bottom->SetBounds(bottom->Left(), bottom->Top() - 25, bottom->Width(), 55);
  EXPECT_EQ(bottom->BoundsRect(), Rect(5, 90, 195, 145));
  EXPECT_EQ(client->BoundsRect(), Rect(5, 25, 195, 90));
  bottom->SetVisible(false);
  EXPECT_EQ(client->BoundsRect(), Rect(5, 25, 195, 145));
}

TEST_F(Align, TheParentGrowingMovesAlignedAndAnchoredChildren) {
  TControl* bottom = Child(alBottom, 30);
  TControl* client = Child(alClient, 10);
  auto* pinned = new TCustomControl(form);
  pinned->SetBounds(150, 100, 20, 10);
  pinned->SetAnchors(TAnchors{akRight, akBottom});
  pinned->SetParent(box);
  auto* stretched = new TCustomControl(form);
  stretched->SetBounds(20, 50, 100, 10);
  stretched->SetAnchors(TAnchors{akLeft, akTop, akRight});
  stretched->SetParent(box);
  box->SetBounds(10, 10, 260, 200);
  EXPECT_EQ(bottom->BoundsRect(), Rect(5, 165, 255, 195));
  EXPECT_EQ(client->BoundsRect(), Rect(5, 5, 255, 165));
  EXPECT_EQ(pinned->BoundsRect(), Rect(210, 150, 230, 160)) << "same distance to the right and bottom";
  EXPECT_EQ(stretched->BoundsRect(), Rect(20, 50, 180, 60)) << "same distance to both sides";
}

TEST_F(Align, ConstraintsLimitTheSizesAlignmentAsksFor) {
  TControl* bottom = Child(alBottom, 30);
  TControl* client = Child(alClient, 10);
  bottom->Constraints()->SetMaxHeight(40);
  bottom->SetHeight(80);
  EXPECT_EQ(bottom->Height(), 40);
  EXPECT_EQ(client->BoundsRect(), Rect(5, 5, 195, 105));
  client->Constraints()->SetMinHeight(120);
  EXPECT_EQ(client->Height(), 120);
}

TEST_F(Align, AutoSizeFitsTheChildren) {
  auto* inner = new TCustomControl(form);
  inner->SetBounds(10, 20, 60, 30);
  inner->SetParent(box);
  box->SetAutoSize(true);
  EXPECT_EQ(box->Width(), 70);
  EXPECT_EQ(box->Height(), 50);
  inner->SetWidth(100);
  box->SetAutoSize(false);
  box->SetAutoSize(true);
  EXPECT_EQ(box->Width(), 110);
}

TEST_F(Align, OnCanResizeMayRefuseASize) {
  TControl* c = Child(alNone, 50);
  c->OnCanResize = [](TObject*, int& w, int&, bool& resize) {
    if (w > 80) resize = false;
  };
  c->SetWidth(70);
  EXPECT_EQ(c->Width(), 70);
  c->SetWidth(90);
  EXPECT_EQ(c->Width(), 70);
}

}  // namespace
