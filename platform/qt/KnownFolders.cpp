// Special folders of the desktop, item lists and the shell allocator.

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/qt/ShellItems.h"
#include "util/Kxutils_win.h"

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
  // The utility library keeps the one table of where each folder is on this desktop.
  std::string path = KX_GetSpecialFolderPath(csidl & 0xFF, std::string());
  if (path.empty()) return std::nullopt;  // favourites, drives, system and Windows folders have no counterpart
  return path;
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
  if (!platform_detail::shell::IsLiveItem(item) || item->path.empty() ||
      item->path.size() >= static_cast<std::size_t>(MAX_PATH))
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
