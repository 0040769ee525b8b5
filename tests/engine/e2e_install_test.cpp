// Installs from end to end: the update file fetched from the web server, checked against the version file's
// SHA-256, then run, stored, or unpacked by the real unzipinstall; abort in the middle; the updater's own
// package held back until everything else has been downloaded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/engine/e2e_fixture_support.h"

namespace fs = std::filesystem;

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const char* const kScriptSha256 = "c38729795b6a010e56b65605e8a82e476a8ef7867b204d81fbc362978345d7ee";

class EndToEndInstall : public EndToEndFixture {
protected:
    void SetUp() override {
        EndToEndFixture::SetUp();
        marker = scratch / "marker.txt";
        downloads = scratch / "downloads";
        fs::create_directories(downloads);
        // The update script writes here when it runs.
        ::setenv("TVX_MARKER", marker.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TVX_MARKER");
        EndToEndFixture::TearDown();
    }
    // A package at version 1.0 whose web site offers 2.0; checked, so that it needs an update.
    KxUpdateEntry* CheckedPackage(const std::string& label, std::map<std::string, std::string> local) {
        local["Label"] = label;
        local["Version"] = "1.0";
        if (!local.count("VersionFileRemote")) local["VersionFileRemote"] = "@SERVER@/files/editor.xml";
        WritePackage(KX_Lower(label) + ".trovu", local);
        Rescan();
        if (!CheckNow()) return nullptr;
        KxUpdateEntry* entry = EntryByLabel(label);
        return entry && entry->NeedsUpdate() ? entry : nullptr;
    }
    static std::string KX_Lower(std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    bool Installed(const KxUpdateEntry* entry) const {
        return entry->GetStatusCode() == KxUpdateEntry::StatusExecutedUpdate;
    }
    // Lets the window's tick take the ends of the unpackers the manager awaits.
    bool PumpUntilUnpacked() {
        return PumpUntil([this] {
            manager->FinishStartedInstalls();
            return manager->GetWatchedInstallCount() == 0;
        });
    }
    std::string marker;
    std::string downloads;
};

// The status bar's word on an update that nothing verified, after the path.
constexpr const char* kUnverifiedLocal =
    " \xE2\x80\x94 Not verified (no SHA-256 given); it came over plain http from this machine.";

struct RunCase {
    const char* name;
    int method;
    const char* versionFile;
    int status;
    bool runs;
    bool inDownloadFolder;
    const char* logLine;  // a line the user sees about the file's check, "" for none
};

class EndToEndRun : public EndToEndInstall, public ::testing::WithParamInterface<RunCase> {};

TEST_P(EndToEndRun, DownloadsThenRunsOrStoresAsTheMethodSays) {
    const RunCase& c = GetParam();
    manager->SetDownloadFolderOptions(downloads, false, false, false);
    manager->SetUpdateMethod(c.method);
    KxUpdateEntry* entry =
        CheckedPackage("Editor", {{"VersionFileRemote", std::string("@SERVER@/files/") + c.versionFile},
                                  {"UpdateFile", "@SERVER@/files/update.sh"},
                                  {"UpdateMethod", "run"}});
    ASSERT_NE(entry, nullptr);

    ASSERT_TRUE(manager->UpdateAll(true, kSourceNormal));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
    ASSERT_TRUE(PumpUntilIdle());

    EXPECT_EQ(entry->GetStatusCode(), c.status);
    // In the private temporary folder, under its own name in a folder of its own.
    const std::string file =
        c.inDownloadFolder ? downloads + "/editor_update.sh" : QueuedAs(server->Url("/files/update.sh"));
    if (!c.inDownloadFolder) {
        EXPECT_EQ(fs::path(file).filename(), "update.sh");
        EXPECT_EQ(fs::path(file).parent_path().parent_path().string() + "/", TempFolder());
    }
    // A refused update goes at once, wherever it was downloaded to.
    const bool refused = c.status == KxUpdateEntry::StatusUpdateFailed;
    if (refused) {
        EXPECT_FALSE(PathExists(file)) << file;
        // Named by the address it came from: its private or hidden partial file is gone, and never had the name.
        EXPECT_THAT(ErrorLines(),
                    Contains(HasSubstr("Editor: SHA-256 of " + server->Url("/files/update.sh") + " is ")));
        EXPECT_THAT(ErrorLines(),
                    Contains(HasSubstr(std::string(" is ") + kScriptSha256 + ", the version file expects ")));
        EXPECT_THAT(ErrorLines(), Contains(HasSubstr("; the update is not installed and its file was removed.")));
        EXPECT_THAT(FilesIn(downloads), IsEmpty());
        EXPECT_THAT(EverythingUnder(TempFolder()), IsEmpty());
    }
    // A temporary update file goes once it has run; one in the download folder is the user's.
    const bool removed = (c.runs && !c.inDownloadFolder) || refused;
    if (!removed) {
        EXPECT_TRUE(PathExists(file)) << file;
    }
    // Named once it was checked, before it ran: nothing partial is left beside it.
    if (c.inDownloadFolder && !refused) {
        EXPECT_THAT(FilesIn(downloads), ElementsAre("editor_update.sh"));
    }
    EXPECT_EQ(bridge.Logged("Editor: Executing " + file + "."), c.runs);
    if (*c.logLine) {
        EXPECT_TRUE(bridge.Logged(c.logLine)) << c.logLine;
    }
    if (c.runs) {
        ASSERT_TRUE(WaitForFile(marker));
        EXPECT_EQ(ReadAll(marker), "installed\n");
        if (removed) {
            EXPECT_TRUE(PumpUntil([&] { return !PathExists(file); })) << file;
            // Its folder with it, once the run's shell has removed the file.
            EXPECT_TRUE(PumpUntil([&] { return EverythingUnder(TempFolder()).empty(); }))
                << ::testing::PrintToString(EverythingUnder(TempFolder()));
        }
    } else {
        EXPECT_FALSE(PathExists(marker)) << "nothing was started";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, EndToEndRun,
    ::testing::Values(RunCase{"TempFileAndRun", kMethodTempAndRun, "editor.xml", KxUpdateEntry::StatusExecutedUpdate,
                              true, false, "was not verified"},
                      RunCase{"DownloadFolderAndRun", kMethodFolderAndRun, "editor.xml",
                              KxUpdateEntry::StatusExecutedUpdate, true, true, "was not verified"},
                      RunCase{"DownloadFolderOnly", kMethodFolderOnly, "editor.xml", KxUpdateEntry::StatusGotUpdateFile,
                              false, true, ""},
                      RunCase{"ChecksumMatches", kMethodTempAndRun, "update-signed.xml",
                              KxUpdateEntry::StatusExecutedUpdate, true, false, "verified."},
                      RunCase{"ChecksumDiffers", kMethodTempAndRun, "update-wrongsum.xml",
                              KxUpdateEntry::StatusUpdateFailed, false, false, ""},
                      RunCase{"ChecksumDiffersInDownloadFolder", kMethodFolderAndRun, "update-wrongsum.xml",
                              KxUpdateEntry::StatusUpdateFailed, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A signed link to an installer (a token in its query, as storage services and release pages hand them out) is an
// installer all the same: under the default method it is downloaded with its token, stored under the name its path
// ends in, and run; nothing hands its address to a browser.
TEST_F(EndToEndInstall, ASignedLinkToAnInstallerIsDownloadedAndRunByTheDefaultMethod) {
    ASSERT_EQ(manager->GetUpdateMethod(), kMethodTempAndRun) << "the default method";
    // A browser asked to open the address would fail the update.
    manager->SetCustomBrowser(scratch / "no-browser");
    manager->SetCustomDownloader(scratch / "no-downloader");
    KxUpdateEntry* entry = CheckedPackage(
        "Editor", {{"UpdateFile", "@SERVER@/signed/update.sh?token=ab/cd.zip&amp;expires=1893456000#install"},
                   {"UpdateMethod", "run"}});
    ASSERT_NE(entry, nullptr);
    const std::string link = server->Url("/signed/update.sh?token=ab/cd.zip&expires=1893456000#install");
    ASSERT_EQ(entry->GetLocalUpdateFile(), link);

    ASSERT_TRUE(manager->UpdateAll(true, kSourceNormal));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
    ASSERT_TRUE(PumpUntilIdle());

    ASSERT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate) << ::testing::PrintToString(ErrorLines());
    const std::string file = QueuedAs(link);
    EXPECT_EQ(fs::path(file).filename(), "update.sh");
    EXPECT_TRUE(bridge.Logged("Editor: Executing " + file + "."));
    ASSERT_TRUE(WaitForFile(marker));
    EXPECT_EQ(ReadAll(marker), "installed\n");
    EXPECT_THAT(ErrorLines(), IsEmpty());
    EXPECT_TRUE(PumpUntil([&] { return EverythingUnder(TempFolder()).empty(); }))
        << ::testing::PrintToString(EverythingUnder(TempFolder()));
}

// "/answer/NAME?..." with the parameters percent-encoded, as the server's /answer/ route reads them.
std::string Answer(const std::string& name, const std::vector<std::pair<std::string, std::string>>& params) {
    std::string path = "/answer/" + name;
    for (const auto& [key, value] : params) {
        path += (&key == &params.front().first ? "?" : "&") + key + "=";
        for (const unsigned char c : value) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
                path += static_cast<char>(c);
            } else {
                static const char kHex[] = "0123456789ABCDEF";
                path += {'%', kHex[c >> 4], kHex[c & 15]};
            }
        }
    }
    return path;
}

// The address of an /answer/ path as a package file writes it: "@SERVER@" before it, each '&' as "&amp;".
std::string InPackageFile(const std::string& path) {
    std::string written = "@SERVER@";
    for (const char c : path) written += c == '&' ? std::string("&amp;") : std::string(1, c);
    return written;
}

// What an update is comes from what arrived, not from the address asked: the name of the address it was finally sent
// on to, or the server's Content-Disposition name; a web page is never run or unpacked, whatever its name, and goes;
// a name without an extension runs only when its first bytes are a program's; a text is never run, and stays for the
// user, told why. Every text served here writes the marker should anything run it, as the shell would have.
TEST_F(EndToEndInstall, AnUpdateIsJudgedByWhatArrivedNotByTheAddressAsked) {
    const std::string script = "echo installed > \"$TVX_MARKER\"\n";
    const std::string page = "<!DOCTYPE html>\n<title>Link expired</title>\n" + script;
    const std::string served = ReadAll(std::string(TROVIX_FIXTURES) + "/e2e/remote/update.sh");
    enum class Outcome { Runs, Unpacks, Refused, Kept };
    const struct {
        const char* what;
        std::string asked;  // the address's path and query
        const char* action;
        int method;
        Outcome outcome;
        std::string name;  // the file it ran or was kept as
        std::string body;  // what was kept
    } cases[] = {
        {"a 200 page for a name without an extension",
         Answer("download", {{"file", "x.sh"}, {"body", page}, {"type", "text/html; charset=UTF-8"}}), "run",
         kMethodTempAndRun, Outcome::Refused, "", ""},
        {"an expired signed link's page",
         Answer("setup_v20.sh", {{"token", "old"}, {"body", page}, {"type", "Application/XHTML+XML"}}), "run",
         kMethodTempAndRun, Outcome::Refused, "", ""},
        {"a redirect to a page",
         Answer("latest", {{"token", "1"}, {"to", Answer("login", {{"body", page}, {"type", "TEXT/HTML"}})}}), "run",
         kMethodTempAndRun, Outcome::Refused, "", ""},
        {"a script sent on to setup.html", Answer("setup.sh", {{"to", Answer("setup.html", {{"body", page}})}}), "run",
         kMethodTempAndRun, Outcome::Refused, "", ""},
        {"a page where an archive was to be unpacked", Answer("x.zip", {{"body", page}, {"type", "text/html"}}),
         "unzip", kMethodTempAndRun, Outcome::Refused, "", ""},
        {"a page into the download folder", Answer("setup.sh", {{"body", page}, {"type", "text/html"}}), "run",
         kMethodFolderAndRun, Outcome::Refused, "", ""},
        {"a redirect to notes.txt",
         Answer("latest", {{"token", "1"}, {"to", Answer("notes.txt", {{"body", script}, {"type", "text/plain"}})}}),
         "run", kMethodTempAndRun, Outcome::Kept, "notes.txt", script},
        {"a text without an extension", Answer("tool", {{"body", script}}), "run", kMethodTempAndRun, Outcome::Kept,
         "tool", script},
        {"a text named as a program", Answer("setup.run", {{"body", script}, {"type", "application/octet-stream"}}),
         "run", kMethodTempAndRun, Outcome::Kept, "setup.run", script},
        {"a Content-Disposition name, its folders dropped",
         Answer("get",
                {{"id", "3"}, {"body", script}, {"disposition", "attachment; filename*=UTF-8''..%2F..%2Fnotes.txt"}}),
         "run", kMethodTempAndRun, Outcome::Kept, "notes.txt", script},
        {"a redirect to notes.txt into the download folder",
         Answer("latest", {{"to", Answer("notes.txt", {{"body", script}})}}), "run", kMethodFolderAndRun, Outcome::Kept,
         "editor_notes.txt", script},
        {"a \"#!\" script without an extension", Answer("tool", {{"serve", "update.sh"}}), "run", kMethodTempAndRun,
         Outcome::Runs, "tool", ""},
        {"a redirect to a script",
         Answer("latest", {{"sig", "1"}, {"to", Answer("update.sh", {{"serve", "update.sh"}})}}), "run",
         kMethodTempAndRun, Outcome::Runs, "update.sh", ""},
        {"a script by its Content-Disposition name",
         Answer("get", {{"id", "3"}, {"serve", "update.sh"}, {"disposition", "attachment; filename=C:\\dl\\setup.sh"}}),
         "run", kMethodTempAndRun, Outcome::Runs, "setup.sh", ""},
        {"a redirect to a script into the download folder",
         Answer("latest", {{"to", Answer("update.sh", {{"serve", "update.sh"}})}}), "run", kMethodFolderAndRun,
         Outcome::Runs, "editor_update.sh", ""},
        {"a redirect to an archive",
         Answer("latest", {{"sig", "1"}, {"to", Answer("x.zip", {{"serve", "package.zip"}})}}), "unzip",
         kMethodTempAndRun, Outcome::Unpacks, "x.zip", ""},
    };
    ASSERT_EQ(manager->GetUpdateMethod(), kMethodTempAndRun) << "the default method";
    manager->SetDownloadFolderOptions(downloads, false, false, false);
    const std::string app = scratch / "packages/app";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(marker);
        fs::remove_all(app);
        for (const std::string& name : FilesIn(downloads)) fs::remove(downloads + "/" + name);
        manager->SetUpdateMethod(c.method);
        KxUpdateEntry* entry = CheckedPackage(
            "Editor",
            {{"UpdateFile", InPackageFile(c.asked)}, {"UpdateMethod", c.action}, {"InstallDirectory", "app"}});
        ASSERT_NE(entry, nullptr);
        bridge.log.clear();
        bridge.files.clear();
        entry->UpdateNow(kSourceNormal);
        ASSERT_TRUE(PumpUntilIdle());
        const std::string address = server->Url(c.asked);
        switch (c.outcome) {
            case Outcome::Refused: {
                EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
                ASSERT_FALSE(bridge.files.empty());
                EXPECT_EQ(bridge.files.back().why, "The server sent a web page, not the update file.");
                // Where it failed: the folder it was to be named in, else the address it came from.
                EXPECT_EQ(bridge.files.back().path, c.method == kMethodFolderAndRun ? downloads : address);
                EXPECT_THAT(ErrorLines(),
                            Contains(HasSubstr("Editor: The server sent a web page for " + address +
                                               ", not the update file; the update is not installed and its file "
                                               "was removed.")));
                EXPECT_THAT(FilesIn(downloads), IsEmpty());
                break;
            }
            case Outcome::Kept: {
                EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile)
                    << ::testing::PrintToString(ErrorLines());
                const std::string kept = downloads + "/" + c.name;
                EXPECT_EQ(ReadAll(kept), c.body);
                EXPECT_THAT(FilesIn(downloads), ElementsAre(c.name));
                const std::string said = fs::path(c.name).string().rfind("editor_", 0) == 0 ? c.name.substr(7) : c.name;
                EXPECT_TRUE(bridge.Logged("Editor: " + said + " is not a program; it was kept in " + kept + "; ", 0))
                    << ::testing::PrintToString(bridge.log.back().text);
                ASSERT_FALSE(bridge.files.empty());
                EXPECT_EQ(bridge.files.back().path, kept);
                EXPECT_EQ(
                    bridge.files.back().why.rfind(said + " is not a program; it was kept in " + downloads + ".", 0), 0u)
                    << bridge.files.back().why;
                EXPECT_THAT(ErrorLines(), IsEmpty());
                break;
            }
            case Outcome::Runs: {
                EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate)
                    << ::testing::PrintToString(ErrorLines());
                ASSERT_TRUE(WaitForFile(marker));
                EXPECT_EQ(ReadAll(marker), "installed\n");
                const std::string ran = c.method == kMethodFolderAndRun ? downloads + "/" + c.name : QueuedAs(address);
                EXPECT_TRUE(bridge.Logged(
                    "Editor: Executing " +
                    (c.method == kMethodFolderAndRun ? ran : fs::path(ran).parent_path().string() + "/" + c.name) +
                    "."));
                if (c.method == kMethodFolderAndRun) {
                    EXPECT_EQ(ReadAll(ran), served);
                }
                break;
            }
            case Outcome::Unpacks: {
                ASSERT_TRUE(WaitForFile(app + "/data/readme.txt"));
                EXPECT_EQ(ReadAll(app + "/data/readme.txt"), "Editor 2.0\n");
                ASSERT_TRUE(PumpUntilUnpacked());
                EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
                EXPECT_THAT(ErrorLines(), IsEmpty());
                break;
            }
        }
        if (c.outcome != Outcome::Runs) {
            EXPECT_FALSE(PathExists(marker)) << "nothing was run";
        }
        // Whatever became of it, nothing of it is left in the private download folder.
        EXPECT_TRUE(PumpUntil([&] { return EverythingUnder(TempFolder()).empty(); }))
            << ::testing::PrintToString(EverythingUnder(TempFolder()));
    }
}

