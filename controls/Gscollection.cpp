// The push button of the stand-alone controls: theme, state, keys and messages (its face is painted in
// Gscollection_paint.cpp). Every other control of the unit has a body file of its own, Gscollection_<name>.cpp.
#include "controls/Gscollection.h"

#include "controls/Gsshareddraw.h"
#include "platform/vcl/Menus.h"

namespace Gscollection {

using Gsthemessupport::IsThemed;

TGsButton::TGsButton(TComponent* AOwner)
    : TCustomControl(AOwner), glyph_(std::make_unique<TBitmap>()), disabledGlyph_(std::make_unique<TBitmap>()) {
  glyph_->OnChange = TNotifyEvent(this, &TGsButton::DoGlyphChange);
  TControlStyle style = ControlStyle();
  style << csSetCaption << csDoubleClicks;
  SetControlStyle(style);
  SetBounds(Left(), Top(), 75, 23);
  SetTabStop(true);
}

TGsButton::~TGsButton() {
  if (Gsthemessupport::ThemeLibraryLoaded) CloseTheme();
}

void TGsButton::OpenTheme() {
  if (HandleAllocated() && Gsthemessupport::OpenThemeData) theme_ = Gsthemessupport::OpenThemeData(Handle(), "button");
}

void TGsButton::CloseTheme() {
  if (theme_ && Gsthemessupport::CloseThemeData) Gsthemessupport::CloseThemeData(theme_);
  theme_ = nullptr;
}

void TGsButton::CreateWnd() {
  TCustomControl::CreateWnd();
  activeDefault_ = default_;
  if (IsThemed()) OpenTheme();
}

// ---- Properties ----

void TGsButton::SetDefault(bool Value) {
  default_ = Value;
  if (!HandleAllocated()) return;
  // Every button on the form works its active-default flag out again from the control that has the focus.
  if (TCustomForm* form = GetParentForm(this))
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
}

void TGsButton::SetDown(bool Value) {
  down_ = Value;
  Invalidate();
}

void TGsButton::SetLayout(TGsButtonLayout Value) {
  layout_ = Value;
  Invalidate();
}

void TGsButton::SetShowArrow(bool Value) {
  showArrow_ = Value;
  Invalidate();
}

void TGsButton::SetGlyphSpacing(int Value) {
  glyphSpacing_ = Value;
  Invalidate();
}

void TGsButton::SetGlyph(TBitmap* Value) { glyph_->Assign(Value); }

void TGsButton::SetTransparent(bool Value) {
  transparent_ = Value;
  if (glyph_->Empty()) return;
  ApplyTransparency();
  Invalidate();
}

void TGsButton::SetEnableDblClick(bool Value) {
  enableDblClick_ = Value;
  TControlStyle style = ControlStyle();
  if (Value)
    style << csDoubleClicks;
  else
    style >> csDoubleClicks;
  SetControlStyle(style);
}

void TGsButton::DoGlyphChange(TObject*) {
  disabledGlyph_->Assign(glyph_.get());
  ApplyTransparency();
  Gsshareddraw::GrayscaleBitmap(disabledGlyph_.get());
  // Greying changed the corner colour the grey copy was made transparent with: take its own corner again.
  ApplyTransparency();
  Invalidate();
}

void TGsButton::ApplyTransparency() {
  for (TBitmap* bitmap : {glyph_.get(), disabledGlyph_.get()}) {
    if (!transparent_ || bitmap->Empty()) {
      bitmap->SetTransparent(transparent_ && !bitmap->Empty());
      continue;
    }
    // The bitmap's own bottom-left pixel is the colour that shows through.
    bitmap->SetTransparentColor(bitmap->Canvas()->Pixels(0, bitmap->Height() - 1));
    bitmap->SetTransparent(true);
  }
}

// ---- Clicks, mouse and keys ----

void TGsButton::Click() {
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TCustomControl::Click();
}

void TGsButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  mousePressed_ = true;
  if (!Focused() && CanFocus()) SetFocus();
  Invalidate();
  if (!showArrow_ || !PopupMenu()) return;
  const TPoint at = ClientToScreen(TPoint{0, ClientHeight()});
  PopupMenu()->SetPopupComponent(this);
  PopupMenu()->Popup(at.x, at.y);
  mousePressed_ = false;
  Invalidate();
}

void TGsButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  mousePressed_ = false;
  Invalidate();
}

void TGsButton::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key != VK_SPACE) return;
  keyPressed_ = true;
  Invalidate();
}

void TGsButton::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  keyPressed_ = false;
  if (Key != VK_SPACE) return;
  Invalidate();
  Click();
}

// A key held down repeats its key-down: one press is one click however long it is held.
void TGsButton::CMDialogKey(TWMKey& Message) {
  if (Enabled() && KeyDataToShiftState(Message.KeyData()).Empty() &&
      ((Message.CharCode() == VK_RETURN && activeDefault_) || (Message.CharCode() == VK_ESCAPE && cancel_))) {
    if (!Message.Repeated()) Click();
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TGsButton::CMDialogChar(TWMKey& Message) {
  // A disabled or hidden button is not there for the user: its accelerator goes to the rest of the form.
  if (IsAccel(Message.CharCode(), Caption()) && Enabled() && Visible() && Parent() && Parent()->Showing()) {
    if (!Message.Repeated()) Click();
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TGsButton::CMFocusChanged(TCMFocusChanged& Message) {
  TWinControl* focused = Message.Sender();
  activeDefault_ = dynamic_cast<TGsButton*>(focused) ? focused == this : default_;
  TCustomControl::Dispatch(Message);
}

void TGsButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Keys and focus
    case CM_DIALOGKEY: CMDialogKey(MessageAs<TWMKey>(Message)); return;
    case CM_DIALOGCHAR: CMDialogChar(MessageAs<TWMKey>(Message)); return;
    case CM_FOCUSCHANGED: CMFocusChanged(MessageAs<TCMFocusChanged>(Message)); return;
    // State changes that show
    case CM_ENABLEDCHANGED:
    case CM_ENTER:
    case CM_EXIT:
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      if (!ComponentState().Contains(csDesigning)) {
        hover_ = Message.Msg == CM_MOUSEENTER;
        Invalidate();
      }
      return;
    // Painting
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_THEMECHANGED:
      TCustomControl::Dispatch(Message);
      if (IsThemed()) {
        CloseTheme();
        OpenTheme();
      }
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

}  // namespace Gscollection
