// The date picker and its month popup.

#include <cmath>

#include "controls/Gsedit.h"
#include "controls/GseditInternal.h"
#include "controls/Gspopupcontrol.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace Gspopupcontrol {

using Gsedit::detail::TMonthGrid;

namespace {

constexpr int kButtonWidth = 47, kButtonHeight = 20, kButtonTop = 133;

bool In(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }

}  // namespace

// ---- TGsDatePopup ----

TGsDatePopup::TGsDatePopup(TComponent* AOwner)
    : TGsPopupControl(AOwner),
      dayNames_(std::make_unique<TStringList>()),
      monthNames_(std::make_unique<TStringList>()) {
  SetDoubleBuffered(true);
  todayButton_ = new TGsMiniButton(this);
  todayButton_->SetParent(this);
  todayButton_->SetBounds(20, kButtonTop, kButtonWidth, kButtonHeight);
  todayButton_->SetTag(0);
  todayButton_->OnMouseUp = TMouseEvent(this, &TGsDatePopup::DoButtonMouseUp);
  noneButton_ = new TGsMiniButton(this);
  noneButton_->SetParent(this);
  noneButton_->SetBounds(82, kButtonTop, kButtonWidth, kButtonHeight);
  noneButton_->SetTag(1);
  noneButton_->OnMouseUp = TMouseEvent(this, &TGsDatePopup::DoButtonMouseUp);
}

TGsDatePopup::~TGsDatePopup() = default;

void TGsDatePopup::CreateWnd() {
  TGsPopupControl::CreateWnd();
  VertScrollBar()->SetVisible(false);
}

void TGsDatePopup::SetDate(TDateTime Value) {
  date_ = Value;
  selectedDate_ = Value;
  DecodeDate(Value, year_, month_, day_);
}

TMonthGrid TGsDatePopup::Grid() const {
  return TMonthGrid{startDay_, dayNames_.get(), monthNames_.get(), year_, month_};
}

Gsedit::TStartDayOfWeek TGsDatePopup::GetActualStartDay() { return Grid().ActualStartDay(); }

int TGsDatePopup::GetDayOfWeek(TDateTime Value) { return Grid().DayOfWeek(Value); }

String TGsDatePopup::GetDayInWeekChar(int Column) { return Grid().DayInWeekChar(Column); }

String TGsDatePopup::GetMonthName(int MonthNumber) { return Grid().MonthName(MonthNumber); }

void TGsDatePopup::SetPastMonth(Word& YearValue, Word& MonthValue, bool Back) {
  TMonthGrid::StepMonth(YearValue, MonthValue, Back);
}

TDateTime TGsDatePopup::GetDateAtPos(int Column, int Row) { return Grid().DateAt(Column, Row); }

void TGsDatePopup::SelectDate(int X, int Y) {
  const int column = (X - 14) / 17, row = (Y - 38) / 15;
  const TDateTime date = GetDateAtPos(column, row);
  if (date == selectedDate_) return;
  selectedDate_ = date;
  if (!HandleAllocated()) return;
  InvalidateRect(Handle(), &selectedCell_, FALSE);
  const TRect cell = TMonthGrid::CellRect(column, row);
  InvalidateRect(Handle(), &cell, FALSE);
}

void TGsDatePopup::Paint() {
  TGsPopupControl::Paint();
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(clWindowText);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->Pen()->SetColor(clGrayText);
  canvas->Rectangle(0, 0, ClientWidth(), ClientHeight());
  selectedCell_ = Grid().Paint(canvas, ClientWidth(), selectedDate_, [canvas](int Day, const TRect& Box) {
    canvas->Brush()->SetStyle(bsClear);
    Gssharedcommon::TGraphicsProvider::DrawWrapedTextRect(canvas, Box, taRightJustify, taVerticalCenter, false,
                                                          IntToStr(Day), bdLeftToRight);
    canvas->Brush()->SetStyle(bsSolid);
  });
}

void TGsDatePopup::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsPopupControl::MouseDown(Button, Shift, X, Y);
  const int w = ClientWidth();
  if (In(Rect(0, 0, 18, 18), X, Y) || In(Rect(w - 18, 0, w, 18), X, Y)) {
    SetPastMonth(year_, month_, X < 18);
    Invalidate();
  } else if (In(GetDayArea(), X, Y)) {
    selecting_ = true;
    SelectDate(X, Y);
  }
}

void TGsDatePopup::MouseMove(TShiftState Shift, int X, int Y) {
  TGsPopupControl::MouseMove(Shift, X, Y);
  if (selecting_ && In(GetDayArea(), X, Y)) SelectDate(X, Y);
}

void TGsDatePopup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!In(Rect(0, 0, ClientWidth(), 19), X, Y)) TGsPopupControl::MouseUp(Button, Shift, X, Y);
  selecting_ = false;
}

void TGsDatePopup::AcquireValue(int X, int Y) {
  if (In(GetDayArea(), X, Y)) DoInput(DateTimeToStr(GetDateAtPos((X - 14) / 17, (Y - 38) / 15)));
}

