// Actions and action links.
#include "platform/vcl/ActnList.h"

#include <algorithm>

#include "platform/vcl/ImgList.h"

// ---- TBasicAction -----------------------------------------------------------------------------------------------

TBasicAction::~TBasicAction() {
  // Links outlive the action they point at only as empty links.
  const std::vector<TBasicActionLink*> clients = clients_;
  for (TBasicActionLink* link : clients) link->SetAction(nullptr);
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Link) {
  if (std::find(clients_.begin(), clients_.end(), Link) == clients_.end()) clients_.push_back(Link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), Link), clients_.end());
}

void TBasicAction::Change() {
  const std::vector<TBasicActionLink*> clients = clients_;
  for (TBasicActionLink* link : clients) {
    link->ActionChange(this);
    if (link->OnChange) link->OnChange(this);
  }
}

// ---- TContainedAction / TCustomActionList -----------------------------------------------------------------------

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (actionList_ == Value) return;
  if (actionList_) {
    auto& list = actionList_->actions_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  actionList_ = Value;
  if (Value) Value->actions_.push_back(this);
}

TCustomActionList::~TCustomActionList() {
  const std::vector<TContainedAction*> actions = actions_;
  for (TContainedAction* a : actions) a->SetActionList(nullptr);
}

TContainedAction* TCustomActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount()) ListError(rtlmsg::ListIndexError, Index);
  return actions_[static_cast<std::size_t>(Index)];
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (images_) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

// ---- TCustomAction ----------------------------------------------------------------------------------------------

bool TCustomAction::Execute() {
  if (!enabled_) return false;
  if (autoCheck_) SetChecked(groupIndex_ > 0 ? true : !checked_);
  return TContainedAction::Execute();
}

void TCustomAction::SetCaption(const String& Value) {
  if (caption_ == Value) return;
  caption_ = Value;
  for (TBasicActionLink* l : Clients()) {
    if (auto* link = dynamic_cast<TActionLink*>(l)) link->SetCaption(Value);
  }
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  if (checked_ == Value) return;
  checked_ = Value;
  for (TBasicActionLink* l : Clients()) {
    if (auto* link = dynamic_cast<TActionLink*>(l)) link->SetChecked(Value);
  }
  if (Value && groupIndex_ > 0 && ActionList()) {
    for (int i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (enabled_ == Value) return;
  enabled_ = Value;
  for (TBasicActionLink* l : Clients()) {
    if (auto* link = dynamic_cast<TActionLink*>(l)) link->SetEnabled(Value);
  }
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (visible_ == Value) return;
  visible_ = Value;
  for (TBasicActionLink* l : Clients()) {
    if (auto* link = dynamic_cast<TActionLink*>(l)) link->SetVisible(Value);
  }
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (groupIndex_ == Value) return;
  groupIndex_ = Value;
  for (TBasicActionLink* l : Clients()) {
    if (auto* link = dynamic_cast<TActionLink*>(l)) link->SetGroupIndex(Value);
  }
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (imageIndex_ == Value) return;
  imageIndex_ = Value;
  for (TBasicActionLink* l : Clients()) {
    if (auto* link = dynamic_cast<TActionLink*>(l)) link->SetImageIndex(Value);
  }
  Change();
}

void TCustomAction::SetHint(const String& Value) {
  if (hint_ == Value) return;
  hint_ = Value;
  for (TBasicActionLink* l : Clients()) {
    if (auto* link = dynamic_cast<TActionLink*>(l)) link->SetHint(Value);
  }
  Change();
}

void TCustomAction::SetHelpContext(int Value) {
  if (helpContext_ == Value) return;
  helpContext_ = Value;
  Change();
}

void TCustomAction::SetShortCut(Word Value) {
  if (shortCut_ == Value) return;
  shortCut_ = Value;
  Change();
}

// ---- Links ------------------------------------------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink() {
  if (action_) action_->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (action_ == Value) return;
  if (action_) action_->UnRegisterChanges(this);
  action_ = Value;
  if (Value) {
    Value->RegisterChanges(this);
    ActionChange(Value);
  }
}

bool TBasicActionLink::Execute() { return action_ && action_->Execute(); }

bool TBasicActionLink::Update() { return action_ && action_->Update(); }

void TActionLink::ActionChange(TBasicAction* Action) {
  // A newly linked action hands all its properties to the client.
  auto* a = dynamic_cast<TCustomAction*>(Action);
  if (!a) return;
  if (IsCaptionLinked()) SetCaption(a->Caption());
  if (IsEnabledLinked()) SetEnabled(a->Enabled());
  if (IsHintLinked()) SetHint(a->Hint());
  if (IsVisibleLinked()) SetVisible(a->Visible());
  if (IsCheckedLinked()) SetChecked(a->Checked());
  if (IsGroupIndexLinked()) SetGroupIndex(a->GroupIndex());
  if (IsImageIndexLinked()) SetImageIndex(a->ImageIndex());
  SetAutoCheck(a->AutoCheck());
}

void TControlActionLink::SetCaption(const String& Value) { control_->SetCaption(Value); }
void TControlActionLink::SetEnabled(bool Value) { control_->SetEnabled(Value); }
void TControlActionLink::SetHint(const String& Value) { control_->SetHint(Value); }
void TControlActionLink::SetVisible(bool Value) { control_->SetVisible(Value); }
