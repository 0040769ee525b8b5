// Flip panels (collapse to the header and back, nested resizing, accordion) and the flip container.

#include "controls/Gscollection.h"
#include "controls/GscollectionInternal.h"
#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"
#include "platform/vcl/Menus.h"

namespace Gscollection {

using namespace detail;

using namespace Gsthemessupport;
using Gssharedcommon::TGraphicsProvider;

TGsFlipPanel::TGsFlipPanel(TComponent* AOwner)
    : TCustomControl(AOwner),
      collapseGlyph_(std::make_unique<TBitmap>()),
      expandGlyph_(std::make_unique<TBitmap>()),
      glyph_(std::make_unique<TBitmap>()),
      headerFont_(std::make_unique<TFont>()),
      innerMargins_(std::make_unique<TGsMargins>()) {
  SetControlStyle(
      TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable});
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(false);
  SetBounds(Left(), Top(), 200, 200);
  expandGlyph_->LoadFromResourceName(HInstance, "FLIPPLUS");
  collapseGlyph_->LoadFromResourceName(HInstance, "COLLAPSE");
  expandGlyph_->OnChange = TNotifyEvent(this, &TGsFlipPanel::DoGlyphChange);
  collapseGlyph_->OnChange = TNotifyEvent(this, &TGsFlipPanel::DoGlyphChange);
  headerFont_->OnChange = TNotifyEvent(this, &TGsFlipPanel::DoHeaderFontChange);
  innerMargins_->OnChange = TNotifyEvent(this, &TGsFlipPanel::DoMarginsChange);
  SchemeNotification(this);
}

TGsFlipPanel::~TGsFlipPanel() { RemoveSchemeNotification(this); }

void TGsFlipPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (ComponentState().Contains(csDesigning)) Params.WindowClass.style |= CS_HREDRAW;
}

void TGsFlipPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Rect.left += innerMargins_->Left();
  Rect.top += innerMargins_->Top() + headerHeight_;
  Rect.right -= innerMargins_->Right();
  Rect.bottom -= innerMargins_->Bottom();
}

void TGsFlipPanel::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  Filer->DefineProperty("FullHeight", TReaderProc(this, &TGsFlipPanel::ReadFullHeight),
                        TWriterProc(this, &TGsFlipPanel::WriteFullHeight), true);
}

void TGsFlipPanel::ReadFullHeight(TReader* Reader) { fullHeight_ = Reader->ReadInteger(); }

void TGsFlipPanel::WriteFullHeight(TWriter* Writer) { Writer->WriteInteger(fullHeight_); }

// ---- Properties ----

void TGsFlipPanel::SetAdaptiveColors(bool Value) {
  adaptiveColors_ = Value;
  Invalidate();
}

void TGsFlipPanel::SetBackgroundColor(TColor Value) {
  backgroundColor_ = Value;
  Invalidate();
}

void TGsFlipPanel::SetBackgroundStyle(TFlipBackgroundStyle Value) {
  backgroundStyle_ = Value;
  Invalidate();
}

void TGsFlipPanel::SetBorderColor(TColor Value) {
  borderColor_ = Value;
  RedrawBorder();
}

void TGsFlipPanel::SetCaptionCollapsed(const String& Value) {
  captionCollapsed_ = Value;
  if (!expanded_) Invalidate();
}

void TGsFlipPanel::SetColorScheme(TColorScheme Value) {
  colorScheme_ = Value;
  Invalidate();
}

void TGsFlipPanel::SetDrawDirection(TDirection Value) {
  drawDirection_ = Value;
  Invalidate();
}

