// The framed image and the panel: a picture in a sunken well, and a container with backgrounds, pen borders and
// inner margins.

#include <cmath>

#include "controls/Gscollection.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"

namespace Gscollection {

using Gsthemessupport::IsThemed;

namespace {

// A one-pixel sunken edge: shadow on top and left, highlight on bottom and right.
void SunkenEdge(TCanvas* Canvas, const TRect& R) {
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetColor(clBtnShadow);
  Canvas->MoveTo(R.left, R.bottom - 1);
  Canvas->LineTo(R.left, R.top);
  Canvas->LineTo(R.right - 1, R.top);
  Canvas->Pen()->SetColor(clBtnHighlight);
  Canvas->LineTo(R.right - 1, R.bottom - 1);
  Canvas->LineTo(R.left - 1, R.bottom - 1);
}

}  // namespace

// ---- Framed image ----

TGsImage::TGsImage(TComponent* AOwner) : TCustomControl(AOwner), picture_(std::make_unique<TPicture>()) {
  picture_->OnChange = TNotifyEvent(this, &TGsImage::DoPictureChange);
  SetTabStop(false);
}

TGsImage::~TGsImage() { picture_->OnChange = nullptr; }

void TGsImage::SetDrawFrame(bool Value) {
  drawFrame_ = Value;
  Invalidate();
}

void TGsImage::SetFrameSize(int Value) {
  frameSize_ = Value;
  Invalidate();
}

void TGsImage::SetMargin(int Value) {
  margin_ = Value;
  Invalidate();
}

void TGsImage::SetPicture(TPicture* Value) {
  picture_->Assign(Value);
  Invalidate();
}

void TGsImage::SetShowFocus(bool Value) {
  showFocus_ = Value;
  Invalidate();
}

void TGsImage::SetCenter(bool Value) {
  center_ = Value;
  Invalidate();
}

void TGsImage::SetDrawBackground(bool Value) {
  drawBackground_ = Value;
  Invalidate();
}

void TGsImage::RefreshPicture() {
  TGraphic* graphic = picture_->Graphic();
  if (graphic && !graphic->Empty()) Invalidate();
}

void TGsImage::DoPictureChange(TObject*) { RefreshPicture(); }

void TGsImage::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!FocusImage || Focused()) return;
  if (CanFocus()) SetFocus();
  RefreshPicture();
}

void TGsImage::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; break;
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(Message);
      RefreshPicture();
      break;
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      Invalidate();
      break;
    default: TCustomControl::Dispatch(Message); break;
  }
}

TRect TGsImage::GetPictureRect(const TRect& Area, TGraphic* Graphic) const {
  const int aw = Area.right - Area.left, ah = Area.bottom - Area.top;
  const int gw = Graphic->Width(), gh = Graphic->Height();
  if (center_) {
    const int left = Area.left + aw / 2 - gw / 2, top = Area.top + ah / 2 - gh / 2;
    TRect r{left, top, left + gw, top + gh};
    InflateRect(&r, frameSize_, frameSize_);
    return r;
  }
  // Nothing to scale: callers draw no picture for an empty rectangle.
  if (gw <= 0 || gh <= 0 || aw <= 0 || ah <= 0) return TRect{Area.left, Area.top, Area.left, Area.top};
  const double sx = static_cast<double>(aw) / gw, sy = static_cast<double>(ah) / gh;
  const double s = std::min(sx, sy);
  const int nw = static_cast<int>(std::nearbyint(gw * s)), nh = static_cast<int>(std::nearbyint(gh * s));
  if (sx < sy) {
    const int top = Area.top + (ah / 2 - nh / 2);
    return TRect{Area.left, top, Area.left + nw, top + nh};
  }
  const int left = Area.left + (aw / 2 - nw / 2);
  return TRect{left, Area.top, left + nw, Area.top + nh};
}

void TGsImage::PaintFrame(TRect R, int Count) {
  Canvas()->Brush()->SetColor(Focused() ? clHighlight : clBtnFace);
  for (int i = 0; i < Count; ++i) {
    Canvas()->FrameRect(R);
    InflateRect(&R, -1, -1);
  }
}

void TGsImage::PaintPicture(const TRect& R, TGraphic* Graphic) {
  if (drawFrame_) PaintFrame(R, frameSize_);
  TRect inner = R;
  if (drawFrame_) InflateRect(&inner, -frameSize_, -frameSize_);
  if (inner.right > inner.left && inner.bottom > inner.top) Canvas()->StretchDraw(inner, Graphic);
}

void TGsImage::PaintBackground(const TRect& R) {
  if (IsThemed()) {
    Gsthemessupport::ThemeRect(Handle(), Canvas()->Handle(), R, "listview", 1, 1);
    return;
  }
  SunkenEdge(Canvas(), R);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(TRect{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1});
}

void TGsImage::Paint() {
  const TRect client = ClientRect();
  TRect area = client;
  InflateRect(&area, -(margin_ + 1), -(margin_ + 1));
  TGraphic* graphic = picture_->Graphic();
  TCanvas* canvas = Canvas();
  if (!graphic || graphic->Empty()) {
    PaintBackground(client);
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsClear);
    Gsshareddraw::DrawText(canvas, client, taCenter, Caption(), true);
    return;
  }
  const TRect picture = GetPictureRect(area, graphic);
  const bool hasExtent = picture.right > picture.left && picture.bottom > picture.top;
  if (hasExtent && !drawBackground_)
    ExcludeClipRect(canvas->Handle(), picture.left, picture.top, picture.right, picture.bottom);
  PaintBackground(client);
  Gsshareddraw::SetClipRect(canvas, client);
  if (!hasExtent) return;
  PaintPicture(picture, graphic);
  if (Focused() && showFocus_) DrawBlackWhiteFocusRect(canvas, picture);
}

