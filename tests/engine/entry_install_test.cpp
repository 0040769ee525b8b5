// Install actions: which action an update takes, download names, the install target folder, and what
// happens to a finished update file (verified, then run or unzipped).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

#include "engine/KxDownloadNames.h"
#include "engine/UpdateFileRules.h"
#include "engine/sha256.h"
#include "tests/engine/entry_support.h"
#include "tests/engine/pass_clock_support.h"

namespace entrytest {
namespace {

class EntryInstall : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Pages and addresses are opened by recorders, never by the desktop's browser.
        browser = WriteRecorder("bin/browser.sh");
        downloader = WriteRecorder("bin/downloader.sh");
        manager->SetCustomBrowser(browser);
        manager->SetCustomDownloader(downloader);
    }

    KxUpdateEntry* Tool(std::vector<std::pair<std::string, std::string>> extra = {}) {
        std::vector<std::pair<std::string, std::string>> fields{{"Label", "Tool"}, {"Version", "1.0"}};
        fields.insert(fields.end(), extra.begin(), extra.end());
        return LoadPackage("pkg/tool.trovu", fields);
    }

    // A finished update file handed over as the queue would, fetched from a loopback address by its name.
    void Finish(KxUpdateEntry* entry, const std::string& file, const std::string& action, int method = 0,
                const std::string& server = "http://127.0.0.1:9/") {
        const std::string url = server + fs::path(file).filename().string();
        entry->SetTransferTrust(KX_IsHttpsUrl(url), KX_ReadUrlHost(url).IsThisMachine());
        entry->DownloadFinished(method, kDownloadUpdateFile, true, url, file, action);
        // The window's pump takes the answer of a digest the version file asked for (bounded).
        EXPECT_TRUE(Eventually([&] {
            manager->UpdateDownloadStatus();
            return manager->GetUnfinishedDigests() == 0;
        }));
    }

    // Lets the manager's ticks take the outcomes of the starts and the ends of the unpackers it awaits (bounded).
    bool UnpackersEnded() {
        return Eventually(
            [&] {
                manager->FinishStartedInstalls();
                return manager->GetUnfinishedInstallStarts() == 0 && manager->GetWatchedInstallCount() == 0;
            },
            kProgramBound);
    }

    std::string browser;
    std::string downloader;
};

TEST_F(EntryInstall, ManualMethodOpensNothing) {
    KxUpdateEntry* entry =
        Tool({{"UpdateFile", "http://x/setup.sh"}, {"UpdateVisit", "http://x/visit"}, {"WebPage", "http://x/web"}});
    ASSERT_NE(entry, nullptr);
    manager->SetUpdateMethod(kMethodManual);
    EXPECT_TRUE(entry->DoUpdate(kSourceNormal));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_EQ(entry->GetStatusText(), "update manually");
    // Only the page opened afterwards shows up.
    ASSERT_TRUE(entry->VisitWebPage());
    const auto calls = Calls(browser);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::vector<std::string>{"http://x/web"});
}

TEST_F(EntryInstall, WithoutUpdateFileThePageIsOpened) {
    KxUpdateEntry* entry = Tool({{"WebPage", "http://x/web"}});
    ASSERT_NE(entry, nullptr);
    manager->SetUpdateMethod(kMethodManual);  // even "manual" becomes "open the page"
    EXPECT_TRUE(entry->DoUpdate(kSourceNormal));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_EQ(Calls(browser), (std::vector<std::vector<std::string>>{{"http://x/web"}}));
}

TEST_F(EntryInstall, FileWeCannotRunIsOpenedByItsAddressInstead) {
    KxUpdateEntry* entry = Tool({{"UpdateFile", "http://x/setup.exe"}, {"UpdateVisit", "http://x/visit"}});
    ASSERT_NE(entry, nullptr);
    manager->SetUpdateMethod(kMethodTempAndRun);
    EXPECT_TRUE(entry->DoUpdate(kSourceNormal));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
    EXPECT_EQ(Calls(browser), (std::vector<std::vector<std::string>>{{"http://x/visit"}}));
    EXPECT_EQ(Calls(downloader), (std::vector<std::vector<std::string>>{{"http://x/setup.exe"}}));
}

TEST_F(EntryInstall, RunnableFileIsDownloaded) {
    for (const char* name :
         {"setup.sh", "setup.RUN", "setup.bin", "Tool.AppImage", "installer", "pkg.zip", "pkg.trovuzip"}) {
        SCOPED_TRACE(name);
        KxUpdateEntry* entry = Tool({{"UpdateFile", std::string("http://127.0.0.1:9/") + name}});
        ASSERT_NE(entry, nullptr);
        manager->SetUpdateMethod(kMethodTempAndRun);
        EXPECT_TRUE(entry->DoUpdate(kSourceNormal));
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
        EXPECT_TRUE(entry->IsBusyWithUpdate());
        EXPECT_EQ(manager->GetActiveDownloadCount(), 1);
        entry->Abort();
    }
}

TEST_F(EntryInstall, RunToFolderOfAnUnrunnableFileOnlyStoresIt) {
    KxUpdateEntry* entry = Tool({{"UpdateFile", "http://127.0.0.1:9/files/setup.deb"}});
    ASSERT_NE(entry, nullptr);
    fs::create_directories(root / "dl");
    manager->SetUpdateMethod(kMethodFolderAndRun);
    manager->SetDownloadFolderOptions(Path("dl"), false, false, true);
    EXPECT_TRUE(entry->DoUpdate(kSourceNormal));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
    // The download folder's name comes from the package and the update file; until it is whole and checked, it is
    // written under a hidden partial name.
    std::vector<std::string> files;
    for (const auto& item : fs::directory_iterator(Path("dl"))) files.push_back(item.path().filename().string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind(".tool_setup.deb.partial-", 0), 0u) << files[0];
}

