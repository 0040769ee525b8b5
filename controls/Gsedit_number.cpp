// The number edit (typing and paste filters, range, formatting) and the spin edit (the pair, the wheel and the
// arrow keys, the push button).

#include <cmath>

#include "controls/Gsedit.h"
#include "controls/GseditInternal.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/win/Metrics.h"

namespace Gsedit {

namespace {

bool IsSign(char C) { return C == '+' || C == '-'; }
bool HasSign(const String& S) { return S.find('-') != String::npos || S.find('+') != String::npos; }

}  // namespace

// ---- TGsCustomNumberEdit ----

TGsCustomNumberEdit::TGsCustomNumberEdit(TComponent* AOwner) : TGsEdit(AOwner) {
  TControlStyle style = ControlStyle();
  style >> csSetCaption;
  SetControlStyle(style);
}

void TGsCustomNumberEdit::SetNullText(const String& Value) {
  nullText_ = Value;
  SetValueToText(0);
}

void TGsCustomNumberEdit::SetPrecision(int Value) {
  precision_ = Value;
  SetValueToText(GetValue());
}

void TGsCustomNumberEdit::SetTextAfter(const String& Value) {
  textAfter_ = Value;
  if (!options_.Contains(eoAllowAll)) SetValueToText(GetValue());
}

void TGsCustomNumberEdit::SetTextBefore(const String& Value) {
  textBefore_ = Value;
  if (!options_.Contains(eoAllowAll)) SetValueToText(GetValue());
}

void TGsCustomNumberEdit::SetValueToText(double Value) {
  if (!EditorUpdating()) SetText(GetFormatedValue(Value));
}

String TGsCustomNumberEdit::GetFormatedValue(double Value) {
  if (Value == 0 && !nullText_.empty()) return nullText_;
  String number;
  if (!options_.Contains(eoAllowFloat))
    number = FloatToStrF(Value, ffFixed, 18, 0);
  else if (precision_ > 0)
    number = FloatToStrF(Value, ffFixed, 18, precision_);
  else
    number = FloatToStr(Value);
  return textBefore_ + number + textAfter_;
}

void TGsCustomNumberEdit::AdjustToRange(double& Value) const {
  if (!CheckRange()) return;
  if (Value > max_) Value = max_;
  if (Value < min_) Value = min_;
}

bool detail::DeletionRefused(Word Key, TGsNumberEditOptions Options) {
  return Options.Contains(eoDisableTyping) && (Key == VK_BACK || Key == VK_CLEAR || Key == VK_DELETE);
}

bool detail::NumberKeyAllowed(TCustomEdit* Edit, char Key, TGsNumberEditOptions Options, bool AllowEnter) {
  const char separator = FormatSettings.DecimalSeparator;
  if (!(Key == 8 || (AllowEnter && Key == 13) || IsSign(Key) || (Key >= '0' && Key <= '9') || Key == separator))
    return false;
  const String text = Edit->Text(), selected = Edit->SelText();
  if (Key == separator) {
    const bool another = text.find(separator) != String::npos && selected.find(separator) == String::npos;
    return Options.Contains(eoAllowFloat) && !another;
  }
  if (IsSign(Key)) {
    if (!Options.Contains(eoAllowSigns)) return false;
    return (Edit->SelStart() == 0 && !HasSign(text)) || HasSign(selected);
  }
  return true;
}

String detail::StripToNumber(const String& Text, bool AllowFloat, bool AllowSigns) {
  const char separator = FormatSettings.DecimalSeparator;
  String s = Text;
  bool seenSeparator = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const bool allowed = c == 8 || IsSign(c) || (c >= '0' && c <= '9') || c == separator;
    bool drop = !allowed;
    if (!drop && c == separator) {
      drop = !AllowFloat || seenSeparator;
      seenSeparator = true;
    }
    if (!drop && IsSign(c)) drop = !AllowSigns || i > 0;
    if (drop)
      s.erase(i, 1);
    else
      ++i;
  }
  if (s == "-" || s == "+") s = "0";
  return s;
}

String TGsCustomNumberEdit::GetValidText(const String& Text, bool AllowFloat, bool AllowSigns) {
  const String s = detail::StripToNumber(Text, AllowFloat, AllowSigns);
  double value = min_;
  if (!s.empty()) {
    value = StrToFloat(s);
    AdjustToRange(value);
  }
  return FloatToStr(value);
}

