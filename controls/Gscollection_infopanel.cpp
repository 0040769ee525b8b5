// The info panel and the option button: flat boxes with a glyph, a bold caption and a body text that react to
// the pointer like buttons.

#include "controls/Gscollection.h"
#include "controls/GscollectionInternal.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"
#include "platform/vcl/Menus.h"

namespace Gscollection {

using Gsclasses::btDown;
using Gsclasses::btHover;
using Gsclasses::TButtonState;
using Gsthemessupport::SchemeColor;

namespace {

void FillBox(TCanvas* Canvas, const TRect& R, Gsclasses::TFillPaintStyle Style, TColor Fill, TColor Color, int Height) {
  switch (Style) {
    case Gsclasses::fsSolid:
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(Fill);
      Canvas->FillRect(R);
      break;
    case Gsclasses::fsHorzGradient: Gsshareddraw::DrawHorzGradient(Canvas, R, Fill, Color); break;
    case Gsclasses::fsVertGradient: Gsshareddraw::DrawVertGradient(Canvas, R, Fill, Color); break;
    case Gsclasses::fsGlass: Gsshareddraw::DrawVertGlass(Canvas, R, Fill, Color, Height / 2); break;
  }
}

}  // namespace

// ---- Info panel ----

TGsInfoPanel::TGsInfoPanel(TComponent* AOwner)
    : TGraphicControl(AOwner),
      glyph_(std::make_unique<TBitmap>()),
      innerMargins_(std::make_unique<TGsMargins>()),
      outerMargins_(std::make_unique<TGsMargins>()) {
  glyph_->OnChange = TNotifyEvent(this, &TGsInfoPanel::DoGlyphChange);
  innerMargins_->OnChange = TNotifyEvent(this, &TGsInfoPanel::DoMarginsChange);
  outerMargins_->OnChange = TNotifyEvent(this, &TGsInfoPanel::DoMarginsChange);
  TControlStyle style = ControlStyle();
  style >> csOpaque;
  SetControlStyle(style);
  Gsthemessupport::SchemeNotification(this);
}

TGsInfoPanel::~TGsInfoPanel() {
  Gsthemessupport::RemoveSchemeNotification(this);
  glyph_->OnChange = nullptr;
  innerMargins_->OnChange = nullptr;
  outerMargins_->OnChange = nullptr;
}

void TGsInfoPanel::DoMarginsChange(TObject*) { Invalidate(); }

void TGsInfoPanel::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Invalidate();
}

void TGsInfoPanel::SetBorderColor(TColor Value) {
  borderColor_ = Value;
  Invalidate();
}

void TGsInfoPanel::SetCaption(const String& Value) {
  caption_ = Value;
  Invalidate();
}

void TGsInfoPanel::SetColorScheme(TColorScheme Value) {
  colorScheme_ = Value;
  Invalidate();
}

void TGsInfoPanel::SetFillStyle(Gsclasses::TFillPaintStyle Value) {
  fillStyle_ = Value;
  Invalidate();
}

void TGsInfoPanel::SetGlyph(TBitmap* Value) {
  glyph_->Assign(Value);
  ApplyTransparentColor(transparentColor_);
  Invalidate();
}

void TGsInfoPanel::SetIndent(int Value) {
  indent_ = Value;
  Invalidate();
}

void TGsInfoPanel::SetInnerMargins(TGsMargins* Value) { innerMargins_->Assign(Value); }
void TGsInfoPanel::SetOuterMargins(TGsMargins* Value) { outerMargins_->Assign(Value); }

void TGsInfoPanel::SetOptions(TInfoPanelOptions Value) {
  options_ = Value;
  Invalidate();
}

void TGsInfoPanel::SetSpacing(int Value) {
  spacing_ = Value;
  Invalidate();
}

void TGsInfoPanel::SetText(const String& Value) {
  if (Value == text_) return;
  text_ = Value;
  Invalidate();
}

void TGsInfoPanel::SetTransparentColor(TColor Value) {
  transparentColor_ = Value;
  ApplyTransparentColor(transparentColor_);
  Invalidate();
}

void TGsInfoPanel::SetVerticalAlignment(TVerticalAlignment Value) {
  verticalAlignment_ = Value;
  Invalidate();
}

void TGsInfoPanel::SetWrapKind(Gsclasses::TWrapKind Value) {
  wrapKind_ = Value;
  Invalidate();
}

void TGsInfoPanel::ApplyTransparentColor(TColor Value) { detail::ApplyGlyphTransparentColor(glyph_.get(), Value); }

void TGsInfoPanel::DoGlyphChange(TObject*) {
  Invalidate();
  ApplyTransparentColor(transparentColor_);
}

void TGsInfoPanel::ChangeState(TButtonState Value) {
  if (ComponentState().Contains(csDesigning) || options_.Contains(ipStaticPanel)) {
    buttonState_ = TButtonState{};
    return;
  }
  buttonState_ = Value;
  Invalidate();
}

