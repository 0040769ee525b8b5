// TControl and its action: the link that carries the action's properties to the control, and the click that
// runs the action.

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"

TBasicAction* TControl::Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }

void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    actionLink_.reset();
    return;
  }
  if (!actionLink_) actionLink_ = CreateActionLink();
  actionLink_->SetAction(Value);
  actionLink_->OnChange = TNotifyEvent(this, &TControl::DoActionChange);
  ActionChange(Value, ComponentState().Contains(csLoading));
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

void TControl::DoActionChange(TObject* Sender) {
  if (Sender == Action()) ActionChange(Sender, false);
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  if (!CheckDefaults || Caption().empty()) SetCaption(action->Caption());
  if (!CheckDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!CheckDefaults || HelpContext() == 0) SetHelpContext(action->HelpContext());
  if (!CheckDefaults || Hint().empty()) SetHint(action->Hint());
  if (!CheckDefaults || Visible()) SetVisible(action->Visible());
  if (!CheckDefaults || !OnClick) OnClick = action->OnExecute;
}

void TControl::Click() {
  TBasicAction* action = Action();
  // OnClick set to a handler of its own after the action was linked wins over the action.
  if (OnClick && action && !(OnClick == action->OnExecute)) {
    OnClick(this);
  } else if (action) {
    actionLink_->Execute();
  } else if (OnClick) {
    OnClick(this);
  }
}
