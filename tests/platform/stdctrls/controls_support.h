// Shared pieces of the standard-control tests: an answering hook for modal dialogs and a shown form.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TempDir.h"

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

// The first column (from the left) of the client area whose pixels in rows [top, bottom) are not all `background`;
// -1 when there is none.
int FirstInkColumn(HWND window, COLORREF background, int top, int bottom);
// A point's client coordinates in another window.
POINT MapPoint(HWND from, HWND to, POINT p);

// A shown form at a known place (400 x 300 client area, no border), deleted after the test.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A control of class T on the form (or on `parent`) with the given bounds.
  template <class T>
  T* Add(TRect bounds, TWinControl* parent = nullptr) {
    auto* c = new T(form);
    c->SetBoundsRect(bounds);
    c->SetParent(parent ? parent : form);
    return c;
  }

  TForm* form = nullptr;
};