void TGsInfoPanel::GetPaintColors(TColor& Border, TColor& Fill, TColor& Text) {
  Border = borderColor_;
  if (buttonState_.Contains(btDown)) {
    Fill = SchemeColor(Gsthemessupport::seMenuSelectionBorderDown, colorScheme_);
    Text = clHighlightText;
  } else if (buttonState_.Contains(btHover)) {
    Fill = SchemeColor(Gsthemessupport::seMenuSelectionBorder, colorScheme_);
    Text = Font()->Color();
  } else {
    Fill = SchemeColor(Gsthemessupport::seBtnFaceDark, colorScheme_);
    Text = Font()->Color();
  }
}

void TGsInfoPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER: {
      TGraphicControl::Dispatch(Message);
      TButtonState state = buttonState_;
      ChangeState(state << btHover);
      break;
    }
    case CM_MOUSELEAVE: {
      TGraphicControl::Dispatch(Message);
      TButtonState state = buttonState_;
      ChangeState(state >> btHover);
      break;
    }
    case CM_FONTCHANGED:
      TGraphicControl::Dispatch(Message);
      Invalidate();
      break;
    case WM_ERASEBKGND: Message.Result = 1; break;
    default: TGraphicControl::Dispatch(Message); break;
  }
}

void TGsInfoPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  TButtonState state = buttonState_;
  ChangeState(state << btDown);
}

void TGsInfoPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  TButtonState state = buttonState_;
  ChangeState(state >> btDown);
  if (Button != mbLeft || !PopupMenu()) return;
  const TPoint at = ClientToScreen(TPoint{X, Y});
  PopupMenu()->SetPopupComponent(this);
  PopupMenu()->Popup(at.x, at.y);
  state = buttonState_;
  ChangeState(state >> btHover);
}

void TGsInfoPanel::Paint() {
  TCanvas* canvas = Canvas();
  const TRect outer = outerMargins_->AsRect(Width(), Height());
  TColor border = clBlack, fill = clBtnFace, text = clBlack;
  GetPaintColors(border, fill, text);
  TRect box = outer;
  if (options_.Contains(ipBorder)) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(border);
    canvas->FrameRect(box);
    InflateRect(&box, -1, -1);
  }
  FillBox(canvas, box, fillStyle_, fill, Color(), Height());
  const TRect content{outer.left + innerMargins_->Left(), outer.top + innerMargins_->Top(),
                      outer.right - innerMargins_->Right(), outer.bottom - innerMargins_->Bottom()};
  int x = content.left;
  if (!glyph_->Empty()) {
    Gsshareddraw::ApplyBitmap(canvas, content.left, content.top, glyph_.get());
    x += glyph_->Width() + indent_;
  }
  canvas->Font()->Assign(Font());
  int y = content.top;
  TRect captionRect{x, y, content.right, y};
  if (!caption_.empty()) {
    const int h = Gsclasses::GetTextHeight(canvas, caption_);
    captionRect.bottom = y + h;
    y += h + spacing_;
  }
  TRect body = innerMargins_->AsRect(Width(), Height());
  body.left = x;
  body.top = y;
  canvas->Font()->SetColor(text);
  canvas->Font()->SetStyle(TFontStyles{fsBold});
  canvas->Brush()->SetStyle(bsClear);
  if (!caption_.empty()) Gsshareddraw::DrawTextRect(canvas, captionRect, caption_, bdLeftToRight);
  if (options_.Contains(ipHtmlText)) {
    Gssharedcommon::ProcessHTML(canvas, body, text_, TPoint{0, 0}, Gsclasses::TIndent{}, Gssharedcommon::rtDraw,
                                Gsclasses::wkWordWrap);
  } else {
    canvas->Font()->SetStyle(TFontStyles{});
    DrawAlignedText(canvas, body, text_, alignment_, verticalAlignment_, wrapKind_, BiDiMode() != bdLeftToRight, false);
  }
}

// ---- Option button ----

TGsOptionButton::TGsOptionButton(TComponent* AOwner)
    : TCustomControl(AOwner),
      glyph_(std::make_unique<TBitmap>()),
      disabledGlyph_(std::make_unique<TBitmap>()),
      innerMargins_(std::make_unique<TGsMargins>()) {
  glyph_->OnChange = TNotifyEvent(this, &TGsOptionButton::DoGlyphChange);
  innerMargins_->OnChange = TNotifyEvent(this, &TGsOptionButton::DoMarginsChange);
  SetParentColor(false);
  SetColor(clBtnFace);
}

TGsOptionButton::~TGsOptionButton() {
  glyph_->OnChange = nullptr;
  innerMargins_->OnChange = nullptr;
}

void TGsOptionButton::DoMarginsChange(TObject*) { Invalidate(); }

