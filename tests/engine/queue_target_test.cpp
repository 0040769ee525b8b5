// Where a download lands: the download folder with the package's file name (never over an existing file),
// a safe temporary name from the address, or the file the user chose; and what a failure leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/KxDownloaderQueueManager.h"
#include "engine/UpdateFileRules.h"
#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"
#include "tests/support/Waits.h"
#include "util/Kxutils_win.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kPayload = "#!/bin/sh\necho updated\n";

void PayloadRoutes(httplib::Server& s, LoopbackServer& self) {
    s.Get("/dl/setup.sh", [](const httplib::Request&, httplib::Response& res) { res.set_content(kPayload, "x/y"); });
    s.Get("/dl/", [](const httplib::Request&, httplib::Response& res) { res.set_content(kPayload, "x/y"); });
    s.Get("/dl/missing.sh", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.Get("/dl/held.sh", [&self](const httplib::Request&, httplib::Response& res) {
        self.WaitForRelease();
        res.set_content(kPayload, "x/y");
    });
    s.Get("/dl/empty.sh", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "x/y"); });
    // Half the announced body, then the connection is dropped.
    s.Get("/dl/cut.sh", [&self](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "x/y", [&self](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(std::string(500, 'c').data(), 500);
            self.WaitForRelease(std::chrono::milliseconds(100));
            return false;
        });
    });
}

class QueueTarget : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        server = std::make_unique<LoopbackServer>(PayloadRoutes);
        ASSERT_TRUE(server->ok());
        downloads = scratch / "downloads";
        std::filesystem::create_directories(downloads);
    }
    void TearDown() override {
        server->Release();
        QueueFixture::TearDown();
        server.reset();
    }
    KxUpdateEntry* Editor(const std::string& updatePath) {
        return AddPackage("editor.trovu",
                          {{"Label", "Editor"}, {"Version", "1.0"}, {"UpdateFile", server->Url(updatePath)}});
    }
    std::unique_ptr<LoopbackServer> server;
    std::string downloads;
};

TEST_F(QueueTarget, DownloadFolderGetsThePackagesNameAndNeverReplacesAFile) {
    manager->SetDownloadFolderOptions(downloads + "/", false, false, false);
    KxUpdateEntry* entry = Editor("/dl/setup.sh");
    ASSERT_NE(entry, nullptr);
    WriteAll(downloads + "/editor_setup.sh", "the user's own file");

    ASSERT_TRUE(manager->DownloadFile(kMethodFolderOnly, kDownloadStoreOnly, server->Url("/dl/setup.sh"), "",
                                      kFolderDownloadOrTemp, entry, kMaxUpdateFileBytes, ""));
    ASSERT_TRUE(PumpUntilIdle());

    EXPECT_THAT(FilesIn(downloads), ElementsAre("editor_setup.sh", "editor_setup_1.sh"));
    EXPECT_EQ(ReadAll(downloads + "/editor_setup.sh"), "the user's own file");
    EXPECT_EQ(ReadAll(downloads + "/editor_setup_1.sh"), kPayload);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_EQ(bridge.popups.back().first, "Download Complete:");
}

TEST_F(QueueTarget, AnAddressWithoutAFileNameStillGetsOneInTheDownloadFolder) {
    manager->SetDownloadFolderOptions(downloads, false, false, false);
    KxUpdateEntry* entry = Editor("/dl/");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(manager->DownloadFile(kMethodFolderAndRun, kDownloadStoreOnly, server->Url("/dl/"), "",
                                      kFolderDownloadOrTemp, entry, kMaxUpdateFileBytes, ""));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_THAT(FilesIn(downloads), ElementsAre("download"));
}

