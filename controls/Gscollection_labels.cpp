// The link label (a hyperlink look with an optional picture) and the HTML label (word-wrapped HTML text with
// clickable links).

#include <algorithm>

#include "controls/Gscollection.h"
#include "controls/GscollectionInternal.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"

namespace Gscollection {

using namespace detail;

using Gssharedcommon::TGraphicsProvider;

// ---- Link label ----

TGsLinkLabel::TGsLinkLabel(TComponent* AOwner) : TCustomControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable});
  SetDoubleBuffered(true);
  SetParentColor(true);
  SetTabStop(false);
  HoverColor = Font()->Color();
  glyph_->OnChange = TNotifyEvent(this, &TGsLinkLabel::DoGlyphChange);
  SetAutoSize(true);
}

TGsLinkLabel::~TGsLinkLabel() {
  if (images_) images_->RemoveFreeNotification(this);
}

bool TGsLinkLabel::HasImage() const {
  return displayMode_ == dmImageList && images_ && imageIndex_ >= 0 && imageIndex_ < images_->Count();
}

void TGsLinkLabel::Changed() {
  if (AutoSize())
    AdjustSize();
  else
    Invalidate();
}

void TGsLinkLabel::SetDisplayMode(TLinkLabelDisplayMode Value) {
  displayMode_ = Value;
  Changed();
}

void TGsLinkLabel::SetImageIndex(TImageIndex Value) {
  imageIndex_ = Value;
  Invalidate();
}

void TGsLinkLabel::SetImages(TCustomImageList* Value) {
  if (images_ && images_ != Value) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (images_) images_->FreeNotification(this);
  Changed();
}

void TGsLinkLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

void TGsLinkLabel::SetTextDistance(int Value) {
  textDistance_ = Value;
  Changed();
}

void TGsLinkLabel::SetTransparent(bool Value) {
  transparent_ = Value;
  Invalidate();
}

void TGsLinkLabel::SetTransparentColor(TColor Value) {
  transparentColor_ = Value;
  glyph_->SetTransparent(true);
  glyph_->SetTransparentColor(Value);
}

void TGsLinkLabel::SetVertSpacing(int Value) {
  vertSpacing_ = Value;
  Changed();
}

void TGsLinkLabel::DoGlyphChange(TObject*) {
  // The glyph always ends transparent in its bottom-left pixel's colour.
  MakeCornerTransparent(glyph_.get());
  Changed();
}

void TGsLinkLabel::SetName(const String& Value) {
  TCustomControl::SetName(Value);
  if (!ComponentState().Contains(csLoading) && Caption().empty()) SetCaption(Value);
}

void TGsLinkLabel::MakeAutoSize(int& W, int& H) {
  if (!HandleAllocated()) return;
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  H = canvas->TextHeight(Caption());
  W = canvas->TextWidth(Caption()) + 1;
  if (displayMode_ == dmGlyph && !glyph_->Empty()) {
    H = std::max(H, glyph_->Height());
    W += glyph_->Width() + textDistance_;
  }
  if (HasImage()) {
    H = std::max(H, images_->Height());
    W += images_->Width() + textDistance_;
  }
  H += vertSpacing_;
}

bool TGsLinkLabel::CanAutoSize(int& NewWidth, int& NewHeight) {
  int w = NewWidth, h = NewHeight;
  MakeAutoSize(w, h);
  if (Align() == alNone || Align() == alLeft || Align() == alRight) NewWidth = w;
  if (Align() == alNone || Align() == alTop || Align() == alBottom) NewHeight = h;
  return true;
}

void TGsLinkLabel::RefreshText() {
  if (!HandleAllocated()) return;
  RECT r{0, 0, ClientWidth(), ClientHeight()};
  if (!glyph_->Empty()) r.left = glyph_->Width() + textDistance_;
  InvalidateRect(Handle(), &r, FALSE);
}

void TGsLinkLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (TabStop()) {
    SetFocus();
    Invalidate();
  }
}