// An address is read as the file its path names: its query and fragment (a signed link's token, a page's arguments)
// are no part of the name, from which come the update's kind (run, unpack, or open the address instead) and the names
// it is stored under, in the download folder and in the private temporary folder. Percent escapes stay as written.
TEST_F(EntryInstall, AnAddressIsReadAsTheFileItsPathNames) {
    enum class Kind { Run, Unpack, Open };
    struct AddressCase {
        std::string address;
        Kind kind;
        const char* stored;  // in the download folder, "" when the address names no file
        const char* temp;    // in the private temporary folder
    };
    const std::string host = "http://127.0.0.1:9";
    const AddressCase cases[] = {
        {host + "/dl/setup_v20.sh?token=ab/cd.zip&expires=1893456000", Kind::Run, "setup_v20.sh", "setup_v20.sh"},
        {host + "/dl/tool.zip?sig=AbC%2F1/x.sh", Kind::Unpack, "tool.zip", "tool.zip"},
        {host + "/dl/setup.sh#x.zip", Kind::Run, "setup.sh", "setup.sh"},
        {host + "/dl/Setup.RUN?v=2#top", Kind::Run, "Setup.RUN", "Setup.RUN"},
        {"https://ann:pw@127.0.0.1:9/dl/Tool.AppImage?x=a.exe", Kind::Run, "Tool.AppImage", "Tool.AppImage"},
        {host + "/dl/Pkg.TrovuZip?x=1", Kind::Unpack, "Pkg.TrovuZip", "Pkg.TrovuZip"},
        {host + "/dl/installer?x=a.exe", Kind::Run, "installer.", "installer"},
        {host + "/dl/my%20setup.sh?x=1", Kind::Run, "my%20setup.sh", "my%20setup.sh"},
        {host + "/download.php?file=setup.sh", Kind::Open, "download.php", "download.php"},
        {host + "/dl/setup.exe?x=1.sh", Kind::Open, "setup.exe", "setup.exe"},
        {host + "/dl/?file=setup.sh", Kind::Open, "", "download"},
        {host + "/dl/", Kind::Open, "", "download"},
        {host + "?setup.sh", Kind::Open, "", "download"},
    };
    manager->SetUpdateMethod(kMethodTempAndRun);
    std::vector<std::vector<std::string>> opened;
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.address);
        KxUpdateEntry* entry = Tool();
        ASSERT_NE(entry, nullptr);
        entry->SetLocalUpdateFile(c.address);
        EXPECT_EQ(entry->MakeDownloadFileName(false, false, false), c.stored);
        EXPECT_EQ(KX_SafeFileNameFromUrl(c.address), c.temp);
        const std::string name = KX_AddressFileName(c.address);
        EXPECT_EQ(IsRunnableUpdateFile(name), c.kind == Kind::Run);
        EXPECT_EQ(IsZipUpdateFile(name), c.kind == Kind::Unpack);
        // The default method downloads what it can run or unpack, and has the downloader open anything else.
        EXPECT_TRUE(entry->DoUpdate(kSourceNormal));
        if (c.kind == Kind::Open) {
            EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
            EXPECT_EQ(manager->GetActiveDownloadCount(), 0);
            opened.push_back({c.address});
        } else {
            EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
            EXPECT_EQ(manager->GetActiveDownloadCount(), 1);
            entry->Abort();
        }
    }
    std::vector<std::vector<std::string>> calls = Calls(downloader, opened.size());
    std::sort(calls.begin(), calls.end());
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(calls, opened);
}

TEST_F(EntryInstall, DownloadNames) {
    struct NameCase {
        const char* description;
        const char* updateFile;
        const char* version;
        bool addVersion, addDate, addPackage;
        const char* name;
    };
    const NameCase cases[] = {
        {"editor.trovu", "http://x/dl/setup.exe", "2.1.0", true, true, true, "editor_setup_v210_d20200314.exe"},
        {"setup.trovu", "http://x/Setup.exe", "2.1", true, false, true, "Setup_v21.exe"},
        {"editorpro.trovu", "http://x/editor.sh", "", false, false, true, "editorpro.sh"},
        {"editor.trovu", "http://x/setup", "", false, false, true, "editor_setup."},
        // A compressed tar keeps both parts of its extension, whatever is added before them.
        {"editor.trovu", "http://x/dl/x.tar.gz", "20", true, true, true, "editor_x_v20_d20200314.tar.gz"},
        {"editor.trovu", "http://x/dl/x.tar.xz?sig=1", "2.0", true, false, true, "editor_x_v20.tar.xz"},
        {"editor.trovu", "http://x/dl/Editor-2.TAR.BZ2", "", false, true, true, "Editor-2_d20200314.TAR.BZ2"},
        {"editor.trovu", "http://x/dl/x.tar.zst", "20", true, false, false, "x_v20.tar.zst"},
        {"editor.trovu", "http://x/dl/x.tgz", "20", true, false, false, "x_v20.tgz"},
        {"editor.trovu", "http://x/dl/.tar.gz", "", false, false, true, "editor_tar.gz"},
        {"editor.trovu", "http://x/setup.sh", "1.2 beta", true, false, false, "setup_v12beta.sh"},
        {"editor.trovu", "http://x/setup.sh", "", true, false, false, "setup_v.sh"},
        {"editor.trovu", "http://x/setup.sh?token=1#frag", "", false, false, false, "setup.sh"},
        {"editor.trovu", "http://x/dir/", "", false, false, true, ""},
        {"editor.trovu", "", "", false, false, true, ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.description) + " " + c.updateFile);
        KxUpdateEntry entry(manager.get());
        entry.SetFilePath(Path(std::string("pkg/") + c.description));
        entry.SetLocalUpdateFile(c.updateFile);
        entry.SetValue("VersionFile.Program_Version", c.version);
        entry.SetValue("VersionFile.Program_Release_Year", "2020");
        entry.SetValue("VersionFile.Program_Release_Month", "3");
        entry.SetValue("VersionFile.Program_Release_Day", "14");
        EXPECT_EQ(entry.MakeDownloadFileName(c.addVersion, c.addDate, c.addPackage), c.name);
    }
    // A date part missing leaves "_d" alone.
    KxUpdateEntry entry(manager.get());
    entry.SetFilePath(Path("pkg/setup.trovu"));
    entry.SetLocalUpdateFile("http://x/setup.sh");
    EXPECT_EQ(entry.MakeDownloadFileName(false, true, true), "setup_d.sh");
}

TEST_F(EntryInstall, InstallTargetFolder) {
    WritePackage("apps/base/base.trovu", {{"Label", "Base"}, {"Version", "1.0"}});
    WritePackage("apps/avail/avail.trovu", {{"Label", "Avail"}, {"Version", "not installed"}});
    Rescan(Path("apps"));
    ASSERT_EQ(manager->GetEntryCount(), 2);

    struct TargetCase {
        const char* base;
        const char* install;
        const char* folder;   // relative to the test folder; "" when refused
        const char* report;   // the last report, "" for none
        bool zipped = false;  // the description came out of pkg/tool.trovuzip
    };
    const TargetCase cases[] = {
        {"", "bin", "pkg/bin", ""},
        {"", "", "pkg", ""},
        // Beside the package's own folder, as a description file on disk may say.
        {"", "..\\Tools", "Tools", ""},
        {"", "bin/../../Tools", "pkg/bin/../../Tools", ""},
        {"Base", "../plugins", "apps/plugins", ""},
        // A zipped package's install folder stays below its archive's folder.
        {"", "app", "pkg/app", "", true},
        {"", "..\\Tools", "", " was not allowed: \"../Tools\" climbs above the package's folder.", true},
        {"", "bin/../../Tools", "", " was not allowed: \"bin/../../Tools\" climbs above the package's folder.", true},
        {"", "bin/../lib", "", " was not allowed: \"bin/../lib\" climbs above the package's folder.", true},
        {"Base", "plugins", "apps/base/plugins", ""},
        {"", "x", "", " could not be determined."},
        {"", "/abs", "", " was not allowed."},
        {"Avail", "plugins", "", " could not be determined."},
        {"Nobody", "plugins", "", " could not be determined."},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.install + (c.zipped ? " (zipped)" : ""));
        bridge->log.clear();
        KxUpdateEntry entry(manager.get());
        if (c.zipped) {
            entry.SetUnpackedPackage(true);
            entry.SetLocalInstallFile(Path("pkg/tool.trovuzip"));
            entry.SetFilePath(Path("unpacked/tool.trovu"));
        } else {
            entry.SetFilePath(Path("pkg/tool.trovu"));
        }
        entry.SetValue("Local.Label", "Tool");
        entry.SetValue("Local.BaseDirectory", c.base);
        entry.SetValue("Local.InstallDirectory", c.install);
        const std::string expected = *c.folder ? Path(c.folder) : "";
        EXPECT_EQ(entry.GetInstallTargetDirectory(), expected);
        EXPECT_FALSE(fs::exists(Path("pkg/bin")));  // not created when only asked
        if (*c.report) {
            ASSERT_FALSE(bridge->log.empty());
            EXPECT_EQ(bridge->log.back().text, "ERROR: Installation target directory for Tool" + std::string(c.report));
        } else {
            EXPECT_TRUE(bridge->log.empty());
        }
    }
    KxUpdateEntry entry(manager.get());
    entry.SetFilePath(Path("pkg/tool.trovu"));
    entry.SetValue("Local.Label", "Tool");
    entry.SetValue("Local.BaseDirectory", "Avail");
    bridge->log.clear();
    entry.GetInstallTargetDirectory();
    ASSERT_EQ(bridge->log.size(), 2u);
    EXPECT_EQ(bridge->log[0].text,
              "ERROR: Installation target directory for Tool is based on a package (Avail) that is not yet installed.");
    entry.SetValue("Local.BaseDirectory", "Nobody");
    bridge->log.clear();
    entry.GetInstallTargetDirectory();
    EXPECT_EQ(bridge->log[0].text,
              "ERROR: Installation target directory for Tool is based on a package (Nobody) that could not be found.");
    // Asked with create, the folder is made.
    entry.SetValue("Local.BaseDirectory", "");
    entry.SetValue("Local.InstallDirectory", "made/here");
    EXPECT_EQ(manager->ResolveInstallTargetDirectory(&entry, true), Path("pkg/made/here"));
    EXPECT_TRUE(fs::is_directory(Path("pkg/made/here")));
}