void TGsFlipPanel::SetExpandGlyph(TBitmap* Value) {
  expandGlyph_->Assign(Value);
  if (HandleAllocated()) {
    RECT r{0, 0, ClientWidth(), headerHeight_};
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TGsFlipPanel::SetGlyph(TBitmap* Value) {
  glyph_->Assign(Value);
  Invalidate();
}

void TGsFlipPanel::SetHeaderColor(TColor Value) {
  headerColor_ = Value;
  if (HandleAllocated()) {
    RECT r{0, 0, ClientWidth(), headerHeight_};
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TGsFlipPanel::SetHeaderFont(TFont* Value) {
  headerFont_->Assign(Value);
  Invalidate();
}

void TGsFlipPanel::SetHeaderHeight(int Value) {
  headerHeight_ = Value;
  Realign();
  Invalidate();
}

void TGsFlipPanel::SetHeaderStyle(THeaderStyle Value) {
  headerStyle_ = Value;
  if (HandleAllocated()) {
    RECT r{0, 0, ClientWidth(), headerHeight_};
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TGsFlipPanel::SetIndent(int Value) {
  indent_ = Value;
  Invalidate();
}

void TGsFlipPanel::SetParentHeaderFont(bool Value) {
  if (parentHeaderFont_ == Value) return;
  parentHeaderFont_ = Value;
  if (Value) {
    headerFontGuard_ = true;
    headerFont_->Assign(Font());
    headerFontGuard_ = false;
  }
  Invalidate();
}

void TGsFlipPanel::SetShowButtons(bool Value) {
  showButtons_ = Value;
  Invalidate();
}

void TGsFlipPanel::SetShowGlyph(bool Value) {
  showGlyph_ = Value;
  Invalidate();
}

void TGsFlipPanel::SetTransparentButtons(bool Value) {
  transparentButtons_ = Value;
  Invalidate();
}

void TGsFlipPanel::SetTransparentGlyph(bool Value) {
  transparentGlyph_ = Value;
  glyph_->SetTransparent(Value);
  if (Value && !glyph_->Empty()) glyph_->SetTransparentColor(glyph_->Canvas()->Pixels(0, glyph_->Height() - 1));
  Invalidate();
}

void TGsFlipPanel::DoHeaderFontChange(TObject*) {
  if (!headerFontGuard_) parentHeaderFont_ = false;
  Invalidate();
}

void TGsFlipPanel::DoMarginsChange(TObject*) {
  Invalidate();
  Realign();
}

void TGsFlipPanel::DoGlyphChange(TObject*) { Invalidate(); }

void TGsFlipPanel::DoChange() {
  if (OnChange) OnChange(this);
}

// ---- Flipping ----

void TGsFlipPanel::SetExpanded(bool Value) {
  if (Value == expanded_ || !AllowFlip) return;
  flipping_ = true;
  const int collapsed = innerMargins_->Top() + headerHeight_;
  if (Value) {
    ResizeParentFlip(fullHeight_ - Height());
    SetHeight(fullHeight_);
  } else {
    fullHeight_ = std::max(Height(), collapsed);
    SetHeight(collapsed);
    ResizeParentFlip(Height() - fullHeight_);
  }
  expanded_ = Value;
  DoChange();
  if (HandleAllocated()) {
    RECT r = GetButtonRect();
    InvalidateRect(Handle(), &r, FALSE);
  }
  if (Value) {
    CollapsePanels();
    Realign();
  }
  flipping_ = false;
}

void TGsFlipPanel::ResizeParentFlip(int Delta) {
  for (TWinControl* p = Parent(); auto* flip = dynamic_cast<TGsFlipPanel*>(p); p = p->Parent()) {
    flip->SetHeight(flip->Height() + Delta);
  }
}

void TGsFlipPanel::CollapsePanels() {
  if (!AutoCollapse || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* sibling = dynamic_cast<TGsFlipPanel*>(Parent()->Controls(i));
    if (sibling && sibling != this) sibling->SetExpanded(false);
  }
}

void TGsFlipPanel::ExpandAll() {
  if (!expanded_) return;
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* child = dynamic_cast<TGsFlipPanel*>(Controls(i))) {
      child->SetExpanded(true);
      child->ExpandAll();
    }
  }
}

void TGsFlipPanel::CollapseAll() {
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* child = dynamic_cast<TGsFlipPanel*>(Controls(i))) {
      child->SetExpanded(false);
      child->CollapseAll();
    }
  }
}

void TGsFlipPanel::RefreshBody() {
  if (!HandleAllocated()) return;
  RECT r{0, headerHeight_, ClientWidth(), ClientHeight()};
  InvalidateRect(Handle(), &r, FALSE);
}

TRect TGsFlipPanel::GetButtonRect() {
  const int x = drawDirection_ == Gsclasses::diLeftToRight ? indent_ : ClientWidth() - expandGlyph_->Width() - 4;
  if (IsThemed()) {
    const int y = headerHeight_ / 2 - expandGlyph_->Height() / 2 - 1;
    return TRect{x, y, x + expandGlyph_->Width(), y + expandGlyph_->Height()};
  }
  const int y = headerHeight_ / 2 - 5;
  return TRect{x, y, x + 9, y + 9};
}

void TGsFlipPanel::ChangeScale(int M, int D) {
  TCustomControl::ChangeScale(M, D);
  auto scale = [&](int v) { return static_cast<int>(static_cast<long long>(v) * M / D); };
  fullHeight_ = scale(fullHeight_);
  headerHeight_ = scale(headerHeight_);
  // The base has scaled the height already; scaling it again would leave a collapsed panel twice its header.
  innerMargins_->SetTop(scale(innerMargins_->Top()));
}

void TGsFlipPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FlipKind == fkButton) {
    if (showButtons_ && PointIn(GetButtonRect(), X, Y)) Flip();
  } else if (FlipKind == fkHeaderAndButton) {
    if (PointIn(TRect{0, 0, ClientWidth(), headerHeight_}, X, Y)) Flip();
  }
}

void TGsFlipPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR: {
      TCustomControl::Dispatch(Message);
      auto& key = MessageAs<TWMKey>(Message);
      if (IsAccel(key.CharCode(), Caption())) {
        Flip();
        Message.Result = 1;
      }
      break;
    }
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      if (parentHeaderFont_) {
        headerFontGuard_ = true;
        headerFont_->Assign(Font());
        headerFontGuard_ = false;
      }
      break;
    case CM_TEXTCHANGED: Invalidate(); break;
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      if (!ComponentState().Contains(csReading) && backgroundStyle_ == TFlipBackgroundStyle::bsVertGradient) {
        RefreshBody();
      }
      break;
    case WM_ERASEBKGND: Message.Result = 1; break;
    case WM_WINDOWPOSCHANGED:
      TCustomControl::Dispatch(Message);
      if ((headerStyle_ == hsTransparent || headerStyle_ == hsVista) && !flipping_) Invalidate();
      break;
    case WM_NCPAINT:
      TCustomControl::Dispatch(Message);
      RedrawBorder();
      break;
    default: TCustomControl::Dispatch(Message);
  }
}

// ---- Painting ----

TColor TGsFlipPanel::HeaderFillColor() {
  if (!adaptiveColors_) return headerColor_;
  if (dynamic_cast<TGsFlipPanel*>(Parent())) return Color();
  return IsThemed() ? SchemeColor(seInactiveDockCaption, colorScheme_) : clBtnFace;
}

void TGsFlipPanel::Paint() {
  TCanvas* canvas = Canvas();
  const int width = ClientWidth();
  canvas->SetFont(Font());
  PaintHeader();
  if (Focused()) TGraphicsProvider::DrawFocused(canvas, TRect{0, 0, width, headerHeight_}, false);
  PaintBackground();
  canvas->SetFont(headerFont_.get());
  int x = indent_;
  if (showButtons_) {
    const TRect button = GetButtonRect();
    if (drawDirection_ == Gsclasses::diLeftToRight) x = indent_ + expandGlyph_->Width() + 4;
    DrawPlusButton(button.left, button.top);
  }
  if (!glyph_->Empty() && showGlyph_) {
    const int y = headerHeight_ / 2 - glyph_->Height() / 2;
    if (drawDirection_ == Gsclasses::diLeftToRight) {
      Gsshareddraw::ApplyBitmap(canvas, width - glyph_->Width() - 2, y, glyph_.get());
    } else {
      Gsshareddraw::ApplyBitmap(canvas, x, y, glyph_.get());
      x += glyph_->Width() + 2;
    }
  }
  const String& text = !expanded_ && !captionCollapsed_.empty() ? captionCollapsed_ : Caption();
  Gsshareddraw::DrawText(canvas, TRect{x, 0, width, headerHeight_}, taLeftJustify, text, false);
  if (ComponentState().Contains(csDesigning) && expanded_) {
    TRect inner = innerMargins_->AsRect(width, ClientHeight());
    inner.top += headerHeight_;
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FrameRect(TRect{inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1});
  }
}

void TGsFlipPanel::DrawPlusButton(int X, int Y) {
  TCanvas* canvas = Canvas();
  if (IsThemed()) {
    if (transparentButtons_) {
      for (TBitmap* b : {expandGlyph_.get(), collapseGlyph_.get()}) {
        if (b->Empty()) continue;
        b->SetTransparentColor(b->Canvas()->Pixels(0, b->Height() - 1));
        b->SetTransparent(true);
      }
    }
    Gssharedcommon::TDrawProvider::ApplyBitmap(canvas, X, Y, expanded_ ? collapseGlyph_.get() : expandGlyph_.get());
    return;
  }
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetColor(clGrayText);
  canvas->FrameRect(TRect{X, Y, X + 9, Y + 9});
  canvas->MoveTo(X + 2, Y + 4);
  canvas->LineTo(X + 7, Y + 4);
  if (!expanded_) {
    canvas->MoveTo(X + 4, Y + 2);
    canvas->LineTo(X + 4, Y + 7);
  }
}

