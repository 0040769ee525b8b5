// A server's Content-Disposition header and the answer it came with, for any bytes: the file name read from it is one
// name and never a folder or a step up, a plain address's name stands when it gives none, and what arrived has one
// kind, a web page whatever its name when its type says so.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/KxDownloadNames.h"
#include "engine/UpdateFileRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string name = KX_DispositionFileName(text);
  if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") std::abort();
  if (name.size() > text.size()) std::abort();
  const std::string address = "https://host/dl/latest?sig=a/b.zip";
  const std::string arrived = KX_ArrivedFileName(address, text);
  if (arrived != (name.empty() ? "latest" : name)) std::abort();
  // The stored name is one file in one folder.
  const std::string stored = KX_SafeFileName(arrived);
  if (stored.empty() || stored.find('/') != std::string::npos) std::abort();

  // The same bytes as a type and as a file's first bytes.
  const UpdateFileKind kind = KindOfArrivedUpdate(arrived, text, text.substr(0, kProgramHeadBytes));
  if (IsWebPageType(text) && kind != UpdateFileKind::WebPage) std::abort();
  if (kind == UpdateFileKind::Program && !IsRunnableUpdateFile(arrived)) std::abort();
  if (kind == UpdateFileKind::Archive && !IsZipUpdateFile(arrived)) std::abort();
  if (kind == UpdateFileKind::Program && UpdateFileExtension(arrived).empty() && !StartsAsProgram(text)) std::abort();
  if (KindOfArrivedUpdate("", text, text) != (IsWebPageType(text) ? UpdateFileKind::WebPage : UpdateFileKind::Other))
    std::abort();
  return 0;
}