TEST_F(EntryInstall, RunsADownloadedScript) {
    KxUpdateEntry* entry = Tool();
    ASSERT_NE(entry, nullptr);
    const std::string marker = Path("ran.txt");
    const std::string script = Write("dl/update.sh", "echo ran > '" + marker + "'\n");
    Finish(entry, script, "run");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_TRUE(bridge->Logged("Tool: installing update", 0));
    EXPECT_TRUE(bridge->Logged("Tool: Executing " + script + ".", 0));
    EXPECT_TRUE(bridge->Logged("was not verified"));
    EXPECT_TRUE(WaitForFile(marker));
}

TEST_F(EntryInstall, RunnableWithoutExtensionGetsItsRunBit) {
    KxUpdateEntry* entry = Tool();
    ASSERT_NE(entry, nullptr);
    const std::string marker = Path("ran.txt");
    const std::string program = Write("dl/installer", "#!/bin/sh\necho ran > '" + marker + "'\n");
    ::chmod(program.c_str(), 0644);
    Finish(entry, program, "run");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_TRUE(fs::status(program).permissions() == (fs::perms(0644) | fs::perms::owner_exec));
    EXPECT_TRUE(WaitForFile(marker));
}

TEST_F(EntryInstall, ChecksumDecidesWhetherItRuns) {
    const std::string marker = Path("ran.txt");
    const std::string script = Write("dl/update.sh", "echo ran > '" + marker + "'\n");
    const std::string digest = Sha256OfFile(script);
    ASSERT_EQ(digest.size(), 64u);

    KxUpdateEntry* entry = Tool();
    ASSERT_NE(entry, nullptr);
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    FeedVersionFile(entry, VersionFile({{"Program_Version", "2.0"}, {"Program_Sha256", upper}}));
    Finish(entry, script, "run");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_TRUE(bridge->Logged("SHA-256 of " + script + " verified."));
    EXPECT_TRUE(WaitForFile(marker));

    const std::string wrong(64, 'a');
    FeedVersionFile(entry, VersionFile({{"Program_Version", "2.0"}, {"Program_Sha256", wrong}}));
    bridge->log.clear();
    Finish(entry, script, "run");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
    EXPECT_TRUE(bridge->Logged(digest, 1));
    EXPECT_TRUE(bridge->Logged(wrong, 1));
    EXPECT_FALSE(bridge->Logged("Executing"));
}

TEST_F(EntryInstall, DigestComesFromTheLatestVersionFile) {
    const std::string script = Write("dl/update.sh", "exit 0\n");
    KxUpdateEntry* entry = Tool();
    ASSERT_NE(entry, nullptr);
    FeedVersionFile(entry, VersionFile({{"Program_Version", "2.0"}, {"Program_Sha256", std::string(64, 'b')}}));
    Finish(entry, script, "run");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);

    FeedVersionFile(entry, VersionFile({{"Program_Version", "2.0"}}));
    Finish(entry, script, "run");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
}

// What cannot be started fails its update, told by the package once its row has ended (a start in the background when
// its outcome is taken): where, and why in a few words; the log keeps its line, and no line of the log's own reaches
// the status bar. An update in the private temporary folder is told by the address it came from: neither the news nor
// the log names the file there, which means nothing to the user and is gone.
TEST_F(EntryInstall, WhatCannotBeStartedFails) {
    struct Case {
        std::string name;
        std::string contents;  // none: no such file
        const char* report;    // in the log's line
        const char* why;       // told by the package, at the file
        bool inPrivateFolderToo = true;
    };
    const Case cases[] = {
        {"setup.exe", "MZ", "is not a runnable file.", "Not run: it is not a runnable file."},
        {"vanished.bin", "", "Could not start", "Could not start the installer: No such file or directory."},
        // Runnable by its mode, but no program the system can start: it fails on the starter's thread. (From the
        // private temporary folder the shell that removes it afterwards starts, and says nothing of it.)
        {"garbage.bin",
         std::string("\x7f"
                     "ELF") +
             std::string(60, '\0'),
         "Could not start", "Could not start the installer: Exec format error.", false},
    };
    const std::string temp = KX_GetTempFolderPath();
    ASSERT_EQ(temp.rfind(root.string(), 0), 0u) << temp;
    const std::string privateFolder = fs::path(temp).lexically_relative(root).string();
    for (const bool background : {false, true}) {
        manager->SetStartInstallsInBackground(background);
        for (const bool inPrivateFolder : {false, true}) {
            for (const Case& c : cases) {
                if (inPrivateFolder && !c.inPrivateFolderToo) continue;
                const std::string relative = (inPrivateFolder ? privateFolder : std::string("dl")) + "/" + c.name;
                const std::string file = c.contents.empty() ? Path(relative) : Write(relative, c.contents);
                SCOPED_TRACE(file + (background ? ", started in the background" : ""));
                KxUpdateEntry* entry = Tool();
                ASSERT_NE(entry, nullptr);
                bridge->files.clear();
                bridge->status.clear();
                bridge->log.clear();
                bridge->popups.clear();
                std::vector<int> statusWhenTold;
                bridge->onFile = [&](const FileNews&) { statusWhenTold.push_back(entry->GetStatusCode()); };
                Finish(entry, file, "run");
                ASSERT_TRUE(UnpackersEnded());
                bridge->onFile = nullptr;
                EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
                EXPECT_EQ(entry->GetStatusText(), "update failed");
                EXPECT_TRUE(bridge->Logged(c.report, 1));
                ASSERT_EQ(bridge->files.size(), 1u);
                const std::string place = inPrivateFolder ? "http://127.0.0.1:9/" + c.name : file;
                EXPECT_EQ(bridge->files.front().title, "Download FAILED:");
                EXPECT_EQ(bridge->files.front().package, "Tool");
                EXPECT_EQ(bridge->files.front().path, place);
                EXPECT_EQ(bridge->files.front().why, c.why);
                EXPECT_EQ(bridge->files.front().kind, FailureKind::Start);
                EXPECT_EQ(RowFailureLine(entry), "Download FAILED: Tool: " + place + " \xE2\x80\x94 " + c.why);
                EXPECT_EQ(statusWhenTold, std::vector<int>{KxUpdateEntry::StatusUpdateFailed});
                for (const std::string& line : bridge->status)
                    EXPECT_EQ(line.find("ERROR:"), std::string::npos) << line;
                if (inPrivateFolder) {
                    for (const std::string& line : bridge->FailureLines())
                        EXPECT_EQ(line.find(temp), std::string::npos) << line;
                    for (const auto& [title, text] : bridge->popups)
                        EXPECT_EQ(text.find(temp), std::string::npos) << text;
                }
            }
        }
    }
    manager->SetStartInstallsInBackground(false);
}

