// A check reads a package's description file again only when the file changed since its keys were read, or when
// one of those keys was changed by something else: the values a check ends with are those of reading every time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/engine/entry_support.h"

namespace entrytest {
namespace {

struct timespec ModifiedTime(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtim;
}

bool SetModifiedTime(const std::string& path, const struct timespec& when) {
    const struct timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool Later(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Waits (at most 5 s) until the file system's clock has moved past the file's last change, so that the next change
// of the file gets a change time of its own. Within one tick of that clock a rewrite that puts the old times back
// leaves nothing to see, which the settle time is there for.
bool ClockPassedLastChangeOf(const std::string& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return false;
    const std::string probe = path + ".tick";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool passed = false;
    while (!passed && std::chrono::steady_clock::now() < until) {
        std::ofstream(probe) << 'x';
        struct stat now {};
        passed = ::stat(probe.c_str(), &now) == 0 && Later(now.st_ctim, file.st_ctim);
        if (!passed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::remove(probe.c_str());
    return passed;
}

class EntryReload : public EngineTest {
protected:
    // Version "1.0" in package p; the versions written later keep the file's size ("1.1", "1.2", ...).
    KxUpdateEntry* Load(const std::string& version = "1.0") {
        file = WritePackage("p/pkg.trovu", Fields(version));
        return LoadPackage("p/pkg.trovu", Fields(version));
    }
    static std::vector<std::pair<std::string, std::string>> Fields(const std::string& version) {
        return {{"Label", "Tool"}, {"Version", version}, {"VersionFileRemote", "http://127.0.0.1:1/v.xml"}};
    }
    uint64_t Reads() const { return manager->GetDescriptionReadCount(); }

    std::string file;
};

// Files changed long enough ago: an unchanged one is not read again, and every kind of change is seen.
TEST_F(EntryReload, UnchangedFilesAreNotReadAgainAndEveryChangeIsSeen) {
    manager->SetDescriptionSettleTime(std::chrono::nanoseconds(0));
    KxUpdateEntry* entry = Load();
    ASSERT_NE(entry, nullptr);
    const Tstrstrmap afterFirstRead = entry->GetKeyMap();
    const uint64_t reads = Reads();
    ASSERT_TRUE(entry->Check());
    ASSERT_TRUE(entry->Check());
    EXPECT_EQ(Reads(), reads);
    EXPECT_EQ(entry->GetKeyMap(), afterFirstRead);

    struct Change {
        const char* what;
        std::string version;
        std::function<void(const std::string& bytes)> apply;
    };
    const Change changes[] = {
        {"a longer file", "1.0.1", [&](const std::string& bytes) { Write("p/pkg.trovu", bytes); }},
        {"the same size, replaced by a new file", "1.0.2",
         [&](const std::string& bytes) {
             const std::string next = Write("p/next.trovu", bytes);
             ASSERT_EQ(std::rename(next.c_str(), file.c_str()), 0);
         }},
        {"the same size, rewritten in place with another time", "1.0.3",
         [&](const std::string& bytes) {
             struct timespec before = ModifiedTime(file);
             Write("p/pkg.trovu", bytes);
             before.tv_nsec = (before.tv_nsec + 1) % 1000000000;
             ASSERT_TRUE(SetModifiedTime(file, before));
         }},
        // Copies that keep times (cp -p, rsync -t) and unpacked archives put the old modification time back.
        {"the same size, rewritten in place with its old time put back", "1.0.4",
         [&](const std::string& bytes) {
             const struct timespec before = ModifiedTime(file);
             ASSERT_TRUE(ClockPassedLastChangeOf(file));
             Write("p/pkg.trovu", bytes);
             ASSERT_TRUE(SetModifiedTime(file, before));
         }},
        {"the same size, made anew with the old time put back", "1.0.5",
         [&](const std::string& bytes) {
             const struct timespec before = ModifiedTime(file);
             ASSERT_TRUE(ClockPassedLastChangeOf(file));
             fs::remove(file);
             Write("p/pkg.trovu", bytes);
             ASSERT_TRUE(SetModifiedTime(file, before));
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const uint64_t readsBefore = Reads();
        change.apply(Description(Fields(change.version)));
        ASSERT_TRUE(entry->Check());
        EXPECT_EQ(entry->GetLocalVersion(), change.version);
        EXPECT_EQ(Reads(), readsBefore + 1);
    }

    // A key of the file changed by something else (here a redirect's new address) is read back from the file.
    entry->SetLocalVersionFileRemote("http://127.0.0.1:1/moved.xml");
    ASSERT_TRUE(entry->Check());
    EXPECT_EQ(entry->GetLocalVersionFileRemote(), "http://127.0.0.1:1/v.xml");
    // A file that is gone fails the check as before.
    fs::remove(file);
    EXPECT_FALSE(entry->Check());
}

// With the program's own settle time, not one of zero: once the file has settled, checks stop reading it, and a
// rewrite of the same size that puts the old modification time back is read at the next check all the same.
TEST_F(EntryReload, ARewriteWithTheOldTimePutBackIsReadAgainAfterTheRealSettleTime) {
    KxUpdateEntry* entry = Load();
    ASSERT_NE(entry, nullptr);
    const auto settle = manager->GetDescriptionSettleTime();
    ASSERT_GT(settle.count(), 0);
    // Until it has settled, every check reads it; the first check after that keeps its stamp.
    const auto settledCheck = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const uint64_t before = Reads();
        return entry->Check() && Reads() == before;
    };
    ASSERT_TRUE(Eventually(settledCheck, std::chrono::duration_cast<std::chrono::milliseconds>(settle) + kThreadBound));
    const uint64_t reads = Reads();
    ASSERT_TRUE(entry->Check());
    ASSERT_EQ(Reads(), reads);

    const struct timespec before = ModifiedTime(file);
    Write("p/pkg.trovu", Description(Fields("1.7")));
    ASSERT_TRUE(SetModifiedTime(file, before));
    ASSERT_TRUE(entry->Check());
    EXPECT_EQ(entry->GetLocalVersion(), "1.7");
    EXPECT_EQ(Reads(), reads + 1);
}

// A file changed just now may change again within the same tick of the file system's clock, keeping its inode,
// size and times: until it has settled it is read at every check, also when nothing seems to have changed.
TEST_F(EntryReload, AFileChangedJustNowIsReadAtEveryCheck) {
    KxUpdateEntry* entry = Load();
    ASSERT_NE(entry, nullptr);
    const struct timespec written = ModifiedTime(file);
    for (const std::string version : {"1.1", "", "1.2", ""}) {
        const uint64_t readsBefore = Reads();
        if (!version.empty()) {
            Write("p/pkg.trovu", Description(Fields(version)));
            ASSERT_TRUE(SetModifiedTime(file, written));  // the edit hides behind the same time
        }
        ASSERT_TRUE(entry->Check());
        if (!version.empty()) {
            EXPECT_EQ(entry->GetLocalVersion(), version);
        }
        EXPECT_EQ(Reads(), readsBefore + 1);
    }
}

// A file rewritten just now whose modification time was set back (an archive tool's restore, a copy that keeps
// times) has changed just now all the same: its change time says so, and until that has settled the file is read at
// every check, though its modification time lies a year back. The settle time is an hour here, so no check of this
// test comes after it.
TEST_F(EntryReload, AFileRestoredWithAnOldTimeIsReadAtEveryCheckUntilItsChangeHasSettled) {
    manager->SetDescriptionSettleTime(std::chrono::hours(1));
    KxUpdateEntry* entry = Load();
    ASSERT_NE(entry, nullptr);
    struct timespec yearAgo {};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &yearAgo), 0);
    yearAgo.tv_sec -= 365 * 24 * 3600;
    ASSERT_TRUE(SetModifiedTime(file, yearAgo));
    for (const std::string version : {"1.1", "", "1.2", ""}) {
        SCOPED_TRACE(version.empty() ? "nothing changed since the last check" : "restored as " + version);
        const uint64_t readsBefore = Reads();
        if (!version.empty()) {
            Write("p/pkg.trovu", Description(Fields(version)));
            ASSERT_TRUE(SetModifiedTime(file, yearAgo));
        }
        ASSERT_TRUE(entry->Check());
        if (!version.empty()) {
            EXPECT_EQ(entry->GetLocalVersion(), version);
        }
        EXPECT_EQ(Reads(), readsBefore + 1);
    }
}

}  // namespace
}  // namespace entrytest