TEST_F(QueueTarget, WithoutADownloadFolderTheAddressNamesASafeTemporaryFile) {
    KxUpdateEntry* entry = Editor("/dl/setup.sh");
    ASSERT_NE(entry, nullptr);
    for (int folderKind : {kFolderDownloadOrTemp, kFolderUniqueTempFromUrl}) {
        ASSERT_TRUE(manager->DownloadFile(kMethodFolderOnly, kDownloadStoreOnly,
                                          server->Url("/dl/setup.sh?token=a/b#frag"), "", folderKind, entry,
                                          kMaxUpdateFileBytes, ""));
    }
    ASSERT_TRUE(PumpUntilIdle());
    // The second download of the same name is not put over the first: each has the address's safe name in a folder
    // of its own.
    std::set<std::string> written;
    const std::string queued = "Queued download of '" + server->Url("/dl/setup.sh?token=a/b#frag") + "' as '";
    for (const auto& line : bridge.log)
        if (line.text.rfind(queued, 0) == 0) written.insert(line.text.substr(queued.size()));
    ASSERT_EQ(written.size(), 2u);
    for (const std::string& file : written) {
        EXPECT_EQ(file.substr(file.rfind('/')), "/setup.sh'.");
        EXPECT_EQ(std::filesystem::path(file).parent_path().parent_path().string() + "/", TempFolder());
    }
    // Stored with no download folder chosen, both outlive the temporary folder in the user's, numbered there.
    const std::string kept = scratch / "home/Downloads";
    EXPECT_THAT(FilesIn(kept), ElementsAre("setup.sh", "setup_1.sh"));
    EXPECT_EQ(ReadAll(kept + "/setup.sh"), kPayload);
    EXPECT_THAT(EverythingUnder(TempFolder()), IsEmpty());
}

struct FailedTarget {
    const char* name;
    const char* path;
};

class QueueFailedDownload : public QueueTarget, public ::testing::WithParamInterface<FailedTarget> {};

