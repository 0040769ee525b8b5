// The reader of files someone else may have put in place, and the safe save with its backup: what each does with a
// regular file, a link, a pipe, a device and a folder in the place of the file.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>

#include "tests/support/ChildProgram.h"
#include "tests/support/FlushLog.h"
#include "tests/support/Waits.h"
#include "util/Kxutils_fd.h"
#include "util/Simplelinefilemanager.h"
#include "util_support.h"

// A lock's state by its name in a failed assertion.
void PrintTo(KxLockState state, std::ostream* out) {
    static const char* const kNames[] = {"Held",       "Kept",         "Link",   "SecondName", "NotAFile",
                                         "OthersFile", "OpenToOthers", "Failed", "NotWanted"};
    *out << kNames[static_cast<int>(state)];
}

namespace {

using Lines = std::vector<std::string>;

// The kind of what is at path, without following a link.
char KindOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return '-';
    if (S_ISLNK(st.st_mode)) return 'l';
    if (S_ISFIFO(st.st_mode)) return 'p';
    if (S_ISDIR(st.st_mode)) return 'd';
    return S_ISREG(st.st_mode) ? 'f' : '?';
}

// Longer than any read or save here may take: one that waits on a pipe or reads a device for ever ends the test
// program there instead of hanging it.
constexpr std::chrono::seconds kNoHang{30};

struct ReadCase {
    const char* name;
    bool read;
    int error;  // errno when not read
    std::string bytes;
};