// A browser, downloader or unpacker that cannot be started is reported with the program and the reason in the log,
// and the update it was for fails; a working one reports nothing. The browser's failure for the package's page is said
// in a few words in the status bar; a failed update is told by its package, in a few words, where it failed (the
// address its downloader or the browser was to open, the unpacker that could not start). A browser or downloader
// that is not there is told in the words of the other openers ("No program to open web pages was found (...)."), one
// there that could not be started in its own. Without a downloader of its own the browser opens the update's address,
// and the report says it was the browser. The unpacker starts
// directly for an archive kept in a folder, through the shell that removes the archive afterwards for one in
// the private temporary folder, whose own start would succeed whatever became of the unpacker.
TEST_F(EntryInstall, AProgramThatCannotBeStartedIsReportedAndFailsItsUpdate) {
    const std::string missing = Path("bin/no-such-program");
    const std::string noRunBit = Write("bin/no-run-bit", "#!/bin/sh\nexit 0\n");
    ::chmod(noRunBit.c_str(), 0644);
    const std::string works = WriteRecorder("bin/works");
    struct Program {
        std::string path;
        const char* reason;  // empty: it starts
        bool found;
    };
    const Program programs[] = {
        {missing, "No such file or directory", false}, {noRunBit, "Permission denied", true}, {works, "", true}};
    enum class Role { Browser, PageAsUpdate, Downloader, BrowserAsDownloader, Unpacker, UnpackerRemovingTheArchive };
    struct RoleCase {
        Role role;
        const char* name;
        int failedStatus;  // -1: the entry's status is not the browser's business
        int startedStatus;
        const char* said;  // the report, up to the program
        // The update's failure in a few words, up to the reason, and the address it is told at (the update's, or the
        // page's that was the update; none: at the program); none: no update failed, the page was only visited.
        const char* told = nullptr;
        const char* address = nullptr;
    };
    const RoleCase roles[] = {
        {Role::Browser, "the browser for the package's page", -1, -1,
         "ERROR: Tool: Could not start the browser for http://x/web: "},
        {Role::PageAsUpdate, "the browser for the page that is the update", KxUpdateEntry::StatusGetUpdateFailed,
         KxUpdateEntry::StatusGotUpdateFile, "ERROR: Tool: Could not start the browser for http://x/web: ",
         "Could not start the browser: ", "http://x/web"},
        {Role::Downloader, "the downloader", KxUpdateEntry::StatusGetUpdateFailed, KxUpdateEntry::StatusGotUpdateFile,
         "ERROR: Tool: Could not start the downloader for http://x/setup.exe: ", "Could not start the downloader: ",
         "http://x/setup.exe"},
        {Role::BrowserAsDownloader, "the browser used as downloader", KxUpdateEntry::StatusGetUpdateFailed,
         KxUpdateEntry::StatusGotUpdateFile,
         "ERROR: Tool: Could not start the browser used as downloader for "
         "http://x/setup.exe: ",
         "Could not start the browser used as downloader: ", "http://x/setup.exe"},
        {Role::Unpacker, "the unpacker", KxUpdateEntry::StatusUpdateFailed, KxUpdateEntry::StatusExecutedUpdate,
         "ERROR: Tool: Could not start the unpacker: ", "Could not start the unpacker: "},
        {Role::UnpackerRemovingTheArchive, "the unpacker of a temporary archive", KxUpdateEntry::StatusUpdateFailed,
         KxUpdateEntry::StatusExecutedUpdate,
         "ERROR: Tool: Could not start the unpacker: ", "Could not start the unpacker: "},
    };
    const std::string temp = KX_GetTempFolderPath();
    ASSERT_EQ(temp.rfind(root.string(), 0), 0u) << temp;
    for (const RoleCase& role : roles) {
        for (const Program& program : programs) {
            SCOPED_TRACE(std::string(role.name) + " " + program.path);
            bridge->log.clear();
            bridge->status.clear();
            manager->SetCustomBrowser("");
            manager->SetCustomDownloader("");
            manager->SetUnzipHelperPath("");
            KxUpdateEntry* entry = nullptr;
            bool started = false;
            switch (role.role) {
                case Role::Browser:
                    manager->SetCustomBrowser(program.path);
                    entry = Tool({{"WebPage", "http://x/web"}});
                    ASSERT_NE(entry, nullptr);
                    started = entry->VisitWebPage();
                    break;
                case Role::PageAsUpdate:
                    manager->SetCustomBrowser(program.path);
                    entry = Tool({{"WebPage", "http://x/web"}});
                    ASSERT_NE(entry, nullptr);
                    manager->SetUpdateMethod(kMethodOpenWebPage);
                    entry->DoUpdate(kSourceNormal);
                    break;
                case Role::Downloader:
                case Role::BrowserAsDownloader:
                    if (role.role == Role::Downloader)
                        manager->SetCustomDownloader(program.path);
                    else
                        manager->SetCustomBrowser(program.path);
                    entry = Tool({{"UpdateFile", "http://x/setup.exe"}});
                    ASSERT_NE(entry, nullptr);
                    manager->SetUpdateMethod(kMethodOpenAddress);
                    entry->DoUpdate(kSourceNormal);
                    break;
                case Role::Unpacker:
                case Role::UnpackerRemovingTheArchive: {
                    manager->SetUnzipHelperPath(program.path);
                    entry = Tool();
                    ASSERT_NE(entry, nullptr);
                    const std::string archive =
                        role.role == Role::Unpacker
                            ? Write("dl/update.zip", "PK")
                            : Write(fs::path(temp).lexically_relative(root).append("update.zip"), "PK");
                    Finish(entry, archive, "unzip");
                    break;
                }
            }
            const bool fails = *program.reason != 0;
            if (role.role == Role::Browser) {
                EXPECT_EQ(started, !fails);
            }
            if (role.failedStatus >= 0) {
                EXPECT_EQ(entry->GetStatusCode(), fails ? role.failedStatus : role.startedStatus);
            }
            // One line names the program and says why, in red.
            std::vector<std::string> errors;
            for (const auto& line : bridge->log)
                if (line.level == 1 && line.text.find("Could not start") != std::string::npos)
                    errors.push_back(line.text);
            if (!fails) {
                EXPECT_TRUE(errors.empty()) << errors.front();
                EXPECT_EQ(Calls(works).size(), 1u);
                for (const auto& item : fs::directory_iterator(root / "bin"))
                    if (item.path().filename().string().rfind("works.args.", 0) == 0) fs::remove(item.path());
                continue;
            }
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], role.said + program.path + ": " + program.reason + ".");
            ASSERT_FALSE(bridge->status.empty());
            if (!role.told) {
                EXPECT_EQ(bridge->status.back(),
                          program.found ? "The program to open web pages could not be started (" + program.path + ": " +
                                              program.reason + ")."
                                        : "No program to open web pages was found (" + program.path + ").");
                continue;
            }
            const std::string told =
                role.address ? std::string(role.address) + " \xE2\x80\x94 " + role.told + program.path + ": "
                             : program.path + " \xE2\x80\x94 " + role.told;
            const bool opener = role.address != nullptr;
            if (opener && !program.found && role.role == Role::Downloader) {
                // A downloader the options name is told by its name, not as an opener the desktop lacks.
                EXPECT_EQ(bridge->status.back(), "Download FAILED: Tool: " + std::string(role.address) +
                                                     " \xE2\x80\x94 The downloader " + program.path +
                                                     " was not found.");
            } else if (opener && !program.found) {
                EXPECT_EQ(bridge->status.back(), "Download FAILED: Tool: " + std::string(role.address) +
                                                     " \xE2\x80\x94 No program to open web pages was found (" +
                                                     program.path + ").");
            } else {
                EXPECT_EQ(bridge->status.back(), "Download FAILED: Tool: " + told + program.reason + ".");
            }
            ASSERT_FALSE(bridge->popups.empty());
            EXPECT_EQ(bridge->popups.back().first, "Download FAILED:");
            ASSERT_NE(entry->GetFailureNews(), nullptr) << "the row keeps it";
            EXPECT_EQ(entry->GetFailureNews()->why, bridge->files.back().why);
        }
    }
}

