// The time picker and its hour-and-minute popup.

#include <algorithm>

#include "controls/Gsedit.h"
#include "controls/Gspopupcontrol.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "platform/rtl/SysUtils.h"

namespace Gspopupcontrol {

using Gssharedcommon::TGraphicsProvider;

namespace {

bool In(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }

}  // namespace

// ---- TGsTimePopup ----

TGsTimePopup::TGsTimePopup(TComponent* AOwner) : TGsPopupControl(AOwner) { SetDoubleBuffered(true); }

void TGsTimePopup::CreateWnd() {
  TGsPopupControl::CreateWnd();
  VertScrollBar()->SetVisible(false);
}

void TGsTimePopup::SetTime(TDateTime Value) {
  time_ = Value;
  selectedTime_ = Value;
  Word s, ms;
  DecodeTime(Value, hours_, minutes_, s, ms);
}

// The last pixel rows of the areas lie below the twelfth row; they count as it, so that an hour of 24 or a
// minute of 60 is never chosen.
int TGsTimePopup::RowAt(int Y) { return std::clamp((Y - 21) / 15, 0, 11); }

void TGsTimePopup::SelectHour(int X, int Y) {
  const Word hour = static_cast<Word>(RowAt(Y) + (X - 5 >= ColumnWidth() ? 12 : 0));
  if (hour == hours_) return;
  hours_ = hour;
  selectedTime_ = EncodeTime(hours_, minutes_, 0, 0);
  Invalidate();
}

void TGsTimePopup::SelectMinute(int X, int Y) {
  (void)X;
  const Word minute = static_cast<Word>(5 * RowAt(Y));
  if (minute == minutes_) return;
  minutes_ = minute;
  selectedTime_ = EncodeTime(hours_, minutes_, 0, 0);
  Invalidate();
}

void TGsTimePopup::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsPopupControl::MouseDown(Button, Shift, X, Y);
  if (In(GetHourArea(), X, Y)) {
    selecting_ = true;
    SelectHour(X, Y);
  } else if (In(GetMinuteArea(), X, Y)) {
    selecting_ = true;
    SelectMinute(X, Y);
  }
}

void TGsTimePopup::MouseMove(TShiftState Shift, int X, int Y) {
  TGsPopupControl::MouseMove(Shift, X, Y);
  if (!selecting_) return;
  if (In(GetHourArea(), X, Y))
    SelectHour(X, Y);
  else if (In(GetMinuteArea(), X, Y))
    SelectMinute(X, Y);
}

void TGsTimePopup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsPopupControl::MouseUp(Button, Shift, X, Y);
  selecting_ = false;
}

void TGsTimePopup::AcquireValue(int X, int Y) {
  (void)X;
  (void)Y;
  DoInput(FormatDateTime(LongTimeFormat, selectedTime_));
}

void TGsTimePopup::PaintItem(int Number, const TRect& Cell) {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsClear);
  TGraphicsProvider::DrawWrapedTextRect(canvas, Cell, taRightJustify, taVerticalCenter, false, IntToStr(Number),
                                        bdLeftToRight);
  canvas->Brush()->SetStyle(bsSolid);
}

void TGsTimePopup::PaintTitle() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Gsthemessupport::IsThemed()
                                ? TGraphicsProvider::BlendColor(clGradientInactiveCaption, clWindow, 249)
                                : clBtnFace);
  canvas->FillRect(GetTitleRect());
  canvas->Brush()->SetStyle(bsClear);
  Gssharedcommon::DrawTextRect(canvas, GetHourRect(), taCenter, hoursString_, bdLeftToRight);
  Gssharedcommon::DrawTextRect(canvas, GetMinuteRect(), taCenter, minutesString_, bdLeftToRight);
}