TEST(RegularFileReader, ReadsRegularFilesWithinTheLimitAndRefusesAnythingElseAtOnce) {
    TempDir dir;
    WriteAll(dir / "ten", "0123456789");
    WriteAll(dir / "eleven", "0123456789A");
    WriteAll(dir / "empty", "");
    MakeFolder(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe with a writer").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir / "zero").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "ten").c_str(), (dir / "link to ten").c_str()), 0);
    // A writer that never writes: a blocking open returns, and a read would wait for ever.
    const KxFd writer(::open((dir / "pipe with a writer").c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(writer.ok());
    const ReadCase cases[] = {
        {"ten", true, 0, "0123456789"}, {"link to ten", true, 0, "0123456789"},
        {"empty", true, 0, ""},         {"eleven", false, EFBIG, ""},
        {"missing", false, ENOENT, ""}, {"folder", false, EISDIR, ""},
        {"pipe", false, EINVAL, ""},    {"pipe with a writer", false, EINVAL, ""},
        {"zero", false, EINVAL, ""},
    };
    const Watchdog watchdog("reading what stands in place of a file", kNoHang);
    for (const ReadCase& c : cases) {
        std::string bytes = "stale";
        errno = 0;
        EXPECT_EQ(KxReadRegularFile(dir / c.name, 10, bytes), c.read) << c.name;
        if (!c.read) {
            EXPECT_EQ(errno, c.error) << c.name << ": " << std::strerror(errno);
        }
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
}

// The size a file shows is not trusted: one that says 0 bytes and holds more is held to the limit while read.
TEST(RegularFileReader, AFileHoldingMoreThanItsSizeSaysIsHeldToTheLimit) {
    struct stat st {};
    ASSERT_EQ(::stat("/proc/self/status", &st), 0);
    ASSERT_EQ(st.st_size, 0);
    std::string bytes;
    errno = 0;
    EXPECT_FALSE(KxReadRegularFile("/proc/self/status", 16, bytes));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_TRUE(KxReadRegularFile("/proc/self/status", 1 << 20, bytes));
    EXPECT_NE(bytes.find("Pid:"), std::string::npos);
}

// What stands at the target before the save (made by `prepare` in a fresh folder, where the backup holds "older"
// unless said otherwise); whether the save goes through (a failed one leaves the target as it was); what the
// backup holds afterwards.
struct SaveCase {
    const char* name;
    std::function<void(const TempDir& dir, const std::string& target)> prepare;
    bool saved;
    const char* backup;  // nullptr: no backup file
};

void Link(const std::string& to, const std::string& at) { ASSERT_EQ(::symlink(to.c_str(), at.c_str()), 0); }

class SafeSaveOver : public ::testing::TestWithParam<const char*> {};

TEST_P(SafeSaveOver, WhatStoodAtTheTarget) {
    const std::string suffix = GetParam();
    const auto noBackup = [](const std::string& target) { ::unlink((target + ".bak").c_str()); };
    const SaveCase cases[] = {
        {"nothing", [&](const TempDir&, const std::string& target) { noBackup(target); }, true, nullptr},
        {"regular",
         [&](const TempDir&, const std::string& target) {
             noBackup(target);
             WriteAll(target, "old");
         },
         true, "old"},
        {"regular with an older backup", [](const TempDir&, const std::string& target) { WriteAll(target, "old"); },
         true, "old"},
        {"pipe", [](const TempDir&, const std::string& target) { ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0); }, true,
         "older"},
        {"link to /dev/zero", [](const TempDir&, const std::string& target) { Link("/dev/zero", target); }, true,
         "older"},
        {"folder", [](const TempDir&, const std::string& target) { MakeFolder(target + "/inside"); }, false, "older"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (suffix.empty() ? "" : ", through " + suffix));
        TempDir dir;
        const std::string target = dir / "Trovix.ini";
        WriteAll(target + ".bak", "older");
        c.prepare(dir, target);
        const char kindBefore = KindOf(target);
        struct stat before {};
        ::lstat(target.c_str(), &before);

        KxSaveOptions options;
        options.temporarySuffix = suffix;
        options.keepBackup = true;
        bool saved = false;
        {
            const Watchdog watchdog("saving over what stands at the target", kNoHang);
            saved = KxSaveFile(target, "new", options);
        }
        EXPECT_EQ(saved, c.saved);
        if (c.saved) {
            EXPECT_EQ(KindOf(target), 'f');
            EXPECT_EQ(ReadAll(target), "new");
        } else {
            struct stat after {};
            ::lstat(target.c_str(), &after);
            EXPECT_EQ(KindOf(target), kindBefore);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_size, before.st_size);
        }
        if (c.backup) {
            EXPECT_EQ(KindOf(target + ".bak"), 'f');
            EXPECT_EQ(ReadAll(target + ".bak"), c.backup);
        } else {
            EXPECT_EQ(KindOf(target + ".bak"), '-');
        }
        // No temporary file stays behind, whether the save went through or not.
        for (const std::string& name : ListFolder(dir.path()))
            EXPECT_TRUE(name == "Trovix.ini" || name == "Trovix.ini.bak") << name;
    }
}

// Through a hidden name of the save's own, and through the fixed "<file>.tmp" of the settings file.
INSTANTIATE_TEST_SUITE_P(Temporaries, SafeSaveOver, ::testing::Values("", ".tmp"));

// A settings file kept as a link (in a dotfiles folder): the save replaces the file the link finally leads to, with
// its temporary file and backup beside that file, and the links stay. A link that leads nowhere, in a loop or into a
// folder that cannot be written is refused, and nothing is made anywhere.
struct LinkCase {
    const char* name;
    std::function<void(const TempDir& dir, const std::string& target)> prepare;
    bool saved;
    int error;                          // the save's Error() when refused; 0: any
    std::vector<std::string> dotfiles;  // what the dotfiles folder holds afterwards
};

class SafeSaveThrough : public ::testing::TestWithParam<const char*> {};

TEST_P(SafeSaveThrough, ALinkAtTheTarget) {
    const std::string suffix = GetParam();
    const auto linked = [](const TempDir& dir) { WriteAll(dir / "dotfiles/Trovix.ini", "linked"); };
    const LinkCase cases[] = {
        {"a link to a file in another folder",
         [&](const TempDir& dir, const std::string& target) {
             linked(dir);
             Link("../dotfiles/Trovix.ini", target);
         },
         true,
         0,
         {"Trovix.ini", "Trovix.ini.bak"}},
        {"a chain of two links",
         [&](const TempDir& dir, const std::string& target) {
             linked(dir);
             MakeFolder(dir / "chain");
             Link("../dotfiles/Trovix.ini", dir / "chain/middle.ini");
             Link(dir / "chain/middle.ini", target);
         },
         true,
         0,
         {"Trovix.ini", "Trovix.ini.bak"}},
        {"a dangling link",
         [](const TempDir& dir, const std::string& target) { Link(dir / "dotfiles/gone.ini", target); },
         false,
         ENOENT,
         {}},
        {"a link to itself", [](const TempDir&, const std::string& target) { Link(target, target); }, false, ELOOP, {}},
        {"a link into a folder nobody may write",
         [](const TempDir&, const std::string& target) { Link("/proc/version", target); },
         false,
         0,
         {}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (suffix.empty() ? "" : ", through " + suffix));
        TempDir dir;
        MakeFolder(dir / "conf");
        MakeFolder(dir / "dotfiles");
        const std::string target = dir / "conf/Trovix.ini";
        c.prepare(dir, target);
        std::string linkBefore(256, '\0');
        linkBefore.resize(static_cast<size_t>(::readlink(target.c_str(), linkBefore.data(), linkBefore.size())));

        KxSaveOptions options;
        options.temporarySuffix = suffix;
        options.keepBackup = true;
        bool saved = false;
        int error = 0;
        {
            const Watchdog watchdog("saving through a link", kNoHang);
            KxSafeSave save(target, options);
            saved = save.Write("new") && save.Commit();
            error = save.Error();
        }
        EXPECT_EQ(saved, c.saved);
        if (!c.saved && c.error != 0) {
            EXPECT_EQ(error, c.error) << std::strerror(error);
        }
        if (!c.saved) {
            EXPECT_NE(error, 0) << "a refused save says why";
        }
        std::string linkAfter(256, '\0');
        linkAfter.resize(static_cast<size_t>(::readlink(target.c_str(), linkAfter.data(), linkAfter.size())));
        EXPECT_EQ(linkAfter, linkBefore) << "the link stays as it was";
        if (c.saved) {
            EXPECT_EQ(ReadAll(target), "new");
            EXPECT_EQ(ReadAll(dir / "dotfiles/Trovix.ini.bak"), "linked");
        }
        EXPECT_EQ(ListFolder(dir / "conf"), Lines{"Trovix.ini"});
        EXPECT_EQ(ListFolder(dir / "dotfiles"), c.dotfiles);
    }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, SafeSaveThrough, ::testing::Values("", ".tmp"));

// A settings file over the size limit is not read for the backup, nor does it block the save: it is kept as it is
// (the same file, not a copy) under the first free name that no save rotates, beside an earlier one kept so; the
// saves after it keep their backups as usual and leave it alone.
TEST(SafeSave, AFileOverTheLimitIsKeptUnderANameOfItsOwn) {
    TempDir dir;
    const std::string target = dir / "Trovix.ini";
    WriteAll(target, "refused");
    constexpr off_t kBig = 64 * 1024 * 1024;
    ASSERT_EQ(::truncate(target.c_str(), kBig), 0);  // sparse: costs no disk
    struct stat big {};
    ASSERT_EQ(::stat(target.c_str(), &big), 0);
    WriteAll(target + ".toolarge", "kept by an earlier save");
    WriteAll(target + ".bak", "older");
    KxSaveOptions options;
    options.temporarySuffix = ".tmp";
    options.keepBackup = true;
    options.backupText = [](const std::string& old) { return "shaped " + old; };
    EXPECT_EQ(KxTooLargeName(target), target + ".toolarge.2");

    ASSERT_TRUE(KxSaveFile(target, "first", options));
    EXPECT_EQ(ReadAll(target), "first");
    EXPECT_EQ(ReadAll(target + ".bak"), "older");
    for (const char* save : {"second", "third"}) {
        ASSERT_TRUE(KxSaveFile(target, save, options)) << save;
        EXPECT_EQ(ReadAll(target), save);
    }
    EXPECT_EQ(ReadAll(target + ".bak"), "shaped second");
    EXPECT_EQ(ReadAll(target + ".toolarge"), "kept by an earlier save");
    struct stat kept {};
    ASSERT_EQ(::stat((target + ".toolarge.2").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_ino, big.st_ino);
    EXPECT_EQ(kept.st_size, kBig);
    EXPECT_EQ(ListFolder(dir.path()),
              (Lines{"Trovix.ini", "Trovix.ini.bak", "Trovix.ini.toolarge", "Trovix.ini.toolarge.2"}));
}

TEST(SafeSave, TheBackupTextShapesTheBackupOnly) {
    TempDir dir;
    const std::string target = dir / "Trovix.ini";
    WriteAll(target, "user=me\npassword=secret\n");
    KxSaveOptions options;
    options.keepBackup = true;
    options.backupText = [](const std::string& old) { return old.substr(0, old.find("password")); };
    ASSERT_TRUE(KxSaveFile(target, "user=you\npassword=other\n", options));
    EXPECT_EQ(ReadAll(target + ".bak"), "user=me\n");
    EXPECT_EQ(ReadAll(target), "user=you\npassword=other\n");
}

// Whatever an interrupted save left at the fixed temporary name is replaced, a link there is not followed, and a
// folder there is passed by for a name of the save's own; a save that is not committed leaves nothing.
TEST(SafeSave, TheFixedTemporaryName) {
    TempDir dir;
    const std::string target = dir / "Trovix.ini";
    WriteAll(target, "old");
    KxSaveOptions options;
    options.temporarySuffix = ".tmp";

    WriteAll(target + ".tmp", "stale and longer");
    ASSERT_TRUE(KxSaveFile(target, "first", options));
    EXPECT_EQ(ReadAll(target), "first");

    WriteAll(dir / "outside", "untouched");
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (target + ".tmp").c_str()), 0);
    ASSERT_TRUE(KxSaveFile(target, "second", options));
    EXPECT_EQ(ReadAll(target), "second");
    EXPECT_EQ(ReadAll(dir / "outside"), "untouched");

    {
        KxSafeSave abandoned(target, options);
        ASSERT_TRUE(abandoned.ok());
        EXPECT_EQ(abandoned.TemporaryPath(), target + ".tmp");
        ASSERT_TRUE(abandoned.Write("never committed"));
    }
    EXPECT_EQ(ListFolder(dir.path()), (Lines{"Trovix.ini", "outside"}));
    EXPECT_EQ(ReadAll(target), "second");

    MakeFolder(target + ".tmp/inside");
    {
        KxSafeSave passedBy(target, options);
        ASSERT_TRUE(passedBy.ok());
        EXPECT_NE(passedBy.TemporaryPath(), target + ".tmp");
        ASSERT_TRUE(passedBy.Write("third") && passedBy.Commit());
    }
    EXPECT_EQ(ReadAll(target), "third");
    EXPECT_EQ(ListFolder(dir.path()), (Lines{"Trovix.ini", "Trovix.ini.tmp", "outside"}));
    EXPECT_EQ(ListFolder(target + ".tmp"), Lines{"inside"});
}

// What saves that a kill stopped left beside the settings file (the fixed temporary name of its backup, and names of
// the saves' own, of the file and of its backup) goes when the next start clears them, under the folder's lock. The
// files themselves, files whose names only look alike, and what is no file of the user's at those names (a folder, a
// link, never followed) stay. While another process holds the folder's lock nothing is removed.
TEST(SafeSave, TheLeftoversOfKilledSavesAreCleared) {
    TempDir dir;
    const std::string target = dir / "Trovix.ini";
    KxSaveOptions options;
    options.temporarySuffix = ".tmp";
    options.keepBackup = true;
    const Lines files = {
        "Trovix.ini", "Trovix.ini.bak", "Trovix.ini.bak.tmp.old", "Trovix.ini.tvxABCDEF", ".Trovix.ini.tvxAB",
        "other.tmp",  "outside"};
    const Lines left = {"Trovix.ini.bak.tmp", ".Trovix.ini.tvxQ1w2E3", ".Trovix.ini.bak.tvxZZZZZZ"};
    for (const std::string& name : files) WriteAll(dir / name, name);
    for (const std::string& name : left) WriteAll(dir / name, "cut short");
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "Trovix.ini.tmp").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / ".Trovix.ini.tvxLinked").c_str()), 0);
    MakeFolder(dir / ".Trovix.ini.bak.tvxFolder");
    Lines kept = files;
    kept.insert(kept.end(), {"Trovix.ini.tmp", ".Trovix.ini.tvxLinked", ".Trovix.ini.bak.tvxFolder"});
    std::sort(kept.begin(), kept.end());
    {
        ForkedHolder holder([&] {
            static KxFolderLock* lock = new KxFolderLock(target);  // held until the holder is killed
            return lock->Locked() ? 'L' : 'f';
        });
        ASSERT_EQ(holder.Report(), 'L');
        EXPECT_FALSE(KxRemoveLeftoversOfSaves(target, options));
        Lines all = kept;
        all.insert(all.end(), left.begin(), left.end());
        all.push_back(kKxLockFileName);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(ListFolder(dir.path()), all);
    }
    EXPECT_TRUE(KxRemoveLeftoversOfSaves(target, options));
    EXPECT_EQ(ListFolder(dir.path()), kept);
    for (const std::string& name : files) EXPECT_EQ(ReadAll(dir / name), name);
}

