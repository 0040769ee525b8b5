// The check box and the radio button on their canvas-cell base.

#include <algorithm>

#include "controls/Gsclasses.h"
#include "controls/Gsedit.h"
#include "controls/GseditInternal.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"
#include "platform/vcl/ActnList.h"

namespace Gsedit {

using Gsthemessupport::IsThemed;

// ---- TGsCanvasCellEditor ----

TGsCanvasCellEditor::TGsCanvasCellEditor(TComponent* AOwner) : TCustomControl(AOwner) {
  SetAutoSize(false);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(false);
}

void TGsCanvasCellEditor::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Invalidate();
}

void TGsCanvasCellEditor::SetVerticalAlignment(TVerticalAlignment Value) {
  verticalAlignment_ = Value;
  Invalidate();
}

void TGsCanvasCellEditor::SetMargin(int Value) {
  margin_ = Value;
  Invalidate();
}

void TGsCanvasCellEditor::SetBorderStyle(TBorderStyle Value) {
  borderStyle_ = Value;
  RecreateWnd();
}

void TGsCanvasCellEditor::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= ES_AUTOVSCROLL | ES_AUTOHSCROLL;
  if (borderStyle_ == bsSingle) Params.Style |= WS_BORDER;
  if (NewStyleControls && Ctl3D() && borderStyle_ == bsSingle) {
    Params.Style &= ~static_cast<DWORD>(WS_BORDER);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

void TGsCanvasCellEditor::RedrawBorder() { detail::RedrawThemedBorder(this, borderStyle_); }

void TGsCanvasCellEditor::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCPAINT && IsThemed()) {
    RedrawBorder();
    return;
  }
  TCustomControl::Dispatch(Message);
}

// ---- The shared check control ----

namespace detail {

TGsCheckControl::TGsCheckControl(TComponent* AOwner) : TGsCanvasCellEditor(AOwner) {
  SetColor(clWindow);
  SetParentColor(false);
  SetBounds(Left(), Top(), 75, 21);
}

void TGsCheckControl::SetCaption(const String& Value) {
  caption_ = Value;
  Invalidate();
}

void TGsCheckControl::SetIndent(int Value) {
  indent_ = Value;
  Invalidate();
}

void TGsCheckControl::SetOptions(TCheckBoxOptions Value) {
  options_ = Value;
  Invalidate();
}

void TGsCheckControl::SetChecked(bool Value) {
  if (checked_ == Value) return;
  checked_ = Value;
  InvalidateGlyph();
  if (OnChange) OnChange(this);
}

void TGsCheckControl::SetAsString(const String& Value) { SetChecked(LowerCase(Value) == "true"); }

TRect TGsCheckControl::GlyphRect(int Size) {
  const TPoint p =
      Gssharedcommon::TCalcProvider::PosInRect(Size, Size, 2, ClientRect(), Alignment(), VerticalAlignment());
  return TRect{p.x, p.y, p.x + Size, p.y + Size};
}

TRect TGsCheckControl::GetCheckBoxRect() {
  const int size = IsThemed() ? 13 : 11;
  TRect area = ClientRect();
  InflateRect(&area, 1, 1);
  const TPoint p = Gssharedcommon::TCalcProvider::PosInRect(size, size, 2, area, Alignment(), VerticalAlignment());
  return TRect{p.x, p.y, p.x + size, p.y + size};
}

int TGsCheckControl::ThemeState() {
  // A disabled glyph has its own look, checked or not (adding 3 to a hovered state would show another one).
  if (!Enabled()) return checked_ ? 8 : 4;
  if (hover_) return checked_ ? (pressed_ ? 7 : 6) : (pressed_ ? 3 : 2);
  return checked_ ? 5 : 1;
}

void TGsCheckControl::InvalidateGlyph() {
  if (!HandleAllocated()) return;
  // The hit-test area covers the glyph wherever the size rule puts it.
  TRect r = GetCheckBoxRect();
  InflateRect(&r, 2, 2);
  InvalidateRect(Handle(), &r, FALSE);
}

void TGsCheckControl::SetHover(bool Value) {
  if (hover_ == Value) return;
  hover_ = Value;
  InvalidateGlyph();
}

bool TGsCheckControl::InActiveArea(int X, int Y) {
  if (options_.Contains(coExpandActiveRect)) return true;
  const TRect r = GetCheckBoxRect();
  return X >= r.left && X < r.right && Y >= r.top && Y < r.bottom;
}

void TGsCheckControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsCanvasCellEditor::MouseDown(Button, Shift, X, Y);
  if (CanFocus()) SetFocus();
  if (Button != mbLeft || !InActiveArea(X, Y)) return;
  pressed_ = true;
  InvalidateGlyph();
}