void TGsFlipPanel::PaintHeader() {
  TCanvas* canvas = Canvas();
  const TColor header = HeaderFillColor();
  canvas->Brush()->SetColor(header);
  const int width = ClientWidth();
  const TRect h{0, 0, width, headerHeight_};
  switch (headerStyle_) {
    case hsAuto:
      if (IsThemed())
        ThemeRect(Handle(), canvas->Handle(), h, "explorerbar", 0, 1);
      else
        canvas->FillRect(h);
      break;
    case hsFadeAway: TGraphicsProvider::DrawVertGradient(canvas, h, header, Color()); break;
    case hsGradient: TGraphicsProvider::DrawGradient(canvas, h, Color(), header); break;
    case hsInverseGradient: TGraphicsProvider::DrawGradient(canvas, h, header, Color()); break;
    case hsOffice2007:
      Gsshareddraw::DrawVertGlass(canvas, h, SchemeColor(seBtnFaceDark, colorScheme_),
                                  SchemeColor(seBtnFace, colorScheme_), headerHeight_ / 2);
      break;
    case hsSolid: canvas->FillRect(h); break;
    case hsTopGradient:
      Gsshareddraw::DrawVertGradient(canvas, TRect{0, 0, width, 4}, header, Color());
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(TRect{0, 4, width, ClientHeight()});
      break;
    case hsTransparent: Gsshareddraw::DrawTransparent(this, canvas); break;
    case hsVista:
      canvas->Brush()->SetColor(clBlack);
      canvas->FillRect(h);
      Gsshareddraw::DrawVertFade(canvas, h);
      break;
    case hsWindowsLive: {
      canvas->FrameRect(h);
      canvas->Brush()->SetColor(Color());
      canvas->FrameRect(TRect{1, 1, width - 1, headerHeight_ - 1});
      const TRect inner{2, 2, width - 2, headerHeight_ - 2};
      Gsshareddraw::DrawVertShine(canvas, inner, header, Color(), (inner.bottom - inner.top) / 2);
      break;
    }
  }
}

void TGsFlipPanel::PaintBackground() {
  TCanvas* canvas = Canvas();
  const TRect body{0, headerHeight_, ClientWidth(), ClientHeight()};
  switch (backgroundStyle_) {
    case TFlipBackgroundStyle::bsSolid:
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(body);
      break;
    case TFlipBackgroundStyle::bsVertGradient:
      Gsshareddraw::DrawVertGradient(canvas, body, Color(), backgroundColor_);
      break;
    case TFlipBackgroundStyle::bsTransparent: {
      if (headerStyle_ == hsTransparent || headerStyle_ == hsVista) break;
      TWinControl* parent = Parent();
      if (!parent || !parent->HandleAllocated()) break;
      HDC dc = canvas->Handle();
      const int saved = SaveDC(dc);
      POINT origin;
      GetWindowOrgEx(dc, &origin);
      SetWindowOrgEx(dc, origin.x + Left(), origin.y + Top(), nullptr);
      SetBrushOrgEx(dc, -Left(), -Top(), nullptr);
      parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
      RestoreDC(dc, saved);
      break;
    }
  }
}

void TGsFlipPanel::RedrawBorder() {
  FrameWindowEdge(this, BorderWidth(), adaptiveColors_ ? SchemeColor(seBorder, colorScheme_) : borderColor_);
}

// ---- Container ----

TGsFlipContainer::TGsFlipContainer(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  TControlStyle style = ControlStyle();
  style << csAcceptsControls << csSetCaption << csReplicatable;
  SetControlStyle(style);
  SetAutoScroll(true);
  SetBorderWidth(2);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(Left(), Top(), 200, 300);
}

void TGsFlipContainer::SetBorderStyle(TBorderStyle Value) {
  borderStyle_ = Value;
  SetBorderWidth(Value == bsNone ? 0 : 2);
}

void TGsFlipContainer::ExpandAll() {
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* flip = dynamic_cast<TGsFlipPanel*>(Controls(i))) {
      flip->SetExpanded(true);
      flip->ExpandAll();
    }
  }
}

void TGsFlipContainer::CollapseAll() {
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* flip = dynamic_cast<TGsFlipPanel*>(Controls(i))) flip->SetExpanded(false);
  }
}

bool TGsFlipContainer::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  TScrollingWinControl::DoMouseWheelDown(Shift, MousePos);
  VertScrollBar()->SetPosition(VertScrollBar()->Position() + 10);
  return false;
}

bool TGsFlipContainer::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  TScrollingWinControl::DoMouseWheelUp(Shift, MousePos);
  VertScrollBar()->SetPosition(VertScrollBar()->Position() - 10);
  return false;
}

void TGsFlipContainer::Dispatch(TMessage& Message) {
  TScrollingWinControl::Dispatch(Message);
  if (Message.Msg == WM_NCPAINT && borderStyle_ == bsSingle) RedrawBorder();
}

void TGsFlipContainer::RedrawBorder() {
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  RECT window;
  GetWindowRect(Handle(), &window);
  RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  if (!IsThemed()) {
    HBRUSH outer = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clGrayText)));
    HBRUSH inner = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnFace)));
    FrameRect(dc, &r, outer);
    InflateRect(&r, -1, -1);
    FrameRect(dc, &r, inner);
    DeleteObject(outer);
    DeleteObject(inner);
  } else {
    ExcludeClipRect(dc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    ThemeRect(Handle(), dc, r, "listview", 1, 0);
  }
  ReleaseDC(Handle(), dc);
}

}  // namespace Gscollection
