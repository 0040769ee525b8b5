// The glyph settings with their hover glyph, and the tabbed button palette with its buttons and hint.
#include "controls/Gsstdctrls.h"

#include <algorithm>

#include "controls/Gssharedcommon.h"
#include "controls/Gsshareddraw.h"
#include "controls/Gsthemessupport.h"

namespace Gsstdctrls {

// ---- Glyph settings ----

TGsGlyphSettings::TGsGlyphSettings() : normalGlyph_(std::make_unique<TBitmap>()) {
  normalGlyph_->OnChange = TNotifyEvent(this, &TGsGlyphSettings::DoGlyphChange);
}

TGsGlyphSettings::~TGsGlyphSettings() = default;

void TGsGlyphSettings::DoChange() {
  if (OnChange) OnChange(this);
}

void TGsGlyphSettings::SetTransparentColor(TColor Value) {
  transparentColor_ = Value;
  normalGlyph_->SetTransparentColor(Value);
}

void TGsGlyphSettings::SetTransparent(bool Value) {
  transparent_ = Value;
  normalGlyph_->SetTransparent(Value);
}

void TGsGlyphSettings::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TGsGlyphSettings*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  normalGlyph_->Assign(other->normalGlyph_.get());
  SetTransparent(other->transparent_);
  SetTransparentColor(other->transparentColor_);
}

TGsActiveGlyphSettings::TGsActiveGlyphSettings() : hoverGlyph_(std::make_unique<TBitmap>()) {
  hoverGlyph_->OnChange = [this](TObject* Sender) { DoGlyphChange(Sender); };
}

TGsActiveGlyphSettings::~TGsActiveGlyphSettings() = default;

void TGsActiveGlyphSettings::SetTransparentColor(TColor Value) {
  TGsGlyphSettings::SetTransparentColor(Value);
  hoverGlyph_->SetTransparentColor(Value);
}

void TGsActiveGlyphSettings::SetTransparent(bool Value) {
  TGsGlyphSettings::SetTransparent(Value);
  hoverGlyph_->SetTransparent(Value);
}

// ---- Palettes ----

