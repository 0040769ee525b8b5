// The stand-alone controls' indent and margins: every write notifies, assignment order, the inner rectangle.

#include <gtest/gtest.h>

#include <string>

#include "controls/Gscollection.h"
#include "controls/Gsedit.h"
#include "platform/rtl/SysUtils.h"

using Gscollection::TGsIndent;
using Gscollection::TGsMargins;

namespace {

// Records, at every notification, the four values the margins hold then.
struct ChangeLog {
  std::string text;
  void Attach(TGsMargins& m) {
    m.OnChange = [this, &m](TObject* Sender) {
      EXPECT_EQ(Sender, &m);
      text += std::to_string(m.Left()) + "," + std::to_string(m.Top()) + "," + std::to_string(m.Right()) + "," +
              std::to_string(m.Bottom()) + ";";
    };
  }
};

}  // namespace

TEST(MarginsTest, EveryWriteNotifiesAlsoOfAnUnchangedValue) {
  TGsMargins m;
  ChangeLog log;
  log.Attach(m);
  m.SetLeft(0);
  m.SetTop(-3);
  m.SetRight(5);
  m.SetBottom(5);
  EXPECT_EQ(log.text, "0,0,0,0;0,-3,0,0;0,-3,5,0;0,-3,5,5;");
  log.text.clear();
  m.SetRect(1, 2, 3, 4);
  EXPECT_EQ(log.text, "1,2,3,4;") << "all four stored before the single notification";
}

TEST(MarginsTest, AssigningMarginsNotifiesFourTimesLeftTopBottomRight) {
  TGsMargins source;
  source.SetRect(1, 2, 3, 4);
  TGsMargins m;
  ChangeLog log;
  log.Attach(m);
  m.Assign(&source);
  EXPECT_EQ(log.text, "1,0,0,0;1,2,0,0;1,2,0,4;1,2,3,4;");
}

TEST(MarginsTest, AnIndentAssignsOnlyItsPairAndMarginsIntoAnIndentGiveTheirPair) {
  TGsIndent indent;
  indent.SetLeft(7);
  indent.SetTop(8);
  TGsMargins m;
  m.SetRect(1, 2, 3, 4);
  ChangeLog log;
  log.Attach(m);
  m.Assign(&indent);
  EXPECT_EQ(log.text, "7,2,3,4;7,8,3,4;");

  TGsIndent target;
  int changes = 0;
  target.OnChange = [&](TObject*) { ++changes; };
  target.Assign(&m);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(target.Left(), 7);
  EXPECT_EQ(target.Top(), 8);
}

TEST(MarginsTest, AForeignSourceRaisesTheAssignmentError) {
  TGsMargins m;
  Gsedit::TGsMargins editMargins(nullptr);
  int changes = 0;
  m.OnChange = [&](TObject*) { ++changes; };
  EXPECT_THROW(m.Assign(&editMargins), EConvertError);
  EXPECT_THROW(m.Assign(nullptr), EConvertError);
  EXPECT_EQ(changes, 0);
}

TEST(MarginsTest, AsRectIsTheAreaInsideTheBoxUnclamped) {
  TGsMargins m;
  m.SetRect(2, 3, 4, 5);
  EXPECT_EQ(m.AsRect(100, 50), (TRect{2, 3, 96, 45}));
  m.SetRect(60, 30, 60, 30);
  const TRect r = m.AsRect(100, 50);
  EXPECT_EQ(r, (TRect{60, 30, 40, 20}));
  EXPECT_LT(r.right, r.left);
  EXPECT_LT(r.bottom, r.top);
}