// An update refused before anything starts for it (not what its action takes, an install folder that may not be used)
// leaves nothing in the private download folder: its file and the folder of its own go at once, as a refused run's do,
// not at the next start.
TEST_F(EndToEndInstall, AnUpdateRefusedBeforeItStartsLeavesNothingBehind) {
    const struct {
        const char* what;
        const char* file;
        const char* action;
        const char* installDirectory;
        const char* why;
    } cases[] = {
        {"a script to be unpacked", "update.sh", "unzip", "app", "Not unpacked: it is not a zip archive."},
        {"an archive to be run", "package.zip", "run", "app", "Not run: it is not a runnable file."},
        {"an install folder that cannot be determined", "package.zip", "unzip", "x",
         "Not unpacked: its install folder could not be determined."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KxUpdateEntry* entry = CheckedPackage("Editor", {{"UpdateFile", std::string("@SERVER@/files/") + c.file},
                                                         {"UpdateMethod", c.action},
                                                         {"InstallDirectory", c.installDirectory}});
        ASSERT_NE(entry, nullptr);
        bridge.files.clear();
        entry->UpdateNow(kSourceNormal);
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
        ASSERT_FALSE(bridge.files.empty());
        EXPECT_EQ(bridge.files.back().why, c.why);
        EXPECT_EQ(bridge.files.back().path, server->Url(std::string("/files/") + c.file));
        EXPECT_THAT(EverythingUnder(TempFolder()), IsEmpty());
        EXPECT_FALSE(PathExists(scratch / "packages/app"));
    }
    EXPECT_FALSE(PathExists(marker)) << "nothing was run";
}

// An update stored as it came is kept as it came, also a web page: the line that says where says that it is one.
TEST_F(EndToEndInstall, AStoredWebPageIsKeptAndToldAsOne) {
    manager->SetDownloadFolderOptions(downloads, false, false, false);
    manager->SetUpdateMethod(kMethodFolderOnly);
    const std::string page = "<!DOCTYPE html>\n<title>Link expired</title>\n";
    const std::string asked = Answer("latest", {{"token", "1"}, {"body", page}, {"type", "text/html"}});
    KxUpdateEntry* entry = CheckedPackage("Editor", {{"UpdateFile", InPackageFile(asked)}, {"UpdateMethod", "run"}});
    ASSERT_NE(entry, nullptr);
    entry->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    const std::string stored = downloads + "/editor_latest.";
    EXPECT_THAT(FilesIn(downloads), ElementsAre("editor_latest."));
    EXPECT_EQ(ReadAll(stored), page);
    EXPECT_TRUE(bridge.Logged("Editor: Stored the update file as " + stored +
                              "; it is a web page, not the update file; it was not verified"));
    ASSERT_FALSE(bridge.status.empty());
    EXPECT_EQ(bridge.status.back(), "Download Complete: Editor: " + stored +
                                        " \xE2\x80\x94 It is a web page, not the update file. Not verified (no "
                                        "SHA-256 given); it came over plain http from this machine.");
}

// An update that no action takes is not left in the private temporary folder, which the next start empties: it goes
// to the download folder the user chose, else the desktop's (the user-dirs file's, else ~/Downloads, made when
// missing), under its own name; a second one of that name does not replace the first.
TEST_F(EndToEndInstall, AnUpdateThatNoActionTakesIsKeptWhereTheUserFindsIt) {
    const std::string home = scratch / "home";
    const FolderElsewhere elsewhere(TempFolder());
    struct Case {
        const char* name;
        int method;
        std::string chosen;    // the download folder of the options, "" for none
        std::string userDirs;  // the user-dirs file, "" for none
        std::string keptIn;    // "" when it cannot be kept
    };
    std::vector<Case> cases = {
        {"desktop's folder", kMethodTempAndRun, "", "", home + "/Downloads"},
        {"user-dirs folder", kMethodTempAndRun, "", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", home + "/Fetched"},
        {"chosen folder", kMethodTempAndRun, downloads, "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", downloads},
        {"stored without a folder", kMethodFolderOnly, "", "", home + "/Downloads"},
        {"chosen folder that is gone", kMethodTempAndRun, scratch / "unplugged", "", ""},
    };
    if (!elsewhere.path().empty())
        cases.push_back({"across file systems", kMethodTempAndRun, elsewhere.path(), "", elsewhere.path()});
    const std::string served = ReadAll(std::string(TROVIX_FIXTURES) + "/e2e/remote/update.sh");
    KxUpdateEntry* entry = CheckedPackage("Editor", {{"UpdateFile", "@SERVER@/files/update.sh"}});
    ASSERT_NE(entry, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        fs::create_directories(home + "/.config");
        if (!c.userDirs.empty()) WriteAll(home + "/.config/user-dirs.dirs", "# from the desktop\n" + c.userDirs);
        manager->SetDownloadFolderOptions(c.chosen, false, false, false);
        manager->SetUpdateMethod(c.method);
        bridge.log.clear();
        bridge.status.clear();

        const std::vector<std::string> names =
            c.keptIn.empty() ? std::vector<std::string>{""} : std::vector<std::string>{"update.sh", "update_1.sh"};
        for (const std::string& name : names) {
            entry->UpdateNow(kSourceNormal);
            ASSERT_TRUE(PumpUntilIdle());
            if (c.keptIn.empty()) {
                // Left where it is, and said so, on the row too: the next start would remove it unseen.
                EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
                const std::string stays = QueuedAs(server->Url("/files/update.sh"));
                EXPECT_EQ(ReadAll(stays), served);
                EXPECT_THAT(ErrorLines(),
                            Contains(HasSubstr("Editor: Could not keep the update file in " + c.chosen +
                                               ": No such file or directory. It stays in Trovix's private "
                                               "download folder until Trovix starts again.")));
                // The cache's name for it is no name the user could use: it goes with the next start.
                EXPECT_THAT(ErrorLines(), Not(Contains(HasSubstr(fs::path(stays).parent_path().string()))));
                EXPECT_FALSE(PathExists(c.chosen));
                fs::remove_all(fs::path(stays).parent_path());
                continue;
            }
            EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
            const std::string kept = c.keptIn + "/" + name;
            EXPECT_EQ(ReadAll(kept), served) << kept;
            EXPECT_TRUE(bridge.Logged(
                "Editor: Kept the update file as " + kept +
                    "; it was not verified (the version file names no SHA-256); it came over plain http from "
                    "this machine.",
                0))
                << kept;
            ASSERT_FALSE(bridge.status.empty());
            // Nothing verified it: the status bar says so too, in a few words.
            EXPECT_EQ(bridge.status.back(), "Download Complete: Editor: " + kept + kUnverifiedLocal);
            EXPECT_THAT(EverythingUnder(TempFolder()), IsEmpty());
            // The user's file of that name now: the next one must go beside it.
            WriteAll(kept, "the user's own " + name);
        }
        if (!c.keptIn.empty()) {
            EXPECT_THAT(FilesIn(c.keptIn), ElementsAre("update.sh", "update_1.sh"));
            EXPECT_EQ(ReadAll(c.keptIn + "/update.sh"), "the user's own update.sh");
            fs::remove_all(c.keptIn);
        }
        EXPECT_FALSE(PathExists(marker)) << "nothing was run";
    }
}

// The copy of a kept update to another file system takes as long as the file is large: it runs off the window's
// thread, which meanwhile goes on (its pump steps return, the work counts as under way so they keep coming), and
// where the update went is told once the pump collects the copy's end; the row says "got update file" only then.
TEST_F(EndToEndInstall, AKeptUpdateIsCopiedToAnotherFileSystemOffTheWindowsThread) {
    const FolderElsewhere elsewhere(TempFolder());
    if (elsewhere.path().empty()) GTEST_SKIP() << "no second file system (/dev/shm) here";
    manager->SetDownloadFolderOptions(elsewhere.path(), false, false, false);
    KxUpdateEntry* entry = CheckedPackage("Editor", {{"UpdateFile", "@SERVER@/files/update.sh"}});
    ASSERT_NE(entry, nullptr);
    entry->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntil([&] { return manager->GetActiveDownloadCount() == 0; }));

    const std::string kept = elsewhere.path() + "/update.sh";
    const std::string served = ReadAll(std::string(TROVIX_FIXTURES) + "/e2e/remote/update.sh");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
    EXPECT_EQ(manager->GetUnfinishedKeeps(), 1);
    EXPECT_TRUE(manager->HasWorkUnderWay());
    // The copy ends without a step of the window's; it is told of at the next.
    EXPECT_TRUE(Eventually([&] { return ReadAll(kept) == served; }));
    EXPECT_FALSE(bridge.Logged("Kept the update file"));
    EXPECT_EQ(manager->GetUnfinishedKeeps(), 1);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);

    // The keeper's job ends a moment after its file is whole (the source removed, the folder flushed): a step of the
    // window's that comes after that takes it.
    ASSERT_TRUE(Eventually([&] {
        manager->UpdateDownloadStatus();
        return manager->GetUnfinishedKeeps() == 0;
    }));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_TRUE(bridge.Logged("Editor: Kept the update file as " + kept + "; it was not verified", 0));
    ASSERT_FALSE(bridge.status.empty());
    EXPECT_EQ(bridge.status.back(), "Download Complete: Editor: " + kept + kUnverifiedLocal);
    EXPECT_THAT(EverythingUnder(TempFolder()), IsEmpty());
    EXPECT_THAT(FilesIn(elsewhere.path()), ElementsAre("update.sh"));
}

