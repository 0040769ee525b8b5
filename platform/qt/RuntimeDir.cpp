// Finding or making the user's private folder, and checking that nobody else may enter it.
#include "platform/qt/RuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform_detail::ipc {

namespace {

// A folder is private when it is a real folder of ours that group and others cannot use.
bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

std::string MakePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  return IsPrivateFolder(path) ? path : std::string();
}

// $XDG_CACHE_HOME, else ~/.cache; empty when neither is an absolute path.
std::string CacheHome() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return cache;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache";
  return std::string();
}

}  // namespace

std::string RuntimeDir() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && xdg[0] == '/' && IsPrivateFolder(xdg)) return MakePrivateFolder(std::string(xdg) + "/trovix");
  // Anybody may create /tmp/trovix-<uid> first and so take away the sockets and named objects. Once that has
  // happened the user's own folder under the home cache is used, also by every later process (which checks it
  // first), so that all of them keep meeting in one place even after the other folder is gone again.
  const std::string shared = "/tmp/trovix-" + std::to_string(::getuid());
  const std::string cache = CacheHome();
  const std::string fallback = cache.empty() ? std::string() : cache + "/trovix-runtime";
  std::string dir;
  if (!fallback.empty() && IsPrivateFolder(fallback)) {
    dir = fallback;
  } else {
    dir = MakePrivateFolder(shared);
    if (!dir.empty() || fallback.empty()) return dir;
    if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    dir = MakePrivateFolder(fallback);
    if (dir.empty()) return dir;
  }
  static std::once_flag logged;
  std::call_once(logged, [&] {
    std::fprintf(stderr,
                 "trovix: %s was not a private folder of this user; the window sockets and named objects use %s\n",
                 shared.c_str(), dir.c_str());
  });
  return dir;
}

}  // namespace platform_detail::ipc
