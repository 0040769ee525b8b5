// Push buttons, check boxes and radio buttons. The window does what the system's button does: it is pressed
// while the left button (or the space bar) holds it, and a release over it clicks it. One press of a key is one
// click however long the key is held: the desktop repeats a held key's key-down, and a repeat clicks nothing.
#include "platform/qt/NativeButton.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

using platform_detail::platform_qt::NativeButton;

// ---- TButtonControl ---------------------------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
  SetTabStop(true);
}

TButtonControl::~TButtonControl() = default;

void TButtonControl::CreateWnd() {
  TWinControl::CreateWnd();
  const auto style = static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE));
  if ((style & BS_TYPEMASK) != BS_OWNERDRAW) {
    native_ = NativeButton::Create(static_cast<NativeButton::Kind>(NativeKind()));
    native_->Attach(Handle());
    const TRect client = ClientRect();
    native_->Resize(client.right, client.bottom);
  }
  ApplyLook();
}

void TButtonControl::DestroyWnd() {
  native_.reset();
  TWinControl::DestroyWnd();
}

void TButtonControl::ApplyLook() {
  if (!native_) {
    Invalidate();
    return;
  }
  native_->SetCaption(Caption());
  native_->SetFont(Font()->Handle());
  native_->SetColors(static_cast<COLORREF>(ColorToRGB(Color())), static_cast<COLORREF>(ColorToRGB(Font()->Color())));
  native_->SetEnabled(Enabled());
  native_->SetPressed(pressed_);
}

void TButtonControl::ButtonPressed(bool Pressed) {
  if (pressed_ == Pressed) return;
  pressed_ = Pressed;
  if (native_)
    native_->SetPressed(Pressed);
  else
    Invalidate();
}

void TButtonControl::PaintFace(HDC DC) {
  if (native_) native_->Paint(DC);
}

void TButtonControl::WndProc(TMessage& Message) {
  // Here, before a class of button may hand a double click on as one more press.
  if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
    const auto at = static_cast<DWORD>(GetMessageTime());
    pressInRun_ = ignoreDoubleClicks_ &&
                  (Message.Msg == WM_LBUTTONDBLCLK || (lastPressAt_ && at - *lastPressAt_ < GetDoubleClickTime()));
    lastPressAt_ = at;
  }
  TWinControl::WndProc(Message);
}

void TButtonControl::Dispatch(TMessage& Message) {
  TWinControl::Dispatch(Message);
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
      if (HandleAllocated()) ApplyLook();
      break;
    default: break;
  }
}

void TButtonControl::DefaultHandler(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT: {
      if (m.WParam) {
        PaintFace(reinterpret_cast<HDC>(m.WParam));
      } else {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), &ps);
        if (dc) PaintFace(dc);
        EndPaint(Handle(), &ps);
      }
      m.Result = 0;
      return;
    }
    case WM_ERASEBKGND:
      m.Result = 1;  // the face covers the whole client area
      return;
    case WM_SIZE:
      if (native_) native_->Resize(LOWORD(static_cast<UINT_PTR>(m.LParam)), HIWORD(static_cast<UINT_PTR>(m.LParam)));
      break;
    case WM_GETDLGCODE: m.Result = DialogCode(); return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (m.Msg == WM_KILLFOCUS && spaceDown_) {
        spaceDown_ = false;
        ButtonPressed(false);
      }
      if (native_) native_->Focus(m.Msg == WM_SETFOCUS);
      Invalidate();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (CanFocus() && !Focused()) SetFocus();
      if (pressInRun_) return;  // neither pressed nor clicked
      tracking_ = true;
      SetCapture(Handle());
      ButtonPressed(true);
      return;
    case WM_MOUSEMOVE:
      if (tracking_) {
        const TRect client = ClientRect();
        ButtonPressed(PtInRect(&client, TPoint{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}) != FALSE);
      }
      return;
    case WM_LBUTTONUP:
      if (tracking_) {
        tracking_ = false;
        const bool click = pressed_;
        if (GetCapture() == Handle()) ReleaseCapture();
        ButtonPressed(false);
        if (click) ButtonClicked();
      }
      return;
    case WM_CAPTURECHANGED:
      if (tracking_ && reinterpret_cast<HWND>(m.LParam) != Handle()) {
        tracking_ = false;
        ButtonPressed(false);
      }
      break;
    case WM_KEYDOWN:
      if (m.WParam == VK_SPACE && !spaceDown_ && !MessageAs<TWMKey>(m).Repeated()) {
        spaceDown_ = true;
        ButtonPressed(true);
        return;
      }
      break;
    case WM_KEYUP:
      if (m.WParam == VK_SPACE && spaceDown_) {
        spaceDown_ = false;
        ButtonPressed(false);
        ButtonClicked();
        return;
      }
      break;
    case BM_CLICK: ButtonClicked(); return;
    case BM_GETSTATE: m.Result = pressed_ ? BST_PUSHED : 0; return;
    default: break;
  }
  TWinControl::DefaultHandler(m);
}

// ---- TButton ----------------------------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.Style |= default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

int TButton::NativeKind() const { return static_cast<int>(NativeButton::Kind::Push); }

