// Cleaning a text for display: direction and control characters removed, line breaks kept where asked, and the
// length cut to what a window shows.
#include "app/DisplayText.h"

#include <algorithm>

#include "platform/win/Winuser.h"
#include "util/Kxutils_utf8.h"

namespace {

// kShownCharacters: a cell, the status bar or a menu shows far fewer, while shaping a label of a million, at every
// repaint, froze the window. kLongestCharacter: real characters (a letter and its accents, an emoji and its joiners)
// have a few code points, and a letter under half a million accents takes seconds to draw.
const char kEllipsis[] = "\u2026";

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
    const std::size_t length = KxDecodeUtf8(reinterpret_cast<const unsigned char*>(s.data()) + i, s.size() - i, code);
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

bool Continues(unsigned char c) { return (c & 0xC0) == 0x80; }

// Where the code point after the first `count` of `s` starts (or the end).
const char* AfterCodePoints(const char* s, std::size_t count) {
  for (; *s; ++s)
    if (!Continues(static_cast<unsigned char>(*s)) && count-- == 0) break;
  return s;
}

// A clean text (well-formed UTF-8 without a zero byte) cut after kShownCharacters code points, where a character
// ends, or inside the first character longer than kLongestCharacter code points; an ellipsis shows the cut.
std::string Capped(const std::string& s) {
  // Code points from U+0300 up are the only ones that join the one before them, so a character longer than the
  // limit holds a run of them: most texts have no such run and are not looked at character by character.
  std::size_t points = 0, run = 0, longestRun = 0;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (Continues(c)) continue;
    ++points;
    run = c >= 0xCC ? run + 1 : 0;
    longestRun = std::max(longestRun, run);
  }
  if (points <= kShownCharacters && longestRun < kLongestCharacter) return s;
  // Enough of the text to tell where it is cut, so no character is followed far into the rest.
  const std::string head(s.c_str(), AfterCodePoints(s.c_str(), kShownCharacters + kLongestCharacter + 1));
  const char* const begin = head.c_str();
  const char* cut = begin;
  std::size_t shown = 0;
  while (*cut) {
    const char* next = CharNextW(cut);
    const std::size_t length = static_cast<std::size_t>(
        std::count_if(cut, next, [](char c) { return !Continues(static_cast<unsigned char>(c)); }));
    if (shown + std::min(length, kLongestCharacter) > kShownCharacters) break;
    if (length > kLongestCharacter) {
      cut = AfterCodePoints(cut, kLongestCharacter);
      break;
    }
    shown += length;
    cut = next;
  }
  if (*cut == 0 && head.size() == s.size()) return s;
  return std::string(begin, cut) + kEllipsis;
}

}  // namespace

std::string DisplayText(const std::string& text) { return Capped(Clean(text, false)); }

std::string DisplayLines(const std::string& text) { return Capped(Clean(text, true)); }