// Exactly the forms a killed save leaves go: the fixed temporary name (target + suffix) and the save's own names, a
// dot, the file's name, ".tvx" and six letters or digits, of the file and of its backup, when they hold a regular file
// of this user. A name one letter longer or shorter than one of those forms, or the form of another file's save, is
// the user's own and stays, as does what is no regular file of this user at a leftover's name.
TEST(SafeSave, OnlyTheFormsOfASavesLeftoversAreCleared) {
    enum Kind { File, Link, Folder, Pipe, OthersFile };
    const struct Case {
        const char* name;
        Kind kind;
        bool goes;
    } cases[] = {
        // The forms of the leftovers.
        {".Trovix.ini.tvxQ1w2E3", File, true},
        {".Trovix.ini.tvx000000", File, true},
        {".Trovix.ini.bak.tvxZZZZZZ", File, true},
        {"Trovix.ini.tmp", File, true},
        {"Trovix.ini.bak.tmp", File, true},
        // One letter more or less after ".tvx", or one that is neither letter nor digit.
        {".Trovix.ini.tvxABCDEFG", File, false},
        {".Trovix.ini.tvxABCDE", File, false},
        {".Trovix.ini.bak.tvxBackup2", File, false},
        {".Trovix.ini.bak.tvxBacku", File, false},
        {".Trovix.ini.tvxAB-DEF", File, false},
        {".Trovix.ini.tvx", File, false},
        // The fixed name one letter longer or shorter.
        {"Trovix.ini.tmp2", File, false},
        {"Trovix.ini.tm", File, false},
        {"Trovix.ini.bak.tmpX", File, false},
        {"Trovix.ini.ba.tmp", File, false},
        // The file's name one letter longer or shorter: another file's save, or none.
        {".Trovix.inii.tvxABCDEF", File, false},
        {".Trovix.in.tvxABCDEF", File, false},
        {".Trovix.ini.bakk.tvxABCDEF", File, false},
        {"Trovix.ini.tvxABCDEF", File, false},
        {"..Trovix.ini.tvxABCDEF", File, false},
        // What is no regular file of this user at a leftover's name.
        {".Trovix.ini.tvxLinked", Link, false},
        {"Trovix.ini.tmp", Link, false},
        {".Trovix.ini.bak.tvxFolder", Folder, false},
        {"Trovix.ini.bak.tmp", Folder, false},
        {".Trovix.ini.tvxPipe01", Pipe, false},
        {".Trovix.ini.tvxNobody", OthersFile, false},
        {"Trovix.ini.bak.tmp", OthersFile, false},
    };
    KxSaveOptions options;
    options.temporarySuffix = ".tmp";
    options.keepBackup = true;
    for (const Case& c : cases) {
        static const char* const kinds[] = {"a file", "a link", "a folder", "a pipe", "another user's file"};
        SCOPED_TRACE(std::string(kinds[c.kind]) + " named " + c.name);
        // Another user's file can only be made by root; anyone else's own file stands in for nothing there.
        if (c.kind == OthersFile && ::geteuid() != 0) continue;
        TempDir dir;
        const std::string target = dir / "Trovix.ini";
        WriteAll(target, "settings");
        WriteAll(target + ".bak", "backup");
        const std::string path = dir / c.name;
        switch (c.kind) {
            case File: WriteAll(path, "cut short"); break;
            case Link: ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0); break;
            case Folder: MakeFolder(path); break;
            case Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
            case OthersFile:
                WriteAll(path, "another user's");
                ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
                break;
        }
        ASSERT_TRUE(KxRemoveLeftoversOfSaves(target, options));
        Lines expected = {"Trovix.ini", "Trovix.ini.bak"};
        if (!c.goes) expected.push_back(c.name);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ListFolder(dir.path()), expected);
        EXPECT_EQ(ReadAll(target), "settings");
        EXPECT_EQ(ReadAll(target + ".bak"), "backup");
    }
    // A save without a fixed temporary name and without a backup (the list of disabled packages) leaves only names of
    // its own: the forms of another kind of save of the same file are not its leftovers.
    const struct {
        const char* name;
        bool goes;
    } plain[] = {
        {".DisabledPackages.txt.tvxAbC123", true},
        {".DisabledPackages.txt.tvxAbC1234", false},
        {"DisabledPackages.txt.tmp", false},
        {".DisabledPackages.txt.bak.tvxAbC123", false},
    };
    for (const auto& c : plain) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir / "DisabledPackages.txt";
        WriteAll(target, "/opt/atlas/atlas.trovu\n");
        WriteAll(dir / c.name, "cut short");
        ASSERT_TRUE(KxRemoveLeftoversOfSaves(target));
        Lines expected = {"DisabledPackages.txt"};
        if (!c.goes) expected.push_back(c.name);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ListFolder(dir.path()), expected);
    }
}

