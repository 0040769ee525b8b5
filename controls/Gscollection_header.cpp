// The header panel: a caption header over a body that folds sideways to a narrow strip and back.

#include "controls/Gscollection.h"
#include "controls/GscollectionInternal.h"
#include "controls/Gsshareddraw.h"

namespace Gscollection {

using namespace detail;

using namespace Gsthemessupport;

TGsHeaderPanel::TGsHeaderPanel(TComponent* AOwner)
    : TCustomControl(AOwner),
      glyph_(std::make_unique<TBitmap>()),
      headerFont_(std::make_unique<TFont>()),
      innerMargins_(std::make_unique<TGsMargins>()),
      picture_(std::make_unique<TPicture>()) {
  SetControlStyle(
      TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable});
  SetBorderWidth(1);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(Left(), Top(), 245, 245);
  headerFont_->Assign(Font());
  headerFont_->OnChange = TNotifyEvent(this, &TGsHeaderPanel::DoHeaderFontChange);
  glyph_->OnChange = TNotifyEvent(this, &TGsHeaderPanel::DoGlyphChange);
  innerMargins_->OnChange = TNotifyEvent(this, &TGsHeaderPanel::DoMarginsChange);
  picture_->OnChange = TNotifyEvent(this, &TGsHeaderPanel::DoPictureChange);
  SchemeNotification(this);
}

TGsHeaderPanel::~TGsHeaderPanel() { RemoveSchemeNotification(this); }

void TGsHeaderPanel::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  Filer->DefineProperty("FullWidth", TReaderProc(this, &TGsHeaderPanel::ReadFullWidth),
                        TWriterProc(this, &TGsHeaderPanel::WriteFullWidth), true);
}

void TGsHeaderPanel::ReadFullWidth(TReader* Reader) { fullWidth_ = Reader->ReadInteger(); }

void TGsHeaderPanel::WriteFullWidth(TWriter* Writer) { Writer->WriteInteger(fullWidth_); }

// ---- Properties ----

void TGsHeaderPanel::SetAdaptiveColors(bool Value) {
  adaptiveColors_ = Value;
  Invalidate();
}

void TGsHeaderPanel::SetBorderColor(TColor Value) {
  borderColor_ = Value;
  RedrawBorder();
}

void TGsHeaderPanel::SetColorScheme(TColorScheme Value) {
  colorScheme_ = Value;
  Invalidate();
}

void TGsHeaderPanel::SetDisplayStyle(TDisplayStyle Value) {
  displayStyle_ = Value;
  UpdateSize();
  Invalidate();
  Realign();
}

void TGsHeaderPanel::SetDrawDirection(TDirection Value) {
  drawDirection_ = Value;
  Invalidate();
}

void TGsHeaderPanel::SetHeaderColor(TColor Value) {
  headerColor_ = Value;
  Invalidate();
}

void TGsHeaderPanel::SetHeaderFont(TFont* Value) {
  headerFont_->Assign(Value);
  Invalidate();
}

void TGsHeaderPanel::SetHeaderSize(int Value) {
  headerSize_ = Value;
  Realign();
  Invalidate();
}

void TGsHeaderPanel::SetHeaderStyle(TGsHeaderStyle Value) {
  headerStyle_ = Value;
  Invalidate();
}

void TGsHeaderPanel::SetIndent(int Value) {
  indent_ = Value;
  Invalidate();
}

void TGsHeaderPanel::SetOptions(THeaderOptions Value) {
  options_ = Value;
  Invalidate();
}

void TGsHeaderPanel::SetPanelStyle(TGsPanelStyle Value) {
  panelStyle_ = Value;
  Invalidate();
}

void TGsHeaderPanel::CopyFontToHeader() {
  copyingFont_ = true;
  headerFont_->Assign(Font());
  copyingFont_ = false;
}

void TGsHeaderPanel::SetParentHeaderFont(bool Value) {
  parentHeaderFont_ = Value;
  if (Value) CopyFontToHeader();
}

void TGsHeaderPanel::DoHeaderFontChange(TObject*) {
  Invalidate();
  if (!copyingFont_) parentHeaderFont_ = false;
}

void TGsHeaderPanel::DoGlyphChange(TObject*) {
  Invalidate();
  MakeCornerTransparent(glyph_.get());
}

