// Keeping an update that no install action takes, as one job of the keeper's thread: the window's thread never waits
// on the folder that keeps it, a name given up is handed out again, a keep that fails says so on the row, and the
// partial copies that keeps cut short left behind go at the next keep into that folder; a stored update is named in
// the folder that stores it by the keeper too.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/userfaultfd.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/entry_support.h"
#include "tests/support/ChildProgram.h"
#include "util/Kxutils_fd.h"
#include "util/Kxutils_win_mini.h"

namespace entrytest {
namespace {

// A folder in which making or removing a name waits, as in a network mount that stopped answering: a reader of the
// folder lists it into memory whose first touch waits for this object (a userfaultfd page), and holds the folder's
// lock meanwhile. Once a change waits, so does looking up a name in the folder that was not looked up before: a test
// looks in it only once it is released. Released at the object's end at the latest.
class HeldFolder {
public:
    explicit HeldFolder(const std::string& folder) : m_folder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY)) {
        m_uffd = static_cast<int>(::syscall(SYS_userfaultfd, O_CLOEXEC | O_NONBLOCK));
        uffdio_api api{};
        api.api = UFFD_API;
        m_size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        m_page = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        uffdio_register area{};
        area.range = {reinterpret_cast<uintptr_t>(m_page), m_size};
        area.mode = UFFDIO_REGISTER_MODE_MISSING;
        if (!m_folder.ok() || m_uffd < 0 || ::ioctl(m_uffd, UFFDIO_API, &api) != 0 || m_page == MAP_FAILED ||
            ::ioctl(m_uffd, UFFDIO_REGISTER, &area) != 0)
            return;
        m_reader = std::thread([this] { ::syscall(SYS_getdents64, m_folder.get(), m_page, m_size); });
        // Held once the reader's first entry waits for its page.
        pollfd ready{m_uffd, POLLIN, 0};
        uffd_msg message{};
        m_held = ::poll(&ready, 1, static_cast<int>(kThreadBound.count())) == 1 &&
                 ::read(m_uffd, &message, sizeof message) == sizeof message && message.event == UFFD_EVENT_PAGEFAULT;
    }
    ~HeldFolder() {
        Release();
        if (m_page != MAP_FAILED) ::munmap(m_page, m_size);
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    bool held() const { return m_held; }
    // The reader gets its page, lists the folder and lets go of it.
    void Release() {
        if (m_uffd >= 0) {
            uffdio_zeropage page{};
            page.range = {reinterpret_cast<uintptr_t>(m_page), m_size};
            ::ioctl(m_uffd, UFFDIO_ZEROPAGE, &page);
            // Whatever still waits on the page goes on once nobody answers for it.
            ::close(m_uffd);
            m_uffd = -1;
        }
        if (m_reader.joinable()) m_reader.join();
        m_held = false;
    }

private:
    KxFd m_folder;
    int m_uffd = -1;
    size_t m_size = 0;
    void* m_page = MAP_FAILED;
    bool m_held = false;
    std::thread m_reader;
};

// The names in the folder, hidden ones included, sorted.
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` on a thread of its own in a mount namespace of its own, where mounts made are seen by nothing else and
// go with it; false when there is none to be had here (not root). The engine's threads that body starts live there
// too.
bool InPrivateMountNamespace(const std::function<void()>& body) {
    bool entered = false;
    std::thread thread([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
        entered = true;
        body();
    });
    thread.join();
    return entered;
}

class ManagerKeep : public EngineTest {
protected:
    KxUpdateEntry* Atlas() { return LoadPackage("pkg/atlas.trovu", {{"Label", "Atlas"}, {"Version", "1.0"}}); }

    // The update downloaded into the private temporary folder, handed to the entry as the queue would, with no
    // install action to take it: it goes to be kept.
    std::string Downloaded(KxUpdateEntry* entry, const std::string& bytes, bool secure = false,
                           bool fromThisMachine = true) {
        const std::string file = KX_GetTempFolderPath() + "atlas.zip";
        WriteAll(file, bytes);
        entry->SetUpdateDownloadState(true, false);
        entry->SetTransferTrust(secure, fromThisMachine);
        entry->DownloadFinished(kMethodTempAndRun, kDownloadUpdateFile, true, "http://127.0.0.1:9/files/atlas.zip",
                                file, "");
        return file;
    }

    // The window's pump steps until every keep handed over has been told of (bounded).
    bool KeepsTold() {
        return Eventually([&] {
            manager->UpdateDownloadStatus();
            return manager->GetUnfinishedKeeps() == 0;
        });
    }
};

// A folder that stops answering (a hung network mount) holds the keeper's thread only: the window's thread hands
// the keep over and goes on, its pump steps return, and the row says "retrieving update" until the keep is done.
TEST_F(ManagerKeep, AKeepIntoAFolderThatWaitsDoesNotHoldTheWindowsThread) {
    KxUpdateEntry* entry = Atlas();
    ASSERT_NE(entry, nullptr);
    fs::create_directories(root / "held");
    manager->SetDownloadFolderOptions(Path("held"), false, false, false);
    HeldFolder held(Path("held"));
    if (!held.held()) GTEST_SKIP() << "no userfaultfd to hold a folder with here";
    {
        const Watchdog watchdog("the window's thread, keeping an update in a folder that waits");
        Downloaded(entry, "atlas 2.0");
        EXPECT_EQ(manager->GetUnfinishedKeeps(), 1);
        EXPECT_TRUE(manager->HasWorkUnderWay());
        manager->UpdateDownloadStatus();
    }
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
    EXPECT_EQ(manager->GetUnfinishedKeeps(), 1);
    EXPECT_FALSE(bridge->Logged("Kept the update file"));

    held.Release();
    ASSERT_TRUE(KeepsTold());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_EQ(ReadAll(Path("held/atlas.zip")), "atlas 2.0");
    EXPECT_TRUE(bridge->Logged("Atlas: Kept the update file as " + Path("held/atlas.zip") +
                                   "; it was not verified (the version file names no SHA-256); it came over plain "
                                   "http from this machine.",
                               0));
}

// A kept update that nothing checked says how it came, as the run tells the ways apart: whoever starts it by hand
// judges it by that.
TEST_F(ManagerKeep, AnUncheckedKeptUpdateSaysHowItCame) {
    const struct {
        bool secure, fromThisMachine;
        const char* how;
    } cases[] = {
        {true, false, "; it came over https."},
        {false, true, "; it came over plain http from this machine."},
        {false, false, "; it came over plain http."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        KxUpdateEntry* entry = Atlas();
        ASSERT_NE(entry, nullptr);
        fs::create_directories(root / "kept");
        manager->SetDownloadFolderOptions(Path("kept"), false, false, false);
        Downloaded(entry, "atlas 2.0", c.secure, c.fromThisMachine);
        ASSERT_TRUE(KeepsTold());
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
        EXPECT_TRUE(bridge->Logged("Atlas: Kept the update file as " + Path("kept/atlas.zip") +
                                       "; it was not verified (the version file names no SHA-256)" + c.how,
                                   0));
        fs::remove_all(root / "kept");
    }
}

// A keep into a chosen folder that cannot hold it fails where the user looks, not in the log alone: the status bar
// and a notice name the folder and, in a few words, why; also for an update that no install action takes.
TEST_F(ManagerKeep, AKeepThatFailsSaysWhyInTheStatusBarAndANotice) {
    WriteAll(Path("a-file"), "the user's");
    const struct {
        const char* folder;
        const char* why;
    } cases[] = {
        {"missing", "The folder could not be written: No such file or directory."},
        {"a-file", "The folder could not be written: Not a directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        KxUpdateEntry* entry = Atlas();
        ASSERT_NE(entry, nullptr);
        const std::string folder = Path(c.folder);
        manager->SetDownloadFolderOptions(folder, false, false, false);
        bridge->popups.clear();
        Downloaded(entry, "atlas 2.0");
        ASSERT_TRUE(KeepsTold());
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
        ASSERT_FALSE(bridge->status.empty());
        EXPECT_EQ(bridge->status.back(), "Download FAILED: Atlas: " + folder + " \xE2\x80\x94 " + c.why);
        EXPECT_EQ(bridge->popups, (std::vector<std::pair<std::string, std::string>>{
                                      {"Download FAILED:", "Atlas\n" + folder + "\n" + c.why}}));
        EXPECT_EQ(RowFailureLine(entry), bridge->status.back()) << "the row keeps it";
    }
    EXPECT_EQ(ReadAll(Path("a-file")), "the user's");
}

// The download folder is another mount of the temporary folder's file system (a bind-mounted Downloads, as in
// containers): the rename is refused and the update copied, and the names its refused renames made are handed out
// again, so the second "atlas.zip" is "atlas_1.zip".
TEST_F(ManagerKeep, NamesGivenUpBetweenTwoMountsOfOneFileSystemAreHandedOutAgain) {
    const bool entered = InPrivateMountNamespace([&] {
        manager = std::make_unique<KxUpdateManager>();
        KxUpdateEntry* entry = Atlas();
        ASSERT_NE(entry, nullptr);
        fs::create_directories(root / "shared");
        fs::create_directories(root / "home/Downloads");
        ASSERT_EQ(::mount(Path("shared").c_str(), Path("home/Downloads").c_str(), nullptr, MS_BIND, nullptr), 0);
        for (const char* name : {"atlas.zip", "atlas_1.zip", "atlas_2.zip"}) {
            SCOPED_TRACE(name);
            const std::string update = Downloaded(entry, std::string("kept as ") + name);
            ASSERT_TRUE(KeepsTold());
            EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
            EXPECT_EQ(ReadAll(Path("home/Downloads/") + name), std::string("kept as ") + name);
            EXPECT_FALSE(fs::exists(update));
        }
        EXPECT_EQ(ListFolder(Path("shared")), (std::vector<std::string>{"atlas.zip", "atlas_1.zip", "atlas_2.zip"}));
        manager.reset();
    });
    if (!entered) GTEST_SKIP() << "no private mount namespace here";
}

// The update is removed by another program before the keeper moves or names it (or its folder is: a start of another
// copy that took this one's private folder for a dead process's): it fails as one removed, where the user looks, beside
// the folder it was to go to, never as a folder that could not be written. Kept from the private folder, or stored in
// the download folder under a partial name.
TEST_F(ManagerKeep, AnUpdateRemovedBeforeItIsKeptIsToldAsRemoved) {
    const struct {
        const char* what;
        bool partial, wholeFolder;
        const char* logged;
    } cases[] = {
        {"kept, its file removed", false, false, "kept in "},
        {"kept, the private folder removed", false, true, "kept in "},
        {"stored under a partial name, its file removed", true, false, "stored in "},
        {"stored under a partial name, its folder removed", true, true, "stored in "},
    };
    const std::string kept = Path("kept");
    manager->SetDownloadFolderOptions(kept, false, false, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(kept);
        KxUpdateEntry* entry = Atlas();
        ASSERT_NE(entry, nullptr);
        std::unique_ptr<KxPartialDownload> partial;
        std::string folder, file;
        if (c.partial) {
            folder = Path("stored");
            fs::create_directories(folder);
            partial = std::make_unique<KxPartialDownload>();
            partial->name = "atlas.zip";
            partial->file = KxPartialFile(folder, partial->name);
            ASSERT_TRUE(partial->file.ok());
            file = partial->file.Path();
        } else {
            folder = c.wholeFolder ? KX_GetTempFolderPath() : KX_MakeDownloadFolder();
            ASSERT_FALSE(folder.empty());
            file = folder + "/atlas.zip";
        }
        WriteAll(file, "atlas 2.0");
        c.wholeFolder ? fs::remove_all(folder) : fs::remove(file);
        bridge->log.clear();
        bridge->popups.clear();
        entry->SetUpdateDownloadState(true, false);
        entry->SetTransferTrust(false, true);
        entry->DownloadFinished(c.partial ? kMethodFolderOnly : kMethodTempAndRun, kDownloadUpdateFile, true,
                                "http://127.0.0.1:9/files/atlas.zip", file, "", std::move(partial));
        ASSERT_TRUE(KeepsTold());

        const std::string place = c.partial ? folder : kept;
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
        EXPECT_TRUE(bridge->Logged("Atlas: The downloaded file was removed by another program before it could be " +
                                       std::string(c.logged) + place + ".",
                                   1));
        EXPECT_FALSE(bridge->Logged("could not be written")) << "no folder failed";
        EXPECT_FALSE(bridge->Logged("stays in Trovix's private download folder")) << "nothing stays";
        const std::string why = "The downloaded file was removed by another program before it could be checked.";
        ASSERT_FALSE(bridge->status.empty());
        EXPECT_EQ(bridge->status.back(), "Download FAILED: Atlas: " + place + " \xE2\x80\x94 " + why);
        EXPECT_EQ(RowFailureLine(entry), bridge->status.back()) << "the row keeps it";
        EXPECT_TRUE(ListFolder(kept).empty());
        EXPECT_EQ(fs::exists(folder), c.partial && !c.wholeFolder) << "a folder of its own went with it: " << folder;
        fs::remove_all(Path("stored"));
    }
}

// A keep that fails (the download folder's file system is full) says so on the row as well as in the log, and leaves
// nothing in the folder; the update stays where it was downloaded.
TEST_F(ManagerKeep, AKeepThatFailsSaysSoOnTheRow) {
    const bool entered = InPrivateMountNamespace([&] {
        manager = std::make_unique<KxUpdateManager>();
        KxUpdateEntry* entry = Atlas();
        ASSERT_NE(entry, nullptr);
        const std::string downloads = Path("home/Downloads");
        fs::create_directories(downloads);
        ASSERT_EQ(::mount("tmpfs", downloads.c_str(), "tmpfs", 0, "size=64k"), 0);
        const std::string update = Downloaded(entry, std::string(1 << 20, 'a'));
        ASSERT_TRUE(KeepsTold());
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
        EXPECT_EQ(entry->GetStatusText(), "get update failed");
        EXPECT_TRUE(bridge->Logged("Atlas: get update failed", 1));
        EXPECT_TRUE(bridge->Logged("ERROR: Atlas: Could not keep the update file in " + downloads +
                                       ": No space left on device. It stays in Trovix's private download folder until "
                                       "Trovix starts again.",
                                   1));
        EXPECT_FALSE(bridge->Logged("Kept the update file"));
        EXPECT_EQ(ReadAll(update).size(), size_t{1} << 20);
        EXPECT_TRUE(ListFolder(downloads).empty()) << "no partial copy left";
        // Not the log alone: the status bar and a notice say it in a few words, and so does the row when selected.
        const std::string why = "The folder is full.";
        const std::string line = "Download FAILED: Atlas: " + downloads + " \xE2\x80\x94 " + why;
        ASSERT_FALSE(bridge->status.empty());
        EXPECT_EQ(bridge->status.back(), line);
        ASSERT_FALSE(bridge->popups.empty());
        EXPECT_EQ(bridge->popups.back(),
                  std::make_pair(std::string("Download FAILED:"), "Atlas\n" + downloads + "\n" + why));
        EXPECT_EQ(RowFailureLine(entry), line);

        // Asked to store it ("Download the update file but don't install it") with no folder chosen: the notice
        // says that it failed too, and why.
        bridge->popups.clear();
        entry->SetUpdateDownloadState(true, false);
        entry->DownloadFinished(kMethodFolderOnly, kDownloadStoreOnly, true, "http://127.0.0.1:9/files/atlas.zip",
                                update, "");
        ASSERT_TRUE(KeepsTold());
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
        EXPECT_EQ(bridge->popups, (std::vector<std::pair<std::string, std::string>>{
                                      {"Download FAILED:", "Atlas\n" + downloads + "\n" + why}}));
        EXPECT_EQ(RowFailureLine(entry), line);
        manager.reset();
    });
    if (!entered) GTEST_SKIP() << "no private mount namespace here";
}

// Runs `body` in a forked copy of the test program as a user that has no entry in the user database, in a user
// namespace of its own whose files are the caller's: a user with no home folder, unless HOME names one. Its answer, or
// 's' when there is no such namespace to be had here.
char AsUserWithoutAnEntry(const std::function<char()>& body) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    ForkedHolder child([&] {
        const auto put = [](const char* file, const std::string& text) {
            const KxFd fd(::open(file, O_WRONLY | O_CLOEXEC));
            return fd.ok() && ::write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
        };
        if (::unshare(CLONE_NEWUSER) != 0 || !put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/uid_map", "4242 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "4242 " + std::to_string(gid) + " 1"))
            return 's';
        return body();
    });
    return child.Report();
}

// A keep into the desktop's download folder when there is no home folder to hold one fails on the row, which says why
// when selected, as the status bar and a notice do; the update stays where it was downloaded.
TEST_F(ManagerKeep, AKeepWithNoHomeFolderSaysWhyOnTheRow) {
    KxUpdateEntry* entry = Atlas();
    ASSERT_NE(entry, nullptr);
    const std::string report = Path("report");
    const char answer = AsUserWithoutAnEntry([&] {
        const std::string tmp = root.string();
        KX_SetEnvHook([tmp](const std::string& name) -> std::optional<std::string> {
            if (name == "XDG_CACHE_HOME" || name == "TMPDIR") return tmp;
            if (name == "HOME" || name == "XDG_CONFIG_HOME") return std::string();
            const char* value = std::getenv(name.c_str());
            return value ? std::optional<std::string>(value) : std::nullopt;
        });
        if (!KX_GetUserDownloadFolder().empty()) return 'h';
        const std::string update = Downloaded(entry, "atlas 2.0");
        if (!KeepsTold()) return 'k';
        const std::string said = bridge->status.empty() ? "" : bridge->status.back();
        const std::string notice = bridge->popups.empty() ? "" : bridge->popups.back().second;
        WriteAll(report, std::to_string(entry->GetStatusCode()) + "\n" + RowFailureLine(entry) + "\n" + said + "\n" +
                             (ReadAll(update) == "atlas 2.0" ? "stays" : "gone") + "\n" + notice);
        return 'y';
    });
    if (answer == 's') GTEST_SKIP() << "no user namespace to be had here";
    ASSERT_EQ(answer, 'y') << "h: a home folder was found, k: the keep was not told";
    const std::string line = "Download FAILED: Atlas \xE2\x80\x94 There is no home folder to hold a download folder.";
    EXPECT_EQ(ReadAll(report), std::to_string(KxUpdateEntry::StatusGetUpdateFailed) + "\n" + line + "\n" + line +
                                   "\nstays\nAtlas\nThere is no home folder to hold a download folder.");
}

// A partial copy that a keep cut short left in the download folder (its copier gone, so nobody holds its lock) goes
// at the next keep into that folder, and the log says so; the user's own files stay, a file of that look among them.
TEST_F(ManagerKeep, PartialCopiesThatKeepsCutShortLeftGoAtTheNextKeep) {
    KxUpdateEntry* entry = Atlas();
    ASSERT_NE(entry, nullptr);
    const std::string downloads = Path("home/Downloads");
    fs::create_directories(downloads + "/.old.iso.partial-folder");
    WriteAll(downloads + "/.atlas.zip.partial-Ab12Cd", std::string(4096, 'p'));
    WriteAll(downloads + "/.big.iso.partial-x9Y8z7", std::string(4096, 'q'));
    WriteAll(downloads + "/notes.partial-Ab12Cd", "the user's");
    WriteAll(downloads + "/.notes.partial-Ab12C", "the user's too");
    Downloaded(entry, "atlas 2.0");
    ASSERT_TRUE(KeepsTold());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_EQ(ListFolder(downloads), (std::vector<std::string>{".notes.partial-Ab12C", ".old.iso.partial-folder",
                                                               "atlas.zip", "notes.partial-Ab12Cd"}));
    EXPECT_TRUE(bridge->Logged("Atlas: Removed 2 partial copies left in " + downloads + " by keeps cut short.", 0));
}

// A checked update written under a partial name in the folder that stores it is named there by the keeper: a folder
// that stops answering (a hung network mount) holds the keeper's thread only, not the window's, which hands the
// naming over (the flush of the whole file to the disk, then the rename) and goes on; the row says "retrieving update"
// until the name is given. Stored or not, at the path the user chose or under the address's name.
TEST_F(ManagerKeep, AStoredUpdateIsNamedInAFolderThatWaitsOffTheWindowsThread) {
    const struct {
        const char* what;
        int method, kind;
        const char* given;  // the path chosen in the save dialog, under the folder; "" for the address's name
        bool notice;
    } cases[] = {
        {"stored in the download folder", kMethodFolderOnly, kDownloadUpdateFile, "", true},
        {"stored at the path chosen", kMethodManual, kDownloadStoreOnly, "chosen.bin", true},
        {"downloaded into the folder with no install action", kMethodFolderAndRun, kDownloadUpdateFile, "", false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KxUpdateEntry* entry = Atlas();
        ASSERT_NE(entry, nullptr);
        const std::string folder = Path("held-" + std::to_string(++number));
        fs::create_directories(folder);
        const std::string named = folder + "/" + (*c.given ? c.given : "atlas.zip");
        auto partial = std::make_unique<KxPartialDownload>();
        partial->name = *c.given ? c.given : "atlas.zip";
        partial->given = *c.given ? named : "";
        partial->file = KxPartialFile(folder, partial->name);
        ASSERT_TRUE(partial->file.ok());
        const std::string file = partial->file.Path();
        WriteAll(file, "atlas 2.0");
        bridge->popups.clear();
        HeldFolder held(folder);
        if (!held.held()) GTEST_SKIP() << "no userfaultfd to hold a folder with here";
        {
            const Watchdog watchdog("the window's thread, naming a stored update in a folder that waits");
            entry->SetUpdateDownloadState(true, false);
            entry->SetTransferTrust(false, true);
            entry->DownloadFinished(c.method, c.kind, true, "http://127.0.0.1:9/files/atlas.zip", file, "",
                                    std::move(partial));
            EXPECT_EQ(manager->GetUnfinishedKeeps(), 1);
            EXPECT_TRUE(manager->HasWorkUnderWay());
            manager->UpdateDownloadStatus();
        }
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate);
        EXPECT_EQ(manager->GetUnfinishedKeeps(), 1);
        EXPECT_FALSE(bridge->Logged("Stored the update file as " + named));
        EXPECT_TRUE(bridge->popups.empty());

        held.Release();
        ASSERT_TRUE(KeepsTold());
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
        EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{named.substr(folder.size() + 1)}));
        EXPECT_EQ(ReadAll(named), "atlas 2.0");
        // Named, it has the mode any program's new file has (the partial file was the owner's alone).
        EXPECT_EQ(fs::status(named).permissions() & fs::perms::all, static_cast<fs::perms>(0666 & ~KX_CurrentUmask()));
        EXPECT_TRUE(bridge->Logged("Atlas: Stored the update file as " + named +
                                       "; it was not verified (the version file names no SHA-256); it came over plain "
                                       "http from this machine.",
                                   0));
        ASSERT_FALSE(bridge->status.empty());
        EXPECT_EQ(bridge->status.back().rfind("Download Complete: Atlas: " + named, 0), 0u) << bridge->status.back();
        EXPECT_EQ(bridge->popups.size(), c.notice ? 1u : 0u);
    }
}

// A folder that something made at the path the user chose meanwhile (nothing was there when the dialog answered) is
// no file the update may replace: it stays with what is in it, and the update takes the next number and says so.
TEST_F(ManagerKeep, AFolderMadeAtTheChosenPathMeanwhileStaysAndTheUpdateTakesTheNextNumber) {
    KxUpdateEntry* entry = Atlas();
    ASSERT_NE(entry, nullptr);
    const std::string folder = Path("chosen");
    fs::create_directories(folder);
    auto partial = std::make_unique<KxPartialDownload>();
    partial->name = "atlas.zip";
    partial->given = folder + "/atlas.zip";
    partial->file = KxPartialFile(folder, partial->name);
    ASSERT_TRUE(partial->file.ok());
    const std::string file = partial->file.Path();
    WriteAll(file, "atlas 2.0");
    fs::create_directories(folder + "/atlas.zip");
    WriteAll(folder + "/atlas.zip/notes.txt", "the user's");
    bridge->popups.clear();
    entry->SetUpdateDownloadState(true, false);
    entry->SetTransferTrust(false, true);
    entry->DownloadFinished(kMethodManual, kDownloadStoreOnly, true, "http://127.0.0.1:9/files/atlas.zip", file, "",
                            std::move(partial));
    ASSERT_TRUE(KeepsTold());
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_TRUE(bridge->Logged("Atlas: atlas.zip was taken meanwhile; stored the update file as " + folder +
                                   "/atlas_1.zip; it was not verified",
                               0));
    EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"atlas.zip", "atlas_1.zip"})) << "no partial file left";
    EXPECT_EQ(ReadAll(folder + "/atlas.zip/notes.txt"), "the user's");
    EXPECT_EQ(ReadAll(folder + "/atlas_1.zip"), "atlas 2.0");
    const std::string why =
        "atlas.zip was taken meanwhile; stored as atlas_1.zip. Not verified (no SHA-256 given); "
        "it came over plain http from this machine.";
    ASSERT_FALSE(bridge->status.empty());
    EXPECT_EQ(bridge->status.back(), "Download Complete: Atlas: " + folder + "/atlas_1.zip \xE2\x80\x94 " + why);
    EXPECT_EQ(bridge->popups, (std::vector<std::pair<std::string, std::string>>{
                                  {"Download Complete:", "Atlas\n" + folder + "/atlas_1.zip\n" + why}}));
}

// Every numbered name taken: the update is named up to atlas_1000.zip, the last one tried, and past it fails where the
// user looks, saying so rather than "File exists": the row (the line its selection shows), the log, the status bar and
// a notice beside the folder. Kept from the private temporary folder (it stays there), stored in the download folder
// or at the path the user chose, or named in the download folder to be run or unpacked (the download goes). What holds
// the names stays.
TEST_F(ManagerKeep, EveryNumberedNameTakenIsSaidAsSuch) {
    enum From { kCache, kFolder, kChosen, kRun, kUnpack };
    const struct {
        const char* what;
        From from;
        int lastTaken;  // atlas_1 up to this one are there, with the first name
    } cases[] = {
        {"kept, atlas_1000.zip free", kCache, 999},
        {"kept, every name taken", kCache, 1000},
        {"stored in the download folder, atlas_1000.zip free", kFolder, 999},
        {"stored in the download folder, every name taken", kFolder, 1000},
        {"stored at the chosen path, atlas_1000.zip free", kChosen, 999},
        {"stored at the chosen path, every name taken", kChosen, 1000},
        {"to be run from the download folder, every name taken", kRun, 1000},
        {"to be unpacked from the download folder, every name taken", kUnpack, 1000},
    };
    manager->SetUnzipHelperPath(WriteRecorder("unpacker.sh"));
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string base = "atlas", type = c.from == kRun ? ".sh" : ".zip";
        const std::string taken = "Every name for " + base + type + " up to " + base + "_1000" + type + " is taken";
        KxUpdateEntry* entry = Atlas();
        ASSERT_NE(entry, nullptr);
        const std::string folder = Path("full-" + std::to_string(++number));
        fs::create_directories(folder);
        WriteAll(folder + "/" + base + type, "the user's");
        for (int n = 1; n <= c.lastTaken; ++n)
            WriteAll(folder + "/" + base + "_" + std::to_string(n) + type, "the user's");
        bridge->log.clear();
        bridge->popups.clear();
        std::string cached;
        if (c.from == kCache) {
            manager->SetDownloadFolderOptions(folder, false, false, false);
            cached = Downloaded(entry, "atlas 2.0");
        } else {
            const std::string name = base + type;
            auto partial = std::make_unique<KxPartialDownload>();
            partial->name = name;
            partial->given = c.from == kChosen ? folder + "/" + name : "";
            partial->file = KxPartialFile(folder, partial->name);
            ASSERT_TRUE(partial->file.ok());
            const std::string file = partial->file.Path();
            WriteAll(file, "atlas 2.0");
            const bool install = c.from == kRun || c.from == kUnpack;
            entry->SetUpdateDownloadState(true, false);
            entry->SetTransferTrust(false, true);
            entry->DownloadFinished(c.from == kChosen ? kMethodManual
                                    : install         ? kMethodFolderAndRun
                                                      : kMethodFolderOnly,
                                    c.from == kChosen ? kDownloadStoreOnly : kDownloadUpdateFile, true,
                                    "http://127.0.0.1:9/files/" + name, file,
                                    c.from == kRun      ? "run"
                                    : c.from == kUnpack ? "unzip"
                                                        : "",
                                    std::move(partial));
        }
        ASSERT_TRUE(KeepsTold());
        EXPECT_EQ(ListFolder(folder).size(), 1001u) << "nothing partial left, nothing past atlas_1000";
        EXPECT_EQ(ReadAll(folder + "/" + base + type), "the user's");
        if (c.lastTaken < 1000) {
            EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
            EXPECT_EQ(ReadAll(folder + "/" + base + "_1000" + type), "atlas 2.0");
            EXPECT_EQ(RowFailureLine(entry), "");
            continue;
        }
        EXPECT_EQ(entry->GetStatusCode(), c.from == kRun || c.from == kUnpack ? KxUpdateEntry::StatusUpdateFailed
                                                                              : KxUpdateEntry::StatusGetUpdateFailed);
        EXPECT_EQ(ReadAll(folder + "/" + base + "_1000" + type), "the user's");
        if (c.from == kCache) {
            EXPECT_TRUE(bridge->Logged("ERROR: Atlas: Could not keep the update file in " + folder + ": " + taken +
                                           ". It stays in Trovix's private download folder until Trovix starts again.",
                                       1));
            EXPECT_EQ(ReadAll(cached), "atlas 2.0");
        } else {
            EXPECT_TRUE(bridge->Logged("ERROR: Atlas: Could not store the update file in " + folder + ": " + taken +
                                           "; the download was removed.",
                                       1));
        }
        const std::string line = "Download FAILED: Atlas: " + folder + " \xE2\x80\x94 " + taken + ".";
        ASSERT_FALSE(bridge->status.empty());
        EXPECT_EQ(bridge->status.back(), line);
        EXPECT_EQ(bridge->popups, (std::vector<std::pair<std::string, std::string>>{
                                      {"Download FAILED:", "Atlas\n" + folder + "\n" + taken + "."}}));
        EXPECT_EQ(RowFailureLine(entry), line) << "selected, the row says why";
    }
    EXPECT_TRUE(Calls(Path("unpacker.sh"), 1, std::chrono::milliseconds(0)).empty()) << "nothing was unpacked";
}

// The flushes of the program's commits, as a disk sees them: how many of files, which folders (by inode) in order;
// either kind can be held at its flush until the test lets it go (bounded), as a slow disk holds it.
struct FlushWatch {
    std::mutex lock;
    std::condition_variable changed;
    int files = 0;
    std::vector<ino_t> folders;
    bool holdFiles = false, holdFolders = false;
    int folderPasses = 0;                      // held folders' flushes let through, one each
    int waitingFiles = 0, waitingFolders = 0;  // held now

    // Waits (bounded) until the condition holds under the lock.
    bool Until(const std::function<bool()>& done) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, kThreadBound, done);
    }
    void Set(bool& held, bool hold) {
        {
            std::lock_guard<std::mutex> guard(lock);
            held = hold;
        }
        changed.notify_all();
    }
    void LetOneFolderGo() {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++folderPasses;
        }
        changed.notify_all();
    }
};
FlushWatch* flushWatch = nullptr;

int WatchedFlush(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    FlushWatch& watch = *flushWatch;
    std::unique_lock<std::mutex> hold(watch.lock);
    const bool folder = S_ISDIR(st.st_mode);
    if (folder)
        watch.folders.push_back(st.st_ino);
    else
        ++watch.files;
    int& waiting = folder ? watch.waitingFolders : watch.waitingFiles;
    ++waiting;
    watch.changed.notify_all();
    watch.changed.wait_for(hold, kThreadBound, [&] {
        if (!folder) return !watch.holdFiles;
        if (!watch.holdFolders) return true;
        if (watch.folderPasses == 0) return false;
        --watch.folderPasses;
        return true;
    });
    --waiting;
    return ::fsync(fd);
}

ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Keeps waiting when the keeper comes to them are names given together: each is named and flushed, each folder they
// were named in is flushed once after the last of them, and none is handed back (its row, its word, an install that
// starts from it) before that flush: a name is on the disk only with its folder. Stored updates into two folders, kept
// updates from the private temporary folder into a third.
TEST_F(ManagerKeep, NamesGivenTogetherShareOneFlushOfEachFolderAndAreToldOnlyAfterIt) {
    constexpr int kPackages = 7;
    for (int i = 0; i < kPackages; ++i)
        WritePackage("many/p" + std::to_string(i) + ".trovu", {{"Label", "P" + std::to_string(i)}, {"Version", "1.0"}});
    Rescan(Path("many"));
    ASSERT_EQ(manager->GetEntryCount(), kPackages);
    const auto entryOf = [&](int i) {
        for (int at = 0; at < manager->GetEntryCount(); ++at)
            if (manager->GetEntry(at)->GetLocalLabel() == "P" + std::to_string(i)) return manager->GetEntry(at);
        return static_cast<KxUpdateEntry*>(nullptr);
    };
    const std::string first = Path("first"), stores = Path("stores"), others = Path("others"), kept = Path("kept");
    for (const std::string& folder : {first, stores, others, kept}) fs::create_directories(folder);
    manager->SetDownloadFolderOptions(kept, false, false, false);
    // Update i, stored under a partial name in folder, handed to its entry as the queue would.
    const auto stored = [&](int i, const std::string& folder) {
        KxUpdateEntry* entry = entryOf(i);
        ASSERT_NE(entry, nullptr);
        auto partial = std::make_unique<KxPartialDownload>();
        partial->name = "p" + std::to_string(i) + ".bin";
        partial->file = KxPartialFile(folder, partial->name);
        ASSERT_TRUE(partial->file.ok());
        const std::string file = partial->file.Path();
        WriteAll(file, "update " + std::to_string(i));
        entry->SetUpdateDownloadState(true, false);
        entry->SetTransferTrust(false, true);
        entry->DownloadFinished(kMethodFolderOnly, kDownloadUpdateFile, true,
                                "http://127.0.0.1:9/files/p" + std::to_string(i) + ".bin", file, "",
                                std::move(partial));
    };
    // Update i from the private temporary folder, kept in the download folder.
    const auto fromCache = [&](int i) {
        KxUpdateEntry* entry = entryOf(i);
        ASSERT_NE(entry, nullptr);
        const std::string name = "p" + std::to_string(i) + ".zip";
        WriteAll(KX_GetTempFolderPath() + name, "update " + std::to_string(i));
        entry->SetUpdateDownloadState(true, false);
        entry->SetTransferTrust(false, true);
        entry->DownloadFinished(kMethodTempAndRun, kDownloadUpdateFile, true, "http://127.0.0.1:9/files/" + name,
                                KX_GetTempFolderPath() + name, "");
    };

    FlushWatch watch;
    flushWatch = &watch;
    const KxFlushStep before = KxSetFlushStep(WatchedFlush);
    struct Restore {
        KxFlushStep step;
        FlushWatch& watch;
        ~Restore() {
            watch.Set(watch.holdFiles, false);
            watch.Set(watch.holdFolders, false);
            KxSetFlushStep(step);
        }
    } restore{before, watch};

    // The keeper is held at the first update's flush while six more are handed over: they wait together.
    watch.Set(watch.holdFiles, true);
    watch.Set(watch.holdFolders, true);
    stored(0, first);
    ASSERT_TRUE(watch.Until([&] { return watch.waitingFiles == 1; })) << "the keeper did not come to the first update";
    stored(1, stores);
    stored(2, others);
    stored(3, stores);
    fromCache(4);
    stored(5, others);
    fromCache(6);
    ASSERT_EQ(manager->GetUnfinishedKeeps(), kPackages);
    watch.Set(watch.holdFiles, false);

    // The first update alone, then the six together: each named, then held at the flush of their first folder.
    ASSERT_TRUE(watch.Until([&] { return watch.waitingFolders == 1 && watch.files == 1; }));
    EXPECT_EQ(watch.folders, (std::vector<ino_t>{InodeOf(first)}));
    watch.LetOneFolderGo();
    ASSERT_TRUE(Eventually([&] {
        manager->UpdateDownloadStatus();
        return manager->GetUnfinishedKeeps() == kPackages - 1;
    }));
    EXPECT_EQ(entryOf(0)->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    ASSERT_TRUE(watch.Until([&] { return watch.waitingFolders == 1 && watch.files == kPackages; }))
        << "the six were not named before a folder's flush";
    // Every one of them has its name, and none is handed back while a folder of theirs waits for its flush.
    EXPECT_EQ(ListFolder(stores), (std::vector<std::string>{"p1.bin", "p3.bin"}));
    EXPECT_EQ(ListFolder(others), (std::vector<std::string>{"p2.bin", "p5.bin"}));
    EXPECT_EQ(ListFolder(kept), (std::vector<std::string>{"p4.zip", "p6.zip"}));
    for (int step = 0; step < 5; ++step) manager->UpdateDownloadStatus();
    EXPECT_EQ(manager->GetUnfinishedKeeps(), kPackages - 1);
    for (int i = 1; i < kPackages; ++i)
        EXPECT_EQ(entryOf(i)->GetStatusCode(), KxUpdateEntry::StatusRetrievingUpdate) << i;
    EXPECT_FALSE(bridge->Logged("P1: Stored the update file"));
    EXPECT_FALSE(bridge->Logged("P4: Kept the update file"));

    watch.Set(watch.holdFolders, false);
    ASSERT_TRUE(KeepsTold());
    for (int i = 1; i < kPackages; ++i) EXPECT_EQ(entryOf(i)->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile) << i;
    EXPECT_TRUE(bridge->Logged("P1: Stored the update file as " + stores + "/p1.bin;", 0));
    EXPECT_TRUE(bridge->Logged("P4: Kept the update file as " + kept + "/p4.zip;", 0));
    // One flush of each folder for the six, in the order first named; one of each file.
    std::lock_guard<std::mutex> hold(watch.lock);
    EXPECT_EQ(watch.files, kPackages);
    EXPECT_EQ(watch.folders, (std::vector<ino_t>{InodeOf(first), InodeOf(stores), InodeOf(others), InodeOf(kept)}));
}

}  // namespace
}  // namespace entrytest

namespace entrytest {
namespace {

// An update run or unpacked from the download folder is named there by the keeper too: a folder that stops answering
// holds the keeper's thread only, while the window's thread goes on; the row says "installing update" (run) or
// "retrieving update" (unpacked) meanwhile, nothing starts, and a quit would wait (a keep under way). Once the name is
// given, the update starts from it.
TEST_F(ManagerKeep, AnUpdateRunOrUnpackedFromTheDownloadFolderIsNamedOffTheWindowsThread) {
    const struct {
        const char* action;
        const char* name;
        int waiting;  // the row's status while the keeper names it
    } cases[] = {
        {"run", "atlas.sh", KxUpdateEntry::StatusInstallingUpdate},
        {"unzip", "atlas.zip", KxUpdateEntry::StatusRetrievingUpdate},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        bridge->log.clear();
        KxUpdateEntry* entry = Atlas();
        ASSERT_NE(entry, nullptr);
        const std::string folder = Path("held-install-" + std::to_string(++number));
        fs::create_directories(folder);
        const std::string started = Path(std::string("started-") + c.action);
        // The unpacker stands in as a program that says it was started, and with what.
        WriteAll(Path("unpacker.sh"), "#!/bin/sh\necho \"$@\" > '" + started + "'\n");
        fs::permissions(Path("unpacker.sh"), fs::perms::owner_all);
        manager->SetUnzipHelperPath(Path("unpacker.sh"));
        auto partial = std::make_unique<KxPartialDownload>();
        partial->name = c.name;
        partial->file = KxPartialFile(folder, c.name);
        ASSERT_TRUE(partial->file.ok());
        const std::string file = partial->file.Path();
        WriteAll(file, "#!/bin/sh\necho ran > '" + started + "'\n");
        const std::string named = folder + "/" + c.name;
        HeldFolder held(folder);
        if (!held.held()) GTEST_SKIP() << "no userfaultfd to hold a folder with here";
        {
            const Watchdog watchdog("the window's thread, naming an update to be installed in a folder that waits");
            entry->SetUpdateDownloadState(true, false);
            // Straight from this machine, as was the version file: it may run.
            entry->SetTransferTrust(false, true);
            entry->DownloadFinished(kMethodFolderAndRun, kDownloadUpdateFile, true,
                                    std::string("http://127.0.0.1:9/files/") + c.name, file, c.action,
                                    std::move(partial));
            EXPECT_EQ(manager->GetUnfinishedKeeps(), 1);
            EXPECT_TRUE(manager->HasWorkUnderWay());
            manager->UpdateDownloadStatus();
        }
        EXPECT_EQ(entry->GetStatusCode(), c.waiting);
        EXPECT_FALSE(bridge->Logged("Executing"));
        EXPECT_FALSE(fs::exists(started)) << "nothing starts before the name is given";

        held.Release();
        ASSERT_TRUE(KeepsTold());
        EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{c.name}));
        ASSERT_TRUE(Eventually([&] {
            manager->UpdateDownloadStatus();
            return fs::exists(started) && !ReadAll(started).empty();
        }));
        if (std::string(c.action) == "run") {
            EXPECT_TRUE(bridge->Logged("Atlas: Executing " + named + ".", 0));
            EXPECT_EQ(ReadAll(started), "ran\n");
        } else {
            EXPECT_THAT(ReadAll(started), ::testing::EndsWith(named + "\n"));
        }
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusExecutedUpdate);
    }
}

// A name taken in the instant before a checked update gets it (another program saves a file of that name) costs the
// download nothing: nothing is replaced, and the update takes the next number.
int TakenInTheInstant(const char* from, const char* to) {
    const std::string name = to;
    if (name.size() > 10 && name.compare(name.size() - 10, 10, "/atlas.zip") == 0) WriteAll(name, "another's file");
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

TEST_F(ManagerKeep, ANameTakenInTheInstantGivesTheNextNumberAndTheDownloadIsKept) {
    KxUpdateEntry* entry = Atlas();
    ASSERT_NE(entry, nullptr);
    const std::string folder = Path("stored");
    fs::create_directories(folder);
    auto partial = std::make_unique<KxPartialDownload>();
    partial->name = "atlas.zip";
    partial->file = KxPartialFile(folder, partial->name);
    ASSERT_TRUE(partial->file.ok());
    const std::string file = partial->file.Path();
    WriteAll(file, "atlas 2.0");
    const KxNoReplaceStep before = KxSetNoReplaceStep(TakenInTheInstant);
    entry->SetUpdateDownloadState(true, false);
    entry->SetTransferTrust(false, true);
    entry->DownloadFinished(kMethodFolderOnly, kDownloadUpdateFile, true, "http://127.0.0.1:9/files/atlas.zip", file,
                            "", std::move(partial));
    const bool told = KeepsTold();
    KxSetNoReplaceStep(before);
    ASSERT_TRUE(told);
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotUpdateFile);
    EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"atlas.zip", "atlas_1.zip"}));
    EXPECT_EQ(ReadAll(folder + "/atlas.zip"), "another's file");
    EXPECT_EQ(ReadAll(folder + "/atlas_1.zip"), "atlas 2.0");
    EXPECT_TRUE(bridge->Logged("Atlas: Stored the update file as " + folder + "/atlas_1.zip;", 0));
}

}  // namespace
}  // namespace entrytest