// The program's files are private to their owner whatever the umask; a file of the user's own (an export) gets
// the mode the umask gives, as the user's other new files do. A file replaced keeps its mode when asked.
TEST(SafeSave, PermissionsOfTheSavedFile) {
    TempDir dir;
    const UmaskScope umask(0002);
    struct Case {
        const char* name;
        bool existing;  // as 0640
        bool keep;
        bool users;
        unsigned mode;
    } cases[] = {
        {"new.txt", false, true, false, 0600},           {"kept.txt", true, true, false, 0640},
        {"private.txt", true, false, false, 0600},       {"new export.txt", false, true, true, 0664},
        {"replaced export.txt", true, true, true, 0640},
    };
    for (const Case& c : cases) {
        if (c.existing) {
            WriteAll(dir / c.name, "old");
            ASSERT_EQ(::chmod((dir / c.name).c_str(), 0640), 0);
        }
        KxSaveOptions options;
        options.keepPermissions = c.keep;
        options.usersFile = c.users;
        ASSERT_TRUE(KxSaveFile(dir / c.name, "new", options)) << c.name;
        EXPECT_EQ(ModeOf(dir / c.name), c.mode) << c.name;
    }
}

// A file of the user's own choosing is saved without the program's save lock: no lock file is made in its folder,
// not even while it is written.
TEST(SafeSave, AUsersFileIsSavedWithoutALockFileInItsFolder) {
    TempDir dir;
    KxSaveOptions options;
    options.usersFile = true;
    options.temporarySuffix = ".tmp";
    {
        KxSafeSave save(dir / "report.csv", options);
        EXPECT_EQ(save.LockState(), KxLockState::NotWanted);
        ASSERT_TRUE(save.ok());
        const Lines during = ListFolder(dir.path());
        ASSERT_EQ(during.size(), 1u);
        EXPECT_TRUE(during[0].rfind(".report.csv.tvx", 0) == 0) << during[0];
        ASSERT_TRUE(save.Write("a;b\r\n") && save.Commit());
    }
    EXPECT_EQ(ListFolder(dir.path()), Lines{"report.csv"});
    EXPECT_EQ(ReadAll(dir / "report.csv"), "a;b\r\n");
}