void TGsHeaderPanel::DoMarginsChange(TObject*) {
  Invalidate();
  Realign();
}

void TGsHeaderPanel::DoPictureChange(TObject*) { Invalidate(); }

// ---- Geometry ----

TRect TGsHeaderPanel::GetButtonRect() {
  const int left = !expanded_ && drawDirection_ == Gsclasses::diRightToLeft ? 4 : ClientWidth() - 21;
  const int top = headerSize_ / 2 - 9;
  return TRect{left, top, left + 18, top + 18};
}

TRect TGsHeaderPanel::GetGlyphRect() {
  const int top = headerSize_ / 2 - glyph_->Height() / 2;
  return TRect{5, top, 5 + glyph_->Width(), top + glyph_->Height()};
}

void TGsHeaderPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  if (displayStyle_ != dsPanelOnly) Rect.top += headerSize_;
  Rect.left += innerMargins_->Left();
  Rect.top += innerMargins_->Top();
  Rect.right -= innerMargins_->Right();
  Rect.bottom -= innerMargins_->Bottom();
}

void TGsHeaderPanel::UpdateSize() {
  if (displayStyle_ == dsHeaderOnly) SetClientHeight(headerSize_);
}

void TGsHeaderPanel::RefreshCollapseButton() {
  if (!HandleAllocated()) return;
  RECT r = GetButtonRect();
  InvalidateRect(Handle(), &r, FALSE);
}

void TGsHeaderPanel::SetBtnState(TButtonState Value) {
  if (Value == btnState_) return;
  btnState_ = Value;
  RefreshCollapseButton();
}

// ---- Folding ----

void TGsHeaderPanel::SetExpanded(bool Value) {
  if (!Value && Width() < 33) SetWidth(33);
  if (Value == expanded_) return;
  resizing_ = true;
  if (Value) {
    SetWidth(fullWidth_);
  } else {
    fullWidth_ = Width();
    SetWidth(CollapseWidth);
  }
  expanded_ = Value;
  if (OnChange) OnChange(this);
  if (Value) Realign();
  resizing_ = false;
}

void TGsHeaderPanel::DoCollapse(bool& Accept) {
  if (OnCollapse) OnCollapse(this, Accept);
}

void TGsHeaderPanel::DoGlyphClick() {
  if (OnGlyphClick) OnGlyphClick(this);
}

void TGsHeaderPanel::DoHeaderClick() {
  if (OnHeaderClick) OnHeaderClick(this);
}

// ---- Mouse ----

void TGsHeaderPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (PointIn(TRect{0, 0, ClientWidth(), headerSize_}, X, Y)) headerPressed_ = true;
  if (PointIn(GetButtonRect(), X, Y)) SetBtnState(btnState_ + TButtonState{Gsclasses::btDown});
}

void TGsHeaderPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (PointIn(GetButtonRect(), X, Y))
    SetBtnState(btnState_ + TButtonState{Gsclasses::btHover});
  else
    SetBtnState(btnState_ - TButtonState{Gsclasses::btHover});
}

void TGsHeaderPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (PointIn(TRect{0, 0, ClientWidth(), headerSize_}, X, Y) && headerPressed_) {
    DoHeaderClick();
    if (PointIn(GetGlyphRect(), X, Y)) DoGlyphClick();
  }
  if (options_.Contains(hoCollapseButton) && PointIn(GetButtonRect(), X, Y)) {
    if (expanded_) {
      bool accept = true;
      DoCollapse(accept);
      if (accept) SetExpanded(false);
    } else {
      SetExpanded(true);
      if (CanFocus()) SetFocus();
    }
  }
  if (options_.Contains(hoClickOnBodyExpand) && PointIn(TRect{0, headerSize_, ClientWidth(), ClientHeight()}, X, Y)) {
    SetExpanded(true);
  }
  SetBtnState(TButtonState{});
  headerPressed_ = false;
}

