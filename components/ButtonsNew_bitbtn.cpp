// The flat bitmap button: kinds, owner drawing and its mouse states.
#include <algorithm>
#include <array>

#include "components/ButtonsNew.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinNls.h"

namespace {

// The kinds' glyphs, loaded on first use and kept until the program ends.
TBitmap* KindGlyph(TBitBtnKind kind) {
  static std::array<std::unique_ptr<TBitmap>, 11> glyphs;
  auto& glyph = glyphs[std::size_t(kind)];
  if (!glyph) {
    glyph = std::make_unique<TBitmap>();
    glyph->LoadFromResourceName(HInstance, BitBtnKindInfo(kind).GlyphName);
  }
  return glyph.get();
}

}  // namespace

TBitBtnNew::TBitBtnNew(TComponent* AOwner)
    : TButton(AOwner), canvas_(std::make_unique<TCanvas>()), glyph_(std::make_unique<TButtonGlyph>()) {
  glyph_->OnChange = TNotifyEvent(this, &TBitBtnNew::GlyphChanged);
}

TBitBtnNew::~TBitBtnNew() { glyph_->OnChange = nullptr; }

void TBitBtnNew::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  Params.Style |= BS_OWNERDRAW;
}

void TBitBtnNew::CreateHandle() {
  TButton::CreateHandle();
  glyph_->CreateButtonGlyph(Enabled() ? bsUp : bsDisabled);
}

void TBitBtnNew::GlyphChanged(TObject*) { Invalidate(); }

void TBitBtnNew::SetGlyph(TBitmap* Value) {
  glyph_->SetGlyph(Value);
  modifiedGlyph_ = true;
  Invalidate();
}

HPALETTE TBitBtnNew::GetPalette() { return glyph_->Glyph()->Palette(); }

TBitBtnKind TBitBtnNew::Kind() {
  // The read itself turns a kind whose settings were changed into bkCustom.
  if (kind_ != bkCustom && (!ButtonMatchesKind(this, kind_) || modifiedGlyph_)) kind_ = bkCustom;
  return kind_;
}

void TBitBtnNew::SetKind(TBitBtnKind Value) {
  if (Value == kind_) return;
  if (Value != bkCustom) {
    ApplyButtonKind(this, Value);
    glyph_->SetGlyph(KindGlyph(Value));
    glyph_->SetNumGlyphs(2);
    modifiedGlyph_ = false;
  }
  kind_ = Value;
  Invalidate();
}

