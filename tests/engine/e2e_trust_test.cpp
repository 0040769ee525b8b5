// What may run: an update runs or is unpacked only when it came over https, or it and every version file that
// led to it came straight from this machine, or it matches a SHA-256 from a version file that came either way.
// The loopback server also plays a proxy, so that "http://updates.example.invalid/..." is plain http from
// somewhere else, as far as the engine can tell; addresses of this machine never go through it.
// And re-installs: an update file of a name already taken still runs, and goes once it has run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>

#include "engine/KxDownloadNames.h"
#include "engine/KxDownloaderQueueManager.h"
#include "engine/sha256.h"
#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"
#include "tests/support/Waits.h"
#include "util/Kxutils_win_mini.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kRemote = "http://updates.example.invalid";

class Trust : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        marker = scratch / "marker.txt";
        script = "#!/bin/sh\necho installed >> '" + marker + "'\n";
        server = std::make_unique<LoopbackServer>([this](httplib::Server& s, LoopbackServer&) {
            // Direct requests and proxied ones ("http://host/path" as the target) alike, by the last name.
            s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
                const std::string name = req.target.substr(req.target.rfind('/') + 1);
                if (name == "update.sh" || name == "update.zip") return res.set_content(script, "text/plain");
                if (name == "signed.xml")
                    return res.set_content(
                        VersionXml("2.0", "<Program_Sha256>" + Sha256OfText(script) + "</Program_Sha256>\n"),
                        "text/xml");
                if (name == "plain.xml") return res.set_content(VersionXml("2.0"), "text/xml");
                if (name == "wrong.xml")
                    return res.set_content(VersionXml("2.0", "<Program_Sha256>" + Sha256OfText(script + "changed") +
                                                                 "</Program_Sha256>\n"),
                                           "text/xml");
                if (name == "away.sh") return res.set_redirect(kRemote + "/update.sh");
                // A remote version file that points the update at this machine (a port given in the query).
                if (name.rfind("tolocal.xml", 0) == 0)
                    return res.set_content(VersionXml("2.0", "<Overide_UpdateFile>" + req.get_param_value("to") +
                                                                 "</Overide_UpdateFile>\n"),
                                           "text/xml");
                // Another machine that sends us to this one's own services.
                if (name.rfind("inside.xml", 0) == 0) return res.set_redirect(server->Url("/internal-admin?secret=1"));
                if (name.rfind("internal-admin", 0) == 0) {
                    ++adminRequests;
                    return res.set_content(VersionXml("9.0"), "text/xml");
                }
                res.status = 404;
            });
        });
        ASSERT_TRUE(server->ok());
    }
    void TearDown() override {
        QueueFixture::TearDown();
        server.reset();
    }
    // Everything through the loopback server as a proxy; loopback addresses reach it directly as well.
    void UseProxy() { manager->SetProxySettings(true, "127.0.0.1:" + std::to_string(server->port()), "", ""); }
    void Write(const std::string& label, const std::string& versionFile, const std::string& updateFile,
               const std::string& action = "run") {
        WriteAll(scratch / ("packages/" + label + ".trovu"), DescriptionXml({{"Label", label},
                                                                             {"Version", "1.0"},
                                                                             {"VersionFileRemote", versionFile},
                                                                             {"UpdateFile", updateFile},
                                                                             {"UpdateMethod", action}}));
    }
    // Rescans, checks every package and answers whether all of them need an update.
    bool CheckAllNeedUpdates() {
        Rescan();
        manager->RequestAllVersions(false);
        if (!PumpUntilIdle()) return false;
        for (int i = 0; i < manager->GetEntryCount(); ++i)
            if (!manager->GetEntry(i)->NeedsUpdate()) return false;
        return manager->GetEntryCount() > 0;
    }
    KxUpdateEntry* Checked(const std::string& label, const std::string& versionFile, const std::string& updateFile,
                           const std::string& action = "run") {
        Write(label, versionFile, updateFile, action);
        return CheckAllNeedUpdates() ? EntryByLabel(label) : nullptr;
    }
    int Runs() const {
        const std::string text = ReadAll(marker);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    std::unique_ptr<LoopbackServer> server;
    std::string marker;
    std::string script;
    std::atomic<int> adminRequests{0};
};

// The environment's proxy while the object lives.
class ProxyEnvironment {
public:
    ProxyEnvironment(const std::string& name, const std::string& value) : m_name(name) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ProxyEnvironment() { ::unsetenv(m_name.c_str()); }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    std::string m_name;
};

// What is done with the update: run, as its package says; kept, as no install action takes it; stored, as
// "Download the update file but don't install it" stores it, at a path the user chose or without a download folder;
// stored in the download folder, as the method "download to the folder but do not run" stores it.
enum class Use { Run, Unpack, Keep, StoreAt, StoreWithoutFolder, StoreInFolder };
// What becomes of it: run; refused (not run, removed); kept or stored for the user, its line saying how far it was
// verified; removed, as it fails its digest.
enum class Fate { Runs, Refused, Kept, Removed };

struct TrustCase {
    const char* name;
    const char* versionFile;  // "@LOCAL@" for the loopback server, else the remote host
    const char* updateFile;
    Fate fate;
    Use use = Use::Run;
    const char* verified = "";  // kept: how far it was verified, as its line says
    const char* brief = "";     // kept: what the status bar and the notice add, in a few words; "" for nothing
};

class TrustCases : public Trust, public ::testing::WithParamInterface<TrustCase> {};

