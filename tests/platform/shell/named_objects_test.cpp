// Named file mappings and semaphores shared by processes of one user, and the generic handle calls.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/Ipc.h"
#include "shell_support.h"
#include "tests/support/Waits.h"

namespace {

constexpr DWORD kSize = 4096;

HANDLE NewMapping(const std::string& name) {
  return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name.c_str());
}

class NamedObjects : public PrivateRuntimeTest {};

TEST_F(NamedObjects, SecondProcessWritesTheRecordAndReleasesTheSemaphore) {
  const std::string name = UniqueName("handover");
  HANDLE mapping = NewMapping(name);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE sem = CreateSemaphoreA(nullptr, 0, 1, (name + "Sem").c_str());
  ASSERT_NE(sem, nullptr);

  Child child({"write-mapping", name, "hello from the second copy"});
  ASSERT_TRUE(child.started());
  ASSERT_EQ(WaitForSingleObject(sem, 10000), WAIT_OBJECT_0);
  auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kSize));
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view, "hello from the second copy");
  EXPECT_TRUE(UnmapViewOfFile(view));

  ASSERT_EQ(WaitForSingleObject(child.process(), 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  ASSERT_TRUE(GetExitCodeProcess(child.process(), &code));
  EXPECT_EQ(code, 0u) << "the child saw the mapping as existing and found the semaphore";
  CloseHandle(sem);
  CloseHandle(mapping);
}

TEST_F(NamedObjects, ObjectsOfAKilledProcessDoNotBlockTheNextStart) {
  const std::string name = UniqueName("stale");
  {
    Child holder({"hold-objects", name});
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.ReadLine(), "ready");
    ASSERT_EQ(kill(static_cast<pid_t>(holder.pid()), SIGKILL), 0);
    ASSERT_EQ(WaitForSingleObject(holder.process(), 10000), WAIT_OBJECT_0);
  }
  // The semaphore the dead copy held at 0 is gone, not waited for.
  EXPECT_EQ(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, (name + "Sem").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The mapping is made afresh: this start is the first copy.
  HANDLE mapping = NewMapping(name);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE sem = CreateSemaphoreA(nullptr, 1, 1, (name + "Sem").c_str());
  ASSERT_NE(sem, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0) << "the fresh semaphore has the new count";
  CloseHandle(sem);
  CloseHandle(mapping);
}

// A mapping is locked by one handle at a time, of this process or another; a handle's own lock is no other's.
TEST_F(NamedObjects, AMappingIsLockedByOneHandleAtATime) {
  const std::string name = UniqueName("lock");
  HANDLE first = NewMapping(name);
  HANDLE second = NewMapping(name);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsFileMappingLocked(first));
  EXPECT_EQ(FileMappingLockNumber(first), 0u) << "no hold, no number";
  ASSERT_EQ(LockFileMapping(first, 0), WAIT_OBJECT_0);
  const DWORD firstHold = FileMappingLockNumber(first);
  EXPECT_NE(firstHold, 0u);
  EXPECT_EQ(LockFileMapping(first, 0), WAIT_OBJECT_0) << "locked again by its holder";
  EXPECT_EQ(FileMappingLockNumber(first), firstHold) << "the same hold";
  EXPECT_FALSE(IsFileMappingLocked(first)) << "its own lock";
  EXPECT_FALSE(IsFileMappingLockedAs(first, firstHold)) << "its own lock";
  EXPECT_TRUE(IsFileMappingLocked(second));
  EXPECT_TRUE(IsFileMappingLockedAs(second, firstHold));
  EXPECT_FALSE(IsFileMappingLockedAs(second, firstHold + 1));
  EXPECT_EQ(LockFileMapping(second, 0), WAIT_TIMEOUT);
  EXPECT_EQ(LockFileMapping(second, 30), WAIT_TIMEOUT);
  // Unlocked by another thread while the second handle waits for it.
  std::thread unlocker([first] { UnlockFileMapping(first); });
  EXPECT_EQ(LockFileMapping(second, DWORD(kThreadBound.count())), WAIT_OBJECT_0);
  unlocker.join();
  EXPECT_EQ(FileMappingLockNumber(first), 0u);
  const DWORD secondHold = FileMappingLockNumber(second);
  EXPECT_NE(secondHold, 0u);
  EXPECT_NE(secondHold, firstHold) << "each hold a number of its own";
  EXPECT_TRUE(IsFileMappingLocked(first));
  EXPECT_TRUE(IsFileMappingLockedAs(first, secondHold));
  EXPECT_FALSE(IsFileMappingLockedAs(first, firstHold)) << "a hold that has ended, though the lock is held again";
  // Closing the handle ends its lock.
  CloseHandle(second);
  EXPECT_FALSE(IsFileMappingLocked(first));
  EXPECT_EQ(LockFileMapping(first, 0), WAIT_OBJECT_0);

  HANDLE unnamed = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, nullptr);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(LockFileMapping(unnamed, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(LockFileMapping(event, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(event);
  CloseHandle(unnamed);
  CloseHandle(first);
}

// A process killed while it holds a lock of a name (the record's lock, or the guard under which a name is made)
// leaves neither taken: the system gives both back with the process.
TEST_F(NamedObjects, AProcessKilledHoldingALockOfANameLeavesItFree) {
  const struct {
    const char* where;
    std::vector<std::string> args;
  } cases[] = {
      {"the mapping's lock", {"lock-mapping", "", "locked"}},
      {"the guard, inside making the name", {"lock-mapping", "", "guarded"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string name = UniqueName("killed");
    std::vector<std::string> args = c.args;
    args[1] = name;
    Child holder(args);
    ASSERT_TRUE(holder.started());
    if (args[2] == "locked") {
      ASSERT_EQ(holder.ReadLine(), "locked");
      HANDLE mapping = NewMapping(name);
      ASSERT_NE(mapping, nullptr);
      EXPECT_EQ(LockFileMapping(mapping, 0), WAIT_TIMEOUT);
      CloseHandle(mapping);
    } else {
      ASSERT_TRUE(Eventually([&] { return ProcessStopped(pid_t(holder.pid())); }, kProgramBound));
    }
    ASSERT_EQ(kill(static_cast<pid_t>(holder.pid()), SIGKILL), 0);
    ASSERT_EQ(WaitForSingleObject(holder.process(), DWORD(kProgramBound.count())), WAIT_OBJECT_0);
    // Making the name waits for its guard without a bound: the wait is what is tried here.
    const Watchdog watchdog("making a name whose guard a killed process held");
    HANDLE mapping = NewMapping(name);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "made afresh: nobody holds it";
    EXPECT_EQ(LockFileMapping(mapping, 0), WAIT_OBJECT_0);
    CloseHandle(mapping);
  }
}

TEST_F(NamedObjects, ANameLivesWhileAHandleIsOpen) {
  const std::string name = UniqueName("life");
  HANDLE first = NewMapping(name);
  ASSERT_NE(first, nullptr);
  auto* view = static_cast<char*>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  std::strcpy(view, "kept");

  HANDLE second = NewMapping(name);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);
  auto* seen = static_cast<const char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(seen, nullptr);
  EXPECT_STREQ(seen, "kept");
  UnmapViewOfFile(seen);
  UnmapViewOfFile(view);

  CloseHandle(first);
  CloseHandle(second);
  HANDLE again = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  EXPECT_NE(again, nullptr) << "one handle is still open";
  CloseHandle(again);
  CloseHandle(opened);
}

TEST_F(NamedObjects, AnotherRuntimeFolderHasNamesOfItsOwn) {
  const std::string name = UniqueName("folder");
  HANDLE here = NewMapping(name);
  ASSERT_NE(here, nullptr);
  auto* view = static_cast<char*>(MapViewOfFile(here, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  std::strcpy(view, "first folder");
  // A second session (or a second test run) with a runtime folder of its own makes the same name.
  TempDir other;
  HANDLE there = nullptr;
  {
    EnvScope env;
    env.Set("XDG_RUNTIME_DIR", other.path());
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
    there = NewMapping(name);
    ASSERT_NE(there, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the name is free in the other folder";
    auto* theirs = static_cast<char*>(MapViewOfFile(there, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(theirs, nullptr);
    EXPECT_STREQ(theirs, "");
    std::strcpy(theirs, "second folder");
    UnmapViewOfFile(theirs);
  }
  // Back in the first folder the name still leads to the first object.
  HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(opened, nullptr);
  auto* seen = static_cast<const char*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(seen, nullptr);
  EXPECT_STREQ(seen, "first folder");
  UnmapViewOfFile(seen);
  UnmapViewOfFile(view);
  CloseHandle(opened);
  CloseHandle(here);
  {
    EnvScope env;
    env.Set("XDG_RUNTIME_DIR", other.path());
    CloseHandle(there);
  }
}

// The objects are files of the user's private folder, which nobody else may enter, and nothing of them is in the
// system's shared memory, where any local user could take a name first. The last handle takes them away.
TEST_F(NamedObjects, TheyAreFilesOfThePrivateFolderThatTheLastHandleRemoves) {
  const std::string name = UniqueName("gone");
  HANDLE mapping = NewMapping(name);
  HANDLE sem = CreateSemaphoreA(nullptr, 0, 1, (name + "Sem").c_str());
  ASSERT_NE(mapping, nullptr);
  ASSERT_NE(sem, nullptr);
  const std::string folder = runtime().path() + "/trovix/";
  const struct {
    std::string path;
    off_t size;  // 0: not checked
  } files[] = {{folder + "map." + name + ".obj", off_t(kSize)}, {folder + "sem." + name + "Sem.obj", 0}};
  for (const auto& f : files) {
    struct stat st {};
    ASSERT_EQ(::lstat(f.path.c_str(), &st), 0) << f.path;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << f.path;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f.path;
    EXPECT_EQ(st.st_uid, ::getuid()) << f.path;
    EXPECT_TRUE(f.size == 0 || st.st_size == f.size) << f.path << ": " << st.st_size;
  }
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm"))
    EXPECT_EQ(entry.path().filename().string().find(name), std::string::npos) << entry.path();
  CloseHandle(mapping);
  CloseHandle(sem);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, (name + "Sem").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  for (const auto& f : files) EXPECT_FALSE(std::filesystem::exists(f.path)) << "the last handle took " << f.path;
}

// A named object's files are opened without following links. A link put in the place of one (by hand, or by
// anything that gets to write in the folder) is refused, and what it leads to is neither made, written nor mapped.
// A clean-up that removes a name's lock file, or puts a short file in the place of its object's, while a handle
// holds the object: the next create makes the name afresh, and the old handle, closed last of its own, leaves the
// new object's file alone, which a live handle maps.
TEST_F(NamedObjects, ANameMadeAfreshAfterItsFilesWereRemovedOutlivesTheOldHandle) {
  const struct {
    const char* what;
    const char* file;
  } cases[] = {{"the lock file removed", ".lock"}, {"a short file in the object's place", ".obj"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = UniqueName("cleaned");
    const std::string stem = runtime().path() + "/trovix/map." + name;
    HANDLE old = NewMapping(name);
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(::unlink((stem + c.file).c_str()), 0);
    if (std::string(c.file) == ".obj") std::fclose(std::fopen((stem + ".obj").c_str(), "w"));
    HANDLE fresh = NewMapping(name);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "made afresh";
    CloseHandle(old);
    struct stat st {};
    EXPECT_EQ(::lstat((stem + ".obj").c_str(), &st), 0) << "the fresh object's file went with the old handle";
    EXPECT_EQ(st.st_size, off_t(kSize));
    HANDLE opened = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    EXPECT_NE(opened, nullptr);
    if (opened) CloseHandle(opened);
    CloseHandle(fresh);
  }
}

TEST_F(NamedObjects, ALinkInThePlaceOfAnObjectsFileIsRefusedAndItsTargetLeftAlone) {
  const std::string folder = runtime().path() + "/trovix/";
  const TempDir elsewhere;
  const std::string target = elsewhere.file("target");
  const std::string content(kSize, 't');
  struct Case {
    const char* what;
    const char* kind;                                // the file's prefix in the folder
    const char* suffix;                              // the object's own file, or its lock file
    std::function<HANDLE(const std::string&)> make;  // the object, held while its file is swapped; null for none
    std::function<HANDLE(const std::string&)> call;
  };
  const auto mapping = [](const std::string& name) { return NewMapping(name); };
  const auto semaphore = [](const std::string& name) { return CreateSemaphoreA(nullptr, 0, 1, name.c_str()); };
  const Case cases[] = {
      {"a held mapping opened", "map.", ".obj", mapping,
       [](const std::string& name) { return OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()); }},
      {"a held mapping made again", "map.", ".obj", mapping, mapping},
      {"a held semaphore opened", "sem.", ".obj", semaphore,
       [](const std::string& name) { return OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str()); }},
      {"a mapping made through its lock file", "map.", ".lock", nullptr, mapping},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = UniqueName("swapped");
    HANDLE held = c.make ? c.make(name) : nullptr;
    if (c.make) {
      ASSERT_NE(held, nullptr);
    }
    ::mkdir(folder.c_str(), 0700);
    const std::string path = folder + c.kind + name + c.suffix;
    WriteAll(target, content);
    ::unlink(path.c_str());
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
    HANDLE got = c.call(name);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_STOPPED_ON_SYMLINK);
    if (got && std::string(c.kind) == "map.") {
      // What a mapping that followed the link would do to the file it leads to.
      if (void* view = MapViewOfFile(got, FILE_MAP_ALL_ACCESS, 0, 0, 0)) {
        std::memset(view, 'w', 16);
        UnmapViewOfFile(view);
      }
    }
    if (got) CloseHandle(got);
    EXPECT_EQ(ReadAll(target), content) << "the link's target was changed";
    if (held) CloseHandle(held);
    ::unlink(path.c_str());
  }
  // A link to nothing in the place of a lock file: following it would make the file it names.
  const std::string name = UniqueName("dangling");
  const std::string nowhere = elsewhere.file("made-through-the-link");
  ASSERT_EQ(::symlink(nowhere.c_str(), (folder + "map." + name + ".lock").c_str()), 0);
  EXPECT_EQ(NewMapping(name), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_STOPPED_ON_SYMLINK);
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// Without a private folder nothing is shared: every named call fails with a reason, and nothing is made elsewhere.
TEST_F(NamedObjects, WithoutAPrivateFolderTheyFailCleanly) {
  // The runtime folder's "trovix" is somebody's file, not a folder of ours.
  std::fclose(std::fopen((runtime().path() + "/trovix").c_str(), "w"));
  const std::string name = UniqueName("nowhere");
  struct Case {
    const char* what;
    std::function<HANDLE()> call;
  };
  const Case cases[] = {
      {"create a mapping", [&] { return NewMapping(name); }},
      {"open a mapping", [&] { return OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str()); }},
      {"create a semaphore", [&] { return CreateSemaphoreA(nullptr, 0, 1, name.c_str()); }},
      {"open a semaphore", [&] { return OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str()); }},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.call(), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << c.what;
  }
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm"))
    EXPECT_EQ(entry.path().filename().string().find(name), std::string::npos) << entry.path();
}

TEST_F(NamedObjects, SemaphoreCountsStayWithinTheMaximum) {
  const std::string name = UniqueName("count");
  HANDLE sem = CreateSemaphoreA(nullptr, 0, 2, name.c_str());
  ASSERT_NE(sem, nullptr);
  HANDLE other = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_NE(other, nullptr);

  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(sem, 20), WAIT_TIMEOUT);
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(other, 2, &previous));
  EXPECT_EQ(previous, 0);
  // The maximum came from the creator, also for the handle that only opened it.
  EXPECT_FALSE(ReleaseSemaphore(other, 1, &previous));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT) << "the failed release added nothing";
  EXPECT_FALSE(ReleaseSemaphore(sem, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(other);
  CloseHandle(sem);
}

TEST_F(NamedObjects, AWaitingThreadIsReleased) {
  HANDLE sem = CreateSemaphoreA(nullptr, 0, 1, UniqueName("wake").c_str());
  ASSERT_NE(sem, nullptr);
  std::thread releaser([sem] { ReleaseSemaphore(sem, 1, nullptr); });
  {
    const Watchdog watchdog("the wait without time-out for a released semaphore");
    EXPECT_EQ(WaitForSingleObject(sem, INFINITE), WAIT_OBJECT_0);
  }
  releaser.join();
  CloseHandle(sem);
}

TEST_F(NamedObjects, ViewsStayInsideTheMapping) {
  HANDLE mapping = NewMapping(UniqueName("bounds"));
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kSize + 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 100, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
  HANDLE readOnly = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, kSize, nullptr);
  ASSERT_NE(readOnly, nullptr);
  EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  int local = 0;
  EXPECT_FALSE(UnmapViewOfFile(&local));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
  CloseHandle(readOnly);
  CloseHandle(mapping);
}

TEST_F(NamedObjects, BadArgumentsFailWithAReason) {
  struct Case {
    const char* what;
    HANDLE (*call)();
    DWORD error;
  };
  const Case cases[] = {
      {"empty size", [] { return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "x"); },
       ERROR_INVALID_PARAMETER},
      {"file-backed", [] { return CreateFileMappingA(nullptr, nullptr, PAGE_READWRITE, 0, 16, "x"); },
       ERROR_NOT_SUPPORTED},
      {"name too long",
       [] {
         static const std::string longName(300, 'n');
         return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, longName.c_str());
       },
       ERROR_FILENAME_EXCED_RANGE},
      {"initial above maximum", [] { return CreateSemaphoreA(nullptr, 2, 1, nullptr); }, ERROR_INVALID_PARAMETER},
      {"named event", [] { return CreateEventA(nullptr, FALSE, FALSE, "x"); }, ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.call(), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

TEST_F(NamedObjects, NamesWithOddCharactersAreDistinct) {
  // Characters that cannot appear in a file name still make distinct objects.
  const std::string base = UniqueName("odd");
  HANDLE slash = NewMapping(base + "/a");
  HANDLE percent = NewMapping(base + "%2Fa");
  ASSERT_NE(slash, nullptr);
  ASSERT_NE(percent, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(slash);
  CloseHandle(percent);
}

TEST(KernelHandles, ClosedAndMadeUpHandlesAreRefused) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(CloseHandle(event));
  for (HANDLE bad : {event, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(12345)}) {
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(bad));
  }
}

TEST(Events, AutoResetLetsOneWaiterThroughManualResetStaysSet) {
  HANDLE autoReset = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(autoReset, nullptr);
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoReset, 10), WAIT_TIMEOUT);

  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  std::thread setter([manual] { SetEvent(manual); });
  {
    const Watchdog watchdog("the wait without time-out for a set event");
    EXPECT_EQ(WaitForSingleObject(manual, INFINITE), WAIT_OBJECT_0);
  }
  setter.join();
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  CloseHandle(autoReset);
  CloseHandle(manual);
}

TEST(SystemErrors, FormatMessageGivesATextEndingInCrLf) {
  char buffer[256];
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_ACCESS_DENIED,
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer, nullptr);
  ASSERT_GT(length, 2u);
  EXPECT_EQ(std::strlen(buffer), length);
  EXPECT_EQ(std::string(buffer + length - 2), "\r\n");

  char* allocated = nullptr;
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_ACCESS_DENIED, 0,
                           reinterpret_cast<LPSTR>(&allocated), 0, nullptr),
            length);
  EXPECT_STREQ(allocated, buffer);
  LocalFree(allocated);

  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, 4, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0xDEAD, 0, buffer, sizeof buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

}  // namespace
