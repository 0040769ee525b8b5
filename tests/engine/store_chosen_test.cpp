// A path chosen in the save dialog ("Download the update file but don't install it"): the update takes the name in one
// step that replaces nothing, or replaces the file the user agreed to replace while it is still that file. Whatever
// else holds the name when the update is named (a file another program wrote there meanwhile, the agreed file replaced,
// rewritten or grown since, a folder made there in the instant before the name is given) stays as it is; the update
// takes the next number, and the log, the status bar and the notice say so. The file replaced gives the update its
// read, write and run bits (never its set-id or sticky bits); a numbered name has the mode any new file gets.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"
#include "tests/support/Waits.h"
#include "util/Kxutils_fd.h"

namespace {

using ::testing::ElementsAre;

const std::string kAtlas = "atlas 2.0 update";
const std::string kBravo = "bravo 3.1 update";
const std::string kUnverified = "Not verified (no SHA-256 given); it came over plain http from this machine.";

void Routes(httplib::Server& s, LoopbackServer&) {
    s.Get("/dl/atlas.bin", [](const httplib::Request&, httplib::Response& res) { res.set_content(kAtlas, "x/y"); });
    s.Get("/dl/bravo.bin", [](const httplib::Request&, httplib::Response& res) { res.set_content(kBravo, "x/y"); });
}

class StoreChosen : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        server = std::make_unique<LoopbackServer>(Routes);
        ASSERT_TRUE(server->ok());
    }
    void TearDown() override {
        QueueFixture::TearDown();
        server.reset();
    }
    KxUpdateEntry* Package(const std::string& label, const std::string& file) {
        return AddPackage(file + ".trovu",
                          {{"Label", label}, {"Version", "1.0"}, {"UpdateFile", server->Url("/dl/" + file + ".bin")}});
    }
    std::unique_ptr<LoopbackServer> server;
};

// Another program's save: a new file renamed over the name, of the same size and modification time as the one it
// replaces, so that only its inode (and change time) tell it apart.
void ReplaceKeepingSizeAndTime(const std::string& path, const std::string& contents) {
    struct stat old {};
    ASSERT_EQ(::stat(path.c_str(), &old), 0);
    ASSERT_EQ(contents.size(), static_cast<size_t>(old.st_size));
    WriteAll(path + ".new", contents);
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (path + ".new").c_str(), times, 0), 0);
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

// Another program's write into the file itself: the same inode and size, new contents, and so new times. It writes
// once the clock the file system stamps files with has moved past the file's last change, so that the times it leaves
// differ from those agreed to, however quickly it follows.
void RewriteInPlace(const std::string& path, const std::string& contents) {
    struct stat old {};
    ASSERT_EQ(::stat(path.c_str(), &old), 0);
    ASSERT_EQ(contents.size(), static_cast<size_t>(old.st_size));
    ASSERT_TRUE(Eventually([&] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return now.tv_sec > old.st_ctim.tv_sec ||
               (now.tv_sec == old.st_ctim.tv_sec && now.tv_nsec > old.st_ctim.tv_nsec);
    }));
    const KxFd file(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(file.ok());
    ASSERT_EQ(::pwrite(file.get(), contents.data(), contents.size(), 0), static_cast<ssize_t>(contents.size()));
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    ASSERT_EQ(now.st_ino, old.st_ino);
    ASSERT_EQ(now.st_size, old.st_size);
}