double TGsCustomNumberEdit::GetValue() {
  const String text = Text();
  if (text == nullText_) {
    SetValue(0);
    return 0;
  }
  if (text.empty()) return min_;
  const String valid = GetValidText(text, options_.Contains(eoAllowFloat), options_.Contains(eoAllowSigns));
  double value;
  if (!TryStrToFloat(valid, value)) return lastGood_;
  AdjustToRange(value);
  lastGood_ = value;
  return value;
}

void TGsCustomNumberEdit::Reformat() {
  // A text that makes no number (a lone separator, a sign before one) gives way to the last good value instead
  // of raising out of a focus change or the host's apply.
  try {
    SetValueToText(GetValue());
  } catch (const EConvertError&) {
    SetValueToText(lastGood_);
  }
}

int TGsCustomNumberEdit::GetAsInteger() { return static_cast<int>(std::trunc(GetValue())); }

void TGsCustomNumberEdit::SetAsFloat(double Value) {
  TGsEdit::SetAsFloat(Value);
  SetValue(Value);
}

void TGsCustomNumberEdit::SetAsInteger(int Value) {
  TGsEdit::SetAsInteger(Value);
  SetValue(Value);
}

void TGsCustomNumberEdit::ApplyEditing() {
  if (!options_.Contains(eoAllowAll)) Reformat();
}

void TGsCustomNumberEdit::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TGsCustomNumberEdit*>(Source);
  if (!other) {
    TGsEdit::Assign(Source);
    return;
  }
  max_ = other->max_;
  min_ = other->min_;
  SetNullText(other->nullText_);
  SetOptions(other->options_);
  SetPrecision(other->precision_);
  SetValue(other->GetValue());
}

void TGsCustomNumberEdit::CreateWnd() {
  TGsEdit::CreateWnd();
  SetValueToText(GetValue());
}

void TGsCustomNumberEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (detail::DeletionRefused(Key, options_)) {
    Key = 0;
    return;
  }
  TGsEdit::KeyDown(Key, Shift);
}

void TGsCustomNumberEdit::KeyPress(char& Key) {
  if (options_.Contains(eoDisableTyping)) {
    Key = 0;
    return;
  }
  if (options_.Contains(eoAllowAll) || Key == 3 || Key == 9 || Key == 22 || Key == 24) {
    TGsEdit::KeyPress(Key);
    return;
  }
  if (!detail::NumberKeyAllowed(this, Key, options_, true)) Key = 0;
  if (Key) TGsEdit::KeyPress(Key);
}

void TGsCustomNumberEdit::Paste() {
  if (options_.Contains(eoDisablePaste)) return;
  const String clip = Clipboard()->HasFormat(CF_TEXT) ? Clipboard()->AsText() : String();
  const int start = SelStart();
  String rest = Text();
  rest.erase(start, SelLength());
  const bool allowFloat = options_.Contains(eoAllowFloat) && rest.find(FormatSettings.DecimalSeparator) == String::npos;
  const bool allowSigns = options_.Contains(eoAllowSigns) && start == 0;
  String valid;
  try {
    valid = GetValidText(clip, allowFloat, allowSigns);
  } catch (const EConvertError&) {
    SetValueToText(lastGood_);  // the clipboard held no number: the last good value stays
    return;
  }
  rest.insert(start, valid);
  SetText(rest);
  SetSelStart(start);
}

void TGsCustomNumberEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE: Paste(); return;
    case WM_KILLFOCUS:
      TGsEdit::Dispatch(Message);
      if (!options_.Contains(eoAllowAll)) Reformat();
      return;
    default: break;
  }
  TGsEdit::Dispatch(Message);
}

// ---- TGsSpinEdit ----

TGsSpinEdit::TGsSpinEdit(TComponent* AOwner) : TGsCustomNumberEdit(AOwner) {
  spin_ = new TGsSpinButtons(this);
  spin_->SetEdit(this);
  spin_->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
  spin_->SetParent(this);
  spin_->OnButtonSpin = TSpinEvent(this, &TGsSpinEdit::DoSpin);
  button_ = new TGsExecuteButton(this);
  button_->SetVisible(false);
  button_->SetParent(this);
  button_->SetEdit(this);
  button_->OnRelease = TNotifyEvent(this, &TGsSpinEdit::DoButtonClick);
  SetPrecision(0);
  SetValue(0);
}

void TGsSpinEdit::SetSpinButtons(bool Value) {
  spinButtons_ = Value;
  spin_->SetVisible(Value);
  UpdateEditRect();
}

void TGsSpinEdit::SetShowButton(bool Value) {
  showButton_ = Value;
  button_->SetVisible(Value);
  UpdateEditRect();
  UpdateButtonRect();
}

