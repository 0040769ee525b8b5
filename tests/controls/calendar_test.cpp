// The month calendar: the grid's dates for every first weekday and both week starts, the arrows across years,
// Today and None, events, name fallbacks, the start day from the locale, the marks and out-of-range months.

#include <algorithm>
#include <string>
#include <vector>

#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "controls_support.h"
#include "platform/rtl/DateUtils.h"
#include "platform/testing/LocaleOverride.h"

using namespace controls_test;
using Gsedit::TGsMonthCalendar;

namespace {

class CalendarTest : public FormTest {
 protected:
  TGsMonthCalendar* AddCalendar() {
    auto* c = Add<TGsMonthCalendar>(TRect{10, 10, 161, 173});
    Pump();
    return c;
  }
};

TEST_F(CalendarTest, TheGridRunsDayByDayFromTheWeeksFirstDayForEveryFirstWeekday) {
  TGsMonthCalendar* c = AddCalendar();
  // January to July 2024 begin on Monday, Thursday, Friday, Monday, Wednesday, Saturday, Monday; with September
  // (Sunday) and October (Tuesday) every weekday is covered.
  const Word months[] = {1, 2, 3, 5, 6, 9, 10};
  for (auto start : {Gsedit::dwMonday, Gsedit::dwSunday}) {
    c->SetStartDay(start);
    for (Word month : months) {
      SCOPED_TRACE(testing::Message() << "start " << start << " month " << month);
      c->SetDate(EncodeDate(2024, month, 15));
      const TDateTime first = EncodeDate(2024, month, 1);
      const TDateTime origin = c->GetDateAtPos(0, 0);
      EXPECT_LE(origin, first);
      EXPECT_GT(origin + 7, first);
      EXPECT_EQ(c->GetDayOfWeek(origin), 1) << "the first column is the week's first day";
      EXPECT_EQ(origin == first, c->GetDayOfWeek(first) == 1) << "no day of the month before when it starts the week";
      for (int index = 0; index < 42; ++index)
        ASSERT_EQ(c->GetDateAtPos(index % 7, index / 7), origin + index) << index;
    }
  }
  c->SetStartDay(Gsedit::dwSunday);
  c->SetDate(EncodeDate(2024, 9, 1));
  EXPECT_EQ(c->GetDateAtPos(0, 0), EncodeDate(2024, 9, 1));
  c->SetStartDay(Gsedit::dwMonday);
  EXPECT_EQ(c->GetDateAtPos(0, 0), EncodeDate(2024, 8, 26));
}

TEST_F(CalendarTest, TheArrowsCrossTheYear) {
  TGsMonthCalendar* c = AddCalendar();
  c->SetDate(EncodeDate(2024, 1, 10));
  input::Click(c->Handle(), POINT{5, 5});
  Pump();
  EXPECT_EQ(c->Month(), 12);
  EXPECT_EQ(c->Year(), 2023);
  input::Click(c->Handle(), POINT{c->ClientWidth() - 5, 5});
  input::Click(c->Handle(), POINT{c->ClientWidth() - 5, 5});
  Pump();
  EXPECT_EQ(c->Month(), 2);
  EXPECT_EQ(c->Year(), 2024);
  EXPECT_EQ(c->SelectedDate(), EncodeDate(2024, 1, 10)) << "the arrows only show other months";
}

TEST_F(CalendarTest, PressingADaySelectsItAndTodayAndNoneSetTheDateWithoutOnChange) {
  TGsMonthCalendar* c = AddCalendar();
  c->SetStartDay(Gsedit::dwMonday);
  c->SetDate(EncodeDate(2024, 5, 15));  // May 2024 starts on a Wednesday: the 1st is in column 2
  std::vector<std::string> log;
  c->OnChange = [&](TObject*) { log.push_back("change"); };
  c->OnDayClick = [&](TObject*) { log.push_back("day"); };
  c->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
  input::Click(c->Handle(), POINT{15 + 17 * 3 + 5, 38 + 15 * 1 + 5});
  Pump();
  EXPECT_EQ(c->SelectedDate(), EncodeDate(2024, 5, 9));
  EXPECT_EQ(log, (std::vector<std::string>{"change", "day", "up"}));
  // Dragging moves the selection.
  log.clear();
  input::MouseDown(c->Handle(), POINT{15 + 5, 38 + 15 * 2 + 5}, VK_LBUTTON);
  input::MouseMove(c->Handle(), POINT{15 + 17 + 5, 38 + 15 * 2 + 5});
  input::MouseUp(c->Handle(), POINT{15 + 17 + 5, 38 + 15 * 2 + 5}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(c->SelectedDate(), EncodeDate(2024, 5, 14));

  log.clear();
  input::Click(c->Handle(), POINT{c->TodayButton()->Left() + 5, c->TodayButton()->Top() + 5});
  Pump();
  EXPECT_EQ(c->SelectedDate(), Date());
  EXPECT_EQ(c->Month(), MonthOf(Date()));
  c->SetShowNoneButton(true);
  Pump();
  input::Click(c->Handle(), POINT{c->NoneButton()->Left() + 5, c->NoneButton()->Top() + 5});
  Pump();
  EXPECT_EQ(c->SelectedDate(), 0);
  EXPECT_EQ(c->Year(), 1899);
  EXPECT_EQ(c->Month(), 12);
  EXPECT_EQ(std::count(log.begin(), log.end(), "change"), 0);
}

TEST_F(CalendarTest, TheTodayButtonIsCentredWithoutTheNoneButton) {
  TGsMonthCalendar* c = AddCalendar();
  EXPECT_EQ(c->TodayButton()->Left(), 151 / 2 - 23);
  EXPECT_FALSE(c->NoneButton()->Visible());
  c->SetShowNoneButton(true);
  EXPECT_EQ(c->TodayButton()->Left(), 20);
  EXPECT_EQ(c->NoneButton()->Left(), 82);
  EXPECT_TRUE(c->NoneButton()->Visible());
}

TEST_F(CalendarTest, NamesFallBackToTheLocaleUnlessTheListsAreComplete) {
  TGsMonthCalendar* c = AddCalendar();
  c->SetStartDay(Gsedit::dwMonday);
  EXPECT_EQ(c->GetDayInWeekChar(1), FormatSettings.ShortDayNames[1].substr(0, 1));  // Monday
  EXPECT_EQ(c->GetDayInWeekChar(7), FormatSettings.ShortDayNames[0].substr(0, 1));  // Sunday
  c->SetStartDay(Gsedit::dwSunday);
  EXPECT_EQ(c->GetDayInWeekChar(1), FormatSettings.ShortDayNames[0].substr(0, 1));
  for (const char* name : {"Ma", "Di", "Wo", "Do", "Vr", "Za"}) c->DayNames()->Add(name);
  EXPECT_EQ(c->GetDayInWeekChar(2), FormatSettings.ShortDayNames[1].substr(0, 1)) << "six names are too few";
  c->DayNames()->Add("Zo");
  EXPECT_EQ(c->GetDayInWeekChar(2), "D");
  for (int i = 1; i <= 11; ++i) c->MonthNames()->Add("M" + IntToStr(i));
  EXPECT_EQ(c->GetMonthName(3), FormatSettings.LongMonthNames[2]);
  c->MonthNames()->Add("M12");
  EXPECT_EQ(c->GetMonthName(3), "M3");
}

TEST_F(CalendarTest, TheStartDayFollowsTheLocaleWhenAutomatic) {
  TGsMonthCalendar* c = AddCalendar();
  {
    platform_testing::FirstDayOfWeekOverride monday(0);
    EXPECT_EQ(c->GetActualStartDay(), Gsedit::dwMonday);
  }
  {
    platform_testing::FirstDayOfWeekOverride saturday(5);
    EXPECT_EQ(c->GetActualStartDay(), Gsedit::dwSunday);
  }
  c->SetStartDay(Gsedit::dwMonday);
  platform_testing::FirstDayOfWeekOverride sunday(6);
  EXPECT_EQ(c->GetActualStartDay(), Gsedit::dwMonday);
}

TEST_F(CalendarTest, TheSelectionAndTodayAreMarkedAndOutOfRangeMonthsAreIgnored) {
  ThemesOn classic(false);
  TGsMonthCalendar* c = AddCalendar();
  c->SetStartDay(Gsedit::dwMonday);
  c->SetDate(Date());
  c->SetSelectedDate(DayOf(Date()) < DaysInMonth(Date()) ? Date() + 1 : Date() - 1);
  c->Invalidate();
  Pump();
  auto cellOf = [c](TDateTime d) {
    for (int i = 0; i < 42; ++i)
      if (c->GetDateAtPos(i % 7, i / 7) == d) return TPoint{15 + 17 * (i % 7), 38 + 15 * (i / 7)};
    return TPoint{-1, -1};
  };
  const TPoint selected = cellOf(c->SelectedDate()), today = cellOf(Date());
  ASSERT_GE(selected.x, 0);
  EXPECT_EQ(PixelAt(c->Handle(), selected.x + 1, selected.y + 1), static_cast<COLORREF>(ColorToRGB(clSilver)));
  EXPECT_EQ(PixelAt(c->Handle(), today.x, today.y + 7), static_cast<COLORREF>(ColorToRGB(clHighlight)));

  const Word month = c->Month(), year = c->Year();
  c->SetMonth(13);
  c->SetMonth(0);
  c->SetYear(0);
  c->SetYear(10000);
  EXPECT_EQ(c->Month(), month);
  EXPECT_EQ(c->Year(), year);
  c->Repaint();
  Pump();
}

}  // namespace
