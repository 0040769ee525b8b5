#pragma once
// Private helpers of the grid's save, load and export code: text in the encodings the files use, and whole-file
// reads and writes. Never included from another folder.

#include <string_view>

#include "platform/rtl/SysUtils.h"

namespace gsgrid_detail {

inline constexpr char32_t ReplacementChar = 0xFFFD;

// Calls F with every character of UTF-8 text. A byte that does not start a well-formed sequence (a stray
// continuation byte, an overlong form, an encoded surrogate, a cut sequence) is the character of the same code,
// so text from an older program that wrote single-byte characters still reads as those characters.
template <class F>
void ForEachUtf8(std::string_view Text, F&& Each) {
  const auto* p = reinterpret_cast<const unsigned char*>(Text.data());
  const std::size_t n = Text.size();
  auto cont = [&](std::size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      Each(static_cast<char32_t>(b));
      ++i;
      continue;
    }
    std::size_t len = 0;
    char32_t c = 0;
    if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
      len = 2;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
      const unsigned char b1 = p[i + 1];
      const bool ok = (b == 0xE0 && b1 >= 0xA0) || (b == 0xED && b1 <= 0x9F) || (b != 0xE0 && b != 0xED);
      if (ok) {
        len = 3;
        c = b & 0x0F;
      }
    } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      const unsigned char b1 = p[i + 1];
      const bool ok = (b == 0xF0 && b1 >= 0x90) || (b == 0xF4 && b1 <= 0x8F) || (b > 0xF0 && b < 0xF4);
      if (ok) {
        len = 4;
        c = b & 0x07;
      }
    }
    if (len == 0) {
      Each(static_cast<char32_t>(b));
      ++i;
      continue;
    }
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (p[i + k] & 0x3F);
    Each(c);
    i += len;
  }
}

// Calls F with every character of 16-bit text (units low byte first, or high byte first). A surrogate without
// its partner is U+FFFD; a last odd byte is no unit and is left out.
template <class F>
void ForEachUtf16(std::string_view Bytes, bool BigEndian, F&& Each) {
  const auto* p = reinterpret_cast<const unsigned char*>(Bytes.data());
  const std::size_t units = Bytes.size() / 2;
  auto unit = [&](std::size_t k) -> char32_t {
    const unsigned char a = p[2 * k], b = p[2 * k + 1];
    return BigEndian ? (char32_t{a} << 8 | b) : (char32_t{b} << 8 | a);
  };
  for (std::size_t k = 0; k < units; ++k) {
    const char32_t u = unit(k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const char32_t low = unit(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        Each(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++k;
        continue;
      }
    }
    Each(u >= 0xD800 && u <= 0xDFFF ? ReplacementChar : u);
  }
}

void AppendUtf16(String& Out, char32_t C, bool BigEndian);

// The whole file, read as every file someone else may have put in place is (KxReadRegularFile: a pipe is refused
// at once). Fails with EInOutError: the run-time error of the open ("File not found", "I/O error %d"), or a message
// naming the file when it is no regular file or holds more than Limit bytes.
String ReadWholeFile(const String& FileName, Int64 Limit);
// Saves the bytes as the file through the safe save (a failure or kill leaves the old file whole; a link is written
// through; a file that was there keeps its permissions, a new one is its owner's only). A pipe, device or folder of
// that name is refused; any failure raises EInOutError, and nothing stays open.
void WriteWholeFile(const String& FileName, const String& Bytes);

// Raises the grid's clear error for input of Size bytes over Limit: EInOutError for a file (FileName given),
// EReadError for a stream.
[[noreturn]] void RaiseTooLarge(const String& FileName, Int64 Size, Int64 Limit);
// The same for input that holds more than Limit rows.
[[noreturn]] void RaiseTooManyRows(const String& FileName, int Limit);

}  // namespace gsgrid_detail
