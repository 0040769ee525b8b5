// The shown copy of any bytes: valid UTF-8 without a control character or a direction control, shown again the
// same, no longer than the cap in code points nor in any character, and the same lines as the text's own CR LF
// pairs make unless it was cut.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/DisplayText.h"
#include "platform/win/Winuser.h"

namespace {

// Aborts unless `s` is well-formed UTF-8 without direction controls or control characters, CR LF pairs aside when
// `lines`.
void CheckShown(const std::string& s, bool lines) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lines && lead == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      i += 2;
      continue;
    }
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4)) std::abort();
    if (i + length > s.size()) std::abort();
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) std::abort();
      code = (code << 6) | (next & 0x3F);
    }
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029) std::abort();
    if ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)) std::abort();
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) std::abort();
    if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000)) std::abort();
    i += length;
  }
}

std::size_t CodePoints(const char* from, const char* to) {
  std::size_t n = 0;
  for (; from < to; ++from)
    if ((static_cast<unsigned char>(*from) & 0xC0) != 0x80) ++n;
  return n;
}

// Aborts unless the shown text is within the cap, in all and in each character.
void CheckCapped(const std::string& s) {
  if (CodePoints(s.data(), s.data() + s.size()) > kShownCharacters + 1) std::abort();
  for (const char* at = s.c_str(); *at;) {
    const char* next = CharNextW(at);
    if (next <= at || CodePoints(at, next) > kLongestCharacter) std::abort();
    at = next;
  }
}

bool EndsCut(const std::string& s) { return s.size() >= 3 && s.compare(s.size() - 3, 3, "\u2026") == 0; }

std::size_t Breaks(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 2)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string line = DisplayText(text);
  CheckShown(line, false);
  CheckCapped(line);
  if (DisplayText(line) != line) std::abort();
  const std::string lines = DisplayLines(text);
  CheckShown(lines, true);
  CheckCapped(lines);
  if (DisplayLines(lines) != lines || Breaks(lines) > Breaks(text)) std::abort();
  if (!EndsCut(lines) && Breaks(lines) != Breaks(text)) std::abort();
  return 0;
}
