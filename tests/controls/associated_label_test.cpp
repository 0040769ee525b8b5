// The associated label: placement around its associate, following its moves and caption changes, and the hook
// that several labels share on one associate.

#include "controls/Gscollection.h"
#include "controls_support.h"
#include "platform/vcl/StdCtrls.h"

using namespace controls_test;
using namespace Gscollection;

namespace {

class AssociatedLabelTest : public FormTest {
 protected:
  // An edit at (100, 50) of 80 x 21, with its window.
  TEdit* AddAssociate() {
    auto* e = Add<TEdit>(TRect{100, 50, 180, 71});
    e->HandleNeeded();
    Pump();
    return e;
  }
  // A label of fixed size 30 x 13.
  TGsLabel* AddLabel() {
    auto* l = new TGsLabel(form);
    l->SetAutoSize(false);
    l->SetBounds(0, 0, 30, 13);
    l->SetParent(form);
    return l;
  }
};

TEST_F(AssociatedLabelTest, ADefaultLabelSitsFlushLeftTwoPixelsAboveItsAssociate) {
  TEdit* edit = AddAssociate();
  TGsLabel* label = AddLabel();
  label->SetAssociate(edit);
  EXPECT_EQ(label->Left(), 100);
  EXPECT_EQ(label->Top(), 35);
  label->SetAssociate(label);
  EXPECT_EQ(label->Associate(), edit) << "tying a label to itself is ignored";
}

TEST_F(AssociatedLabelTest, PlacesItselfByPositionInnerFlagAndMargins) {
  TEdit* edit = AddAssociate();
  TGsLabel* label = AddLabel();
  label->InnerMargins()->SetHorizontal(3);
  label->SetAssociate(edit);
  struct Case {
    THorizontalPosition h;
    bool inner;
    int left;
  };
  // L 100, W 80, w 30, margin 3; the centre ignores the inner flag.
  for (const Case& c : {Case{hpLeft, true, 103}, Case{hpLeft, false, 67}, Case{hpCenter, true, 128},
                        Case{hpCenter, false, 128}, Case{hpRight, true, 147}, Case{hpRight, false, 183}}) {
    SCOPED_TRACE(testing::Message() << c.h << " inner " << c.inner);
    label->SetHorizontalPosition(c.h);
    label->SetInnerHorizontal(c.inner);
    EXPECT_EQ(label->Left(), c.left);
  }
  struct VCase {
    TVerticalPosition v;
    bool inner;
    int top;
  };
  // T 50, H 21, h 13, margin 2.
  for (const VCase& c : {VCase{vpTop, true, 52}, VCase{vpTop, false, 35}, VCase{vpMiddle, true, 56},
                         VCase{vpMiddle, false, 56}, VCase{vpBottom, true, 56}, VCase{vpBottom, false, 73}}) {
    SCOPED_TRACE(testing::Message() << c.v << " inner " << c.inner);
    label->SetVerticalPosition(c.v);
    label->SetInnerVertical(c.inner);
    EXPECT_EQ(label->Top(), c.top);
  }
}

TEST_F(AssociatedLabelTest, FollowsMovesResizesCaptionAndMarginChanges) {
  TEdit* edit = AddAssociate();
  TGsLabel* label = AddLabel();
  label->SetHorizontalPosition(hpRight);
  label->SetAssociate(edit);
  edit->SetBounds(150, 120, 100, 21);
  Pump();
  EXPECT_EQ(label->Left(), 150 + 100 - 30);
  EXPECT_EQ(label->Top(), 120 - 13 - 2);
  label->SetAutoSize(true);
  label->SetCaption("A much longer caption");
  EXPECT_GT(label->Width(), 30);
  EXPECT_EQ(label->Left() + label->Width(), 250) << "the right edge stays on the associate's";
  label->InnerMargins()->SetVertical(6);
  EXPECT_EQ(label->Top(), 120 - label->Height() - 6);
}

TEST_F(AssociatedLabelTest, EqualMarginsChangeNothingAndOthersPlaceOnce) {
  TEdit* edit = AddAssociate();
  TGsLabel* label = AddLabel();
  label->SetAssociate(edit);
  label->SetBounds(5, 5, 30, 13);
  TMargins same;
  same.SetVertical(2);
  label->SetInnerMargins(&same);
  EXPECT_EQ(label->Left(), 5) << "equal values: not even a placement";
  TMargins other;
  other.SetHorizontal(4);
  other.SetVertical(1);
  label->SetInnerMargins(&other);
  EXPECT_EQ(label->InnerMargins()->Horizontal(), 4);
  EXPECT_EQ(label->Left(), 104);
  EXPECT_EQ(label->Top(), 50 - 13 - 1);
}

TEST_F(AssociatedLabelTest, AnAssociateFreedFirstUntiesTheLabelWhereItStands) {
  TEdit* edit = AddAssociate();
  TGsLabel* label = AddLabel();
  label->SetAssociate(edit);
  delete edit;
  EXPECT_EQ(label->Associate(), nullptr);
  EXPECT_EQ(label->Left(), 100);
  EXPECT_EQ(label->Top(), 35);
  delete label;
}

// Two labels on one associate (Assign ties the copy too), untied in either order: the associate keeps working
// and only the labels still tied follow it.
TEST_F(AssociatedLabelTest, TwoLabelsOnOneAssociateUntieInEitherOrder) {
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst);
    TEdit* edit = AddAssociate();
    TGsLabel* first = AddLabel();
    first->SetVerticalPosition(vpBottom);
    first->SetAssociate(edit);
    TGsLabel* second = AddLabel();
    second->Assign(first);
    ASSERT_EQ(second->Associate(), edit);
    EXPECT_EQ(second->Top(), 50 + 21 + 2);
    TGsLabel* gone = firstGoesFirst ? first : second;
    TGsLabel* kept = firstGoesFirst ? second : first;
    edit->SetBounds(20, 150, 80, 21);
    Pump();
    EXPECT_EQ(first->Top(), 150 + 21 + 2) << "a move alone re-places both";
    EXPECT_EQ(second->Top(), 150 + 21 + 2);
    delete gone;
    edit->SetBounds(20, 200, 80, 21);
    Pump();
    EXPECT_EQ(kept->Top(), 200 + 21 + 2);
    kept->SetAssociate(nullptr);
    edit->SetBounds(30, 100, 80, 21);
    Pump();
    EXPECT_EQ(kept->Top(), 200 + 21 + 2) << "an untied label stays";
    EXPECT_EQ(edit->Left(), 30);
    delete kept;
    delete edit;
  }
}

}  // namespace
