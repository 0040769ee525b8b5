// The picture button with its four bitmaps and the windowless glyph.

#include "controls/Gscollection.h"
#include "controls/GscollectionInternal.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"

namespace Gscollection {

using namespace detail;

// ---- Glyph button ----

TGsGlyphButton::TGsGlyphButton(TComponent* AOwner)
    : TCustomControl(AOwner),
      compose_(std::make_unique<TBitmap>()),
      downImage_(std::make_unique<TBitmap>()),
      hoverImage_(std::make_unique<TBitmap>()),
      image_(std::make_unique<TBitmap>()),
      disabledImage_(std::make_unique<TBitmap>()) {
  SetParentColor(true);
  SetAutoSize(false);
  SetBounds(Left(), Top(), 75, 23);
  for (TBitmap* b : {downImage_.get(), hoverImage_.get(), image_.get(), disabledImage_.get()}) {
    b->OnChange = TNotifyEvent(this, &TGsGlyphButton::DoImageChange);
  }
}

void TGsGlyphButton::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Invalidate();
}

void TGsGlyphButton::SetBackgroundDrawStyle(TBackgroundDrawStyle Value) {
  backgroundDrawStyle_ = Value;
  Invalidate();
}

void TGsGlyphButton::SetChecked(bool Value) {
  checked_ = Value;
  Invalidate();
}

void TGsGlyphButton::SetDisabledImage(TBitmap* Value) {
  disabledImage_->Assign(Value);
  Invalidate();
}

void TGsGlyphButton::SetDown(bool Value) {
  down_ = Value;
  Invalidate();
}

void TGsGlyphButton::SetMargin(int Value) {
  margin_ = Value;
  Invalidate();
}

void TGsGlyphButton::SetTransparent(bool Value) {
  transparent_ = Value;
  DoImageChange(image_.get());
  DoImageChange(downImage_.get());
  DoImageChange(hoverImage_.get());
}

void TGsGlyphButton::DoImageChange(TObject* Sender) {
  if (AutoSize() && !image_->Empty()) {
    SetBounds(Left(), Top(), image_->Width(), image_->Height());
    Invalidate();
  }
  auto* bitmap = dynamic_cast<TBitmap*>(Sender);
  if (transparent_ && bitmap) MakeCornerTransparent(bitmap);
}

bool TGsGlyphButton::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (ComponentState().Contains(csDesigning) && (image_->Width() == 0 || image_->Height() == 0)) return true;
  if (Align() == alNone || Align() == alLeft || Align() == alRight) NewWidth = image_->Width();
  if (Align() == alNone || Align() == alTop || Align() == alBottom) NewHeight = image_->Height();
  return true;
}

void TGsGlyphButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  pressed_ = true;
  Invalidate();
}

void TGsGlyphButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  pressed_ = false;
  if (Button == mbLeft && AutoCheck && PointIn(ClientRect(), X, Y)) {
    checked_ = !checked_;
  }
  Invalidate();
}

void TGsGlyphButton::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  if (image_->Empty()) {
    canvas->Pen()->SetColor(clGrayText);
    canvas->Pen()->SetStyle(psDot);
    canvas->Rectangle(client);
    canvas->Pen()->SetStyle(psSolid);
  } else {
    if (backgroundDrawStyle_ == bdsOpaque) {
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(client);
    } else if (backgroundDrawStyle_ == bdsTransparent) {
      Gsshareddraw::DrawTransparent(this, canvas);
    }
    TBitmap* picture = image_.get();
    if (!Enabled())
      picture = disabledImage_.get();
    else if (down_ || pressed_ || checked_)
      picture = downImage_.get();
    else if (hover_)
      picture = hoverImage_.get();
    // The picture is composed over what lies under it and cut to the size of Image.
    const TRect r{0, 0, image_->Width(), image_->Height()};
    compose_->SetPixelFormat(pf24bit);
    compose_->SetSize(r.right, r.bottom);
    compose_->Canvas()->CopyRect(r, canvas, r);
    compose_->Canvas()->Draw(0, 0, picture);
    canvas->CopyRect(r, compose_->Canvas(), r);
  }
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsClear);
  Gssharedcommon::TGraphicsProvider::DrawTextRect(
      canvas, TRect{client.left + margin_, client.top, client.right - margin_, client.bottom}, alignment_, Caption(),
      bdLeftToRight);
  canvas->Brush()->SetStyle(bsSolid);
}

void TGsGlyphButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      if (!ComponentState().Contains(csDesigning)) {
        hover_ = Message.Msg == CM_MOUSEENTER;
        Invalidate();
      }
      break;
    case CM_TEXTCHANGED: Invalidate(); break;
    case WM_ERASEBKGND: Message.Result = ComponentState().Contains(csDesigning) || transparent_ ? 0 : 1; break;
    default: TCustomControl::Dispatch(Message);
  }
}

// ---- Glyph ----

TGsGlyph::TGsGlyph(TComponent* AOwner) : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
  SetControlStyle(ControlStyle() << csOpaque);
  glyph_->OnChange = TNotifyEvent(this, &TGsGlyph::DoGlyphChange);
  SetBounds(Left(), Top(), 100, 100);
}

void TGsGlyph::SetAutoSize(bool Value) {
  autoSize_ = Value;
  ResizeGlyph();
}

void TGsGlyph::SetGlyph(TBitmap* Value) {
  glyph_->Assign(Value);
  ResizeGlyph();
}

void TGsGlyph::ResizeGlyph() {
  if (autoSize_ && !glyph_->Empty()) SetBounds(Left(), Top(), glyph_->Width(), glyph_->Height());
}

void TGsGlyph::SetTransparent(bool Value) {
  if (Value == transparent_) return;
  SetControlStyle(Value ? ControlStyle() >> csOpaque : ControlStyle() << csOpaque);
  Invalidate();
  transparent_ = Value;
}

void TGsGlyph::Paint() {
  TCanvas* canvas = Canvas();
  if (glyph_->Empty()) {
    if (ComponentState().Contains(csDesigning)) {
      canvas->Pen()->SetColor(clGrayText);
      canvas->Pen()->SetStyle(psDot);
      canvas->Brush()->SetColor(Color());
      canvas->Rectangle(ClientRect());
      canvas->Pen()->SetStyle(psSolid);
    }
    return;
  }
  if (glyph_->PixelFormat() == pf32bit) {
    if (transparent_)
      Gsshareddraw::ApplyBitmap(canvas, 0, 0, glyph_.get());
    else
      Gsshareddraw::DrawBitmap(canvas, 0, 0, glyph_.get(), Color());
  } else {
    canvas->Draw(0, 0, glyph_.get());
  }
}

}  // namespace Gscollection
