// The user's private folder for sockets and named objects when /tmp/trovix-<uid> was made by someone else.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/RuntimeDir.h"

namespace {

using platform_detail::ipc::RuntimeDir;

constexpr int kNoNamespace = 77;

// Runs in a child with a /tmp of its own (a fresh tmpfs in a private mount namespace), so that the machine's
// real /tmp/trovix-<uid> is never touched. Answers 0, or the number of the check that failed.
int HijackedTmpFolder() {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", "/tmp", "tmpfs", 0, "size=1m,mode=1777") != 0)
    return kNoNamespace;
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

TEST(RuntimeDir, FallsBackToTheHomeCacheWhenTheTmpFolderIsNotOurs) {
  if (::getuid() != 0) GTEST_SKIP() << "needs a private mount namespace and chown (root)";
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(err[1], STDERR_FILENO);
    std::_Exit(HijackedTmpFolder());
  }
  ::close(err[1]);
  std::string logged;
  char buffer[512];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) logged.append(buffer, static_cast<std::size_t>(n));
  ::close(err[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " failed";
  // Said once, on stderr.
  const std::string line = "trovix: /tmp/trovix-" + std::to_string(::getuid()) +
                           " was not a private folder of this user; the window sockets and named objects use "
                           "/tmp/home2/.cache/trovix-runtime\n";
  EXPECT_EQ(logged, line);
}

}  // namespace
