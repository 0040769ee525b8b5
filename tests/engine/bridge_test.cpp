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
    LogErrorMessage("nobody listens either");
    BridgeSetStatusText("status");
    BridgeShowPopup("t", "x");
    {
        // A sink installed afterwards hears nothing of what was sent before it: nothing is kept for later.
        RecordingBridge late;
        EXPECT_TRUE(late.log.empty());
        EXPECT_TRUE(late.status.empty());
        EXPECT_TRUE(late.popups.empty());
    }
    SetBridgeSink(old);
}
