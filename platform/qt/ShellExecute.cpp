// Opening documents, folders and web addresses with the desktop's handler, and starting programs, always
// from an argument list.

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/ChildProcess.h"
#include "platform/qt/CommandLine.h"
#include "platform/win/Shell.h"
#include "util/Kxutils_win.h"

namespace {

constexpr UINT_PTR kStarted = 42;  // any value above 32 means success

HINSTANCE Result(UINT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

// "http://x", "mailto:a@b": a scheme of two or more characters and a colon. ("C:\x" is no address.)
bool IsAddress(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
    ++i;
  return i >= 2 && i < s.size() && s[i] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

bool Start(platform_detail::kernel::SpawnRequest request) {
  request.redirect = true;  // all three streams on /dev/null
  request.newSession = true;
  PROCESS_INFORMATION started;
  if (!platform_detail::kernel::Spawn(request, started)) return false;
  // Nobody waits for it here; the process object collects it when it ends.
  platform_detail::kernel::Remove(started.hThread);
  platform_detail::kernel::Remove(started.hProcess);
  return true;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
  const std::string action = verb ? verb : "";
  if (!action.empty() && action != "open" && action != "explore") return Result(SE_ERR_NOASSOC);
  if (!file || !*file) return Result(SE_ERR_FNF);
  const std::string target = file;
  platform_detail::kernel::SpawnRequest request;
  if (IsAddress(target)) {
    request.program = "xdg-open";
    request.args = {"xdg-open", target};
  } else {
    struct stat st {};
    std::string path = Absolute(target);  // never begins with '-', so no handler takes it for an option
    if (::stat(path.c_str(), &st) != 0 && target.find('/') == std::string::npos) path = KX_FindProgram(target);
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return Result(SE_ERR_FNF);
    if (S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0 && action != "explore") {
      request.program = path;
      request.args = {path};
      if (parameters && *parameters) {
        if (std::strlen(parameters) > platform_detail::kernel::kMaxCommandLine) return Result(SE_ERR_FNF);
        for (std::string& a : platform_detail::kernel::SplitCommandLine(parameters))
          request.args.push_back(std::move(a));
      }
      if (directory && *directory) request.directory = directory;
    } else {
      request.program = "xdg-open";
      request.args = {"xdg-open", path};
    }
  }
  if (Start(std::move(request))) return Result(kStarted);
  switch (GetLastError()) {
    case ERROR_NOT_ENOUGH_MEMORY: return Result(SE_ERR_OOM);
    case ERROR_ACCESS_DENIED: return Result(SE_ERR_ACCESSDENIED);
    case ERROR_DIRECTORY:
    case ERROR_PATH_NOT_FOUND: return Result(SE_ERR_PNF);
    default: return Result(SE_ERR_FNF);
  }
}
