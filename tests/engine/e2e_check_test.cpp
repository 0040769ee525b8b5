// A version check from end to end: description files found on disk, version files fetched from a web
// server, every entry's outcome, the log the user reads and the fingerprint that decides the notice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/e2e_fixture_support.h"

namespace {

using ::testing::Contains;

struct Expected {
    const char* label;
    int status;
    int result;
    const char* statusText;
};

TEST_F(EndToEndFixture, VersionCheckOfAFolderOfPackages) {
    CopyPackages("check");
    Rescan();
    ASSERT_EQ(manager->GetEntryCount(), 7);
    ASSERT_TRUE(CheckNow());

    const Expected expected[] = {
        {"Editor", KxUpdateEntry::StatusGotVersion, KxUpdateEntry::ResultNeedsUpdate, "needs update"},
        {"Viewer", KxUpdateEntry::StatusGotVersion, KxUpdateEntry::ResultUpToDate, "up to date"},
        {"Tool", KxUpdateEntry::StatusGotVersion, KxUpdateEntry::ResultNewerInstalled, "newer installed"},
        {"Moved", KxUpdateEntry::StatusGotVersion, KxUpdateEntry::ResultNeedsUpdate, "needs update"},
        {"Gone", KxUpdateEntry::StatusGetVersionFailed, KxUpdateEntry::ResultVersionError, "get version failed"},
        // It names no version file: nothing to ask, and its row says so.
        {"Local", KxUpdateEntry::StatusGotVersion, KxUpdateEntry::ResultNoRemoteVersion, "no version file"},
        // Not installed, so hidden by the view filter and never asked.
        {"Future", KxUpdateEntry::StatusNeedsCheck, KxUpdateEntry::ResultNoRemoteVersion, "needs check"},
    };
    for (const Expected& e : expected) {
        const KxUpdateEntry* entry = EntryByLabel(e.label);
        ASSERT_NE(entry, nullptr) << e.label;
        EXPECT_EQ(entry->GetStatusCode(), e.status) << e.label;
        EXPECT_EQ(entry->GetResultCode(), e.result) << e.label;
        EXPECT_EQ(entry->GetStatusText(), e.statusText) << e.label;
    }
    EXPECT_EQ(EntryByLabel("Moved")->GetLocalVersionFileRemote(), server->Url("/files/moved2.xml"));
    EXPECT_EQ(EntryByLabel("Editor")->GetReleaseDateString(false, false), "3/14/2024");

    const std::string url = server->Url("/files/");
    for (const char* line : {"Editor: retrieving version", "Editor: got version", "Editor: needs update",
                             "Viewer: up to date", "Tool: newer installed", "Local: no version file"})
        EXPECT_TRUE(bridge.Logged(line, 0)) << line;
    EXPECT_TRUE(bridge.Logged("Moved: Download versioninfo redirects versioninfo file to '" + url + "moved2.xml'.", 0));
    EXPECT_THAT(ErrorLines(), Contains("ERROR: Gone: Could not download " + url +
                                       "gone.xml: The server answered 404 Not Found. [HTTP status code error 404]"));
    EXPECT_THAT(ErrorLines(), Contains("Gone: get version failed"));
    EXPECT_FALSE(bridge.Logged("Future: retrieving version"));
    int queued = 0;
    for (const auto& line : bridge.log) queued += line.text.rfind("Queued download of '", 0) == 0;
    EXPECT_EQ(queued, 6) << "five version files and one redirect";
    EXPECT_THAT(EverythingUnder(TempFolder()), ::testing::IsEmpty()) << "version files are removed once read";

    // SHA-1 of "trovixhash|Editor:2.0|Moved:1.5": the set of available updates, in list order.
    EXPECT_TRUE(manager->GetUpdatesPending());
    EXPECT_TRUE(manager->GetUpdateFoundFlag());
    EXPECT_TRUE(manager->DidAvailableUpdatesChange());
    EXPECT_EQ(manager->GetLastAvailableUpdatesHash(), "7995a45ac4823d329bfbd0992a902e8eb7fe06fa");
    EXPECT_FALSE(manager->DidAvailableUpdatesChange());
    EXPECT_EQ(manager->GetUpdatesAvailableText(), "Editor - version 2.0\r\nMoved - version 1.5");
}

TEST_F(EndToEndFixture, ASecondCheckFindsTheSameSetAndRaisesNoNewNotice) {
    CopyPackages("check");
    Rescan();
    ASSERT_TRUE(CheckNow());
    ASSERT_TRUE(manager->DidAvailableUpdatesChange());
    manager->SetUpdateFoundFlag(false);

    ASSERT_TRUE(CheckNow());
    EXPECT_EQ(EntryByLabel("Moved")->GetResultCode(), KxUpdateEntry::ResultNeedsUpdate);
    EXPECT_FALSE(manager->DidAvailableUpdatesChange());
}

}  // namespace
