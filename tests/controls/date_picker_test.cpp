// The date picker and its month popup: the grid for either week start, hit test and highlight, the keys of an
// open popup, focus loss, Today and None, and the month arrows.

#include <string>

#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "platform/rtl/DateUtils.h"
#include "popup_support.h"

using namespace controls_test;
using Gsedit::TGsDatePicker;
using Gspopupcontrol::TGsDatePopup;

namespace {

class DateTest : public PopupEditFixture<TGsDatePicker> {
 protected:
  TGsDatePopup* popup() { return picker->DatePopup(); }
  void ClickPopup(int x, int y) {
    input::Click(popup()->Handle(), POINT{x, y});
    Pump();
  }
};

TEST_F(DateTest, TheGridStartsOnTheWeeksFirstDay) {
  struct Row {
    Gsedit::TStartDayOfWeek start;
    Word year, month;
    int column, row;
    TDateTime want;
  };
  const Row rows[] = {
      // 1 September 2025 is a Monday.
      {Gsedit::dwMonday, 2025, 9, 0, 0, EncodeDate(2025, 9, 1)},
      {Gsedit::dwSunday, 2025, 9, 0, 0, EncodeDate(2025, 8, 31)},
      // 1 November 2025 is a Saturday: six days of October come first.
      {Gsedit::dwSunday, 2025, 11, 0, 0, EncodeDate(2025, 10, 26)},
      {Gsedit::dwSunday, 2025, 11, 5, 0, EncodeDate(2025, 10, 31)},
      {Gsedit::dwSunday, 2025, 11, 6, 0, EncodeDate(2025, 11, 1)},
      // August 2026 starts in the last column and runs into the sixth row; five days of September follow.
      {Gsedit::dwSunday, 2026, 8, 1, 5, EncodeDate(2026, 8, 31)},
      {Gsedit::dwSunday, 2026, 8, 2, 5, EncodeDate(2026, 9, 1)},
      {Gsedit::dwSunday, 2026, 8, 6, 5, EncodeDate(2026, 9, 5)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + " cell " + std::to_string(r.column) + "," +
                 std::to_string(r.row));
    popup()->SetStartDay(r.start);
    popup()->SetYear(r.year);
    popup()->SetMonth(r.month);
    EXPECT_EQ(popup()->GetDateAtPos(r.column, r.row), r.want);
  }
}

TEST_F(DateTest, APressHighlightsTheCellAReleaseThereChooses) {
  picker->SetStartDay(Gsedit::dwSunday);
  picker->SetAsDateTime(EncodeDate(2025, 11, 12));
  Open();
  ClickPopup(5, 60);                                   // completes the opening (outside the grid)
  const int x = 15 + 17 * 3 + 5, y = 38 + 15 * 2 + 5;  // Wednesday of the third row
  input::MouseDown(popup()->Handle(), POINT{x, y}, VK_LBUTTON);
  Pump();
  const TDateTime highlighted = popup()->SelectedDate();
  EXPECT_EQ(highlighted, EncodeDate(2025, 11, 12));
  input::MouseUp(popup()->Handle(), POINT{x, y}, VK_LBUTTON);
  Pump();
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_EQ(picker->GetAsDateTime(), highlighted);
}

TEST_F(DateTest, BelowTheSixthRowNothingIsHighlightedOrChosen) {
  picker->SetAsDateTime(EncodeDate(2025, 11, 12));
  const String before = picker->Text();
  Open();
  ClickPopup(5, 60);
  input::MouseDown(popup()->Handle(), POINT{100, 130}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(popup()->SelectedDate(), EncodeDate(2025, 11, 12));
  input::MouseUp(popup()->Handle(), POINT{100, 130}, VK_LBUTTON);
  Pump();
  EXPECT_TRUE(picker->DroppedDown());
  EXPECT_EQ(picker->Text(), before);
}

TEST_F(DateTest, TheKeysMoveTheDateOnlyWhileThePopupIsOpen) {
  picker->SetAsDateTime(EncodeDate(2024, 3, 31));
  Open();
  EXPECT_EQ(picker->GetAsDateTime(), EncodeDate(2024, 3, 31)) << "the opening Alt+Down moves nothing";
  input::Key(VK_PRIOR);
  Pump();
  EXPECT_EQ(picker->GetAsDateTime(), EncodeDate(2024, 2, 29));
  input::Key(VK_DOWN);
  Pump();
  EXPECT_EQ(picker->GetAsDateTime(), EncodeDate(2024, 3, 7));
  EXPECT_EQ(popup()->SelectedDate(), EncodeDate(2024, 3, 7));
  EXPECT_EQ(popup()->Month(), 3);
  input::KeyDown(VK_SHIFT);
  input::Key(VK_NEXT);
  input::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(picker->GetAsDateTime(), EncodeDate(2025, 3, 7));
  input::Key(VK_ESCAPE, "\x1b");
  Pump();
  input::Key(VK_DOWN);
  Pump();
  EXPECT_EQ(picker->GetAsDateTime(), EncodeDate(2025, 3, 7)) << "closed, the keys are the edit's";
}

TEST_F(DateTest, FocusLossKeepsADateWithItsTimeAndReplacesOnlyUnreadableText) {
  const TDateTime withTime = EncodeDate(2025, 6, 1) + EncodeTime(14, 30, 0, 0);
  struct Row {
    String text;
    String want;
  };
  const Row rows[] = {
      {"", ""},
      {DateTimeToStr(EncodeDate(2025, 6, 1)), DateTimeToStr(EncodeDate(2025, 6, 1))},
      {DateTimeToStr(withTime), DateTimeToStr(withTime)},
      {"no date", DateTimeToStr(Date())},
  };
  for (const Row& r : rows) EXPECT_EQ(TextAfterFocusLoss(r.text), r.want) << r.text;
}

TEST_F(DateTest, TodayAndNoneButtons) {
  picker->SetAsDateTime(EncodeDate(2020, 1, 1));
  Open();
  auto* today = popup()->TodayButton();
  // The pointer comes into the popup first, which then lets go of the mouse so its buttons hear it.
  input::MouseMove(popup()->Handle(), POINT{5, 60});
  Pump();
  input::MouseMove(popup()->Handle(), POINT{today->Left() + 5, today->Top() + 5});
  Pump();
  input::Click(popup()->Handle(), POINT{today->Left() + 5, today->Top() + 5});
  Pump();
  EXPECT_FALSE(picker->DroppedDown());
  EXPECT_EQ(picker->GetAsDateTime(), Date());
  Open();
  auto* none = popup()->NoneButton();
  EXPECT_TRUE(none->Visible());
  EXPECT_EQ(today->Left(), 20);
  input::MouseMove(popup()->Handle(), POINT{5, 60});
  Pump();
  input::MouseMove(popup()->Handle(), POINT{none->Left() + 5, none->Top() + 5});
  Pump();
  input::Click(popup()->Handle(), POINT{none->Left() + 5, none->Top() + 5});
  Pump();
  EXPECT_EQ(picker->Text(), "");
  picker->SetShowNoneButton(false);
  Open();
  EXPECT_FALSE(none->Visible());
  EXPECT_EQ(today->Left(), 151 / 2 - 47 / 2);
}

TEST_F(DateTest, TheArrowsStepAcrossTheYearWithoutChoosing) {
  picker->SetAsDateTime(EncodeDate(2025, 1, 15));
  Open();
  ClickPopup(5, 5);  // the first release only completes the opening, the press already stepped
  EXPECT_EQ(popup()->Month(), 12);
  EXPECT_EQ(popup()->Year(), 2024);
  const int w = popup()->ClientWidth();
  ClickPopup(w - 5, 5);
  ClickPopup(w - 5, 5);
  EXPECT_EQ(popup()->Month(), 2);
  EXPECT_EQ(popup()->Year(), 2025);
  EXPECT_TRUE(picker->DroppedDown());
  EXPECT_EQ(popup()->SelectedDate(), EncodeDate(2025, 1, 15));
  EXPECT_EQ(picker->GetAsDateTime(), EncodeDate(2025, 1, 15));
}

}  // namespace

namespace {

TEST_F(DateTest, TheSelectedCellIsFilledAndTodayIsOutlined) {
  ThemesOn classic(false);
  picker->SetStartDay(Gsedit::dwSunday);
  picker->SetAsDateTime(Date());
  Open();
  Word y, m, d;
  DecodeDate(Date(), y, m, d);
  // Find today's cell in the grid.
  for (int c = 0; c < 42; ++c) {
    if (popup()->GetDateAtPos(c % 7, c / 7) != Date()) continue;
    const int left = 15 + 17 * (c % 7), top = 38 + 15 * (c / 7);
    EXPECT_EQ(PixelAt(popup()->Handle(), left, top), static_cast<COLORREF>(ColorToRGB(clHighlight)));
    EXPECT_EQ(PixelAt(popup()->Handle(), left + 2, top + 2), static_cast<COLORREF>(ColorToRGB(clSilver)));
    return;
  }
  FAIL() << "today is not in the grid";
}

}  // namespace
