// Redirect files: read from a real file in a private folder, split into folder lines, expanded, and added to a
// scanner's search folders.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/KxConfigManager.h"
#include "engine/KxRedirectFiles.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = fuzzsupport::PrivateFolder();
  fuzzsupport::WriteFile(folder + "/x.trovuredirect", data, size);
  for (const std::string& line : ReadRedirectFolderLines(folder)) {
    if (line.empty()) std::abort();  // a quoted line may hold a line break: the tokenizer keeps quotes whole
    KxConfigEntryManager scanner;
    scanner.SetSearchFolders(folder);
    scanner.AddSearchFolders(line);
    (void)scanner.GetSearchFolders();
  }
  return 0;
}
