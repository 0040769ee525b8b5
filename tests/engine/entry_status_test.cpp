// The entry's status machine driven with real files: check, version request, finished version files with
// overrides and redirects, stored downloads, abort.
#include <gtest/gtest.h>

#include "tests/engine/entry_support.h"

namespace entrytest {
namespace {

using EntryStatus = EngineTest;

// An address no one answers; nothing is pumped in these tests, so the queued transfers never start.
std::string Unanswered(const std::string& name) { return "http://127.0.0.1:9/" + name; }

TEST_F(EntryStatus, FirstCheckIsSilentLaterChecksAreLogged) {
    KxUpdateEntry* entry = LoadPackage("p/tool.trovu", {{"Label", "Tool"}, {"Version", "1.0"}});
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusNeedsCheck);
    EXPECT_EQ(entry->GetStatusText(), "needs check");
    EXPECT_FALSE(bridge->Logged("needs check"));
    ASSERT_TRUE(entry->Check());
    EXPECT_TRUE(bridge->Logged("Tool: needs check", 0));
}

TEST_F(EntryStatus, RequestWithoutAddressSettlesAtOnce) {
    KxUpdateEntry* entry = LoadPackage("p/tool.trovu", {{"Label", "Tool"}, {"Version", "1.0"}});
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->RequestVersion());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
    EXPECT_EQ(entry->GetResultCode(), KxUpdateEntry::ResultNoRemoteVersion);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
}

TEST_F(EntryStatus, NotApplicableAddressUsesAKeptRemoteVersionOnly) {
    KxUpdateEntry* entry =
        LoadPackage("p/tool.trovu", {{"Label", "Tool"}, {"Version", "1.0"}, {"VersionFileRemote", "n/a"}});
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetResultCode(), KxUpdateEntry::ResultNeedsUpdate);  // right after loading
    EXPECT_FALSE(entry->RequestVersion());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_EQ(entry->GetResultCode(), KxUpdateEntry::ResultVersionError);
    EXPECT_TRUE(bridge->Logged("Tool: get version failed", 1));
    // Told by the package, as any failed check is, and kept for its row.
    ASSERT_EQ(bridge->checks.size(), 1u);
    EXPECT_EQ(bridge->checks[0].package, "Tool");
    EXPECT_EQ(bridge->checks[0].why, "No version file is named for it (\"n/a\"), and none was read before.");
    ASSERT_NE(entry->GetFailureNews(), nullptr);

    entry->SetValue("VersionFile.Program_Version", "2.0");
    EXPECT_TRUE(entry->RequestVersion());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
    EXPECT_EQ(bridge->checks.size(), 1u);
    EXPECT_EQ(entry->GetFailureNews(), nullptr);
}

TEST_F(EntryStatus, VersionFileArrives) {
    KxUpdateEntry* entry = LoadPackage("p/tool.trovu", {{"Label", "Tool"},
                                                        {"Version", "1.0"},
                                                        {"VersionFileRemote", Unanswered("v.xml")},
                                                        {"UpdateFile", "http://old/a.sh"}});
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->RequestVersion());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingVersion);
    EXPECT_TRUE(entry->IsBusyWithVersionFile());
    EXPECT_EQ(manager->GetActiveDownloadCount(), 1);

    const std::string file = Write("arrived.xml", VersionFile({{"Program_Version", "1.2"},
                                                               {"Program_Release_Year", "2020"},
                                                               {"Overide_UpdateFile", "http://new/b.sh"},
                                                               {"Overide_WebPage", "http://new/page"}}));
    EXPECT_TRUE(entry->DownloadFinished(0, kDownloadVersionFile, true, Unanswered("v.xml"), file, ""));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
    EXPECT_EQ(entry->GetResultCode(), KxUpdateEntry::ResultNeedsUpdate);
    EXPECT_EQ(entry->GetStatusText(), "needs update");
    EXPECT_TRUE(entry->IsRemoteVersionKnown());
    EXPECT_EQ(entry->GetLocalUpdateFile(), "http://new/b.sh");
    EXPECT_EQ(entry->GetLocalWebPage(), "http://new/page");
    EXPECT_FALSE(fs::exists(file));  // the temporary version file is removed
    EXPECT_TRUE(bridge->Logged("Tool: Completed download of " + file + " (0k).", 0));
    EXPECT_TRUE(manager->GetUpdateFoundFlag());
}