void TGsTimePopup::Paint() {
  TGsPopupControl::Paint();
  TCanvas* canvas = Canvas();
  const int w = ClientWidth(), s = ColumnWidth();
  const bool themed = Gsthemessupport::IsThemed();
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(clWindowText);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->Pen()->SetColor(clGrayText);
  canvas->Rectangle(0, 0, w, ClientHeight());
  PaintTitle();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Pen()->SetColor(clGrayText);
  const int lines[4][4] = {
      {5, 21, w - 5, 21}, {2 * s + 5, 21, 2 * s + 5, 202}, {s + 5, 21, s + 5, 202}, {5, 202, w - 5, 202}};
  for (const auto& l : lines) {
    canvas->MoveTo(l[0], l[1]);
    canvas->LineTo(l[2], l[3]);
  }
  Word h, m, sec, ms;
  DecodeTime(selectedTime_, h, m, sec, ms);
  const TColor highlight = themed ? TColor(RGB(251, 230, 148)) : clSilver;
  for (int r = 0; r < 12; ++r) {
    const int y = 22 + 15 * r;
    canvas->Brush()->SetColor(highlight);
    if (h == r) {
      hourCell_ = Rect(6, y + 1, 4 + s, y + 14);
      canvas->FillRect(hourCell_);
    } else if (h == r + 12) {
      hourCell_ = Rect(s + 7, y + 1, 4 + 2 * s, y + 14);
      canvas->FillRect(hourCell_);
    }
    if (m / 5 == r) {
      minuteCell_ = Rect(2 * s + 7, y + 1, 4 + 3 * s, y + 14);
      canvas->FillRect(minuteCell_);
    }
    canvas->Font()->SetColor(clWindowText);
    PaintItem(r, Rect(8, y, 5 + s - 3, y + 15));
    PaintItem(r + 12, Rect(5 + s + 3, y, 5 + 2 * s - 3, y + 15));
    canvas->Font()->SetColor(clGrayText);
    PaintItem(5 * r, Rect(2 * s + 8, y, 5 + 3 * s - 3, y + 15));
  }
}

}  // namespace Gspopupcontrol

namespace Gsedit {

// ---- TGsTimePicker ----

TGsTimePicker::TGsTimePicker(TComponent* AOwner) : TGsPopupEdit(AOwner, Gspopupcontrol::NewTimePopup) {
  SetAsDateTime(Now());
}

Gspopupcontrol::TGsTimePopup* TGsTimePicker::TimePopup() const {
  return static_cast<Gspopupcontrol::TGsTimePopup*>(PopupControl());
}

void TGsTimePicker::SetUseStandardMinute(bool Value) {
  useStandardMinute_ = Value;
  SetAsDateTime(GetAsDateTime());
}

TDateTime TGsTimePicker::GetAsDateTime() {
  const String text = Text();
  if (text.empty() || text == "0") return Now();
  TDateTime value = 0;
  return TryStrToTime(text, value, FormatSettings) ? value : TDateTime(0);
}

void TGsTimePicker::SetAsDateTime(TDateTime Value) {
  Word h, m, s, ms;
  DecodeTime(Value, h, m, s, ms);
  if (useStandardMinute_) m = static_cast<Word>(m - m % 5);
  SetText(FormatDateTime(LongTimeFormat, EncodeTime(h, m, 0, 0)));
}

void TGsTimePicker::BeforeDrop(TPoint& Point) {
  TGsPopupEdit::BeforeDrop(Point);
  Gspopupcontrol::TGsTimePopup* popup = TimePopup();
  popup->Font()->Assign(Font());
  popup->SetSelectedTime(GetAsDateTime());
  popup->SetHourString(hoursString_);
  popup->SetMinuteString(minutesString_);
  Word h, m, s, ms;
  DecodeTime(popup->SelectedTime(), h, m, s, ms);
  popup->SetHour(h);
  popup->SetMinute(m);
  popup->SetBounds(popup->Left(), popup->Top(), 100, 207);
}

void TGsTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  TGsPopupEdit::KeyDown(Key, Shift);
  if (!DroppedDown() || Key == 0) return;
  Gspopupcontrol::TGsTimePopup* popup = TimePopup();
  const TDateTime now = GetAsDateTime();
  Word h, m, s, ms;
  DecodeTime(now, h, m, s, ms);
  popup->SetHour(h);
  popup->SetMinute(m);
  popup->SetSelectedTime(now);
  popup->Invalidate();
}

void TGsTimePicker::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_KILLFOCUS) {
    TGsPopupEdit::Dispatch(Message);
    if (!Text().empty()) {
      TDateTime date = 0;
      SetAsDateTime(TryStrToDate(Text(), date, FormatSettings) ? date : GetAsDateTime());
    }
    return;
  }
  TGsPopupEdit::Dispatch(Message);
}

}  // namespace Gsedit