LRESULT TButton::DialogCode() const { return DLGC_BUTTON | (active_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON); }

void TButton::ApplyLook() {
  TButtonControl::ApplyLook();
  if (Native()) Native()->SetDefault(active_);
}

void TButton::SetDefault(bool Value) {
  default_ = Value;
  if (!HandleAllocated()) return;
  // The default look follows the focus: a focused push button takes it over from the default button.
  TCustomForm* form = GetParentForm(this);
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  if (!dynamic_cast<TButton*>(focused)) SetButtonStyle(Value);
}

void TButton::SetButtonStyle(bool ADefault) {
  active_ = ADefault;
  if (Native())
    Native()->SetDefault(ADefault);
  else
    Invalidate();
}

void TButton::Click() {
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TButtonControl::Click();
}

void TButton::DrawOwnerItem(HDC DC) {
  DRAWITEMSTRUCT item;
  item.CtlType = ODT_BUTTON;
  item.itemAction = ODA_DRAWENTIRE;
  if (Pressed()) item.itemState |= ODS_SELECTED;
  if (Focused()) item.itemState |= ODS_FOCUS;
  if (!Enabled()) item.itemState |= ODS_DISABLED;
  if (active_) item.itemState |= ODS_DEFAULT;
  item.hwndItem = Handle();
  item.hDC = DC;
  item.rcItem = ClientRect();
  Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY: {
      auto& key = MessageAs<TWMKey>(Message);
      const bool enter = key.CharCode() == VK_RETURN && active_;
      const bool escape = key.CharCode() == VK_ESCAPE && cancel_;
      if ((enter || escape) && KeyDataToShiftState(key.KeyData()).Empty() && CanFocus()) {
        if (!key.Repeated()) Click();
        Message.Result = 1;
        return;
      }
      break;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(MessageAs<TWMKey>(Message).CharCode(), Caption()) && CanFocus()) {
        if (!MessageAs<TWMKey>(Message).Repeated()) Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_FOCUSCHANGED: {
      TWinControl* focused = MessageAs<TCMFocusChanged>(Message).Sender();
      SetButtonStyle(dynamic_cast<TButton*>(focused) ? focused == this : default_);
      break;
    }
    case WM_PAINT:
      // An owner-drawn button asks for its face instead of painting it.
      if (HandleAllocated() && !Native()) {
        if (Message.WParam) {
          DrawOwnerItem(reinterpret_cast<HDC>(Message.WParam));
        } else {
          PAINTSTRUCT ps;
          HDC dc = BeginPaint(Handle(), &ps);
          if (dc) DrawOwnerItem(dc);
          EndPaint(Handle(), &ps);
        }
        Message.Result = 0;
        return;
      }
      break;
    default: break;
  }
  TButtonControl::Dispatch(Message);
}

// ---- TCustomCheckBox --------------------------------------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

int TCustomCheckBox::NativeKind() const { return static_cast<int>(NativeButton::Kind::Check); }

void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (state_ == Value) return;
  state_ = Value;
  if (Native()) Native()->SetCheckState(static_cast<int>(Value));
  Click();
}

void TCustomCheckBox::SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  if (Native()) Native()->SetTextLeft(Value == taLeftJustify);
}

void TCustomCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::ButtonClicked() { Toggle(); }

void TCustomCheckBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR && IsAccel(MessageAs<TWMKey>(Message).CharCode(), Caption()) && CanFocus()) {
    SetFocus();
    if (Focused() && !MessageAs<TWMKey>(Message).Repeated()) Toggle();
    Message.Result = 1;
    return;
  }
  TButtonControl::Dispatch(Message);
}

void TCustomCheckBox::ApplyLook() {
  TButtonControl::ApplyLook();
  if (!Native()) return;
  Native()->SetCheckState(static_cast<int>(state_));
  Native()->SetTextLeft(alignment_ == taLeftJustify);
}

// ---- TRadioButton -----------------------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

int TRadioButton::NativeKind() const { return static_cast<int>(NativeButton::Kind::Radio); }

LRESULT TRadioButton::DialogCode() const { return DLGC_BUTTON | DLGC_RADIOBUTTON; }

void TRadioButton::SetChecked(bool Value) {
  if (checked_ == Value) return;
  checked_ = Value;
  SetTabStop(Value);
  if (Native()) Native()->SetCheckState(Value ? 1 : 0);
  if (!Value) return;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i));
      if (sibling && sibling != this) sibling->SetChecked(false);
    }
  }
  Click();
}

void TRadioButton::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  if (Native()) Native()->SetTextLeft(Value == taLeftJustify);
}

void TRadioButton::ButtonClicked() { SetChecked(true); }

void TRadioButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR && IsAccel(MessageAs<TWMKey>(Message).CharCode(), Caption()) && CanFocus()) {
    SetFocus();
    SetChecked(true);
    Message.Result = 1;
    return;
  }
  TButtonControl::Dispatch(Message);
}

void TRadioButton::ApplyLook() {
  TButtonControl::ApplyLook();
  if (!Native()) return;
  Native()->SetCheckState(checked_ ? 1 : 0);
  Native()->SetTextLeft(alignment_ == taLeftJustify);
}