TEST_F(EntryStatus, FailedOrUnreadableVersionFile) {
    KxUpdateEntry* entry = LoadPackage("p/tool.trovu", {{"Label", "Tool"}, {"Version", "1.0"}});
    ASSERT_NE(entry, nullptr);

    // A failed transfer: the temporary file goes too.
    const std::string failed = Write("failed.xml", "partial");
    EXPECT_FALSE(entry->DownloadFinished(0, kDownloadVersionFile, false, "http://x/v.xml", failed, ""));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_EQ(entry->GetResultCode(), KxUpdateEntry::ResultVersionError);
    EXPECT_FALSE(fs::exists(failed));

    // A file that does not parse: failed, and with no remote version left the comparison says so.
    EXPECT_FALSE(FeedVersionFile(entry, "<root><Program_Version>2.0</Program_Vers"));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_EQ(entry->GetResultCode(), KxUpdateEntry::ResultNoRemoteVersion);
    EXPECT_FALSE(entry->IsRemoteVersionKnown());
}

TEST_F(EntryStatus, OwnAddressAsRedirectIsNoRedirect) {
    const std::string address = Unanswered("self.xml");
    KxUpdateEntry* entry =
        LoadPackage("p/tool.trovu", {{"Label", "Tool"}, {"Version", "1.0"}, {"VersionFileRemote", address}});
    ASSERT_NE(entry, nullptr);
    FeedVersionFile(entry, VersionFile({{"Program_Version", "1.0"}, {"Overide_VersionFileRemote", address}}));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
    EXPECT_EQ(entry->GetRedirectCount(), 0);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
}

// Eleven redirects are followed per check; the twelfth is refused, even when the remote file tries to reset
// the counter; the next check starts counting afresh.
TEST_F(EntryStatus, RedirectsAreBoundedPerCheck) {
    KxUpdateEntry* entry = LoadPackage(
        "p/tool.trovu", {{"Label", "Tool"}, {"Version", "1.0"}, {"VersionFileRemote", Unanswered("v0.xml")}});
    ASSERT_NE(entry, nullptr);
    const auto redirectTo = [&](int n, const std::string& version = "1.0") {
        return VersionFile({{"Program_Version", version},
                            {"Overide_VersionFileRemoteCount", "0"},
                            {"Overide_VersionFileRemote", Unanswered("v" + std::to_string(n) + ".xml")}});
    };
    for (int n = 1; n <= kMaxVersionFileRedirects; ++n) {
        FeedVersionFile(entry, redirectTo(n));
        ASSERT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingVersion) << n;
        ASSERT_EQ(entry->GetLocalVersionFileRemote(), Unanswered("v" + std::to_string(n) + ".xml"));
        ASSERT_EQ(entry->GetOverrideVersionFileRemote(), "");  // cleared for the next file
    }
    EXPECT_TRUE(
        bridge->Logged("Tool: Download versioninfo redirects versioninfo file to '" + Unanswered("v11.xml") + "'.", 0));
    const int queued = manager->GetActiveDownloadCount();

    // A chain that never ends is a failed check: the last file's version is no update, nor shown as the web's.
    FeedVersionFile(entry, redirectTo(12, "2.0"));
    EXPECT_TRUE(bridge->Logged("Tool: Too many redirects for versioninfofile '" + Unanswered("v12.xml") + "'.", 1));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_EQ(entry->GetStatusText(), "get version failed");
    EXPECT_EQ(entry->GetResultCode(), KxUpdateEntry::ResultVersionError);
    EXPECT_EQ(entry->GetVersionFileProgramVersion(), "");
    EXPECT_FALSE(entry->IsRemoteVersionKnown());
    EXPECT_FALSE(entry->NeedsUpdate());
    EXPECT_FALSE(manager->GetUpdateFoundFlag());
    EXPECT_EQ(entry->GetLocalVersionFileRemote(), Unanswered("v11.xml"));
    EXPECT_EQ(manager->GetActiveDownloadCount(), queued);

    manager->AbortAll(false);
    ASSERT_TRUE(entry->Check());
    FeedVersionFile(entry, redirectTo(13));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingVersion);
    EXPECT_EQ(entry->GetRedirectCount(), 1);
}

