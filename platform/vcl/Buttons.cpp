// Glyph buttons: the glyph and caption layout shared by TBitBtn and TSpeedButton, and the two buttons.
#include "platform/vcl/Buttons.h"

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

// ---- Glyph and caption ------------------------------------------------------------------------------------------

namespace {

int Luminance(TColor c) {
  const auto rgb = static_cast<COLORREF>(ColorToRGB(c));
  return (GetRValue(rgb) * 30 + GetGValue(rgb) * 59 + GetBValue(rgb) * 11) / 100;
}

// Draws image `index` of the strip at (x, y).
void DrawImage(TCanvas* canvas, TBitmap* strip, int index, int width, int x, int y, bool transparent) {
  TBitmap image;
  image.SetSize(width, strip->Height());
  image.Canvas()->CopyRect(TRect{0, 0, width, strip->Height()}, strip->Canvas(),
                           TRect{index * width, 0, (index + 1) * width, strip->Height()});
  image.SetTransparent(transparent);
  canvas->Draw(x, y, &image);
}

// The disabled look of a glyph that has no image of its own for it: its dark pixels engraved, a highlight one
// pixel right and down under a shadow.
void DrawEngraved(TCanvas* canvas, TBitmap* strip, int width, int x, int y) {
  const int height = strip->Height();
  const TColor key = strip->Canvas()->Pixels(0, height - 1);
  std::vector<TPoint> dark;
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      const TColor c = strip->Canvas()->Pixels(px, py);
      if (c != key && Luminance(c) < 128) dark.push_back(TPoint{px, py});
    }
  }
  for (const TPoint& p : dark) canvas->SetPixels(x + p.x + 1, y + p.y + 1, ColorToRGB(clBtnHighlight));
  for (const TPoint& p : dark) canvas->SetPixels(x + p.x, y + p.y, ColorToRGB(clBtnShadow));
}

}  // namespace

TRect CalcButtonLayout(TCanvas* Canvas, TPoint GlyphSize, const TRect& Client, TPoint Offset, const String& Caption,
                       TButtonLayout Layout, int Margin, int Spacing, UINT BiDiFlags, TPoint& GlyphPos) {
  if ((BiDiFlags & DT_RIGHT) && (Layout == blGlyphLeft || Layout == blGlyphRight)) {
    Layout = Layout == blGlyphLeft ? blGlyphRight : blGlyphLeft;
  }
  const TPoint clientSize{Client.right - Client.left, Client.bottom - Client.top};
  const TPoint glyphSize = GlyphSize;
  TRect textBounds{0, 0, clientSize.x, 0};
  if (!Caption.empty()) {
    DrawTextA(Canvas->Handle(), Caption.c_str(), -1, &textBounds, DT_CALCRECT | BiDiFlags);
  } else {
    textBounds = TRect{};
  }
  const TPoint textSize{textBounds.right - textBounds.left, textBounds.bottom - textBounds.top};
  TPoint glyphPos, textPos;
  const bool across = Layout == blGlyphLeft || Layout == blGlyphRight;
  if (across) {
    glyphPos.y = (clientSize.y - glyphSize.y + 1) / 2;
    textPos.y = (clientSize.y - textSize.y + 1) / 2;
  } else {
    glyphPos.x = (clientSize.x - glyphSize.x + 1) / 2;
    textPos.x = (clientSize.x - textSize.x + 1) / 2;
  }
  if (textSize.x == 0 || glyphSize.x == 0) Spacing = 0;
  const int total = across ? clientSize.x : clientSize.y;
  const int glyphExtent = across ? glyphSize.x : glyphSize.y;
  const int textExtent = across ? textSize.x : textSize.y;
  if (Margin == -1) {
    if (Spacing == -1) {
      Margin = (total - (glyphExtent + textExtent)) / 3;
      Spacing = Margin;
    } else {
      Margin = (total - (glyphExtent + Spacing + textExtent) + 1) / 2;
    }
  } else if (Spacing == -1) {
    Spacing = ((total - (Margin + glyphExtent)) - textExtent) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      glyphPos.x = Margin;
      textPos.x = glyphPos.x + glyphSize.x + Spacing;
      break;
    case blGlyphRight:
      glyphPos.x = clientSize.x - Margin - glyphSize.x;
      textPos.x = glyphPos.x - Spacing - textSize.x;
      break;
    case blGlyphTop:
      glyphPos.y = Margin;
      textPos.y = glyphPos.y + glyphSize.y + Spacing;
      break;
    case blGlyphBottom:
      glyphPos.y = clientSize.y - Margin - glyphSize.y;
      textPos.y = glyphPos.y - Spacing - textSize.y;
      break;
  }
  glyphPos.x += Client.left + Offset.x;
  glyphPos.y += Client.top + Offset.y;
  textPos.x += Client.left + Offset.x;
  textPos.y += Client.top + Offset.y;
  GlyphPos = glyphPos;
  return TRect{textPos.x, textPos.y, textPos.x + textSize.x, textPos.y + textSize.y};
}