void TGsHeaderPanel::Dispatch(TMessage& Message) {
  constexpr UINT GSM_COLORSCHEMECHANGED = WM_USER + 100;
  switch (Message.Msg) {
    case CM_PARENTFONTCHANGED:
      TCustomControl::Dispatch(Message);
      if (ParentFont() && parentHeaderFont_) CopyFontToHeader();
      break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      SetBtnState(btnState_ - TButtonState{Gsclasses::btHover});
      break;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      UpdateSize();
      if (ComponentState().Contains(csReading) || resizing_) break;
      // A collapsed panel at its collapse width stays collapsed, whatever that width is.
      if (!expanded_ && Width() == CollapseWidth) break;
      if (Width() >= 34) {
        fullWidth_ = Width();
        SetExpanded(true);
      } else {
        SetExpanded(false);
      }
      break;
    case WM_ERASEBKGND: Message.Result = 1; break;
    case WM_NCPAINT: RedrawBorder(); break;
    case GSM_COLORSCHEMECHANGED: GSMColorSchemeChanged(Message); break;
    default: TCustomControl::Dispatch(Message);
  }
}

// Only the caption changed, and it is drawn in the header alone.
void TGsHeaderPanel::CMTextChanged(TMessage&) {
  if (HandleAllocated()) {
    RECT r{0, 0, ClientWidth(), headerSize_};
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TGsHeaderPanel::GSMColorSchemeChanged(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  Invalidate();
}

// ---- Painting ----

void TGsHeaderPanel::DrawBackground(const TRect& Rect) {
  TCanvas* canvas = Canvas();
  switch (panelStyle_) {
    case ptDefault:
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(Rect);
      break;
    case ptGradient: Gsshareddraw::DrawVertGradient(canvas, Rect, clWindow, SchemeColor(seBtnFace)); break;
    case ptInverseGradient: Gsshareddraw::DrawVertGradient(canvas, Rect, SchemeColor(seBtnFace), clWindow); break;
  }
}

void TGsHeaderPanel::Paint() {
  TCanvas* canvas = Canvas();
  const int width = ClientWidth(), height = ClientHeight();
  if (displayStyle_ == dsPanelOnly) {
    DrawBackground(ClientRect());
    return;
  }
  if (displayStyle_ != dsHeaderOnly) {
    canvas->Brush()->SetColor(Color());
    const TRect body{0, headerSize_, width, height};
    if (picture_->Graphic() && !picture_->Graphic()->Empty())
      canvas->StretchDraw(body, picture_->Graphic());
    else
      DrawBackground(body);
    if (ComponentState().Contains(csDesigning)) {
      TRect inner = innerMargins_->AsRect(width, height);
      inner.top += headerSize_;
      canvas->Brush()->SetColor(clBtnFace);
      canvas->FrameRect(TRect{inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1});
    }
  }
  canvas->SetFont(headerFont_.get());
  if (options_.Contains(hoColorSchemeFont)) canvas->Font()->SetColor(SchemeColor(seHeaderFont));
  const TRect header{0, 0, width, headerSize_};
  switch (headerStyle_) {
    case psFlat: DrawFlatHeader(header); break;
    case psNormal: DrawNormalHeader(header); break;
    case psSectionHeader: DrawSectionHeader(header); break;
    case psVista: DrawVistaHeader(header); break;
    case psWindowsLive: DrawWindowsLiveHeader(header); break;
  }
  int x = indent_, textEnd = width;
  if (options_.Contains(hoCollapseButton)) {
    const TRect button = GetButtonRect();
    DrawButton(button);
    textEnd = button.left;
  }
  if (!expanded_) return;
  if (!glyph_->Empty()) {
    const TRect g = GetGlyphRect();
    Gsshareddraw::ApplyBitmap(canvas, g.left, g.top, glyph_.get());
    x += glyph_->Width() + 7;
  }
  Gsshareddraw::DrawTextRect(canvas, TRect{x, 0, textEnd, headerSize_}, Caption(), bdLeftToRight);
}

void TGsHeaderPanel::DrawFlatHeader(const TRect& Rect) {
  Canvas()->Brush()->SetColor(headerColor_);
  Canvas()->FillRect(Rect);
}

void TGsHeaderPanel::DrawNormalHeader(const TRect& Rect) {
  TCanvas* canvas = Canvas();
  const int width = ClientWidth();
  canvas->Pen()->SetColor(clWhite);
  canvas->MoveTo(0, Rect.bottom);
  canvas->LineTo(0, Rect.top);
  canvas->LineTo(width, Rect.top);
  canvas->Pen()->SetColor(SchemeColor(seHeaderShadow, colorScheme_));
  canvas->MoveTo(0, Rect.bottom - 1);
  canvas->LineTo(width, Rect.bottom - 1);
  const TRect inner{Rect.left + 1, Rect.top + 1, Rect.right, Rect.bottom - 1};
  if (adaptiveColors_) {
    Gsshareddraw::DrawVertGradient(canvas, inner, SchemeColor(seHeaderGradientStart, colorScheme_),
                                   SchemeColor(seHeaderGradientEnd, colorScheme_));
  } else {
    Gsshareddraw::DrawVertGradient(canvas, inner, clWindow, headerColor_);
  }
}

void TGsHeaderPanel::DrawSectionHeader(const TRect& Rect) {
  TCanvas* canvas = Canvas();
  if (IsThemed()) {
    if (adaptiveColors_) {
      Gsshareddraw::DrawVertGradient(canvas, Rect, Gsshareddraw::BlendColor(clHighlight, clInactiveCaption, 112),
                                     Gsshareddraw::BlendColor(clActiveCaption, clBlack, 170));
    } else {
      Gsshareddraw::DrawVertGradient(canvas, Rect, headerColor_, Gsshareddraw::BlendColor(headerColor_, clBlack, 170));
    }
  } else if (adaptiveColors_) {
    canvas->Brush()->SetColor(clGrayText);
    canvas->FillRect(Rect);
  } else {
    Gsshareddraw::DrawVertGradient(canvas, Rect, headerColor_, Gsshareddraw::BlendColor(headerColor_, clBlack, 170));
  }
}

void TGsHeaderPanel::DrawVistaHeader(const TRect& Rect) {
  Canvas()->Brush()->SetColor(clBlack);
  Canvas()->FillRect(Rect);
  Gsshareddraw::DrawVertFade(Canvas(), Rect);
}

void TGsHeaderPanel::DrawWindowsLiveHeader(const TRect& Rect) {
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(clWhite);
  canvas->MoveTo(Rect.left, Rect.top);
  canvas->LineTo(Rect.right, Rect.top);
  canvas->MoveTo(Rect.left, Rect.bottom - 2);
  canvas->LineTo(Rect.right, Rect.bottom - 2);
  canvas->Pen()->SetColor(adaptiveColors_ ? SchemeColor(seInactiveDockCaption, colorScheme_) : borderColor_);
  canvas->MoveTo(Rect.left, Rect.bottom - 1);
  canvas->LineTo(Rect.right, Rect.bottom - 1);
  const TRect shine{Rect.left, Rect.top + 1, Rect.right, Rect.bottom - 2};
  Gsshareddraw::DrawVertShine(canvas, shine,
                              adaptiveColors_ ? SchemeColor(seInactiveDockCaption, colorScheme_) : headerColor_,
                              Color(), (shine.bottom - shine.top) / 2);
}

void TGsHeaderPanel::DrawButton(const TRect& Rect) {
  DrawButtonBackground(Rect);
  const bool rtl = drawDirection_ == Gsclasses::diRightToLeft;
  const char* name = expanded_ != rtl ? "HEADERCOLLAPSE" : "HEADEREXPAND";
  DrawTransparentResourceBitmap(Canvas(), Rect.left + (Rect.right - Rect.left) / 2 - 4,
                                Rect.top + (Rect.bottom - Rect.top) / 2 - 3, name, clLime);
}

void TGsHeaderPanel::DrawButtonBackground(const TRect& Rect) {
  if (btnState_.Contains(Gsclasses::btDown)) {
    Gsshareddraw::DrawVertGradient(Canvas(), Rect, static_cast<TColor>(0x087FE8), static_cast<TColor>(0x7AD9F7));
  } else if (btnState_.Contains(Gsclasses::btHover)) {
    Gsshareddraw::DrawVertGradient(Canvas(), Rect, static_cast<TColor>(0xDCFFFF), static_cast<TColor>(0x5FC2F8));
  }
}

void TGsHeaderPanel::RedrawBorder() {
  FrameWindowEdge(this, BorderWidth(), adaptiveColors_ ? SchemeColor(seBorder, colorScheme_) : borderColor_);
}

}  // namespace Gscollection
