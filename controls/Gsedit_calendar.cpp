// The month calendar: its fixed geometry, painting, navigation and selection.

#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "platform/rtl/DateUtils.h"
#include "platform/win/WinNls.h"

namespace Gsedit {

using Gspopupcontrol::TGsMiniButton;
using Gssharedcommon::TGraphicsProvider;

namespace {

constexpr int kButtonWidth = 47, kButtonHeight = 20, kButtonTop = 133;

TRect TitleRect(int Width) { return TRect{5, 5, Width - 5, 21}; }
TRect CellRect(int Column, int Row) {
  return TRect{15 + 17 * Column, 38 + 15 * Row, 15 + 17 * Column + 17, 38 + 15 * Row + 15};
}
bool In(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }

}  // namespace

TGsMonthCalendar::TGsMonthCalendar(TComponent* AOwner)
    : TCustomControl(AOwner),
      dayNames_(std::make_unique<TStringList>()),
      monthNames_(std::make_unique<TStringList>()) {
  SetDate(Date());
  todayButton_ = new TGsMiniButton(this);
  todayButton_->SetParent(this);
  todayButton_->SetBounds(20, kButtonTop, kButtonWidth, kButtonHeight);
  todayButton_->SetCaption(todayCaption_);
  todayButton_->SetTag(0);
  todayButton_->OnMouseUp = TMouseEvent(this, &TGsMonthCalendar::DoButtonMouseUp);
  noneButton_ = new TGsMiniButton(this);
  noneButton_->SetParent(this);
  noneButton_->SetBounds(82, kButtonTop, kButtonWidth, kButtonHeight);
  noneButton_->SetCaption(noneCaption_);
  noneButton_->SetTag(1);
  noneButton_->SetVisible(false);
  noneButton_->OnMouseUp = TMouseEvent(this, &TGsMonthCalendar::DoButtonMouseUp);
  SetColor(clWindow);
  SetParentColor(false);
  SetBounds(Left(), Top(), 151, 163);
}

TGsMonthCalendar::~TGsMonthCalendar() = default;

void TGsMonthCalendar::CreateWnd() {
  TCustomControl::CreateWnd();
  SetShowNoneButton(showNoneButton_);
}

void TGsMonthCalendar::SetDate(TDateTime Value) {
  date_ = Value;
  selectedDate_ = Value;
  DecodeDate(Value, year_, month_, day_);
  RefreshMonth();
}

void TGsMonthCalendar::SetSelectedDate(TDateTime Value) {
  if (selectedDate_ == Value) return;
  selectedDate_ = Value;
  DoChange();
}

void TGsMonthCalendar::DoChange() {
  if (OnChange) OnChange(this);
}

void TGsMonthCalendar::DoDayFont(int DayNumber, TFont* Font) {
  if (OnDayFont) OnDayFont(this, DayNumber, Font);
}

void TGsMonthCalendar::SetDay(Word Value) { day_ = Value; }

// A month or year outside the calendar's range would make every paint fail: it is not taken.
void TGsMonthCalendar::SetMonth(Word Value) {
  if (Value < 1 || Value > 12 || Value == month_) return;
  month_ = Value;
  RefreshMonth();
}

void TGsMonthCalendar::SetYear(Word Value) {
  if (Value < 1 || Value > 9999 || Value == year_) return;
  year_ = Value;
  RefreshMonth();
}

void TGsMonthCalendar::SetNoneCaption(const String& Value) {
  noneCaption_ = Value;
  noneButton_->SetCaption(Value);
}

void TGsMonthCalendar::SetTodayCaption(const String& Value) {
  todayCaption_ = Value;
  todayButton_->SetCaption(Value);
}

void TGsMonthCalendar::SetShowNoneButton(bool Value) {
  showNoneButton_ = Value;
  noneButton_->SetVisible(Value);
  const bool centred = !Value && !ComponentState().Contains(csDesigning);
  todayButton_->SetLeft(centred ? ClientWidth() / 2 - todayButton_->Width() / 2 : 20);
}

void TGsMonthCalendar::SetStartDay(TStartDayOfWeek Value) {
  startDay_ = Value;
  Invalidate();
}

void TGsMonthCalendar::RefreshMonth() {
  if (!HandleAllocated()) return;
  TRect title = TitleRect(ClientWidth());
  InflateRect(&title, -15, 0);
  InvalidateRect(Handle(), &title, FALSE);
  const TRect days{15, 37, ClientWidth() - 15, 127};
  InvalidateRect(Handle(), &days, FALSE);
}

void TGsMonthCalendar::DoButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int) {
  auto* button = dynamic_cast<TComponent*>(Sender);
  if (!button) return;
  if (button->Tag() == 0) SetDate(Date());
  else if (button->Tag() == 1) SetDate(0);
  RefreshMonth();
}

