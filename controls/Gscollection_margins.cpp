// The indent and margins value objects that the stand-alone controls own and listen to.

#include "controls/Gscollection.h"

namespace Gscollection {

void TGsIndent::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TGsIndent*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  SetLeft(other->left_);
  SetTop(other->top_);
}

void TGsIndent::SetLeft(int Value) {
  left_ = Value;
  DoChange();
}

void TGsIndent::SetTop(int Value) {
  top_ = Value;
  DoChange();
}

void TGsIndent::DoChange() {
  if (OnChange) OnChange(this);
}

void TGsMargins::Assign(TPersistent* Source) {
  TGsIndent::Assign(Source);
  if (auto* other = dynamic_cast<TGsMargins*>(Source)) {
    SetBottom(other->bottom_);
    SetRight(other->right_);
  }
}

void TGsMargins::SetBottom(int Value) {
  bottom_ = Value;
  DoChange();
}

void TGsMargins::SetRight(int Value) {
  right_ = Value;
  DoChange();
}

void TGsMargins::SetRect(int Left, int Top, int Right, int Bottom) {
  left_ = Left;
  top_ = Top;
  right_ = Right;
  bottom_ = Bottom;
  DoChange();
}

TRect TGsMargins::AsRect(int Width, int Height) const { return TRect{left_, top_, Width - right_, Height - bottom_}; }

}  // namespace Gscollection