void TBitBtnNew::SetLayout(TButtonLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TBitBtnNew::SetMargin(int Value) {
  if (Value == margin_ || Value < -1) return;
  margin_ = Value;
  Invalidate();
}

void TBitBtnNew::SetSpacing(int Value) {
  if (spacing_ == Value) return;
  spacing_ = Value;
  Invalidate();
}

void TBitBtnNew::SetNumGlyphs(TNumGlyphs Value) {
  glyph_->SetNumGlyphs(std::min(Value, 4));
  Invalidate();
}

void TBitBtnNew::SetStyle(TButtonStyle Value) {
  if (style_ == Value) return;
  style_ = Value;
  Invalidate();
}

void TBitBtnNew::SetButtonStyle(bool ADefault) {
  TButton::SetButtonStyle(ADefault);
  if (ADefault != isFocused_) {
    isFocused_ = ADefault;
    Refresh();
  }
}

std::unique_ptr<TBitmap> ActionGlyph(TObject* Action) {
  auto* action = dynamic_cast<TCustomAction*>(Action);
  TCustomImageList* images = action && action->ActionList() ? action->ActionList()->Images() : nullptr;
  if (!images || action->ImageIndex() < 0 || action->ImageIndex() >= images->Count()) return nullptr;
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(images->Width(), images->Height());
  glyph->Canvas()->Brush()->SetColor(TColor(0xFF00FF));
  glyph->Canvas()->FillRect(TRect{0, 0, images->Width(), images->Height()});
  images->Draw(glyph->Canvas(), 0, 0, action->ImageIndex());
  return glyph;
}

void TBitBtnNew::ActionChange(TObject* Sender, bool CheckDefaults) {
  TButton::ActionChange(Sender, CheckDefaults);
  if (GetGlyph()->Empty())
    if (auto glyph = ActionGlyph(Sender)) SetGlyph(glyph.get());
}

bool TBitBtnNew::IsCaptionStored() {
  const String own = BitBtnKindInfo(Kind()).Caption;
  return CompareStringA(LOCALE_USER_DEFAULT, 0, Caption().c_str(), -1, own.c_str(), -1) != CSTR_EQUAL;
}

void TBitBtnNew::Click() {
  if (kind_ == bkHelp) {
    for (TControl* c = this; c; c = c->Parent())
      if (c->HelpContext() != 0) {
        Application->HelpContext(c->HelpContext());
        return;
      }
  } else if (kind_ == bkClose) {
    if (TCustomForm* form = GetParentForm(this)) {
      form->Close();
      return;
    }
  }
  TButton::Click();
}

void TBitBtnNew::DrawItem(const DRAWITEMSTRUCT& DrawItemStruct) {
  canvas_->SetHandle(DrawItemStruct.hDC);
  const TRect client = DrawItemStruct.rcItem;
  TRect r = client;
  const bool pressed = DrawItemStruct.itemState & ODS_SELECTED;
  const bool focused = DrawItemStruct.itemState & ODS_FOCUS;
  const TButtonState state = !Enabled() ? bsDisabled : pressed ? bsDown : bsUp;

  canvas_->Pen()->SetWidth(1);
  canvas_->Pen()->SetColor(clBtnShadow);
  canvas_->Brush()->SetStyle(bsSolid);
  const TColor face = Down ? DownColor : pressed ? PressColor : mouseInside_ ? OnMouseColor : Color();
  canvas_->Brush()->SetColor(face);
  canvas_->Rectangle(r);
  if (Down || pressed || mouseInside_) InflateRect(&r, -1, -1);
  if (isFocused_) {
    r = client;
    InflateRect(&r, -1, -1);
  }
  canvas_->Font()->Assign(Font());
  if (pressed) OffsetRect(&r, 1, 1);
  glyph_->Draw(canvas_.get(), r, TPoint{0, 0}, Caption(), layout_, margin_, spacing_, state, true,
               DrawTextBiDiModeFlags(0));
  if (isFocused_ && focused) {
    // The dotted frame inverts through the context's background and text colours, which the glyph leaves as it
    // needed them (both black: no pixel changed). Through the face colour it shows black on any face.
    SetBkColor(DrawItemStruct.hDC, ColorToRGB(face));
    SetTextColor(DrawItemStruct.hDC, ColorToRGB(clBlack));
    TRect focus = client;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(DrawItemStruct.hDC, &focus);
  }
  canvas_->SetHandle(nullptr);
}

void TBitBtnNew::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM:
      if (Message.LParam) DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = TRUE;
      return;
    case CN_MEASUREITEM:
      if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)) {
        item->itemWidth = UINT(Width());
        item->itemHeight = UINT(Height());
      }
      Message.Result = TRUE;
      return;
    case CM_MOUSEENTER:
      TButton::Dispatch(Message);
      mouseInside_ = true;
      Repaint();
      return;
    case CM_MOUSELEAVE:
      TButton::Dispatch(Message);
      mouseInside_ = false;
      Repaint();
      return;
    case WM_RBUTTONDOWN:
      if (RightClick) RightClick(this);
      return;
    case WM_LBUTTONDBLCLK:
      // A double click is one more press.
      Message.Msg = WM_LBUTTONDOWN;
      TButton::Dispatch(Message);
      Message.Msg = WM_LBUTTONDBLCLK;
      return;
    default: break;
  }
  TButton::Dispatch(Message);
  if (Message.Msg == CM_FONTCHANGED || Message.Msg == CM_ENABLEDCHANGED) Invalidate();
}
