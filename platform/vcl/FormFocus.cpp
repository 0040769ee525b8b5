// A form's focus bookkeeping: which control is active, the enter and exit notifications as the focus moves
// between nested controls, activation of the form, and the dialog keys (Tab and the arrows move the focus, an arrow
// the choice of radio buttons too).

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsInternal.h"

namespace {

// Counts focus changes: a notification whose handler moved the focus elsewhere ends the walk.
int g_focusCount = 0;

bool SendFocusMessage(HWND window, UINT message) {
  const int before = g_focusCount;
  SendMessageA(window, message, 0, 0);
  return g_focusCount == before;
}

}  // namespace

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (activeControl_ == Control) return;
  if (Control) {
    const bool mine = Control != this && GetParentForm(Control) == this;
    if (!mine || !(ComponentState().Contains(csLoading) || Control->CanFocus())) {
      throw EInvalidOperation(formsmsg::CannotFocus);
    }
  }
  activeControl_ = Control;
  if (!ComponentState().Contains(csLoading) && active_) SetWindowFocus();
}

void TCustomForm::SetWindowFocus() {
  HWND focus = activeControl_ ? activeControl_->Handle() : Handle();
  if (focus && ::GetFocus() != focus) ::SetFocus(focus);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  const bool wasActive = active_;
  SetActiveControl(Control);
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  if (active_) return;
  if (!Visible() || !Enabled()) throw EInvalidOperation(formsmsg::CannotFocus);
  SetWindowFocus();
}

void TCustomForm::SetActive(bool Value) {
  active_ = Value;
  if (!Value) return;
  if (!activeControl_) activeControl_ = FindNextControl(nullptr, true, true, false);
  SetWindowFocus();
}

void TCustomForm::WMActivate(TWMActivate& Message) { SetActive(Message.Active() != WA_INACTIVE); }

void TCustomForm::CMActivate(TMessage&) { Activate(); }
void TCustomForm::CMDeactivate(TMessage&) { Deactivate(); }

// The window of Control got the focus: leave the controls the focus left (CM_EXIT, innermost first), enter
// the ones it went into (CM_ENTER, outermost first), then tell the form's controls (CM_FOCUSCHANGED).
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  ++g_focusCount;
  activeControl_ = Control != this ? Control : nullptr;
  Screen->FormFocused(this, Control);
  if (Control->ControlState().Contains(csFocusing)) return false;
  Control->SetControlState(Control->ControlState() + TControlState{csFocusing});
  struct Clear {
    TWinControl* c;
    ~Clear() { c->SetControlState(c->ControlState() - TControlState{csFocusing}); }
  } clear{Control};

  TCustomForm*& focusedForm = Screen->focusedForm_;
  if (focusedForm != this) {
    if (focusedForm) {
      HWND previous = focusedForm->Handle();
      focusedForm = nullptr;
      if (!SendFocusMessage(previous, CM_DEACTIVATE)) return false;
    }
    focusedForm = this;
    if (!SendFocusMessage(Handle(), CM_ACTIVATE)) return false;
  }
  if (!focusedControl_) focusedControl_ = this;
  if (focusedControl_ != Control) {
    while (focusedControl_ && !focusedControl_->ContainsControl(Control)) {
      HWND leaving = focusedControl_->Handle();
      focusedControl_ = focusedControl_->Parent();
      if (!SendFocusMessage(leaving, CM_EXIT)) return false;
    }
    while (focusedControl_ != Control) {
      TWinControl* step = Control;
      while (step->Parent() != focusedControl_) step = step->Parent();
      focusedControl_ = step;
      if (!SendFocusMessage(step->Handle(), CM_ENTER)) return false;
    }
    // The control that takes the keyboard comes into sight in every scrolling box it lies in (a dialog that
    // scrolls on a small screen): keys must not go to a control nobody sees.
    for (TWinControl* box = Control->Parent(); box; box = box->Parent()) {
      if (auto* scrolling = dynamic_cast<TScrollingWinControl*>(box)) scrolling->ScrollInView(Control);
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  }
  return true;
}

// A control that goes away takes the active control with it. One hidden or disabled under the keyboard hands the
// focus on to the next tab stop (the form itself when there is none): a hidden window keeps the focus it had, and
// the keys would go to a control nobody sees.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Removing && focusedControl_ && Control->ContainsControl(focusedControl_)) focusedControl_ = Control->Parent();
  if (!activeControl_ || !Control->ContainsControl(activeControl_)) return;
  const bool handOn = !Removing && active_ && !ComponentState().Contains(csDestroying);
  SetActiveControl(handOn ? FindNextControl(activeControl_, true, true, false) : nullptr);
}

void TCustomForm::SendCancelMode(TControl* Sender) {
  if (active_ && activeControl_) activeControl_->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

void TCustomForm::CMDialogKey(TWMKey& Message) {
  if (GetKeyState(VK_MENU) >= 0) {
    switch (Message.CharCode()) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (activeControl_ && activeControl_->Parent()) {
          TWinControl* from = activeControl_;
          from->Parent()->SelectNext(from, Message.CharCode() == VK_RIGHT || Message.CharCode() == VK_DOWN, false);
          // The choice moves with the keyboard: an arrow that brings it to a radio button checks that button, and so
          // unchecks the one it left, as the system's dialogs do with automatic radio buttons.
          if (activeControl_ && activeControl_ != from &&
              (activeControl_->Perform(WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            activeControl_->Perform(BM_CLICK, 0, 0);
          Message.Result = 1;
        }
        return;
      default: break;
    }
  }
  TWinControl::CMDialogKey(Message);
}