TEST_P(TrustCases, RunsOrKeepsOnlyWhatItMay) {
    const TrustCase& c = GetParam();
    UseProxy();
    const auto address = [&](const std::string& text) {
        const std::string local = "@LOCAL@";
        return text.rfind(local, 0) == 0 ? server->Url(text.substr(local.size())) : kRemote + text;
    };
    KxUpdateEntry* entry = Checked("Editor", address(c.versionFile), address(c.updateFile),
                                   c.use == Use::Run      ? "run"
                                   : c.use == Use::Unpack ? "unzip"
                                                          : "");
    ASSERT_NE(entry, nullptr);
    // The row's state as each failure is told: a batch counts only what its row shows as failed.
    std::vector<int> statusWhenTold;
    bridge.onFile = [&](const FileNews& news) {
        if (news.failed) statusWhenTold.push_back(entry->GetStatusCode());
    };
    const std::string chosen = scratch / "saved/update.sh";
    std::filesystem::create_directories(scratch / "saved");
    WriteAll(scratch / "saved/other.txt", "the user's");
    const std::string folder = scratch / "home/Stored";
    if (c.use == Use::StoreInFolder) {
        std::filesystem::create_directories(folder);
        manager->SetDownloadFolderOptions(folder, false, false, false);
        manager->SetUpdateMethod(kMethodFolderOnly);
    }
    if (c.use == Use::StoreAt)
        ASSERT_TRUE(entry->DownloadAndStore("", chosen, false));
    else if (c.use == Use::StoreWithoutFolder)
        ASSERT_TRUE(entry->DownloadAndStore("", "", false));
    else
        entry->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    const std::string updateFile = c.updateFile;
    const std::string name = updateFile.substr(updateFile.rfind('/') + 1);
    // Into a folder of the user's, it is written under a hidden partial name there, and has its name only once checked.
    const bool intoFolder = c.use == Use::StoreAt || c.use == Use::StoreInFolder;
    const std::string downloaded = c.use == Use::StoreAt         ? scratch / "saved/.update.sh.partial-"
                                   : c.use == Use::StoreInFolder ? folder + "/.Editor_update.sh.partial-"
                                                                 : QueuedAs(address(c.updateFile));
    const std::string kept = c.use == Use::StoreAt         ? chosen
                             : c.use == Use::StoreInFolder ? folder + "/Editor_update.sh"
                                                           : scratch / ("home/Downloads/" + name);
    // Where a failure points: the folder it was to be stored in, else the address it came from (the file is gone).
    const std::string failedAt = c.use == Use::StoreAt         ? scratch / "saved"
                                 : c.use == Use::StoreInFolder ? folder
                                                               : address(c.updateFile);
    switch (c.fate) {
        case Fate::Runs:
            EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
            ASSERT_TRUE(Eventually([&] { return Runs() == 1; }));
            // It goes once it has run, and the folder of its own with it.
            EXPECT_TRUE(Eventually([&] { return EverythingUnder(TempFolder()).empty(); }))
                << ::testing::PrintToString(EverythingUnder(TempFolder()));
            break;
        case Fate::Refused: {
            EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
            EXPECT_EQ(entry->GetStatusText(), "update failed");
            // Removed at once: kept anywhere, it could be started by hand, and nothing would tell it from a good one.
            // The log names it by the address it came from, not the private or partial file that is gone.
            EXPECT_THAT(ErrorLines(), ::testing::Contains(
                                          HasSubstr("Editor: " + address(c.updateFile) +
                                                    " came over plain http, and no SHA-256 for it came over https; the "
                                                    "update is not installed and its file was removed.")));
            // Told as a failure of its package, in a few words, with a notice, once its row has ended; the row keeps
            // it. No line of the log's own reaches the status bar.
            const std::string why = std::string(c.use == Use::Unpack ? "Not unpacked" : "Not run") +
                                    ": it came over plain http, and no SHA-256 for it came over https; the file was "
                                    "removed.";
            ASSERT_EQ(bridge.files.size(), 1u);
            EXPECT_EQ(bridge.files.front().title, "Download FAILED:");
            EXPECT_EQ(bridge.files.front().package, "Editor");
            EXPECT_EQ(bridge.files.front().path, failedAt);
            EXPECT_EQ(bridge.files.front().why, why);
            EXPECT_TRUE(bridge.files.front().notice);
            EXPECT_EQ(bridge.files.front().kind, FailureKind::Trust);
            EXPECT_EQ(statusWhenTold, std::vector<int>{KxUpdateEntry::StatusUpdateFailed});
            EXPECT_THAT(bridge.popups, ::testing::ElementsAre(std::make_pair(std::string("Download FAILED:"),
                                                                             "Editor\n" + failedAt + "\n" + why)));
            EXPECT_EQ(RowFailureLine(entry), "Download FAILED: Editor: " + failedAt + " \xE2\x80\x94 " + why);
            for (const std::string& line : bridge.status) EXPECT_THAT(line, ::testing::Not(HasSubstr("ERROR:")));
            break;
        }
        case Fate::Removed:
            // A user runs a kept installer by hand: one that fails its digest is never left for that.
            EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
            EXPECT_EQ(entry->GetStatusText(), "get update failed");
            EXPECT_THAT(ErrorLines(), ::testing::Contains(HasSubstr("SHA-256 of " + address(c.updateFile) + " is ")));
            EXPECT_THAT(
                ErrorLines(),
                ::testing::Contains(HasSubstr(" is " + Sha256OfText(script) + ", the version file expects " +
                                              Sha256OfText(script + "changed") + "; the update file was removed.")));
            EXPECT_FALSE(PathExists(chosen));
            EXPECT_FALSE(PathExists(kept));
            // Said where the user looks, in a few words: the notice and the status bar name the package, where it
            // was to go (or the address it came from), and that it is gone; never the private file it was.
            ASSERT_FALSE(bridge.popups.empty());
            EXPECT_EQ(bridge.popups.back(),
                      std::make_pair(std::string("Download FAILED:"),
                                     "Editor\n" + failedAt + "\nSHA-256 did not match; the file was removed."));
            ASSERT_FALSE(bridge.status.empty());
            EXPECT_EQ(bridge.status.back(), "Download FAILED: Editor: " + failedAt +
                                                " \xE2\x80\x94 SHA-256 did not match; the file was removed.");
            EXPECT_EQ(RowFailureLine(entry), bridge.status.back());
            ASSERT_FALSE(bridge.files.empty());
            EXPECT_EQ(bridge.files.back().kind, FailureKind::Digest);
            break;
        case Fate::Kept:
            EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
            EXPECT_EQ(ReadAll(kept), script);
            // As any program's new file: not the owner's alone, as it was while it was unchecked.
            EXPECT_EQ(std::filesystem::status(kept).permissions(),
                      static_cast<std::filesystem::perms>(0666 & ~KX_CurrentUmask()));
            EXPECT_TRUE(bridge.Logged(std::string("Editor: ") + (intoFolder ? "Stored" : "Kept") +
                                          " the update file as " + kept + "; " + c.verified + ".",
                                      0))
                << kept;
            EXPECT_THAT(ErrorLines(), IsEmpty());
            ASSERT_FALSE(bridge.status.empty());
            // One that nothing verified says so where the user looks too, in a few words.
            EXPECT_EQ(bridge.status.back(),
                      "Download Complete: Editor: " + kept + (*c.brief ? " \xE2\x80\x94 " + std::string(c.brief) : ""));
            // A stored update has its notice; one kept as no install action takes it has the status bar only.
            if (c.use == Use::Keep)
                EXPECT_THAT(bridge.popups, IsEmpty());
            else
                EXPECT_THAT(bridge.popups, ::testing::ElementsAre(std::make_pair(
                                               std::string("Download Complete:"),
                                               "Editor\n" + kept + (*c.brief ? "\n" + std::string(c.brief) : ""))));
            break;
    }
    EXPECT_THAT(EverythingUnder(TempFolder()), IsEmpty());
    // No failure names the private or partial file it was downloaded to.
    for (const std::string& line : bridge.FailureLines()) EXPECT_THAT(line, ::testing::Not(HasSubstr(downloaded)));
    EXPECT_EQ(ReadAll(scratch / "saved/other.txt"), "the user's");
    // Nothing of it is left where the user keeps files, but what is kept: no partial file either.
    const bool keptAtHome = c.fate == Fate::Kept && c.use != Use::StoreAt;
    const std::string keptBelowHome = c.use == Use::StoreInFolder ? "Stored/Editor_update.sh" : "Downloads/" + name;
    EXPECT_EQ(FilesUnder(scratch / "home"),
              keptAtHome ? std::vector<std::string>{keptBelowHome} : std::vector<std::string>{});
    const std::vector<std::string> saved = c.fate == Fate::Kept && c.use == Use::StoreAt
                                               ? std::vector<std::string>{"other.txt", "update.sh"}
                                               : std::vector<std::string>{"other.txt"};
    EXPECT_EQ(FilesIn(scratch / "saved"), saved);
    EXPECT_EQ(PathExists(marker), c.fate == Fate::Runs);
}

