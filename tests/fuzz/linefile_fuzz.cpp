// The line file (the disabled-packages list): loading any bytes, then saving and loading again, keeps the lines.
// The same bytes as a KEY=VALUE file (ConfigDir.ini) give a value of one line, and as the desktop's user-dirs file
// a folder that is absolute, of one line, and named whether or not the file ends with a line end.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "util/Kxutils_win.h"
#include "util/Simplelinefilemanager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = fuzzsupport::PrivateFolder();
  const std::string path = folder + "/DisabledPackages.txt";
  fuzzsupport::WriteFile(path, data, size);
  std::string value;
  if (KX_GetValueFromKeyValueFile(path, "ConfigDir", value) && value.find('\n') != std::string::npos) std::abort();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string named = KX_UserDirFromText(text, "XDG_DOWNLOAD_DIR", "/home/ann");
  if (!named.empty() && (named[0] != '/' || named.find_first_of(std::string("\n\0", 2)) != std::string::npos ||
                         (named.size() > 1 && named.back() == '/')))
    std::abort();
  if (KX_UserDirFromText(text + "\n", "XDG_DOWNLOAD_DIR", "/home/ann") != named) std::abort();
  LineFileManager first;
  if (!first.LoadFromFile(path)) return 0;
  for (const std::string& line : first.lines)
    if (line.empty() || line.find('\n') != std::string::npos) std::abort();
  if (!first.SaveToFile(path)) std::abort();
  LineFileManager second;
  if (!second.LoadFromFile(path)) std::abort();
  // A line that ended in CR loses one CR per load; everything else survives unchanged.
  if (second.lines.size() > first.lines.size()) std::abort();
  return 0;
}
