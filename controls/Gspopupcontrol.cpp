#include "controls/Gspopupcontrol.h"

#include "controls/Gssharedcommon.h"
#include "controls/Gsthemessupport.h"

namespace Gspopupcontrol {

TGsMiniButton::TGsMiniButton(TComponent* AOwner) : TGraphicControl(AOwner), glyph_(std::make_unique<TBitmap>()) {}

TGsMiniButton::~TGsMiniButton() = default;

void TGsMiniButton::SetGlyph(TBitmap* Value) { glyph_->Assign(Value); }

void TGsMiniButton::SetKind(TSmallButtonKind Value) {
  kind_ = Value;
  Invalidate();
}

void TGsMiniButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  down_ = true;
  Invalidate();
}

void TGsMiniButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  down_ = false;
  Invalidate();
}

void TGsMiniButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (Gsthemessupport::IsThemed()) {
    const HWND window = Parent() ? Parent()->Handle() : nullptr;
    if (kind_ == sbkNormal)
      Gsthemessupport::ThemeRect(window, canvas->Handle(), r, "button", 1, down_ ? 3 : hover_ ? 2 : 1);
    else
      Gsthemessupport::ThemeRect(window, canvas->Handle(), r, "toolbar", 1, down_ ? 3 : hover_ ? 2 : 1);
  } else {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(r);
    RECT edge = r;
    DrawEdge(canvas->Handle(), &edge, down_ ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
  if (!glyph_->Empty()) {
    Gssharedcommon::TDrawProvider::ApplyBitmap(canvas, Width() / 2 - glyph_->Width() / 2,
                                               Height() / 2 - glyph_->Height() / 2, glyph_.get());
  }
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsClear);
  Gssharedcommon::DrawTextRect(canvas, r, taCenter, Caption(), bdLeftToRight);
}

void TGsMiniButton::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TGraphicControl::Dispatch(Message);
}

}  // namespace Gspopupcontrol