void TGsCheckControl::MouseMove(TShiftState Shift, int X, int Y) {
  TGsCanvasCellEditor::MouseMove(Shift, X, Y);
  SetHover(InActiveArea(X, Y));
}

void TGsCheckControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGsCanvasCellEditor::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft && InActiveArea(X, Y)) Activate();
  if (!pressed_) return;
  pressed_ = false;
  InvalidateGlyph();
}

void TGsCheckControl::KeyDown(Word& Key, TShiftState Shift) {
  TGsCanvasCellEditor::KeyDown(Key, Shift);
  if (Key != VK_SPACE) return;
  pressed_ = true;
  Invalidate();
}

void TGsCheckControl::KeyUp(Word& Key, TShiftState Shift) {
  TGsCanvasCellEditor::KeyUp(Key, Shift);
  if (Key != VK_SPACE) return;
  pressed_ = false;
  Activate();
  Invalidate();
}

void TGsCheckControl::PaintBackground(TColor DisabledTextColor) {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  canvas->SetFont(Font());
  if (!Enabled()) canvas->Font()->SetColor(DisabledTextColor);
}

bool TGsCheckControl::CanAutoSize(int& NewWidth, int& NewHeight) {
  TGsCanvasCellEditor::CanAutoSize(NewWidth, NewHeight);
  Canvas()->SetFont(Font());
  NewWidth = Gsclasses::GetTextWidth(Canvas(), caption_) + indent_ + 19;
  NewHeight = 19;
  return true;
}

void TGsCheckControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSELEAVE: SetHover(false); return;
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CM_ENABLEDCHANGED:
      TGsCanvasCellEditor::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  TGsCanvasCellEditor::Dispatch(Message);
}

}  // namespace detail

// ---- TGsCheckBox ----

void TGsCheckBox::DrawCheckBox(TRect& R) {
  TCanvas* canvas = Canvas();
  if (IsThemed()) {
    R = GlyphRect(13);
    Gsthemessupport::ThemeRect(Handle(), canvas->Handle(), R, "button", 3, ThemeState());
    return;
  }
  R = GlyphRect(11);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Pressed() ? clBtnFace : clWindow);
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->Pen()->SetWidth(1);
  canvas->Rectangle(R.left, R.top, R.right, R.bottom);
  if (!Checked()) return;
  canvas->Pen()->SetColor(clWindowText);
  const int x = R.left, y = R.top;
  for (int k = 0; k < 3; ++k) {
    const TPoint tick[] = {{x + 2, y + 4 + k}, {x + 4, y + 6 + k}, {x + 9, y + 1 + k}};
    canvas->Polyline(tick, 3);
  }
}

void TGsCheckBox::Paint() {
  TCanvas* canvas = Canvas();
  PaintBackground(clGrayText);
  TRect glyph;
  DrawCheckBox(glyph);
  TRect text = ClientRect();
  text.left = Alignment() == taRightJustify ? glyph.left - Gsclasses::GetTextWidth(canvas, Caption()) - Indent()
                                            : glyph.right + Indent();
  canvas->Brush()->SetStyle(bsClear);
  Gssharedcommon::TGraphicsProvider::DrawWrapedTextRect(canvas, text, taLeftJustify, VerticalAlignment(), false,
                                                        Caption(), bdLeftToRight);
}

// ---- TGsRadioButton ----

void TGsRadioButton::SetChecked(bool Value) {
  if (Value && Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* sibling = dynamic_cast<TGsRadioButton*>(Parent()->Controls(i));
      if (!sibling || sibling == this) continue;
      if (auto* action = dynamic_cast<TCustomAction*>(sibling->Action()); action && action->AutoCheck())
        action->SetChecked(false);
      sibling->SetChecked(false);
    }
  }
  TGsCheckControl::SetChecked(Value);
}

void TGsRadioButton::DrawRadioButton(TRect& R) {
  if (IsThemed()) {
    R = GlyphRect(13);
    Gsthemessupport::ThemeRect(Handle(), Canvas()->Handle(), R, "button", 2, ThemeState());
    return;
  }
  R = GlyphRect(12);
  UINT state = DFCS_BUTTONRADIO;
  if (Pressed()) state |= DFCS_PUSHED;
  if (Checked()) state |= DFCS_CHECKED;
  if (!Enabled()) state |= DFCS_INACTIVE;
  RECT r = R;
  DrawFrameControl(Canvas()->Handle(), &r, DFC_BUTTON, state);
}

void TGsRadioButton::Paint() {
  TCanvas* canvas = Canvas();
  PaintBackground(clBtnFace);
  TRect glyph;
  DrawRadioButton(glyph);
  TRect text = ClientRect();
  text.left = glyph.right + Indent();
  canvas->Brush()->SetStyle(bsClear);
  Gssharedcommon::DrawTextRect(canvas, text, taLeftJustify, Caption(), bdLeftToRight);
}

}  // namespace Gsedit