// A quit while a kept update is being copied waits for the copy: the update is the user's, whole, under its name.
TEST_F(EndToEndInstall, TheEngineEndsOnlyOnceAKeptUpdateIsCopiedWhole) {
    const FolderElsewhere elsewhere(TempFolder());
    if (elsewhere.path().empty()) GTEST_SKIP() << "no second file system (/dev/shm) here";
    // Large enough that its copy is still under way when the engine ends.
    std::string big(48 << 20, '\0');
    for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096 % 251 + 1);
    LoopbackServer bigServer([&](httplib::Server& s, LoopbackServer&) {
        s.Get("/big.bin",
              [&](const httplib::Request&, httplib::Response& r) { r.set_content(big, "application/octet-stream"); });
    });
    ASSERT_TRUE(bigServer.ok());
    manager->SetDownloadFolderOptions(elsewhere.path(), false, false, false);
    KxUpdateEntry* entry = CheckedPackage("Editor", {{"UpdateFile", bigServer.Url("/big.bin")}});
    ASSERT_NE(entry, nullptr);
    entry->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntil([&] { return manager->GetActiveDownloadCount() == 0; }));
    ASSERT_EQ(manager->GetUnfinishedKeeps(), 1);
    const std::string temp = TempFolder();
    manager.reset();
    EXPECT_THAT(FilesIn(elsewhere.path()), ElementsAre("big.bin"));
    EXPECT_TRUE(ReadAll(elsewhere.path() + "/big.bin") == big) << "whole";
    EXPECT_THAT(EverythingUnder(temp), IsEmpty());
}