TEST_P(QueueFailedDownload, LeavesNothingOfItsOwnInTheDownloadFolder) {
    manager->SetDownloadFolderOptions(downloads, false, false, false);
    KxUpdateEntry* entry = Editor(GetParam().path);
    ASSERT_NE(entry, nullptr);
    WriteAll(downloads + "/keep.txt", "keep");
    manager->SetUpdateMethod(kMethodFolderOnly);
    ASSERT_TRUE(entry->DoUpdate(kSourceNormal));
    ASSERT_EQ(manager->GetActiveDownloadCount(), 1);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_THAT(FilesIn(downloads), ElementsAre("keep.txt"));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
    // It was written under its hidden partial name, which went with it: told by the address it came from.
    EXPECT_TRUE(bridge.Logged("Editor: Failed download of " + server->Url(GetParam().path) + ".", 0));
    for (const std::string& line : bridge.FailureLines()) EXPECT_EQ(line.find(".partial"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Answers, QueueFailedDownload,
                         ::testing::Values(FailedTarget{"NotFound", "/dl/missing.sh"},
                                           FailedTarget{"Empty", "/dl/empty.sh"}, FailedTarget{"CutOff", "/dl/cut.sh"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The save dialog's file: the user agreed to replace it, and the download replaces it once it is whole; an answer
// that brings nothing, or that is cut off, leaves the old file as it was.
struct ChosenFileCase {
    const char* name;
    const char* path;
    bool ok;
    bool fileRemains;
    const char* content;  // when it remains
};

class QueueChosenFile : public QueueTarget, public ::testing::WithParamInterface<ChosenFileCase> {};

TEST_P(QueueChosenFile, IsReplacedOnlyByRealData) {
    const ChosenFileCase& c = GetParam();
    KxUpdateEntry* entry = Editor(c.path);
    ASSERT_NE(entry, nullptr);
    const std::string chosen = downloads + "/chosen.sh";
    WriteAll(chosen, "older download");

    // The dialog asked, and the user agreed to replace the file as it is.
    ASSERT_TRUE(entry->DownloadAndStore("", chosen, false, KxStampOfName(chosen)));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(entry->GetStatusCode(), c.ok ? KxUpdateEntry::StatusGotUpdateFile : KxUpdateEntry::StatusGetUpdateFailed);
    EXPECT_EQ(PathExists(chosen), c.fileRemains);
    if (c.fileRemains) {
        EXPECT_EQ(ReadAll(chosen), c.content);
    }
    // Nothing but the file the user chose: no partial file is left beside it.
    EXPECT_THAT(FilesIn(downloads), ElementsAre("chosen.sh"));
    EXPECT_EQ(bridge.popups.back().first, c.ok ? "Download Complete:" : "Download FAILED:");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QueueChosenFile,
    ::testing::Values(ChosenFileCase{"Ok", "/dl/setup.sh", true, true, "#!/bin/sh\necho updated\n"},
                      ChosenFileCase{"NotFoundKeepsTheOldFile", "/dl/missing.sh", false, true, "older download"},
                      ChosenFileCase{"EmptyKeepsTheOldFile", "/dl/empty.sh", false, true, "older download"},
                      ChosenFileCase{"CutOffKeepsTheOldFile", "/dl/cut.sh", false, true, "older download"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder that cannot take a new file: the transfer fails as it would start, before anything is fetched; the row says
// "get update failed", the log says why, and the status bar and a notice say it as every failed download is, by the
// package, the folder and the reason in a few words. The download folder of the options that is a file, and the path
// chosen in the save dialog whose folder is gone meanwhile (an unplugged drive).
TEST_F(QueueFixture, AFolderThatCannotTakeTheFileFailsTheTransferBeforeItStarts) {
    WriteAll(scratch / "notafolder", "x");
    KxUpdateEntry* entry =
        AddPackage("p.trovu", {{"Label", "P"}, {"Version", "1"}, {"UpdateFile", "http://127.0.0.1:1/a.sh"}});
    ASSERT_NE(entry, nullptr);
    struct Case {
        const char* name;
        std::string folder;
        const char* reason;
        bool chosen;  // the save dialog's path, else the download folder of the options
    };
    const Case cases[] = {
        {"download folder that is a file", scratch / "notafolder", "Not a directory", false},
        {"chosen path in a folder that is gone", scratch / "unplugged", "No such file or directory", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge.log.clear();
        bridge.popups.clear();
        manager->SetDownloadFolderOptions(c.chosen ? "" : c.folder, false, false, false);
        if (c.chosen)
            EXPECT_TRUE(entry->DownloadAndStore("", c.folder + "/a.sh", false));
        else
            EXPECT_TRUE(manager->DownloadFile(kMethodFolderOnly, kDownloadStoreOnly, "http://127.0.0.1:1/a.sh", "",
                                              kFolderDownloadOrTemp, entry, kMaxUpdateFileBytes, ""));
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
        EXPECT_FALSE(bridge.Logged("[libcurl")) << "nothing was fetched";
        const std::string why = std::string("The folder could not be written: ") + c.reason + ".";
        EXPECT_THAT(ErrorLines(), ::testing::Contains("ERROR: P: Could not download http://127.0.0.1:1/a.sh: " + why +
                                                      " [" + c.reason + " creating a file in " + c.folder + "]"));
        ASSERT_FALSE(bridge.status.empty());
        EXPECT_EQ(bridge.status.back(), "Download FAILED: P: " + c.folder + " \xE2\x80\x94 " + why);
        EXPECT_THAT(bridge.popups,
                    ElementsAre(std::make_pair(std::string("Download FAILED:"), "P\n" + c.folder + "\n" + why)));
        EXPECT_FALSE(PathExists(scratch / "unplugged"));
    }
}

}  // namespace

namespace {

// A path chosen in the save dialog that names a folder is no file the download could replace: no transfer starts, the
// row says "get update failed", and the status bar and a notice name the path and say that it is a folder. What is in
// the folder stays, and nothing partial is left beside it.
TEST_F(QueueTarget, AChosenPathThatIsAFolderIsRefusedBeforeTheTransfer) {
    KxUpdateEntry* entry = Editor("/dl/setup.sh");
    ASSERT_NE(entry, nullptr);
    const std::string chosen = downloads + "/setup.sh";
    std::filesystem::create_directories(chosen);
    WriteAll(chosen + "/notes.txt", "the user's");
    const int requests = server->RequestCount();
    ASSERT_TRUE(entry->DownloadAndStore("", chosen, false));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(server->RequestCount(), requests) << "nothing was fetched";
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
    ASSERT_EQ(bridge.files.size(), 1u);
    EXPECT_EQ(bridge.files[0].title, "Download FAILED:");
    EXPECT_EQ(bridge.files[0].package, "Editor");
    EXPECT_EQ(bridge.files[0].path, chosen);
    EXPECT_EQ(bridge.files[0].why, "The name is a folder, not a file.");
    EXPECT_TRUE(bridge.files[0].notice);
    EXPECT_TRUE(FilesIn(downloads).empty()) << "no partial file beside the folder";
    EXPECT_EQ(FilesIn(chosen), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(ReadAll(chosen + "/notes.txt"), "the user's");
}

}  // namespace

namespace {

// A transfer's file is made when the transfer is let into libcurl, not when it is queued: of 40 downloads into one
// folder from one server, which lets only some run at once, only those running have a file while the server holds its
// answers; all 40 are stored once it lets them go.
TEST_F(QueueTarget, ATransfersFileIsMadeWhenItStartsNotWhenItIsQueued) {
    manager->SetDownloadFolderOptions(downloads, false, false, false);
    KxUpdateEntry* entry = Editor("/dl/held.sh");
    ASSERT_NE(entry, nullptr);
    constexpr int kQueued = 40;
    for (int i = 0; i < kQueued; ++i)
        ASSERT_TRUE(manager->DownloadFile(kMethodFolderOnly, kDownloadStoreOnly, server->Url("/dl/held.sh"), "",
                                          kFolderDownloadOrTemp, entry, kMaxUpdateFileBytes, ""));
    const int running = manager->GetDownloadQueue()->GetRunningCount();
    EXPECT_GT(running, 0);
    EXPECT_LT(running, kQueued);
    EXPECT_EQ(FilesIn(downloads).size(), static_cast<size_t>(running)) << "a file for each running transfer only";
    server->Release();
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(FilesIn(downloads).size(), static_cast<size_t>(kQueued));
    EXPECT_EQ(ReadAll(downloads + "/editor_held_39.sh"), kPayload);
}

}  // namespace

namespace {

// Stands in for the start of install programs: records what each start would run, and where, and runs nothing, so
// that every update downloaded stays in the private temporary folder, waiting, as it does behind installers that take
// their time.
class RecordedStarts {
public:
    RecordedStarts() {
        KX_SetProcessStarter([this](const KX_ProcessRequest& request, int*) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_requests.push_back(request);
            return true;
        });
    }
    ~RecordedStarts() { KX_SetProcessStarter(nullptr); }
    std::vector<KX_ProcessRequest> Requests() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_requests;
    }

private:
    std::mutex m_lock;
    std::vector<KX_ProcessRequest> m_requests;
};

// "Update all" of 1,100 packages whose installers share one name, each to be run from the private temporary folder,
// the starts handed to the starter's thread as the window hands them: all 1,100 wait there together, each under the
// update's own name ("alpha-setup.sh") in a folder of its own, and each is started from there. The thousand numbers of
// the user's folders are no limit here. A start run for real runs the update as .../alpha-setup.sh and removes it, and
// its folder with it, once it has run.
TEST_F(QueueFixture, UpdatesOfOneNameWaitingTogetherInThePrivateFolderAreEachNamedAndStarted) {
    constexpr int kPackages = 1100;
    const std::string installed = scratch / "installed";
    std::filesystem::create_directories(installed);
    // Each package's installer leaves its own mark.
    LoopbackServer server([&](httplib::Server& s, LoopbackServer&) {
        s.Get(R"(/u/(\d+)/alpha-setup.sh)", [&](const httplib::Request& req, httplib::Response& res) {
            res.set_content("#!/bin/sh\n: > '" + installed + "/" + std::string(req.matches[1]) + "'\n", "x/y");
        });
    });
    ASSERT_TRUE(server.ok());
    for (int i = 0; i < kPackages; ++i)
        WriteAll(scratch / ("packages/p" + std::to_string(i) + ".trovu"),
                 DescriptionXml({{"Label", "P" + std::to_string(i)},
                                 {"Version", "1.0"},
                                 {"UpdateFile", server.Url("/u/" + std::to_string(i) + "/alpha-setup.sh")},
                                 {"UpdateMethod", "run"}}));
    Rescan();
    ASSERT_EQ(manager->GetEntryCount(), kPackages);
    RecordedStarts starts;
    manager->SetStartInstallsInBackground(true);
    manager->SetUpdateMethod(kMethodTempAndRun);
    for (int i = 0; i < kPackages; ++i) ASSERT_TRUE(manager->GetEntry(i)->DoUpdate(kSourceNormal));
    // Their folders are made ahead on the starter's thread while the transfers wait for their turn: empty ones appear
    // with nothing done on this thread, at least half as many as the batch may take (less those its first transfers
    // took at once); those not taken go once no transfer waits (the count at the end).
    const auto emptyFolders = [&] {
        const std::vector<std::string> all = EverythingUnder(TempFolder());
        const auto folders =
            std::count_if(all.begin(), all.end(), [](const std::string& p) { return p.back() == '/'; });
        return static_cast<int>(folders) - static_cast<int>(FilesUnder(TempFolder()).size());
    };
    EXPECT_TRUE(Eventually([&] { return emptyFolders() >= 400; })) << emptyFolders();
    const auto started = [&] {
        for (int i = 0; i < kPackages; ++i)
            if (manager->GetEntry(i)->GetStatusCode() != KxUpdateEntry::StatusExecutedUpdate) return false;
        return true;
    };
    ASSERT_TRUE(Eventually(
        [&] {
            manager->ProcessDownloadQueue();
            manager->UpdateDownloadStatus();
            manager->FinishStartedInstalls();
            return manager->GetActiveDownloadCount() == 0 && manager->GetUnfinishedInstallStarts() == 0;
        },
        kProgramBound));
    ASSERT_TRUE(started()) << ::testing::PrintToString(ErrorLines());

    // All of them there at once, each its own file under the update's name.
    const std::string temp = TempFolder();
    const std::vector<std::string> waiting = FilesUnder(temp);
    ASSERT_EQ(waiting.size(), static_cast<size_t>(kPackages));
    std::set<std::string> marks;
    for (const std::string& file : waiting) {
        EXPECT_EQ(std::filesystem::path(file).filename(), "alpha-setup.sh") << file;
        const std::string script = ReadAll(temp + file);
        const size_t mark = script.rfind('/');
        marks.insert(script.substr(mark + 1, script.find('\'', mark) - mark - 1));
    }
    EXPECT_EQ(marks.size(), static_cast<size_t>(kPackages)) << "each file is another package's update";
    // Each started from its own file, in its own folder.
    const std::vector<KX_ProcessRequest> requests = starts.Requests();
    ASSERT_EQ(requests.size(), static_cast<size_t>(kPackages));
    std::set<std::string> run;
    for (const KX_ProcessRequest& request : requests) {
        const std::string& file = request.argv.back();
        run.insert(file.substr(temp.size()));
        EXPECT_EQ(request.workdir + "/alpha-setup.sh", file);
    }
    EXPECT_EQ(run, std::set<std::string>(waiting.begin(), waiting.end()));

    // Two of them run for real: each leaves its mark, and nothing of it is left in the private folder.
    KX_SetProcessStarter(nullptr);
    for (const KX_ProcessRequest& request : {requests.front(), requests.back()}) {
        int code = -1;
        ASSERT_TRUE(
            KX_RunProcessAndWait(request.argv, request.workdir, static_cast<int>(kProgramBound.count()), &code));
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(PathExists(request.workdir)) << request.workdir;
    }
    EXPECT_EQ(FilesIn(installed).size(), 2u);
    EXPECT_EQ(EverythingUnder(temp).size(), 2u * (kPackages - 2)) << "the others still wait, each in its folder";
}

}  // namespace

namespace {

// An update run from the folder of its own that it has in the private temporary folder, through the shell that removes
// it afterwards: the file goes once the program has ended, and the folder with it unless the program left something
// there, which stays; the program's exit status is the shell's.
TEST(RunFromItsOwnFolder, TheFileGoesAndItsFolderUnlessSomethingWasLeftThere) {
    const EngineScratch scratch;
    const struct {
        const char* what;
        const char* script;
        int status;
        std::vector<std::string> left;  // what stays in the folder; none: the folder goes too
    } cases[] = {
        {"ends well", "exit 0\n", 0, {}},
        {"fails", "exit 3\n", 3, {}},
        {"leaves a file beside it", ": > notes.txt\n", 0, {"notes.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = KX_MakeDownloadFolder();
        ASSERT_FALSE(folder.empty());
        const std::string file = folder + "/setup.sh";
        WriteAll(file, c.script);
        const std::vector<std::string> argv =
            RemovingFileAfterwards(RunCommandForUpdateFile(file, "setup.sh"), file, KX_DownloadFolderOf(file));
        int code = -1;
        ASSERT_TRUE(KX_RunProcessAndWait(argv, folder, static_cast<int>(kProgramBound.count()), &code));
        EXPECT_EQ(code, c.status);
        EXPECT_FALSE(PathExists(file));
        EXPECT_EQ(PathExists(folder), !c.left.empty());
        if (!c.left.empty()) {
            EXPECT_EQ(FilesIn(folder), c.left);
        }
    }
}

}  // namespace
