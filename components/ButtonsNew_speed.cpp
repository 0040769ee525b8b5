// The tool button: painting, mouse handling, groups and its action link.
#include <algorithm>

#include "components/ButtonsNew.h"
#include "platform/vcl/Menus.h"

namespace {

bool Inside(TControl* c, int x, int y) { return x >= 0 && x < c->ClientWidth() && y >= 0 && y < c->ClientHeight(); }

}  // namespace

TSpeedButtonNew::TSpeedButtonNew(TComponent* AOwner)
    : TGraphicControl(AOwner), glyph_(std::make_unique<TButtonGlyph>()) {
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  SetBounds(0, 0, 23, 22);
  SetParentColor(false);
  SetColor(clBtnFace);
  SetParentFont(true);
  glyph_->OnChange = TNotifyEvent(this, &TSpeedButtonNew::GlyphChanged);
}

TSpeedButtonNew::~TSpeedButtonNew() { glyph_->OnChange = nullptr; }

void TSpeedButtonNew::GlyphChanged(TObject*) { Invalidate(); }

void TSpeedButtonNew::Loaded() {
  TGraphicControl::Loaded();
  glyph_->CreateButtonGlyph(Enabled() ? bsUp : bsDisabled);
}

void TSpeedButtonNew::SetGlyph(TBitmap* Value) {
  glyph_->SetGlyph(Value);
  Invalidate();
}

void TSpeedButtonNew::SetNumGlyphs(TNumGlyphs Value) {
  Value = std::min(Value, 4);
  if (Value <= 0 || Value == glyph_->NumGlyphs()) return;
  glyph_->SetNumGlyphs(Value);
  Invalidate();
}

void TSpeedButtonNew::SetDown(bool Value) {
  if (groupIndex_ == 0) Value = false;
  if (Value == down_) return;
  if (down_ && !allowAllUp_) return;
  down_ = Value;
  if (Value) {
    if (state_ == bsUp) Invalidate();
    state_ = bsExclusive;
    UpdateExclusive();
  } else {
    state_ = bsUp;
    Repaint();
  }
}

void TSpeedButtonNew::SetGroupIndex(int Value) {
  if (groupIndex_ == Value) return;
  groupIndex_ = Value;
  UpdateExclusive();
}

void TSpeedButtonNew::SetAllowAllUp(bool Value) {
  if (allowAllUp_ == Value) return;
  allowAllUp_ = Value;
  UpdateExclusive();
}

void TSpeedButtonNew::UpdateExclusive() {
  if (groupIndex_ == 0 || !Parent()) return;
  TMessage m;
  m.Msg = CM_BUTTONPRESSED;
  m.WParam = WPARAM(groupIndex_);
  m.LParam = reinterpret_cast<LPARAM>(static_cast<TControl*>(this));
  Parent()->Broadcast(m);
}

void TSpeedButtonNew::SetFlat(bool Value) {
  if (flat_ == Value) return;
  flat_ = Value;
  Invalidate();
}

void TSpeedButtonNew::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  SetControlStyle(Value ? ControlStyle() >> csOpaque : ControlStyle() << csOpaque);
  Invalidate();
}

void TSpeedButtonNew::SetLayout(TButtonLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TSpeedButtonNew::SetMargin(int Value) {
  if (Value == margin_ || Value < -1) return;
  margin_ = Value;
  Invalidate();
}

void TSpeedButtonNew::SetSpacing(int Value) {
  if (spacing_ == Value) return;
  spacing_ = Value;
  Invalidate();
}

void TSpeedButtonNew::Click() { TGraphicControl::Click(); }

void TSpeedButtonNew::Paint() {
  if (!Enabled()) {
    state_ = bsDisabled;
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  }
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  TPoint offset;
  const bool hot = (mouseInControl_ && Enabled()) || ComponentState().Contains(csDesigning);
  const TRect r =
      DrawSpeedButtonFace(canvas, ClientRect(), state_, flat_, hot, mouseInControl_, transparent_, Color(), offset);
  glyph_->Draw(canvas, r, offset, Caption(), layout_, margin_, spacing_, state_, transparent_,
               DrawTextBiDiModeFlags(0));
}

void TSpeedButtonNew::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  if (!down_) {
    state_ = bsDown;
    Invalidate();
  }
  dragging_ = true;
}