// The mode of what is at path, a link as itself.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST_F(StoreChosen, OnlyTheFileAgreedToIsReplacedAndATakenNameGivesTheNextNumber) {
    // New files get 0640 here: a mode no other rule would give the update.
    const UmaskScope umask(027);
    constexpr mode_t usual = S_IFREG | 0640;
    const struct {
        const char* what;
        const char* before;  // at the chosen path when the dialog answered; nullptr for nothing (nothing agreed to)
        std::function<void(const std::string& chosen)> meanwhile;
        const char* stored;     // the name the update has then
        const char* other;      // what is at the chosen path when it went elsewhere
        mode_t beforeMode = 0;  // the mode of the file there before; 0: as a new file gets it
        mode_t storedMode = usual;
        bool link = false;  // what the user agreed to replace is a link to that file, elsewhere
    } cases[] = {
        {"nothing there and still nothing", nullptr, nullptr, "x.bin", nullptr},
        {"nothing there, but another program wrote a file there meanwhile", nullptr,
         [](const std::string& chosen) { WriteAll(chosen, "another's file"); }, "x_1.bin", "another's file"},
        {"the agreed file still the same", "older download", nullptr, "x.bin", nullptr},
        {"the agreed file gone meanwhile", "older download",
         [](const std::string& chosen) { std::filesystem::remove(chosen); }, "x.bin", nullptr},
        {"the agreed file replaced by another meanwhile", "older download",
         [](const std::string& chosen) { ReplaceKeepingSizeAndTime(chosen, "newer download"); }, "x_1.bin",
         "newer download"},
        {"the agreed file rewritten in place meanwhile, to the same size", "older download",
         [](const std::string& chosen) { RewriteInPlace(chosen, "newer download"); }, "x_1.bin", "newer download"},
        {"the agreed file grown meanwhile", "older download",
         [](const std::string& chosen) {
             std::FILE* file = std::fopen(chosen.c_str(), "ab");
             ASSERT_NE(file, nullptr);
             std::fputs(" and more", file);
             std::fclose(file);
         },
         "x_1.bin", "older download and more"},
        // A program the user runs stays one.
        {"the agreed file of mode 0750 still the same", "older download", nullptr, "x.bin", nullptr, 0750,
         S_IFREG | 0750},
        {"the agreed file of mode 4755 still the same", "older download", nullptr, "x.bin", nullptr, 04755,
         S_IFREG | 0755},
        {"the agreed file of mode 0750 replaced by another meanwhile", "older download",
         [](const std::string& chosen) {
             ReplaceKeepingSizeAndTime(chosen, "newer download");
             ASSERT_EQ(::chmod(chosen.c_str(), 0750), 0);
         },
         "x_1.bin", "newer download", 0750},
        // A link's own bits (0777) are no file's.
        {"a link agreed to, to a file of mode 0755", "older download", nullptr, "x.bin", nullptr, 0755, usual, true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KxUpdateEntry* atlas = Package("Atlas", "atlas");
        ASSERT_NE(atlas, nullptr);
        const std::string folder = scratch / ("chosen-" + std::to_string(++number));
        std::filesystem::create_directories(folder);
        const std::string chosen = folder + "/x.bin";
        const std::string linked = scratch / ("linked-" + std::to_string(number) + ".bin");
        const std::string file = c.link ? linked : chosen;
        if (c.before) WriteAll(file, c.before);
        if (c.beforeMode != 0) {
            ASSERT_EQ(::chmod(file.c_str(), c.beforeMode), 0);
        }
        if (c.link) std::filesystem::create_symlink(linked, chosen);
        bridge.log.clear();
        bridge.files.clear();

        // The dialog's answer: the file there as it was, which the user agreed to replace, or none.
        ASSERT_TRUE(atlas->DownloadAndStore("", chosen, false, KxStampOfName(chosen)));
        if (c.meanwhile) c.meanwhile(chosen);
        ASSERT_TRUE(PumpUntilIdle());

        EXPECT_EQ(atlas->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
        const std::string stored = folder + "/" + c.stored;
        EXPECT_EQ(ReadAll(stored), kAtlas);
        EXPECT_EQ(ModeOf(stored), c.storedMode) << std::oct << ModeOf(stored);
        if (c.link) {
            EXPECT_EQ(ReadAll(linked), c.before) << "the file the link led to stays as it was";
            EXPECT_EQ(ModeOf(linked), S_IFREG | c.beforeMode);
        }
        const bool elsewhere = stored != chosen;
        if (elsewhere) {
            EXPECT_EQ(ReadAll(chosen), c.other) << "what took the name stays as it is";
            EXPECT_THAT(FilesIn(folder), ElementsAre("x.bin", "x_1.bin"));
        } else {
            EXPECT_THAT(FilesIn(folder), ElementsAre("x.bin")) << "nothing partial left, nothing numbered";
        }
        ASSERT_EQ(bridge.files.size(), 1u);
        EXPECT_EQ(bridge.files[0].title, "Download Complete:");
        EXPECT_EQ(bridge.files[0].path, stored);
        EXPECT_TRUE(bridge.files[0].notice);
        const std::string verified =
            "; it was not verified (the version file names no SHA-256); it came over plain http from this machine.";
        if (elsewhere) {
            EXPECT_EQ(bridge.files[0].why, "x.bin was taken meanwhile; stored as x_1.bin. " + kUnverified);
            EXPECT_TRUE(
                bridge.Logged("Atlas: x.bin was taken meanwhile; stored the update file as " + stored + verified, 0));
        } else {
            EXPECT_EQ(bridge.files[0].why, kUnverified);
            EXPECT_TRUE(bridge.Logged("Atlas: Stored the update file as " + stored + verified, 0));
            EXPECT_FALSE(bridge.Logged("meanwhile"));
        }
    }
}

// A folder made at the chosen path in the instant before the update is named there (after the look at what holds the
// name, right before the step that gives it): it stays, and the update takes the next number as it would beside a file,
// whether the user had agreed to replace a file there or nothing was there.
std::string g_folderAt;  // the name at which a folder is made in the instant before it is given

int FolderMadeFirst(const char* to) {
    if (g_folderAt != to) return 0;
    g_folderAt.clear();
    ::unlink(to);
    return ::mkdir(to, 0700);
}
int ReplaceStepFindingAFolder(const char* from, const char* to) {
    return FolderMadeFirst(to) == 0 ? std::rename(from, to) : -1;
}
int NoReplaceStepFindingAFolder(const char* from, const char* to) {
    return FolderMadeFirst(to) == 0 ? ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) : -1;
}

