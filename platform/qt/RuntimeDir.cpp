#include "platform/qt/RuntimeDir.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

std::string RuntimeDir() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && xdg[0] == '/' && IsPrivateFolder(xdg)) return MakePrivateFolder(std::string(xdg) + "/trovix");
  return MakePrivateFolder("/tmp/trovix-" + std::to_string(::getuid()));
}

}  // namespace platform_detail::ipc
