// An update file's address read as the file it names, for any bytes: its pieces put together again are the address,
// only the path names the file, nothing after the path changes that name, and what is made of the name (its kind, the
// names it is stored under) never holds a separator.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/KxDownloadNames.h"
#include "engine/UpdateFileRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string address(reinterpret_cast<const char*>(data), size);
  const KxAddressFile file = KX_ReadAddressFile(address);
  if (file.server + file.path + file.query != address) std::abort();
  if (KX_IsAddress(address) == file.server.empty()) std::abort();
  // The query and fragment begin at the first '?' or '#' after the host; the path holds neither.
  if (!file.query.empty() && file.query[0] != '?' && file.query[0] != '#') std::abort();
  if (file.path.find_first_of("?#") != std::string::npos) std::abort();
  // The name is the path's last segment, and never a step up or a separator.
  const std::string& name = file.name;
  if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") std::abort();
  if (file.path.size() < name.size() || file.path.compare(file.path.size() - name.size(), name.size(), name) != 0)
    std::abort();
  if (KX_AddressFileName(address) != name) std::abort();
  // Whatever a query or fragment says, the name stays: "x.sh?a=b.zip" is x.sh.
  if (KX_AddressFileName(file.server + file.path) != name) std::abort();
  if (KX_AddressFileName(file.server + file.path + "?token=a/b.zip#c.exe") != name) std::abort();
  if (KX_AddressFileName(address + "#x/y.zip") != name) std::abort();

  // The kind: never both, nothing for no name.
  const bool runnable = IsRunnableUpdateFile(name), zip = IsZipUpdateFile(name);
  if (runnable && zip) std::abort();
  if (name.empty() && (runnable || zip)) std::abort();
  if (runnable != !RunCommandForUpdateFile("/tmp/update", name).empty()) std::abort();

  // The stored name: one file in one folder, made of the name alone.
  const std::string stored = KX_SafeFileNameFromUrl(address);
  if (stored.empty() || stored == "." || stored == "..") std::abort();
  if (stored != KX_SafeFileName(name)) std::abort();
  for (const char c : stored)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
  return 0;
}
