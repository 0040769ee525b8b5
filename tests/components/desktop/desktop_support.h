// The form the component tests put controls on.
#pragma once

#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "tests/support/QtTestApp.h"

// A shown form at a known place (400 x 300 client area, no border), deleted after the test.
class DesktopFormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  template <class T>
  T* Add(TRect bounds, TWinControl* parent = nullptr) {
    auto* c = new T(form);
    c->SetBoundsRect(bounds);
    c->SetParent(parent ? parent : form);
    return c;
  }
  TForm* form = nullptr;
};
