#pragma once
// Items of the shell namespace as this layer makes them: a folder path. Private to platform/.

#include <optional>
#include <string>

#include "platform/win/Shell.h"

struct ITEMIDLIST {
  std::string path;
  bool desktop = false;  // the root of everything
};

namespace platform_detail::shell {

// A new item for a path; freed with ILFree, CoTaskMemFree or the shell allocator.
LPITEMIDLIST NewItem(const std::string& path, bool desktop = false);
// Whether a pointer is an item made by NewItem and not yet freed.
bool IsLiveItem(LPCITEMIDLIST item);

// The folder a CSIDL value stands for (flags such as CSIDL_FLAG_CREATE ignored), or nothing for the
// folders that do not exist here. The environment is read at each call.
std::optional<std::string> SpecialFolderPath(int csidl);

}  // namespace platform_detail::shell