// Unchecked, the line also says how it came: whoever starts it by hand judges it by that.
constexpr const char* kNoDigest = "it was not verified (the version file names no SHA-256); it came over plain http";
constexpr const char* kPlainDigest = "it was not verified (its SHA-256 came over plain http); it came over plain http";
constexpr const char* kVerified = "its SHA-256 was verified";
// The same in a few words, for the status bar and the notice.
constexpr const char* kNoDigestBrief = "Not verified (no SHA-256 given); it came over plain http.";
constexpr const char* kPlainDigestBrief = "Not verified (its SHA-256 came over plain http); it came over plain http.";

INSTANTIATE_TEST_SUITE_P(
    Paths, TrustCases,
    ::testing::Values(
        TrustCase{"LoopbackUpdateNoDigest", "@LOCAL@/plain.xml", "@LOCAL@/update.sh", Fate::Runs},
        TrustCase{"PlainHttpUpdateNoDigest", "@LOCAL@/plain.xml", "/update.sh", Fate::Refused},
        TrustCase{"PlainHttpUnpackNoDigest", "@LOCAL@/plain.xml", "/update.zip", Fate::Refused, Use::Unpack},
        TrustCase{"PlainHttpUpdateDigestFromLoopback", "@LOCAL@/signed.xml", "/update.sh", Fate::Runs},
        TrustCase{"PlainHttpUpdateDigestOverPlainHttp", "/signed.xml", "/update.sh", Fate::Refused},
        // A version file from elsewhere over plain http decides nothing about what runs from this machine.
        TrustCase{"LoopbackUpdateVersionFileOverPlainHttp", "/plain.xml", "@LOCAL@/update.sh", Fate::Refused},
        // Every hop counts: a loopback address that sends the request on to plain http is plain http.
        TrustCase{"LoopbackRedirectToPlainHttp", "@LOCAL@/plain.xml", "@LOCAL@/away.sh", Fate::Refused},
        // Kept or stored, a file that fails its digest goes, wherever it was downloaded to; one that could not be
        // checked stays, and its line says so.
        TrustCase{"KeptDigestDiffers", "@LOCAL@/wrong.xml", "/update.sh", Fate::Removed, Use::Keep},
        TrustCase{"KeptDigestMatches", "@LOCAL@/signed.xml", "/update.sh", Fate::Kept, Use::Keep, kVerified},
        TrustCase{"KeptNoDigest", "@LOCAL@/plain.xml", "/update.sh", Fate::Kept, Use::Keep, kNoDigest, kNoDigestBrief},
        TrustCase{"KeptDigestOverPlainHttp", "/signed.xml", "/update.sh", Fate::Kept, Use::Keep, kPlainDigest,
                  kPlainDigestBrief},
        TrustCase{"StoredAtAPathDigestDiffers", "@LOCAL@/wrong.xml", "/update.sh", Fate::Removed, Use::StoreAt},
        TrustCase{"StoredAtAPathNoDigest", "@LOCAL@/plain.xml", "/update.sh", Fate::Kept, Use::StoreAt, kNoDigest,
                  kNoDigestBrief},
        TrustCase{"StoredAtAPathDigestMatches", "@LOCAL@/signed.xml", "/update.sh", Fate::Kept, Use::StoreAt,
                  kVerified},
        TrustCase{"StoredInTheFolderDigestDiffers", "@LOCAL@/wrong.xml", "/update.sh", Fate::Removed,
                  Use::StoreInFolder},
        TrustCase{"StoredInTheFolderDigestMatches", "@LOCAL@/signed.xml", "/update.sh", Fate::Kept, Use::StoreInFolder,
                  kVerified},
        TrustCase{"StoredInTheFolderDigestOverPlainHttp", "/signed.xml", "/update.sh", Fate::Kept, Use::StoreInFolder,
                  kPlainDigest, kPlainDigestBrief},
        TrustCase{"StoredWithoutAFolderDigestDiffers", "/wrong.xml", "@LOCAL@/update.sh", Fate::Removed,
                  Use::StoreWithoutFolder},
        TrustCase{"StoredWithoutAFolderDigestMatches", "@LOCAL@/signed.xml", "/update.sh", Fate::Kept,
                  Use::StoreWithoutFolder, kVerified}),
    [](const auto& info) { return std::string(info.param.name); });

