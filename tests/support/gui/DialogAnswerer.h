// Answers the modal dialogs a test provokes, so that a test never waits on a user.
#pragma once

#include <vector>

#include "platform/vcl/Dialogs.h"

// Answers every modal dialog while it lives with `answer`, keeping a copy of each request it was shown.
class DialogAnswerer {
 public:
  explicit DialogAnswerer(TModalDialogHook answer);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  const std::vector<TModalDialogRequest>& seen() const { return seen_; }

 private:
  TModalDialogHook previous_;
  std::vector<TModalDialogRequest> seen_;
};
