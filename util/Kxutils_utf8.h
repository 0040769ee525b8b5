// Reading UTF-8 one character at a time, strictly: the one decoder behind every place that cuts, checks or steps
// through UTF-8 text that came from outside.
#pragma once

#include <cstddef>
#include <string>

// The length of the well-formed UTF-8 sequence at `p` (1 to 4 bytes) and its code point in `code`; 0 when the
// bytes there start none: a stray continuation byte, an overlong form, an encoded surrogate, a code point above
// U+10FFFF, or a sequence cut by the end of the `available` bytes. Reads only as far as the sequence's own bytes
// hold up, so it never passes a zero byte.
inline std::size_t KxDecodeUtf8(const unsigned char* p, std::size_t available, char32_t& code) {
    if (available == 0) return 0;
    const unsigned char lead = p[0];
    std::size_t length;
    char32_t least;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= available || (p[k] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[k] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Whether the `size` bytes at `p` are well-formed UTF-8 throughout.
inline bool KxIsUtf8(const char* p, std::size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    char32_t code;
    for (std::size_t i = 0; i < size;) {
        const std::size_t length = KxDecodeUtf8(bytes + i, size - i, code);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Appends the UTF-8 form of the code point (at most U+10FFFF) to `out`.
inline void KxAppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Text from another program as a message shows it: UTF-8 as it is, but each control character (C0, DEL and C1; a
// tab as well unless `keepTabs`) and each byte that starts no UTF-8 character as \xNN, so that a message can neither
// move a terminal's cursor nor hide its bytes: "Caf\xe9", "\x1b[2J". In a header of its own kind (inline, using
// nothing) so that a helper program can show names in the same way without linking the library.
inline std::string KxEscapedText(const std::string& bytes, bool keepTabs) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string shown;
    shown.reserve(bytes.size());
    char32_t code = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = KxDecodeUtf8(p + at, bytes.size() - at, code);
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        if (length == 0 || (control && !(keepTabs && code == '\t'))) {
            // One byte at a time: a C1 control's two bytes read "\xc2\x9b".
            shown += "\\x";
            shown += kHex[p[at] >> 4];
            shown += kHex[p[at] & 15];
            ++at;
        } else {
            shown.append(bytes, at, length);
            at += length;
        }
    }
    return shown;
}
