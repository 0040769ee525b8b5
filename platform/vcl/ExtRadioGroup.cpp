// TRadioGroup: a group box with one radio button per item, laid out in columns.
#include <algorithm>

#include "platform/vcl/ExtCtrls.h"

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), items_(std::make_unique<TStringList>()) {
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks, csParentBackground});
  items_->OnChange = TNotifyEvent(this, &TCustomRadioGroup::ItemsChanged);
}

TCustomRadioGroup::~TCustomRadioGroup() {
  items_->OnChange = nullptr;
  for (TRadioButton* b : buttons_) delete b;
}

TRadioButton* TCustomRadioGroup::Buttons(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(buttons_.size())) ListError(rtlmsg::ListIndexError, Index);
  return buttons_[static_cast<std::size_t>(Index)];
}

void TCustomRadioGroup::ItemsChanged(TObject*) {
  // The choice is brought within the list first, so that the buttons are checked by it: with the last item chosen
  // and deleted, the new last one is chosen, and drawn so.
  itemIndex_ = std::min(itemIndex_, items_->Count() - 1);
  UpdateButtons();
  ArrangeButtons();
}

void TCustomRadioGroup::UpdateButtons() {
  updating_ = true;
  while (buttons_.size() > static_cast<std::size_t>(items_->Count())) {
    delete buttons_.back();
    buttons_.pop_back();
  }
  while (buttons_.size() < static_cast<std::size_t>(items_->Count())) {
    auto* b = new TRadioButton(nullptr);
    b->SetVisible(false);
    b->OnClick = TNotifyEvent(this, &TCustomRadioGroup::ButtonClick);
    b->SetParent(this);
    buttons_.push_back(b);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->SetCaption(items_->Strings(static_cast<int>(i)));
    buttons_[i]->SetChecked(static_cast<int>(i) == itemIndex_);
  }
  UpdateTabStops();
  updating_ = false;
}

// One tab stop in the group, so that Tab enters it at the chosen item (the first one while none is) and the next
// Tab leaves it; the arrows move within it.
void TCustomRadioGroup::UpdateTabStops() {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->SetTabStop(static_cast<int>(i) == itemIndex_ || (itemIndex_ < 0 && i == 0));
}

void TCustomRadioGroup::ButtonClick(TObject* Sender) {
  if (updating_) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), Sender);
  if (it == buttons_.end()) return;
  itemIndex_ = static_cast<int>(it - buttons_.begin());
  UpdateTabStops();
  Click();
}

void TCustomRadioGroup::SetItemIndex(int Value) {
  Value = std::clamp(Value, -1, static_cast<int>(buttons_.size()) - 1);
  if (itemIndex_ == Value) return;
  if (itemIndex_ >= 0) {
    updating_ = true;
    buttons_[static_cast<std::size_t>(itemIndex_)]->SetChecked(false);
    updating_ = false;
  }
  itemIndex_ = Value;
  // Checking the button clicks it, and the group passes the click on (OnClick).
  if (itemIndex_ >= 0) buttons_[static_cast<std::size_t>(itemIndex_)]->SetChecked(true);
  UpdateTabStops();
}

void TCustomRadioGroup::SetColumns(int Value) {
  Value = std::clamp(Value, 1, 16);
  if (columns_ == Value) return;
  columns_ = Value;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::ArrangeButtons() {
  if (buttons_.empty()) return;
  // Measured on the screen, as a label measures itself: the box's own device context would create its window,
  // and those of all its parents, while the form is still being built.
  HDC dc = GetDC(nullptr);
  Canvas()->SetHandle(dc);
  Canvas()->Font()->Assign(Font());
  const int textHeight = Canvas()->TextHeight("0");
  Canvas()->SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  const int count = static_cast<int>(buttons_.size());
  const int perColumn = (count + columns_ - 1) / columns_;
  const int buttonWidth = (Width() - 10) / columns_;
  const int room = Height() - textHeight - 5;
  const int buttonHeight = std::max(room / perColumn, 1);
  const int topMargin = textHeight + 1 + (room % perColumn) / 2;
  for (int i = 0; i < count; ++i) {
    TRadioButton* b = buttons_[static_cast<std::size_t>(i)];
    b->SetBiDiMode(BiDiMode());
    int left = (i / perColumn) * buttonWidth + 8;
    if (UseRightToLeftAlignment()) left = ClientWidth() - left - buttonWidth;
    // Positions count from the box's top-left corner, frame and caption included.
    b->SetBounds(left, (i % perColumn) * buttonHeight + topMargin, buttonWidth, buttonHeight);
    b->SetVisible(true);
  }
}

void TCustomRadioGroup::Dispatch(TMessage& Message) {
  TCustomGroupBox::Dispatch(Message);
  switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED: ArrangeButtons(); break;
    case CM_ENABLEDCHANGED:
      for (TRadioButton* b : buttons_) b->SetEnabled(Enabled());
      break;
    default: break;
  }
}
