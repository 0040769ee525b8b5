#include <cctype>

#include "platform/rtl/Classes.h"

namespace {

bool IsIdent(const String& s) {
    if (s.empty()) return false;
    auto start = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    if (!start(s[0])) return false;
    for (char c : s)
        if (!start(c) && !std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

void Erase(std::vector<TComponent*>& list, TComponent* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    // Everyone linked to us learns that we are going; each one's Notification drops its link.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        Erase(other->freeNotifies_, this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (owner_ != nullptr) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount()) ListError(rtlmsg::ListIndexError, Index);
    return components_[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const {
    if (owner_ == nullptr) return -1;
    auto& list = owner_->components_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
    if (owner_ == nullptr) return;
    auto& list = owner_->components_;
    const int count = static_cast<int>(list.size());
    Value = std::clamp(Value, 0, count - 1);
    Erase(list, this);
    list.insert(list.begin() + Value, this);
}

TComponent* TComponent::FindComponent(const String& AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, AName)) return c;
    return nullptr;
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
    if (AComponent != nullptr && !SameText(CurName, NewName) && AComponent->owner_ == this &&
        FindComponent(NewName) != nullptr)
        throw EComponentError(Format(rtlmsg::DuplicateName, NewName));
}

void TComponent::SetName(const String& NewName) {
    if (name_ == NewName) return;
    if (!NewName.empty() && !IsIdent(NewName)) throw EComponentError(Format(rtlmsg::InvalidName, NewName));
    if (owner_ != nullptr) owner_->ValidateRename(this, name_, NewName);
    name_ = NewName;
}

void TComponent::SetSubComponent(bool IsSubComponent) {
    if (IsSubComponent) {
        style_ << csSubComponent;
    } else {
        style_ >> csSubComponent;
    }
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (AComponent == nullptr || AComponent->owner_ == this) return;
    if (AComponent->owner_ != nullptr) AComponent->owner_->RemoveComponent(AComponent);
    ValidateRename(AComponent, "", AComponent->name_);
    components_.push_back(AComponent);
    AComponent->owner_ = this;
    if (state_.Contains(csDesigning)) AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (AComponent == nullptr || AComponent->owner_ != this) return;
    Notification(AComponent, opRemove);
    Erase(components_, AComponent);
    AComponent->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
    // Last first, as they were created; each one takes itself out of the list on its way.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
}

void TComponent::Destroying() {
    if (state_.Contains(csDestroying)) return;
    state_ << csDestroying;
    for (TComponent* c : components_) c->Destroying();
}

void TComponent::LinkFree(TComponent* other) {
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
        freeNotifies_.push_back(other);
    state_ << csFreeNotification;
}

void TComponent::UnlinkFree(TComponent* other) {
    Erase(freeNotifies_, other);
    if (freeNotifies_.empty()) state_ >> csFreeNotification;
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (AComponent == nullptr || AComponent == this) return;
    // Components of one owner hear about each other through the owner already.
    if (owner_ != nullptr && AComponent->owner_ == owner_) return;
    AComponent->LinkFree(this);
    LinkFree(AComponent);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (AComponent == nullptr) return;
    UnlinkFree(AComponent);
    AComponent->UnlinkFree(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
    // A component may delete others while it hears the news; walk by index and re-check the bounds.
    for (int i = ComponentCount() - 1; i >= 0; --i) {
        if (i >= ComponentCount()) {
            i = ComponentCount();
            continue;
        }
        components_[static_cast<std::size_t>(i)]->Notification(AComponent, Operation);
    }
}

void TComponent::Loaded() { state_ >> csLoading; }

void TComponent::BeginLoading() {
    state_ << csLoading << csReading;
    for (TComponent* c : components_) c->BeginLoading();
}

void TComponent::EndLoading() {
    state_ >> csReading;
    // The owner first, then its components in creation order. A Loaded handler may create
    // components; visit the ones present now.
    const std::vector<TComponent*> children = components_;
    Loaded();
    for (TComponent* c : children) c->EndLoading();
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
    if (Value) {
        state_ << csDesigning;
    } else {
        state_ >> csDesigning;
    }
    if (SetChildren)
        for (TComponent* c : components_) c->SetDesigning(Value, true);
}