void TGsLinkLabel::Paint() {
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  if (transparent_) {
    Gsshareddraw::DrawTransparent(this, canvas);
  } else {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
  }
  int x = 0;
  if (displayMode_ == dmGlyph && !glyph_->Empty()) {
    glyph_->SetTransparent(true);
    Gsshareddraw::ApplyBitmap(canvas, 0, Height() / 2 - glyph_->Height() / 2, glyph_.get());
    x = glyph_->Width() + textDistance_;
  }
  if (HasImage()) {
    images_->Draw(canvas, x, Height() / 2 - images_->Height() / 2, imageIndex_, true);
    x += images_->Width() + textDistance_;
  }
  if (hover_) {
    canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsUnderline});
    canvas->Font()->SetColor(HoverColor);
  }
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  TGraphicsProvider::DrawTextRect(canvas, TRect{x, 0, Width(), Height()}, taLeftJustify, Caption(), bdLeftToRight);
  if (Focused()) TGraphicsProvider::DrawFocused(canvas, TRect{0, 0, Width(), Height()}, false);
}

void TGsLinkLabel::Dispatch(TMessage& Message) {
  const bool designing = ComponentState().Contains(csDesigning);
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      if (!designing) {
        hover_ = Message.Msg == CM_MOUSEENTER;
        RefreshText();
      }
      break;
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(Message);
      RefreshText();
      break;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      HoverColor = Font()->Color();
      Changed();
      break;
    case CM_TEXTCHANGED:
      Invalidate();
      Realign();
      Changed();
      break;
    case WM_KILLFOCUS:
    case CM_ENTER:
    case CM_EXIT:
      TCustomControl::Dispatch(Message);
      Invalidate();
      break;
    case WM_ERASEBKGND: Message.Result = 1; break;
    case WM_WINDOWPOSCHANGED:
      TCustomControl::Dispatch(Message);
      if (transparent_) Invalidate();
      break;
    default: TCustomControl::Dispatch(Message);
  }
}

// ---- HTML label ----

TGsHtmlLabel::TGsHtmlLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() >> csOpaque);
  SetParentColor(true);
}

Gssharedcommon::THtmlInfo TGsHtmlLabel::Process(Gssharedcommon::TRenderingType Mode, TPoint Point) {
  return Gssharedcommon::ProcessHTML(Canvas(), ClientRect(), caption_, Point, Gsclasses::TIndent{0, 0}, Mode,
                                     Gsclasses::wkWordWrap);
}

void TGsHtmlLabel::SetCaption(const String& Value) {
  caption_ = Value;
  Invalidate();
  AdjustBounds();
}

void TGsHtmlLabel::SetTransparent(bool Value) {
  if (Value != Transparent()) {
    SetControlStyle(Value ? ControlStyle() >> csOpaque : ControlStyle() << csOpaque);
    Invalidate();
  }
  transparentStored_ = true;
}

void TGsHtmlLabel::AdjustBounds() {
  if (ComponentState().Contains(csReading) || !AutoSize()) return;
  Canvas()->SetFont(Font());
  const Gssharedcommon::THtmlInfo extent = Process(Gssharedcommon::rtMeasure);
  SetHeight(extent.ExtentBottom);
  SetWidth(extent.ExtentRight);
}

bool TGsHtmlLabel::CanAutoSize(int& NewWidth, int& NewHeight) {
  Canvas()->SetFont(Font());
  const Gssharedcommon::THtmlInfo extent = Process(Gssharedcommon::rtMeasure);
  NewWidth = extent.ExtentRight;
  NewHeight = extent.ExtentBottom;
  return true;
}

void TGsHtmlLabel::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(Color());
  if (!Transparent()) canvas->FillRect(ClientRect());
  canvas->SetFont(Font());
  Process(Gssharedcommon::rtDraw);
}

void TGsHtmlLabel::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  const bool overLink = !Process(Gssharedcommon::rtMouse, TPoint{X, Y}).LinkTarget.empty();
  Screen->SetCursor(overLink ? crHandPoint : savedCursor_);
}

void TGsHtmlLabel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  const String href = Process(Gssharedcommon::rtMouse, TPoint{X, Y}).LinkTarget;
  if (!href.empty() && OnLinkClick) OnLinkClick(this, href);
}

void TGsHtmlLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSELEAVE:
      TGraphicControl::Dispatch(Message);
      if (Screen->Cursor() == crHandPoint) Screen->SetCursor(savedCursor_);
      break;
    case WM_SETCURSOR:
      TGraphicControl::Dispatch(Message);
      savedCursor_ = Cursor();
      break;
    default: TGraphicControl::Dispatch(Message);
  }
}

}  // namespace Gscollection