// An update whose digest is not the one its version file names is neither run nor kept: it goes at once, and the
// log says why, naming both digests.
TEST_F(Trust, AnUpdateThatFailsItsDigestIsRemovedNotRun) {
    KxUpdateEntry* entry = Checked("Editor", server->Url("/wrong.xml"), server->Url("/update.sh"));
    ASSERT_NE(entry, nullptr);
    std::vector<int> statusWhenTold;
    bridge.onFile = [&](const FileNews&) { statusWhenTold.push_back(entry->GetStatusCode()); };
    entry->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
    // Told once its row has ended, so that it counts in its batch.
    EXPECT_EQ(statusWhenTold, std::vector<int>{KxUpdateEntry::StatusUpdateFailed});
    EXPECT_THAT(ErrorLines(),
                ::testing::Contains(HasSubstr("update.sh is " + Sha256OfText(script) + ", the version file expects " +
                                              Sha256OfText(script + "changed") +
                                              "; the update is not installed and its file was removed.")));
    EXPECT_THAT(EverythingUnder(TempFolder()), IsEmpty());
    EXPECT_THAT(FilesUnder(scratch / "home"), IsEmpty());
    EXPECT_FALSE(PathExists(marker));
}

// A proxy in the way (the program's own, or the environment's) cannot answer for this machine: an address of
// this machine is fetched directly, so a remote version file's update "at 127.0.0.1:<a port where nothing
// listens>" fails instead of running whatever the proxy sends; and one at a port where something does listen
// is fetched, but not run, as a remote version file chose it.
struct LocalPortCase {
    const char* name;
    const char* proxyVariable;  // "" for the program's own proxy
    const char* host;           // "[::1]" or "127.0.0.1"
    bool listening;             // the update's port is the loopback server's own
};

class LocalPortCases : public Trust, public ::testing::WithParamInterface<LocalPortCase> {
protected:
    static std::string Hex(char ch) {
        static const char digits[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(ch);
        return {digits[byte >> 4], digits[byte & 15]};
    }
};

TEST_P(LocalPortCases, ARemoteVersionFileCannotRunAnythingFromThisMachine) {
    const LocalPortCase& c = GetParam();
    const std::string proxy = "127.0.0.1:" + std::to_string(server->port());
    std::unique_ptr<ProxyEnvironment> environment;
    if (*c.proxyVariable)
        environment = std::make_unique<ProxyEnvironment>(c.proxyVariable, "http://" + proxy);
    else
        UseProxy();
    const int port = c.listening ? server->port() : UnusedLoopbackPort();
    const std::string update = "http://" + std::string(c.host) + ":" + std::to_string(port) + "/update.sh";
    std::string query;
    for (const char ch : update)
        query += std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' ? std::string(1, ch) : "%" + Hex(ch);
    KxUpdateEntry* entry = Checked("Editor", kRemote + "/tolocal.xml?to=" + query, kRemote + "/none.sh");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->GetLocalUpdateFile(), update);
    entry->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_FALSE(PathExists(marker));
    if (c.listening) {
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
        EXPECT_THAT(ErrorLines(), ::testing::Contains(HasSubstr("update.sh came over plain http")));
    } else {
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
        EXPECT_THAT(ErrorLines(), ::testing::Contains(HasSubstr("Could not download " + update + ": ")));
    }
}

