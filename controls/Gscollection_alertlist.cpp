// The list that creates, keeps and disposes of pop-up notices.

#include <algorithm>

#include "controls/Gscollection.h"

namespace Gscollection {

TGsAlertList::TGsAlertList(TComponent* AOwner) : TComponent(AOwner) {}

TGsAlertList::~TGsAlertList() {
  // Last first: a popped-up notice closes at once and comes back through DoAlertClosing.
  for (int i = Count() - 1; i >= 0; --i) {
    if (i >= Count()) continue;
    TGsAlertWindow* notice = alerts_[i];
    if (notice->PoppedUp()) notice->DoClose();
  }
  // What is left is freed as owned components; none may call back into this list any more.
  Detach();
}

TGsAlertWindow* TGsAlertList::Add(const String& Caption, const String& Text, bool Popup) {
  auto* notice = new TGsAlertWindow(this);
  notice->SetCaption(Caption);
  notice->SetText(Text);
  notice->OnAlertClosing = TNotifyEvent(this, &TGsAlertList::DoAlertClosing);
  Add(notice, Popup);
  return notice;
}

void TGsAlertList::Add(TGsAlertWindow* Notice, bool Popup) {
  alerts_.push_back(Notice);
  if (Popup) Notice->Popup();
}

TGsAlertWindow* TGsAlertList::AddCopy(TGsAlertWindow* Notice, bool Popup) {
  auto* copy = new TGsAlertWindow(this);
  copy->Assign(Notice);
  copy->OnAlertClosing = TNotifyEvent(this, &TGsAlertList::DoAlertClosing);
  Add(copy, Popup);
  return copy;
}

void TGsAlertList::Remove(TGsAlertWindow* Notice) {
  auto it = std::find(alerts_.begin(), alerts_.end(), Notice);
  if (it != alerts_.end()) alerts_.erase(it);
}

int TGsAlertList::IndexOf(TGsAlertWindow* Notice) const {
  auto it = std::find(alerts_.begin(), alerts_.end(), Notice);
  return it == alerts_.end() ? -1 : static_cast<int>(it - alerts_.begin());
}

std::vector<TGsAlertWindow*> TGsAlertList::Detach() {
  std::vector<TGsAlertWindow*> taken;
  taken.swap(alerts_);
  for (TGsAlertWindow* notice : taken) notice->OnAlertClosing = TNotifyEvent();
  return taken;
}

void TGsAlertList::Clear() {
  for (TGsAlertWindow* notice : Detach()) delete notice;
}

void TGsAlertList::DoAlertClosing(TObject* Sender) {
  auto* notice = dynamic_cast<TGsAlertWindow*>(Sender);
  if (!notice) return;
  // A freed notice never stays in the list, whatever AutoRemove says.
  if (AutoRemove || AutoRelease) Remove(notice);
  if (AutoRelease && !notice->Destroying()) delete notice;
}

}  // namespace Gscollection