// A downloader the options name that is not there is told by its name, not as an opener of web pages the desktop
// lacks: also when the update was only to be fetched by it and stored ("Download the update file but don't install
// it" with the downloader).
TEST_F(EntryInstall, AMissingDownloaderOfTheOptionsIsToldByItsName) {
    const std::string missing = Path("opt/dl/fetch");
    manager->SetCustomDownloader(missing + " --quiet $$1");
    KxUpdateEntry* entry = Tool({{"UpdateFile", "http://x/setup.sh"}});
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->DownloadAndStore("", "", true));
    ASSERT_FALSE(bridge->status.empty());
    EXPECT_EQ(bridge->status.back(), "The downloader " + missing + " was not found.");
    EXPECT_TRUE(bridge->Logged(
        "Tool: Could not start the downloader for http://x/setup.sh: " + missing + ": No such file or directory.", 1));
    EXPECT_FALSE(bridge->Logged("No program to open web pages"));
}

// Without a browser of the options, the desktop's opener opens an update's address, or the page that is the update.
// Where there is none, the update fails in the words Help uses for it; the log keeps the detail.
TEST_F(EntryInstall, AMissingDesktopOpenerIsToldInTheWordsOfHelp) {
    struct RestorePath {
        std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
        ~RestorePath() { ::setenv("PATH", saved.c_str(), 1); }
    } restore;
    fs::create_directories(root / "empty-bin");
    ::setenv("PATH", Path("empty-bin").c_str(), 1);
    manager->SetCustomBrowser("");
    manager->SetCustomDownloader("");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> fields;
        int method;
        std::string place;  // the address the opener was to open
        std::string said;   // the log's error up to the reason
    } cases[] = {
        {"a page's address under the default method",
         {{"UpdateFile", "http://x/download.php?file=setup.sh"}},
         kMethodTempAndRun,
         "http://x/download.php?file=setup.sh",
         "Could not start the browser used as downloader for http://x/download.php?file=setup.sh"},
        {"a signed link opened by the downloader",
         {{"UpdateFile", "http://x/setup_v20.sh?token=1"}},
         kMethodOpenAddress,
         "http://x/setup_v20.sh?token=1",
         "Could not start the browser used as downloader for http://x/setup_v20.sh?token=1"},
        {"the page that is the update",
         {{"WebPage", "http://x/web"}},
         kMethodOpenWebPage,
         "http://x/web",
         "Could not start the browser for http://x/web"},
    };
    const std::string words = "No program to open web pages was found (xdg-open).";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bridge->log.clear();
        bridge->status.clear();
        KxUpdateEntry* entry = Tool(c.fields);
        ASSERT_NE(entry, nullptr);
        manager->SetUpdateMethod(c.method);
        EXPECT_TRUE(entry->DoUpdate(kSourceNormal));
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
        ASSERT_FALSE(bridge->status.empty());
        EXPECT_EQ(bridge->status.back(), "Download FAILED: Tool: " + c.place + " \xE2\x80\x94 " + words);
        ASSERT_NE(entry->GetFailureNews(), nullptr);
        EXPECT_EQ(entry->GetFailureNews()->why, words);
        EXPECT_TRUE(bridge->Logged("ERROR: Tool: " + c.said + ": xdg-open: No such file or directory.", 1));
    }
}

TEST_F(EntryInstall, OtherOutcomesOfAnUpdateDownload) {
    KxUpdateEntry* entry = Tool();
    ASSERT_NE(entry, nullptr);
    const std::string file = Write("dl/setup.sh", "exit 0\n");
    Finish(entry, file, "");  // no action: only stored
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    entry->DownloadFinished(0, kDownloadUpdateFile, false, "http://x/setup.sh", file, "run");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
    EXPECT_TRUE(bridge->Logged("Tool: get update failed", 1));
    // "unzip" takes zip archives only; anything else ends failed instead of busy.
    Finish(entry, Write("dl/pkg.tar", "x"), "unzip");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
    EXPECT_TRUE(entry->IsIdle());
}

TEST_F(EntryInstall, UnzipsIntoTheTargetFolder) {
    if (!fs::exists(UnzipInstallProgram())) GTEST_SKIP() << "unzipinstall is not built";
    const std::string helper = WriteRecorder("bin/unzipinstall", "exec '" + UnzipInstallProgram() + "' \"$@\"");
    manager->SetUnzipHelperPath(helper);
    manager->SetUnzipHelperArgs("-qq -o");
    KxUpdateEntry* entry = Tool({{"InstallDirectory", "app"}, {"CloseForUpdate", "toolapp"}});
    ASSERT_NE(entry, nullptr);
    const std::string payload = Write("src/readme.txt", "hello");
    const std::string archive = Path("dl/update.zip");
    ASSERT_TRUE(Zip(archive, {payload}));

    Finish(entry, archive, "unzip");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_FALSE(bridge->Logged("installing update"));
    const auto calls = Calls(helper);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"-qq", "-o", "-d", Path("pkg/app"), "-wc", "toolapp", "-wu", "trovix",
                                                  archive}));
    EXPECT_TRUE(WaitForFile(Path("pkg/app/readme.txt")));
    EXPECT_EQ(ReadAll(Path("pkg/app/readme.txt")), "hello");
    // Its end changes nothing.
    ASSERT_TRUE(UnpackersEnded());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_FALSE(bridge->Logged("The unpacker"));
}

