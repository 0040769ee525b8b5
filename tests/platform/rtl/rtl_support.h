// Shared helpers of the class-library tests: a private temporary folder per test and a locale record
// that does not depend on the machine.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/SysUtils.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

// Puts the English invariant settings in place for one test and restores the old ones after it.
class InvariantLocale : public ::testing::Test {
protected:
    void SetUp() override { FormatSettings = TFormatSettings::Invariant(); }
    void TearDown() override { FormatSettings = saved_; }

private:
    TFormatSettings saved_ = FormatSettings;
};

// Expects `call` to raise exception class E with exactly `message`.
template <class E, class F>
void ExpectRaises(F&& call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no exception; expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), message);
    }
}