TRect DrawButtonGlyph(TCanvas* Canvas, TBitmap* Glyph, TNumGlyphs NumGlyphs, const TRect& Client, TPoint Offset,
                      const String& Caption, TButtonLayout Layout, int Margin, int Spacing, TButtonState State,
                      bool Transparent, UINT BiDiFlags) {
  NumGlyphs = std::clamp(NumGlyphs, 1, 4);
  const bool hasGlyph = Glyph && !Glyph->Empty() && Glyph->Width() > 0 && Glyph->Height() > 0;
  const TPoint glyphSize = hasGlyph ? TPoint{Glyph->Width() / NumGlyphs, Glyph->Height()} : TPoint{0, 0};
  TPoint glyphPos;
  TRect textRect =
      CalcButtonLayout(Canvas, glyphSize, Client, Offset, Caption, Layout, Margin, Spacing, BiDiFlags, glyphPos);
  if (hasGlyph) {
    int index = static_cast<int>(State);
    if (State == bsDown && NumGlyphs < 3) index = bsUp;
    if (index >= NumGlyphs) index = 0;
    if (State == bsDisabled && NumGlyphs == 1) {
      DrawEngraved(Canvas, Glyph, glyphSize.x, glyphPos.x, glyphPos.y);
    } else {
      DrawImage(Canvas, Glyph, index, glyphSize.x, glyphPos.x, glyphPos.y, Transparent || State == bsExclusive);
    }
  }
  if (!Caption.empty()) {
    Canvas->Brush()->SetStyle(bsClear);
    const UINT flags = DT_CENTER | DT_VCENTER | BiDiFlags;
    const TColor saved = Canvas->Font()->Color();
    if (State == bsDisabled) {
      TRect shifted = textRect;
      OffsetRect(&shifted, 1, 1);
      Canvas->Font()->SetColor(clBtnHighlight);
      DrawTextA(Canvas->Handle(), Caption.c_str(), -1, &shifted, flags);
      Canvas->Font()->SetColor(clBtnShadow);
    }
    DrawTextA(Canvas->Handle(), Caption.c_str(), -1, &textRect, flags);
    Canvas->Font()->SetColor(saved);
  }
  return textRect;
}

// ---- TBitBtn ----------------------------------------------------------------------------------------------------

namespace {

constexpr TBitBtnKindInfo kKinds[] = {
    {"", "", mrNone, false, false},
    {"OK", "BBOK", mrOk, true, false},
    {"Cancel", "BBCANCEL", mrCancel, false, true},
    {"&Help", "BBHELP", mrNone, false, false},
    {"&Yes", "BBYES", mrYes, true, false},
    {"&No", "BBNO", mrNo, false, true},
    {"&Close", "BBCLOSE", mrNone, false, false},
    {"Abort", "BBABORT", mrAbort, false, false},
    {"&Retry", "BBRETRY", mrRetry, false, false},
    {"&Ignore", "BBIGNORE", mrIgnore, false, false},
    {"&All", "BBALL", mrAll, false, false},
};

}  // namespace

const TBitBtnKindInfo& BitBtnKindInfo(TBitBtnKind Kind) { return kKinds[Kind]; }

bool ButtonMatchesKind(TButton* Button, TBitBtnKind Kind) {
  const TBitBtnKindInfo& k = kKinds[Kind];
  return Button->Default() == k.Default && Button->Cancel() == k.Cancel && Button->ModalResult() == k.Result;
}

void ApplyButtonKind(TButton* Button, TBitBtnKind Kind) {
  const TBitBtnKindInfo& k = kKinds[Kind];
  Button->SetDefault(k.Default);
  Button->SetCancel(k.Cancel);
  if (!Button->ComponentState().Contains(csLoading) || Button->Caption().empty()) Button->SetCaption(k.Caption);
  Button->SetModalResult(k.Result);
}

TBitBtn::TBitBtn(TComponent* AOwner)
    : TButton(AOwner), glyph_(std::make_unique<TBitmap>()), canvas_(std::make_unique<TCanvas>()) {
  glyph_->OnChange = TNotifyEvent(this, &TBitBtn::GlyphChanged);
}

TBitBtn::~TBitBtn() { glyph_->OnChange = nullptr; }

