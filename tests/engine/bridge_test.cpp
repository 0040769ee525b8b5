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

// The word on a file reaches a sink that cannot shorten paths as plain texts: the status line ("<title> <path>",
// then an em dash and the reason), and with a notice the path above the reason; a reason without a path stands alone.
TEST(Globalbridge, AFileIsToldAsItsStatusLineAndANotice) {
    const struct {
        const char* path;
        const char* why;
        bool notice;
        const char* status;
        const char* popup;  // nullptr: no notice
    } cases[] = {
        {"/dl/atlas.zip", "", true, "Download Complete: /dl/atlas.zip", "/dl/atlas.zip"},
        {"/dl/atlas.zip", "", false, "Download Complete: /dl/atlas.zip", nullptr},
        {"/dl", "It failed.", true, "Download Complete: /dl \xE2\x80\x94 It failed.", "/dl\nIt failed."},
        {"", "There is no home folder.", true, "Download Complete: There is no home folder.",
         "There is no home folder."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        RecordingBridge bridge;
        BridgeTellFile({"Download Complete:", "", c.path, c.why, false, c.notice});
        EXPECT_EQ(bridge.status, std::vector<std::string>{c.status});
        if (c.popup)
            EXPECT_EQ(bridge.popups,
                      (std::vector<std::pair<std::string, std::string>>{{"Download Complete:", c.popup}}));
        else
            EXPECT_TRUE(bridge.popups.empty());
    }
    BridgeSink* old = SetBridgeSink(nullptr);
    BridgeTellFile({"t", "", "/x", "", false, true});  // dropped without a sink
    SetBridgeSink(old);
}