// Runs `act` in a forked copy of the test program as the user `uid` (group `gid`, no other groups); its answer, or
// 's' when the user could not be taken on.
char AsUser(uid_t uid, gid_t gid, const std::function<char()>& act) {
    ForkedHolder child([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return 's';
        return act();
    });
    return child.Report();
}

// The names a save makes beside a settings file kept as a link into a folder that others may write (a shared
// dotfiles folder), planted there first by another user: the backup's as a link to a file of the user's, the
// temporary file's as a file of its own. Nothing is written through the planted link, and the save is done: where
// the folder lets the user replace what others put there, the planted names are replaced; where only owners may
// remove entries (the sticky bit of /tmp), the taken temporary name is passed by for one of the save's own, and the
// backup is not kept (the save says so) rather than the settings never saved again.
TEST(SafeSave, NamesAnotherUserPlantedBesideTheTarget) {
    const struct passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const uid_t otherUid = nobody->pw_uid;
    const gid_t otherGid = nobody->pw_gid;
    // The user who saves: neither root, who may replace anything anywhere, nor the other user.
    constexpr uid_t kUser = 4242;
    constexpr gid_t kGroup = 4242;
    const struct {
        const char* name;
        mode_t shared;
        bool replaced;
    } cases[] = {
        {"a folder anyone may write", 0777, true},
        {"a folder anyone may write, where only owners remove entries", 01777, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        const std::string home = dir / "home";
        const std::string shared = dir / "shared";
        const std::string notes = home + "/notes.txt";
        const std::string settings = shared + "/Trovix.ini";
        MakeFolder(home);
        MakeFolder(shared);
        ASSERT_EQ(::chmod(shared.c_str(), c.shared), 0);
        WriteAll(notes, "the user's notes");
        ASSERT_EQ(::chmod(notes.c_str(), 0644), 0);
        WriteAll(settings, "old settings");
        ASSERT_EQ(::chmod(settings.c_str(), 0600), 0);
        Link(settings, home + "/Trovix.ini");
        for (const std::string& path : {home, notes, settings, home + "/Trovix.ini"})
            ASSERT_EQ(::lchown(path.c_str(), kUser, kGroup), 0) << path;
        ASSERT_EQ(AsUser(otherUid, otherGid,
                         [&] {
                             const int planted =
                                 ::open((settings + ".tmp").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                             const bool written = planted >= 0 && ::write(planted, "planted", 7) == 7;
                             if (planted >= 0) ::close(planted);
                             return written && ::symlink(notes.c_str(), (settings + ".bak").c_str()) == 0 ? 'P' : 'f';
                         }),
                  'P');

        const char saved = AsUser(kUser, kGroup, [&] {
            KxSaveOptions options;
            options.temporarySuffix = ".tmp";
            options.keepBackup = true;
            KxSafeSave save(home + "/Trovix.ini", options);
            if (!save.Write("new settings") || !save.Commit()) return 'f';
            return save.BackupError() == 0 ? 'B' : save.BackupError() == EPERM ? 'N' : 'e';
        });
        EXPECT_EQ(saved, c.replaced ? 'B' : 'N') << "B: saved with its backup, N: saved without, f: not saved";
        EXPECT_EQ(KindOf(notes), 'f');
        EXPECT_EQ(ReadAll(notes), "the user's notes");
        EXPECT_EQ(ModeOf(notes), 0644u);
        EXPECT_EQ(ReadAll(settings), "new settings");
        EXPECT_EQ(KindOf(home + "/Trovix.ini"), 'l');
        if (c.replaced) {
            EXPECT_EQ(KindOf(settings + ".bak"), 'f');
            EXPECT_EQ(ReadAll(settings + ".bak"), "old settings");
            EXPECT_EQ(ListFolder(shared), (Lines{"Trovix.ini", "Trovix.ini.bak"}));
        } else {
            EXPECT_EQ(KindOf(settings + ".bak"), 'l');
            EXPECT_EQ(ReadAll(settings + ".tmp"), "planted");
            EXPECT_EQ(ListFolder(shared), (Lines{"Trovix.ini", "Trovix.ini.bak", "Trovix.ini.tmp"}));
        }
    }
}

// The saves' lock file in a folder.
std::string LockFileOf(const std::string& folder) { return folder + "/.tvxlock"; }

// Whether another process could take the folder's save lock now: a descriptor of its own, as another process would
// have. No lock file: nobody holds it.
bool FreeForOthers(const std::string& folder) {
    const KxFd other(::open(LockFileOf(folder).c_str(), O_RDONLY | O_CLOEXEC));
    return (!other.ok() && errno == ENOENT) || (other.ok() && ::flock(other.get(), LOCK_EX | LOCK_NB) == 0);
}

// The folder's lock is held from the making of the temporary file to the commit, and no longer: a save under a lock
// its caller holds goes through it, and a committed save that is still in scope leaves the folder free.
TEST(SafeSave, TheFolderLockIsTakenOnceAndFreedAtTheCommit) {
    TempDir dir;
    const Watchdog watchdog("saves in one folder", kNoHang);
    {
        const KxFolderLock lock(dir / "a.ini");
        ASSERT_TRUE(lock.Locked());
        KxSafeSave nested(lock, dir / "a.ini");
        ASSERT_TRUE(nested.Write("a") && nested.Commit());
    }
    KxSafeSave first(dir / "b.ini");
    ASSERT_TRUE(first.Write("b") && first.Commit());
    EXPECT_TRUE(FreeForOthers(dir.path()));
    EXPECT_TRUE(KxSaveFile(dir / "c.ini", "c"));
    EXPECT_EQ(ReadAll(dir / "a.ini") + ReadAll(dir / "b.ini") + ReadAll(dir / "c.ini"), "abc");
}

// A save started while a save of the same folder is open in the same thread goes on at once, whatever the folder is
// called, and does its work; the folder stays locked for everyone else until the outer save is over.
TEST(SafeSave, ASaveNestedInAnotherOfTheSameFolderGoesOnAndTheFolderStaysLockedUntilTheOuterEnds) {
    TempDir dir;
    ASSERT_EQ(::symlink(dir.path().c_str(), (dir / "alias").c_str()), 0);
    const Watchdog watchdog("a save nested in another of the same folder", kNoHang);
    {
        KxSafeSave outer(dir / "Trovix.ini");
        ASSERT_TRUE(outer.Write("settings"));
        EXPECT_TRUE(KxSaveFile(dir / "Trovix.iniupdatefiles", "/srv/extra\n"));
        EXPECT_TRUE(KxSaveFile(dir / "alias/DisabledPackages.txt", "/opt/a.trovu\n")) << "the folder by another name";
        {
            const KxFolderLock lock(dir / "any");
            EXPECT_TRUE(lock.Locked());
        }
        EXPECT_FALSE(FreeForOthers(dir.path())) << "a nested lock that ends frees the folder the outer one holds";
        ASSERT_TRUE(outer.Commit());
        EXPECT_TRUE(FreeForOthers(dir.path()));
    }
    EXPECT_EQ(ReadAll(dir / "Trovix.ini"), "settings");
    EXPECT_EQ(ReadAll(dir / "Trovix.iniupdatefiles"), "/srv/extra\n");
    EXPECT_EQ(ReadAll(dir / "DisabledPackages.txt"), "/opt/a.trovu\n");
    EXPECT_EQ(ListFolder(dir.path()), (Lines{"DisabledPackages.txt", "Trovix.ini", "Trovix.iniupdatefiles", "alias"}));
}

// Threads of one process still take turns: each read-modify-write of a counter under the folder's lock counts.
TEST(SafeSave, ThreadsSavingInOneFolderTakeTurns) {
    TempDir dir;
    const std::string counter = dir / "counter";
    WriteAll(counter, "0");
    constexpr int kThreads = 4;
    constexpr int kRounds = 25;
    const Watchdog watchdog("threads saving in one folder", kNoHang);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                const KxFolderLock lock(counter);
                std::string text;
                if (!KxReadRegularFile(counter, 64, text)) return;
                KxSafeSave save(lock, counter);
                if (!save.Write(std::to_string(std::stoi(text) + 1)) || !save.Commit()) return;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(ReadAll(counter), std::to_string(kThreads * kRounds));
}

// What the disk was asked to flush, in order: "folder" for the folder of the saves, else the file's name, its
// temporary file's random letters left out.
Lines FlushedNames(const FlushLog& log, const std::string& folder) {
    Lines names;
    for (const FlushLog::Flush& flush : log.Flushes())
        names.push_back(!flush.folder          ? flush.Name()
                        : flush.path == folder ? "folder"
                                               : "another folder: " + flush.path);
    return names;
}

// The saves of the quit: the settings with their backup and the list of disabled packages, in one folder. Each file
// is flushed before it takes its name, the backup as the file itself. Alone, each name is followed by a flush of
// its folder; saved together (KxFolderFlushes), the folder is flushed once, after the last name, and not before
// the group ends.
TEST(SafeSave, SavesMadeTogetherFlushTheirFolderOnceAfterTheLastName) {
    const struct {
        bool together;
        Lines flushed;
    } cases[] = {
        {false, {"Trovix.ini.bak.tmp", "folder", "Trovix.ini.tmp", "folder", ".DisabledPackages.txt.tvx", "folder"}},
        {true, {"Trovix.ini.bak.tmp", "Trovix.ini.tmp", ".DisabledPackages.txt.tvx", "folder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.together ? "together" : "alone");
        TempDir dir;
        WriteAll(dir / "Trovix.ini", "[Settings]\nold=1\n");
        FlushLog log;
        {
            std::optional<KxFolderFlushes> together;
            if (c.together) together.emplace();
            KxSaveOptions settings;
            settings.temporarySuffix = ".tmp";
            settings.keepBackup = true;
            ASSERT_TRUE(KxSaveFile(dir / "Trovix.ini", "[Settings]\nnew=1\n", settings));
            LineFileManager disabled;
            disabled.AddLine("/opt/atlas/atlas.trovu");
            ASSERT_TRUE(disabled.SaveToFile(dir / "DisabledPackages.txt"));
            EXPECT_EQ(log.Paths(true).size(), c.together ? 0u : 3u);
        }
        EXPECT_EQ(FlushedNames(log, dir.path()), c.flushed);
        EXPECT_EQ(ReadAll(dir / "Trovix.ini"), "[Settings]\nnew=1\n");
        EXPECT_EQ(ReadAll(dir / "Trovix.ini.bak"), "[Settings]\nold=1\n");
        EXPECT_EQ(ReadAll(dir / "DisabledPackages.txt"), "/opt/atlas/atlas.trovu\n");
    }
}

// Another user may read the folder and lock it, but never the saves' lock file (owner only): the save neither waits
// for the folder's holder nor lets it in.
TEST(SaveLock, AnotherUserCannotHoldTheSaves) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // as the configuration folder of older versions was made
    const std::string target = dir / "Trovix.ini";
    WriteAll(target, "old");
    const struct passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const std::string folder = dir.path();
    const std::string lockFile = LockFileOf(folder);
    const Watchdog watchdog("saving while another user locks the folder", kNoHang);
    {
        const KxFolderLock held(target);
        ASSERT_TRUE(held.Locked());
        EXPECT_EQ(ModeOf(lockFile), 0600u);
        ForkedHolder other([&] {
            if (::setgid(gid) != 0 || ::setuid(uid) != 0) return 's';
            if (::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC) >= 0) return 'o';  // the lock file opened: a fault
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'L' : 'f';
        });
        EXPECT_EQ(other.Report(), 'L') << "s: no setuid, o: the lock file opened, f: the folder not locked";
    }
    ForkedHolder other([&] {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (::setgid(gid) != 0 || ::setuid(uid) != 0) return 's';
        return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'L' : 'f';
    });
    ASSERT_EQ(other.Report(), 'L');
    KxSafeSave save(target);
    EXPECT_TRUE(save.Locked());
    ASSERT_TRUE(save.Write("new") && save.Commit());
    EXPECT_EQ(ReadAll(target), "new");
}

// A stuck process of the same user that holds the save lock: the save waits for it a bounded time, then goes on
// without it through a temporary name of its own (not the fixed one the holder may be writing), and the file is
// whole. The holder's lock stays its own.
TEST(SaveLock, ASaveGoesOnWithoutALockHeldTooLong) {
    TempDir dir;
    const std::string target = dir / "Trovix.ini";
    WriteAll(target, "old");
    KxSaveOptions options;
    options.temporarySuffix = ".tmp";
    options.keepBackup = true;
    {
        ForkedHolder stuck([&] {
            static KxFolderLock* lock = new KxFolderLock(target);  // held until the child is killed
            return lock->Locked() ? 'L' : 'f';
        });
        ASSERT_EQ(stuck.Report(), 'L');
        {
            const Watchdog watchdog("saving while another process holds the save lock for ever", kNoHang);
            KxSafeSave save(target, options);
            EXPECT_FALSE(save.Locked());
            ASSERT_TRUE(save.ok());
            EXPECT_NE(save.TemporaryPath(), target + ".tmp");
            ASSERT_TRUE(save.Write("new") && save.Commit());
        }
        EXPECT_EQ(ReadAll(target), "new");
        EXPECT_EQ(ReadAll(target + ".bak"), "old");
        EXPECT_EQ(ListFolder(dir.path()), (Lines{".tvxlock", "Trovix.ini", "Trovix.ini.bak"}));
        EXPECT_FALSE(FreeForOthers(dir.path()));
    }
    // Once the holder is gone, the next save takes the lock again and removes what a killed save without the lock
    // left under its own name.
    WriteAll(dir / ".Trovix.ini.tvxAb12Cd", "half");
    KxSafeSave save(target, options);
    EXPECT_TRUE(save.Locked());
    ASSERT_TRUE(save.Write("newer") && save.Commit());
    EXPECT_EQ(ReadAll(target), "newer");
    EXPECT_EQ(ListFolder(dir.path()), (Lines{"Trovix.ini", "Trovix.ini.bak"}));
}

// What stands at the lock file's name and is no lock of the saves: a link to a file of the user's (a script, a
// private file), a second name of one (a hard link), a file of the user's that others may open. It is not followed
// nor used, its file keeps its contents and mode, the save is done without the lock, and the lock's state says why.
// Another process holds each of those files locked: a save that took one for its lock would have waited for that
// process and said so (Kept).
TEST(SaveLock, WhatIsNoLockFileIsNeitherUsedNorChanged) {
    const std::string script = "#!/bin/sh\necho kept\n";
    const struct {
        const char* name;
        char at;  // 's': a link at the lock's name, 'h': a second name, 'f': the file itself
        const char* file;
        unsigned mode;
        KxLockState state;
    } cases[] = {
        {"a link to a script", 's', "bin/run.sh", 0755, KxLockState::Link},
        {"a link to a private file", 's', "bin/private", 0600, KxLockState::Link},
        {"a second name of a script", 'h', "bin/run.sh", 0755, KxLockState::SecondName},
        {"a second name of a private file", 'h', "bin/private", 0600, KxLockState::SecondName},
        {"a file others may open", 'f', "conf/.tvxlock", 0644, KxLockState::OpenToOthers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        MakeFolder(dir / "conf");
        MakeFolder(dir / "bin");
        const std::string file = dir / c.file;
        const std::string lockFile = LockFileOf(dir / "conf");
        WriteAll(file, script);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        if (c.at == 's') Link(file, lockFile);
        if (c.at == 'h') {
            ASSERT_EQ(::link(file.c_str(), lockFile.c_str()), 0);
        }
        struct stat before {};
        ASSERT_EQ(::lstat(lockFile.c_str(), &before), 0);
        ForkedHolder holder([&] {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            return fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'L' : 'f';
        });
        ASSERT_EQ(holder.Report(), 'L');
        const std::string target = dir / "conf/Trovix.ini";
        WriteAll(target, "old");
        {
            const Watchdog watchdog("saving beside what is no lock file", kNoHang);
            KxSaveOptions options;
            options.temporarySuffix = ".tmp";
            options.keepBackup = true;
            KxSafeSave save(target, options);
            EXPECT_EQ(save.LockState(), c.state);
            ASSERT_TRUE(save.Write("new") && save.Commit());
        }
        EXPECT_EQ(ReadAll(target), "new");
        EXPECT_EQ(ReadAll(target + ".bak"), "old");
        EXPECT_EQ(ReadAll(file), script);
        EXPECT_EQ(ModeOf(file), c.mode);
        struct stat after {};
        ASSERT_EQ(::lstat(lockFile.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "what stands at the lock's name stays";
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(ListFolder(dir / "conf"), (Lines{".tvxlock", "Trovix.ini", "Trovix.ini.bak"}));
    }
}

}  // namespace