void TBitBtn::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  Params.Style |= BS_OWNERDRAW;
}

void TBitBtn::GlyphChanged(TObject*) { Invalidate(); }

void TBitBtn::SetGlyph(TBitmap* Value) {
  glyph_->Assign(Value);
  // A strip of square images counts its images by itself.
  if (Value && Value->Height() > 0 && Value->Width() % Value->Height() == 0) {
    const int count = Value->Width() / Value->Height();
    numGlyphs_ = count >= 5 ? 1 : count;
  }
  modifiedGlyph_ = true;
  Invalidate();
}

TBitBtnKind TBitBtn::Kind() {
  if (kind_ != bkCustom && (!ButtonMatchesKind(this, kind_) || modifiedGlyph_)) kind_ = bkCustom;
  return kind_;
}

void TBitBtn::SetKind(TBitBtnKind Value) {
  if (Value == kind_) return;
  if (Value != bkCustom) {
    ApplyButtonKind(this, Value);
    glyph_->LoadFromResourceName(HInstance, kKinds[Value].GlyphName);
    numGlyphs_ = 2;
    modifiedGlyph_ = false;
  }
  kind_ = Value;
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TBitBtn::SetMargin(int Value) {
  if (Value == margin_ || Value < -1) return;
  margin_ = Value;
  Invalidate();
}

void TBitBtn::SetSpacing(int Value) {
  if (spacing_ == Value) return;
  spacing_ = Value;
  Invalidate();
}

void TBitBtn::SetNumGlyphs(TNumGlyphs Value) {
  Value = std::min(Value, 4);
  if (Value <= 0 || Value == numGlyphs_) return;
  numGlyphs_ = Value;
  Invalidate();
}

void TBitBtn::SetStyle(TButtonStyle Value) {
  if (style_ == Value) return;
  style_ = Value;
  Invalidate();
}

void TBitBtn::SetButtonStyle(bool ADefault) {
  TButton::SetButtonStyle(ADefault);
  if (ADefault != isFocused_) {
    isFocused_ = ADefault;
    Invalidate();
  }
}

void TBitBtn::Click() {
  if (kind_ == bkClose) {
    if (TCustomForm* form = GetParentForm(this)) {
      form->Close();
      return;
    }
  }
  TButton::Click();
}

void TBitBtn::DrawItem(const DRAWITEMSTRUCT& Item) {
  canvas_->SetHandle(Item.hDC);
  TRect r = Item.rcItem;
  const bool down = Item.itemState & ODS_SELECTED;
  if (isFocused_ || Active()) {
    canvas_->Brush()->SetColor(clWindowFrame);
    canvas_->FrameRect(r);
    InflateRect(&r, -1, -1);
  }
  DrawFrameControl(Item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (down ? DFCS_PUSHED : 0));
  canvas_->Font()->Assign(Font());
  const TButtonState state = !Enabled() ? bsDisabled : down ? bsDown : bsUp;
  DrawButtonGlyph(canvas_.get(), glyph_.get(), numGlyphs_, r, down ? TPoint{1, 1} : TPoint{0, 0}, Caption(), layout_,
                  margin_, spacing_, state, true, DrawTextBiDiModeFlags(0));
  if (Item.itemState & ODS_FOCUS) {
    TRect focus = Item.rcItem;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(Item.hDC, &focus);
  }
  canvas_->SetHandle(nullptr);
}

void TBitBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM:
      if (Message.LParam) DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = TRUE;
      return;
    case CN_MEASUREITEM:
      if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)) {
        item->itemWidth = static_cast<UINT>(Width());
        item->itemHeight = static_cast<UINT>(Height());
      }
      Message.Result = TRUE;
      return;
    default: break;
  }
  TButton::Dispatch(Message);
  if (Message.Msg == CM_FONTCHANGED || Message.Msg == CM_ENABLEDCHANGED) Invalidate();
}

TRect DrawSpeedButtonFace(TCanvas* Canvas, TRect Client, TButtonState State, bool Flat, bool HotLook,
                          bool MouseInControl, bool Transparent, TColor Color, TPoint& Offset) {
  TRect r = Client;
  const bool pushed = State == bsDown || State == bsExclusive;
  if (!Flat) {
    DrawFrameControl(Canvas->Handle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pushed ? DFCS_PUSHED : 0));
  } else {
    if (pushed || HotLook) {
      DrawEdge(Canvas->Handle(), &r, pushed ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
               BF_RECT | (Transparent ? 0 : BF_MIDDLE));
    } else if (!Transparent) {
      Canvas->Brush()->SetColor(Color);
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->FillRect(r);
    }
    InflateRect(&r, -1, -1);
  }
  Offset = TPoint{0, 0};
  if (pushed) {
    if (State == bsExclusive && (!Flat || !MouseInControl)) {
      // The held-down look: a fine checker of face and highlight.
      const auto face = ColorToRGB(clBtnFace);
      const auto light = ColorToRGB(clBtnHighlight);
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) Canvas->SetPixels(x, y, (x % 2) == (y % 2) ? light : face);
      }
    }
    Offset = TPoint{1, 1};
  }
  return r;
}