TEST_F(EndToEndInstall, AChecksumMismatchNamesBothDigests) {
    KxUpdateEntry* entry = CheckedPackage("Editor", {{"VersionFileRemote", "@SERVER@/files/update-wrongsum.xml"},
                                                     {"UpdateFile", "@SERVER@/files/update.sh"},
                                                     {"UpdateMethod", "run"}});
    ASSERT_NE(entry, nullptr);
    entry->UpdateNow(kSourceNormal);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
    bool named = false;
    for (const std::string& line : ErrorLines())
        named |= line.find(kScriptSha256) != std::string::npos &&
                 line.find("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855") != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(ErrorLines());
    EXPECT_THAT(ErrorLines(), Contains("Editor: update failed"));
}

TEST_F(EndToEndInstall, AZipIsUnpackedByUnzipinstallIntoThePackagesFolder) {
    KxUpdateEntry* entry = CheckedPackage("Editor", {{"VersionFileRemote", "@SERVER@/files/package-signed.xml"},
                                                     {"UpdateFile", "@SERVER@/files/package.zip"},
                                                     {"UpdateMethod", "unzip"},
                                                     {"InstallDirectory", "app"}});
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(manager->UpdateAll(true, kSourceNormal));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);

    const std::string app = scratch / "packages/app";
    ASSERT_TRUE(WaitForFile(app + "/data/readme.txt"));
    ASSERT_TRUE(WaitForFile(app + "/bin/app.sh"));
    EXPECT_EQ(ReadAll(app + "/data/readme.txt"), "Editor 2.0\n");
    struct stat st {};
    ASSERT_EQ(::stat((app + "/bin/app.sh").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    ASSERT_TRUE(PumpUntilUnpacked());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(EndToEndInstall, AZipWhoseEntriesTryToEscapeWritesOnlyInsideItsFolder) {
    KxUpdateEntry* entry = CheckedPackage(
        "Editor",
        {{"UpdateFile", "@SERVER@/files/escape.zip"}, {"UpdateMethod", "unzip"}, {"InstallDirectory", "app/deep"}});
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(manager->UpdateAll(true, kSourceNormal));
    ASSERT_TRUE(PumpUntilIdle());
    // The archive's last entry is an honest one: once it is there, every escape attempt has been made.
    const std::string target = scratch / "packages/app/deep";
    ASSERT_TRUE(WaitForFile(target + "/inside.txt"));

    std::vector<std::string> escaped;
    for (const auto& e : fs::recursive_directory_iterator(scratch.path()))
        if (e.path().filename().string().rfind("escaped-", 0) == 0) escaped.push_back(e.path().string());
    // Refused as a link, "up" became an ordinary folder inside the target; nothing else was written.
    EXPECT_THAT(escaped, ElementsAre(target + "/up/escaped-through-link.txt"));
    EXPECT_FALSE(fs::is_symlink(target + "/up"));
    // What the unpacker refused fails the update, and the log says what it was.
    ASSERT_TRUE(PumpUntilUnpacked());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
    EXPECT_THAT(ErrorLines(), Contains(HasSubstr("Editor: The unpacker ended with exit status 1: unzipinstall: refused "
                                                 "'../escaped-dotdot.txt': path outside the folder; ")));
    EXPECT_THAT(ErrorLines(), Contains("Editor: update failed"));
}

TEST_F(EndToEndInstall, AbortInTheMiddleRemovesThePartialFileAndTellsTheEntryNothing) {
    KxUpdateEntry* entry =
        CheckedPackage("Editor", {{"UpdateFile", "@SERVER@/stall/update.sh"}, {"UpdateMethod", "run"}});
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(manager->UpdateAll(true, kSourceNormal));
    // Half the file has arrived; the rest is held back by the server.
    ASSERT_TRUE(PumpUntil([&] { return entry->GetProgressPercent() > 0; }));
    const std::string partial = QueuedAs(server->Url("/stall/update.sh"));
    ASSERT_TRUE(PathExists(partial));

    manager->AbortAll(true);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
    EXPECT_FALSE(PathExists(partial));
    server->Release();
    for (int i = 0; i < 20; ++i) {
        manager->ProcessDownloadQueue();
        manager->UpdateDownloadStatus();
    }
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusAborted);
    EXPECT_FALSE(bridge.Logged("Editor: Completed download of " + partial));
    EXPECT_FALSE(PathExists(marker));
    EXPECT_THAT(EverythingUnder(TempFolder()), IsEmpty());
}

TEST_F(EndToEndInstall, TheUpdatersOwnPackageWaitsUntilTheQueueIsEmpty) {
    manager->SetDownloadFolderOptions(downloads, false, false, false);
    manager->SetUpdateMethod(kMethodFolderOnly);
    WritePackage("editor.trovu", {{"Label", "Editor"},
                                  {"Version", "1.0"},
                                  {"VersionFileRemote", "@SERVER@/files/editor.xml"},
                                  {"UpdateFile", "@SERVER@/stall/update.sh"}});
    WritePackage("trovix.trovu", {{"Label", "Trovix Program"},
                                  {"Version", "1.0"},
                                  {"VersionFileRemote", "@SERVER@/files/editor.xml"},
                                  {"UpdateFile", "@SERVER@/files/package.zip"}});
    Rescan();
    ASSERT_TRUE(CheckNow());
    KxUpdateEntry* editor = EntryByLabel("Editor");
    KxUpdateEntry* self = EntryByLabel("Trovix Program");
    ASSERT_TRUE(editor && self && editor->NeedsUpdate() && self->NeedsUpdate());

    ASSERT_TRUE(manager->UpdateAll(true, kSourceNormal));
    EXPECT_EQ(editor->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
    EXPECT_EQ(self->GetStatusCode(), KxUpdateEntry::StatusGotVersion) << "held back";
    ASSERT_TRUE(PumpUntil([&] { return editor->GetProgressPercent() > 0; }));
    EXPECT_EQ(self->GetStatusCode(), KxUpdateEntry::StatusGotVersion) << "still held back while a download runs";
    EXPECT_EQ(manager->GetActiveDownloadCount(), 1);

    server->Release();
    ASSERT_TRUE(PumpUntil([&] { return self->GetStatusCode() == KxUpdateEntry::StatusGotUpdateFile; }));
    EXPECT_EQ(editor->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_THAT(FilesIn(downloads), ElementsAre("editor_update.sh", "trovix_package.zip"));

    // The updater's download was queued only after the editor's had been handed over.
    size_t editorDone = 0, selfQueued = 0;
    for (size_t i = 0; i < bridge.log.size(); ++i) {
        if (bridge.log[i].text.rfind("Editor: Completed download of " + downloads, 0) == 0) editorDone = i;
        if (bridge.log[i].text.find("Queued download of '" + server->Url("/files/package.zip")) == 0) selfQueued = i;
    }
    EXPECT_GT(selfQueued, editorDone);
}

}  // namespace