TEST_F(EntryStatus, RedirectAddressesAreLoggedWithoutCredentials) {
    KxUpdateEntry* entry = LoadPackage("p/tool.trovu", {{"Label", "Tool"}, {"Version", "1.0"}});
    ASSERT_NE(entry, nullptr);
    FeedVersionFile(entry, VersionFile({{"Program_Version", "1.0"},
                                        {"Overide_VersionFileRemote", "http://user:secret@127.0.0.1:9/v.xml"}}));
    EXPECT_TRUE(bridge->Logged("redirects versioninfo file to 'http://127.0.0.1:9/v.xml'."));
    for (const auto& line : bridge->log) EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
}

TEST_F(EntryStatus, StoredDownloadsTellTheWindow) {
    KxUpdateEntry* entry = LoadPackage("p/tool.trovu", {{"Label", "Tool"}, {"Version", "1.0"}});
    ASSERT_NE(entry, nullptr);
    const std::string stored =
        Write("downloads/a-rather-long-folder-name/for-display/setup.deb", std::string(2500, 'x'));

    // Kind 2, and kind 1 under the download-only method, both only store.
    for (const auto& [kind, method] : {std::pair{kDownloadStoreOnly, 0}, std::pair{kDownloadUpdateFile, 2}}) {
        bridge->popups.clear();
        entry->DownloadFinished(method, kind, true, "http://x/setup.deb", stored, "run");
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
        EXPECT_EQ(entry->GetProgressPercent(), 100);
        // Nothing verified it: said beside the path, in a few words.
        const std::string unverified = "Not verified (no SHA-256 given); it came over plain http.";
        EXPECT_EQ(bridge->status.back(), "Download Complete: Tool: " + stored + " \xE2\x80\x94 " + unverified);
        ASSERT_EQ(bridge->popups.size(), 1u);
        EXPECT_EQ(bridge->popups[0].first, "Download Complete:");
        // Whole: the notice fits it to its box.
        EXPECT_EQ(bridge->popups[0].second, "Tool\n" + stored + "\n" + unverified);
    }
    EXPECT_TRUE(bridge->Logged("Tool: Completed download of " + stored + " (2k).", 0));
    EXPECT_TRUE(fs::exists(stored));

    // A failed download is logged as failed, not as completed with nothing in it.
    const std::string gone = Path("downloads/missing.deb");
    entry->DownloadFinished(2, kDownloadStoreOnly, false, "http://x/missing.deb", gone, "");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
    EXPECT_TRUE(bridge->Logged("Tool: Failed download of http://x/missing.deb.", 0));
    EXPECT_FALSE(bridge->Logged("Tool: Completed download of " + gone));
    // Not the file, which is gone: the address it was to come from.
    EXPECT_EQ(bridge->status.back(), "Download FAILED: Tool: http://x/missing.deb");
    EXPECT_EQ(bridge->popups.back().first, "Download FAILED:");
}

TEST_F(EntryStatus, AbortRemovesEveryQueuedDownloadOfTheEntry) {
    KxUpdateEntry* entry = LoadPackage(
        "p/tool.trovu", {{"Label", "Tool"}, {"Version", "1.0"}, {"VersionFileRemote", Unanswered("v.xml")}});
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->RequestVersion());
    ASSERT_TRUE(entry->DownloadAndStore(Unanswered("x.deb"), Path("x.deb"), false));
    EXPECT_EQ(manager->GetActiveDownloadCount(), 2);
    entry->Abort();
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusAborted);
    EXPECT_TRUE(entry->IsAborted());
    EXPECT_TRUE(entry->IsFailed());
    EXPECT_TRUE(bridge->Logged("Tool: aborted", 0));

    // A busy entry is aborted by its next check.
    ASSERT_TRUE(entry->RequestVersion());
    ASSERT_TRUE(entry->Check());
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusNeedsCheck);
}

TEST_F(EntryStatus, RecheckOnlyWhenIdle) {
    KxUpdateEntry* entry = LoadPackage(
        "p/tool.trovu", {{"Label", "Tool"}, {"Version", "1.0"}, {"VersionFileRemote", Unanswered("v.xml")}});
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->RecheckVersion());
    EXPECT_TRUE(entry->IsBusy());
    EXPECT_FALSE(entry->RecheckVersion());
    EXPECT_EQ(manager->GetActiveDownloadCount(), 1);
}

}  // namespace
}  // namespace entrytest