int TGsPalleteButton::GetIndex() const {
  const auto& list = palette_->buttons_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

TGsPalleteButton* TGsTabButtons::AddButton(TComponentClass ComponentClass, int ImageIndex) {
  auto button = std::make_unique<TGsPalleteButton>(this);
  button->ComponentClass = ComponentClass;
  button->ImageIndex = ImageIndex;
  buttons_.push_back(std::move(button));
  return buttons_.back().get();
}

// ---- TGsTabControl ----

TGsTabControl::TGsTabControl(TComponent* AOwner) : TCustomControl(AOwner) {
  hideTimer_ = new TTimer(this);
  hideTimer_->SetEnabled(false);
  hideTimer_->SetInterval(Application->HintHidePause());
  hideTimer_->SetOnTimer(TNotifyEvent(this, &TGsTabControl::DoHideTimer));
  hintTimer_ = new TTimer(this);
  hintTimer_->SetEnabled(false);
  hintTimer_->SetInterval(Application->HintPause());
  hintTimer_->SetOnTimer(TNotifyEvent(this, &TGsTabControl::DoHintTimer));
  hint_ = new TGsButtonHint(this);
  hint_->SetColor(clInfoBk);
  SetColor(clWindow);
  SetParentColor(true);
  SetBounds(Left(), Top(), 200, 47);
}

TGsTabControl::~TGsTabControl() = default;

void TGsTabControl::SetButtonHeight(int Value) {
  buttonHeight_ = Value;
  Invalidate();
}

void TGsTabControl::SetLeftIndent(int Value) {
  leftIndent_ = Value;
  Invalidate();
}

void TGsTabControl::SetMargin(int Value) {
  margin_ = Value;
  Invalidate();
}

void TGsTabControl::SetTopIndent(int Value) {
  topIndent_ = Value;
  Invalidate();
}

void TGsTabControl::SetTabHeight(int Value) {
  tabHeight_ = Value;
  Invalidate();
}

void TGsTabControl::SetBackgroundStyle(TTabsBackgroundStyle Value) {
  backgroundStyle_ = Value;
  Invalidate();
}

TGsTabButtons* TGsTabControl::Add(const String& Caption) {
  palettes_.push_back(std::make_unique<TGsTabButtons>(Caption));
  return palettes_.back().get();
}

TGsTabButtons* TGsTabControl::GetPaletteByName(const String& Caption) const {
  for (const auto& palette : palettes_)
    if (palette->Caption == Caption) return palette.get();
  return nullptr;
}

TGsPalleteButton* TGsTabControl::AddButton(const String& PaletteName, TComponentClass ComponentClass, int ImageIndex) {
  TGsTabButtons* palette = GetPaletteByName(PaletteName);
  if (!palette) palette = Add(PaletteName);
  TGsPalleteButton* button = palette->AddButton(ComponentClass, ImageIndex);
  Invalidate();
  return button;
}

TGsPalleteButton* TGsTabControl::GetButton(int Index) const {
  return ButtonExist(Index) ? palettes_[activeIndex_]->GetButton(Index) : nullptr;
}

bool TGsTabControl::ButtonExist(int Index) const {
  return TabExist(activeIndex_) && Index >= 0 && Index < palettes_[activeIndex_]->GetCount();
}

TRect TGsTabControl::TabsRect() { return TRect{0, 0, ClientWidth(), topIndent_ + tabHeight_}; }

TRect TGsTabControl::ButtonsRect() {
  const int top = topIndent_ + tabHeight_ + margin_;
  return TRect{margin_, top, ClientWidth() - 2, top + buttonHeight_};
}

TRect TGsTabControl::TabRect(int Index) {
  int left = leftIndent_;
  for (int i = 0; i < Index; ++i) left += Canvas()->TextWidth(palettes_[i]->Caption) + 12;
  return TRect{left, topIndent_, left + Canvas()->TextWidth(palettes_[Index]->Caption) + 12, topIndent_ + tabHeight_};
}

TRect TGsTabControl::ButtonRect(int Index) const {
  const int left = Index * buttonWidth_ + margin_, top = margin_ + topIndent_ + tabHeight_;
  return TRect{left, top, left + buttonWidth_, top + buttonHeight_};
}

int TGsTabControl::GetTabAtPos(int X, int Y) {
  for (int i = 0; i < GetCount(); ++i) {
    const TRect r = TabRect(i);
    if (X >= r.left && X < r.right && Y >= r.top && Y < r.bottom) return i;
  }
  return -1;
}

int TGsTabControl::GetButtonAtPos(int X, int) const { return (X - margin_) / buttonWidth_; }

void TGsTabControl::RefreshButton(int Index) {
  if (!HandleAllocated()) return;
  const TRect r = ButtonRect(Index);
  InvalidateRect(Handle(), &r, TRUE);
}

bool TGsTabControl::CanAutoSize(int&, int& NewHeight) {
  NewHeight = topIndent_ + tabHeight_ + buttonHeight_ + 2 * margin_;
  return true;
}

void TGsTabControl::DoButtonClick(int Index) {
  if (OnButtonClick) OnButtonClick(this, Index);
}

// ---- Hints ----

void TGsTabControl::DoHintTimer(TObject*) {
  hintTimer_->SetEnabled(false);
  if (!ButtonExist(hoverIndex_)) return;
  hint_->Button = GetButton(hoverIndex_);
  ShowButtonHint(hint_->Button);
}

void TGsTabControl::ShowButtonHint(TGsPalleteButton* Button) {
  if (!Button || !Button->ShowHint || Button->Hint.empty()) return;
  hintTimer_->SetEnabled(false);
  TRect r = hint_->CalcHintRect(ClientWidth(), Button->Hint, nullptr);
  const TRect button = ButtonRect(Button->GetIndex());
  const TPoint at = ClientToScreen(TPoint{button.left, button.bottom});
  OffsetRect(&r, at.x, at.y);
  hint_->ActivateHint(r, Button->Hint);
  hideTimer_->SetEnabled(true);
}

void TGsTabControl::DoHideTimer(TObject*) {
  hideTimer_->SetEnabled(false);
  hint_->ReleaseHandle();
}

void TGsTabControl::HideButtonHint() {
  hintTimer_->SetEnabled(false);
  hideTimer_->SetEnabled(false);
  hint_->Button = nullptr;
  hint_->ReleaseHandle();
}

// ---- Mouse ----

namespace {
bool In(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }
}  // namespace

void TGsTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (In(TabsRect(), X, Y)) {
    const int tab = GetTabAtPos(X, Y);
    if (TabExist(tab)) {
      activeIndex_ = tab;
      Invalidate();
    }
  } else if (In(ButtonsRect(), X, Y)) {
    pressedIndex_ = GetButtonAtPos(X, Y);
    if (ButtonExist(pressedIndex_)) RefreshButton(pressedIndex_);
  }
}

void TGsTabControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  const int pressed = pressedIndex_;
  if (In(ButtonsRect(), X, Y)) {
    const int index = GetButtonAtPos(X, Y);
    if (ButtonExist(index) && index == pressed) DoButtonClick(index);
  }
  pressedIndex_ = -1;
  if (ButtonExist(pressed)) RefreshButton(pressed);
}

void TGsTabControl::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!TabExist(activeIndex_) || palettes_[activeIndex_]->GetCount() == 0) return;
  const int old = hoverIndex_;
  if (!In(ButtonsRect(), X, Y)) {
    HideButtonHint();
    hoverIndex_ = -1;
    if (ButtonExist(old)) RefreshButton(old);
    return;
  }
  hoverIndex_ = GetButtonAtPos(X, Y);
  if (hoverIndex_ != old) {
    if (ButtonExist(hoverIndex_)) RefreshButton(hoverIndex_);
    if (ButtonExist(old)) RefreshButton(old);
  }
  TGsPalleteButton* button = GetButton(hoverIndex_);
  if (!button || button == hint_->Button) return;
  if (button->ShowHint && !button->Hint.empty()) {
    if (hint_->HandleAllocated() && IsWindowVisible(hint_->Handle())) {
      // A hint is up: the next one follows at once.
      hideTimer_->SetEnabled(false);
      hint_->Button = button;
      ShowButtonHint(button);
    } else {
      hintTimer_->SetEnabled(true);
    }
  } else {
    HideButtonHint();
  }
}

// ---- Painting ----

void TGsTabControl::Paint() {
  TCanvas* canvas = Canvas();
  const int w = ClientWidth();
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  if (backgroundStyle_ == tbsSolid)
    canvas->FillRect(TabsRect());
  else
    Gsshareddraw::DrawVertGradient(canvas, TabsRect(), cl3DLight, clBtnFace);
  TRect active{};
  for (int i = 0; i < GetCount(); ++i) {
    if (i == activeIndex_) {
      active = TabRect(i);
      InflateRect(&active, 2, 0);
    } else {
      PaintTab(i, TabRect(i));
    }
  }
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(TRect{0, topIndent_ + tabHeight_, w, ClientHeight()});
  if (ComponentState().Contains(csDesigning)) {
    canvas->Pen()->SetColor(clGrayText);
    canvas->Pen()->SetStyle(psDot);
    canvas->Brush()->SetStyle(bsClear);
    const TRect r = ButtonsRect();
    canvas->Rectangle(r.left, r.top, r.right, r.bottom);
    canvas->Pen()->SetStyle(psSolid);
  }
  if (!TabExist(activeIndex_)) return;
  PaintTab(activeIndex_, active);
  const int y = topIndent_ + tabHeight_ - 1;
  canvas->Pen()->SetColor(clGrayText);
  canvas->MoveTo(0, y);
  canvas->LineTo(active.left + 1, y);
  canvas->MoveTo(active.right - 1, y);
  canvas->LineTo(w, y);
  PaintButtons();
}

