// The calculator edit and its keypad popup.

#include <cmath>

#include "controls/Gsedit.h"
#include "controls/GseditInternal.h"
#include "controls/Gspopupcontrol.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Clipbrd.h"

namespace Gspopupcontrol {

// ---- TGsCalcPopup ----

TGsCalcPopup::TGsCalcPopup(TComponent* AOwner) : TGsPopupControl(AOwner) { CreateButtons(); }

void TGsCalcPopup::CreateWnd() {
  TGsPopupControl::CreateWnd();
  VertScrollBar()->SetVisible(false);
  SetBorderWidth(0);
}

String TGsCalcPopup::GetButtonCaption(TCalcButtonKind Kind) {
  static const char* const kCaptions[] = {"Back", "CE", "C",   "MC", "7", "8",   "9",  "/", "sqrt",
                                          "MR",   "4",  "5",   "6",  "*", "%",   "MS", "1", "2",
                                          "3",    "-",  "1/x", "M+", "0", "+/-", ".",  "+", "="};
  return kCaptions[Kind];
}

TColor TGsCalcPopup::GetButtonFontColor(TCalcButtonKind Kind) {
  switch (Kind) {
    case ckBackspace:
    case ckCe:
    case ckC:
    case ckMC:
    case ckDiv:
    case ckMR:
    case ckMultiply:
    case ckMS:
    case ckMinus:
    case ckM:
    case ckPlus:
    case ckEqual: return clRed;
    default: return clBlue;
  }
}

void TGsCalcPopup::CreateButtons() {
  for (int k = ckBackspace; k <= ckEqual; ++k) {
    auto* button = new TGsCalcButton(this);
    button->SetParent(this);
    const auto kind = static_cast<TCalcButtonKind>(k);
    button->SetCalcKind(kind);
    button->SetCaption(GetButtonCaption(kind));
    button->Font()->SetColor(GetButtonFontColor(kind));
    button->OnClick = TNotifyEvent(this, &TGsCalcPopup::DoButtonClick);
    if (k <= ckC)
      button->SetBounds(36 + 53 * k, 4, 51, 24);
    else
      button->SetBounds(4 + 32 * ((k - ckMC) % 6), 32 + 26 * ((k - ckMC) / 6), 30, 24);
    buttons_[k] = button;
  }
}

Gsedit::TGsCalcEdit* TGsCalcPopup::Edit() const {
  auto* edit = dynamic_cast<Gsedit::TGsCalcEdit*>(Owner());
  if (!edit) throw EInvalidCast(rtlmsg::InvalidCast);
  return edit;
}

void TGsCalcPopup::RefreshMemoryRect() {
  if (!HandleAllocated()) return;
  const RECT r = GetMemoryRect();
  InvalidateRect(Handle(), &r, false);
}

void TGsCalcPopup::DoButtonClick(TObject* Sender) {
  Gsedit::TGsCalcEdit* edit = Edit();
  const TCalcButtonKind kind = static_cast<TGsCalcButton*>(Sender)->CalcKind();
  switch (kind) {
    case ck0: edit->AddNumber(0); break;
    case ck1: edit->AddNumber(1); break;
    case ck2: edit->AddNumber(2); break;
    case ck3: edit->AddNumber(3); break;
    case ck4: edit->AddNumber(4); break;
    case ck5: edit->AddNumber(5); break;
    case ck6: edit->AddNumber(6); break;
    case ck7: edit->AddNumber(7); break;
    case ck8: edit->AddNumber(8); break;
    case ck9: edit->AddNumber(9); break;
    case ckBackspace: edit->Backspace(); break;
    case ckCe: edit->Erase(); break;
    case ckC: edit->ClearValue(); break;
    case ckMC:
      edit->ClearMemory();
      RefreshMemoryRect();
      break;
    case ckDiv: edit->Divide(); break;
    case ckSqrt: edit->Sqrt(); break;
    case ckMR: edit->RestoreMemory(); break;
    case ckMultiply: edit->Multiply(); break;
    case ckPercent: break;  // the edit has no percent operation
    case ckMS:
    case ckM:
      edit->Memory();
      RefreshMemoryRect();
      break;
    case ckMinus: edit->Minus(); break;
    case ckRatio: edit->Ratio(); break;
    case ckSign: edit->Sign(); break;
    case ckDot: edit->AddDot(); break;
    case ckPlus: edit->Plus(); break;
    case ckEqual: edit->Equal(); break;
  }
}

void TGsCalcPopup::Paint() {
  TGsPopupControl::Paint();
  TCanvas* canvas = Canvas();
  TRect client = ClientRect();
  TRect memory = GetMemoryRect();
  if (Gsthemessupport::IsThemed()) {
    Gsthemessupport::ThemeRect(Handle(), canvas->Handle(), client, "tab", 9, 1);
    Gsthemessupport::ThemeRect(Handle(), canvas->Handle(), memory, "edit", 1, 1);
  } else {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(client);
    RECT edge = client;
    DrawEdge(canvas->Handle(), &edge, EDGE_RAISED, BF_RECT);
    edge = memory;
    DrawEdge(canvas->Handle(), &edge, EDGE_SUNKEN, BF_RECT);
  }
  auto* edit = dynamic_cast<Gsedit::TGsCalcEdit*>(Owner());
  if (edit && !edit->IsMemoryEmpty()) {
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsClear);
    Gssharedcommon::DrawTextRect(canvas, memory, taCenter, "M", bdLeftToRight);
    canvas->Brush()->SetStyle(bsSolid);
  }
}

}  // namespace Gspopupcontrol