TStartDayOfWeek TGsMonthCalendar::GetActualStartDay() {
  if (startDay_ != dwAutomatic) return startDay_;
  char value[8] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, value, sizeof value);
  return value[0] == '0' ? dwMonday : dwSunday;
}

int TGsMonthCalendar::GetDayOfWeek(TDateTime Value) {
  return GetActualStartDay() == dwMonday ? DayOfTheWeek(Value) : DayOfWeek(Value);
}

String TGsMonthCalendar::GetDayInWeekChar(int Index) {
  if (Index >= 1 && Index <= 7 && dayNames_->Count() > 6) return dayNames_->Strings(Index - 1).substr(0, 1);
  // ShortDayNames run Sunday .. Saturday.
  const int sundayBased = GetActualStartDay() == dwMonday ? Index % 7 : Index - 1;
  return FormatSettings.ShortDayNames[(sundayBased + 7) % 7].substr(0, 1);
}

String TGsMonthCalendar::GetMonthName(int MonthNumber) {
  if (MonthNumber >= 1 && MonthNumber <= 12 && monthNames_->Count() > 11)
    return monthNames_->Strings(MonthNumber - 1);
  return FormatSettings.LongMonthNames[(MonthNumber - 1 + 12) % 12];
}

void TGsMonthCalendar::SetPastMonth(Word& YearValue, Word& MonthValue, bool Back) {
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

int TGsMonthCalendar::FirstWeekday() { return GetDayOfWeek(EncodeDate(year_, month_, 1)); }

TDateTime TGsMonthCalendar::GetDateAtPos(int Column, int Row) {
  const int index = Row * 7 + Column;
  const int d = FirstWeekday();
  const int days = DaysInAMonth(year_, month_);
  if (index < d - 1) {
    Word y = year_, m = month_;
    SetPastMonth(y, m, true);
    const int previousDays = DaysInAMonth(y, m);
    const int e = GetDayOfWeek(EncodeDate(y, m, previousDays));
    return EncodeDate(y, m, previousDays + Column - e + 1);
  }
  if (index + 2 > days + d) {
    Word y = year_, m = month_;
    SetPastMonth(y, m, false);
    return EncodeDate(y, m, index - days - d + 2);
  }
  return EncodeDate(year_, month_, index - d + 2);
}

void TGsMonthCalendar::SelectDate(int X, int Y) {
  const int column = (X - 14) / 17, row = (Y - 36) / 15;
  const TDateTime date = GetDateAtPos(column, row);
  if (date == selectedDate_) return;
  SetSelectedDate(date);
  if (!HandleAllocated()) return;
  InvalidateRect(Handle(), &selectionRect_, FALSE);
  const TRect cell{15 + 17 * column, 38 + 15 * row, 15 + 17 * column + 17, 38 + 15 * row + 15};
  InvalidateRect(Handle(), &cell, FALSE);
}

void TGsMonthCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  const int w = ClientWidth();
  if (In(TRect{0, 0, 18, 18}, X, Y)) {
    Word y = year_, m = month_;
    SetPastMonth(y, m, true);
    SetYear(y);
    SetMonth(m);
  } else if (In(TRect{w - 18, 0, w, 18}, X, Y)) {
    Word y = year_, m = month_;
    SetPastMonth(y, m, false);
    SetYear(y);
    SetMonth(m);
  } else if (In(TRect{14, 38, w - 14, ClientHeight() - 20}, X, Y)) {
    tracking_ = true;
    SelectDate(X, Y);
    if (OnDayClick) OnDayClick(this);
  }
}

void TGsMonthCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (tracking_ && In(TRect{14, 38, ClientWidth() - 14, ClientHeight() - 20}, X, Y)) SelectDate(X, Y);
}

// OnMouseUp is raised once per release.
void TGsMonthCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  tracking_ = false;
}

void TGsMonthCalendar::PaintMonth(TCanvas* Canvas) {
  const int w = ClientWidth();
  const TRect title = TitleRect(w);
  Canvas->Brush()->SetColor(Gsthemessupport::IsThemed()
                                ? TGraphicsProvider::BlendColor(clGradientInactiveCaption, clWindow, 249)
                                : clBtnFace);
  Canvas->FillRect(title);
  Canvas->Font()->SetColor(clWindowText);
  Canvas->Brush()->SetStyle(bsClear);
  Gssharedcommon::DrawTextRect(Canvas, title, taCenter, GetMonthName(month_) + " " + IntToStr(year_),
                               bdLeftToRight);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clWindowText);
  Canvas->Pen()->SetColor(clWindowText);
  const int a = (title.bottom - title.top) / 2 + title.top - 4;
  Canvas->Polygon({TPoint{15, a}, TPoint{15, a + 8}, TPoint{11, a + 4}});
  Canvas->Polygon({TPoint{w - 15, a}, TPoint{w - 15, a + 8}, TPoint{w - 11, a + 4}});
}

// The number with the font OnDayFont leaves (it stays for the following cells).
void TGsMonthCalendar::PaintDay(int DayNumber, const TRect& Cell) {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsClear);
  DoDayFont(DayNumber, canvas->Font());
  TGraphicsProvider::DrawWrapedTextRect(canvas, Cell, taRightJustify, taVerticalCenter, false, IntToStr(DayNumber),
                                        bdLeftToRight);
  canvas->Brush()->SetStyle(bsSolid);
}

void TGsMonthCalendar::Paint() {
  TCanvas* canvas = Canvas();
  const int w = ClientWidth();
  const bool themed = Gsthemessupport::IsThemed();
  canvas->SetFont(Font());
  canvas->Font()->SetColor(clWindowText);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->Pen()->SetColor(clGrayText);
  canvas->Rectangle(0, 0, w, ClientHeight());
  PaintMonth(canvas);

  canvas->Font()->SetColor(clWindowText);
  canvas->Brush()->SetStyle(bsClear);
  for (int i = 1; i <= 7; ++i)
    TGraphicsProvider::DrawTextRect(canvas, TRect{15 + 17 * (i - 1), 22, 15 + 17 * (i - 1) + 15, 36}, taRightJustify,
                                    GetDayInWeekChar(i), bdLeftToRight);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Pen()->SetColor(clGrayText);
  for (int y : {36, 128}) {
    canvas->MoveTo(15, y);
    canvas->LineTo(w - 17, y);
  }

  const int d = FirstWeekday();
  Word y = year_, m = month_;
  int dayNumber = 1;
  if (d >= 2) {
    SetPastMonth(y, m, true);
    dayNumber = DaysInAMonth(y, m) - d + 2;
  }
  const TDateTime today = Date();
  for (int index = 0; index < 42; ++index) {
    const TRect cell = CellRect(index % 7, index / 7);
    const TDateTime date = EncodeDate(y, m, dayNumber);
    canvas->Font()->SetColor(m == month_ && y == year_ ? clWindowText : clGrayText);
    if (date == selectedDate_) {
      canvas->Brush()->SetColor(themed ? TColor(RGB(251, 230, 148)) : clSilver);
      canvas->FillRect(cell);
      selectionRect_ = cell;
    }
    if (date == today) {
      canvas->Brush()->SetColor(themed ? TColor(RGB(128, 0, 0)) : clHighlight);
      canvas->FrameRect(cell);
    }
    PaintDay(dayNumber, TRect{cell.left, cell.top, cell.left + 15, cell.bottom});
    if (++dayNumber > DaysInAMonth(y, m)) {
      dayNumber = 1;
      SetPastMonth(y, m, false);
    }
  }
}

void TGsMonthCalendar::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

}  // namespace Gsedit