void TGsTabControl::PaintTab(int Index, TRect Rect) {
  const bool active = Index == activeIndex_;
  PaintTabBorder(Rect, active);
  OffsetRect(&Rect, 0, active ? -1 : 1);
  Canvas()->Brush()->SetStyle(bsClear);
  Gssharedcommon::DrawTextRect(Canvas(), Rect, taCenter, palettes_[Index]->Caption, bdLeftToRight);
  Canvas()->Brush()->SetStyle(bsSolid);
}

void TGsTabControl::PaintTabBorder(const TRect& Rect, bool Active) {
  TCanvas* canvas = Canvas();
  if (Gsthemessupport::IsThemed()) {
    TRect r = Rect;
    if (!Active) r.top += 2;
    Gsthemessupport::ThemeRect(Handle(), canvas->Handle(), r, "tab", 1, Active ? 3 : 1);
    return;
  }
  // An unselected tab has the same outline, lower by 2 pixels as the themed one, on the strip's own background:
  // without it the captions of the other tabs float on the strip with nothing to tell them apart.
  const int l = Rect.left, t = Rect.top + (Active ? 0 : 2), r = Rect.right, b = Rect.bottom;
  canvas->Pen()->SetColor(clGrayText);
  const TPoint border[] = {{l, b - 1}, {l, t + 2}, {l + 2, t}, {r - 3, t}, {r - 1, t + 2}, {r - 1, b - 1}};
  canvas->Polyline(border, 6);
  if (!Active) return;
  canvas->Pen()->SetColor(clWindow);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWindow);
  canvas->Polygon({TPoint{l + 1, b - 1}, TPoint{l + 1, t + 2}, TPoint{l + 3, t + 1}, TPoint{r - 4, t + 1},
                   TPoint{r - 2, t + 2}, TPoint{r - 2, b - 1}});
}

void TGsTabControl::PaintButtons() {
  TGsTabButtons* palette = palettes_[activeIndex_].get();
  for (int i = 0; i < palette->GetCount(); ++i) {
    TButtonState state;
    if (i == hoverIndex_) state << Gsclasses::btHover;
    if (i == pressedIndex_) state << Gsclasses::btDown;
    PaintButton(ButtonRect(i), palette->GetButton(i)->ImageIndex, state);
  }
}

void TGsTabControl::PaintButton(const TRect& Rect, int ImageIndex, TButtonState State) {
  TCanvas* canvas = Canvas();
  const bool down = State.Contains(Gsclasses::btDown), hover = State.Contains(Gsclasses::btHover);
  if (hover) {
    TRect r = Rect;
    Frame3D(canvas, r, down ? clBtnShadow : clBtnHighlight, down ? clBtnHighlight : clBtnShadow, 1);
  }
  if (!images_ || ImageIndex < 0 || ImageIndex >= images_->Count()) return;
  const int shift = hover && down ? 1 : 0;
  images_->Draw(canvas, Rect.left + (Rect.right - Rect.left) / 2 - images_->Width() / 2 + shift,
                Rect.top + (Rect.bottom - Rect.top) / 2 - images_->Height() / 2 + shift, ImageIndex);
}

void TGsTabControl::PaintPage(const TRect& Rect) {
  Canvas()->Brush()->SetColor(clGrayText);
  Canvas()->FillRect(Rect);
}

void TGsTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      if (GetCount() > 0) {
        const int old = hoverIndex_;
        hoverIndex_ = -1;
        if (ButtonExist(old)) RefreshButton(old);
        HideButtonHint();
      }
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

}  // namespace Gsstdctrls
