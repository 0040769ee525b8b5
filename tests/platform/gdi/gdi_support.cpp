#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/qt/QtApp.h"
#include "platform/win/Themes.h"

namespace {
// Fonts and styles need the application object; every test runs with one, and with the classic look
// unless a test switches theming on itself.
class GdiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    platform_detail::platform_qt::EnsureApplication();
    SetThemeAppProperties(0);
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GdiEnvironment);
}  // namespace
