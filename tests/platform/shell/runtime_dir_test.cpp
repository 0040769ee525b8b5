// The user's private folder for sockets and named objects when /tmp/trovix-<uid> was made by someone else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/qt/RuntimeDir.h"

namespace {

using platform_detail::ipc::RuntimeDir;

constexpr int kNoNamespace = 77;

// Runs in a child with a /tmp of its own (a fresh tmpfs in a private mount namespace), so that the machine's
// real /tmp/trovix-<uid> is never touched. Answers 0, or the number of the check that failed.
int HijackedTmpFolder() {
  ::unsetenv("XDG_RUNTIME_DIR");
  ::unsetenv("XDG_CACHE_HOME");
  const std::string shared = "/tmp/trovix-" + std::to_string(::getuid());
  struct stat st {};

  // Nobody got there first: the shared folder, made private.
  ::mkdir("/tmp/home1", 0700);
  ::setenv("HOME", "/tmp/home1", 1);
  if (RuntimeDir() != shared) return 1;
  if (::stat(shared.c_str(), &st) != 0 || (st.st_mode & 0777) != 0700) return 2;

  // Another user made the folder first (here: it is handed to nobody): the home cache's folder instead.
  if (::rmdir(shared.c_str()) != 0 || ::mkdir(shared.c_str(), 0777) != 0 || ::chown(shared.c_str(), 65534, 65534) != 0)
    return 3;
  ::mkdir("/tmp/home2", 0700);
  ::setenv("HOME", "/tmp/home2", 1);
  const std::string own = "/tmp/home2/.cache/trovix-runtime";
  if (RuntimeDir() != own) return 4;
  if (::lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & 0777) != 0700 || st.st_uid != ::getuid())
    return 5;
  // Once in use it stays in use, also when the other folder is gone, so every process meets in one place.
  if (::rmdir(shared.c_str()) != 0 || RuntimeDir() != own) return 6;
  return 0;
}

// Runs `body` in a child with a /tmp of its own, catching what it writes on its standard error; answers the child's
// status, or kNoNamespace.
int RunWithPrivateTmp(int (*body)(), std::string& logged) {
  int err[2];
  if (::pipe(err) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::dup2(err[1], STDERR_FILENO);
    std::_Exit(::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                       ::mount("tmpfs", "/tmp", "tmpfs", 0, "size=1m,mode=1777") != 0
                   ? kNoNamespace
                   : body());
  }
  ::close(err[1]);
  char buffer[512];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) logged.append(buffer, static_cast<std::size_t>(n));
  ::close(err[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(RuntimeDir, FallsBackToTheHomeCacheWhenTheTmpFolderIsNotOurs) {
  if (::getuid() != 0) GTEST_SKIP() << "needs a private mount namespace and chown (root)";
  std::string logged;
  const int status = RunWithPrivateTmp(HijackedTmpFolder, logged);
  if (status == kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(status, 0) << "check " << status << " failed";
  // Said once, on stderr.
  const std::string line = "trovix: /tmp/trovix-" + std::to_string(::getuid()) +
                           " was not a private folder of this user; the window sockets and named objects use "
                           "/tmp/home2/.cache/trovix-runtime\n";
  EXPECT_EQ(logged, line);
}

// A folder that is not private is refused wherever it is met, and left as it was: a plain file, a folder that group
// or others may enter (0755, 0750), a folder of another user, a link (to a private folder of ours). Where the runtime
// folder goes then: the /tmp folder in place of $XDG_RUNTIME_DIR, none in place of $XDG_RUNTIME_DIR/trovix, the home
// cache's in place of the /tmp folder. Each refusal is a line "PLACE, KIND: ..." on stderr; answers how many.
int SpoiledFolders() {
  ::unsetenv("XDG_CACHE_HOME");
  const std::string shared = "/tmp/trovix-" + std::to_string(::getuid());
  const char* const kinds[] = {"a file", "mode 0755", "mode 0750", "another user's", "a link"};
  const auto spoil = [](const std::string& path, const std::string& kind) {
    if (kind == "a file") return ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600)) == 0;
    if (kind == "a link") {
      const std::string real = path + ".real";
      return ::mkdir(real.c_str(), 0700) == 0 && ::symlink(real.c_str(), path.c_str()) == 0;
    }
    if (::mkdir(path.c_str(), 0700) != 0) return false;
    if (kind == "another user's") return ::chown(path.c_str(), 65534, 65534) == 0;
    return ::chmod(path.c_str(), kind == "mode 0755" ? 0755 : 0750) == 0;
  };
  int failures = 0;
  int round = 0;
  for (const char* place : {"$XDG_RUNTIME_DIR", "$XDG_RUNTIME_DIR/trovix", "/tmp/trovix-UID"}) {
    for (const std::string kind : kinds) {
      const std::string n = std::to_string(++round);
      const std::string xdg = "/tmp/xdg" + n, home = "/tmp/home" + n;
      ::mkdir(home.c_str(), 0700);
      ::setenv("HOME", home.c_str(), 1);
      std::string spoiled, expected;
      if (std::string(place) == "$XDG_RUNTIME_DIR") {
        ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
        spoiled = xdg;
        expected = shared;
      } else if (std::string(place) == "$XDG_RUNTIME_DIR/trovix") {
        ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);
        ::mkdir(xdg.c_str(), 0700);
        spoiled = xdg + "/trovix";
      } else {
        ::unsetenv("XDG_RUNTIME_DIR");
        spoiled = shared;
        expected = home + "/.cache/trovix-runtime";
      }
      std::string problems;
      struct stat before {
      }, after{};
      if (!spoil(spoiled, kind) || ::lstat(spoiled.c_str(), &before) != 0) {
        problems = "could not be made";
      } else {
        const std::string got = RuntimeDir();
        if (got != expected) problems = "the runtime folder is \"" + got + "\", not \"" + expected + "\". ";
        if (::lstat(spoiled.c_str(), &after) != 0 || after.st_mode != before.st_mode || after.st_uid != before.st_uid)
          problems += "It was changed.";
      }
      if (!problems.empty()) {
        std::fprintf(stderr, "%s, %s: %s\n", place, kind.c_str(), problems.c_str());
        ++failures;
      }
      std::filesystem::remove_all(shared);
    }
  }
  return failures;
}

TEST(RuntimeDir, FoldersThatAreNotPrivateAreRefusedWhereverTheyAre) {
  if (::getuid() != 0) GTEST_SKIP() << "needs a private mount namespace and chown (root)";
  std::string logged;
  const int status = RunWithPrivateTmp(SpoiledFolders, logged);
  if (status == kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(status, 0) << logged;
}

}  // namespace
