// TWinControl's children: inserting and removing controls, the lists they are kept in, tab order, finding
// a control at a point, broadcasting, and moving the focus between children.

#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Forms.h"

TControl* TWinControl::Controls(int Index) const {
  const int graphics = static_cast<int>(graphics_.size());
  if (Index < 0 || Index >= ControlCount()) ListError(rtlmsg::ListIndexError, Index);
  return Index < graphics ? graphics_[static_cast<std::size_t>(Index)]
                          : windows_[static_cast<std::size_t>(Index - graphics)];
}

void TWinControl::InsertControl(TControl* AControl) {
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
  AControl->parent_ = this;
  auto* window = dynamic_cast<TWinControl*>(AControl);
  if (window) {
    windows_.push_back(window);
    AddToTabList(window);
  } else {
    graphics_.push_back(AControl);
  }
  AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
  AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
  AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  if (window) {
    UpdateControlState();
  } else if (HandleAllocated()) {
    AControl->Invalidate();
  }
  AlignControl(AControl);
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), TRUE);
}

void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  if (auto* window = dynamic_cast<TWinControl*>(AControl)) {
    window->RemoveFocus(true);
    window->DestroyHandle();
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), window), tabList_.end());
  } else {
    if (HandleAllocated()) AControl->InvalidateControl(AControl->Visible(), false);
    graphics_.erase(std::remove(graphics_.begin(), graphics_.end(), AControl), graphics_.end());
  }
  AControl->parent_ = nullptr;
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), FALSE);
  Realign();
}

void TWinControl::AddToTabList(TWinControl* Control) {
  if (std::find(tabList_.begin(), tabList_.end(), Control) == tabList_.end()) tabList_.push_back(Control);
}

bool TWinControl::ContainsControl(TControl* Control) {
  while (Control && Control != this) Control = Control->Parent();
  return Control == this;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
  auto hit = [&](TControl* c) {
    const TPoint p = Point(Pos.x - c->Left(), Pos.y - c->Top());
    const RECT r = c->ClientRect();
    if (!PtInRect(&r, p) || !c->Visible() || !(c->Enabled() || AllowDisabled)) return false;
    return c->Perform(CM_HITTEST, 0, MAKELPARAM(p.x, p.y)) != 0;
  };
  if (AllowWinControls) {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
      if (hit(*it)) return *it;
    }
  }
  for (auto it = graphics_.rbegin(); it != graphics_.rend(); ++it) {
    if (hit(*it)) return *it;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  for (int i = 0; i < ControlCount(); ++i) {
    Controls(i)->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m;
  m.Msg = Msg;
  Broadcast(m);
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  const int count = static_cast<int>(list.size());
  if (Value < 0 || Value >= count) Value = count - 1;
  list.erase(it);
  list.insert(list.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value) {
  if (tabStop_ == Value) return;
  tabStop_ = Value;
  if (HandleAllocated()) {
    const LONG_PTR style = GetWindowLongPtrA(handle_, GWL_STYLE);
    SetWindowLongPtrA(handle_, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : tabList_) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

// Walks the tab order from CurControl (wrapping round) to the next control that can take the focus.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  const int count = static_cast<int>(list.size());
  if (count == 0) return nullptr;
  auto at = std::find(list.begin(), list.end(), CurControl);
  const int start = at != list.end() ? static_cast<int>(at - list.begin()) : (GoForward ? count - 1 : 0);
  int i = start;
  do {
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* c = list[static_cast<std::size_t>(i)];
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) next->SetFocus();
}

bool TWinControl::Focused() { return handle_ && ::GetFocus() == handle_; }

bool TWinControl::CanFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  for (TWinControl* c = this; c && c != form; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return true;
}

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
  } else if (parentWindow_) {
    ::SetFocus(Handle());
  } else {
    ValidParentForm(this);
  }
}

void TWinControl::RemoveFocus(bool Removing) {
  if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, Removing);
}

void TWinControl::SetZOrder(bool TopMost) {
  if (Parent()) {
    auto& list = Parent()->windows_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
      list.erase(it);
      if (TopMost)
        list.push_back(this);
      else
        list.insert(list.begin(), this);
    }
  }
  if (handle_) {
    SetWindowPos(handle_, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}