namespace Gsedit {

namespace {

bool HasDigit(const String& S) { return S.find_first_of("0123456789") != String::npos; }

}  // namespace

// ---- TGsCalcEdit ----

TGsCalcEdit::TGsCalcEdit(TComponent* AOwner) : TGsPopupEdit(AOwner, Gspopupcontrol::NewCalcPopup) {
  TControlStyle style = ControlStyle();
  style >> csSetCaption;
  SetControlStyle(style);
  SetText("0");
}

Gspopupcontrol::TGsCalcPopup* TGsCalcEdit::CalcPopup() const {
  return static_cast<Gspopupcontrol::TGsCalcPopup*>(PopupControl());
}

void TGsCalcEdit::SetOptions(TGsNumberEditOptions Value) {
  options_ = Value;
  SetValueToText(GetValue());
}

String TGsCalcEdit::FilterNumber(const String& Text, bool AllowFloat, bool AllowSigns) const {
  String s = detail::StripToNumber(Text, AllowFloat, AllowSigns);
  if (s.empty()) s = "0";
  double value = StrToFloat(s);
  if (max_ != 0 || min_ != 0) {
    if (value > max_) value = max_;
    if (value < min_) value = min_;
  }
  return FloatToStr(value);
}

double TGsCalcEdit::GetValue() {
  const String text = Text();
  if (text.empty()) return 0;
  lastGood_ = StrToFloat(FilterNumber(text, true, true));
  return lastGood_;
}

void TGsCalcEdit::SetValueToText(double Value) { SetText(FloatToStr(Value)); }

void TGsCalcEdit::MoveCursor() {
  SetSelStart(static_cast<int>(Text().size()));
  SetSelLength(0);
}

void TGsCalcEdit::CalculateValue() {
  if (operand_ != 0) Equal();
}

void TGsCalcEdit::AddNumber(int Digit) {
  String text = newNumber_ ? String() : Text();
  text += static_cast<char>('0' + Digit);
  SetText(text);
  MoveCursor();
  newNumber_ = false;
}

void TGsCalcEdit::AddDot() {
  SetText(Text() + FormatSettings.DecimalSeparator);
  MoveCursor();
}

void TGsCalcEdit::Backspace() {
  String text = Text();
  if (!text.empty()) text.pop_back();
  if (text.empty()) {
    text = "0";
    newNumber_ = true;
  }
  SetText(text);
  MoveCursor();
}

void TGsCalcEdit::Erase() {
  SetValue(0);
  newNumber_ = true;
  MoveCursor();
}

void TGsCalcEdit::ClearValue() {
  Erase();
  operand_ = 0;
}

void TGsCalcEdit::SetOperation(TCalcOperation Value) {
  CalculateValue();
  operand_ = GetValue();
  operation_ = Value;
  newNumber_ = true;
}

void TGsCalcEdit::Divide() { SetOperation(cpDivide); }
void TGsCalcEdit::Multiply() { SetOperation(cpMultiply); }
void TGsCalcEdit::Minus() { SetOperation(cpMinus); }
void TGsCalcEdit::Plus() { SetOperation(cpPlus); }

void TGsCalcEdit::Equal() {
  const double v = GetValue();
  double result = v;
  switch (operation_) {
    case cpDivide:
      // Floating-point division does not trap here: the failure is raised so that the display stays as it was.
      if (v == 0) throw EZeroDivide(rtlmsg::ZeroDivide);
      result = operand_ / v;
      break;
    case cpMultiply: result = v * operand_; break;
    case cpMinus: result = operand_ - v; break;
    case cpPlus: result = v + operand_; break;
    case cpNone: break;
  }
  if (!formatMask_.empty())
    SetText(FormatFloat(formatMask_, result));
  else
    SetValue(result);
  MoveCursor();
  newNumber_ = true;
  if (DroppedDown() && autoClose_) SetDroppedDown(false);
}

void TGsCalcEdit::ApplyFunction(double Value) {
  SetValue(Value);
  SetValueToText(GetValue());
  MoveCursor();
}

void TGsCalcEdit::Ratio() {
  CalculateValue();
  const double v = GetValue();
  if (v == 0) throw EZeroDivide(rtlmsg::ZeroDivide);
  ApplyFunction(1 / v);
}

void TGsCalcEdit::Sqrt() {
  CalculateValue();
  const double v = GetValue();
  if (v < 0) throw EInvalidOp(rtlmsg::InvalidOp);
  ApplyFunction(std::sqrt(v));
}

// Only the display changes sign: the pending operation keeps its first operand.
void TGsCalcEdit::Sign() {
  const String text = Text();
  if (text.empty()) return;
  SetText(text[0] == '-' ? text.substr(1) : "-" + text);
}

void TGsCalcEdit::Memory() { memory_ = GetValue(); }

// Any memory the "M" mark shows is recalled, a negative one too.
void TGsCalcEdit::RestoreMemory() {
  if (memory_ == 0) return;
  SetValue(memory_);
  MoveCursor();
}

void TGsCalcEdit::BeforeDrop(TPoint& Point) {
  TGsPopupEdit::BeforeDrop(Point);
  Gspopupcontrol::TGsCalcPopup* popup = CalcPopup();
  popup->Font()->Assign(Font());
  operand_ = 0;
  popup->SetBounds(popup->Left(), popup->Top(), 199, 139);
}

void TGsCalcEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (detail::DeletionRefused(Key, options_)) {
    Key = 0;
    return;
  }
  TGsPopupEdit::KeyDown(Key, Shift);
}