TEST_F(StoreChosen, AFolderMadeAtThePathInTheInstantBeforeTheNamingGivesTheNextNumber) {
    const KxReplaceStep replaceBefore = KxSetReplaceStep(ReplaceStepFindingAFolder);
    const KxNoReplaceStep noReplaceBefore = KxSetNoReplaceStep(NoReplaceStepFindingAFolder);
    struct Restore {
        KxReplaceStep replace;
        KxNoReplaceStep noReplace;
        ~Restore() {
            KxSetReplaceStep(replace);
            KxSetNoReplaceStep(noReplace);
            g_folderAt.clear();
        }
    } restore{replaceBefore, noReplaceBefore};
    const UmaskScope umask(027);
    for (const bool agreed : {true, false}) {
        SCOPED_TRACE(agreed ? "the user agreed to replace the file there" : "nothing was there");
        KxUpdateEntry* atlas = Package("Atlas", "atlas");
        ASSERT_NE(atlas, nullptr);
        const std::string folder = scratch / (agreed ? "agreed-then-folder" : "nothing-then-folder");
        std::filesystem::create_directories(folder);
        const std::string chosen = folder + "/x.bin";
        if (agreed) {
            WriteAll(chosen, "older download");
            ASSERT_EQ(::chmod(chosen.c_str(), 0750), 0);
        }
        bridge.files.clear();
        ASSERT_TRUE(atlas->DownloadAndStore("", chosen, false, KxStampOfName(chosen)));
        g_folderAt = chosen;
        ASSERT_TRUE(PumpUntilIdle());

        EXPECT_TRUE(g_folderAt.empty()) << "the naming never came to the chosen path";
        EXPECT_EQ(atlas->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
        EXPECT_TRUE(std::filesystem::is_directory(chosen)) << "the folder stays as it is";
        EXPECT_EQ(ReadAll(folder + "/x_1.bin"), kAtlas);
        // The file agreed to was looked at, and would have given its bits; the update replaced nothing.
        EXPECT_EQ(ModeOf(folder + "/x_1.bin"), S_IFREG | 0640);
        EXPECT_THAT(FilesIn(folder), ElementsAre("x_1.bin")) << "nothing partial left";
        ASSERT_EQ(bridge.files.size(), 1u);
        EXPECT_EQ(bridge.files[0].title, "Download Complete:");
        EXPECT_EQ(bridge.files[0].path, folder + "/x_1.bin");
        EXPECT_EQ(bridge.files[0].why, "x.bin was taken meanwhile; stored as x_1.bin. " + kUnverified);
    }
}

// Two packages stored to one chosen path at once, both asked while nothing was there, or both agreeing to replace the
// same file: the first replaces what the user agreed to, the second takes the next number and says so; neither
// replaces the other.
TEST_F(StoreChosen, TwoPackagesStoredToOnePathAtOnceKeepBoth) {
    for (const bool fileThere : {false, true}) {
        SCOPED_TRACE(fileThere ? "both agreed to replace the file there" : "nothing there");
        ASSERT_NE(Package("Atlas", "atlas"), nullptr);
        ASSERT_NE(Package("Bravo", "bravo"), nullptr);
        // Each rescan makes its entries anew.
        KxUpdateEntry* atlas = EntryByLabel("Atlas");
        KxUpdateEntry* bravo = EntryByLabel("Bravo");
        ASSERT_NE(atlas, nullptr);
        ASSERT_NE(bravo, nullptr);
        const std::string folder = scratch / (fileThere ? "agreed" : "empty");
        std::filesystem::create_directories(folder);
        const std::string chosen = folder + "/x.bin";
        if (fileThere) WriteAll(chosen, "older download");
        bridge.files.clear();
        const KxFileStamp agreed = KxStampOfName(chosen);
        ASSERT_TRUE(atlas->DownloadAndStore("", chosen, false, agreed));
        ASSERT_TRUE(bravo->DownloadAndStore("", chosen, false, agreed));
        ASSERT_TRUE(PumpUntilIdle());

        EXPECT_EQ(atlas->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
        EXPECT_EQ(bravo->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
        ASSERT_THAT(FilesIn(folder), ElementsAre("x.bin", "x_1.bin"));
        // Whichever finished first has the name; the other has the number.
        const std::string first = ReadAll(chosen), second = ReadAll(folder + "/x_1.bin");
        EXPECT_THAT((std::vector<std::string>{first, second}), ::testing::UnorderedElementsAre(kAtlas, kBravo));
        ASSERT_EQ(bridge.files.size(), 2u);
        const FileNews& numbered = bridge.files[0].path == chosen ? bridge.files[1] : bridge.files[0];
        EXPECT_EQ(numbered.path, folder + "/x_1.bin");
        EXPECT_EQ(numbered.package, second == kAtlas ? "Atlas" : "Bravo");
        EXPECT_EQ(numbered.why, "x.bin was taken meanwhile; stored as x_1.bin. " + kUnverified);
    }
}

}  // namespace
