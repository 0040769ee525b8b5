// The fixture of the window and control tests: a shown form to put controls on, with the rest of the kit
// (the loop, the recorders, the pixel probes, synthetic input) at hand.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/vcl/Forms.h"
#include "tests/support/gui/Input.h"
#include "tests/support/gui/Loop.h"
#include "tests/support/gui/Pixels.h"
#include "tests/support/gui/Recorders.h"

// A shown form at a known place (400 x 300 client area, no border), deleted after the test with everything on it.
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
  // A recorder on the form at the given bounds, shown; it writes into `log`.
  TRecorder* AddRecorder(const std::string& name, TRect bounds, std::set<UINT> watch = {});

  TForm* form = nullptr;
  Log log;
};

// The pointer comes over `control` (`inside`) or leaves it, told as the window layer tells it when the mouse
// moves; the control then repaints with its hover look on or off.
void Hover(TControl* control, bool inside);