// The end of an unpacker is awaited: one that fails turns "executed update" into "update failed", and what it said
// is logged under the package's name, whether it was started at once or in the background. Until its end has been
// taken it is work under way, which keeps the window's timers going. An entry that has moved on meanwhile (aborted
// here) keeps its state and hears of the failure in the log only.
TEST_F(EntryInstall, AnUnpackerThatFailsFailsTheUpdateWithWhatItSaid) {
    if (!fs::exists(UnzipInstallProgram())) GTEST_SKIP() << "unzipinstall is not built";
    manager->SetUnzipHelperPath(UnzipInstallProgram());
    manager->SetUnzipHelperArgs("-qq -o");
    const std::string good = Path("dl/good.zip");
    ASSERT_TRUE(Zip(good, {Write("src/readme.txt", "hello")}));
    const std::string corrupt = Write("dl/corrupt.zip", "not an archive at all");
    struct Case {
        const char* name;
        std::string archive;
        bool folderInTheWay;  // a folder stands where the archive's file goes
        bool abortMeanwhile;
        int status;
        std::string said;           // the error line, up to its end; empty: none
        bool fileAsFolder = false;  // a file stands where the install folder goes, which the unpacker makes
    };
    const Case cases[] = {
        {"a good archive", good, false, false, KxUpdateEntry::StatusExecutedUpdate, ""},
        {"a corrupt archive", corrupt, false, false, KxUpdateEntry::StatusUpdateFailed,
         "ERROR: Tool: The unpacker ended with exit status 3: unzipinstall: cannot open archive '" + corrupt +
             "': it is not a zip archive (it has no end of central directory record)"},
        {"a file that cannot be written", good, true, false, KxUpdateEntry::StatusUpdateFailed,
         "ERROR: Tool: The unpacker ended with exit status 1: unzipinstall: could not write 'readme.txt': Is a "
         "directory"},
        {"an entry aborted meanwhile", corrupt, false, true, KxUpdateEntry::StatusAborted,
         "ERROR: Tool: The unpacker ended with exit status 3: "},
        {"an install folder that cannot be made", good, false, false, KxUpdateEntry::StatusUpdateFailed,
         "ERROR: Tool: The unpacker ended with exit status 3: unzipinstall: cannot use folder '" + Path("pkg/app") +
             "': File exists",
         true},
    };
    for (const bool background : {false, true}) {
        for (const Case& c : cases) {
            // A start in the background ends the install when it is taken, whatever became of the entry.
            if (background && c.abortMeanwhile) continue;
            SCOPED_TRACE(std::string(c.name) + (background ? ", started in the background" : ""));
            fs::remove_all(root / "pkg/app");
            if (c.folderInTheWay) fs::create_directories(root / "pkg/app/readme.txt");
            if (c.fileAsFolder) Write("pkg/app", "in the way");
            manager->SetStartInstallsInBackground(background);
            KxUpdateEntry* entry = Tool({{"InstallDirectory", "app"}});
            ASSERT_NE(entry, nullptr);
            bridge->log.clear();
            bridge->status.clear();
            bridge->files.clear();
            Finish(entry, c.archive, "unzip");
            if (!background) {
                EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
                EXPECT_EQ(manager->GetWatchedInstallCount(), 1);
            }
            manager->TakeChangedEntries();
            EXPECT_TRUE(manager->HasWorkUnderWay());
            if (c.abortMeanwhile) entry->Abort();
            ASSERT_TRUE(UnpackersEnded());
            EXPECT_EQ(entry->GetStatusCode(), c.status);
            if (c.said.empty()) {
                EXPECT_FALSE(bridge->Logged("The unpacker"));
                EXPECT_EQ(ReadAll(Path("pkg/app/readme.txt")), "hello");
            } else {
                EXPECT_TRUE(bridge->Logged(c.said, 1)) << c.said;
            }
            EXPECT_EQ(bridge->Logged("Tool: update failed", 1), c.status == KxUpdateEntry::StatusUpdateFailed);
            // A failed unpack is told by its package, with what the unpacker said, in the status bar and a notice; one
            // whose entry moved on meanwhile is in the log only. No status line is the log's.
            if (c.status == KxUpdateEntry::StatusUpdateFailed) {
                ASSERT_EQ(bridge->files.size(), 1u);
                EXPECT_EQ(bridge->files[0].package, "Tool");
                EXPECT_TRUE(bridge->files[0].failed && bridge->files[0].notice);
                EXPECT_EQ(bridge->files[0].why, "Not unpacked: the unpacker " + c.said.substr(c.said.find("ended")));
                ASSERT_NE(entry->GetFailureNews(), nullptr);
            } else {
                EXPECT_TRUE(bridge->files.empty());
            }
            for (const std::string& line : bridge->status) EXPECT_EQ(line.find("ERROR:"), std::string::npos) << line;
            // What the window's tick takes; the rescan of each case replaced the entries of the last.
            manager->TakeChangedEntries();
            manager->TakeEntriesRemoved();
            EXPECT_FALSE(manager->HasWorkUnderWay());
        }
    }
    manager->SetStartInstallsInBackground(false);
}