void TGsOptionButton::DoGlyphChange(TObject*) {
  disabledGlyph_->Assign(glyph_.get());
  ApplyTransparency();
  Gsshareddraw::GrayscaleBitmap(disabledGlyph_.get());
  Invalidate();
}

void TGsOptionButton::ApplyTransparency() {
  for (TBitmap* bitmap : {disabledGlyph_.get(), glyph_.get()}) {
    if (!transparent_ || bitmap->Empty()) {
      bitmap->SetTransparent(false);
      continue;
    }
    bitmap->SetTransparentColor(transparentColor_ != clNone ? transparentColor_
                                                            : bitmap->Canvas()->Pixels(0, bitmap->Height() - 1));
    bitmap->SetTransparent(true);
  }
}

void TGsOptionButton::SetTransparent(bool Value) {
  transparent_ = Value;
  if (glyph_->Empty()) return;
  ApplyTransparency();
  Invalidate();
}

void TGsOptionButton::SetTransparentColor(TColor Value) {
  transparentColor_ = Value;
  if (glyph_->Empty()) return;
  ApplyTransparency();
  Invalidate();
}

void TGsOptionButton::SetGlyph(TBitmap* Value) {
  glyph_->Assign(Value);
  Invalidate();
}

void TGsOptionButton::SetInnerMargins(TGsMargins* Value) { innerMargins_->Assign(Value); }

void TGsOptionButton::SetCaption(const String& Value) {
  caption_ = Value;
  Invalidate();
}

void TGsOptionButton::SetText(const String& Value) {
  text_ = Value;
  Invalidate();
}

void TGsOptionButton::SetFixedMargin(bool Value) {
  fixedMargin_ = Value;
  Invalidate();
}

void TGsOptionButton::SetGlyphIndent(int Value) {
  glyphIndent_ = Value;
  Invalidate();
}

void TGsOptionButton::SetTextSpacing(int Value) {
  textSpacing_ = Value;
  Invalidate();
}

void TGsOptionButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      // While a button is held the face stays, even outside.
      if (hover_ && !pressed_) {
        hover_ = false;
        Invalidate();
      }
      break;
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(Message);
      Invalidate();
      break;
    case WM_ERASEBKGND: Message.Result = 1; break;
    default: TCustomControl::Dispatch(Message); break;
  }
}

void TGsOptionButton::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (hover_) return;
  hover_ = true;
  Invalidate();
}

void TGsOptionButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  pressed_ = true;
  Invalidate();
}

void TGsOptionButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!pressed_) return;
  pressed_ = false;
  Invalidate();
}

void TGsOptionButton::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  if (!hover_) {
    canvas->FillRect(client);
  } else if (Gsthemessupport::IsThemed()) {
    canvas->FillRect(client);
    Gsthemessupport::ThemeRect(Handle(), canvas->Handle(), client, "toolbar", 1, pressed_ ? 3 : 2);
  } else {
    canvas->FillRect(TRect{1, 1, client.right - 1, client.bottom - 1});
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(pressed_ ? clBtnShadow : clBtnHighlight);
    canvas->MoveTo(0, client.bottom - 1);
    canvas->LineTo(0, 0);
    canvas->LineTo(client.right - 1, 0);
    canvas->Pen()->SetColor(pressed_ ? clBtnHighlight : clBtnShadow);
    canvas->LineTo(client.right - 1, client.bottom - 1);
    canvas->LineTo(-1, client.bottom - 1);
  }
  const TRect margins = innerMargins_->AsRect(Width(), Height());
  TRect caption = margins;
  TBitmap* glyph = Enabled() ? glyph_.get() : disabledGlyph_.get();
  if (!glyph->Empty()) {
    Gssharedcommon::TDrawProvider::ApplyBitmap(canvas, margins.left, margins.top, glyph);
    if (!fixedMargin_) caption.left = margins.left + glyph->Width() + glyphIndent_;
  }
  canvas->Font()->Assign(Font());
  canvas->Font()->SetStyle(TFontStyles{fsBold});
  caption.bottom = caption.top + Gsclasses::GetTextHeight(canvas, caption_);
  canvas->Brush()->SetStyle(bsClear);
  if (Enabled())
    Gsshareddraw::DrawTextRect(canvas, caption, caption_, bdLeftToRight);
  else
    Gsshareddraw::DrawDisabledText(canvas, caption, caption_, taLeftJustify, false);
  const TRect description{caption.left, caption.bottom + textSpacing_, ClientWidth() - innerMargins_->Right(),
                          ClientHeight() - innerMargins_->Bottom()};
  canvas->Font()->SetStyle(TFontStyles{});
  canvas->Brush()->SetStyle(bsClear);
  DrawAlignedText(canvas, description, text_, taLeftJustify, taAlignTop, wrapKind_, BiDiMode() != bdLeftToRight,
                  !Enabled());
}

}  // namespace Gscollection
