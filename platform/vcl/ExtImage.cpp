// TImage: a picture shown as it is, centred, stretched or scaled down in proportion.
#include "platform/vcl/ExtCtrls.h"

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(std::make_unique<TPicture>()) {
  SetControlStyle(ControlStyle() + TControlStyle{csReplicatable});
  SetBounds(0, 0, 105, 105);
  picture_->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
  picture_->OnProgress = [this](TObject* Sender, TProgressStage Stage, Byte Percent, bool RedrawNow, const TRect& R,
                                const String& Msg) {
    if (OnProgress) OnProgress(Sender, Stage, Percent, RedrawNow, R, Msg);
  };
}

TImage::~TImage() {
  picture_->OnChange = nullptr;
  picture_->OnProgress = nullptr;
}

TCanvas* TImage::Canvas() {
  // Drawing on an image draws on its picture; an empty one becomes a bitmap of the control's size.
  if (!picture_->Graphic()) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Width(), Height());
    picture_->SetGraphic(bitmap.get());
  }
  TBitmap* bitmap = dynamic_cast<TBitmap*>(picture_->Graphic());
  if (!bitmap) throw EInvalidOperation("Can only modify an image if it contains a bitmap");
  return bitmap->Canvas();
}

void TImage::PictureChanged(TObject*) {
  if (AutoSize() && picture_->Width() > 0 && picture_->Height() > 0)
    SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
  if (TGraphic* g = picture_->Graphic()) {
    if (g->Transparent() != transparent_) g->SetTransparent(transparent_);
    // An image that covers itself completely needs nothing painted behind it.
    const bool opaque =
        !transparent_ && !stretch_ && !center_ && !proportional_ && g->Width() >= Width() && g->Height() >= Height();
    SetControlStyle(opaque ? ControlStyle() << csOpaque : ControlStyle() >> csOpaque);
  }
  if (!drawing_) Invalidate();
}

TRect TImage::DestRect() {
  int w = picture_->Width();
  int h = picture_->Height();
  const int cw = ClientWidth();
  const int ch = ClientHeight();
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    if (proportional_ && w > 0 && h > 0) {
      const double aspect = static_cast<double>(w) / h;
      if (w > h) {
        w = cw;
        h = static_cast<int>(cw / aspect);
        if (h > ch) {
          h = ch;
          w = static_cast<int>(ch * aspect);
        }
      } else {
        h = ch;
        w = static_cast<int>(ch * aspect);
        if (w > cw) {
          w = cw;
          h = static_cast<int>(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r{0, 0, w, h};
  if (center_) OffsetRect(&r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  TGraphic* g = picture_->Graphic();
  if (!g || g->Empty()) return;
  const bool saved = drawing_;
  drawing_ = true;
  TGraphicControl::Canvas()->StretchDraw(DestRect(), g);
  drawing_ = saved;
}

bool TImage::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (picture_->Width() <= 0 || picture_->Height() <= 0) return false;
  NewWidth = picture_->Width();
  NewHeight = picture_->Height();
  return true;
}

void TImage::SetCenter(bool Value) {
  if (center_ == Value) return;
  center_ = Value;
  PictureChanged(this);
}

void TImage::SetProportional(bool Value) {
  if (proportional_ == Value) return;
  proportional_ = Value;
  PictureChanged(this);
}

void TImage::SetStretch(bool Value) {
  if (stretch_ == Value) return;
  stretch_ = Value;
  PictureChanged(this);
}

void TImage::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  PictureChanged(this);
}
