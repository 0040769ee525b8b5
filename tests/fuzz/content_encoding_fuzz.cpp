// A server's Content-Encoding header and an address, for any bytes: the header read as a list of codings, told only by
// the names HTTP knows, and the address's name read as a gzip file's or not.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/KxDownloaderQueueManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> codings = KX_ReadContentEncoding(text);
  for (const std::string& coding : codings) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (coding.empty() || coding == "identity" || coding.find(',') != std::string::npos || blank(coding.front()) ||
        blank(coding.back()) || std::any_of(coding.begin(), coding.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
      std::abort();
  }
  if (KX_IsFileAsSent(codings, false) != codings.empty()) std::abort();
  if (KX_IsFileAsSent(codings, true) && codings.size() > 1) std::abort();
  // The server's own text never reaches the user's words: only the names HTTP knows, each once.
  const std::string told = KX_CodingsForDisplay(codings);
  if (told.empty() != codings.empty() || told.size() > 120) std::abort();
  if (told.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-, ") != std::string::npos) std::abort();
  // A gzip file's name is in the address.
  if (KX_AddressNamesGzipFile(text)) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find(".gz") == std::string::npos && lower.find(".tgz") == std::string::npos) std::abort();
  }
  return 0;
}