void TGsCalcEdit::KeyPress(char& Key) {
  if (options_.Contains(eoDisableTyping)) {
    Key = 0;
    return;
  }
  if (Key == 3 || Key == 9 || Key == 22 || Key == 24) {
    TGsPopupEdit::KeyPress(Key);
    return;
  }
  // Escape and Enter are no part of a number: they never reach the popup edit's handling.
  if (!detail::NumberKeyAllowed(this, Key, options_, false)) {
    Key = 0;
    return;
  }
  newNumber_ = true;
  TGsPopupEdit::KeyPress(Key);
}

// A clipboard with no digit holds no number to insert: the text stays as it is.
void TGsCalcEdit::PasteText() {
  const String clip = Clipboard()->HasFormat(CF_TEXT) ? Clipboard()->AsText() : String();
  if (!HasDigit(clip)) return;
  const int start = SelStart();
  String rest = Text();
  rest.erase(start, SelLength());
  const bool allowFloat = options_.Contains(eoAllowFloat) && rest.find(FormatSettings.DecimalSeparator) == String::npos;
  const bool allowSigns = options_.Contains(eoAllowSigns) && start == 0;
  rest.insert(start, FilterNumber(clip, allowFloat, allowSigns));
  SetText(rest);
  SetSelStart(start);
}

void TGsCalcEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE: PasteText(); return;
    case WM_KILLFOCUS:
      TGsPopupEdit::Dispatch(Message);
      // A text that makes no number (a lone separator) gives way to the last value read, rather than raising
      // out of every focus change.
      try {
        SetValueToText(GetValue());
      } catch (const EConvertError&) {
        SetValueToText(lastGood_);
      }
      return;
    default: break;
  }
  TGsPopupEdit::Dispatch(Message);
}

}  // namespace Gsedit
