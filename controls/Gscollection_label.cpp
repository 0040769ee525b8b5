// The associated label: placement by the associate's bounds, and the one hook each associate carries for all the
// labels tied to it.

#include <algorithm>
#include <map>
#include <vector>

#include "controls/Gscollection.h"

namespace Gscollection {

namespace {

// One per associate: its saved message procedure and the labels that follow it. Labels join and leave one by
// one, so untying them in any order gives the associate back its own procedure when the last one leaves.
class TAssociateHook {
 public:
  explicit TAssociateHook(TControl* Associate) : associate_(Associate), saved_(Associate->WindowProc) {
    Associate->WindowProc = TWndMethod(this, &TAssociateHook::MyWndProc);
  }
  ~TAssociateHook() {
    if (!abandoned_) associate_->WindowProc = saved_;
  }
  // The associate is being destroyed: its control part is gone, so nothing is written back.
  void Abandon() { abandoned_ = true; }

  void Add(TGsLabel* Label) { labels_.push_back(Label); }
  void Remove(TGsLabel* Label) { labels_.erase(std::remove(labels_.begin(), labels_.end(), Label), labels_.end()); }
  bool Empty() const { return labels_.empty(); }

 private:
  void MyWndProc(TMessage& Message) {
    saved_(Message);
    // The associate takes its new bounds while handling the message, so the labels are placed after it.
    if (Message.Msg == WM_MOVE || Message.Msg == WM_SIZE) {
      const std::vector<TGsLabel*> labels = labels_;
      for (TGsLabel* label : labels) label->UpdateLabel();
    }
  }

  TControl* associate_;
  TWndMethod saved_;
  bool abandoned_ = false;
  std::vector<TGsLabel*> labels_;
};

std::map<TControl*, std::unique_ptr<TAssociateHook>>& Hooks() {
  static std::map<TControl*, std::unique_ptr<TAssociateHook>> hooks;
  return hooks;
}

void Hook(TControl* Associate, TGsLabel* Label) {
  auto& hook = Hooks()[Associate];
  if (!hook) hook = std::make_unique<TAssociateHook>(Associate);
  hook->Add(Label);
}

void Unhook(TControl* Associate, TGsLabel* Label, bool AssociateDestroyed = false) {
  auto it = Hooks().find(Associate);
  if (it == Hooks().end()) return;
  if (AssociateDestroyed) it->second->Abandon();
  it->second->Remove(Label);
  if (it->second->Empty()) Hooks().erase(it);
}

}  // namespace

// ---- Margins ----

void TMargins::SetHorizontal(int Value) {
  if (Value == horizontal_) return;
  horizontal_ = Value;
  if (OnUpdate) OnUpdate(this);
}

void TMargins::SetVertical(int Value) {
  if (Value == vertical_) return;
  vertical_ = Value;
  if (OnUpdate) OnUpdate(this);
}

// ---- Label ----

TGsLabel::TGsLabel(TComponent* AOwner) : TLabel(AOwner), innerMargins_(std::make_unique<TMargins>()) {
  innerMargins_->SetVertical(2);
  innerMargins_->SetOnUpdate(TNotifyEvent(this, &TGsLabel::DoInnerMarginsUpdate));
}

TGsLabel::~TGsLabel() {
  if (associate_) {
    Unhook(associate_, this);
    associate_->RemoveFreeNotification(this);
  }
  innerMargins_->SetOnUpdate(nullptr);
}

void TGsLabel::SetAssociate(TControl* Value) {
  if (Value == associate_ || Value == this) return;
  if (associate_) {
    Unhook(associate_, this);
    associate_->RemoveFreeNotification(this);
  }
  associate_ = Value;
  if (!associate_) return;
  Hook(associate_, this);
  associate_->FreeNotification(this);
  UpdateLabel();
}

void TGsLabel::SetInnerHorizontal(bool Value) {
  innerHorizontal_ = Value;
  UpdateLabel();
}

void TGsLabel::SetInnerVertical(bool Value) {
  innerVertical_ = Value;
  UpdateLabel();
}

void TGsLabel::SetHorizontalPosition(THorizontalPosition Value) {
  horizontalPosition_ = Value;
  UpdateLabel();
}

void TGsLabel::SetVerticalPosition(TVerticalPosition Value) {
  verticalPosition_ = Value;
  UpdateLabel();
}

void TGsLabel::SetInnerMargins(TMargins* Value) {
  if (!Value) return;
  if (Value->Horizontal() == innerMargins_->Horizontal() && Value->Vertical() == innerMargins_->Vertical()) return;
  // One placement for both values, not one per value.
  TNotifyEvent update = innerMargins_->OnUpdate;
  innerMargins_->OnUpdate = nullptr;
  innerMargins_->SetHorizontal(Value->Horizontal());
  innerMargins_->SetVertical(Value->Vertical());
  innerMargins_->OnUpdate = update;
  UpdateLabel();
}

void TGsLabel::DoInnerMarginsUpdate(TObject*) { UpdateLabel(); }

void TGsLabel::Dispatch(TMessage& Message) {
  TLabel::Dispatch(Message);
  if (Message.Msg == CM_TEXTCHANGED) UpdateLabel();
}

void TGsLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TLabel::Notification(AComponent, Operation);
  if (Operation != opRemove || !associate_ || AComponent != associate_) return;
  // Free notifications arrive once the associate's control part is destroyed: only forget it.
  Unhook(associate_, this, true);
  associate_ = nullptr;
}

void TGsLabel::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TGsLabel*>(Source)) {
    SetAssociate(other->Associate());
    horizontalPosition_ = other->horizontalPosition_;
    SetInnerMargins(other->InnerMargins());
    verticalPosition_ = other->verticalPosition_;
    UpdateLabel();
    return;
  }
  TLabel::Assign(Source);
}

void TGsLabel::UpdateLabel() {
  if (!associate_) return;
  const int l = associate_->Left(), t = associate_->Top(), w = associate_->Width(), h = associate_->Height();
  const int mh = innerMargins_->Horizontal(), mv = innerMargins_->Vertical();
  int x = l;
  switch (horizontalPosition_) {
    case hpLeft: x = innerHorizontal_ ? l + mh : l - Width() - mh; break;
    case hpCenter: x = l + w / 2 - Width() / 2 + mh; break;
    case hpRight: x = innerHorizontal_ ? l + w - Width() - mh : l + w + mh; break;
  }
  int y = t;
  switch (verticalPosition_) {
    case vpTop: y = innerVertical_ ? t + mv : t - Height() - mv; break;
    case vpMiddle: y = t + h / 2 - Height() / 2 + mv; break;
    case vpBottom: y = innerVertical_ ? t + h - Height() - mv : t + h + mv; break;
  }
  SetBounds(x, y, Width(), Height());
}

}  // namespace Gscollection