void TGsDatePopup::DoButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int) {
  auto* button = dynamic_cast<TComponent*>(Sender);
  if (!button) return;
  if (button->Tag() == 0)
    DoInput(DateTimeToStr(::Date()));
  else if (button->Tag() == 1)
    DoInput(String());
}

}  // namespace Gspopupcontrol

namespace Gsedit {

// ---- TGsDatePicker ----

TGsDatePicker::TGsDatePicker(TComponent* AOwner)
    : TGsPopupEdit(AOwner, Gspopupcontrol::NewDatePopup),
      dayNames_(std::make_unique<TStringList>()),
      monthNames_(std::make_unique<TStringList>()) {
  SetAsDateTime(::Date());
}

TGsDatePicker::~TGsDatePicker() = default;

Gspopupcontrol::TGsDatePopup* TGsDatePicker::DatePopup() const {
  return static_cast<Gspopupcontrol::TGsDatePopup*>(PopupControl());
}

void TGsDatePicker::SetEmptyText(const String& Value) {
  emptyText_ = Value;
  Invalidate();
}

TDateTime TGsDatePicker::GetAsDateTime() {
  const String text = Text();
  if (text.empty() || text == "0") return ::Date();
  TDateTime value = 0;
  return TryStrToDateTime(text, value, FormatSettings) ? value : TDateTime(0);
}

void TGsDatePicker::SetAsDateTime(TDateTime Value) { SetText(DateTimeToStr(Value)); }

void TGsDatePicker::BeforeDrop(TPoint& Point) {
  TGsPopupEdit::BeforeDrop(Point);
  Gspopupcontrol::TGsDatePopup* popup = DatePopup();
  popup->Font()->Assign(Font());
  popup->NoneButton()->SetCaption(noneCaption_);
  // The day cell of the date: a time of day would keep it from matching any cell.
  TDateTime selected = std::trunc(static_cast<double>(GetAsDateTime()));
  if (selected == 0) selected = ::Date();
  popup->SetSelectedDate(selected);
  popup->SetDayNames(dayNames_.get());
  Word y, m, d;
  DecodeDate(selected, y, m, d);
  popup->SetYear(y);
  popup->SetMonth(m);
  popup->SetDay(d);
  popup->SetStartDay(startDay_);
  popup->TodayButton()->SetCaption(todayCaption_);
  popup->SetBounds(popup->Left(), popup->Top(), 151, 163);
  popup->SetMonthNames(monthNames_.get());
  popup->NoneButton()->SetVisible(showNoneButton_);
  auto* today = popup->TodayButton();
  today->SetLeft(showNoneButton_ ? 20 : popup->ClientWidth() / 2 - today->Width() / 2);
}

// The date keys act on an open popup only: the Alt+Down that opens it moves nothing.
void TGsDatePicker::KeyDown(Word& Key, TShiftState Shift) {
  const bool wasOpen = DroppedDown();
  TGsPopupEdit::KeyDown(Key, Shift);
  if (!wasOpen || !DroppedDown() || Shift.Contains(ssAlt)) return;
  const bool shift = Shift.Contains(ssShift);
  TDateTime date = GetAsDateTime();
  switch (Key) {
    case VK_PRIOR: date = IncMonth(date, shift ? -12 : -1); break;
    case VK_NEXT: date = IncMonth(date, shift ? 12 : 1); break;
    case VK_LEFT: date = shift ? IncMonth(date, -1) : date - 1; break;
    case VK_RIGHT: date = shift ? IncMonth(date, 1) : date + 1; break;
    case VK_UP: date = date - 7; break;
    case VK_DOWN: date = date + 7; break;
    default:
      if (Style() == dsDropDownList) {
        Key = 0;
        return;
      }
      break;
  }
  if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN)
    SetAsDateTime(date);
  Gspopupcontrol::TGsDatePopup* popup = DatePopup();
  const TDateTime now = GetAsDateTime();
  Word y, m, d;
  DecodeDate(now, y, m, d);
  popup->SetYear(y);
  popup->SetMonth(m);
  popup->SetDay(d);
  popup->SetSelectedDate(std::trunc(static_cast<double>(now)));  // the day cell, without the time
  popup->Invalidate();
}

void TGsDatePicker::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KILLFOCUS:
      TGsPopupEdit::Dispatch(Message);
      // A date with a time of day (as SetAsDateTime writes it) is kept; only a text that reads as no date
      // becomes today.
      if (!Text().empty()) {
        TDateTime value = 0;
        SetAsDateTime(TryStrToDateTime(Text(), value, FormatSettings) ? value : ::Date());
      }
      return;
    case WM_PAINT:
      TGsPopupEdit::Dispatch(Message);
      if (Text().empty() && !Focused() && !emptyText_.empty()) {
        Canvas()->Font()->Assign(Font());
        Canvas()->Font()->SetColor(clGrayText);
        Canvas()->Brush()->SetStyle(bsClear);
        Gsshareddraw::DrawText(Canvas(), ClientRect(), taLeftJustify, emptyText_, false);
      }
      return;
    default: break;
  }
  TGsPopupEdit::Dispatch(Message);
}

}  // namespace Gsedit