void TSpeedButtonNew::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (dragging_) {
    const TButtonState next = down_ ? bsExclusive : Inside(this, X, Y) ? bsDown : bsUp;
    if (next != state_) {
      state_ = next;
      Invalidate();
    }
  } else if (!mouseInControl_) {
    UpdateTracking();
  }
}

void TSpeedButtonNew::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!dragging_) return;
  dragging_ = false;
  const bool inside = Inside(this, X, Y);
  if (groupIndex_ == 0) {
    state_ = bsUp;
    mouseInControl_ = false;
    if (inside) Invalidate();
  } else if (inside) {
    SetDown(!down_);
    if (down_) Repaint();
  } else {
    if (down_) state_ = bsExclusive;
    Repaint();
  }
  if (inside) Click();
  UpdateTracking();
}

void TSpeedButtonNew::UpdateTracking() {
  if (!flat_ || !Enabled()) return;
  POINT p;
  GetCursorPos(&p);
  Perform(FindDragTarget(p, true) == this ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

void TSpeedButtonNew::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
      auto* sender = reinterpret_cast<TControl*>(Message.LParam);
      auto* other = dynamic_cast<TSpeedButtonNew*>(sender);
      if (int(Message.WParam) == groupIndex_ && other && other != this) {
        if (other->down_ && down_) {
          down_ = false;
          state_ = bsUp;
          Invalidate();
        }
        allowAllUp_ = other->allowAllUp_;
      }
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(MessageAs<TWMKey>(Message).CharCode(), Caption()) && Enabled() && Visible() && Parent() &&
          Parent()->Showing()) {
        // Held, the mnemonic's key repeats: one press is one click.
        if (!MessageAs<TWMKey>(Message).Repeated()) Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_MOUSEENTER:
      TGraphicControl::Dispatch(Message);
      if (flat_ && !mouseInControl_ && Enabled() && !GetCapture()) {
        mouseInControl_ = true;
        Repaint();
      }
      return;
    case CM_MOUSELEAVE:
      TGraphicControl::Dispatch(Message);
      if (flat_ && mouseInControl_ && Enabled() && !dragging_) {
        mouseInControl_ = false;
        Invalidate();
      }
      return;
    case CM_SYSCOLORCHANGE:
      glyph_->Invalidate();
      glyph_->CreateButtonGlyph(state_);
      break;
    case WM_LBUTTONDBLCLK:
      TGraphicControl::Dispatch(Message);
      if (down_ && OnDblClick) OnDblClick(this);
      return;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
  if (Message.Msg == CM_ENABLEDCHANGED) {
    glyph_->CreateButtonGlyph(Enabled() ? bsUp : bsDisabled);
    UpdateTracking();
    Repaint();
  } else if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    Invalidate();
  }
}

void TSpeedButtonNew::ActionChange(TObject* Sender, bool CheckDefaults) {
  TGraphicControl::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  if (CheckDefaults || groupIndex_ == 0) SetGroupIndex(action->GroupIndex());
  if (auto* link = dynamic_cast<TSpeedButtonActionLinkNew*>(ActionLink()))
    link->ActionGroupIndex = action->GroupIndex();
  if (GetGlyph()->Empty())
    if (auto glyph = ActionGlyph(action)) SetGlyph(glyph.get());
}

std::unique_ptr<TControlActionLink> TSpeedButtonNew::CreateActionLink() {
  return std::make_unique<TSpeedButtonActionLinkNew>(this);
}

// ---- TSpeedButtonActionLinkNew ------------------------------------------------------------------------------

TSpeedButtonActionLinkNew::TSpeedButtonActionLinkNew(TSpeedButtonNew* AClient)
    : TControlActionLink(AClient), client_(AClient) {}

bool TSpeedButtonActionLinkNew::IsCheckedLinked() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  return action && client_->GroupIndex() != 0 && client_->AllowAllUp() && client_->Down() == action->Checked();
}

bool TSpeedButtonActionLinkNew::IsGroupIndexLinked() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  return action && client_->GroupIndex() == action->GroupIndex();
}

void TSpeedButtonActionLinkNew::SetChecked(bool Value) {
  if (client_->GroupIndex() != 0 && client_->AllowAllUp() && client_->Down() == !Value) client_->SetDown(Value);
}

void TSpeedButtonActionLinkNew::SetGroupIndex(int Value) {
  if (client_->GroupIndex() == ActionGroupIndex) client_->SetGroupIndex(Value);
  ActionGroupIndex = Value;
}