// ---- TSpeedButton -----------------------------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  SetBounds(0, 0, 23, 22);
  SetParentColor(false);
  SetColor(clBtnFace);
  glyph_->OnChange = TNotifyEvent(this, &TSpeedButton::GlyphChanged);
}

TSpeedButton::~TSpeedButton() { glyph_->OnChange = nullptr; }

void TSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

void TSpeedButton::SetGlyph(TBitmap* Value) {
  glyph_->Assign(Value);
  if (Value && Value->Height() > 0 && Value->Width() % Value->Height() == 0) {
    const int count = Value->Width() / Value->Height();
    numGlyphs_ = count >= 5 ? 1 : count;
  }
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  Value = std::min(Value, 4);
  if (Value <= 0 || Value == numGlyphs_) return;
  numGlyphs_ = Value;
  Invalidate();
}

void TSpeedButton::SetDown(bool Value) {
  if (groupIndex_ == 0) Value = false;
  if (Value == down_) return;
  // In a set without AllowAllUp the one that is down stays down until another goes down.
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

void TSpeedButton::SetGroupIndex(int Value) {
  if (groupIndex_ == Value) return;
  groupIndex_ = Value;
  UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (allowAllUp_ == Value) return;
  allowAllUp_ = Value;
  UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
  if (groupIndex_ == 0 || !Parent()) return;
  TMessage m;
  m.Msg = CM_BUTTONPRESSED;
  m.WParam = static_cast<WPARAM>(groupIndex_);
  m.LParam = reinterpret_cast<LPARAM>(static_cast<TControl*>(this));
  Parent()->Broadcast(m);
}

void TSpeedButton::SetFlat(bool Value) {
  if (flat_ == Value) return;
  flat_ = Value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  SetControlStyle(Value ? ControlStyle() >> csOpaque : ControlStyle() << csOpaque);
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  if (Value == margin_ || Value < -1) return;
  margin_ = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  if (spacing_ == Value) return;
  spacing_ = Value;
  Invalidate();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::Paint() {
  if (!Enabled()) {
    state_ = bsDisabled;
    dragging_ = false;
  } else if (state_ == bsDisabled) {
    state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
  }
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  TPoint offset;
  const TRect r = DrawSpeedButtonFace(canvas, ClientRect(), state_, flat_, mouseInControl_ && Enabled(),
                                      mouseInControl_, transparent_, Color(), offset);
  DrawButtonGlyph(canvas, glyph_.get(), numGlyphs_, r, offset, Caption(), layout_, margin_, spacing_, state_,
                  transparent_, DrawTextBiDiModeFlags(0));
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  if (!down_) {
    state_ = bsDown;
    Invalidate();
  }
  dragging_ = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (dragging_) {
    const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
    const TButtonState next = down_ ? bsExclusive : inside ? bsDown : bsUp;
    if (next != state_) {
      state_ = next;
      Invalidate();
    }
  } else if (!mouseInControl_) {
    UpdateTracking();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!dragging_) return;
  dragging_ = false;
  const bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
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

void TSpeedButton::UpdateTracking() {
  if (!flat_ || !Enabled()) return;
  POINT p;
  GetCursorPos(&p);
  Perform(FindDragTarget(p, true) == this ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
      // Other button classes broadcast this message to their siblings too, so the sender is only known to be a
      // TControl; a button of another class never belongs to this button's group.
      auto* sender = dynamic_cast<TSpeedButton*>(reinterpret_cast<TControl*>(Message.LParam));
      if (static_cast<int>(Message.WParam) == groupIndex_ && sender && sender != this) {
        if (sender->down_ && down_) {
          down_ = false;
          state_ = bsUp;
          Invalidate();
        }
        allowAllUp_ = sender->allowAllUp_;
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
    case WM_LBUTTONDBLCLK:
      TGraphicControl::Dispatch(Message);
      if (down_ && OnDblClick) OnDblClick(this);
      return;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
  if (Message.Msg == CM_ENABLEDCHANGED) {
    UpdateTracking();
    Repaint();
  } else if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    Invalidate();
  }
}