// An update that is to be unpacked where its package's install folder cannot be had fails by its package, in a few
// words, in the status bar and a notice; the log keeps its line. Nothing is unpacked.
TEST_F(EntryInstall, AnUnpackWithoutAnInstallFolderIsToldByItsPackage) {
    manager->SetUnzipHelperPath(UnzipInstallProgram());
    const std::string good = Path("dl/good.zip");
    ASSERT_TRUE(Zip(good, {Write("src/readme.txt", "hello")}));
    struct Case {
        const char* base;
        const char* install;
        const char* why;
        const char* logged;
    };
    const Case cases[] = {
        {"", "x", "Not unpacked: its install folder could not be determined.",
         "ERROR: Installation target directory for Tool could not be determined."},
        {"Nobody", "plugins", "Not unpacked: its install folder is that of a package (Nobody) that could not be found.",
         "ERROR: Installation target directory for Tool is based on a package (Nobody) that could not be found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        KxUpdateEntry* entry = Tool({{"BaseDirectory", c.base}, {"InstallDirectory", c.install}});
        ASSERT_NE(entry, nullptr);
        bridge->status.clear();
        bridge->files.clear();
        Finish(entry, good, "unzip");
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
        ASSERT_EQ(bridge->files.size(), 1u);
        EXPECT_EQ(bridge->files[0].package, "Tool");
        EXPECT_EQ(bridge->files[0].why, c.why);
        EXPECT_TRUE(bridge->files[0].failed && bridge->files[0].notice);
        EXPECT_TRUE(bridge->Logged(c.logged, 1));
        for (const std::string& line : bridge->status) EXPECT_EQ(line.find("ERROR:"), std::string::npos) << line;
        EXPECT_EQ(manager->GetWatchedInstallCount(), 0);
    }
}

// What an unpacker says reaches the log as a line that a terminal shows as it is: escapes, bells, a carriage return
// and bytes that are not UTF-8 read as \xNN (a tab stays a tab), one line per run, so that a saved log read in a
// terminal runs nothing; and one that a signal ends fails the update with the signal named. Fake unpackers, one per
// row, each a shell script that says its words on its standard error and ends as the row says.
TEST_F(EntryInstall, AnUnpackersWordsReachTheLogEscapedAndItsSignalNamed) {
    struct Case {
        const char* name;
        const char* script;  // after the words, how it ends
        const char* said;    // the whole error line after "Tool: The unpacker "; "" for none
    };
    const Case cases[] = {
        {"a terminal's escapes", "printf 'clear\\033[2J\\033]0;title\\007 done\\n' >&2; exit 2",
         "ended with exit status 2: clear\\x1b[2J\\x1b]0;title\\x07 done"},
        {"bytes that are not UTF-8 beside UTF-8", "printf 'caf\\351 d\\303\\251j\\303\\240 \\300\\257\\n' >&2; exit 1",
         "ended with exit status 1: caf\\xe9 d\u00e9j\u00e0 \\xc0\\xaf"},
        {"a tab, a carriage return inside a line, lines", "printf 'a\\tb\\rc\\r\\nsecond\\n' >&2; exit 1",
         "ended with exit status 1: a\tb\\x0dc; second"},
        {"a C1 control and DEL", "printf 'x\\302\\233y\\177z\\n' >&2; exit 1",
         "ended with exit status 1: x\\xc2\\x9by\\x7fz"},
        {"killed, silent", "kill -KILL $$", "was stopped by signal 9 (Killed) and said nothing."},
        {"stopped after a word", "printf 'half way\\033[K\\n' >&2; kill -TERM $$",
         "was stopped by signal 15 (Terminated): half way\\x1b[K"},
        {"a good end says nothing of what it wrote", "printf 'note\\033[31m\\n' >&2; exit 0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->SetUnzipHelperPath(WriteRecorder("bin/unzipinstall", c.script));
        KxUpdateEntry* entry = Tool({{"InstallDirectory", "app"}});
        ASSERT_NE(entry, nullptr);
        bridge->log.clear();
        Finish(entry, Write("dl/update.zip", "PK"), "unzip");
        ASSERT_TRUE(UnpackersEnded());
        const std::string said = c.said;
        if (said.empty()) {
            EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
            EXPECT_FALSE(bridge->Logged("The unpacker"));
            continue;
        }
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
        EXPECT_TRUE(bridge->Logged("Tool: update failed", 1));
        std::vector<std::string> lines;
        for (const auto& line : bridge->log)
            if (line.text.find("The unpacker") != std::string::npos) lines.push_back(line.text);
        EXPECT_EQ(lines, std::vector<std::string>{"ERROR: Tool: The unpacker " + said});
    }
}

// An unpacker that may replace the updater itself waits for the updater to end, so its own end is not awaited: the
// updater's own package, and a package unpacked into the updater's folder or a folder above it. Alike when the
// starter's thread starts it, which is where the folders are then looked at.
TEST_F(EntryInstall, AnUnpackerThatMayReplaceTheUpdaterIsNotAwaited) {
    struct ExeFolderScope {
        explicit ExeFolderScope(const std::string& folder) { KX_SetExeFolderOverride(folder); }
        ~ExeFolderScope() { KX_SetExeFolderOverride(std::string()); }
    };
    manager->SetUnzipHelperPath(WriteRecorder("bin/unzipinstall", "exit 3"));
    struct Case {
        const char* name;
        const char* label;
        const char* programFolder;
        bool awaited;
    };
    const Case cases[] = {
        {"another package", "Tool", "bin", true},
        {"the updater's own package", kSelfUpdateLabel, "bin", false},
        {"into the updater's folder", "Tool", "pkg/app", false},
        {"into a folder above the updater's", "Tool", "pkg/app/bin", false},
        {"into a folder whose name begins as the updater's does", "Tool", "pkg/application", true},
    };
    for (const bool background : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (background ? ", started by the starter" : ", started at once"));
            manager->SetStartInstallsInBackground(background);
            fs::create_directories(root / c.programFolder);
            const ExeFolderScope program(Path(c.programFolder));
            KxUpdateEntry* entry =
                LoadPackage("pkg/tool.trovu", {{"Label", c.label}, {"Version", "1.0"}, {"InstallDirectory", "app"}});
            ASSERT_NE(entry, nullptr);
            bridge->log.clear();
            Finish(entry, Write("dl/update.zip", "PK"), "unzip");
            if (!background) {
                EXPECT_EQ(manager->GetWatchedInstallCount(), c.awaited ? 1 : 0);
            }
            ASSERT_TRUE(UnpackersEnded());
            EXPECT_EQ(entry->GetStatusCode(),
                      c.awaited ? KxUpdateEntry::StatusUpdateFailed : KxUpdateEntry::StatusExecutedUpdate);
            EXPECT_EQ(
                bridge->Logged(std::string(c.label) + ": The unpacker ended with exit status 3 and said nothing.", 1),
                c.awaited);
        }
}

TEST_F(EntryInstall, UnzipWithoutTargetFolderFails) {
    manager->SetUnzipHelperPath(WriteRecorder("bin/unzipinstall"));
    KxUpdateEntry* entry = Tool({{"InstallDirectory", "x"}});
    ASSERT_NE(entry, nullptr);
    Finish(entry, Write("dl/update.zip", "PK"), "unzip");
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusUpdateFailed);
    EXPECT_TRUE(bridge->Logged("could not be determined.", 1));
}

// The updater may quit while an unpacker it awaits still runs: the unpacker goes on, although nobody reads what it
// says any more. Here it waits for a program to end (the package's CloseForUpdate) until the manager has gone, then
// fails its first file, says so, and unpacks the second.
TEST_F(EntryInstall, AnUnpackerOutlivesTheManagerThatAwaitedIt) {
    if (!fs::exists(UnzipInstallProgram())) GTEST_SKIP() << "unzipinstall is not built";
    const std::string hold = Path("bin/tvxhold");
    fs::create_directories(root / "bin");
    fs::copy_file("/bin/sleep", hold);
    KX_SpawnRequest request;
    request.program = hold;
    request.args = {hold, "60"};
    pid_t holder = 0;
    ASSERT_EQ(KX_Spawn(request, &holder), 0);
    manager->SetUnzipHelperPath(UnzipInstallProgram());
    manager->SetUnzipHelperArgs("-qq -o");
    const std::string archive = Path("dl/update.zip");
    ASSERT_TRUE(Zip(archive, {Write("src/a.txt", "a"), Write("src/b.txt", "b")}));
    fs::create_directories(root / "pkg/app/a.txt");
    KxUpdateEntry* entry = Tool({{"InstallDirectory", "app"}, {"CloseForUpdate", "tvxhold"}});
    ASSERT_NE(entry, nullptr);
    Finish(entry, archive, "unzip");
    EXPECT_EQ(manager->GetWatchedInstallCount(), 1);
    manager.reset();
    ::kill(holder, SIGTERM);
    EXPECT_EQ(WaitForChildExit(holder), -1);
    EXPECT_TRUE(WaitForFile(Path("pkg/app/b.txt")));
}

// What the log said and the state the entry ended in.
struct InstallOutcome {
    std::vector<std::pair<std::string, int>> lines;
    int status = -1;
    std::string statusText;
    bool operator==(const InstallOutcome&) const = default;
};

