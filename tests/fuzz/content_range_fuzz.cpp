// A server's Content-Range header, for any bytes: read as one range of bytes or refused, and told in a few words.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/KxDownloaderQueueManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  KxContentRange range;
  if (KX_ReadContentRange(text, range) && (range.length <= 0 || (range.total >= 0 && range.total < range.length)))
    std::abort();
  const std::string why = KX_PartialAnswerReason(text);
  // The server's own text never reaches the user's words: only counts are told.
  const std::string part = "The server sent only part of the file";
  if (why != "The server answered 206 Partial Content." &&
      (why.rfind(part, 0) != 0 || why.find_first_not_of(":0123456789,. ofbytes", part.size()) != std::string::npos))
    std::abort();
  return 0;
}