INSTANTIATE_TEST_SUITE_P(Proxies, LocalPortCases,
                         ::testing::Values(LocalPortCase{"OwnProxyV4", "", "127.0.0.1", false},
                                           LocalPortCase{"OwnProxyV6", "", "[::1]", false},
                                           LocalPortCase{"EnvironmentProxyV4", "http_proxy", "127.0.0.1", false},
                                           LocalPortCase{"EnvironmentProxyV6", "http_proxy", "[::1]", false},
                                           LocalPortCase{"OwnProxyListening", "", "127.0.0.1", true},
                                           LocalPortCase{"EnvironmentProxyListening", "http_proxy", "127.0.0.1", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another machine's redirect to this one is refused before anything is asked there.
TEST_F(Trust, ARedirectFromAnotherMachineToThisOneIsRefused) {
    UseProxy();
    Write("Editor", kRemote + "/inside.xml", kRemote + "/none.sh");
    Rescan();
    manager->RequestAllVersions(false);
    ASSERT_TRUE(PumpUntilIdle());
    KxUpdateEntry* entry = EntryByLabel("Editor");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
    EXPECT_EQ(adminRequests.load(), 0) << "nothing was asked of this machine's service, directly or by proxy";
    EXPECT_THAT(ErrorLines(), ::testing::Contains("ERROR: Editor: Could not download " + kRemote +
                                                  "/inside.xml: A redirect from another machine to this machine (" +
                                                  server->Url("/internal-admin?secret=1") + ") was refused."));
}

// Every spelling of a host has one canonical form, which both the trust rule and the no-proxy list judge: an
// address of this machine is this machine however it is written, and goes to libcurl in the one form the
// no-proxy list names, so that no spelling can reach a proxy and still count as this machine.
TEST(ThisMachine, EverySpellingOfAHostHasOneCanonicalForm) {
    struct Case {
        const char* url;
        const char* canonical;
        bool here;
    };
    const Case cases[] = {
        {"http://127.0.0.1/a", "127.0.0.1", true},
        {"http://127.0.0.1./a", "127.0.0.1", true},
        {"http://127.0.0.1../a", "127.0.0.1", true},
        {"http://127.1.2.3:8080/a", "127.1.2.3", true},
        {"http://127.1/a", "127.0.0.1", true},
        {"http://127.1./a", "127.0.0.1", true},
        {"http://0x7F.1./a", "127.0.0.1", true},
        {"http://2130706433./a", "127.0.0.1", true},
        {"http://0177.0.0.1./a", "127.0.0.1", true},
        {"http://0/a", "0.0.0.0", true},
        {"http://0.0.0.0:9/a", "0.0.0.0", true},
        {"http://0.1.2.3/a", "0.1.2.3", true},
        {"http://[::1]:99/a", "[::1]", true},
        {"http://[0:0::1]/a", "[::1]", true},
        {"http://[::]/a", "[::]", true},
        {"http://[::ffff:127.0.0.1]/a", "127.0.0.1", true},
        {"http://[::FFFF:7f00:2]/a", "127.0.0.2", true},
        {"http://[::ffff:0.0.0.0]/a", "0.0.0.0", true},
        {"http://u:p@127.0.0.1/a", "127.0.0.1", true},
        {"https://127.0.0.1/a", "127.0.0.1", true},
        {"http://LocalHost./a", "localhost", true},
        {"http://app.localhost:8/a", "app.localhost", true},
        {"http://example.com/a", "example.com", false},
        {"http://Example.COM./a", "example.com", false},
        {"http://127.0.0.1.evil.example/a", "127.0.0.1.evil.example", false},
        {"http://128.0.0.1/a", "128.0.0.1", false},
        {"http://[::2]/a", "[::2]", false},
        {"http://[::ffff:10.0.0.1]/a", "10.0.0.1", false},
        {"http://example.com/127.0.0.1", "example.com", false},
        {"http://notlocalhost/a", "notlocalhost", false},
        {"http://localhost.example/a", "localhost.example", false},
        {"not an address", "", false},
        // libcurl decodes this host to a name with a control character, which it refuses once written out.
        {"http://a%7f.localhost./v", "", false},
        {"http://%6cocalhost/v", "localhost", true},
    };
    for (const Case& c : cases) {
        const KxUrlHost host = KX_ReadUrlHost(c.url);
        EXPECT_EQ(host.canonical, c.canonical) << c.url;
        EXPECT_EQ(host.IsThisMachine(), c.here) << c.url;
    }
    // What libcurl is handed: this machine in its canonical form, anything else as it was.
    const std::pair<const char*, const char*> handed[] = {
        {"http://127.0.0.1.:8080/v.xml?x=1", "http://127.0.0.1:8080/v.xml?x=1"},
        {"http://[::ffff:127.0.0.1]:8/v", "http://127.0.0.1:8/v"},
        {"http://0x7f.1./v", "http://127.0.0.1/v"},
        {"http://LOCALHOST/v", "http://LOCALHOST/v"},  // libcurl compares names without regard to case
        {"http://127.0.0.1:8/v", "http://127.0.0.1:8/v"},
        {"http://[::1]:8/v", "http://[::1]:8/v"},
        {"http://Example.COM./v", "http://Example.COM./v"},
    };
    for (const auto& [url, expected] : handed) EXPECT_EQ(KX_UrlForTransfer(url), expected) << url;
    EXPECT_EQ(KX_NoProxyList("", {}), "127.0.0.0/8,0.0.0.0/8,::1,::,localhost");
    EXPECT_EQ(KX_NoProxyList(".corp.example", {"192.168.7.20", "fd00::7"}),
              "127.0.0.0/8,0.0.0.0/8,::1,::,localhost,192.168.7.20,fd00::7,.corp.example");
    EXPECT_EQ(KX_NoProxyList("*", {"192.168.7.20"}), "*");
}

// Numbers are read as libcurl reads them: wherever libcurl turns a host into an IPv4 address, the canonical form
// is that address, and where libcurl keeps a name, so does the canonical form.
TEST(ThisMachine, NumericHostsAreReadAsLibcurlReadsThem) {
    const char* const hosts[] = {
        "127.0.0.1",
        "127.1",
        "127.65535",
        "127.1.65535",
        "2130706433",
        "0x7f000001",
        "0X7F.0x1",
        "0177.1",
        "00000000177.1",
        "017700000001",
        "0",
        "0x0",
        "4294967295",
        "0xffffffff",
        // libcurl keeps these as names:
        "0x",
        "0x.1",
        "08.0.0.1",
        "09",
        "4294967296",
        "0x100000000",
        "127.0.0.256",
        "127.16777216",
        "1.2.3.4.5",
        "127..1",
        "127.0.0.1x",
        "1e2",
        "-1",
    };
    for (const char* host : hosts) {
        const std::string libcurlHost = KX_UrlHost(std::string("http://") + host + "/");
        ASSERT_FALSE(libcurlHost.empty()) << host;
        EXPECT_EQ(KX_CanonicalHost(host), KX_CanonicalHost(libcurlHost)) << host << " is " << libcurlHost;
    }
}

// A name in another script is judged as libcurl uses it, turned into ASCII: fullwidth digits are digits. (libcurl
// converts it only under a UTF-8 locale, which the program runs in; without one the address cannot be fetched.)
TEST(ThisMachine, NamesInOtherScriptsAreJudgedAsLibcurlUsesThem) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current ? current : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no UTF-8 locale here";
    const KxUrlHost fullwidth = KX_ReadUrlHost("http://\uFF11\uFF12\uFF17\uFF0E\uFF10\uFF0E\uFF10\uFF0E\uFF11:8/a");
    const KxUrlHost circled = KX_ReadUrlHost("http://\u24DB\u24DE\u24D2\u24D0\u24DB\u24D7\u24DE\u24E2\u24E3/a");
    const KxUrlHost elsewhere = KX_ReadUrlHost("http://b\u00FCcher.example/a");
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_EQ(fullwidth.canonical, "127.0.0.1");
    EXPECT_TRUE(fullwidth.IsThisMachine());
    EXPECT_EQ(circled.canonical, "localhost");
    EXPECT_TRUE(circled.IsThisMachine());
    EXPECT_EQ(elsewhere.canonical, "xn--bcher-kva.example");
    EXPECT_FALSE(elsewhere.IsThisMachine());
}

// A connection's peer (or an address a look-up gave) is this machine.
TEST(ThisMachine, Peers) {
    const std::pair<const char*, bool> peers[] = {
        {"127.0.0.1", true},  {"127.255.0.9", true},      {"::1", true},        {"::ffff:127.0.0.1", true},
        {"0.0.0.0", true},    {"0.9.9.9", true},          {"::", true},         {"::ffff:0.1.2.3", true},
        {"10.0.0.1", false},  {"::ffff:10.0.0.1", false}, {"128.0.0.1", false}, {"", false},
        {"localhost", false}, {"127.1", false},
    };
    for (const auto& [ip, here] : peers) EXPECT_EQ(KX_IsThisMachineAddress(ip), here) << ip;
    EXPECT_TRUE(KX_IsHttpsUrl("HTTPS://Example.com:8443/a"));
    EXPECT_FALSE(KX_IsHttpsUrl("http://example.com/a"));
}

// The trust rule as a transfer applies it, request by request: once another machine has answered, a request or
// redirect to this machine is refused before it is sent, and a name that another machine chose is looked up
// here first. With a proxy on another machine (which cannot reach this machine's services through loopback and
// may know names this one does not) the name goes on as it is; otherwise it is pinned to an address judged here,
// and one without an answer in time is refused. A proxy named by a name is judged by the answers it gives here
// and reached at the address judged, wherever libcurl's own look-up would lead. What began over https is refused
// a redirect to http before anything is looked up.
struct RuleCase {
    const char* name;
    const char* proxy;      // "" for none; as a setting names it
    const char* firstPeer;  // the peer that answered the first request
    const char* target;     // where its answer redirects
    const char* expected;   // "follows" (libcurl follows it), "goes on" (after a look-up, as it is),
                            // "pinned ADDRESS", or "refused: " and the reason; after a look-up, " via " and where
                            // libcurl is to find the proxy ("name:port:address")
    const char* first = "http://updates.example.net/v.xml";
};

constexpr const char* kNeverAnswers = "never.example.test";

// What the user is told of a refused request or redirect: the refusal ends the transfer as an abort of ours.
std::string RefusalWords(const KxDownloaderQueueItem& item) {
    KxFailure failure;
    std::string detail;
    item.Classify(CURLE_ABORTED_BY_CALLBACK, failure, detail);
    return failure.why;
}

// The resolver's answers; kNeverAnswers answers nothing until `over` (or a bound), and counts each look-up of it
// as it begins: the proxy's look-up, made first, has been answered by then.
std::vector<std::string> RuleLookUp(const std::string& host, const std::shared_future<void>& over,
                                    std::atomic<int>& neverAsked) {
    static const std::map<std::string, std::vector<std::string>> answers = {
        {"here.example.test", {"127.0.0.1"}},
        {"elsewhere.example.test", {"2001:db8::9", "192.0.2.9"}},
        {"elsewhere6.example.test", {"2001:db8::9"}},
        {"mixed-a.example.test", {"192.0.2.9", "127.0.0.1"}},
        {"mixed-b.example.test", {"::1", "192.0.2.9"}},
        {"mixed-c.example.test", {"192.0.2.9", "::ffff:127.0.0.2"}},
        {"proxy.example.net", {"198.51.100.1"}},
        {"proxy.example.test", {"127.0.0.1"}},
        {"proxy-mixed.example.net", {"198.51.100.1", "127.0.0.1"}},
        {"proxy6.example.net", {"2001:db8::7", "2001:db8::8"}},
    };
    if (host == kNeverAnswers) {
        ++neverAsked;
        over.wait_for(kThreadBound);
    }
    const auto found = answers.find(host);
    return found == answers.end() ? std::vector<std::string>{} : found->second;
}

TEST(TrustRule, ARequestOrRedirectThatAnotherMachineChoseIsJudgedBeforeItIsSent) {
    constexpr const char* kHere = "refused: A redirect from another machine to this machine";
    constexpr const char* kUnknown = "refused: A redirect from another machine to a name that could not be looked up";
    const RuleCase cases[] = {
        // No proxy: libcurl would connect to whichever address answers first.
        {"NameHere", "", "192.0.2.7", "http://here.example.test:8080/admin", kHere},
        {"ElsewhereThenHere", "", "192.0.2.7", "http://mixed-a.example.test/admin", kHere},
        {"HereThenElsewhere", "", "192.0.2.7", "http://mixed-b.example.test/admin", kHere},
        {"ElsewhereThenMappedLoopback", "", "192.0.2.7", "https://mixed-c.example.test/admin", kHere},
        {"NameElsewhere", "", "192.0.2.7", "http://elsewhere.example.test:8080/v.xml", "pinned 192.0.2.9"},
        {"NameElsewhereV6Only", "", "192.0.2.7", "https://elsewhere6.example.test/v.xml", "pinned 2001:db8::9"},
        {"NoSuchName", "", "192.0.2.7", "http://gone.example.test/v.xml", kUnknown},
        {"NameThatNeverAnswers", "", "192.0.2.7", "http://never.example.test/v.xml", kUnknown},
        {"AddressHere", "", "192.0.2.7", "http://[::ffff:127.0.0.1]/admin", kHere},
        {"AddressElsewhere", "", "192.0.2.7", "http://192.0.2.9/v.xml", "follows"},
        {"UnreadableHost", "", "192.0.2.7", "http://a%7f.localhost./v",
         "refused: An address whose host cannot be read"},
        // This machine's own chain may lead anywhere: a name is looked up by libcurl as usual.
        {"FromThisMachine", "", "127.0.0.1", "http://here.example.test/admin", "follows"},
        // A proxy on this machine, by address or by a name that leads here.
        {"LocalProxyNameHere", "127.0.0.1:3128", "127.0.0.1", "http://mixed-a.example.test/admin", kHere},
        {"LocalProxyNameElsewhere", "127.0.0.1:3128", "127.0.0.1", "http://elsewhere.example.test/v",
         "pinned 192.0.2.9"},
        {"LocalProxyNoSuchName", "localhost:3128", "127.0.0.1", "http://gone.example.test/v.xml", kUnknown},
        {"LocalProxyNeverAnswers", "http://proxy.example.test:3128", "127.0.0.1", "http://never.example.test/v",
         kUnknown},
        // A proxy that cannot be read, or whose name has no answer, may be here.
        {"UnknownProxyNoSuchName", "proxy.example.invalid:3128", "127.0.0.1", "http://gone.example.test/v", kUnknown},
        // A proxy on another machine: the name goes to it as it is, unless it leads here.
        {"RemoteProxyNameHere", "198.51.100.1:3128", "127.0.0.1", "http://mixed-b.example.test/admin", kHere},
        {"RemoteProxyNameElsewhere", "198.51.100.1:3128", "127.0.0.1", "http://elsewhere.example.test/v", "goes on"},
        {"RemoteProxyNoSuchName", "socks5h://proxy.example.net:1080", "127.0.0.1", "http://gone.example.test/v",
         "goes on via proxy.example.net:1080:198.51.100.1"},
        {"RemoteProxyNeverAnswers", "proxy.example.net:3128", "127.0.0.1", "http://never.example.test/v",
         "goes on via proxy.example.net:3128:198.51.100.1"},
        // libcurl looks a proxy's name up as written, trailing dot and all, at its port or the default one.
        {"RemoteProxyAsWritten", "http://Proxy.Example.NET.:3128", "127.0.0.1", "http://elsewhere.example.test/v",
         "goes on via proxy.example.net.:3128:198.51.100.1 proxy.example.net:3128:198.51.100.1"},
        {"RemoteHttpsProxy", "https://proxy.example.net", "127.0.0.1", "http://elsewhere.example.test/v",
         "goes on via proxy.example.net:443:198.51.100.1"},
        {"RemoteProxyV6", "proxy6.example.net", "127.0.0.1", "http://elsewhere.example.test/v",
         "goes on via proxy6.example.net:1080:[2001:db8::7]"},
        // Any answer of this machine puts the proxy here, whichever libcurl is given.
        {"ProxyElsewhereAndHere", "proxy-mixed.example.net:3128", "192.0.2.7", "http://elsewhere.example.test/v",
         "pinned 192.0.2.9 via proxy-mixed.example.net:3128:198.51.100.1"},
        // https stays https; a name the server sent is refused as it was sent, and not looked up.
        {"HttpsToHttpName", "", "192.0.2.7", "http://elsewhere.example.test:8080/v.xml",
         "refused: A redirect from https to http (http://elsewhere.example.test:8080/v.xml) was refused.",
         "https://updates.example.net/v.xml"},
        {"HttpsToHttpNameThroughLocalProxy", "127.0.0.1:3128", "127.0.0.1", "http://here.example.test/admin",
         "refused: A redirect from https to http (http://here.example.test/admin) was refused.",
         "https://updates.example.net/v.xml"},
        {"HttpsToHttpsName", "", "192.0.2.7", "https://elsewhere.example.test/v.xml", "pinned 192.0.2.9",
         "https://updates.example.net/v.xml"},
    };
    std::promise<void> over;
    const std::shared_future<void> overFuture = over.get_future().share();
    // Shared with look-up threads that may outlive the test's scope by a moment.
    const auto neverAsked = std::make_shared<std::atomic<int>>(0);
    const KxAddressLookup lookUp = [overFuture, neverAsked](const std::string& host) {
        return RuleLookUp(host, overFuture, *neverAsked);
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = c.first;
        KxDownloaderQueueItem item(0, kDownloadVersionFile, nullptr, first, {}, nullptr, "", 1600);
        item.SetProxies(*c.proxy ? std::vector<KxProxyAddress>{KX_ReadProxy(c.proxy)} : std::vector<KxProxyAddress>{});
        ASSERT_TRUE(item.NoteRequest(first, c.firstPeer));
        std::string outcome = "follows";
        if (!item.NoteRedirect(c.target)) {
            if (item.HasPendingHop()) {
                // The queue takes an answer once it is there, or at the deadline without one.
                const int asked = neverAsked->load();
                ASSERT_TRUE(item.BeginLookup(lookUp, 0, 10, std::chrono::steady_clock::now()));
                ASSERT_TRUE(Eventually([&] { return item.LookupDone() || neverAsked->load() > asked; }));
                if (item.TakeLookup())
                    outcome = item.PinnedAddress().empty() ? "goes on" : "pinned " + item.PinnedAddress();
                for (size_t i = 0; i < item.PinnedProxies().size(); ++i)
                    outcome += (i == 0 ? " via " : " ") + item.PinnedProxies()[i];
            }
            if (item.HasRefusal()) outcome = "refused: " + RefusalWords(item);
        }
        // A refusal's reason is named as far as the row writes it; any other outcome whole.
        const bool refused = std::string(c.expected).rfind("refused", 0) == 0;
        EXPECT_EQ(refused ? outcome.substr(0, std::strlen(c.expected)) : outcome, c.expected);
        EXPECT_EQ(item.HasRefusal(), refused);
    }
    // Once another machine has answered, a request that reaches this machine is refused before it is sent,
    // whatever led there: without a proxy the peer tells.
    KxDownloaderQueueItem item(0, kDownloadVersionFile, nullptr, "http://updates.example.net/v.xml", {}, nullptr, "",
                               1600);
    item.SetProxies({});
    ASSERT_TRUE(item.NoteRequest("http://updates.example.net/v.xml", "192.0.2.7"));
    EXPECT_FALSE(item.NoteRequest("http://here.example.test/admin", "127.0.0.1"));
    EXPECT_EQ(RefusalWords(item),
              "A redirect from another machine to this machine (http://here.example.test/admin) was refused.");
    over.set_value();
}

// The addresses of this machine's own interfaces, read when a check starts, are this machine in every form.
TEST(ThisMachine, TheAddressesOfItsInterfacesAreThisMachine) {
    KX_ReadInterfaceAddresses();
    const std::vector<std::string> addresses = KX_InterfaceAddresses();
    if (addresses.empty()) GTEST_SKIP() << "this machine has no network interface but loopback";
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        const bool v6 = address.find(':') != std::string::npos;
        const std::string host = v6 ? "[" + address + "]" : address;
        EXPECT_TRUE(KX_IsThisMachineAddress(address));
        const KxUrlHost read = KX_ReadUrlHost("http://" + host + ":8080/v.xml");
        EXPECT_TRUE(read.IsThisMachine());
        EXPECT_TRUE(read.BypassesProxy()) << "the no-proxy list names it as written";
        EXPECT_THAT(KX_NoProxyList("", addresses), HasSubstr("," + address));
        if (!v6) {
            EXPECT_TRUE(KX_IsThisMachineAddress("::ffff:" + address));
            EXPECT_TRUE(KX_ReadUrlHost("http://[::ffff:" + address + "]/").IsThisMachine());
        }
    }
}

// An update file whose name is taken in the private folder (an earlier install, another package's "setup.sh")
// still runs, under its own name in a folder of its own, and each is removed with its folder once it has run.
TEST_F(Trust, AnUpdateOfANameAlreadyTakenRunsAndGoesOnceItHasRun) {
    WriteAll(TempFolder() + "update.sh", "left from an earlier install");
    Write("Editor", server->Url("/plain.xml"), server->Url("/files/update.sh"));
    Write("Viewer", server->Url("/plain.xml"), server->Url("/other/update.sh"));
    ASSERT_TRUE(CheckAllNeedUpdates());
    KxUpdateEntry* editor = EntryByLabel("Editor");
    KxUpdateEntry* viewer = EntryByLabel("Viewer");
    manager->UpdateAll(false, kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(editor->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_EQ(viewer->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    const std::string editors = QueuedAs(server->Url("/files/update.sh"));
    const std::string viewers = QueuedAs(server->Url("/other/update.sh"));
    EXPECT_NE(editors, viewers);
    for (const std::string& run : {editors, viewers}) {
        EXPECT_EQ(std::filesystem::path(run).filename(), "update.sh");
        EXPECT_EQ(std::filesystem::path(run).parent_path().parent_path().string() + "/", TempFolder());
    }
    EXPECT_TRUE(bridge.Logged("Editor: Executing " + editors + "."));
    EXPECT_TRUE(bridge.Logged("Viewer: Executing " + viewers + "."));
    ASSERT_TRUE(Eventually([&] { return Runs() == 2; }));
    ASSERT_TRUE(Eventually([&] { return EverythingUnder(TempFolder()).size() == 1; }));
    EXPECT_THAT(EverythingUnder(TempFolder()), ::testing::ElementsAre("update.sh")) << "only the stranger stays";

    // Again, the same name: the same outcome.
    editor->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(editor->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    ASSERT_TRUE(Eventually([&] { return Runs() == 3; }));
}

}  // namespace