class EntryInstallInBackground : public EntryInstall {
protected:
    // Hands the file over as the queue would and, when programs start in the background, lets the manager's
    // ticks hand the outcome back (bounded).
    InstallOutcome Install(KxUpdateEntry* entry, const std::string& file, const std::string& action) {
        bridge->log.clear();
        Finish(entry, file, action);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (manager->GetUnfinishedInstallStarts() > 0 && std::chrono::steady_clock::now() < until) {
            manager->FinishStartedInstalls();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(manager->GetUnfinishedInstallStarts(), 0) << "a background start never ended";
        InstallOutcome outcome;
        for (const auto& line : bridge->log) outcome.lines.emplace_back(line.text, line.level);
        outcome.status = entry->GetStatusCode();
        outcome.statusText = entry->GetStatusText();
        return outcome;
    }
};

TEST_F(EntryInstallInBackground, EndsEachInstallAsAStartAtOnceWould) {
    manager->SetUnzipHelperPath(Path("bin/no-such-unzipinstall"));
    const std::string script = Write("dl/update.sh", "exit 0\n");
    // Marked runnable, but no program the system can load: the start itself fails.
    const std::string broken = Write("dl/broken.bin", "not a program\n");
    ::chmod(broken.c_str(), 0755);
    struct Case {
        const char* name;
        std::string file;
        const char* action;
        int status;
    };
    const Case cases[] = {
        {"a script that runs", script, "run", KxUpdateEntry::StatusExecutedUpdate},
        {"a program that cannot be loaded", broken, "run", KxUpdateEntry::StatusUpdateFailed},
        {"an archive without its unpacker", Write("dl/update.zip", "PK"), "unzip", KxUpdateEntry::StatusUpdateFailed},
        {"a file of no runnable kind", Write("dl/setup.exe", "MZ"), "run", KxUpdateEntry::StatusUpdateFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxUpdateEntry* entry = Tool();
        ASSERT_NE(entry, nullptr);
        manager->SetStartInstallsInBackground(false);
        const InstallOutcome atOnce = Install(entry, c.file, c.action);
        EXPECT_EQ(atOnce.status, c.status);
        manager->SetStartInstallsInBackground(true);
        const InstallOutcome background = Install(entry, c.file, c.action);
        EXPECT_EQ(background, atOnce);
    }
}

TEST_F(EntryInstallInBackground, StartsOffTheCallersThreadInTheOrderHandedOver) {
    std::mutex lock;
    std::vector<std::pair<std::thread::id, std::string>> starts;
    KX_SetProcessStarter([&](const KX_ProcessRequest& request, int*) {
        std::lock_guard<std::mutex> hold(lock);
        starts.emplace_back(std::this_thread::get_id(), request.argv.back());
        return true;
    });
    manager->SetStartInstallsInBackground(true);
    // All five in one rescan: a rescan makes its entries anew, and those of an earlier one would be gone.
    std::vector<std::string> descriptions;
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        descriptions.push_back(WritePackage("pkg/tool" + n + ".trovu", {{"Label", "Tool " + n}, {"Version", "1.0"}}));
    }
    Rescan(Path("pkg"));
    std::vector<KxUpdateEntry*> entries;
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        entries.push_back(EntryWithPath(descriptions[static_cast<size_t>(i)]));
        ASSERT_NE(entries.back(), nullptr);
        files.push_back(Write("dl/update" + n + ".sh", "exit 0\n"));
        Finish(entries.back(), files.back(), "run");
        // Until its outcome is handed back, the entry is installing.
        EXPECT_EQ(entries.back()->GetStatusCode(), KxUpdateEntry::StatusInstallingUpdate);
    }
    int ended = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ended < 5 && std::chrono::steady_clock::now() < until) ended += manager->FinishStartedInstalls();
    KX_SetProcessStarter(nullptr);
    ASSERT_EQ(ended, 5);
    ASSERT_EQ(starts.size(), 5u);
    for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_NE(starts[i].first, std::this_thread::get_id());
        EXPECT_EQ(starts[i].second, files[i]);
        EXPECT_EQ(entries[i]->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    }
}

TEST_F(EntryInstallInBackground, TurnedOffItEndsWhatWasHandedOverAndStartsTheRestAtOnce) {
    std::mutex lock;
    std::vector<std::thread::id> starts;
    KX_SetProcessStarter([&](const KX_ProcessRequest&, int*) {
        std::lock_guard<std::mutex> hold(lock);
        starts.push_back(std::this_thread::get_id());
        return true;
    });
    KxUpdateEntry* entry = Tool();
    ASSERT_NE(entry, nullptr);
    const std::string script = Write("dl/update.sh", "exit 0\n");
    manager->SetStartInstallsInBackground(true);
    Finish(entry, script, "run");
    manager->SetStartInstallsInBackground(false);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    EXPECT_EQ(manager->GetUnfinishedInstallStarts(), 0);
    Finish(entry, script, "run");
    KX_SetProcessStarter(nullptr);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NE(starts[0], std::this_thread::get_id());
    EXPECT_EQ(starts[1], std::this_thread::get_id());
}

// A wave of outcomes (an "Update all" of thousands hands them back together) is ended over several ticks, as many as a
// step of the window's thread takes at each: in the order handed over, none lost, and still counted as under way until
// its tick comes, so that the window's timers keep beating. Turning background starts off ends every one at once.
TEST_F(EntryInstallInBackground, AWaveOfOutcomesIsEndedOverSeveralTicksInOrder) {
    constexpr int kWave = 200;
    std::mutex lock;
    std::vector<std::string> starts;
    // Also when an assertion ends the test early: the starter's thread ends before what its starter records goes.
    struct StartsEnd {
        std::unique_ptr<KxUpdateManager>& manager;
        ~StartsEnd() {
            manager.reset();
            KX_SetProcessStarter(nullptr);
        }
    } startsEnd{manager};
    KX_SetProcessStarter([&](const KX_ProcessRequest& request, int*) {
        std::lock_guard<std::mutex> hold(lock);
        starts.push_back(request.argv.back());
        return true;
    });
    const auto started = [&] {
        std::lock_guard<std::mutex> hold(lock);
        return starts.size();
    };
    manager->SetStartInstallsInBackground(true);
    std::vector<std::string> descriptions;
    for (int i = 0; i < kWave; ++i) {
        const std::string n = std::to_string(i);
        descriptions.push_back(WritePackage("pkg/tool" + n + ".trovu", {{"Label", "Tool " + n}, {"Version", "1.0"}}));
    }
    Rescan(Path("pkg"));
    std::vector<KxUpdateEntry*> entries;
    for (int i = 0; i < kWave; ++i) {
        entries.push_back(EntryWithPath(descriptions[static_cast<size_t>(i)]));
        ASSERT_NE(entries.back(), nullptr);
        Finish(entries.back(), Write("dl/update" + std::to_string(i) + ".sh", "exit 0\n"), "run");
    }
    // Every start but the last has been handed back by the starter once the last has begun.
    ASSERT_TRUE(Eventually([&] { return started() == kWave; }));
    // Each step is over at its first look at the clock: a tick ends the least it may.
    const ScopedPassClock clock(std::chrono::seconds(1));
    const auto endedAsAPrefix = [&](int ended) {
        for (int i = 0; i < kWave; ++i)
            if ((entries[static_cast<size_t>(i)]->GetStatusCode() == KxUpdateEntry::StatusExecutedUpdate) !=
                (i < ended))
                return false;
        return true;
    };
    std::vector<int> ticks;
    int ended = 0;
    while (ended < kWave && ticks.size() < static_cast<size_t>(kWave)) {
        ticks.push_back(manager->FinishStartedInstalls());
        ended += ticks.back();
        ASSERT_TRUE(endedAsAPrefix(ended)) << "after tick " << ticks.size() << ", " << ended << " ended";
        EXPECT_EQ(manager->GetUnfinishedInstallStarts(), kWave - ended);
        EXPECT_TRUE(ended == kWave || manager->HasWorkUnderWay()) << "after tick " << ticks.size();
    }
    EXPECT_EQ(ended, kWave);
    ASSERT_FALSE(ticks.empty());
    EXPECT_GT(ticks.front(), 0);
    EXPECT_LT(ticks.front(), kWave / 2) << "the first tick ended the whole wave";
    for (int i = 0; i < kWave; ++i)
        EXPECT_EQ(starts[static_cast<size_t>(i)], Path("dl/update" + std::to_string(i) + ".sh"));

    // A second wave, then background starts turned off: no outcome is left for a tick that never comes.
    for (int i = 0; i < kWave; ++i)
        Finish(entries[static_cast<size_t>(i)], Path("dl/update" + std::to_string(i) + ".sh"), "run");
    ASSERT_TRUE(Eventually([&] { return started() == 2 * kWave; }));
    manager->SetStartInstallsInBackground(false);
    EXPECT_EQ(manager->GetUnfinishedInstallStarts(), 0);
    EXPECT_TRUE(endedAsAPrefix(kWave));
}

}  // namespace
}  // namespace entrytest