// ---- Panel ----

TGsPanel::TGsPanel(TComponent* AOwner)
    : TCustomControl(AOwner), borderPen_(std::make_unique<TPen>()), innerMargins_(std::make_unique<TGsMargins>()) {
  borderPen_->SetColor(clBlack);
  borderPen_->OnChange = TNotifyEvent(this, &TGsPanel::DoPenChange);
  innerMargins_->OnChange = TNotifyEvent(this, &TGsPanel::DoMarginsChange);
  SetControlStyle(
      TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable});
  Gsthemessupport::SchemeNotification(this);
}

TGsPanel::~TGsPanel() {
  Gsthemessupport::RemoveSchemeNotification(this);
  borderPen_->OnChange = nullptr;
  innerMargins_->OnChange = nullptr;
}

void TGsPanel::DoPenChange(TObject*) { Invalidate(); }

void TGsPanel::DoMarginsChange(TObject*) {
  Invalidate();
  Realign();
}

void TGsPanel::SetAdaptiveColors(bool Value) {
  adaptiveColors_ = Value;
  Invalidate();
}

void TGsPanel::SetBackgroundStyle(TGsPanelBackgroundStyle Value) {
  backgroundStyle_ = Value;
  Invalidate();
}

void TGsPanel::SetBorderPen(TPen* Value) {
  borderPen_->Assign(Value);
  Invalidate();
}

void TGsPanel::SetColorScheme(TColorScheme Value) {
  colorScheme_ = Value;
  Invalidate();
}

void TGsPanel::SetInnerMargins(TGsMargins* Value) {
  innerMargins_->Assign(Value);
  Realign();
}

void TGsPanel::SetPanelBorders(TPanelBorders Value) {
  panelBorders_ = Value;
  Invalidate();
}

void TGsPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Rect.left += innerMargins_->Left();
  Rect.top += innerMargins_->Top();
  Rect.right -= innerMargins_->Right();
  Rect.bottom -= innerMargins_->Bottom();
}

bool TGsPanel::CanAutoSize(int& NewWidth, int& NewHeight) {
  TCustomControl::CanAutoSize(NewWidth, NewHeight);
  Canvas()->Font()->Assign(Font());
  const int w = Gsclasses::GetTextWidth(Canvas(), Caption()) + innerMargins_->Right() + innerMargins_->Left() + 2;
  const int h = Gsclasses::GetTextHeight(Canvas(), Caption()) + innerMargins_->Top() + innerMargins_->Bottom();
  NewWidth = std::max(NewWidth, w);
  NewHeight = std::max(NewHeight, h);
  return true;
}

void TGsPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = FullRepaint ? 0 : 1; break;
    case WM_WINDOWPOSCHANGED:
      TCustomControl::Dispatch(Message);
      // What shows through has to follow the panel's new place.
      if (backgroundStyle_ == pbTransparent) Invalidate();
      break;
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      Invalidate();
      break;
    default: TCustomControl::Dispatch(Message); break;
  }
}

void TGsPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  const int w = borderPen_->Width();
  if (borderPen_->Style() == psSolid) {
    if (panelBorders_.Contains(boLeft)) r.left += w;
    if (panelBorders_.Contains(boTop)) r.top += w;
    if (panelBorders_.Contains(boRight)) r.right -= w;
    if (panelBorders_.Contains(boBottom)) r.bottom -= w;
  }
  const TColor colour =
      adaptiveColors_ ? Gsthemessupport::SchemeColor(Gsthemessupport::seBtnFace, colorScheme_) : Color();
  canvas->Font()->Assign(Font());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(colour);
  switch (backgroundStyle_) {
    case pbControl:
      if (IsThemed())
        Gsthemessupport::ThemeRect(Handle(), canvas->Handle(), r, "edit", 1, 0);
      else
        canvas->FillRect(r);
      break;
    case pbHorzGradient: Gsshareddraw::DrawHorzGradient(canvas, r, clWindow, colour); break;
    case pbSolid: canvas->FillRect(r); break;
    case pbTransparent: Gsshareddraw::DrawTransparent(this, canvas); break;
    case pbVertGradient: Gsshareddraw::DrawVertGradient(canvas, r, clWindow, colour); break;
  }
  canvas->Brush()->SetStyle(bsClear);
  Gsshareddraw::DrawText(canvas, r, taCenter, Caption(), true);
  canvas->Pen()->Assign(borderPen_.get());
  const int cw = ClientWidth(), ch = ClientHeight();
  const int h1 = w / 2, h2 = (w + 1) / 2;
  if (panelBorders_.Contains(boLeft)) {
    canvas->MoveTo(h1, 0);
    canvas->LineTo(h1, ch);
  }
  if (panelBorders_.Contains(boTop)) {
    canvas->MoveTo(0, h1);
    canvas->LineTo(cw, h1);
  }
  if (panelBorders_.Contains(boBottom)) {
    canvas->MoveTo(0, ch - h2);
    canvas->LineTo(cw, ch - h2);
  }
  if (panelBorders_.Contains(boRight)) {
    canvas->MoveTo(cw - h2, 0);
    canvas->LineTo(cw - h2, ch - 1);
  }
}

}  // namespace Gscollection
