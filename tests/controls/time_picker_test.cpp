// The time picker and its popup: rounding, opening on the picker's time, choosing by press and release,
// the column borders, the clamped last row, and focus loss.

#include <string>

#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "popup_support.h"

using namespace controls_test;
using Gsedit::TGsTimePicker;
using Gspopupcontrol::TGsTimePopup;

namespace {

String Long(Word h, Word m) { return FormatDateTime(LongTimeFormat, EncodeTime(h, m, 0, 0)); }

class TimeTest : public PopupEditFixture<TGsTimePicker> {
 protected:
  TGsTimePopup* popup() { return picker->TimePopup(); }
  void Press(int x, int y) {
    input::MouseDown(popup()->Handle(), POINT{x, y}, VK_LBUTTON);
    Pump();
  }
  void Release(int x, int y) {
    input::MouseUp(popup()->Handle(), POINT{x, y}, VK_LBUTTON);
    Pump();
  }
  static int RowY(int row) { return 21 + 15 * row + 5; }
};

TEST_F(TimeTest, TheMinuteIsRoundedDownToFiveUnlessSwitchedOff) {
  const TDateTime t = EncodeTime(14, 37, 25, 0);
  picker->SetAsDateTime(t);
  EXPECT_EQ(picker->Text(), Long(14, 35));
  picker->SetUseStandardMinute(false);
  picker->SetAsDateTime(t);
  EXPECT_EQ(picker->Text(), Long(14, 37));
  picker->SetUseStandardMinute(true);
  EXPECT_EQ(picker->Text(), Long(14, 35)) << "switching the rounding on writes the text again";
}

TEST_F(TimeTest, OpensOnThePickersTimeAndAPressThenAReleaseCommits) {
  picker->SetAsDateTime(EncodeTime(14, 35, 0, 0));
  Open();
  EXPECT_EQ(popup()->Hours(), 14);
  EXPECT_EQ(popup()->Minutes(), 35);
  EXPECT_EQ(popup()->Height(), 207);
  EXPECT_EQ(popup()->Width(), 100);
  // The release of the first click only completes the keyboard opening; its press already chose nothing
  // outside the columns.
  Press(50, 10);
  Release(50, 10);
  EXPECT_TRUE(picker->DroppedDown());
  Press(20, RowY(9));
  EXPECT_EQ(popup()->Hours(), 9);
  Release(20, RowY(9));
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_EQ(picker->Text(), Long(9, 35));
}

TEST_F(TimeTest, TheAreasSplitByTheirOwnBordersAndTheLastPixelRowIsTheTwelfth) {
  picker->SetAsDateTime(EncodeTime(14, 35, 0, 0));
  Open();
  Press(68, RowY(2));  // inside the painted minute column, left of the areas' border at 71
  EXPECT_EQ(popup()->Hours(), 14);
  Release(68, RowY(2));  // the first release after the opening: the popup stays
  ASSERT_TRUE(picker->DroppedDown());
  Press(20, 201);
  EXPECT_EQ(popup()->Hours(), 11);
  Press(90, 201);
  EXPECT_EQ(popup()->Minutes(), 55);
  EXPECT_EQ(popup()->SelectedTime(), EncodeTime(11, 55, 0, 0));
  Release(90, 201);
  EXPECT_EQ(picker->Text(), Long(11, 55));
}

TEST_F(TimeTest, FocusLossWritesTheTextAgain) {
  struct Row {
    String text;
    String want;
  };
  const Row rows[] = {
      {"", ""},
      {Long(9, 5), Long(9, 5)},
      {"not a time", Long(0, 0)},
  };
  for (const Row& r : rows) EXPECT_EQ(TextAfterFocusLoss(r.text), r.want) << r.text;
}

}  // namespace
