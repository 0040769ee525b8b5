// The one-month grid of the month calendar and the date popup.

#include "controls/Gsedit.h"
#include "controls/GseditInternal.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "platform/rtl/DateUtils.h"
#include "platform/win/WinNls.h"

namespace Gsedit::detail {

using Gssharedcommon::TGraphicsProvider;

void TMonthGrid::StepMonth(Word& YearValue, Word& MonthValue, bool Back) {
  if (Back) {
    if (MonthValue == 1) {
      MonthValue = 12;
      --YearValue;
    } else {
      --MonthValue;
    }
  } else if (MonthValue == 12) {
    MonthValue = 1;
    ++YearValue;
  } else {
    ++MonthValue;
  }
}

TStartDayOfWeek TMonthGrid::ActualStartDay() const {
  if (StartDay != dwAutomatic) return StartDay;
  char value[8] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, value, sizeof value);
  return value[0] == '0' ? dwMonday : dwSunday;
}

int TMonthGrid::DayOfWeek(TDateTime Value) const {
  return ActualStartDay() == dwMonday ? DayOfTheWeek(Value) : ::DayOfWeek(Value);
}

String TMonthGrid::DayInWeekChar(int Index) const {
  if (Index >= 1 && Index <= 7 && DayNames->Count() > 6) return DayNames->Strings(Index - 1).substr(0, 1);
  // ShortDayNames run Sunday .. Saturday.
  const int sundayBased = ActualStartDay() == dwMonday ? Index % 7 : Index - 1;
  return FormatSettings.ShortDayNames[(sundayBased + 7) % 7].substr(0, 1);
}

String TMonthGrid::MonthName(int MonthNumber) const {
  if (MonthNumber >= 1 && MonthNumber <= 12 && MonthNames->Count() > 11) return MonthNames->Strings(MonthNumber - 1);
  return FormatSettings.LongMonthNames[(MonthNumber - 1 + 12) % 12];
}

TDateTime TMonthGrid::DateAt(int Column, int Row) const {
  const int index = Row * 7 + Column;
  const int d = DayOfWeek(EncodeDate(Year, Month, 1));
  const int days = DaysInAMonth(Year, Month);
  if (index < d - 1) {
    Word y = Year, m = Month;
    StepMonth(y, m, true);
    const int previousDays = DaysInAMonth(y, m);
    const int e = DayOfWeek(EncodeDate(y, m, previousDays));
    return EncodeDate(y, m, previousDays + Column - e + 1);
  }
  if (index + 2 > days + d) {
    Word y = Year, m = Month;
    StepMonth(y, m, false);
    return EncodeDate(y, m, index - days - d + 2);
  }
  return EncodeDate(Year, Month, index - d + 2);
}

void TMonthGrid::PaintMonth(TCanvas* Canvas, int Width) const {
  const bool themed = Gsthemessupport::IsThemed();
  const TRect title = TitleRect(Width);
  Canvas->Brush()->SetColor(themed ? TGraphicsProvider::BlendColor(clGradientInactiveCaption, clWindow, 249)
                                   : clBtnFace);
  Canvas->FillRect(title);
  Canvas->Font()->SetColor(clWindowText);
  Canvas->Brush()->SetStyle(bsClear);
  Gssharedcommon::DrawTextRect(Canvas, title, taCenter, MonthName(Month) + " " + IntToStr(Year), bdLeftToRight);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clWindowText);
  Canvas->Pen()->SetColor(clWindowText);
  const int a = (title.bottom - title.top) / 2 + title.top - 4;
  Canvas->Polygon({TPoint{15, a}, TPoint{15, a + 8}, TPoint{11, a + 4}});
  Canvas->Polygon({TPoint{Width - 15, a}, TPoint{Width - 15, a + 8}, TPoint{Width - 11, a + 4}});
}

TRect TMonthGrid::Paint(TCanvas* Canvas, int Width, TDateTime Selected,
                        const std::function<void(int Day, const TRect& Box)>& PaintDay) const {
  const bool themed = Gsthemessupport::IsThemed();
  PaintMonth(Canvas, Width);

  Canvas->Font()->SetColor(clWindowText);
  Canvas->Brush()->SetStyle(bsClear);
  for (int i = 1; i <= 7; ++i)
    TGraphicsProvider::DrawTextRect(Canvas, TRect{15 + 17 * (i - 1), 22, 15 + 17 * (i - 1) + 15, 36}, taRightJustify,
                                    DayInWeekChar(i), bdLeftToRight);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Pen()->SetColor(clGrayText);
  for (int y : {36, 128}) {
    Canvas->MoveTo(15, y);
    Canvas->LineTo(Width - 17, y);
  }

  // The first cell is day 1 when the month starts the week, else a day of the month before.
  const int d = DayOfWeek(EncodeDate(Year, Month, 1));
  Word y = Year, m = Month;
  int dayNumber = 1;
  if (d >= 2) {
    StepMonth(y, m, true);
    dayNumber = DaysInAMonth(y, m) - d + 2;
  }
  const TDateTime today = Date();
  TRect selection{};
  for (int index = 0; index < 42; ++index) {
    const TRect cell = CellRect(index % 7, index / 7);
    const TDateTime date = EncodeDate(y, m, dayNumber);
    Canvas->Font()->SetColor(m == Month && y == Year ? clWindowText : clGrayText);
    if (date == Selected) {
      Canvas->Brush()->SetColor(themed ? TColor(RGB(251, 230, 148)) : clSilver);
      Canvas->FillRect(cell);
      selection = cell;
    }
    if (date == today) {
      Canvas->Brush()->SetColor(themed ? TColor(RGB(128, 0, 0)) : clHighlight);
      Canvas->FrameRect(cell);
    }
    PaintDay(dayNumber, TRect{cell.left, cell.top, cell.left + 15, cell.bottom});
    if (++dayNumber > DaysInAMonth(y, m)) {
      dayNumber = 1;
      StepMonth(y, m, false);
    }
  }
  return selection;
}

}  // namespace Gsedit::detail