void TGsSpinEdit::SetButtonWidth(int Value) {
  buttonWidth_ = Value;
  button_->SetWidth(Value);
  UpdateEditRect();
  UpdateButtonRect();
}

void TGsSpinEdit::SetButtonCaption(const String& Value) {
  buttonCaption_ = Value;
  button_->SetCaption(Value);
}

int TGsSpinEdit::GetAsInteger() { return static_cast<int>(std::nearbyint(GetValue())); }

void TGsSpinEdit::UpdateEditMargins(int& Left, int& Right) {
  TGsCustomNumberEdit::UpdateEditMargins(Left, Right);
  if (spin_ && spin_->Visible()) Right += spin_->Width();
  if (button_ && button_->Visible()) Left += button_->Width();
}

void TGsSpinEdit::UpdateSpinButtonsRect() { detail::PlaceSpinPair(this, spin_, spinButtons_); }

void TGsSpinEdit::UpdateButtonRect() {
  Invalidate();
  button_->SetBounds(0, 0, buttonWidth_, ClientHeight());
  button_->SetVisible(showButton_);
  button_->BringToFront();
  button_->Invalidate();
}

void TGsSpinEdit::PlaceChildren() {
  UpdateSpinButtonsRect();
  UpdateButtonRect();
  spin_->Invalidate();
  button_->Invalidate();
}

void TGsSpinEdit::CreateWnd() {
  TGsCustomNumberEdit::CreateWnd();
  PlaceChildren();
}

void TGsSpinEdit::BeginEditing() {
  TGsCustomNumberEdit::BeginEditing();
  spin_->Invalidate();
  button_->Invalidate();
}

void TGsSpinEdit::DoSpin(TObject*, TSpinButtonSet Buttons) {
  if (ReadOnly()) return;
  if (!Focused() && Visible() && CanFocus()) SetFocus();
  const double value = GetValue();
  if (Buttons == TSpinButtonSet{sbUp}) {
    if (CheckRange() && value + increment_ > Max()) return;
    SetValue(value + increment_);
  } else {
    if (value == 0 && !Options().Contains(eoAllowSigns)) return;
    // Without signs a step below 0 would show a negative number that reads back as positive.
    if (!Options().Contains(eoAllowSigns) && value - increment_ < 0) return;
    if (CheckRange() && value - increment_ < Min()) return;
    SetValue(value - increment_);
  }
  SetSelStart(static_cast<int>(Text().size()));
  if (OnSpin) OnSpin(this, Buttons);
  SetModified(true);
}

void TGsSpinEdit::DoButtonClick(TObject*) {
  if (OnButtonClick) OnButtonClick(this);
}

void TGsSpinEdit::StepOnce(TSpinButton Button) {
  if (InplaceEditor() || !spinButtons_) return;
  spin_->SetPressedButtons(TSpinButtonSet{Button});
  spin_->SetPressedButtons(TSpinButtonSet{});
}

bool TGsSpinEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  TGsCustomNumberEdit::DoMouseWheelDown(Shift, MousePos);
  StepOnce(sbDown);
  return true;
}

bool TGsSpinEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  TGsCustomNumberEdit::DoMouseWheelUp(Shift, MousePos);
  StepOnce(sbUp);
  return true;
}

void TGsSpinEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      TGsCustomNumberEdit::Dispatch(Message);
      PlaceChildren();
      return;
    case WM_WINDOWPOSCHANGED:
      TGsCustomNumberEdit::Dispatch(Message);
      Invalidate();
      if (showButton_) button_->Invalidate();
      if (spinButtons_) spin_->Invalidate();
      return;
    case CM_MOUSEENTER: spin_->SetHoverButtons(TSpinButtonSet{sbUp, sbDown}); return;
    case CM_MOUSELEAVE: spin_->SetHoverButtons(TSpinButtonSet{}); return;
    case WM_KEYDOWN: {
      const WPARAM key = Message.WParam;
      TGsCustomNumberEdit::Dispatch(Message);
      if (InplaceEditor() || !spinButtons_) return;
      if (key == VK_UP)
        spin_->SetPressedButtons(TSpinButtonSet{sbUp});
      else if (key == VK_DOWN)
        spin_->SetPressedButtons(TSpinButtonSet{sbDown});
      return;
    }
    case WM_KEYUP:
      TGsCustomNumberEdit::Dispatch(Message);
      if (!InplaceEditor()) spin_->SetPressedButtons(TSpinButtonSet{});
      return;
    default: break;
  }
  TGsCustomNumberEdit::Dispatch(Message);
}

}  // namespace Gsedit
