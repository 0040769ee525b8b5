// Special folders of the desktop, item lists and the shell allocator.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <unordered_set>

#include "platform/qt/ShellItems.h"

namespace platform_detail::shell {

namespace {

std::mutex& ItemLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::unordered_set<const ITEMIDLIST*>& LiveItems() {
  static auto* items = new std::unordered_set<const ITEMIDLIST*>;
  return *items;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string Home() {
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
  }
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string BaseFolder(const char* variable, const char* fallback) {
  const std::string value = Env(variable);
  return !value.empty() && value[0] == '/' ? value : Home() + fallback;
}

// A folder from the user's folder settings ($XDG_CONFIG_HOME/user-dirs.dirs), e.g. XDG_DOCUMENTS_DIR="$HOME/Docs".
std::optional<std::string> UserDir(const std::string& key) {
  std::ifstream in(BaseFolder("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
  std::string line;
  for (int lines = 0; lines < 1000 && std::getline(in, line); ++lines) {
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) value = Home() + value.substr(5);
    if (value.empty() || value[0] != '/') return std::nullopt;
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
  }
  return std::nullopt;
}

std::string UserFolder(const std::string& key, const char* usual) {
  if (auto configured = UserDir(key)) return *configured;
  const std::string candidate = Home() + usual;
  return IsFolder(candidate) ? candidate : Home();
}

std::string FirstDataDir() {
  const std::string dirs = Env("XDG_DATA_DIRS");
  const std::string first = dirs.substr(0, dirs.find(':'));
  return !first.empty() && first[0] == '/' ? first : "/usr/local/share";
}

}  // namespace

LPITEMIDLIST NewItem(const std::string& path, bool desktop) {
  auto* item = new ITEMIDLIST{path, desktop};
  std::lock_guard<std::mutex> hold(ItemLock());
  LiveItems().insert(item);
  return item;
}

bool IsLiveItem(LPCITEMIDLIST item) {
  std::lock_guard<std::mutex> hold(ItemLock());
  return LiveItems().count(item) != 0;
}

std::optional<std::string> SpecialFolderPath(int csidl) {
  switch (csidl & 0xFF) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return UserFolder("XDG_DESKTOP_DIR", "/Desktop");
    case CSIDL_PERSONAL: return UserFolder("XDG_DOCUMENTS_DIR", "/Documents");
    case CSIDL_MYPICTURES: return UserFolder("XDG_PICTURES_DIR", "/Pictures");
    case CSIDL_APPDATA: return BaseFolder("XDG_CONFIG_HOME", "/.config");
    case CSIDL_LOCAL_APPDATA: return BaseFolder("XDG_DATA_HOME", "/.local/share");
    case CSIDL_COMMON_APPDATA: return FirstDataDir();
    case CSIDL_STARTMENU: return BaseFolder("XDG_DATA_HOME", "/.local/share") + "/applications";
    case CSIDL_PROGRAM_FILES:
    case CSIDL_PROGRAM_FILESX86: return std::string("/opt");
    case CSIDL_PROFILE: return Home();
    default: return std::nullopt;  // favourites, drives, system and Windows folders have no counterpart
  }
}

}  // namespace platform_detail::shell

namespace {

void FreeItemOrMemory(void* memory) {
  if (!memory) return;
  auto* item = static_cast<ITEMIDLIST*>(memory);
  {
    std::lock_guard<std::mutex> hold(platform_detail::shell::ItemLock());
    if (platform_detail::shell::LiveItems().erase(item) == 0) {
      std::free(memory);  // memory from the shell allocator's Alloc
      return;
    }
  }
  delete item;
}

class ShellAllocator : public IMalloc {
 public:
  LPVOID Alloc(SIZE_T bytes) override { return std::malloc(bytes ? bytes : 1); }
  void Free(LPVOID memory) override { FreeItemOrMemory(memory); }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }  // one allocator for the whole process
};

}  // namespace

HRESULT SHGetSpecialFolderLocation(HWND, int folder, LPITEMIDLIST* item) {
  if (!item) return E_INVALIDARG;
  *item = nullptr;
  const auto path = platform_detail::shell::SpecialFolderPath(folder);
  if (!path) return E_FAIL;
  *item = platform_detail::shell::NewItem(*path, (folder & 0xFF) == CSIDL_DESKTOP);
  return S_OK;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST item, LPSTR path) {
  if (!path) return FALSE;
  path[0] = '\0';
  if (!platform_detail::shell::IsLiveItem(item) || item->path.empty() || item->path.size() >= static_cast<std::size_t>(MAX_PATH))
    return FALSE;
  std::memcpy(path, item->path.c_str(), item->path.size() + 1);
  return TRUE;
}

void ILFree(LPITEMIDLIST item) { FreeItemOrMemory(item); }

void CoTaskMemFree(LPVOID memory) { FreeItemOrMemory(memory); }

HRESULT SHGetMalloc(LPMALLOC* allocator) {
  if (!allocator) return E_INVALIDARG;
  static ShellAllocator* shared = new ShellAllocator;
  *allocator = shared;
  return S_OK;
}

HRESULT OleInitialize(LPVOID) { return S_OK; }

void OleUninitialize() {}
