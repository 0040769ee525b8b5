#include <gtest/gtest.h>

#include "tests/engine/bridge_support.h"

TEST(Globalbridge, ErrorGoesToLogInRedThenToStatusBar) {
    RecordingBridge bridge;
    LogErrorMessage("x & y");
    ASSERT_EQ(bridge.log.size(), 1u);
    EXPECT_EQ(bridge.log[0].text, "ERROR: x & y");
    EXPECT_EQ(bridge.log[0].level, 1);
    ASSERT_EQ(bridge.status.size(), 1u);
    // The window doubles '&' itself; the engine sends the text as it is.
    EXPECT_EQ(bridge.status[0], "ERROR: x & y");
}

TEST(Globalbridge, WithoutSinkEverythingIsDropped) {
    BridgeSink* old = SetBridgeSink(nullptr);
    LogMessage("nobody listens", 0);
    BridgeShowPopup("t", "x");
    SetBridgeSink(old);
    SUCCEED();
}
