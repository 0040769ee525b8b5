#include "tests/support/gui/DialogAnswerer.h"

DialogAnswerer::DialogAnswerer(TModalDialogHook answer) {
  previous_ = SetModalDialogHook([this, answer](TModalDialogRequest& r) {
    answer(r);
    seen_.push_back(r);
  });
}

DialogAnswerer::~DialogAnswerer() { SetModalDialogHook(previous_); }
