// The time edit.

#include "controls/Gsedit.h"
#include "controls/GseditInternal.h"
#include "platform/win/Metrics.h"

namespace Gsedit {

TGsTimeEdit::TGsTimeEdit(TComponent* AOwner) : TGsEdit(AOwner) {
  spin_ = new TGsSpinButtons(this);
  spin_->SetEdit(this);
  spin_->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
  spin_->SetParent(this);
  SetText(FormatDateTime(FormatSettings.LongTimeFormat, Now()));
}

String TGsTimeEdit::CleanTimeFormat(const String& Format) {
  int hours = 0, minutes = 0, seconds = 0, separators = 0;
  String result;
  for (char c : Format) {
    int* count = nullptr;
    switch (c) {
      case 'h': count = &hours; break;
      // The platform's time formats write minutes as 'n'.
      case 'm':
      case 'n': count = &minutes; break;
      case 's': count = &seconds; break;
      case ':': count = &separators; break;
      default: break;
    }
    if (!count || *count >= 2) continue;
    ++*count;
    result += c;
  }
  return result;
}

String TGsTimeEdit::GetTimeFormat() {
  return CleanTimeFormat(timeFormat_.empty() ? FormatSettings.LongTimeFormat : timeFormat_);
}

String TGsTimeEdit::GetTimeSeparator() {
  return timeSeparator_.empty() ? String(1, FormatSettings.TimeSeparator) : timeSeparator_;
}

bool TGsTimeEdit::Is24HourFormat() { return GetTimeFormat().find("AM/PM") == String::npos; }

String TGsTimeEdit::GetValidText(const String& Text) {
  TDateTime time;
  return TryStrToTime(Text, time, FormatSettings) ? Text : String();
}

void TGsTimeEdit::SetTimeToColor() {
  const String text = Text();
  if (text.empty()) return;
  const String valid = GetValidText(text);
  if (valid != text) SetText(valid);
}

void TGsTimeEdit::UpdateButtonRect() { detail::PlaceSpinPair(this, spin_, spinButtons_); }

void TGsTimeEdit::Dispatch(TMessage& Message) {
  TGsEdit::Dispatch(Message);
  if (Message.Msg == WM_SIZE) UpdateButtonRect();
}

}  // namespace Gsedit
