// Cleaning a text for display: direction and control characters removed, line breaks kept where asked.
#include "app/DisplayText.h"

namespace {

// The length of the well-formed UTF-8 sequence at `i` and its code point; 0 when the bytes there are none.
std::size_t Decode(const std::string& s, std::size_t i, char32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  char32_t min;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool DirectionControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

bool Control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

// Whether the text holds a control character or anything but ASCII (where direction controls and bytes that are no
// UTF-8 may be). Most texts are plain ASCII and are returned as they are.
bool MayChange(const std::string& s) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F) return true;
  }
  return false;
}

std::string Clean(const std::string& s, bool keepLineBreaks) {
  if (!MayChange(s)) return s;
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      out += keepLineBreaks ? "\r\n" : " ";
      i += 2;
      continue;
    }
    char32_t code = 0;
    const std::size_t length = Decode(s, i, code);
    if (length == 0) {
      // Shown as the drawing would show it; kept as it is, it could join with bytes around a removed control.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      if (Control(code)) {
        out += ' ';
      } else if (!DirectionControl(code)) {
        out.append(s, i, length);
      }
      i += length;
    }
  }
  return out;
}

}  // namespace

std::string DisplayText(const std::string& text) { return Clean(text, false); }

std::string DisplayLines(const std::string& text) { return Clean(text, true); }
