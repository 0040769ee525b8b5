// The month calendar: its fixed geometry, painting, navigation and selection.

#include "controls/Gsedit.h"
#include "controls/GseditInternal.h"
#include "controls/Gspopupcontrol.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "platform/rtl/DateUtils.h"
#include "platform/win/WinNls.h"

namespace Gsedit {

using detail::TMonthGrid;
using Gspopupcontrol::TGsMiniButton;
using Gssharedcommon::TGraphicsProvider;

namespace {

constexpr int kButtonWidth = 47, kButtonHeight = 20, kButtonTop = 133;

bool In(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }

}  // namespace

TGsMonthCalendar::TGsMonthCalendar(TComponent* AOwner)
    : TCustomControl(AOwner), dayNames_(std::make_unique<TStringList>()), monthNames_(std::make_unique<TStringList>()) {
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
  TRect title = TMonthGrid::TitleRect(ClientWidth());
  InflateRect(&title, -15, 0);
  InvalidateRect(Handle(), &title, FALSE);
  const TRect days{15, 37, ClientWidth() - 15, 127};
  InvalidateRect(Handle(), &days, FALSE);
}

void TGsMonthCalendar::DoButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int) {
  auto* button = dynamic_cast<TComponent*>(Sender);
  if (!button) return;
  if (button->Tag() == 0)
    SetDate(Date());
  else if (button->Tag() == 1)
    SetDate(0);
  RefreshMonth();
}

detail::TMonthGrid TGsMonthCalendar::Grid() const {
  return TMonthGrid{startDay_, dayNames_.get(), monthNames_.get(), year_, month_};
}

TStartDayOfWeek TGsMonthCalendar::GetActualStartDay() { return Grid().ActualStartDay(); }

int TGsMonthCalendar::GetDayOfWeek(TDateTime Value) { return Grid().DayOfWeek(Value); }

String TGsMonthCalendar::GetDayInWeekChar(int Index) { return Grid().DayInWeekChar(Index); }

String TGsMonthCalendar::GetMonthName(int MonthNumber) { return Grid().MonthName(MonthNumber); }

void TGsMonthCalendar::SetPastMonth(Word& YearValue, Word& MonthValue, bool Back) {
  TMonthGrid::StepMonth(YearValue, MonthValue, Back);
}

TDateTime TGsMonthCalendar::GetDateAtPos(int Column, int Row) { return Grid().DateAt(Column, Row); }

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
  canvas->SetFont(Font());
  canvas->Font()->SetColor(clWindowText);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->Pen()->SetColor(clGrayText);
  canvas->Rectangle(0, 0, ClientWidth(), ClientHeight());
  selectionRect_ =
      Grid().Paint(canvas, ClientWidth(), selectedDate_, [this](int Day, const TRect& Box) { PaintDay(Day, Box); });
}

void TGsMonthCalendar::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

}  // namespace Gsedit
